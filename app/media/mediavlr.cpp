/*
 * Opens a playlist item as an engine timeline and plays it through a player. Media_Open asks
 * BuildTimelineOptions for two option sets, picks a timeline source while it holds the playlist
 * lock, then builds the player and reads its tags. What it opened is kept in previewOrigin, from
 * which PreviewSource later makes a second, lighter timeline on first demand. ReadAhead builds its
 * options with the same function, so a file can be read before it is opened. GetCuts works on the
 * timeline structure alone and flattens the video tracks into the clip ranges that are visible.
 */
#include "app/media/mediavlr.h"

#include "app/core/applicationstate.h"
#include "app/core/encrypter.h"
#include "app/core/localpath.h"
#include "app/dialogs/translationstrings.h"
#include "app/mainwindow/mainwindow.h"
#include "app/media/mediacontroller.h"
#include "app/media/movie.h"
#include "app/media/vlrcontroller.h"
#include "app/playlist/playlistcontroller.h"

#include <engine/core/Context.h>
#include <engine/ffmpeg/Options.h>
#include <engine/io/System.h>
#include <engine/otio/Clip.h>
#include <engine/otio/Stack.h>
#include <engine/otio/Gap.h>
#include <engine/otio/Timeline.h>
#include <engine/otio/Track.h>
#include <engine/otio/Transition.h>
#include <engine/qt/TimelinePlayer.h>
#include <engine/timeline/Player.h>
#include <engine/timeline/Timeline.h>

#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <optional>
#include <sstream>
#include <stdexcept>

namespace otio = opentimelineio;
using opentime::RationalTime;
using opentime::TimeRange;

// Outside every namespace, as the resource initialiser asks.
static void initMediaResources() {
    Q_INIT_RESOURCE(media);
}

namespace mediavlroptions {

// Stream formatting keeps six significant digits and drops trailing zeros: 24.0 becomes "24" and
// 23.976 stays "23.976".
std::string speedText(float speed) {
    std::ostringstream text;
    text << speed;
    return text.str();
}

vl::timeline::ImageFilter imageFilterOf(int preference) {
    return 0 == preference ? vl::timeline::ImageFilter::Nearest : vl::timeline::ImageFilter::Linear;
}

// The key is the application's for every file, while the initialisation vector is the file's own
// when Encrypter finds one and the application's otherwise. Existing values of both options are
// overwritten.
void addEncryptionOptions(vl::io::Options& options, const std::string& path) {
    ApplicationState* state = GetApplicationState();
    const std::string fileIV = Encrypter::IVForFile(path);
    options["FFmpeg/EncryptionCkey"] = state->mediaEncryptionKey;
    options["FFmpeg/EncryptionIvec"] = fileIV.empty() ? state->mediaEncryptionIV : fileIV;
}

// Decides between two ways to open an encrypted item: true lets the reader decrypt the file in
// place with the options of addEncryptionOptions, false sends Media_Open to a timeline built in
// memory. Subclips answer false before the setting is looked at, since they have a memory timeline
// of their own.
bool useRandomAccessCipher(const Movie& movie) {
    if (movie.IsMirelo() && "SUBCLIP" == movie.mireloType) {
        return false;
    }
    return !GetApplicationState()->disableRandomAccessEncryptionCipher && movie.isMovieFile;
}

// Throws instead of returning null, so callers can use the result unchecked. They must call it
// inside a try block, as Media_Open and PreviewSource do.
std::shared_ptr<vl::system::Context> engineContext() {
    std::shared_ptr<vl::system::Context> context = GetVlrController()->GetContext();
    if (!context) {
        throw std::runtime_error("No engine context");
    }
    return context;
}

// All three fields must be set: a channel count without a sample rate or data type still counts as
// no audio.
bool audioValid(const vl::audio::Info& info) {
    return info.channelCount != 0 && info.dataType != vl::audio::DataType::None &&
           info.sampleRate != 0;
}

void logException(const std::exception& error) {
    MainWindow::vlrLogMessage(std::string("Exception thrown: ") + error.what());
}

// Blocks the calling thread until the frame is there. A request without a future, or one whose
// decoding threw a standard exception, gives the empty picture, so the caller has no error path to
// handle.
vl::timeline::VideoData waitForVideo(vl::timeline::VideoRequest& request) {
    if (!request.future.valid()) {
        return MediaBase::EmptyVideo();
    }
    try {
        return request.future.get();
    } catch (const std::exception& error) {
        logException(error);
    }
    return MediaBase::EmptyVideo();
}

} // namespace mediavlroptions

namespace {

//! Video requests and sequence reader threads of a usage level.
struct Usage {
    size_t videoRequests = 16;
    int sequenceThreads = 16;
};

// Each level above 0 doubles both numbers up to 16; a level other than 0 or 1, negative ones
// included, gets the full 16.
Usage usageForLevel(int level) {
    switch (level) {
        case 0:
            return {4, 4};
        case 1:
            return {8, 8};
        default:
            return {16, 16};
    }
}

//! Takes the item's timeline out of the controller's raw pointer, so it is released with the
//! engine timelines made from it.
otio::SerializableObject::Retainer<otio::Timeline> retain(otio::Timeline* timeline) {
    return otio::SerializableObject::Retainer<otio::Timeline>(timeline);
}

//! A video track's clips and gaps in time order, each with its range in the track's time.
struct TrackPieces {
    std::vector<TimeRange> ranges;
    std::vector<bool> gaps; //!< whether the piece is a gap (else a clip)
};

//! Laid out in one pass over the track: asking each child for its range sums every earlier
//! child again, which a timeline of a thousand clips pays on every draw of the timeline bar.
TrackPieces piecesOf(const otio::Track* track) {
    TrackPieces out;
    const auto& children = track->children();
    const auto ranges = track->ranges_of_children();
    for (size_t i = 0; i < children.size(); ++i) {
        const otio::Composable* child = children[i].value;
        const bool gap = dynamic_cast<const otio::Gap*>(child) != nullptr;
        // Transitions are dropped here, as they are neither gap nor clip. Their range overlaps the
        // neighbouring clips, which would break the time order that flattenedClipRanges searches
        // by.
        if (!ranges[i] || (!gap && !dynamic_cast<const otio::Clip*>(child))) {
            continue;
        }
        // Both vectors grow together, so index i means the same piece in each; a skipped child
        // must add to neither.
        out.ranges.push_back(*ranges[i]);
        out.gaps.push_back(gap);
    }
    return out;
}

//! The ranges of the clips that the video tracks show when flattened into one track: the
//! upper track wins, and its gaps show the tracks below. Ranges are in the tracks' time, one
//! per visible clip piece, in time order.
void flattenedClipRanges(const std::vector<TrackPieces>& tracks, int index,
                         const std::optional<TimeRange>& window, std::vector<TimeRange>& out) {
    // Below the lowest track there is nothing to show, so a gap that goes through all tracks adds
    // no range. An empty track list also ends here, because its top index is -1.
    if (index < 0) {
        return;
    }
    const TrackPieces& track = tracks[static_cast<size_t>(index)];
    // The pieces follow each other: within a window, start at the first that ends after it.
    size_t i = 0;
    if (window) {
        const RationalTime start = window->start_time();
        // The binary search relies on the pieces being in time order. Ends are exclusive: with
        // pieces 0 to 10 and 10 to 20 and a window starting at 10, the first piece ends at 10 and
        // is passed over, so the loop starts at the second.
        i = static_cast<size_t>(std::partition_point(track.ranges.begin(), track.ranges.end(),
                                                     [&](const TimeRange& range) {
                                                         return range.end_time_exclusive() <= start;
                                                     }) -
                                track.ranges.begin());
    }
    for (; i < track.ranges.size(); ++i) {
        TimeRange range = track.ranges[i];
        if (window) {
            // Later pieces start later still, so none of them can reach into the window.
            if (range.start_time() >= window->end_time_exclusive()) {
                break;
            }
            // Cuts the piece to the window: a clip from 5 to 15 seen through a gap from 10 to 12
            // gives 10 to 12. A piece of no length leaves nothing and is skipped.
            const RationalTime start = std::max(range.start_time(), window->start_time());
            const RationalTime end =
                std::min(range.end_time_exclusive(), window->end_time_exclusive());
            if (end <= start) {
                continue;
            }
            range = TimeRange::range_from_start_end_time(start, end);
        }
        // A gap becomes the window for the track below, and its results are appended before the
        // next piece, which keeps the output in time order. Example: above, a clip 0 to 10, a gap
        // 10 to 20 and a clip 20 to 30; below, clips 0 to 15 and 15 to 30. The result is 0 to 10,
        // 10 to 15, 15 to 20 and 20 to 30.
        if (track.gaps[i]) {
            flattenedClipRanges(tracks, index - 1, range, out);
        } else {
            out.push_back(range);
        }
    }
}

} // namespace

namespace {

//! The pictures of the media back ends live in the static application library: register them
//! before the first one is loaded.
void initResources() {
    // A function-local static runs its initialiser once, even when several threads arrive
    // together, so each constructor may call this.
    static const bool done = [] {
        initMediaResources();
        return true;
    }();
    (void)done;
}

} // namespace

MediaVlr::MediaVlr() {
    GetVlrController();
    initResources();
}

MediaVlr::~MediaVlr() {
    StopPreviewTick();
    previewSource.reset();
    previewOrigin = PreviewOrigin();
    timelinePreview = PreviewChannel();
    scrubPreview = PreviewChannel();
    interestingTimes.clear();
    player.reset();
}

std::string MediaVlr::Media_GetType() {
    return "MediaVLR";
}

// Fills the main options first and copies them into the preview options partway through. The order
// matters: what is set before the copy applies to both, what is set after it applies to the main
// timeline alone.
MediaVlr::TimelineOptions MediaVlr::BuildTimelineOptions(const Movie& movie, float defaultSpeed) {
    ApplicationState* state = GetApplicationState();
    // Movie files and frame sequences have separate usage settings; the item's isMovieFile flag
    // picks which one applies.
    const Usage usage = usageForLevel(movie.isMovieFile ? state->ffmpegPlaybackThreadUsage
                                                        : state->framePlaybackThreadUsage);
    TimelineOptions out;
    vl::timeline::Options& main = out.main;
    main.fileSequenceAudio = static_cast<vl::timeline::FileSequenceAudio>(state->fileSequenceAudio);
    main.fileSequenceAudioFileName = state->fileSequenceAudioFileName;
    main.fileSequenceAudioDirectory = state->fileSequenceAudioDirectory;
    main.videoRequestCount = usage.videoRequests;
    main.audioRequestCount = 1;
    main.ioOptions["FFmpeg/ThreadCount"] = "0";
    main.ioOptions["FFmpeg/YUVToRGBConversion"] = state->softwareYUVtoRGB ? "1" : "0";
    main.ioOptions["SequenceIO/DefaultSpeed"] = mediavlroptions::speedText(defaultSpeed);
    main.ioOptions["SequenceIO/ThreadCount"] = std::to_string(usage.sequenceThreads);
    main.ioOptions["FFmpeg/AudioChannelMap"] = state->audioChannelMap.toStdString();
    // A movie file's decoded pictures stay within a share of its playback cache, not of the
    // reader's much smaller I/O cache: what they hold is taken off the player's cache. The
    // readers of a timeline's clips keep to the I/O cache's share: several of them are open
    // at once, each with pictures of its own.
    std::string suffix =
        QFileInfo(QString::fromStdString(movie.filePath)).suffix().toLower().toStdString();
    // The suffix is the part after the last dot in lower case, so "Clip.MOV" is looked up as
    // "mov". Media_Open reads the option back into pictureBound.
    if (state->IsExtForVideo(suffix)) {
        main.ioOptions[vl::ffmpeg::pictureBoundOption] =
            std::to_string(PictureBoundFor(state->videoPlaybackCacheSize));
    }

    out.preview = main;
    // The preview gets one video request at a time, no audio and a single decoder thread, which
    // keeps its load beside the main player small.
    out.preview.videoRequestCount = 1;
    out.preview.audioRequestCount = 0;
    out.preview.ioOptions["FFmpeg/ThreadCount"] = "1";

    // A negative digit count is raised to 0 before the cast, as it would otherwise wrap to a huge
    // unsigned number. The preview set lacks this limit, but the path it opens was already parsed
    // with the main one.
    main.pathOptions.maxNumberDigits =
        static_cast<size_t>(std::max(0, movie.maxNumberFileNameDigits));
    return out;
}

// Returns true only when a read was handed to the engine. Without an engine context, with an empty
// path, with an extension that isn't a movie type or with a path that isn't a local file, nothing
// is started.
bool MediaVlr::ReadAhead(const std::string& path) {
    auto context = GetVlrController()->GetContext();
    auto io = context ? context->getSystem<vl::io::System>() : nullptr;
    if (!io || path.empty()) {
        return false;
    }
    // The options of the first open of an item just added: the record's defaults, the
    // application state's playback settings.
    Movie added;
    added.filePath = path;
    const TimelineOptions options = BuildTimelineOptions(
        added, static_cast<float>(GetApplicationState()->framePlaybackSequenceSpeed));
    const vl::file::Path enginePath(path, options.main.pathOptions);
    if (vl::io::FileType::Movie != io->getFileType(enginePath.getExtension()) ||
        localpath::Kind::File != localpath::kindOf(path)) {
        return false;
    }
    io->readAhead(enginePath, options.main.ioOptions);
    return true;
}

void MediaVlr::ReadTimelineAhead(std::function<std::string()> find) {
    // The search is not run here: it is wrapped in a function for the engine, so the caller needs
    // no path yet.
    vl::timeline::readOTIOAhead([find = std::move(find)] { return vl::file::Path(find()); });
}

// The counterpart of both read-ahead methods. The timeline part needs no context and is released
// even when there is none.
void MediaVlr::ReleaseReadAhead() {
    auto context = GetVlrController()->GetContext();
    if (auto io = context ? context->getSystem<vl::io::System>() : nullptr) {
        io->releaseReadAhead();
    }
    vl::timeline::releaseOTIOReadAhead();
}

// There are two ways to fail: a timeline the controller can't build returns false at once, while
// an exception from the engine or from the tags is logged and kept in openError. The open state is
// set only after the try block has passed.
bool MediaVlr::Media_Open(const Media_Open_Args& args) {
    fileEnd = FileEnd();
    try {
        std::shared_ptr<vl::system::Context> context = mediavlroptions::engineContext();
        PlaylistController* playlist = GetPlaylistController();
        MediaController* controller = GetMediaController();
        std::shared_ptr<vl::timeline::Timeline> timeline;
        // The preview timeline is opened from the same timeline object or path by the first
        // preview asked for (PreviewSource).
        PreviewOrigin origin;
        {
            // The movie pointer comes from the playlist and is read and written below, so the lock
            // is held until the source is chosen. It is released before the player is made.
            std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
            Movie* movie = playlist->GetMovie(args.movieId);
            TimelineOptions options = BuildTimelineOptions(*movie, args.defaultSpeed);
            // Cleared first, because the option is present only for video extensions and the value
            // of an earlier open could otherwise remain.
            pictureBound = 0;
            vl::io::readOption(options.main.ioOptions, vl::ffmpeg::pictureBoundOption,
                               pictureBound);
            // This test comes before the encryption and sequence tests, so a subclip takes this
            // branch whatever else it is.
            if (movie->IsMirelo() && "SUBCLIP" == movie->mireloType) {
                const float fps = movie->fps;
                const float startSeconds =
                    static_cast<float>(movie->mireloSubClipStartMilliSeconds) / 1000.0F;
                const float endSeconds =
                    static_cast<float>(movie->mireloSubClipEndMilliSeconds) / 1000.0F;
                // The handles are the frames cut off at the head and the tail, rounded to the
                // nearest frame. At 25 fps, with 250 frames in all, a subclip from 2000 to 8000 ms
                // gives 50 for the head and 250 - 200 = 50 for the tail. An end past the last
                // frame gives 0.
                movie->inHandle =
                    std::max(0, static_cast<int>(std::trunc(startSeconds * fps + 0.5F)));
                movie->outHandle =
                    std::max(0, movie->totalNumberFrames -
                                    static_cast<int>(std::trunc(endSeconds * fps + 0.5F)));
                otio::Timeline* subclip = controller->CreateOTIOSubclipMemory(args.movieId);
                if (!subclip) {
                    return false;
                }
                const auto retained = retain(subclip);
                timeline = vl::timeline::Timeline::create(retained, context, options.main);
                origin.timeline = retained;
            } else if (movie->ContainsEncryptedMedia() && !Media_UseRandomAccessCipher(*movie)) {
                std::vector<unsigned int> usedItems;
                otio::Timeline* memory = controller->CreateOTIOMemory(args.movieId, usedItems);
                if (!memory) {
                    return false;
                }
                // Retained before the count check, so that the early return below also releases
                // the timeline.
                const auto retained = retain(memory);
                // Fewer used items than members means that some were left out; the sequence is
                // refused rather than played with parts missing.
                if (movie->IsSequence() && usedItems.size() != movie->sequenceMembers.size()) {
                    return false;
                }
                timeline = vl::timeline::Timeline::create(retained, context, options.main);
                origin.timeline = retained;
            } else if (movie->IsSequence()) {
                std::vector<unsigned int> usedItems;
                const QString file = controller->CreateOTIOFile(movie->sequenceMembers, usedItems);
                if (file.isEmpty() || usedItems.size() != movie->sequenceMembers.size()) {
                    return false;
                }
                // The playlist item itself is changed: from here on it points to the timeline file
                // just written and lists the members in that file.
                movie->filePath = file.toStdString();
                movie->sequenceMembers = usedItems;
                const vl::file::Path path(movie->filePath, options.main.pathOptions);
                timeline = vl::timeline::Timeline::create(path, context, options.main);
                origin.path = path;
            } else {
                // An encrypted item gets this far only when the random access cipher is in use.
                // The preview opens the same path again later with its own options, so it needs
                // the key as well.
                if (movie->ContainsEncryptedMedia()) {
                    mediavlroptions::addEncryptionOptions(options.main.ioOptions, args.path);
                    mediavlroptions::addEncryptionOptions(options.preview.ioOptions, args.path);
                }
                const vl::file::Path path(args.path, options.main.pathOptions);
                auto io = context->getSystem<vl::io::System>();
                fileEnd.sought =
                    io && vl::io::FileType::Movie == io->getFileType(path.getExtension());
                // The separate sound file goes to the main timeline only. The origin keeps just
                // the picture path, as the preview requests no audio.
                if (!args.audioPath.empty()) {
                    const vl::file::Path audio(args.audioPath, options.main.pathOptions);
                    timeline = vl::timeline::Timeline::create(path, audio, context, options.main);
                } else {
                    timeline = vl::timeline::Timeline::create(path, context, options.main);
                }
                origin.path = path;
            }
            // Copied after the branches, so that encryption options added above are included.
            origin.options = options.preview;
        }

        vl::timeline::PlayerOptions playerOptions;
        playerOptions.audioDevice = audioDevice;
        // Times are value over rate, so these are 2 seconds ahead and half a second behind.
        playerOptions.cache.readAhead = RationalTime(2.0, 1.0);
        playerOptions.cache.readBehind = RationalTime(0.5, 1.0);
        // The engine's device buffer (audioBufferFrameCount): smaller ones run dry on a
        // loaded machine.
        playerOptions.muteTimeout = std::chrono::milliseconds(500);
        playerOptions.sleepTimeout = std::chrono::milliseconds(5);
        // No start position is given here; the seek below sets it once the player exists.
        playerOptions.currentTime = InvalidTime();
        auto enginePlayer = vl::timeline::Player::create(timeline, context, playerOptions);
        player = QSharedPointer<vl::qt::TimelinePlayer>(
            new vl::qt::TimelinePlayer(enginePlayer, context, nullptr));
        // The old preview must go, since PreviewSource returns an existing one without looking at
        // the origin.
        previewSource.reset();
        previewOrigin = std::move(origin);

        const vl::io::Info info = player->ioInfo();
        // Either kind of content is enough: a sound file without pictures opens, and so do
        // pictures without sound.
        if (info.video.empty() && !mediavlroptions::audioValid(info.audio)) {
            throw std::runtime_error("ioInfo.video is empty and ioInfo.audio is not valid");
        }
        player->seek(frameTime(args.startFrame));
        SetupMetaData(info);
    } catch (const std::exception& error) {
        mediavlroptions::logException(error);
        openError = error.what();
        return false;
    }

    interestingTimes.push_back(0);
    isOpen = true;
    movieId = args.movieId;
    StartPreviewTick();
    return true;
}

std::shared_ptr<vl::timeline::Timeline> MediaVlr::PreviewSource() {
    // Returns the timeline already made, or null when the item isn't open or the one attempt has
    // failed.
    if (previewSource || !isOpen || previewOrigin.tried) {
        return previewSource;
    }
    // One try per open: a failed one is not repeated by every scrub step.
    previewOrigin.tried = true;
    try {
        std::shared_ptr<vl::system::Context> context = mediavlroptions::engineContext();
        const vl::timeline::Options& options = previewOrigin.options;
        previewSource =
            previewOrigin.path
                ? vl::timeline::Timeline::create(*previewOrigin.path, context, options)
                : vl::timeline::Timeline::create(previewOrigin.timeline, context, options);
    } catch (const std::exception& error) {
        mediavlroptions::logException(error);
        previewSource.reset();
    }
    return previewSource;
}

void MediaVlr::SetupMetaData(const vl::io::Info& info) {
    for (const auto& [key, value] : info.tags) {
        if ("Audio Channels" == key) {
            size_t used = 0;
            // The whole value must be a number: "6" is accepted, while "6 ch" stops after one
            // character and throws. As this runs inside the try block of Media_Open, such a tag
            // makes the open fail.
            const int count = std::stoi(value, &used);
            if (used != value.size()) {
                throw std::invalid_argument("stoi");
            }
            audioChannelCount = count;
        }
        metaData.emplace_back(
            TranslationStrings::GetVelorinMetaDataString(QString::fromStdString(key)),
            TranslationStrings::GetVelorinMetaDataValue(QString::fromStdString(value)));
    }
}

std::vector<TimeRange> MediaVlr::GetCuts() {
    if (!player) {
        return {};
    }
    return GetCuts(player->timeline()->getTimeline().value);
}

std::vector<TimeRange> MediaVlr::GetCuts(otio::Timeline* timeline) {
    std::vector<TimeRange> out;
    // A missing timeline or track stack means no cuts, not an error.
    if (!timeline || !timeline->tracks()) {
        return out;
    }
    std::vector<TrackPieces> tracks;
    for (const auto& track : timeline->tracks()->find_children<otio::Track>()) {
        if (otio::Track::Kind::video == track->kind()) {
            tracks.push_back(piecesOf(track.value));
        }
    }
    // Tracks are stored from bottom to top, so the flattening starts at the last one. Without a
    // window the whole top track is walked.
    flattenedClipRanges(tracks, static_cast<int>(tracks.size()) - 1, std::nullopt, out);
    return out;
}

bool MediaVlr::Media_UseRandomAccessCipher(Movie& movie) {
    return mediavlroptions::useRandomAccessCipher(movie);
}

// Expects start, end and rate split by "-", "/" or "|", and returns other text unchanged; a
// leading minus makes a fourth part and so counts as other text. Fractions are cut off, not
// rounded: "0-441000/44100" becomes "0-441000/44 KHz".
QString MediaVlr::FormatAudioTime(QString& text) {
    const QStringList parts = text.split(QRegularExpression("([-|/|])"));
    if (parts.size() != 3) {
        return text;
    }
    return QString("%1-%2/%3 KHz")
        .arg(static_cast<long long>(parts[0].toDouble()))
        .arg(static_cast<long long>(parts[1].toDouble()))
        .arg(static_cast<long long>(parts[2].toDouble() / 1000.0));
}

QString MediaVlr::FormatVideoTime(QString& text) {
    const QStringList parts = text.split(QRegularExpression("([-|/|])"));
    if (parts.size() != 3) {
        return text;
    }
    // A still picture has no meaningful range, so the numbers in the text are ignored.
    if (Media_GetNumberOfFrames() < 2) {
        return "0-0/0 Fps";
    }
    // Unlike the audio form, fractions are kept, so a rate of 23.976 stays readable while 24.0 is
    // shown as 24.
    return QString("%1-%2/%3 Fps")
        .arg(parts[0].toDouble(), 0, 'g')
        .arg(parts[1].toDouble(), 0, 'g')
        .arg(parts[2].toDouble(), 0, 'g');
}
