// The repaint of the viewer window: every layer in one fixed order.
#include "app/viewer/glwidget.h"

#include "app/annotations/displaystore.h"
#include "app/core/applicationstate.h"
#include "app/dialogs/messageboxes.h"
#include "app/mainwindow/mainwindow.h"
#include "app/media/mediabase.h"
#include "app/media/mediacontroller.h"
#include "app/media/mediapdf.h"
#include "app/media/movie.h"
#include "app/media/vlrcontroller.h"
#include "app/mirelo/mirelo.h"
#include "app/playlist/playlistcontroller.h"
#include "app/sidepanel/fullscreencontrols.h"
#include "app/viewer/comparecontroller.h"
#include "app/viewer/moviemask.h"
#include "app/viewer/subtitlestyle.h"
#include "app/viewer/viewcontroller.h"
#include "app/viewer/viewerlinks.h"
#include "app/colour/colourmeterdialog.h"

#include <engine/core/Context.h>
#include <engine/gl/GL.h>
#include <engine/timeline/Player.h>

#include <QDir>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <exception>

namespace {

constexpr double Pi = 3.14159265358979323846;

bool isPlaying(MediaBase* media) {
    return media && media->Media_GetPlaySpeed() != 0.0;
}

bool isPdf(MediaBase* media) {
    return dynamic_cast<MediaPDF*>(media) != nullptr;
}

//! The one frame of a back end that shows a still, at the back end's size: the page of a PDF
//! document or the waveform of an audio-only item. False for any other back end.
bool stillVideoOf(MediaBase* back, vl::timeline::VideoData& out) {
    std::shared_ptr<vl::image::Image> image;
    // back must not be null: the cast would let it through, but the branch after it calls the
    // object. out is written only when the answer is true.
    if (auto* pdf = dynamic_cast<MediaPDF*>(back)) {
        image = pdf->Media_GetImage();
    } else if (back->Media_HasAudioTrack() && !back->Media_HasVideoTrack()) {
        image = back->Media_ConvertAudioWaveFormImage(true);
    } else {
        return false;
    }
    out = MediaBase::StillVideo(image, back->Media_GetWidth(), back->Media_GetHeight());
    return true;
}

//! Clears the whole window to transparent black in the painter's native painting.
void clearToTransparentBlack(QPainter& painter) {
    // Raw GL calls have to sit between this pair: QPainter flushes its own work before them and
    // sets up its GL state again after.
    painter.beginNativePainting();
    glClearColor(0.F, 0.F, 0.F, 0.F);
    glClear(GL_COLOR_BUFFER_BIT);
    painter.endNativePainting();
}

//! This repaint's frames of the current back end: its still, or the player's current video of
//! the item and its compare timelines.
std::vector<vl::timeline::VideoData> currentVideoData(MediaBase* back) {
    vl::timeline::VideoData still;
    if (stillVideoOf(back, still)) {
        return {still};
    }
    return back->Media_GetVideo(false);
}

} // namespace

QString GLWidget::UnreadableFrameText() {
    MediaBase* back = GetMediaController()->currentMedia;
    const std::string missing = back ? back->Media_MissingFileAtCurrentFrame() : std::string();
    if (missing.empty()) {
        return tr("Invalid File");
    }
    // Two lines: the refusal, then which file is missing.
    return QStringLiteral("%1\n%2").arg(
        tr("Invalid File"), tr("The file %1 is missing")
                                .arg(QDir::toNativeSeparators(QString::fromStdString(missing))));
}

bool GLWidget::HoldCurrentFrame() {
    MediaBase* back = GetMediaController()->currentMedia;
    if (!back) {
        return false;
    }
    std::vector<vl::timeline::VideoData> videoData = currentVideoData(back);
    if (!HaveVideoFrameData(videoData)) {
        return false;
    }
    heldVideoData = videoData;
    return true;
}

// Says whether the viewer should stay blank a little longer. The wait ends as soon as a frame was
// shown, a picture is held or the frame proved unreadable, and otherwise after firstFrameWaitMs,
// counted from the first call that got this far. paintGL and PollFirstFrame both ask, so they
// share one clock.
bool GLWidget::AwaitFirstFrame(MediaBase* back) {
    if (frameShown || HaveVideoFrameData(heldVideoData) || back->Media_CurrentFrameUnreadable()) {
        return false;
    }
    const int64_t now = Now();
    if (firstFrameWaitStart < 0) {
        firstFrameWaitStart = now;
    }
    return now - firstFrameWaitStart < firstFrameWaitMs;
}

// Looks for the first frame between paints. It ticks the player itself and asks for a paint only
// once there is a frame or the wait has run out; until then it restarts the timer that paintGL
// started. The frame is not stored here: takeVideo fetches it again in the paint.
void GLWidget::PollFirstFrame() {
    MediaController* media = GetMediaController();
    MediaBase* back = media->currentMedia;
    if (vetoRender || frameShown || !media->HasMedia() || !back) {
        update();
        return;
    }
    if (auto player = media->GetEnginePlayer()) {
        player->tick();
    }
    std::vector<vl::timeline::VideoData> videoData = currentVideoData(back);
    if (HaveVideoFrameData(videoData) || !AwaitFirstFrame(back)) {
        update();
        return;
    }
    firstFramePoll.start();
}

// Answers whether a new paint would show what is already there. It relies on what paintGL last
// recorded in startsPainted, sinceLastPaint and lastFrameIndex. The cheap tests come first, and
// the video is fetched and compared only when they have all passed.
bool GLWidget::RestingPaintUnchanged() {
    if (startsPainted != displayLinkStarts || !frameShown || !sinceLastPaint.isValid() ||
        sinceLastPaint.elapsed() >= restingRepaintMs || GetDisplayStore()->changed) {
        return false;
    }
    MediaBase* back = GetMediaController()->currentMedia;
    if (!back || back->Media_GetCurrentFrameIndex() != lastFrameIndex) {
        return false;
    }
    // A frame that arrived since (after a seek, or the read-ahead's first) differs from the one
    // held; while frames are incomplete the held one differs too, and the still is drawn again.
    return currentVideoData(back) == heldVideoData;
}

// Decides whether settledLayer must be drawn anew, and clears the store's active entries when the
// reason is another item, another frame or, in the sphere view, a turned camera or changed field
// of view. On the same item and frame only the store's changed flag counts. It compares with the
// overlay fields, so paintAnnotations must update them after this call, not before.
bool GLWidget::FullRepaintRequired(unsigned int itemId, int frame, float xRotation,
                                   float yRotation) {
    DisplayStore* store = GetDisplayStore();
    ApplicationState* state = GetApplicationState();
    if (state->video360Enabled && (xRotation != overlayXRotation || yRotation != overlayYRotation ||
                                   overlayFieldOfView != state->video360FOV)) {
        store->ClearAllActiveEntries();
        return true;
    }
    if (overlayItemId == static_cast<int>(itemId) && overlayFrame == frame) {
        return store->changed;
    }
    store->ClearAllActiveEntries();
    return true;
}

// Testing settledLayer alone is enough, since paintAnnotations makes the three layers together at
// one size.
bool GLWidget::RecreateOverlay() {
    if (settledLayer && settledLayer->width() == width() && settledLayer->height() == height()) {
        return false;
    }
    GetDisplayStore()->ClearAllActiveEntries();
    return true;
}

// Puts a cached still in the held picture's place when the player has no data for the frame. On a
// miss heldVideoData is untouched, so the last picture stays. The shared pointer keeps the image
// alive once the playlist is unlocked.
bool GLWidget::substituteCachedFrame(MediaBase* back, unsigned int itemId, int frame) {
    PlaylistController* playlist = GetPlaylistController();
    playlist->Lock();
    Movie* movie = playlist->GetMovie(itemId);
    // Keyed as the switch stored it: by asset for the asset service's items, else by item.
    FrameCache& cache = playlist->GetFrameCache();
    const std::shared_ptr<vl::image::Image> image =
        movie->IsMirelo() ? cache.get(QString::fromStdString(movie->mireloAssetId), frame)
                          : cache.get(static_cast<int>(itemId), frame);
    playlist->UnLock();
    if (!image) {
        return false;
    }
    heldVideoData = {MediaBase::StillVideo(image, back->Media_GetWidth(), back->Media_GetHeight())};
    return true;
}

// Composes outputOverlay for the output device. Annotations are first painted into an image of
// their own, at the device's size; then the PDF page if there is one, the tracing veil and that
// image go into the overlay's buffer, bottom to top. The overlay is dropped when there is no valid
// device, or during playback with no veil and with annotations switched off for playback.
void GLWidget::buildOutputOverlay(bool playing, float tracingOpacity) {
    ApplicationState* state = GetApplicationState();
    const bool annotationsWhilePlaying = state->outputDeviceRenderAnnotationsDuringPlayback;
    if (!BlackMagicDeviceIsValid() ||
        !(!playing || annotationsWhilePlaying || tracingOpacity > 0.F)) {
        outputOverlay.reset();
        return;
    }
    ViewController* view = GetViewController();
    MediaController* media = GetMediaController();
    auto* pdf = dynamic_cast<MediaPDF*>(media->currentMedia);
    const int w = view->outputDeviceWidth;
    const int h = view->outputDeviceHeight;
    if (w <= 0 || h <= 0) {
        return;
    }
    const QImage::Format format =
        pdf ? QImage::Format_RGBA8888 : QImage::Format_ARGB4444_Premultiplied;
    QImage annotations(w, h, format);
    DisplayStore* store = GetDisplayStore();
    // Cached paths must not pass between the two projections. They are dropped here before
    // rendering at the device's size and again after it, so the window is not drawn with the
    // device's paths or the other way round.
    store->ClearCachedPaths();
    annotations.fill(Qt::transparent);
    if (state->disableBlackMagic) {
        annotations.fill(Qt::black);
        QPainter painter(&annotations);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::white);
        painter.setFont(QFont("Arial", 58));
        painter.drawText(annotations.rect(), Qt::AlignCenter,
                         tr("Output has been disabled by the host."));
    } else if (!playing || annotationsWhilePlaying) {
        // Points are mapped for the device while this is set. It and the brightness are put back
        // below, since the window's own layers use the same view controller and store. A return
        // added in between would also leave both locks held.
        view->outputDeviceMode = true;
        store->annotationBrightness = state->outputDeviceAnnotationBrightness;
        QPainter painter(&annotations);
        painter.setRenderHint(QPainter::Antialiasing);
        PlaylistController* playlist = GetPlaylistController();
        // The annotation store's lock comes before the playlist's.
        store->Lock();
        playlist->Lock();
        Movie* movie = playlist->GetMovie(media->currentMovieId);
        const int frame = media->currentMedia->Media_GetCurrentFrameIndex();
        store->Render(&painter, nullptr, media->currentMovieId, frame, state->ghostFrameActivated,
                      media->currentMedia->Media_GetActiveLayer(),
                      pdf ? 1.F : movie->GetZoomModifier().zoomFactor());
        float x0 = 0.F;
        float y0 = 0.F;
        float x1 = 1.F;
        float y1 = 1.F;
        view->UnNormaliseOnMovie(x0, y0);
        view->UnNormaliseOnMovie(x1, y1);
        const QRectF image(QPointF(x0, y0), QPointF(x1, y1));
        // Strokes may run past the picture, so everything outside its projected rectangle is
        // painted black over them.
        QPainterPath outside;
        outside.addRect(annotations.rect());
        QPainterPath inside;
        inside.addRect(image);
        painter.fillPath(outside.subtracted(inside), Qt::black);
        MovieMask& mask = movie->GetMovieMask();
        if (!state->video360Enabled && mask.IsEnabled()) {
            MediaBase* back = media->currentMedia;
            // The mask is sized by the displayed width: 1828 stored columns with a pixel aspect of
            // 2 count as 3656.
            mask.SetMovieWidthAndHeight(static_cast<float>(back->Media_GetWidth()) *
                                            back->Media_GetPixelAspectRatio(),
                                        static_cast<float>(back->Media_GetHeight()));
            mask.Render(&painter, true, movie->flipped, movie->flopped);
        }
        playlist->UnLock();
        store->UnLock();
        painter.end();
        view->outputDeviceMode = false;
        store->annotationBrightness = 100;
        store->ClearCachedPaths();
    }
    ValidateAndCreateBlackMagicAnnotationLayer(format, w, h);
    // This QImage wraps the overlay's memory without copying it, so what is painted lands in the
    // overlay directly.
    QImage wrapped(outputOverlay->getData(), w, h, format);
    QPainter painter(&wrapped);
    if (pdf) {
        const QImage& page = pdf->Media_GetImageForBlackMagic(w, h);
        if (page.isNull()) {
            painter.end();
            wrapped.fill(Qt::transparent);
            return;
        }
        painter.drawImage(0, 0, page);
    }
    RenderTracingLayer(painter, true, tracingOpacity);
    painter.drawImage(0, 0, annotations);
}

// Paints back to front: video, error text, veil and annotations, subtitles, masks, wipe line, then
// the status layers. The widget's lock is held from Lock() to the Unlock() after the full-screen
// controls, and the early exit for a missing first frame has to release it itself. The colour
// picker comes after those painters have ended, so that it reads finished pixels.
void GLWidget::paintGL() {
    if (vetoRender) {
        return;
    }
    if (QScreen* s = screen()) {
        if (s->geometry() != screenGeometry) {
            screenGeometry = s->geometry();
        }
    }
    Lock();
    RecalcProjection();
    lastRenderTime = Now();
    // Noted before painting starts, so a display-link start counted during this paint still makes
    // RestingPaintUnchanged return false.
    startsPainted = displayLinkStarts;
    sinceLastPaint.start();
    QPainter painter(this);

    MediaController* media = GetMediaController();
    PlaylistController* playlist = GetPlaylistController();
    ApplicationState* state = GetApplicationState();
    ViewController* view = GetViewController();
    DisplayStore* store = GetDisplayStore();
    MainWindow* window = getMainWindow();
    bool newFrame = false;

    if (media->HasMedia()) {
        MediaBase* back = media->currentMedia;
        const unsigned int itemId = media->currentMovieId;
        if (auto context = GetVlrController()->GetContext()) {
            context->tick();
        }
        if (!frameShown) {
            // Until an item's first frame is shown the player hands over what it has now, not
            // at its next tick: the event loop is busy with the window's first paints then,
            // and the frame would wait for a later paint.
            if (auto player = media->GetEnginePlayer()) {
                player->tick();
            }
        }
        const int frameIndex = back->Media_GetCurrentFrameIndex();
        if (frameIndex != lastFrameIndex) {
            lastFrameIndex = frameIndex;
            if (window) {
                window->updateForNewFrame();
            }
        }
        bool colourManaged = true;
        newFrame = takeVideo(back, itemId, frameIndex, colourManaged);
        if (!newFrame && AwaitFirstFrame(back)) {
            // A new viewer with no picture only clears itself: drawn in full (its buffers and
            // overlays made and drawn) it would hold the GUI thread, and a frame arriving
            // meanwhile would wait for that paint and the swap after it.
            clearToTransparentBlack(painter);
            painter.end();
            Unlock();
            firstFramePoll.start();
            return;
        }
        UpdateAudioChannelsPeaks();
        if (state->enableScrubPreviewFrames) {
            CheckAndUpdateScrubPreviewFrames();
        }
        const float tracingOpacity = GetCurrentTracingOpacity();
        const bool playing = isPlaying(back);
        buildOutputOverlay(playing, tracingOpacity);
        paintVideo(painter, colourManaged);
        if (back->Media_CurrentFrameUnreadable()) {
            paintUnreadableFrame(painter, frameIndex);
        }
        // paintAnnotations draws the veil itself, between picture and drawings; on this path the
        // veil is the only part of that work left to do.
        if (playing && !state->enableDrawingsWhilstPlaying) {
            RenderTracingLayer(painter, false, tracingOpacity);
        } else {
            paintAnnotations(painter, itemId, frameIndex, playing, tracingOpacity);
        }
        if (playing) {
            view->SetZoomBoxUnset();
        }
        if (store->UpdateLasers(itemId, frameIndex)) {
            DisplayLinkStart(5000);
        }
        RenderSubtitles(painter, SubtitleStyle());
        // Painted after annotations and subtitles, so that their parts outside the picture are
        // covered, and before the wipe line and status layers, which may reach past it.
        RenderCanvasMask(painter);
        if (!state->video360Enabled) {
            paintMovieMask(painter, back, itemId, frameIndex);
        }
        paintWipeLine(painter);
    } else {
        heldVideoData.clear();
        clearToTransparentBlack(painter);
        // With -1 in both fields the next item fails the comparison in FullRepaintRequired, and
        // its layer is drawn anew.
        overlayFrame = -1;
        overlayItemId = -1;
        colourProfileSourceId = -1;
        newFrame = false;
    }

    UpdateFps(newFrame);
    if (!painter.isActive()) {
        painter.begin(this);
    }
    paintStatusOverlays(painter);
    painter.end();
    // A widget takes one active painter at a time, so the controls get theirs after the first has
    // ended.
    if (window && window->isFullScreen() && fullScreenControls &&
        fullScreenControls->controlsShown) {
        QPainter controls(this);
        fullScreenControls->Paint(controls);
    }
    Unlock();

    if (media->currentMovieId != MovieIndex_Invalid) {
        ColourMeterDialog* meter = viewerlinks::ColourMeter();
        if (meter && !meter->isVisible()) {
            meter = nullptr;
        }
        if (5 == view->GetCurrentDrawingTool() || meter) {
            const QPoint p = view->previousPointerPosition;
            if (p.x() < 1 || p.y() < 1 || p.x() >= width() || p.y() >= height()) {
                return;
            }
            paintColourPicker(meter);
        }
    }
    paintScrubPreview();
    playlist->Lock();
    CheckForAdditionalThumbnailRenders();
    playlist->UnLock();
}

// Brings the held picture up to date and says whether a new one arrived. Equal data changes
// nothing. Different data with a frame in it replaces the held picture. Different data without a
// frame keeps the last picture or swaps in a cached one; the answer is then still false, so
// UpdateFps is told of no new frame.
bool GLWidget::takeVideo(MediaBase* back, unsigned int itemId, int frameIndex,
                         bool& colourManaged) {
    CompareController* compare = GetCompareController();
    MainWindow* window = getMainWindow();
    bool newFrame = false;
    std::vector<vl::timeline::VideoData> videoData = currentVideoData(back);
    if (MediaBase* b = compare->compareMedia) {
        // An engine B arrives through A's player; only a still of B is added here.
        vl::timeline::VideoData still;
        if (stillVideoOf(b, still)) {
            videoData.push_back(still);
        }
    }
    colourManaged = true;
    if (videoData != heldVideoData) {
        newFrame = HaveVideoFrameData(videoData);
        if (newFrame) {
            heldVideoData = videoData;
        }
        if (window) {
            window->updateForNewFrame();
        }
        if (newFrame) {
            if (!frameShown) {
                // Start-up and loading times are read from the engine log by this line.
                engineLogAtOnce("First frame shown");
            }
            frameShown = true;
        } else if (substituteCachedFrame(back, itemId, frameIndex)) {
            // The still was colour-managed when it was rendered.
            colourManaged = false;
        }
    }
    return newFrame;
}

// Runs the renderer inside the painter's native section, at framebuffer size: 1000 x 600 with a
// scale of 2 is rendered at 2000 x 1200. An exception must not leave this method, or the native
// section would not be closed and paintGL would not reach its Unlock().
void GLWidget::paintVideo(QPainter& painter, bool colourManaged) {
    const float s = GetDeviceScale();
    painter.beginNativePainting();
    try {
        const vl::image::Size size(static_cast<int>(static_cast<float>(width()) * s),
                                   static_cast<int>(static_cast<float>(height()) * s), 1.0F);
        RenderMedia(size, colourManaged);
        exceptionShown = false;
    } catch (const std::exception& error) {
        const QString text = QString::fromUtf8(error.what());
        engineLog("Exception thrown: " + text.toStdString());
        // Each failure is logged, but the box comes only once until a render succeeds and resets
        // the flag. The timer opens it from the event loop, after this paint has let go of its
        // lock; the text is captured by value because error is gone by then.
        if (!exceptionShown) {
            exceptionShown = true;
            QTimer::singleShot(50, [text] {
                QString title = tr("Render Exception");
                QString message = text;
                MessageBoxes::SingleButtonMessageBoxIfNotShown(title, message, false);
            });
        }
    }
    painter.endNativePainting();
}

void GLWidget::paintUnreadableFrame(QPainter& painter, int frameIndex) {
    // A frame the reader could not give shows the media's error, as a file that cannot
    // be read at all does on the start panel, not the last picture or black alone.
    const QRect area(0, 0, width(), height());
    painter.fillRect(area, Qt::black);
    QFont font = painter.font();
    font.setPointSize(24);
    painter.setFont(font);
    painter.setPen(Qt::white);
    // Qt uploads its glyphs with the default row alignment, which the renderer changes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    painter.drawText(area.adjusted(20, 0, -20, 0), Qt::AlignCenter | Qt::TextWordWrap,
                     UnreadableFrameText());
    if (!mediaErrorLogged) {
        mediaErrorLogged = true;
        engineLogAtOnce("Media error shown at frame " + std::to_string(frameIndex));
    }
}

// Inactive entries are kept in settledLayer, which is redrawn only when FullRepaintRequired or a
// resize asks for it; active entries are drawn into activeLayer at each paint of an annotated
// frame. Both go over the veil, so the drawings are not whitened with the picture.
void GLWidget::paintAnnotations(QPainter& painter, unsigned int itemId, int frameIndex,
                                bool playing, float tracingOpacity) {
    MediaController* media = GetMediaController();
    PlaylistController* playlist = GetPlaylistController();
    ApplicationState* state = GetApplicationState();
    ViewController* view = GetViewController();
    DisplayStore* store = GetDisplayStore();
    playlist->Lock();
    Movie* movie = playlist->GetMovie(itemId);
    const float zoom = movie->GetZoomModifier().zoomFactor();
    const float xRotation = movie->camera360X;
    const float yRotation = movie->camera360Y;
    unsigned int annotatedItem = itemId;
    int frame = frameIndex;
    // In a sequence the frame is mapped to its source and back, so annotations are looked up under
    // the sequence frame that the second mapping gives. The item stays the sequence itself.
    if (!movie->sequenceMembers.empty()) {
        unsigned int member = MovieIndex_Invalid;
        int memberFrame = -1;
        media->SeqeunceFrameToSourceMovieAndFrame(frameIndex, member, memberFrame);
        frame = media->SourceMovieAndFrameToSeqeunceFrame(member, memberFrame);
    }
    playlist->UnLock();
    const bool annotated = store->FrameIsAnnotatedForRender(annotatedItem, frame);
    // Called on its own line, not inside the condition below, so that it runs and its answer is
    // known whatever the other test says.
    const bool recreate = RecreateOverlay();
    if (FullRepaintRequired(annotatedItem, frame, xRotation, yRotation) || recreate) {
        if (recreate) {
            // The three are replaced together, as RecreateOverlay checks only one. Deleting a null
            // pointer does nothing, which covers the first time.
            delete settledLayer;
            delete activeLayer;
            delete scratchLayer;
            settledLayer = new QImage(width(), height(), QImage::Format_RGBA8888);
            activeLayer = new QImage(width(), height(), QImage::Format_RGBA8888);
            scratchLayer = new QImage(width(), height(), QImage::Format_RGBA8888);
            store->ClearCachedPaths();
        }
        overlayItemId = static_cast<int>(annotatedItem);
        overlayFrame = frame;
        overlayXRotation = xRotation;
        overlayYRotation = yRotation;
        overlayFieldOfView = state->video360FOV;
        // Cleared even when the frame has no annotations, or those of the frame before would stay
        // in the layer.
        settledLayer->fill(Qt::transparent);
        if (annotated) {
            QPainter layer(settledLayer);
            layer.setRenderHint(QPainter::Antialiasing);
            store->DrawInActiveEntries(&layer, playing ? nullptr : scratchLayer, annotatedItem,
                                       frame, zoom);
        }
        // Reset only once the layer is up to date; FullRepaintRequired and RestingPaintUnchanged
        // both read it.
        store->changed = false;
    }
    RenderTracingLayer(painter, false, tracingOpacity);
    if (annotated) {
        activeLayer->fill(Qt::transparent);
        {
            QPainter layer(activeLayer);
            layer.setRenderHint(QPainter::Antialiasing);
            store->DrawActiveEntries(&layer, scratchLayer, annotatedItem, frame, zoom);
        }
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.drawImage(0, 0, *settledLayer);
        painter.drawImage(0, 0, *activeLayer);
    }
    if (view->selectEntry) {
        paintSelection(painter, itemId);
    }
    if (view->ZoomBoxValid()) {
        const QRectF box = view->zoomBox;
        float x0 = static_cast<float>(box.left());
        float y0 = static_cast<float>(box.top());
        float x1 = static_cast<float>(box.right());
        float y1 = static_cast<float>(box.bottom());
        view->UnNormaliseOnView(x0, y0);
        view->UnNormaliseOnView(x1, y1);
        painter.setPen(QPen(Qt::white, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(QPointF(x0, y0), QPointF(x1, y1)));
    }
}

// A sequence is masked with the mask, size and mirroring of the member shown at this frame, or
// with its own if no member is found. The lock is held to the end because mask is a reference into
// a movie of the playlist.
void GLWidget::paintMovieMask(QPainter& painter, MediaBase* back, unsigned int itemId,
                              int frameIndex) {
    MediaController* media = GetMediaController();
    PlaylistController* playlist = GetPlaylistController();
    playlist->Lock();
    Movie* shown = playlist->GetMovie(itemId);
    if (!shown->sequenceMembers.empty()) {
        if (Movie* member = media->SequenceFrameToSourceMovie(frameIndex)) {
            shown = member;
        }
    }
    MovieMask& mask = shown->GetMovieMask();
    mask.SetMovieWidthAndHeight(static_cast<float>(shown->width) * shown->pixelAspect,
                                static_cast<float>(shown->height));
    // A movie without a known size is measured from the back end instead, and this second call
    // replaces the size set above.
    if (shown->width <= 0 || shown->height <= 0) {
        mask.SetMovieWidthAndHeight(static_cast<float>(back->Media_GetWidth()) *
                                        back->Media_GetPixelAspectRatio(),
                                    static_cast<float>(back->Media_GetHeight()));
    }
    mask.Render(&painter, true, shown->flipped, shown->flopped);
    playlist->UnLock();
}

// Draws the wipe's dividing line through its centre, in both directions and far past the window's
// edges. Rotation 0 gives angles of 90 and 270 degrees, a vertical line: in a 1000 x 600 window at
// scale 1 with the centre at (500, 300) it runs from (500, 2800) to (500, -2200).
void GLWidget::paintWipeLine(QPainter& painter) {
    CompareController* compare = GetCompareController();
    if (!compare->compareEnabled->get() ||
        vl::timeline::CompareMode::Wipe != compare->compareOptions->get().mode) {
        return;
    }
    const float s = GetDeviceScale();
    const vl::timeline::CompareOptions options = compare->compareOptions->get();
    float cx = options.wipeCenter.x;
    float cy = options.wipeCenter.y;
    unNornmalisePointOnMovie(cx, cy);
    cx *= s;
    cy *= s;
    const double r = 2.5 * std::max(width(), height());
    const double a1 = (options.wipeRotation + 90.0) / 180.0 * Pi;
    const double a2 = (options.wipeRotation + 270.0) / 180.0 * Pi;
    const QPointF p1((cx + r * std::cos(a1)) / s, (cy + r * std::sin(a1)) / s);
    const QPointF p2((cx + r * std::cos(a2)) / s, (cy + r * std::sin(a2)) / s);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPen pen(Qt::black, 2.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    painter.setPen(pen);
    painter.drawLine(p1, p2);
    if (compare->showWipeHandle) {
        const QPointF c(cx / s, cy / s);
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QRectF(c + QPointF(-25, -25), c + QPointF(24, 24)));
        painter.setPen(QPen());
        painter.setBrush(Qt::white);
        painter.drawEllipse(QRectF(c + QPointF(-5, -5), c + QPointF(4, 4)));
    }
}

void GLWidget::paintStatusOverlays(QPainter& painter) {
    MediaController* media = GetMediaController();
    PlaylistController* playlist = GetPlaylistController();
    ApplicationState* state = GetApplicationState();
    if (MovieIndex_Invalid != media->currentMovieId && media->HasMedia()) {
        playlist->Lock();
        const std::string assetId = playlist->GetMovie(media->currentMovieId)->mireloAssetId;
        playlist->UnLock();
        if (WaterMarkDue(assetId)) {
            RenderWaterMark(MireloInstance()->waterMark, painter, false);
        }
    }
    // Stills and documents have no rate to show. The audio-only notice takes the same place and
    // appears even with showFPS off.
    if (media->currentMedia && !isPdf(media->currentMedia) && media->GetNumberOfFrames() > 1) {
        if (media->AudioOnly()) {
            RenderFPS(painter, tr("Audio Track Only"));
        } else if (state->showFPS) {
            RenderFPS(painter, QString::asprintf("FPS: %0.2f", static_cast<double>(measuredFps)));
        }
    }
    if (!onScreenMessages.empty()) {
        // Expired messages are dropped first, so the timer is set from those that remain; with
        // none left it is not started.
        RenderOnScreenMessage(painter);
        ArmMessageExpiry();
    }
}

// Only drops the buffer; the next read in paintColourPicker allocates one of the new size, so side
// must be positive. colourPickerBufferSide is the side of the buffer that exists, kept apart from
// the wanted side so that reads are sized by the real allocation.
void GLWidget::SetColourSampleBlockSize(int side) {
    std::free(colourPickerBuffer);
    colourPickerBuffer = nullptr;
    colourPickerBufferSide = 0;
    colourPickerSide = side;
    // The next repaint reads the block again even when nothing under the pointer changed.
    colourPickerLastPosition = QPoint(-1, -1);
}

// Reads the pixels under the pointer back from the framebuffer and passes them on to the small
// box, the meter, or both. It must run after the other layers, since it samples what they left
// there. While nothing changed, the values of the last read are used again.
void GLWidget::paintColourPicker(ColourMeterDialog* meter) {
    ViewController* view = GetViewController();
    const QPoint p = view->previousPointerPosition;
    const float s = GetDeviceScale();
    QPainter painter(this);
    // Panning or zooming moves another part of the picture under a pointer at rest, so the view
    // range is compared too.
    const float viewNow[4] = {viewLeft, viewRight, viewTop, viewBottom};
    const bool pictureChanged = colourPickerLastVideo != heldVideoData ||
                                !std::equal(viewNow, viewNow + 4, colourPickerLastView);
    if (p != colourPickerLastPosition || pictureChanged) {
        // Read only when the pointer moved or the picture under it changed; the sample square
        // is clamped to the framebuffer.
        colourPickerLastPosition = p;
        colourPickerLastVideo = heldVideoData;
        std::copy(viewNow, viewNow + 4, colourPickerLastView);
        const int side = colourPickerSide;
        if (!colourPickerBuffer) {
            colourPickerBuffer = static_cast<unsigned char*>(
                std::malloc(static_cast<size_t>(side) * static_cast<size_t>(side) * 4));
            colourPickerBufferSide = side;
        }
        // Samples outside the framebuffer are not written below, and so read as zero.
        std::memset(colourPickerBuffer, 0,
                    static_cast<size_t>(colourPickerBufferSide) * colourPickerBufferSide * 4);
        painter.beginNativePainting();
        const int fbWidth = static_cast<int>(static_cast<float>(width()) * s);
        const int fbHeight = static_cast<int>(static_cast<float>(height()) * s);
        const int x = std::clamp(static_cast<int>(s * static_cast<float>(p.x())), 0, fbWidth - 1);
        // GL counts rows from the bottom, so y is turned over: in a window 600 high at scale 2, a
        // pointer at y 100 reads row 1000. The clamp keeps the index inside the framebuffer's
        // rows.
        const int y =
            std::clamp(static_cast<int>(s * static_cast<float>(height() - p.y())), 0, fbHeight - 1);
        glReadBuffer(GL_BACK);
        unsigned char pixel[4] = {0, 0, 0, 0};
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        pickedRed = pixel[0];
        pickedGreen = pixel[1];
        pickedBlue = pixel[2];
        pickedAlpha = pixel[3];
        if (1 == colourPickerBufferSide) {
            std::memcpy(colourPickerBuffer, pixel, 4);
        } else {
            // The block is centred on the pointer's pixel and cut at the framebuffer's edges. With
            // side 5 and x 1 it would start at -1, so columns 0 to 3 are read and stored one
            // column into the buffer.
            const int half = colourPickerBufferSide / 2;
            const int x0 = std::max(0, x - half);
            const int y0 = std::max(0, y - half);
            const int x1 = std::min(fbWidth, x - half + colourPickerBufferSide);
            const int y1 = std::min(fbHeight, y - half + colourPickerBufferSide);
            if (x1 > x0 && y1 > y0) {
                // The row length makes a clipped, narrower read still step a full block per row in
                // the buffer. It is set back to 0 because it would otherwise apply to later reads
                // too.
                glPixelStorei(GL_PACK_ROW_LENGTH, colourPickerBufferSide);
                const size_t offset =
                    (static_cast<size_t>(y0 - (y - half)) * colourPickerBufferSide +
                     static_cast<size_t>(x0 - (x - half))) *
                    4;
                glReadPixels(x0, y0, x1 - x0, y1 - y0, GL_RGBA, GL_UNSIGNED_BYTE,
                             colourPickerBuffer + offset);
                glPixelStorei(GL_PACK_ROW_LENGTH, 0);
            }
        }
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        ++colourPickerReads;
        painter.endNativePainting();
    }
    if (5 == view->GetCurrentDrawingTool()) {
        const QString text = QString("R:%1 G:%2 B:%3")
                                 .arg(pickedRed, 3, 10, QChar('0'))
                                 .arg(pickedGreen, 3, 10, QChar('0'))
                                 .arg(pickedBlue, 3, 10, QChar('0'));
        const QFontMetrics metrics = painter.fontMetrics();
        // Measured from a fixed text, and the values are padded to three digits (7 becomes 007),
        // so the box keeps its width while the colour changes.
        const int w = metrics.horizontalAdvance("R:000 G:000 B:000");
        const int h = metrics.height();
        const int top = GetApplicationState()->showFPS ? 50 : 10;
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::black, 2.0));
        painter.setBrush(QColor(20, 20, 20, 196));
        painter.drawRoundedRect(QRectF(10, top, w + 45, 2 * h), 10, 10);
        painter.setPen(Qt::white);
        painter.setFont(QFont());
        // Qt uploads its glyphs with the default row alignment, which the renderer changes.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        painter.drawText(20, static_cast<int>(1.25 * h + top), text);
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(QColor(pickedRed, pickedGreen, pickedBlue));
        painter.drawRect(QRectF(w + 25, top + 5, 20, 2 * h - 10));
    }
    if (meter) {
        meter->updateUINow();
    }
    painter.end();
}
