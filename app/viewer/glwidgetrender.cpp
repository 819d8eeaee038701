// Offscreen renders of the frame the viewer holds: note thumbnails, the playlist's frame cache
// and frame saves; the idle thumbnail work after each repaint and the scrub preview frame.
#include "app/viewer/glwidget.h"

#include "app/annotations/displaystore.h"
#include "app/annotations/annotationhooks.h"
#include "app/core/applicationstate.h"
#include "app/dialogs/messageboxes.h"
#include "app/mainwindow/mainwindow.h"
#include "app/media/mediabase.h"
#include "app/media/mediacontroller.h"
#include "app/media/mediavlr.h"
#include "app/media/movie.h"
#include "app/playlist/playlistcontroller.h"
#include "app/viewer/comparecontroller.h"
#include "app/colour/ociocontroller.h"
#include "app/viewer/viewcontroller.h"
#include "app/viewer/viewerlinks.h"

#include <engine/qt/TimelinePlayer.h>
#include <engine/timeline/BackgroundOptions.h>
#include <engine/timeline/CompareOptions.h>
#include <engine/timeline/RenderOptions.h>
#include <engine/timeline_gl/Render.h>

#include <QOpenGLContext>
#include <QPainter>
#include <QOpenGLFramebufferObject>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <exception>
#include <string>

namespace {} // namespace

// Draws the held video into a framebuffer of its own and reads it back as RGBA bytes, four to a
// pixel, bottom row first. RenderCurrentFrameToImage, RenderCurrentFrameForSave and
// RenderCurrentFrameToTlImage share it. The pixels are filled only when it returns true, so a
// caller must test the result before using them.
bool GLWidget::renderHeldVideo(unsigned int movieId, int width, int height, bool compare,
                               bool colourRange, std::vector<unsigned char>& pixels,
                               const char* title) {
    MediaBase* media = GetMediaController()->currentMedia;
    if (!media || MovieIndex_Invalid == movieId || width <= 0 || height <= 0 ||
        heldVideoData.empty() || !context() || !render) {
        return false;
    }
    // Held until the end of the method, together with the current context. The checks above return
    // before either is taken; an early return added below would have to release the framebuffer,
    // the context and the lock.
    Lock();
    makeCurrent();
    QOpenGLFramebufferObject framebuffer(width, height, QOpenGLFramebufferObject::NoAttachment,
                                         GL_TEXTURE_2D);
    framebuffer.bind();
    vl::timeline::ImageOptions imageOptions;
    vl::timeline::DisplayOptions displayOptions;
    media->Media_SetupOptions(movieId, imageOptions, displayOptions);
    if (colourRange) {
        PlaylistController* playlist = GetPlaylistController();
        // Taken while the widget's own lock is held, and only for as long as the movie's setting
        // is read.
        playlist->Lock();
        // The movie's own setting replaces the levels that Media_SetupOptions may have filled in.
        // 1 forces full range, 2 legal range, and any other value leaves the choice to the file.
        switch (playlist->GetMovie(movieId)->colour.colourRange) {
            case 1:
                imageOptions.videoLevels = vl::timeline::InputVideoLevels::FullRange;
                break;
            case 2:
                imageOptions.videoLevels = vl::timeline::InputVideoLevels::LegalRange;
                break;
            default:
                imageOptions.videoLevels = vl::timeline::InputVideoLevels::FromFile;
                break;
        }
        playlist->UnLock();
    }
    // One entry for each held video, so the lists match in length. When comparing, the videos
    // therefore share the options of the one movie given.
    const std::vector<vl::timeline::ImageOptions> images(heldVideoData.size(), imageOptions);
    const std::vector<vl::timeline::DisplayOptions> displays(heldVideoData.size(), displayOptions);
    const vl::timeline::CompareOptions compareOptions =
        compare ? GetCompareController()->compareOptions->get() : vl::timeline::CompareOptions();
    // The boxes of the videos are in media pixels: scale them into the target.
    const vl::math::Size2<int> natural =
        vl::timeline::getRenderSize(compareOptions.mode, heldVideoData);
    // The smaller ratio keeps the whole picture inside the target: 1920x1080 into 480x480 gives
    // min(0.25, 0.44) = 0.25, a picture of 480x270. With an empty natural size the scale stays 1,
    // which avoids a division by zero.
    double scale = 1.0;
    if (natural.w > 0 && natural.h > 0) {
        scale = std::min(static_cast<double>(width) / natural.w,
                         static_cast<double>(height) / natural.h);
    }
    OcioController* colour = GetOcioController();
    const bool rendered = media->renderNormalForSaveFrame(
        render, vl::math::Size2<int>(width, height), colour->GetOCIOOptions(),
        colour->GetLUTOptions(), heldVideoData, images, displays, compareOptions, scale);
    if (rendered) {
        // A success ends the run of failures, so the next failure shows its box again.
        exceptionShown = false;
        // Widened before multiplying, so a large frame does not overflow int.
        pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
        // Rows are written without padding, to match the buffer size above. The framebuffer must
        // still be bound here, as glReadPixels reads from the bound one. Afterwards the alignment
        // goes back to 4, OpenGL's default.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
    } else if (!exceptionShown) {
        // The renderer logged its message; one box per run of failures.
        exceptionShown = true;
        const QString boxTitle = tr(title);
        // The delay lets this method give up the context and the lock before the box opens. The
        // title is captured by value because the callback runs after this call has returned.
        QTimer::singleShot(50, [boxTitle] {
            QString t = boxTitle;
            QString text = tr("The frame could not be rendered; the log holds the reason.");
            MessageBoxes::SingleButtonMessageBoxIfNotShown(t, text, false);
        });
    }
    framebuffer.release();
    doneCurrent();
    Unlock();
    return rendered;
}

QImage GLWidget::RenderCurrentFrameToImage(unsigned int movieId, int width, int height) {
    std::vector<unsigned char> pixels;
    if (!renderHeldVideo(movieId, width, height, false, false, pixels,
                         QT_TR_NOOP("Render exception"))) {
        // A failed render never passes for a frame: no blank or partial thumbnail.
        return QImage();
    }
    // This QImage only borrows the pixels. mirrored() returns a copy with its own memory, so the
    // result outlives the vector, and it turns OpenGL's bottom-first rows into QImage's top-first
    // order.
    const QImage wrapped(pixels.data(), width, height, width * 4, QImage::Format_RGBA8888);
    return wrapped.mirrored(false, true);
}

// Also false when there is no media, so a caller that needs media has to check for it separately.
bool GLWidget::CurrentFrameMissing() {
    MediaBase* media = GetMediaController()->currentMedia;
    return media && media->Media_CurrentFrameUnreadable();
}

// Renders the current movie at full size, either alone or in the compare layout. A null image
// means there was nothing readable to save or the render failed.
QImage GLWidget::RenderCurrentFrameForSave(bool compare) {
    MediaBase* media = GetMediaController()->currentMedia;
    if (!media || heldVideoData.empty() || CurrentFrameMissing()) {
        return QImage();
    }
    // The held frame's own size: the frames of a sequence may differ in size.
    const vl::image::Size& held = heldVideoData.front().size;
    // Width and height fall back to the media's size separately, each when the held value is not
    // positive.
    vl::math::Size2<int> size(held.w > 0 ? held.w : media->Media_GetWidth(),
                              held.h > 0 ? held.h : media->Media_GetHeight());
    if (compare) {
        // renderHeldVideo works out its natural size from the same mode and videos, so a compare
        // save is drawn at scale 1.
        size = vl::timeline::getRenderSize(GetCompareController()->compareOptions->get().mode,
                                           heldVideoData);
    }
    std::vector<unsigned char> pixels;
    if (!renderHeldVideo(GetMediaController()->currentMovieId, size.w, size.h, compare, false,
                         pixels, QT_TR_NOOP("Render Exception"))) {
        return QImage();
    }
    const QImage wrapped(pixels.data(), size.w, size.h, size.w * 4, QImage::Format_RGBA8888);
    return wrapped.mirrored(false, true);
}

// Unlike the two QImage renders it applies the movie's colour range and leaves the rows bottom
// first. A media size of zero is turned down by renderHeldVideo and gives a null pointer.
std::shared_ptr<vl::image::Image> GLWidget::RenderCurrentFrameToTlImage(unsigned int movieId) {
    MediaBase* media = GetMediaController()->currentMedia;
    if (!media || MovieIndex_Invalid == movieId) {
        return nullptr;
    }
    const int width = media->Media_GetWidth();
    const int height = media->Media_GetHeight();
    std::vector<unsigned char> pixels;
    if (!renderHeldVideo(movieId, width, height, false, true, pixels,
                         QT_TR_NOOP("Render Exception"))) {
        return nullptr;
    }
    vl::image::Info info(width, height, vl::image::PixelType::RGBA_U8);
    info.name = "Default";
    auto image = vl::image::Image::create(info);
    // Fits because the image was created with the same width and height at four bytes a pixel.
    std::memcpy(image->getData(), pixels.data(), pixels.size());
    return image;
}

// Gives the shown note its thumbnail if it has none yet. The checks here are cheap enough to
// repeat after each repaint; the render itself waits for the event loop.
void GLWidget::CheckForAdditionalThumbnailRenders() {
    MediaController* media = GetMediaController();
    MediaBase* back = media->currentMedia;
    if (!back || MovieIndex_Invalid == media->currentMovieId || media->IsMediaPlaying()) {
        return;
    }
    if (back->Media_GetType() != "MediaPDF" && back->Media_GetCachedFrames().empty()) {
        return;
    }
    unsigned int item = MovieIndex_Invalid;
    int frame = 0;
    ViewController::ShownItemAndFrame(item, frame);
    DisplayStoreEntryNote* note = GetDisplayStore()->GetNote(item, frame);
    if (!note || !note->thumbnail.isNull()) {
        return;
    }
    // By the time this runs the user may have moved on or the note may be gone, so the position is
    // compared again and the note looked up anew instead of keeping its pointer. If several calls
    // were queued, the first to succeed sets the thumbnail and the rest stop at that check.
    QTimer::singleShot(0, this, [item, frame] {
        unsigned int nowItem = MovieIndex_Invalid;
        int nowFrame = 0;
        ViewController::ShownItemAndFrame(nowItem, nowFrame);
        if (nowItem != item || nowFrame != frame ||
            !GetPlaylistController()->MovieIndexIsValid(item)) {
            return;
        }
        DisplayStore* store = GetDisplayStore();
        DisplayStoreEntryNote* note = store->GetNote(item, frame);
        if (!note || !note->thumbnail.isNull()) {
            return;
        }
        QImage image = GetViewController()->SaveCurrentFrameForNoteThumbnail(item, frame);
        // The note stays without a thumbnail, so a later repaint can try again.
        if (image.isNull()) {
            return;
        }
        note->thumbnail = image;
        note->scaledThumbnails.clear();
        viewerlinks::RefreshNoteThumbnails();
    });
}

// Shows the seek preview in place of the first held video while that video's time differs from the
// current frame. Returns true when it has swapped the preview in. Once the times agree, the
// preview is dropped.
bool GLWidget::CheckAndUpdateScrubPreviewFrames() {
    MediaBase* back = GetMediaController()->currentMedia;
    auto* engine = dynamic_cast<MediaVlr*>(back);
    if (!engine) {
        return false;
    }
    const vl::timeline::VideoData preview = engine->Media_GetPreviewSeek();
    if (preview.layers.empty()) {
        return false;
    }
    if (!engine->player) {
        return false;
    }
    const opentime::TimeRange range = engine->player->timeRange();
    opentime::RationalTime start = range.start_time();
    const double rate = range.duration().rate();
    opentime::RationalTime index(engine->Media_GetCurrentFrameIndex(), rate);
    // Start and index are brought to the higher of the two rates. With a start of 24 at rate 24
    // and a duration rate of 48, the start becomes 48 and index 10 gives 58. With the rates the
    // other way round, index 10 becomes 20.
    if (start.rate() < rate) {
        start = start.rescaled_to(rate);
    } else if (start.rate() != rate) {
        index = index.rescaled_to(start.rate());
    }
    const opentime::RationalTime now = start + index;
    if (!heldVideoData.empty() && heldVideoData.front().time.rescaled_to(now.rate()) != now) {
        heldVideoData.front().size = preview.size;
        heldVideoData.front().time = preview.time;
        heldVideoData.front().layers = preview.layers;
        if (MainWindow* window = getMainWindow()) {
            window->updateForNewFrame();
        }
        return true;
    }
    engine->Media_ClearPreviewSeek();
    return false;
}

// Draws the small picture above the timeline for the scrub position. It asks for a new preview
// when the position changes and meanwhile draws the one the engine already holds, which may belong
// to an earlier position.
void GLWidget::paintScrubPreview() {
    ApplicationState* state = GetApplicationState();
    ViewController* view = GetViewController();
    MediaController* media = GetMediaController();
    auto* engine = dynamic_cast<MediaVlr*>(media->currentMedia);
    if (!state->minimalTimelineShowThumbnail || -1 == view->scrubPreviewFrame || !engine ||
        media->GetNumberOfFrames() <= 1 || !render) {
        return;
    }
    const int itemId = static_cast<int>(media->currentMovieId);
    if (view->scrubPreviewFrame != scrubPreviewFrame || itemId != scrubPreviewItemId) {
        // Stored even while a request is pending, as the callback reads these members: frames 10,
        // 20 and 30 within 100 ms lead to one request, for 30.
        scrubPreviewFrame = view->scrubPreviewFrame;
        scrubPreviewItemId = itemId;
        if (!scrubPreviewPending) {
            // One request per 100 ms at most, for the position asked for last.
            scrubPreviewPending = true;
            QTimer::singleShot(100, this, [this] {
                // Cleared before the checks, so that leaving early does not block later requests.
                scrubPreviewPending = false;
                MediaController* media = GetMediaController();
                auto* engine = dynamic_cast<MediaVlr*>(media->currentMedia);
                if (static_cast<int>(media->currentMovieId) != scrubPreviewItemId || !engine ||
                    !engine->player) {
                    return;
                }
                const opentime::TimeRange range = engine->player->timeRange();
                engine->Media_SetPreviewTimelineTime(
                    range.start_time() +
                    opentime::RationalTime(scrubPreviewFrame, range.duration().rate()));
            });
        }
    }
    const vl::timeline::VideoData preview = engine->Media_GetPreviewTimeline();
    const int mediaWidth = engine->Media_GetWidth();
    const int mediaHeight = engine->Media_GetHeight();
    // No usable preview has come yet, or the division by the height below would fail.
    if (preview.size.w <= 0 || preview.size.h <= 0 || mediaHeight <= 0) {
        return;
    }
    // A setting of 2 gives a height of 100, and a 1920x1080 movie then a width of about 178.
    const float h = 25.F * static_cast<float>(state->minimalTimelineThumbnailSize) + 50.F;
    const float w = static_cast<float>(mediaWidth) / static_cast<float>(mediaHeight) * h;
    // Centred on the scrub position, then kept inside the widget. In a widget 1000 wide, a width
    // of 178 at position 950 starts at 861, would end at 1039, and so moves back to 822.
    float x = std::max(0.F, static_cast<float>(view->scrubPreviewX) - w / 2.F);
    if (x + w > static_cast<float>(width())) {
        x = static_cast<float>(width()) - w;
    }
    float y = static_cast<float>(height()) - h - 3.F;
    MainWindow* window = getMainWindow();
    if (window && window->isFullScreen()) {
        y -= static_cast<float>(window->getControlBackgroundHeight()) + 8.F;
    }

    // The layout so far is in widget units; the renderer's size and box are in device pixels,
    // hence the factor on each.
    const float s = GetDeviceScale();
    vl::timeline::RenderOptions options;
    // Drawn over the picture, with textures of its own: the cache keeps those of the frames
    // shown.
    options.clear = false;
    options.textureCacheByteCount = TextureCacheByteCount(heldVideoData);
    options.colorBuffer =
        static_cast<vl::image::PixelType>(convertColorBufferPrecision(state->colorBufferPrecision));
    const vl::math::Box2<int> box(static_cast<int>(x * s), static_cast<int>(y * s),
                                  static_cast<int>(w * s), static_cast<int>(h * s));
    OcioController* colour = GetOcioController();
    QPainter painter(this);
    // Raw OpenGL calls inside a QPainter must sit between this and endNativePainting, which comes
    // after the catch so that it also runs when the renderer throws a standard exception.
    painter.beginNativePainting();
    try {
        render->begin(vl::math::Size2<int>(static_cast<int>(static_cast<float>(width()) * s),
                                           static_cast<int>(static_cast<float>(height()) * s)),
                      options);
        render->setOCIOOptions(colour->GetOCIOOptions());
        render->setLUTOptions(colour->GetLUTOptions());
        vl::timeline::ImageOptions once;
        once.cache = false;
        render->drawVideo({preview}, {box}, {once}, {vl::timeline::DisplayOptions()},
                          vl::timeline::CompareOptions(), vl::timeline::BackgroundOptions());
        render->end();
    } catch (const std::exception& error) {
        // A failed preview leaves the picture as it is; the reason goes to the log.
        engineLog(std::string("Exception thrown: ") + error.what());
    }
    painter.endNativePainting();
}
