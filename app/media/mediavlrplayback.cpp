#include "app/media/mediavlr.h"
#include "app/core/localpath.h"

#include "app/mainwindow/mainwindow.h"
#include "app/media/mediacontroller.h"
#include "app/media/medianeighbours.h"
#include "app/viewer/viewcontroller.h"
#include "app/media/movie.h"
#include "app/playlist/playlistcontroller.h"

#include <engine/core/Image.h>
#include <engine/ffmpeg/Read.h>
#include <engine/qt/Tick.h>
#include <engine/qt/TimelinePlayer.h>
#include <engine/otio/Clip.h>
#include <engine/otio/Track.h>
#include <engine/timeline/Player.h>
#include <engine/timeline/Timeline.h>
#include <engine/timeline/Util.h>

#include <QFileInfo>

#include <algorithm>
#include <chrono>
#include <cmath>

using opentime::RationalTime;
using opentime::TimeRange;

namespace {

bool sameTime(const RationalTime& a, const RationalTime& b) {
    return a.value() == b.value() && a.rate() == b.rate();
}

bool futureReady(const vl::timeline::VideoRequest& request) {
    return request.future.valid() &&
           std::future_status::ready == request.future.wait_for(std::chrono::seconds(0));
}

} // namespace

RationalTime MediaVlr::frameTime(int frame) const {
    const TimeRange& range = player->timeRange();
    return RationalTime(frame, range.duration().rate()) + range.start_time();
}

bool MediaVlr::audioOnly() {
    return Media_HasAudioTrack() && !Media_HasVideoTrack();
}

void MediaVlr::Media_Close() {
    player.reset();
    previewSource.reset();
    previewOrigin = PreviewOrigin();
    StopPreviewTick();
    isOpen = false;
}

void MediaVlr::StartPreviewTick() {
    if (0 == previewTickId) {
        previewTickId = vl::qt::addTick([this] { previewTick(); }, 20);
    }
}

void MediaVlr::StopPreviewTick() {
    vl::qt::removeTick(previewTickId);
    previewTickId = 0;
}

int MediaVlr::Media_GetNumberOfFrames() {
    if (!player) {
        return 0;
    }
    return static_cast<int>(player->timeRange().duration().value());
}

int MediaVlr::Media_GetGlobalStartFrame() {
    if (!player) {
        return 0;
    }
    return static_cast<int>(player->timeRange().start_time().value());
}

double MediaVlr::Media_GetTimeScale() {
    if (!player) {
        return 0.0;
    }
    return player->timeRange().duration().rate();
}

const std::vector<int> MediaVlr::Media_GetInterestingTimes() const {
    return interestingTimes;
}

double MediaVlr::Media_GetTargetFramesPerSecond() {
    if (!player) {
        return 0.0;
    }
    if (audioOnly()) {
        return 1.0;
    }
    return player->defaultSpeed();
}

void MediaVlr::Media_SetPlayState(double speed, int frame) {
    if (!player) {
        return;
    }
    Media_SetPlaySpeed(speed);
    player->seek(frameTime(frame));
}

void MediaVlr::Media_SetPlaySpeed(double speed) {
    if (!player) {
        return;
    }
    player->setSpeed(player->defaultSpeed() * std::abs(speed));
    if (speed > 0.0) {
        player->setPlayback(vl::timeline::Playback::Forward);
    } else if (speed < 0.0) {
        player->setPlayback(vl::timeline::Playback::Reverse);
    } else {
        player->setPlayback(vl::timeline::Playback::Stop);
    }
}

double MediaVlr::Media_GetPlaySpeed() {
    if (!player || vl::timeline::Playback::Stop == player->playback()) {
        return 0.0;
    }
    const double defaultSpeed = player->defaultSpeed();
    const double speed = defaultSpeed > 0.0 ? player->speed() / defaultSpeed : 1.0;
    return vl::timeline::Playback::Reverse == player->playback() ? -speed : speed;
}

void MediaVlr::Media_SetCurrentFrameIndex(int frame) {
    if (player) {
        player->seek(frameTime(frame));
    }
}

int MediaVlr::Media_GetCurrentFrameIndex() {
    if (!player) {
        return 0;
    }
    return Media_ConvertRationalToFrame(player->currentTime());
}

int MediaVlr::Media_ConvertRationalToFrame(const RationalTime& time) {
    if (!player) {
        return 0;
    }
    return static_cast<int>(std::trunc(time.value() - player->timeRange().start_time().value()));
}

bool MediaVlr::Media_IsLooping() {
    return player && vl::timeline::Loop::Loop == player->loop();
}

bool MediaVlr::Media_IsPingPonging() {
    return player && vl::timeline::Loop::PingPong == player->loop();
}

bool MediaVlr::Media_SetLooping(bool value) {
    if (!player) {
        return false;
    }
    player->setLoop(value ? vl::timeline::Loop::Loop : vl::timeline::Loop::Once);
    return true;
}

bool MediaVlr::Media_SetPingPong(bool value) {
    if (!player) {
        return false;
    }
    player->setLoop(value ? vl::timeline::Loop::PingPong : vl::timeline::Loop::Once);
    return true;
}

void MediaVlr::Media_SetVolume(int volume) {
    if (player) {
        player->setVolume(static_cast<float>(volume) / 128.0F);
    }
}

double MediaVlr::Media_GetAudioOffset() const {
    return player ? player->audioOffset() : 0.0;
}

void MediaVlr::Media_SetAudioOffset(double seconds) {
    if (player) {
        player->setAudioOffset(seconds);
    }
}

void MediaVlr::Media_SetAudioDevice(vl::audio::DeviceID device) {
    audioDevice = device;
    UpdateAudioDevice();
}

void MediaVlr::UpdateAudioDevice() {
    if (player) {
        player->setAudioDevice(audioDevice);
    }
}

void MediaVlr::Media_SetVolumeAudioChannels(const std::vector<float>& volumes) {
    if (player) {
        player->setChannelVolume(volumes);
    }
}

void MediaVlr::Media_SetPanAudioChannels(const std::vector<float>& pans) {
    if (player) {
        player->setChannelPan(pans);
    }
}

std::vector<float> MediaVlr::Media_GetAudioPeaks() {
    if (!player) {
        return {};
    }
    return player->getChannelPeaks();
}

int MediaVlr::Media_GetAudioChannelCount() {
    return audioChannelCount;
}

bool MediaVlr::Media_HasAudioTrack() {
    return player && player->ioInfo().audio.dataType != vl::audio::DataType::None;
}

bool MediaVlr::Media_HasVideoTrack() {
    return player && !player->ioInfo().video.empty();
}

int MediaVlr::Media_GetWidth() {
    if (!player) {
        return 0;
    }
    if (audioOnly()) {
        return 1920;
    }
    const auto& video = player->ioInfo().video;
    if (video.empty()) {
        return 0;
    }
    return static_cast<int>(static_cast<float>(video[0].size.w) * video[0].size.pixelAspectRatio);
}

int MediaVlr::Media_GetHeight() {
    if (!player) {
        return 0;
    }
    if (audioOnly()) {
        return 1080;
    }
    const auto& video = player->ioInfo().video;
    return video.empty() ? 0 : video[0].size.h;
}

float MediaVlr::Media_GetPixelAspectRatio() {
    if (!player || audioOnly()) {
        return 1.0F;
    }
    const auto& video = player->ioInfo().video;
    return video.empty() ? 1.0F : video[0].size.pixelAspectRatio;
}

std::array<int, 4> MediaVlr::Media_GetRect() {
    if (!player || player->ioInfo().video.empty()) {
        return {0, 0, 0, 0};
    }
    const auto& size = player->ioInfo().video[0].size;
    return {0, 0, size.h, size.w};
}

int MediaVlr::Media_GetMovieTrack() {
    return 0;
}

int MediaVlr::Media_GetPitch() {
    return 0;
}

std::vector<vl::timeline::VideoData> MediaVlr::Media_GetVideo(bool) {
    if (!player) {
        return {};
    }
    return player->currentVideo();
}

bool MediaVlr::Media_CurrentFrameUnreadable() {
    if (!player) {
        return false;
    }
    // The player hands over a frame of the play head once its read has ended; a layer without
    // its picture then is one the reader could not give. The frame handed over last is the one
    // on screen, also while playing, when the play head has often moved on by the time it
    // is drawn: a missing frame then shows its error instead of the last picture standing in.
    // A movie's frame met in forward play, or while its end is sought, is where the file
    // ends: the last picture stays up while playback stops on the last frame that decodes.
    if (fileEnd.sought &&
        (fileEnd.asked >= 0 || vl::timeline::Playback::Forward == player->playback())) {
        return false;
    }
    const std::vector<vl::timeline::VideoData> video = player->currentVideo();
    if (video.empty()) {
        return false;
    }
    const auto& layers = video.front().layers;
    return std::any_of(layers.begin(), layers.end(),
                       [](const vl::timeline::VideoLayer& layer) { return !layer.image; });
}

std::string MediaVlr::Media_MissingFileAtCurrentFrame() {
    if (!player || !player->timeline()) {
        return std::string();
    }
    const std::shared_ptr<vl::timeline::Timeline>& timeline = player->timeline();
    const auto& otioTimeline = timeline->getTimeline();
    if (!otioTimeline || !otioTimeline->tracks()) {
        return std::string();
    }
    // The clips of the video tracks at the frame on screen, in the tracks' own time.
    const std::vector<vl::timeline::VideoData> video = player->currentVideo();
    const opentime::RationalTime time =
        (video.empty() ? player->currentTime() : video.front().time) -
        player->timeRange().start_time();
    for (const auto& child : otioTimeline->tracks()->children()) {
        const auto* track = dynamic_cast<const opentimelineio::Track*>(child.value);
        if (!track || opentimelineio::Track::Kind::video != track->kind()) {
            continue;
        }
        for (int i = 0; i < static_cast<int>(track->children().size()); ++i) {
            const auto* clip =
                dynamic_cast<const opentimelineio::Clip*>(track->children()[i].value);
            opentimelineio::ErrorStatus error;
            const opentime::TimeRange range = track->range_of_child_at_index(i, &error);
            if (!clip || opentimelineio::is_error(error) || !range.contains(time)) {
                continue;
            }
            const vl::file::Path path =
                vl::timeline::getPath(clip->media_reference(), timeline->getPath().getDirectory(),
                                      timeline->getOptions().pathOptions);
            const std::string file = path.get();
            if (!file.empty() && !localpath::exists(file)) {
                return file;
            }
        }
    }
    return std::string();
}

std::vector<std::string> MediaVlr::Media_GetLayerNames() {
    std::vector<std::string> out;
    if (player) {
        for (const auto& video : player->ioInfo().video) {
            out.push_back(video.name);
        }
    }
    return out;
}

int MediaVlr::Media_GetActiveLayer() {
    return player ? player->videoLayer() : -1;
}

void MediaVlr::Media_SetLayer(int layer) {
    if (player) {
        player->setVideoLayer(layer);
    }
}

std::vector<TimeRange> MediaVlr::Media_GetCachedFrames() {
    if (!player) {
        return {};
    }
    return player->cacheInfo().videoFrames;
}

void MediaVlr::Media_ClearFrameCache() {
    if (player) {
        player->player()->clearCache();
    }
}

uint64_t MediaVlr::framesHeldBesideTheCache(const vl::io::Info& info, uint64_t pictureBound) {
    return vl::ffmpeg::getPicturesHeld(info, pictureBound) + 2;
}

uint64_t MediaVlr::PictureBoundFor(uint64_t cacheBytes) {
    return cacheBytes / 2;
}

void MediaVlr::Media_SetCacheSize(size_t bytes, int readBehindFrames) {
    if (!player || player->ioInfo().video.empty()) {
        return;
    }
    // The frames behind and the current one count against the size too, and so do the frame
    // buffers the rest of the program holds for the item, so that the process holds the size
    // and a fixed amount: the reader's decoded pictures (the one being decoded and those the
    // copy thread converts, and one for each frame thread of a decoder that runs on them within
    // its bound), the viewer's textures of the frame shown and the set kept for the
    // next one, and the image storage kept for new frames where frames of this size keep any
    // (large ones; small frames keep none, so none is counted for them). A frame counts the
    // memory its storage takes (whole pages), so many small frames do not run over the size.
    const uint64_t frameBytes =
        vl::image::getStorageByteCount(vl::image::getDataByteCount(player->ioInfo().video[0]));
    const uint64_t beside = framesHeldBesideTheCache(player->ioInfo(), pictureBound) * frameBytes +
                            vl::image::getRecycleLimitFor(frameBytes);
    const vl::timeline::PlayerCacheOptions options =
        vl::timeline::getCacheOptions(bytes > beside ? bytes - beside : 0, readBehindFrames,
                                      frameBytes, player->timeRange().duration().rate());
    player->setCacheOptions(options);
    if (0 == bytes && 0 == readBehindFrames) {
        // No cache (B of a compare, whose frames A's player asks for): the frames asked for
        // ahead while the cache still had its size are dropped, or the reader would decode
        // them before the frame the compare shows.
        player->player()->clearCache();
    }
}

void MediaVlr::Media_SetInPoint() {
    if (!player) {
        return;
    }
    player->setInPoint();
    inPoint = Media_GetCurrentFrameIndex();
    SaveInPoint();
}

void MediaVlr::Media_SetOutPoint() {
    if (!player) {
        return;
    }
    player->setOutPoint();
    outPoint = Media_GetCurrentFrameIndex();
    SaveOutPoint();
}

void MediaVlr::Media_SetInOutPoint(int in, int out) {
    if (!player) {
        return;
    }
    inPoint = -1 == in ? 0 : in;
    // An open end is the last frame: the range below includes its end.
    outPoint = -1 == out ? std::max(0, Media_GetNumberOfFrames() - 1) : out;
    const double rate = Media_GetTargetFramesPerSecond();
    const RationalTime start = player->timeRange().start_time();
    const RationalTime first = RationalTime(inPoint, rate) + start;
    const RationalTime last = RationalTime(outPoint, rate) + start;
    player->setInOutRange(
        TimeRange(first, RationalTime(last.value() - first.value() + 1.0, first.rate())));
    SaveInPoint();
    SaveOutPoint();
}

void MediaVlr::Media_ClearInOutPoints() {
    if (!player) {
        return;
    }
    player->resetInPoint();
    player->resetOutPoint();
    inPoint = -1;
    outPoint = -1;
    SaveInPoint();
    SaveOutPoint();
}

int MediaVlr::Media_GetInPoint() {
    return inPoint;
}

int MediaVlr::Media_GetOutPoint() {
    return outPoint;
}

// The points go to this back end's own item: a compare back end shows another item than the
// current one, and must never write its range into it.
void MediaVlr::SaveInPoint() {
    PlaylistController* playlist = GetPlaylistController();
    std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
    Movie* movie = playlist->GetMovie(movieId);
    if (movie->id == MovieIndex_Invalid) {
        return;
    }
    movie->inPoint = inPoint;
    movie->pendingInSeconds = MovieUnsetValue;
}

void MediaVlr::SaveOutPoint() {
    PlaylistController* playlist = GetPlaylistController();
    std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
    Movie* movie = playlist->GetMovie(movieId);
    if (movie->id == MovieIndex_Invalid) {
        return;
    }
    movie->outPoint = outPoint;
    movie->pendingOutSeconds = MovieUnsetValue;
}

void MediaVlr::Media_SetCompare(MediaBase* other) {
    if (!player) {
        return;
    }
    auto* engine = dynamic_cast<MediaVlr*>(other);
    if (engine && engine->player) {
        player->setCompare({engine->player->timeline()});
    } else {
        player->setCompare({});
    }
}

void MediaVlr::askPreview(PreviewChannel& channel, const RationalTime& time) {
    if (!PreviewSource()) {
        return;
    }
    if (channel.pendingRequest.future.valid()) {
        channel.requestedTime = time;
        return;
    }
    channel.shownTime = time;
    channel.pendingRequest = previewSource->getVideo(time);
}

bool MediaVlr::pollPreview(PreviewChannel& channel) {
    if (!futureReady(channel.pendingRequest)) {
        return false;
    }
    channel.previewFrame = mediavlroptions::waitForVideo(channel.pendingRequest);
    channel.pendingRequest = vl::timeline::VideoRequest();
    if (!sameTime(channel.requestedTime, InvalidTime()) && previewSource) {
        channel.shownTime = channel.requestedTime;
        channel.pendingRequest = previewSource->getVideo(channel.requestedTime);
        channel.requestedTime = InvalidTime();
    }
    return true;
}

void MediaVlr::checkFileEnd() {
    if (!player || !fileEnd.sought || audioOnly()) {
        return;
    }
    const std::vector<vl::timeline::VideoData>& video = player->currentVideo();
    if (video.empty()) {
        return;
    }
    const auto& layers = video.front().layers;
    const bool unreadable =
        std::any_of(layers.begin(), layers.end(),
                    [](const vl::timeline::VideoLayer& layer) { return !layer.image; });
    const int frame = Media_ConvertRationalToFrame(video.front().time);
    if (fileEnd.asked >= 0) {
        // The user moved on (played, or went elsewhere) before the end was found: it is
        // sought again when forward play next meets it.
        if (vl::timeline::Playback::Stop != player->playback() ||
            Media_ConvertRationalToFrame(player->currentTime()) != fileEnd.asked) {
            fileEnd.asked = -1;
            return;
        }
        // The frame handed over is the play head's once its read has ended.
        if (frame != fileEnd.asked) {
            return;
        }
        if (unreadable && fileEnd.asked > 0) {
            --fileEnd.asked;
            player->seek(frameTime(fileEnd.asked));
            return;
        }
        fileEnd.last = fileEnd.asked;
        fileEnd.asked = -1;
        stopAtFileEnd();
        return;
    }
    if (!unreadable || vl::timeline::Playback::Forward != player->playback() ||
        (fileEnd.last >= 0 && frame <= fileEnd.last)) {
        return;
    }
    player->setPlayback(vl::timeline::Playback::Stop);
    if (fileEnd.last >= 0) {
        stopAtFileEnd();
        return;
    }
    fileEnd.asked = std::max(0, frame - 1);
    player->seek(frameTime(fileEnd.asked));
}

void MediaVlr::stopAtFileEnd() {
    MediaController* media = GetMediaController();
    // As a pause the item takes from elsewhere: its frame is kept, the session is not told
    // (every player meets the end of the same file itself).
    media->ApplyReceivedPlayState(0.0, fileEnd.last);
    const int first = media->FirstShownFrameNumber();
    QString text = QObject::tr("The file ends at frame %1 of %2")
                       .arg(first + fileEnd.last)
                       .arg(first + Media_GetNumberOfFrames() - 1);
    MainWindow::vlrLogMessage(text);
    if (ViewController* viewer = medianeighbours::Viewer()) {
        viewer->ShowOnScreenMessage(text, 0);
    }
}

void MediaVlr::previewTick() {
    if (previewSource) {
        previewSource->tick();
    }
    checkFileEnd();
    // A preview that arrived is painted by the viewer's next repaints.
    const bool timelineArrived = pollPreview(timelinePreview);
    const bool scrubArrived = pollPreview(scrubPreview);
    ViewController* viewer = medianeighbours::Viewer();
    if ((timelineArrived || scrubArrived) && viewer) {
        viewer->DisplayLinkStart();
    }
}

void MediaVlr::Media_SetPreviewSeekTime(const RationalTime& time) {
    askPreview(scrubPreview, time);
}

void MediaVlr::Media_SetPreviewTimelineTime(const RationalTime& time) {
    askPreview(timelinePreview, time);
}

vl::timeline::VideoData MediaVlr::Media_GetPreviewSeek() const {
    return scrubPreview.previewFrame;
}

vl::timeline::VideoData MediaVlr::Media_GetPreviewTimeline() const {
    return timelinePreview.previewFrame;
}

RationalTime MediaVlr::Media_GetPreviewSeekTime() const {
    return scrubPreview.shownTime;
}

RationalTime MediaVlr::Media_GetPreviewTimelineTime() const {
    return timelinePreview.shownTime;
}

void MediaVlr::Media_ClearPreviewSeek() {
    scrubPreview.previewFrame = EmptyVideo();
}
