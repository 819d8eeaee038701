/*
 * Keeps the visible part of an image as a factor and a centre in normalised image coordinates,
 * where factor 1 spans the whole image and smaller values zoom in. Zoom steps and box zooms map
 * screen points through the current view, compute a new one and finish in sanityCheck, which
 * brings it into range. The plain setters and the session reader store values as given. Methods
 * call each other while holding the lock, which is why the mutex is recursive.
 */
#include "app/viewer/zoommodifier.h"

#include "app/core/applicationstate.h"
#include "app/session/vexa.h"

#include <algorithm>
#include <cmath>

// Assignment copies the three values under lock; the mutex is not copied, so each object keeps its
// own.
ZoomModifier::ZoomModifier(const ZoomModifier& other) {
    *this = other;
}

ZoomModifier& ZoomModifier::operator=(const ZoomModifier& other) {
    if (this != &other) {
        // Takes both mutexes with deadlock avoidance, so two threads assigning a pair of objects
        // to each other cannot block one another.
        std::scoped_lock lock(other._mutex, _mutex);
        _zoomFactor = other._zoomFactor;
        _centerX = other._centerX;
        _centerY = other._centerY;
    }
    return *this;
}

float ZoomModifier::zoomFactor() const {
    std::lock_guard<std::recursive_mutex> lock(_mutex);
    return _zoomFactor;
}

float ZoomModifier::centerX() const {
    std::lock_guard<std::recursive_mutex> lock(_mutex);
    return _centerX;
}

float ZoomModifier::centerY() const {
    std::lock_guard<std::recursive_mutex> lock(_mutex);
    return _centerY;
}

void ZoomModifier::setZoomFactor(float value) {
    std::lock_guard<std::recursive_mutex> lock(_mutex);
    _zoomFactor = value;
}

void ZoomModifier::setCenter(float x, float y) {
    std::lock_guard<std::recursive_mutex> lock(_mutex);
    _centerX = x;
    _centerY = y;
}

bool ZoomModifier::isActive() const {
    return !(1.0F == _zoomFactor && 0.5F == _centerX && 0.5F == _centerY);
}

// Screen positions run from 0 to 1 across the view. With factor 0.5 and centre 0.5, screen 0 maps
// to 0.25 and screen 1 to 0.75.
void ZoomModifier::ScreenToImageCoords(float sx, float sy, float& ix, float& iy) const {
    std::lock_guard<std::recursive_mutex> lock(_mutex);
    const float z = zoomFactor();
    ix = centerX() - z / 2.0F + z * sx;
    iy = centerY() - z / 2.0F + z * sy;
}

void ZoomModifier::sanityCheck() {
    std::lock_guard<std::recursive_mutex> lock(_mutex);
    float z = zoomFactor();
    // Written so that a NaN factor takes the first branch.
    if (!(z < MaximumZoom)) {
        setZoomFactor(MaximumZoom);
        setCenter(0.5F, 0.5F);
        return;
    }
    if (!(z > MinimumZoom)) {
        z = MinimumZoom;
        setZoomFactor(z);
    } else if (z > 1.0F) {
        // Above 1 the view is larger than the image, so no centre could keep it inside and the
        // middle is used.
        setCenter(0.5F, 0.5F);
        return;
    }
    // Half the view's extent is the closest the centre may come to an edge. With factor 0.5, h is
    // 0.25 and a centre of 0.9 is pulled back to 0.75.
    const float h = z * 0.5F;
    setCenter(std::max(std::min(centerX(), 1.0F - h), h),
              std::max(std::min(centerY(), 1.0F - h), h));
}

// Keeps the image point under the pivot in place; a positive step zooms in. From factor 1 and
// centre 0.5 with the pivot at 0.75, p is 0.75. At factor 0.5, centred on p, the pivot would show
// q = 0.875, so the centre moves back by 0.125 to 0.625, where the pivot shows 0.75 again. Near an
// edge the final sanityCheck may still shift it.
void ZoomModifier::adjustZoom(float step) {
    std::lock_guard<std::recursive_mutex> lock(_mutex);
    ApplicationState* state = GetApplicationState();
    const float px = state->zoomPivotX;
    const float py = state->zoomPivotY;
    float p[2] = {0.0F, 0.0F};
    ScreenToImageCoords(px, py, p[0], p[1]);
    setCenter(p[0], p[1]);
    setZoomFactor(std::clamp(zoomFactor() - step, MinimumZoom, MaximumZoom));
    float q[2] = {0.0F, 0.0F};
    ScreenToImageCoords(px, py, q[0], q[1]);
    setCenter(p[0] + (p[0] - q[0]), p[1] + (p[1] - q[1]));
    sanityCheck();
}

void ZoomModifier::zoomIn() {
    std::lock_guard<std::recursive_mutex> lock(_mutex);
    adjustZoom(ZoomStep);
}

void ZoomModifier::zoomOut() {
    std::lock_guard<std::recursive_mutex> lock(_mutex);
    adjustZoom(-ZoomStep);
}

void ZoomModifier::zoomWithBox(float x1, float y1, float x2, float y2) {
    std::lock_guard<std::recursive_mutex> lock(_mutex);
    float a[2] = {0.0F, 0.0F};
    float b[2] = {0.0F, 0.0F};
    // Both corners are mapped before the view changes, as the mapping depends on the current
    // centre and factor.
    ScreenToImageCoords(x1, y1, a[0], a[1]);
    ScreenToImageCoords(x2, y2, b[0], b[1]);
    setCenter((a[0] + b[0]) * 0.5F, (a[1] + b[1]) * 0.5F);
    // The longer side decides, so the whole box stays visible: at factor 1 a box 0.4 wide and 0.2
    // high gives 0.4. The corners may come in either order.
    setZoomFactor(zoomFactor() * std::max(std::fabs(y1 - y2), std::fabs(x1 - x2)));
    sanityCheck();
}

void ZoomModifier::reset() {
    {
        std::lock_guard<std::recursive_mutex> lock(_mutex);
        setZoomFactor(1.0F);
        setCenter(0.5F, 0.5F);
    }
    ApplicationState* state = GetApplicationState();
    // The pivot lives in the application state, not in this object, so resetting one modifier
    // moves it for others that use adjustZoom as well.
    state->zoomPivotX = 0.5F;
    state->zoomPivotY = 0.5F;
}

void ZoomModifier::saveSessionWrite(QJsonObject& object) const {
    std::lock_guard<std::recursive_mutex> lock(_mutex);
    object["zoomFactor_"] = static_cast<double>(_zoomFactor);
    object["centerX_"] = static_cast<double>(_centerX);
    object["centerY_"] = static_cast<double>(_centerY);
}

void ZoomModifier::saveSessionRead(QJsonObject const& object) {
    if (object.isEmpty()) {
        // An empty object leaves the current zoom untouched.
        return;
    }
    std::lock_guard<std::recursive_mutex> lock(_mutex);
    _zoomFactor = static_cast<float>(object.value("zoomFactor_").toDouble());
    _centerX = static_cast<float>(object.value("centerX_").toDouble());
    _centerY = static_cast<float>(object.value("centerY_").toDouble());
}

void ZoomModifier::SendToServer(unsigned int itemId) {
    Vexa* vexa = GetVexa();
    if (vexa->inSession) {
        vexa->SendZoomOptions(itemId, *this);
    }
}
