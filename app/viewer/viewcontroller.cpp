/*
 * Holds the viewer window with its drawing tool stack and zoom box, and works out which part of
 * the image a view shows. Window work is passed on to the GLWidget, which a container widget owns.
 * CalculateProjection fills the window's range first and then, where they apply, the output
 * device's and the sequence canvas's; the coordinate conversions read the output device's range
 * back later. The mode flags choose the target that normalised points are scaled to. Movies are
 * read under the playlist's lock, with the values copied out before it is released.
 */
#include "app/viewer/viewcontroller.h"

#include "app/annotations/displaystoreentry.h"
#include "app/core/applicationstate.h"
#include "app/core/servicehooks.h"
#include "app/mainwindow/mainwindow.h"
#include "app/media/mediabase.h"
#include "app/media/mediacontroller.h"
#include "app/media/movie.h"
#include "app/output/outputdevicecontroller.h"
#include "app/playlist/playlistcontroller.h"
#include "app/viewer/glwidget.h"

#include <engine/device/OutputDevice.h>

#include <QCoreApplication>
#include <QResizeEvent>
#include <QWidget>

#include <cmath>

std::shared_ptr<ViewController> ViewController::instance;

namespace {

//! The current item's id, or MovieIndex_Invalid when nothing is current.
unsigned int currentItemId() {
    return GetMediaController()->currentMovieId;
}

// Any speed other than 0 counts as playing, backwards too; with no media the answer is false.
bool currentItemPlaying() {
    MediaBase* media = GetMediaController()->currentMedia;
    return media && media->Media_GetPlaySpeed() != 0.0;
}

} // namespace

ViewController::ViewController() {
    CreateRenderTarget();
    outputDeviceMode = false;
    thumbnailMode = false;
    explicitSizeMode = false;
    pending360Send = false;
    scrubPreviewX = -1;
    scrubPreviewFrame = -1;
    SetCurrentDrawingTool(0);
    SetZoomBoxUnset();
    // The hook captures this object, so the destructor has to clear it. The text is copied because
    // ShowOnScreenMessage takes a reference it may change.
    GetServiceHooks().showOnScreenMessage = [this](const QString& text, int id) {
        QString message = text;
        ShowOnScreenMessage(message, id);
    };
}

ViewController::~ViewController() {
    GetServiceHooks().showOnScreenMessage = nullptr;
    drawingTools.clear();
    activeEntryId.clear();
    ClearSelectDisplayStoreEntry();
    // Widgets can only be deleted while the application object exists; after it is gone the
    // window system has already released them.
    if (QCoreApplication::instance()) {
        // Deleting the container deletes the window inside it, which is why renderTarget is set to
        // null below and not deleted as well.
        delete renderTargetWidget;
    }
    renderTargetWidget = nullptr;
    renderTarget = nullptr;
}

void ViewController::CreateRenderTarget() {
    // The container owns the window it wraps.
    delete renderTargetWidget;
    // Pointers taken earlier from GetRenderTarget or GetRenderTargetWidget are dangling from here
    // on, so callers have to fetch them again.
    renderTargetWidget = nullptr;
    renderTarget = new GLWidget();
    renderTargetWidget = QWidget::createWindowContainer(renderTarget);
}

void ViewController::SetUpRenderTargetUnshown(const QSize& size) {
    if (!renderTarget || renderTarget->context() || !renderTarget->supportsOpenGL()) {
        return;
    }
    // QSize counts as empty when either side is 0 or less, so 0 x 480 leaves the window at the
    // size it has.
    if (!size.isEmpty()) {
        renderTarget->resize(size);
    }
    // Made where its container keeps it until shown; the container's first show places it in
    // the main window, and the context goes with it.
    renderTarget->create();
    // The window makes its context and runs initializeGL from its resize, before its first
    // paint.
    QResizeEvent resized(renderTarget->size(), QSize());
    // sendEvent delivers before it returns, so the event can live on the stack.
    QCoreApplication::sendEvent(renderTarget, &resized);
}

void ViewController::DisplayLinkStart() {
    renderTarget->DisplayLinkStart(5000);
}

void ViewController::DisplayLinkStop() {
    renderTarget->DisplayLinkStop();
}

bool ViewController::DisplayLinkRunning() {
    return renderTarget->DisplayLinkRunning();
}

int64_t ViewController::GetLastRenderTimer() {
    return renderTarget->lastRenderTime;
}

int64_t ViewController::GetLastChangeTimer() {
    return renderTarget->lastChangeTime;
}

void ViewController::ClearOnScreenMessages() {
    renderTarget->ClearOnScreenMessages();
}

void ViewController::ShowOnScreenMessage(QString& text, int id) {
    renderTarget->ShowOnScreenMessage(text, id);
}

void ViewController::InitializeForNewMedia() {
    renderTarget->InitializeForNewMedia();
}

void ViewController::ViewUpdated(bool resized) {
    // The projection is recalculated even when the test below skips the drawing. It also unsets
    // the zoom box, so a box being dragged does not outlive a resize.
    if (resized) {
        UpdateSize();
    }
    MainWindow* window = getMainWindow();
    if (!window || 1 == window->getRenderTarget()) {
        DisplayLinkStart();
        renderTarget->RenderFrame();
    }
}

void ViewController::UpdateSize() {
    renderTarget->RecalcProjection();
    SetZoomBoxUnset();
}

bool ViewController::ZoomBoxValid() const {
    // The marker is a float, and widened to double it is 9999.990234375, not 9999.99.
    // SetZoomBoxUnset widens the same constant, so the exact comparison holds; a double literal
    // written here would not match.
    const double unset = static_cast<double>(ZoomBoxUnset);
    if (zoomBox.x() == unset) {
        return false;
    }
    // The right edge has to have left the marker too: a box with just its left edge placed still
    // ends there and is not valid.
    return zoomBox.x() + zoomBox.width() != unset;
}

void ViewController::SetZoomBoxUnset() {
    const double unset = static_cast<double>(ZoomBoxUnset);
    zoomBox = QRectF(QPointF(unset, unset), QPointF(unset, unset));
}

float ViewController::GetFps() {
    if (MovieIndex_Invalid == currentItemId()) {
        return 0.0F;
    }
    return renderTarget->GetMeasuredFps();
}

int ViewController::DistanceBetween(QPoint& a, QPoint& b) {
    const double dx = a.x() - b.x();
    const double dy = a.y() - b.y();
    // The fraction is cut off: offsets of 3 and 4 give 5, offsets of 1 and 1 give 1.
    return static_cast<int>(std::sqrt(dx * dx + dy * dy));
}

int ViewController::GetCurrentDrawingTool() const {
    // An empty stack reads as tool 0, the tool the constructor starts with.
    return drawingTools.empty() ? 0 : drawingTools.back();
}

void ViewController::SetCurrentDrawingTool(int tool) {
    // The colour picker goes over the current tool so that popping it returns there. Only the
    // select tool keeps the selection.
    if (DrawingToolEyeDropper != tool) {
        drawingTools.clear();
    }
    if (DrawingToolSelect != tool) {
        ClearSelectDisplayStoreEntry();
    }
    drawingTools.push_back(tool);
}

void ViewController::PushCurrentDrawingTool(int tool) {
    // A tool already on top is not pushed again, so repeated calls do not pile it up and one pop
    // uncovers the tool below.
    if (drawingTools.empty() || drawingTools.back() != tool) {
        drawingTools.push_back(tool);
    }
}

void ViewController::PopCurrentDrawingTool() {
    if (!drawingTools.empty()) {
        drawingTools.pop_back();
    }
}

// Divides by the window's size whatever mode is set, whereas UnNormaliseOnView follows the mode.
// The two undo each other when no mode flag is set.
void ViewController::NormaliseOnView(float& x, float& y) {
    const QSize size = renderTarget->size();
    x /= static_cast<float>(size.width());
    y /= static_cast<float>(size.height());
}

void ViewController::NormaliseOnMovie(float& x, float& y) {
    NormaliseOnView(x, y);
    renderTarget->nornmalisePointOnMovie(x, y);
}

void ViewController::UnNormaliseOnView(float& x, float& y) {
    // The order of the tests decides when several flags are set: explicit size, then output
    // device, then thumbnail, then the window. UnNormaliseOnMovie keeps to the same order.
    if (explicitSizeMode) {
        x *= static_cast<float>(explicitWidth);
        y *= static_cast<float>(explicitHeight);
    } else if (outputDeviceMode) {
        x *= static_cast<float>(outputDeviceWidth);
        y *= static_cast<float>(outputDeviceHeight);
    } else if (thumbnailMode) {
        int w = 0;
        int h = 0;
        GetThumbnailWidthHeight(w, h);
        x *= static_cast<float>(w);
        y *= static_cast<float>(h);
    } else {
        const QSize size = renderTarget->size();
        x *= static_cast<float>(size.width());
        y *= static_cast<float>(size.height());
    }
}

void ViewController::UnNormaliseOnMovie(float& x, float& y) {
    if (explicitSizeMode || (thumbnailMode && !outputDeviceMode)) {
        // The target is the whole image: a plain scale.
        UnNormaliseOnView(x, y);
    } else if (outputDeviceMode) {
        // The projection holds left, right, top and bottom in that order. With left -0.5, right
        // 1.5 and a device 1920 wide, image x 0 lands at 0.5 / 2 * 1920 = 480 and image x 1 at
        // 1440.
        const float* p = outputDeviceProjection;
        x = (x - p[0]) / (p[1] - p[0]) * static_cast<float>(outputDeviceWidth);
        y = (y - p[2]) / (p[3] - p[2]) * static_cast<float>(outputDeviceHeight);
    } else {
        renderTarget->unNornmalisePointOnMovie(x, y);
    }
}

// Line widths grow with the diagonal of the target, so a stroke keeps its weight relative to the
// picture. Width 4 at an explicit 1920 x 1080 gives 4 * 2202.9 / 985, about 8.95. The scale
// divides the window and output device sizes and is ignored for the other two.
float ViewController::ConvertToPixelWidthF(int width, float scale) {
    float w = 0.0F;
    float h = 0.0F;
    if (explicitSizeMode) {
        w = static_cast<float>(explicitWidth);
        h = static_cast<float>(explicitHeight);
    } else if (thumbnailMode) {
        int tw = 0;
        int th = 0;
        GetThumbnailWidthHeight(tw, th);
        w = static_cast<float>(tw);
        h = static_cast<float>(th);
    } else if (outputDeviceMode) {
        w = static_cast<float>(outputDeviceWidth) / scale;
        h = static_cast<float>(outputDeviceHeight) / scale;
    } else {
        const QSize size = renderTarget->size();
        w = static_cast<float>(size.width()) / scale;
        h = static_cast<float>(size.height()) / scale;
    }
    return static_cast<float>(width) * std::sqrt(w * w + h * h) / 985.0F;
}

int ViewController::ConvertToPixelWidth(int width, float scale) {
    // Truncates, so 8.95 becomes 8 and anything below 1 becomes 0.
    return static_cast<int>(ConvertToPixelWidthF(width, scale));
}

void ViewController::GetThumbnailWidthHeight(int& width, int& height) {
    MediaController* media = GetMediaController();
    float w = 0.0F;
    float h = 0.0F;
    if (media->currentMedia) {
        w = static_cast<float>(media->currentMedia->Media_GetWidth());
        h = static_cast<float>(media->currentMedia->Media_GetHeight());
    }
    // Without media, or with a size not known yet, the thumbnail is 256 x 144. This also keeps the
    // divisions below away from 0.
    if (w <= 0.0F || h <= 0.0F) {
        width = 256;
        height = 144;
        return;
    }
    // Landscape fixes the width and anything else the height: 1920 x 1080 gives 256 x 144, 1080 x
    // 1920 gives 81 x 144, and a square gives 144 x 144. The height is not capped for landscape,
    // so 4:3 gives 256 x 192.
    if (w > h) {
        width = 256;
        height = static_cast<int>(h / w * 256.0F);
    } else {
        height = 144;
        width = static_cast<int>(w / h * 144.0F);
    }
}

void ViewController::CalculateProjectionImp(int viewW, int viewH, int imageW, int imageH,
                                            float& left, float& right, float& top, float& bottom,
                                            bool storeUnzoomed, bool applyZoom) {
    // The range 0 to 1 means that the image fills the view exactly; values beyond it are borders.
    // It is also the result when a size is 0 or less, before any zoom.
    left = 0.0F;
    right = 1.0F;
    top = 0.0F;
    bottom = 1.0F;
    ApplicationState* state = GetApplicationState();
    if (imageW > 0 && imageH > 0 && viewW > 0 && viewH > 0) {
        if (imageW <= viewW && imageH <= viewH && state->renderFrameNonScaled) {
            // Whole view pixels on each side (an odd spare one goes right and below), so that
            // each image pixel lands on one view pixel and no edge falls on a pixel centre.
            const int padLeft = (viewW - imageW) / 2;
            const int padTop = (viewH - imageH) / 2;
            // An image 50 wide in a view 101 wide has 25 pixels on the left and 26 on the right,
            // so left is -25 / 50 = -0.5 and right is 76 / 50 = 1.52.
            left = -static_cast<float>(padLeft) / static_cast<float>(imageW);
            right = static_cast<float>(viewW - padLeft) / static_cast<float>(imageW);
            top = -static_cast<float>(padTop) / static_cast<float>(imageH);
            bottom = static_cast<float>(viewH - padTop) / static_cast<float>(imageH);
        } else {
            const float a = static_cast<float>(imageW) / static_cast<float>(imageH);
            const float v = static_cast<float>(viewW) / static_cast<float>(viewH);
            // An image wider in shape than the view fills its width and gets bars above and below.
            // A 2000 x 1000 image in a 1000 x 1000 view is 500 high, so padY is 500 * 0.5 / 500 =
            // 0.5 and the range is -0.5 to 1.5. Equal shapes take neither branch.
            if (a > v) {
                const float h = static_cast<float>(viewW) / a;
                const float padY = (static_cast<float>(viewH) - h) * 0.5F / h;
                top -= padY;
                bottom += padY;
            } else if (a < v) {
                const float w = static_cast<float>(viewH) * a;
                const float padX = (static_cast<float>(viewW) - w) * 0.5F / w;
                left -= padX;
                right += padX;
            }
        }
    }
    // Saved before the zoom is applied. CalculateProjection asks for this just for the window, so
    // the output device and canvas passes do not overwrite it.
    if (storeUnzoomed) {
        state->unzoomedProjectionLeft = left;
        state->unzoomedProjectionRight = right;
        state->unzoomedProjectionTop = top;
        state->unzoomedProjectionBottom = bottom;
    }
    if (applyZoom && MovieIndex_Invalid != currentItemId()) {
        PlaylistController* playlist = GetPlaylistController();
        playlist->Lock();
        ZoomModifier& zoom = playlist->GetMovie(currentItemId())->GetZoomModifier();
        const float z = zoom.zoomFactor();
        const float cx = zoom.centerX();
        const float cy = zoom.centerY();
        playlist->UnLock();
        // The zoom factor multiplies the visible span, so smaller means closer: a range of 0 to 1
        // at factor 0.5 around centre 0.5 becomes 0.25 to 0.75.
        const float hx = (right - left) * z * 0.5F;
        const float hy = (bottom - top) * z * 0.5F;
        // Whole-pixel pads may leave the picture half a view pixel off the view's middle: that
        // offset, in view pixels, is kept at every zoom.
        const float ox = ((left + right) * 0.5F - 0.5F) * z;
        // In the 50-in-101 case the middle is at 0.51 and a view pixel covers 0.02, so the offset
        // of 0.01 is half a pixel. At factor 0.5 the offset is 0.005 and a pixel covers 0.01:
        // still half.
        const float oy = ((top + bottom) * 0.5F - 0.5F) * z;
        left = cx + ox - hx;
        right = cx + ox + hx;
        top = cy + oy - hy;
        bottom = cy + oy + hy;
    }
}

void ViewController::CalculateProjection(int viewW, int viewH, int imageW, int imageH, float& left,
                                         float& right, float& top, float& bottom) {
    CalculateProjectionImp(viewW, viewH, imageW, imageH, left, right, top, bottom, true, true);
    const auto device = GetOutputDeviceController()->GetOutputDevice();
    // The output device's range is renewed while the item is not playing, a device is chosen and
    // its size is known; otherwise the last values stay. An item of type 2 goes there without the
    // zoom.
    if (!currentItemPlaying() && device->getConfig().deviceIndex != -1 && outputDeviceWidth != 0 &&
        outputDeviceHeight != 0) {
        PlaylistController* playlist = GetPlaylistController();
        playlist->Lock();
        const bool pdf = 2 == playlist->GetMovie(currentItemId())->type;
        playlist->UnLock();
        float* p = outputDeviceProjection;
        CalculateProjectionImp(outputDeviceWidth, outputDeviceHeight, imageW, imageH, p[0], p[1],
                               p[2], p[3], false, !pdf);
    }
    if (CurrentItemIsSequence()) {
        PlaylistController* playlist = GetPlaylistController();
        QPointF topLeft;
        QPointF bottomRight;
        // The canvas range fits the member now shown into the canvas rectangle, without zoom. If
        // no member is found its size is passed as 0 x 0, which yields the range 0 to 1.
        renderTarget->GetCanvasMaskPoints(topLeft, bottomRight);
        const int canvasW = static_cast<int>(bottomRight.x() - topLeft.x());
        const int canvasH = static_cast<int>(bottomRight.y() - topLeft.y());
        MediaController* media = GetMediaController();
        const int frame =
            media->currentMedia ? media->currentMedia->Media_GetCurrentFrameIndex() : 0;
        playlist->Lock();
        Movie* member = media->SequenceFrameToSourceMovie(frame);
        const int memberW = member ? member->width : 0;
        const int memberH = member ? member->height : 0;
        playlist->UnLock();
        float* c = canvasProjection;
        CalculateProjectionImp(canvasW, canvasH, memberW, memberH, c[0], c[1], c[2], c[3], false,
                               false);
    }
}

bool ViewController::CurrentItemIsSequence() {
    PlaylistController* playlist = GetPlaylistController();
    playlist->Lock();
    const bool sequence = !playlist->GetMovie(currentItemId())->sequenceMembers.empty();
    playlist->UnLock();
    return sequence;
}

void ViewController::SetFrameAndDurationWithRange(int& frame, int& duration) {
    MediaBase* media = GetMediaController()->currentMedia;
    frame = media ? media->Media_GetCurrentFrameIndex() : 0;
    duration = 0;
    if (!media) {
        return;
    }
    int in = media->Media_GetInPoint();
    int out = media->Media_GetOutPoint();
    // Negative points are unset. Both unset means no range, so the current frame stays with
    // duration 0.
    if (in < 0 && out < 0) {
        return;
    }
    // With one point set, the range runs from the first frame or to the last one, which is the
    // frame count less 1.
    if (in < 0) {
        in = 0;
    }
    if (out < 0) {
        const int frames = media->Media_GetNumberOfFrames();
        if (frames <= 0) {
            return;
        }
        out = frames - 1;
    }
    // For a range of 10 to 20, frame 15 becomes frame 10 with duration 10, while frame 25 stays 25
    // with duration 0. Both ends belong to the range.
    if (in <= frame && frame <= out) {
        frame = in;
        duration = out - in;
    }
}

void ViewController::ZoomIn() {
    zoomCommand(0);
}

void ViewController::ZoomOut() {
    zoomCommand(1);
}

void ViewController::ZoomReset() {
    zoomCommand(2);
}

void ViewController::zoomCommand(int which) {
    const unsigned int item = currentItemId();
    if (!ZoomEnabled() || MovieIndex_Invalid == item) {
        return;
    }
    DisplayLinkStart();
    PlaylistController* playlist = GetPlaylistController();
    playlist->Lock();
    ZoomModifier& zoom = playlist->GetMovie(item)->GetZoomModifier();
    switch (which) {
        case 0:
            zoom.zoomIn();
            break;
        case 1:
            zoom.zoomOut();
            break;
        default:
            zoom.reset();
            break;
    }
    // Sent before unlocking, because zoom is a reference into the movie that the lock guards.
    zoom.SendToServer(item);
    playlist->UnLock();
}

ViewController* GetViewController() {
    if (!ViewController::instance) {
        // The instance is set once the constructor has returned, so nothing the constructor runs
        // may call GetViewController: it would start building another controller.
        ViewController::instance = std::make_shared<ViewController>();
    }
    return ViewController::instance.get();
}

void ResetViewControllerForTests() {
    ViewController::instance.reset();
}
