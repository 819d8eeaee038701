#pragma once

#include <QJsonObject>
#include <QRecursiveMutex>
#include <QString>

#include <string>
#include <vector>

class QPainter;

//! The clear rectangle of an aspect mask in normalised image coordinates. `top` is the edge
//! with the larger y (centre plus half height), `bottom` the one with the smaller y.
struct MaskBoundaries {
    float left = 0.0F;
    float top = 0.0F;
    float bottom = 0.0F;
    float right = 0.0F;
};

//! Debugging hook; prints nothing.
void printRect(MaskBoundaries const& rect);

//! The aspect mask of a media item: a rectangle of a chosen aspect ratio, centred on a movable
//! point and sized by a scale, stays clear; black bands of adjustable opacity cover the rest.
//! Geometry is in normalised image coordinates. The getters, setters, hit tests, `Render`,
//! `ApplyMaskToAllMoves` and the session operations take the mask's recursive lock.
class MovieMask {
public:
    MovieMask();
    MovieMask(const MovieMask& other);
    //! Copies every field but the lock, holding both locks (the lower address first).
    MovieMask& operator=(const MovieMask& other);
    ~MovieMask() = default;

    void Reset();
    void Enable(bool value);
    bool IsEnabled();
    //! Both parts must be finite and above 0; other values are refused and the ratio kept.
    void SetRatio(float width, float height);
    float GetWidthRatio();
    float GetHeightRatio();
    void SetScale(float value);
    float GetScale();
    void FitBest();
    void SetPosition(float x, float y);
    float GetXPosition();
    float GetYPosition();
    void AlignCenter();
    void SetAlpha(float value);
    float GetAlpha();
    void SetApplyToAllMovies(bool value);
    bool GetApplyToAllMovies();
    void SetMovingMode(bool value);
    bool GetMovingMode();
    void SetMovieWidthAndHeight(float width, float height);
    float GetMovieWidth();
    float GetMovieHeight();
    void SetMaskString(std::string& value);
    std::string GetMaskString();
    bool IsIdentityMask();

    MaskBoundaries CalculateCorners();
    MaskBoundaries CalculateCorners(float widthRatio, float heightRatio, float scale, float x,
                                    float y);
    float Flip();
    float Flop();

    bool IsInside(float x, float y);
    bool IsInBottomLeftCorner(float x, float y);
    bool IsInTopLeftCorner(float x, float y);
    bool IsInTopRightCorner(float x, float y);
    bool IsInBottomRightCorner(float x, float y);
    bool IsInCorner(float x, float y);
    //! 0 disabled or outside, 2 in a corner, else 1.
    int GetMode(float x, float y);

    void MouseDown(float x, float y);
    void MouseDrag(float x, float y);
    void MouseUp(float x, float y);

    void Render(QPainter* painter, bool showHandles, bool flip, bool flop);
    void DrawMaskRects(QPainter* painter);
    void DrawLine(QPainter* painter, float* points, int count);

    void ApplyMaskToAllMoves(unsigned int movieId);
    void SendToServer(unsigned int movieId);

    //! Fills a reset mask from a received "MovieMask": apply-to-all and enabled ("true" or
    //! "false"), then alpha, width ratio, height ratio, scale, x and y, with the mask's name
    //! made from its ratio ("No Mask" when off). False, leaving `out` as it was, unless there
    //! are eight arguments, alpha lies in 0..1, both ratios are above 0, the scale is above 0
    //! and at most 1 and the centre is finite: a peer's NaN or negative geometry is dropped.
    //! The name of a mask of these ratios: "No Mask" when off, "2.39" for a height of 1, else
    //! "16:9", "1.85:1.50" ... (two decimals for a ratio that is not a whole number).
    static QString MaskText(bool enabled, float width, float height);
    static bool FromSyncArguments(const std::vector<std::string>& args, MovieMask& out);

    void saveSessionWrite(QJsonObject& object);
    //! Reads the keys present (absent keys keep their values), with alpha and scale clamped to
    //! 0..1 and ratios of 0 or less refused, then enables the mask.
    void saveSessionRead(QJsonObject const& object);

    // The names the playlist and the media controller used before the mask was complete.
    bool IsApplyToAll() { return GetApplyToAllMovies(); }
    void SetApplyToAll(bool value) { SetApplyToAllMovies(value); }
    void SetEnabled(bool value) { Enable(value); }
    bool IsMovingMode() { return GetMovingMode(); }

    int dragMode = 0;
    int dragCorner = 0;

private:
    void copyFields(const MovieMask& other);

    MaskBoundaries boundaries;
    float cornerHalfWidth = 0.0F;
    float cornerHalfHeight = 0.0F;
    bool applyToAllMovies = false;
    bool enabled = false;
    bool movingMode = false;
    float movieWidth = 0.0F;
    float movieHeight = 0.0F;
    float alpha = 1.0F;
    float widthRatio = 1.0F;
    float heightRatio = 1.0F;
    float scale = 1.0F;
    float xPosition = 0.0F;
    float yPosition = 0.0F;
    std::string maskString = "No Mask";
    float lastX = 0.0F;
    float lastY = 0.0F;
    mutable QRecursiveMutex lock;
};
