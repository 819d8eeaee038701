#include "app/media/mediavlr.h"

#include "app/core/applicationstate.h"
#include "app/media/mediacontroller.h"
#include "app/media/movie.h"
#include "app/media/offscreengl.h"
#include "app/media/thumbnailworkers.h"
#include "app/media/vlrcontroller.h"
#include "app/playlist/playlistcontroller.h"

#include <engine/gl/GL.h>
#include <engine/timeline/Timeline.h>
#include <engine/timeline_gl/Render.h>

#include <QOpenGLFramebufferObject>

#include <algorithm>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>

namespace otio = opentimelineio;
using opentime::RationalTime;
using opentime::TimeRange;

namespace {

//! Where a thumbnail is drawn on the GUI thread: its own context and surface, a frame buffer of
//! the picture's size and a renderer whose frame has begun. They go in the reverse order: the
//! renderer, the frame buffer, then the surface and the context. A thumbnail worker draws with
//! the context and renderer it keeps instead (ThumbnailWorkers).
class ThumbnailTarget {
public:
    ThumbnailTarget(const std::shared_ptr<vl::system::Context>& context, int width, int height)
        : _context(context)
        , _size(width, height) {
        if (ThumbnailWorkers::onWorkerThread()) {
            return;
        }
        _gl.emplace();
        _framebuffer.emplace(width, height, GL_TEXTURE_2D);
        _framebuffer->bind();
        _render = vl::timeline_gl::Render::create(context);
        _render->begin(_size, vl::timeline::RenderOptions());
    }

    ThumbnailTarget(const ThumbnailTarget&) = delete;
    ThumbnailTarget& operator=(const ThumbnailTarget&) = delete;

    ~ThumbnailTarget() {
        _render.reset();
        _framebuffer.reset();
        _gl.reset();
    }

    //! Draws the frame over the whole picture and reads it back.
    QImage draw(const vl::timeline::VideoData& video) {
        if (!_gl) {
            return ThumbnailWorkers::draw(_context, video, _size.w, _size.h);
        }
        _render->drawVideo({video}, {vl::math::Box2<int>(0, 0, _size.w, _size.h)});
        _render->end();
        QImage image = readFramebufferPicture(_size.w, _size.h);
        _render.reset();
        _framebuffer->release();
        return image;
    }

private:
    std::shared_ptr<vl::system::Context> _context;
    std::optional<OffscreenGL> _gl;
    std::optional<QOpenGLFramebufferObject> _framebuffer;
    std::shared_ptr<vl::timeline_gl::Render> _render;
    vl::math::Size2<int> _size;
};

} // namespace

QImage MediaVlr::Make_Thumbnail(const Media_Open_Args& args, int width, int height,
                                MediaMetaData& meta) {
    try {
        std::shared_ptr<vl::system::Context> context = mediavlroptions::engineContext();
        ApplicationState* state = GetApplicationState();
        PlaylistController* playlist = GetPlaylistController();
        vl::timeline::Options options;
        options.fileSequenceAudio =
            static_cast<vl::timeline::FileSequenceAudio>(state->fileSequenceAudio);
        options.fileSequenceAudioFileName = state->fileSequenceAudioFileName;
        options.fileSequenceAudioDirectory = state->fileSequenceAudioDirectory;
        options.ioOptions["SequenceIO/DefaultSpeed"] =
            mediavlroptions::speedText(args.defaultSpeed);
        // One frame is read: kept in the shared cache, every thumbnail's frame would stay
        // there (and push the current item's frames out) until the cache is full.
        options.ioOptions["IO/Cache"] = "0";
        // One decoder thread: frame threads would each make a decoder context of their own for
        // one frame (and decode past it until each holds a packet), and with four workers at
        // once their freed memory stays spread over as many of the allocator's pools.
        options.ioOptions["FFmpeg/ThreadCount"] = "1";

        std::shared_ptr<vl::timeline::Timeline> timeline;
        bool encrypted = false;
        {
            std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
            Movie* movie = playlist->GetMovie(args.movieId);
            options.pathOptions.maxNumberDigits =
                static_cast<size_t>(std::max(0, movie->maxNumberFileNameDigits));
            encrypted = movie->ContainsEncryptedMedia();
            if (encrypted && !mediavlroptions::useRandomAccessCipher(*movie)) {
                std::vector<unsigned int> usedItems;
                otio::Timeline* memory =
                    GetMediaController()->CreateOTIOMemory(args.movieId, usedItems);
                if (!memory) {
                    return QImage();
                }
                timeline = vl::timeline::Timeline::create(
                    otio::SerializableObject::Retainer<otio::Timeline>(memory), context, options);
            }
        }
        if (!timeline) {
            // Opened without the playlist's lock: opening reads and probes the file, which
            // the GUI thread, waiting for the lock, would wait for too. An encrypted movie file
            // is decrypted as it is read, never copied into memory whole just for one frame.
            if (encrypted) {
                mediavlroptions::addEncryptionOptions(options.ioOptions, args.path);
            }
            const vl::file::Path path(args.path, options.pathOptions);
            if (!args.audioPath.empty()) {
                timeline = vl::timeline::Timeline::create(
                    path, vl::file::Path(args.audioPath, options.pathOptions), context, options);
            } else {
                timeline = vl::timeline::Timeline::create(path, context, options);
            }
        }

        const vl::io::Info info = timeline->getIOInfo();
        const TimeRange range = timeline->getTimeRange();
        const int frameCount = static_cast<int>(range.duration().value());
        int frame = args.startFrame;
        if (-1 == frame) {
            frame = state->thumbnailFrameIndex < frameCount ? state->thumbnailFrameIndex : 0;
        }
        const RationalTime time = RationalTime(frame, range.duration().rate()) + range.start_time();
        // The frame is decoded on the timeline's threads while the picture's context, frame
        // buffer and renderer are made here. A request that failed throws when it is waited
        // for, and a frame that could not be read has no image: neither may become a blank
        // thumbnail that the item keeps as its picture.
        vl::timeline::VideoRequest request = timeline->getVideo(time);
        std::unique_ptr<ThumbnailTarget> target;
        if (!info.video.empty() && width > 0 && height > 0) {
            target = std::make_unique<ThumbnailTarget>(context, width, height);
        }
        vl::timeline::VideoData video = request.future.get();
        const bool hasImage = std::any_of(video.layers.begin(), video.layers.end(),
                                          [](const auto& layer) { return layer.image != nullptr; });

        meta.fps = static_cast<float>(range.duration().rate());
        meta.frameCount = frameCount;
        meta.startValue = info.videoTime.start_time().value();
        meta.startRate = info.videoTime.start_time().rate();
        meta.hasVideo = !info.video.empty();
        meta.hasAudio = mediavlroptions::audioValid(info.audio);
        meta.audioSampleRate = meta.hasAudio ? static_cast<double>(info.audio.sampleRate) : 0.0;

        if (!meta.hasVideo) {
            meta.startValue = 0.0;
            meta.startRate = meta.hasAudio ? static_cast<double>(info.audio.sampleRate) : 0.0;
            if (info.audio.dataType != vl::audio::DataType::None) {
                return QImage(":/Resources/music_note.svg");
            }
            return QImage();
        }

        if (!hasImage) {
            throw std::runtime_error(args.path + ": Cannot read frame " + std::to_string(frame));
        }
        meta.width = info.video[0].size.w;
        meta.height = info.video[0].size.h;
        meta.pixelAspectRatio = info.video[0].size.pixelAspectRatio;
        if (width <= 0 || height <= 0) {
            return QImage();
        }

        return target->draw(video);
    } catch (const std::exception& error) {
        mediavlroptions::logException(error);
    }
    return QImage();
}
