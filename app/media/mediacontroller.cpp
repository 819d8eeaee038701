/*
 * Holds the one media controller and answers questions about the current item: whether media is
 * open, which number its first frame shows and how a frame reads as text. The frame texts share
 * one formatter that gets the first shown number and the start frame from its callers, so it
 * serves both the current media's numbering and an item's own. Methods that take the playlist's
 * recursive mutex may call one another while holding it. The first request for the controller also
 * fills the hook tables through which the core and the layer menu reach it.
 */
#include "app/media/mediacontroller.h"
#include "app/media/mediavlr.h"

#include "app/core/applicationhooks.h"
#include "app/core/applicationstate.h"
#include "app/core/servicehooks.h"
#include "app/media/mediabase.h"
#include "app/media/mediacontrollerhooks.h"
#include "app/media/mediacontrollertimeline.h"
#include "app/media/movie.h"
#include "app/playlist/playlistcontroller.h"
#include "app/session/vexa.h"

#include <cmath>
#include <cstdio>

std::unique_ptr<MediaController> MediaController::instance;

MediaController::MediaController() = default;

MediaController::~MediaController() {
    // The waveform jobs report to this controller: none may outlive it.
    TerminateAllWaveformThreads();
    // The back end is owned through a raw pointer. It is only deleted here: storing the last frame
    // and refreshing the windows is done by UnloadMedia, not by the destructor.
    if (currentMedia) {
        delete currentMedia;
        currentMedia = nullptr;
    }
}

bool MediaController::HasMedia() {
    if (!currentMedia) {
        return false;
    }
    PlaylistController* playlist = GetPlaylistController();
    std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
    return !playlist->GetMovie(currentMovieId)->downloading;
}

bool MediaController::AudioOnly() {
    return currentMedia && currentMedia->Media_HasAudioTrack() &&
           !currentMedia->Media_HasVideoTrack();
}

bool MediaController::IsFrameSequence() {
    if (!currentMedia) {
        return false;
    }
    std::lock_guard<std::mutex> lock(_frameSequenceMutex);
    // One answer is kept, for one path. Asking again for the same path skips isImageSequence;
    // another path replaces the entry, so the key is compared before the kept value is used.
    if (!_frameSequence || _frameSequence->first != currentMediaPath) {
        _frameSequence.emplace(currentMediaPath, mediatimeline::isImageSequence(currentMediaPath));
    }
    return _frameSequence->second;
}

int MediaController::GetGlobalStartFrame(bool force) {
    if (!currentMedia) {
        return -1;
    }
    if (!GetApplicationState()->readTimeCodeFromFile && !force) {
        return 0;
    }
    return currentMedia->Media_GetGlobalStartFrame();
}

namespace {

// Counts digits without the sign: 240 gives 3 and -12 gives 2. Zero gives 0, which as a field
// width means no padding.
int decimalDigits(long value) {
    if (0 == value) {
        return 0;
    }
    return static_cast<int>(QString::number(std::labs(value)).size());
}

} // namespace

int MediaController::FirstShownFrameNumber() {
    return FirstShownFrameNumber(currentMovieId);
}

int MediaController::ItemStartFrame(unsigned int movieId) {
    ApplicationState* state = GetApplicationState();
    PlaylistController* playlist = GetPlaylistController();
    std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
    Movie* movie = MovieIndex_Invalid != movieId && playlist->MovieIndexIsValid(movieId)
                       ? playlist->GetMovie(movieId)
                       : nullptr;
    // The open media's start is written to the item even when the setting is off; only the
    // returned value depends on the setting. Once another item is current, the kept start answers
    // for this one.
    if (movieId == currentMovieId && currentMedia) {
        const int start = currentMedia->Media_GetGlobalStartFrame();
        if (movie) {
            movie->mediaStartFrame = start;
            movie->mediaStartFrameKnown = true;
        }
        return state->readTimeCodeFromFile ? start : 0;
    }
    if (!movie || !state->readTimeCodeFromFile) {
        return 0;
    }
    if (movie->mediaStartFrameKnown) {
        return movie->mediaStartFrame;
    }
    // Without a kept start the recorded value is rounded, so 1000.6 becomes 1001. NaN, infinity
    // and sizes from 1.0e9 up give 0, which keeps the result well inside an int.
    const double value = movie->mediaStartTime;
    return std::isfinite(value) && std::fabs(value) < 1.0e9 ? static_cast<int>(std::lround(value))
                                                            : 0;
}

int MediaController::FirstShownFrameNumber(unsigned int movieId) {
    ApplicationState* state = GetApplicationState();
    if (MovieIndex_Invalid == movieId) {
        movieId = currentMovieId;
    }
    const int start = ItemStartFrame(movieId);
    bool frameSequence = false;
    PlaylistController* playlist = GetPlaylistController();
    {
        std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
        if (MovieIndex_Invalid != movieId && playlist->MovieIndexIsValid(movieId)) {
            Movie* movie = playlist->GetMovie(movieId);
            // The open media's answer is kept for its path; the back end that renders saved
            // frames leaves the player's path as it was.
            frameSequence = movieId == currentMovieId && movie->filePath == currentMediaPath
                                ? IsFrameSequence()
                                : movie->IsFrameSequence();
        }
    }
    // An image sequence numbered from its files already starts at its first file number, so
    // nothing is added: start 1001 shows 1001. Otherwise the configured first number is added:
    // start 0 with a first number of 1 shows 1.
    const int first =
        (state->readTimeCodeFromFile && frameSequence) ? 0 : state->GetFrameCountFirstFrame();
    return start + first;
}

long MediaController::FirstShownTimecodeFrame(unsigned int movieId, double fps) {
    const int start = currentMedia ? GetGlobalStartFrame(false) : 0;
    return timecodeFrame(movieId, fps, start);
}

long MediaController::timecodeFrame(unsigned int movieId, double fps, int start) {
    const TimeCodeOffset& offset = GetPlaylistController()->GetMovie(movieId)->timecodeOffset;
    // The rate is rounded first, so an offset of one hour at 23.976 counts 3600 * 24 = 86400
    // frames; the offset's own frames and the media's start are then added.
    return static_cast<long>((offset.hours * 3600 + offset.mins * 60 + offset.seconds) *
                                 std::round(fps) +
                             offset.frames) +
           start;
}

QString MediaController::GetFrameTimeStringFromFrame(int frame, unsigned int movieId, double fps,
                                                     int style) {
    // Without a back end GetGlobalStartFrame would answer -1 and move the timecode back by one
    // frame, so 0 is passed instead.
    return frameTimeString(frame, movieId, fps, style, FirstShownFrameNumber(),
                           currentMedia ? GetGlobalStartFrame(false) : 0);
}

QString MediaController::ItemFrameTimeString(int frame, unsigned int movieId, double fps,
                                             int style) {
    return frameTimeString(frame, movieId, fps, style, FirstShownFrameNumber(movieId),
                           ItemStartFrame(movieId));
}

QString MediaController::frameTimeString(int frame, unsigned int movieId, double fps, int style,
                                         int firstShown, int start) {
    Movie* movie = GetPlaylistController()->GetMovie(movieId);
    // For audio the position is given in seconds, zero-padded to eight characters: frame 600 at a
    // native rate of 48 gives "0012.500". A native rate of 0 gives 0 instead of a division by
    // zero.
    if (1 == movie->type && AudioOnly()) {
        char text[64];
        std::snprintf(text, sizeof(text), "%08.3f",
                      movie->nativeRate != 0.0 ? frame / movie->nativeRate : 0.0);
        return QString::fromLatin1(text);
    }
    const long shown = static_cast<long>(frame) + firstShown;
    switch (style) {
        case 0: {
            long total = movie->totalNumberFrames;
            if ("SUBCLIP" == movie->mireloType) {
                total -= movie->inHandle + movie->outHandle;
            }
            // The shown number is padded to the digits of the total, which keeps the text from
            // changing width during playback: 7 of 240 reads "007 / 240".
            return QString("%1 / %2").arg(shown, decimalDigits(total), 10, QChar('0')).arg(total);
        }
        case 1:
        case 2: {
            long hh = 0;
            long mm = 0;
            long ss = 0;
            long ff = 0;
            const char* sign = "";
            // PDF items (type 2) and rates that round to 0 leave all parts at zero, which also
            // keeps r from being a zero divisor below.
            if (movie->type != 2 && std::round(fps) > 0) {
                const long r = static_cast<long>(std::round(fps));
                const long u = timecodeFrame(movieId, fps, start) + frame;
                // At 25 frames per second u = 90061 gives frame 11, second 3602 % 60 = 2, minute
                // 60 % 60 = 0 and hour 1, so 01:00:02:11. Hours wrap after 24.
                ff = u % r;
                ss = static_cast<long>(std::floor(static_cast<double>(u) / r)) % 60;
                mm = static_cast<long>(std::floor(static_cast<double>(u) / (60 * r))) % 60;
                hh = static_cast<long>(std::floor(static_cast<double>(u) / (3600 * r))) % 24;
                if (u < 0) {
                    sign = "-";
                    ff = ff != 0 ? ff + r : ff;
                    ss = ss != 0 ? ss + 60 : ss;
                    mm = mm != 0 ? mm + 60 : mm;
                    hh = hh != 0 ? hh + 24 : hh;
                }
            }
            char text[64];
            if (1 == style) {
                std::snprintf(text, sizeof(text), "%s%02ld:%02ld:%02ld", sign, hh, mm, ss);
            } else {
                std::snprintf(text, sizeof(text), "%s%02ld:%02ld:%02ld:%02ld", sign, hh, mm, ss,
                              ff);
            }
            return QString::fromLatin1(text);
        }
        case 3: {
            const long total = movie->totalNumberFrames;
            // Sixteen frames make a foot. With 2400 frames the foot count needs 3 digits (2400 /
            // 16 = 150), so shown frame 100 reads "006'+ 04"; short items still get two digits.
            const int feetWidth = std::max(2, decimalDigits(total / 16));
            return QString("%1'+ %2")
                .arg(shown / 16, feetWidth, 10, QChar('0'))
                .arg(shown % 16, 2, 10, QChar('0'));
        }
        case 5:
            return QString::number(shown);
        // A style without a case here, 4 among them, gives a null text rather than an error.
        default:
            return QString();
    }
}

namespace {

int lastDisplayedFrame(unsigned int id) {
    PlaylistController* playlist = GetPlaylistController();
    std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
    return playlist->GetMovie(id)->lastDisplayedFrame;
}

//! The core's calls into the media controller (the current item, and an item that was just
//! located made current with fresh media facts).
void installServiceHooks() {
    ServiceHooks& hooks = GetServiceHooks();
    hooks.currentMovieId = [] { return GetMediaController()->currentMovieId; };
    hooks.refreshMovieMediaInfo = [](unsigned int id) {
        MediaController::GenerateThumbnail(id, lastDisplayedFrame(id), 256, 144);
    };
    hooks.loadMovie = [](unsigned int id) {
        GetMediaController()->LoadMedia(id, lastDisplayedFrame(id));
    };
    hooks.releaseReadAhead = [] { MediaVlr::ReleaseReadAhead(); };
    hooks.frameTimeString = [](int frame, unsigned int id, double fps, int style) {
        return GetMediaController()->ItemFrameTimeString(frame, id, fps, style);
    };
}

//! The application controller's layer menu: the current media's layers, showing one, an item's
//! layer (under the playlist's lock) and telling the session's participants; and the window
//! refreshes it asks for by name.
void installMenuHooks() {
    ApplicationHooks& hooks = GetApplicationHooks();
    hooks.mediaLayers = [] { return GetMediaController()->GetLayers(); };
    hooks.activeLayer = [] { return GetMediaController()->GetActiveLayer(); };
    hooks.showLayer = [](int layer) { GetMediaController()->SetLayer(layer); };
    hooks.setMovieLayer = [](unsigned int id, int layer) {
        PlaylistController* playlist = GetPlaylistController();
        std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
        // An id that is no longer valid is ignored. The layer is only stored in the item here;
        // CommonMediaSetup applies it when the item is loaded.
        if (playlist->MovieIndexIsValid(id)) {
            playlist->GetMovie(id)->layer = layer;
        }
    };
    hooks.sendLayer = [](unsigned int id, int layer) { GetVexa()->SendLayer(id, layer); };
    hooks.refreshWindow = [](const char* what) { RefreshForMedia(what); };
}

} // namespace

MediaController* GetMediaController() {
    if (!MediaController::instance) {
        MediaController::instance = std::make_unique<MediaController>();
        // The installed lambdas capture nothing and ask for the controller on each call, so they
        // stay usable after a reset has destroyed the controller that installed them.
        installServiceHooks();
        installMenuHooks();
    }
    return MediaController::instance.get();
}

void ResetMediaControllerForTests() {
    MediaController::instance.reset();
    SetPdfBackEndForTests(nullptr);
}
