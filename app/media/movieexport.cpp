/*
 * Turns a timeline into a movie file by drawing it frame by frame into an offscreen OpenGL buffer,
 * reading the pixels back and passing them to a writer plugin. The MediaBase method collects the
 * timeline, its range and the viewer's options from the current item, and the free function runs
 * the render loop on them. The loop blocks the calling thread, and the OpenGL context has to stay
 * current on it from start to finish. Standard exceptions raised while exporting are logged and
 * become a false result.
 */
#include "app/media/movieexport.h"

#include "app/media/mediabase.h"
#include "app/media/mediacontroller.h"
#include "app/media/mediavlr.h"
#include "app/media/vlrcontroller.h"
#include "app/viewer/comparecontroller.h"
#include "app/colour/ociocontroller.h"

#include <engine/core/Context.h>
#include <engine/core/Image.h>
#include <engine/ffmpeg/Write.h>
#include <engine/gl/GL.h>
#include <engine/gl/Init.h>
#include <engine/io/System.h>
#include <engine/timeline/Timeline.h>
#include <engine/qt/TimelinePlayer.h>
#include <engine/timeline_gl/Render.h>

#include <QDebug>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>

#include <exception>

namespace {

// Blocks until the engine has the frame for this time, so frames are requested and written
// strictly one after another.
vl::timeline::VideoData awaitVideo(const std::shared_ptr<vl::timeline::Timeline>& timeline,
                                   const opentime::RationalTime& time) {
    // get() throws again whatever the request carried.
    return timeline->getVideo(time).future.get();
}

void logException(const std::shared_ptr<vl::system::Context>& engine, const char* what) {
    qDebug() << what;
    if (engine) {
        engine->log("Mirelo Player", std::string("Exception thrown: ") + what,
                    vl::log::Type::Message);
    }
}

} // namespace

bool ExportTimelineToMovie(const std::shared_ptr<vl::system::Context>& engine,
                           const MovieExportSource& source, const QString& fileName,
                           const QString& profile, float scale, QOpenGLContext* context,
                           QOffscreenSurface* surface) {
    // The pointers are tested before makeCurrent uses them, and nothing below may touch OpenGL
    // unless that call succeeded.
    if (!context || !surface || !context->makeCurrent(surface) || !engine || !source.timeline) {
        return false;
    }
    int written = 0;
    try {
        // Loads the OpenGL function pointers, which needs the context made current above; the
        // renderer and the read-back depend on it.
        vl::gl::initGLAD();
        auto render = vl::timeline_gl::Render::create(engine);
        const std::vector<vl::timeline::ImageOptions> imageOptions = {source.imageOptions};
        const std::vector<vl::timeline::DisplayOptions> displayOptions = {source.displayOptions};
        vl::timeline::CompareOptions compare = source.compareOptions;
        // Whatever comparison the viewer shows, just one video is fetched per frame, so the mode
        // is forced to A to match.
        compare.mode = vl::timeline::CompareMode::A;

        const opentime::TimeRange range = source.timeRange;
        // The first frame is fetched ahead of the loop because the output size comes from it; the
        // loop then draws it without asking again.
        std::vector<vl::timeline::VideoData> videos = {
            awaitVideo(source.timeline, range.start_time())};
        const vl::math::Size2<int> renderSize =
            vl::timeline::getRenderSize(vl::timeline::CompareMode::A, videos);
        // The cast drops fractions: 1279 x 720 at scale 0.5 gives 639 x 360. A scale small enough
        // to yield 0 is refused below.
        const vl::math::Size2<int> size(static_cast<int>(renderSize.w * scale),
                                        static_cast<int>(renderSize.h * scale));

        auto io = engine->getSystem<vl::io::System>();
        const vl::file::Path path(fileName.toUtf8().toStdString());
        auto plugin = io ? io->getPlugin(path) : nullptr;
        if (!plugin || size.w <= 0 || size.h <= 0) {
            return false;
        }
        vl::image::Info wanted;
        wanted.name = "Default";
        vl::image::Info frameInfo = plugin->getWriteInfo(wanted);
        frameInfo.size.w = size.w;
        frameInfo.size.h = size.h;
        // Has to agree with the GL_RGB and GL_UNSIGNED_BYTE read below, which fills this image's
        // memory directly.
        frameInfo.pixelType = vl::image::PixelType::RGB_U8;
        auto frame = vl::image::Image::create(frameInfo);

        vl::io::Options options;
        if (profile != "MPEG") {
            options["FFmpeg/WriteProfile"] = profile.toUtf8().toStdString();
            options["FFmpeg/ThreadCount"] = "0";
            options["FFmpeg/HardwareEncode"] = "0";
        }
        vl::io::Info info;
        info.video.push_back(frame->getInfo());
        info.videoTime = range;
        auto writer = plugin->write(path, info, options);

        QOpenGLFramebufferObject buffer(size.w, size.h);
        buffer.bind();
        const double rate = range.duration().rate();
        // The last frame itself, not the one after it: a range starting at 1001 with 3 frames ends
        // at 1003, and the loop stops once t reaches 1004.
        const opentime::RationalTime end = range.end_time_inclusive();
        opentime::RationalTime t = range.start_time();
        // t walks the source's own times while w counts the written frames from 0, so source frame
        // 1001 is written at 0 and 1002 at 1.
        opentime::RationalTime w(0.0, rate);
        bool last = false;
        while (!last) {
            // Each frame is drawn as a saved frame is: the viewer's background and boxes.
            if (!MediaBase::renderNormalForSaveFrame(render, size, source.ocioOptions,
                                                     source.lutOptions, videos, imageOptions,
                                                     displayOptions, compare, scale)) {
                return false;
            }
            // Rows are read without padding. With OpenGL's default alignment of 4, a row of 639
            // pixels (1917 bytes) would take 1920 and skew the picture.
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glReadPixels(0, 0, size.w, size.h, GL_RGB, GL_UNSIGNED_BYTE, frame->getData());
            writer->writeVideo(w, frame);
            ++written;
            t = t + opentime::RationalTime(1.0, t.rate());
            if (t > end) {
                last = true;
            } else {
                videos = {awaitVideo(source.timeline, t)};
                w = w + opentime::RationalTime(1.0, rate);
            }
            engine->tick();
            qDebug() << "Exported frames:" << written;
        }
        qDebug() << "Exported frames:" << written;
        buffer.release();
        // Finishing reports a failed trailer; releasing alone would only log it.
        if (auto movie = std::dynamic_pointer_cast<vl::ffmpeg::Write>(writer)) {
            movie->finish();
        }
        // Both are released inside the try block while the context is still current, as the
        // renderer's OpenGL resources need it.
        writer.reset();
        render.reset();
    } catch (const std::exception& error) {
        logException(engine, error.what());
        return false;
    }
    return true;
}

// Works on the controller's current media, whichever object it is called on.
bool MediaBase::Media_ExportToMovie(const QString& fileName, const QString& profile, float scale,
                                    QOpenGLContext* context, QOffscreenSurface* surface) {
    if (!context || !surface || !context->makeCurrent(surface)) {
        return false;
    }
    MediaController* controller = GetMediaController();
    auto* engineMedia = dynamic_cast<MediaVlr*>(controller->currentMedia);
    // Also covers no current media, since the cast of a null pointer is null; media of another
    // back end has no timeline to export.
    if (!engineMedia || !engineMedia->player) {
        return false;
    }
    MovieExportSource source;
    source.timeline = engineMedia->player->timeline();
    source.timeRange = engineMedia->player->timeRange();
    engineMedia->Media_SetupOptions(controller->currentMovieId, source.imageOptions,
                                    source.displayOptions);
    // The viewer's colour management and compare options.
    OcioController* colour = GetOcioController();
    // The options are copied into the source, so changing them in the viewer later does not alter
    // a running export.
    source.ocioOptions = colour->GetOCIOOptions();
    source.lutOptions = colour->GetLUTOptions();
    source.compareOptions = GetCompareController()->compareOptions->get();
    return ExportTimelineToMovie(GetVlrController()->GetContext(), source, fileName, profile, scale,
                                 context, surface);
}
