/*
 * Opens an item's engine timeline and hands out one decoded frame per request, holding the caller
 * until the read ends. Media_Open has to succeed first, because the picture and length queries
 * answer empty or zero without a timeline. Choosing a frame or layer only stores a number;
 * Media_GetVideo later combines those numbers with the timeline's start and rate to decide what to
 * read. It also notes which frame it read and whether a layer lacked its image, and
 * Media_CurrentFrameUnreadable answers from that note.
 */
#include "app/media/mediavlrsavedframe.h"

#include "app/core/applicationstate.h"
#include "app/media/mediacontroller.h"
#include "app/media/mediavlr.h"
#include "app/media/movie.h"
#include "app/media/vlrcontroller.h"
#include "app/playlist/playlistcontroller.h"

#include <engine/timeline/Timeline.h>

#include <algorithm>
#include <exception>

namespace otio = opentimelineio;
using opentime::RationalTime;
using opentime::TimeRange;

MediaVlrSavedFrame::MediaVlrSavedFrame() = default;

MediaVlrSavedFrame::~MediaVlrSavedFrame() {
    timeline.reset();
}

bool MediaVlrSavedFrame::Media_Open(const Media_Open_Args& args) {
    vl::timeline::Options options;
    options.ioOptions["SequenceIO/DefaultSpeed"] = mediavlroptions::speedText(args.defaultSpeed);
    options.ioOptions["FFmpeg/YUVToRGBConversion"] =
        std::to_string(GetApplicationState()->softwareYUVtoRGB ? 1 : 0);
    try {
        std::shared_ptr<vl::system::Context> context = mediavlroptions::engineContext();
        PlaylistController* playlist = GetPlaylistController();
        // Held to the end of the try block, so the bare movie pointer is only used under the
        // playlist's lock.
        std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
        Movie* movie = playlist->GetMovie(args.movieId);
        const bool encrypted = movie->ContainsEncryptedMedia();
        // An encrypted item that fails the cipher test plays from a timeline built by the media
        // controller. Everything else is opened by path, with decryption options added when the
        // item is encrypted.
        if (encrypted && !Media_UseRandomAccessCipher(*movie)) {
            std::vector<unsigned int> usedItems;
            otio::Timeline* memory =
                GetMediaController()->CreateOTIOMemory(args.movieId, usedItems);
            if (!memory) {
                return false;
            }
            // The Retainer holds a reference on the raw timeline, which is freed once the last
            // reference goes.
            timeline = vl::timeline::Timeline::create(
                otio::SerializableObject::Retainer<otio::Timeline>(memory), context, options);
        } else {
            if (encrypted) {
                mediavlroptions::addEncryptionOptions(options.ioOptions, args.path);
            }
            timeline = vl::timeline::Timeline::create(
                vl::file::Path(args.path, options.pathOptions), context, options);
        }
        movieId = args.movieId;
        frame = args.startFrame;
        const vl::io::Info& info = timeline->getIOInfo();
        hasAudio = mediavlroptions::audioValid(info.audio);
        hasVideo = !info.video.empty();
    } catch (const std::exception& error) {
        mediavlroptions::logException(error);
        return false;
    }
    layer = 0;
    isOpen = true;
    return true;
}

int MediaVlrSavedFrame::Media_GetNumberOfFrames() {
    return timeline ? static_cast<int>(timeline->getTimeRange().duration().value()) : 0;
}

int MediaVlrSavedFrame::Media_GetGlobalStartFrame() {
    return timeline ? static_cast<int>(timeline->getTimeRange().start_time().value()) : 0;
}

// The speed is ignored: nothing plays here, so only the frame matters.
void MediaVlrSavedFrame::Media_SetPlayState(double, int value) {
    frame = value;
}

void MediaVlrSavedFrame::Media_SetCurrentFrameIndex(int value) {
    frame = value;
}

bool MediaVlrSavedFrame::Media_HasAudioTrack() {
    return hasAudio;
}

bool MediaVlrSavedFrame::Media_HasVideoTrack() {
    return hasVideo;
}

// Sound without picture reports 1920 x 1080, so callers still get a usable size. Otherwise the
// stored width is stretched by the pixel aspect ratio while the height stays as stored: 720 pixels
// at a ratio of 2.0 give 1440.
int MediaVlrSavedFrame::Media_GetWidth() {
    if (hasAudio && !hasVideo) {
        return 1920;
    }
    if (!timeline || timeline->getIOInfo().video.empty()) {
        return 0;
    }
    const auto& size = timeline->getIOInfo().video[0].size;
    return static_cast<int>(static_cast<float>(size.w) * size.pixelAspectRatio);
}

int MediaVlrSavedFrame::Media_GetHeight() {
    if (hasAudio && !hasVideo) {
        return 1080;
    }
    if (!timeline || timeline->getIOInfo().video.empty()) {
        return 0;
    }
    return timeline->getIOInfo().video[0].size.h;
}

int MediaVlrSavedFrame::Media_GetActiveLayer() {
    return layer;
}

void MediaVlrSavedFrame::Media_SetLayer(int value) {
    layer = value;
}

std::vector<vl::timeline::VideoData> MediaVlrSavedFrame::Media_GetVideo(bool) {
    if (!timeline) {
        return {};
    }
    // A copy, so the layer chosen here applies to this request and does not alter the timeline's
    // own options.
    vl::io::Options options = timeline->getOptions().ioOptions;
    options["Layer"] = std::to_string(layer);
    const TimeRange& range = timeline->getTimeRange();
    // The frame counts from zero within the item, so the timeline's start is added: frame 10 of a
    // timeline starting at 86400 reads time 86410.
    const RationalTime time = RationalTime(frame, range.duration().rate()) + range.start_time();
    vl::timeline::VideoRequest request = timeline->getVideo(time, options);
    vl::timeline::VideoData video = mediavlroptions::waitForVideo(request);
    readFrame = frame;
    readUnreadable =
        std::any_of(video.layers.begin(), video.layers.end(),
                    [](const vl::timeline::VideoLayer& layer) { return !layer.image; });
    return {video};
}

bool MediaVlrSavedFrame::Media_CurrentFrameUnreadable() {
    // Comparing the frames makes an old result lapse once another frame is chosen. Since readFrame
    // starts at -1, frame 0 is not reported before it has been read.
    return readFrame == frame && readUnreadable;
}

bool MediaVlrSavedFrame::Media_UseRandomAccessCipher(Movie& movie) {
    return mediavlroptions::useRandomAccessCipher(movie);
}
