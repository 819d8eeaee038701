#pragma once

#include "app/core/timer.h"

#include <QDateTime>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QPainterPath>
#include <QPoint>
#include <QRectF>
#include <QString>
#include <QTransform>

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

class QPainter;

//! The rotation of an entry drawn on a flat view (no 360 look direction).
inline constexpr float DisplayStoreUnsetRotation = -99999.0F;

//! One point of a stroke: pressure (0 to 1; 1 when none is known) and the position normalised
//! to the image.
struct LinePoint {
    float pressure = 1.0F;
    float x = 0.0F;
    float y = 0.0F;
};

//! Drawing tool numbers, shared by the viewer's tools, the main window's actions and the
//! entries' type codes.
enum DrawingTool {
    DrawingToolPencil = 0,
    DrawingToolArrow = 1,
    DrawingToolRectangle = 2,
    DrawingToolText = 3,
    DrawingToolZoom = 4,
    DrawingToolEyeDropper = 5,
    DrawingToolStraightLine = 6,
    DrawingToolLaser = 7,
    DrawingToolEllipse = 8,
    DrawingToolSelect = 9,
    DrawingToolCross = 10,
    DrawingToolCircle = 998,
    DrawingToolEraser = 999,
};

//! One drawing on a frame of a media item. Every coordinate is normalised to the item's image
//! (0 to 1 across width and height) and turned into pixels only when drawn or hit-tested.
class DisplayStoreEntryBase {
public:
    DisplayStoreEntryBase() = default;
    virtual ~DisplayStoreEntryBase() = default;
    DisplayStoreEntryBase(const DisplayStoreEntryBase&) = delete;
    DisplayStoreEntryBase& operator=(const DisplayStoreEntryBase&) = delete;

    //! Sends the entry to the sync session.
    virtual void SendObject() {}
    virtual void Draw(QPainter*, float opacity, float scale);
    virtual std::string TypeString() { return "Base"; }
    //! Mirrors vertically (y becomes 1 - y); its own inverse.
    virtual void flip() {}
    //! Mirrors horizontally (x becomes 1 - x); its own inverse.
    virtual void flop() {}
    virtual bool resizable() { return false; }
    //! Moves the entry (handle 1) or one of its corners (handles 2 to 5) by delta.x, delta.y.
    virtual void updateWithDelta(LinePoint& delta, int handle) = 0;
    virtual void saveSessionRead(const QJsonObject&) {}
    virtual void saveSessionWrite(QJsonObject&) {}
    //! The entry as a drawing record of the asset service ("version" 2, normalised points);
    //! an empty object for what has no record.
    virtual QJsonObject getMireloJsonObject() { return QJsonObject(); }
    //! Reads a drawing record onto a fresh id, the item, frame and duration. Records of
    //! version 1 hold pixels of the item's proxy; on an item without a size they are skipped
    //! (and logged): the entry keeps its empty id and is not to be added.
    virtual void setMireloJsonObject(QJsonObject&, int, int, int) {}
    //! The size version-1 records refer to: the item's proxy size when both are above 0, else
    //! its image size; -1 and -1 for an id the playlist does not hold.
    static void getMireloProxyMediaWidthHeight(unsigned int movieId, int& width, int& height);

    //! Puts the resettable fields back to their new-entry values.
    void Reset();
    //! True when frame number <= frame <= frame number + frame duration.
    bool inFrameDuration(int frame);
    bool Is360Drawing();
    //! True when the entry must not be drawn in the given camera view and layer.
    bool VetoRender(float xRotation, float yRotation, int layer);
    void UpdateTimeStamp();
    //! The time stamp as local "dd-mm-YYYY HH:MM:SS".
    std::string DisplayTimeStamp();

    //! Strokes the cached path in the entry's colour.
    void DrawPainter(QPainter*, float opacity, float widthFactor, float scale, Qt::PenCapStyle,
                     Qt::PenJoinStyle);
    //! The entry's colour scaled by the store's annotation brightness.
    QColor BrightnessColour(int alpha) const;

    void saveSessionWriteCommon(QJsonObject&);
    void saveSessionReadCommon(const QJsonObject&);

protected:
    //! The keys every drawing record has: type, colour, opacity, width and version.
    QJsonObject mireloRecordCommon(const char* type);
    //! Takes the id, item, frame, duration, colour and width of a record; false when the
    //! record's points cannot be read (a version-1 record on an item without a size).
    bool readMireloRecordCommon(QJsonObject& record, int movieId, int frame, int duration);
    //! A point of the record: as written for version 2, divided by the size for version 1.
    LinePoint mireloPoint(const QJsonValue& value);

    int mireloVersion = 2;
    int mireloWidth = 0;
    int mireloHeight = 0;

public:
    float xRotation = DisplayStoreUnsetRotation;
    float yRotation = DisplayStoreUnsetRotation;
    int fieldOfView = 90;
    int lineWidth = -1;
    int r = 0;
    int g = 0;
    int b = 0;
    int layer = 0;
    std::string id;
    int frameNumber = -1;
    int frameDuration = 0;
    unsigned int movieId = 0xFFFFFFFFU;
    int64_t timeStamp = 0;
    std::string timeStampText;
    //! The number of the tool that made the entry; -1 for classes without one.
    int typeCode = -1;
    //! The outline in view pixels, built by Draw; emptied by every geometry change.
    QPainterPath cachedPath;
    //! x, y, width, height, normalised; width and height may be negative.
    QRectF boundingBox;
    //! Set while the user may still change the drawing and publish it.
    bool toSave = true;
    std::string mireloSegmentId;
};

//! Stands in for a received drawing of a type no class handles: reads and draws nothing.
class DisplayStoreEntryNull : public DisplayStoreEntryBase {
public:
    void updateWithDelta(LinePoint&, int) override {}
};

//! A shape given by two corners.
class DisplayStoreEntryQuad : public DisplayStoreEntryBase {
public:
    void flip() override;
    void flop() override;
    bool resizable() override { return true; }
    void updateWithDelta(LinePoint& delta, int handle) override;

    virtual void setP1X(float);
    virtual void setP1Y(float);
    virtual void setP2X(float);
    virtual void setP2Y(float);
    virtual void setP1(LinePoint&);
    virtual void setP2(LinePoint&);

    void updateBoundingBox();

    LinePoint p1;
    LinePoint p2;

protected:
    //! The record of a two-corner shape: corner 1 then corner 2, as held.
    QJsonObject writeMireloQuad(const char* type);
    //! Takes the corners only from a record of exactly two points.
    void readMireloQuad(QJsonObject& record, int movieId, int frame, int duration);
    //! Sends the shape as the sync command of that name while in a session; square, cross and
    //! ellipse first put corner 1 at the top left, in or out of a session.
    void sendShape(const char* command, bool orderCorners);
    //! The session record of a two-corner shape of the given type.
    void writeQuadRecord(QJsonObject&, const char* type);
    void readQuadRecord(const QJsonObject&);
    //! The two corners in view pixels.
    void viewCorners(float& x1, float& y1, float& x2, float& y2);
    //! The two corners in view pixels, cast to integers toward zero.
    void truncatedViewCorners(double& x1, double& y1, double& x2, double& y2);
};

class DisplayStoreEntryStraightLine : public DisplayStoreEntryQuad {
public:
    DisplayStoreEntryStraightLine() { typeCode = DrawingToolStraightLine; }
    void SendObject() override { sendShape("StraightLineV2", false); }
    void Draw(QPainter*, float opacity, float scale) override;
    std::string TypeString() override { return "Straight Line"; }
    void saveSessionRead(const QJsonObject& o) override { readQuadRecord(o); }
    void saveSessionWrite(QJsonObject& o) override { writeQuadRecord(o, "StraightLine"); }
    QJsonObject getMireloJsonObject() override { return writeMireloQuad("LINE"); }
    void setMireloJsonObject(QJsonObject& o, int movie, int frame, int duration) override {
        readMireloQuad(o, movie, frame, duration);
    }
};

class DisplayStoreEntryArrow : public DisplayStoreEntryQuad {
public:
    DisplayStoreEntryArrow() { typeCode = DrawingToolArrow; }
    void SendObject() override { sendShape("ArrowV2", false); }
    void Draw(QPainter*, float opacity, float scale) override;
    std::string TypeString() override { return "Arrow"; }
    void saveSessionRead(const QJsonObject& o) override { readQuadRecord(o); }
    void saveSessionWrite(QJsonObject& o) override { writeQuadRecord(o, "Arrow"); }
    QJsonObject getMireloJsonObject() override { return writeMireloQuad("ARROW"); }
    void setMireloJsonObject(QJsonObject& o, int movie, int frame, int duration) override {
        readMireloQuad(o, movie, frame, duration);
    }

    //! Rotates the x axis onto the direction from start to end and moves the origin to start.
    QTransform transformForStartPoint(const QPoint& start, const QPoint& end, float length);
    //! The shaft and head of an arrow along the x axis.
    void gettAxisAlignedArrowPoints(QList<QPoint>& points, float length, float headWidth,
                                    float headLength);
    QPainterPath bezierPathWithArrowFromPoint(const QPoint& start, const QPoint& end,
                                              float headWidth, float headLength);
};

class DisplayStoreEntryCross : public DisplayStoreEntryQuad {
public:
    DisplayStoreEntryCross() { typeCode = DrawingToolCross; }
    void SendObject() override { sendShape("Cross", true); }
    void Draw(QPainter*, float opacity, float scale) override;
    std::string TypeString() override { return "Cross"; }
    void saveSessionRead(const QJsonObject& o) override { readQuadRecord(o); }
    void saveSessionWrite(QJsonObject& o) override { writeQuadRecord(o, "Cross"); }
    QJsonObject getMireloJsonObject() override { return writeMireloQuad("CROSS"); }
    void setMireloJsonObject(QJsonObject& o, int movie, int frame, int duration) override {
        readMireloQuad(o, movie, frame, duration);
    }
};

class DisplayStoreEntrySquare : public DisplayStoreEntryQuad {
public:
    DisplayStoreEntrySquare() { typeCode = DrawingToolRectangle; }
    void SendObject() override { sendShape("SquareV2", true); }
    void Draw(QPainter*, float opacity, float scale) override;
    std::string TypeString() override { return "Square"; }
    void saveSessionRead(const QJsonObject& o) override { readQuadRecord(o); }
    void saveSessionWrite(QJsonObject& o) override { writeQuadRecord(o, "Square"); }
    QJsonObject getMireloJsonObject() override { return writeMireloQuad("RECTANGLE"); }
    void setMireloJsonObject(QJsonObject& o, int movie, int frame, int duration) override {
        readMireloQuad(o, movie, frame, duration);
    }
};

class DisplayStoreEntryEllipse : public DisplayStoreEntryQuad {
public:
    DisplayStoreEntryEllipse() { typeCode = DrawingToolEllipse; }
    void SendObject() override { sendShape("EllipseV2", true); }
    void Draw(QPainter*, float opacity, float scale) override;
    std::string TypeString() override { return "Ellipse"; }
    void saveSessionRead(const QJsonObject& o) override { readQuadRecord(o); }
    void saveSessionWrite(QJsonObject& o) override { writeQuadRecord(o, "Ellipse"); }
    QJsonObject getMireloJsonObject() override { return writeMireloQuad("ELLIPSE"); }
    void setMireloJsonObject(QJsonObject& o, int movie, int frame, int duration) override {
        readMireloQuad(o, movie, frame, duration);
    }
};

class DisplayStoreEntryCircle : public DisplayStoreEntryQuad {
public:
    DisplayStoreEntryCircle() { typeCode = DrawingToolCircle; }
    void SendObject() override { sendShape("CircleV2", false); }
    void Draw(QPainter*, float opacity, float scale) override;
    std::string TypeString() override { return "Circle"; }
    void saveSessionRead(const QJsonObject& o) override { readQuadRecord(o); }
    void saveSessionWrite(QJsonObject& o) override { writeQuadRecord(o, "Circle"); }
};

//! A freehand stroke: kind 0 pencil, 1 eraser, 2 laser.
class DisplayStoreEntryLine : public DisplayStoreEntryBase {
public:
    explicit DisplayStoreEntryLine(int kind);

    void Draw(QPainter*, float opacity, float scale) override;
    std::string TypeString() override { return "Line"; }
    void flip() override;
    void flop() override;
    void updateWithDelta(LinePoint& delta, int handle) override;
    void saveSessionRead(const QJsonObject&) override;
    void saveSessionWrite(QJsonObject&) override;
    //! "PENCIL" with every point in order (lasers too; pressures are not written).
    QJsonObject getMireloJsonObject() override;
    void setMireloJsonObject(QJsonObject&, int movieId, int frame, int duration) override;

    //! Takes a pointer position of the stroke unless it lies within the spacing of the last
    //! point taken; returns whether it was taken.
    //! The stroke's sync commands of its kind (pencil, eraser, laser), each only in a session:
    //! the first point, every further accepted point, the pen lifted.
    void SendLineStart(float x, float y, float pressure);
    void SendLine(float x, float y, float pressure);
    void SendLineEnd();
    //! The whole stroke again: its first point as a start and the others as points, no end.
    void SendObject() override;

    bool AddPointToLine(float x, float y, float pressure);
    //! The length of the stroke in view pixels.
    float GetLength();

    int kind = 0;
    std::vector<LinePoint> points;

protected:
    //! Widens the bounding box to the normalised point.
    void growBox(float x, float y);
    //! The whole stroke as a smoothed path in view pixels, first point to last.
    QPainterPath smoothedPath();
};

class DisplayStoreEntryEraser : public DisplayStoreEntryLine {
public:
    DisplayStoreEntryEraser()
        : DisplayStoreEntryLine(1) {
        typeCode = DrawingToolEraser;
    }
    void Draw(QPainter*, float opacity, float scale) override;
    std::string TypeString() override { return "Eraser"; }
    QJsonObject getMireloJsonObject() override { return QJsonObject(); }
    void setMireloJsonObject(QJsonObject&, int, int, int) override {}
};

//! A stroke that fades away once it ends.
class DisplayStoreEntryLaser : public DisplayStoreEntryLine {
public:
    DisplayStoreEntryLaser();
    void Draw(QPainter*, float opacity, float scale) override;
    std::string TypeString() override { return "Laser"; }
    //! Ends the stroke: from now on the store fades it and finally takes it out.
    void EndLaser();

    float fadeOpacity = 0.5F;
    Timer timer;
    //! Milliseconds since the epoch of the end of the stroke; -1 while it is drawn.
    double endTime = -1.0;
};

//! The viewer's selection: the box of the entry the select tool acts on.
class DisplayStoreEntrySelect : public DisplayStoreEntryBase {
public:
    DisplayStoreEntrySelect() { typeCode = DrawingToolSelect; }
    std::string TypeString() override { return "Select"; }
    void flip() override;
    void flop() override;
    void updateWithDelta(LinePoint&, int) override {}

    int handle = 0;
    std::string selectedId;
};

//! An on-screen text annotation.
class DisplayStoreEntryScreenNote : public DisplayStoreEntryBase {
public:
    DisplayStoreEntryScreenNote();

    void Draw(QPainter*, float opacity, float scale) override;
    std::string TypeString() override { return "Screen Note"; }
    void flip() override;
    void flop() override;
    void updateWithDelta(LinePoint&, int) override {}
    void saveSessionRead(const QJsonObject&) override;
    void saveSessionWrite(QJsonObject&) override;
    //! "TEXT" with the text and the anchor alone.
    QJsonObject getMireloJsonObject() override;
    //! Font size 20; the anchor only from a record of exactly one point.
    void setMireloJsonObject(QJsonObject&, int movieId, int frame, int duration) override;

    //! Hands the annotation to the review sync as a draft.
    void SendObject() override { UpdateObjectText(); }
    QString& GetNote() { return text; }
    void SetNote(QString& value);
    void UpdateObjectText();
    void UpdateObjectPosFontAndColour();

    //! Measures the text in the font of the last layout.
    void GetWidthAndHeight(int& width, int& height, int& wWidth, int& lineHeight);
    //! Turns the normalised anchor into the box's drawing position, laying the text out again
    //! when the pixel font size changed or the text did.
    void SetUpPos(float& x, float& y);
    int StringWidth(QString& value);
    bool PointInCloseBox(LinePoint& point);
    //! True when the point lies in the text box; puts the cursor at the clicked character.
    bool PointInTextBox(LinePoint& point);

    QString text;
    LinePoint anchor;
    int cursorIndex = 0;
    int blinkCounter = 0;
    bool verticalMirror = false;
    bool horizontalMirror = false;
    int fontSize = 14;
    int pixelFontSize = -1;
    std::string fontFamily;
    bool layoutDirty = false;
    int textWidth = 0;
    int textHeight = 0;
    int wWidth = 0;
    int lineHeight = 0;
    int64_t textSendTime = 0;
    bool textPending = false;
    int64_t positionSendTime = 0;
    bool positionPending = false;
    float drawScale = 1.0F;
    int preEditWidth = 0;

    //! The close box shared by all text annotations, 20 by 20.
    static QImage closeImage;
};

//! A comment on a frame.
class DisplayStoreEntryNote {
public:
    DisplayStoreEntryNote();

    //! The thumbnail scaled to fit the size, cached per requested size.
    QImage& getThumbnail(int width, int height);
    void saveSessionWrite(QJsonObject&);
    void saveSessionRead(const QJsonObject&);

    QString id;
    int frameNumber = 0;
    int frameDuration = 0;
    unsigned int movieId = 0xFFFFFFFFU;
    QString text;
    QString colour;
    QDateTime creationTime;
    QString mireloSegmentId;
    QString parentId;
    QString authorUserName;
    QString authorUserId;
    QString shareId;
    QString assetId;
    QString authorPictureUrl;
    QString versionId;
    bool hasDrawing = false;
    bool internal = false;
    bool unsentReply = false;
    //! A change arrived while the note was being created on the asset service.
    bool updatePending = false;
    QJsonArray annotations;
    bool drawingsRequested = false;
    bool timelineShown = false;
    int drawingsVisibility = 0;
    QImage thumbnail;
    std::vector<std::tuple<int, int, QImage>> scaledThumbnails;
};

//! A marked frame of a media item.
struct DisplayStoreEntryMarkers {
    int frameNumber = 0;
    unsigned int movieId = 0;
};

//! A 360-degree camera setting shared by the drawings of a frame.
struct Drawing360Camera {
    float xRotation = DisplayStoreUnsetRotation;
    float yRotation = DisplayStoreUnsetRotation;
    int fieldOfView = 90;
    int count = 0;
};

//! Checks an entry read from a file or a peer: finite coordinates within reach of the image,
//! a bounded number of points, widths, colours and font sizes in range. False with the reason
//! in `why` for an entry the store must not take.
bool ValidateDisplayEntry(DisplayStoreEntryBase* entry, QString& why);
