#pragma once

#include <QJsonObject>

#include <mutex>

//! The zoom of one media item: the fraction of the fitted view extent that is shown and the
//! image point at the middle of the view, in normalised image coordinates. Every accessor but
//! isActive() takes the record's own recursive mutex; the compound operations hold it
//! throughout. A copy is made value by value under both mutexes.
class ZoomModifier {
public:
    static constexpr float MinimumZoom = 0.05F;
    static constexpr float MaximumZoom = 4.0F;
    static constexpr float ZoomStep = 0.05F;

    ZoomModifier() = default;
    ZoomModifier(const ZoomModifier& other);
    ZoomModifier& operator=(const ZoomModifier& other);

    float zoomFactor() const;
    float centerX() const;
    float centerY() const;
    //! Stored as given, without clamping (received sync commands and session files).
    void setZoomFactor(float value);
    void setCenter(float x, float y);

    //! True unless the factor is exactly 1 and the centre exactly (0.5, 0.5).
    bool isActive() const;

    //! A point in normalised view coordinates to normalised image coordinates under the zoom.
    void ScreenToImageCoords(float sx, float sy, float& ix, float& iy) const;

    //! Clamps the factor to [0.05, 4] and keeps the view inside the image; above a factor of 1
    //! the centre is the middle of the image.
    void sanityCheck();
    //! Zooms by a step about the application state's zoom pivot (a positive step zooms in),
    //! keeping the image point under the pivot where it was.
    void adjustZoom(float step);
    void zoomIn();
    void zoomOut();
    //! Zooms to a box given by two corners in normalised view coordinates.
    void zoomWithBox(float x1, float y1, float x2, float y2);
    //! The defaults again, and the zoom pivot back at the middle of the view.
    void reset();

    //! The session object: "zoomFactor_", "centerX_", "centerY_".
    void saveSessionWrite(QJsonObject& object) const;
    //! An empty object changes nothing; a missing key reads as 0. Nothing is clamped.
    void saveSessionRead(QJsonObject const& object);

    //! Sends the factor and centre to the product's own sync session, while one is active.
    void SendToServer(unsigned int itemId);

private:
    mutable std::recursive_mutex _mutex;
    float _zoomFactor = 1.0F;
    float _centerX = 0.5F;
    float _centerY = 0.5F;
};
