/*
 * Supplies the answers a media back end gives for whatever it does not override: setters ignore
 * their arguments, and queries report no frames, no size and no tracks. A derived class has to
 * supply Media_Open and can leave the rest. The helpers at the end build the values that stand for
 * "nothing": EmptyVideo takes its time from InvalidTime, and StillVideo starts from EmptyVideo.
 */
#include "app/media/mediabase.h"

// Outlives every back end; the destructor below leaves it alone.
QImage MediaBase::audioOnlyBackground;

MediaBase::MediaBase() = default;

MediaBase::~MediaBase() {
    isOpen = false;
    metaData.clear();
    // Drops only this object's references, the vertex array before the vertex buffer and the mesh
    // last; a resource held elsewhere too lives on.
    sphereBuffer.reset();
    sphereShader.reset();
    sphereVAO.reset();
    sphereVBO.reset();
    sphereMesh.reset();
}

std::string MediaBase::Media_GetType() {
    return "MediaBase";
}

void MediaBase::Media_SetAudioDevice(vl::audio::DeviceID) {}

// The null image says there is no thumbnail, and the metadata keeps the values the caller put in.
QImage MediaBase::Make_Thumbnail(const Media_Open_Args&, int, int, MediaMetaData&) {
    return QImage();
}

void MediaBase::Media_Close() {}

int MediaBase::Media_GetNumberOfFrames() {
    return 0;
}

int MediaBase::Media_GetGlobalStartFrame() {
    return 0;
}

double MediaBase::Media_GetTimeScale() {
    return 0.0;
}

const std::vector<int> MediaBase::Media_GetInterestingTimes() const {
    return {};
}

// 0 means there is no rate, so a caller that divides by it has to test it first.
double MediaBase::Media_GetTargetFramesPerSecond() {
    return 0.0;
}

void MediaBase::Media_SetPlayState(double, int) {}

int MediaBase::Media_GetCurrentFrameIndex() {
    return 0;
}

void MediaBase::Media_SetCurrentFrameIndex(int) {}

double MediaBase::Media_GetPlaySpeed() {
    return 0.0;
}

void MediaBase::Media_SetPlaySpeed(double) {}

bool MediaBase::Media_IsPingPonging() {
    return false;
}

// Reports false whatever was asked for, in line with Media_IsPingPonging.
bool MediaBase::Media_SetPingPong(bool) {
    return false;
}

bool MediaBase::Media_IsLooping() {
    return false;
}

bool MediaBase::Media_SetLooping(bool) {
    return false;
}

std::vector<opentime::TimeRange> MediaBase::GetCuts() {
    return {};
}

void MediaBase::Media_SetVolume(int) {}

double MediaBase::Media_GetAudioOffset() const {
    return 0.0;
}

void MediaBase::Media_SetAudioOffset(double) {}

bool MediaBase::Media_HasAudioTrack() {
    return false;
}

bool MediaBase::Media_HasVideoTrack() {
    return false;
}

int MediaBase::Media_GetMovieTrack() {
    return 0;
}

float MediaBase::Media_GetPixelAspectRatio() {
    return 1.0F;
}

int MediaBase::Media_GetHeight() {
    return 0;
}

int MediaBase::Media_GetWidth() {
    return 0;
}

int MediaBase::Media_GetPitch() {
    return 0;
}

std::array<int, 4> MediaBase::Media_GetRect() {
    return {0, 0, 0, 0};
}

std::vector<vl::timeline::VideoData> MediaBase::Media_GetVideo(bool) {
    return {};
}

void MediaBase::Media_SetInPoint() {}

void MediaBase::Media_SetOutPoint() {}

void MediaBase::Media_SetInOutPoint(int, int) {}

// -1 rather than 0, because 0 is a valid frame index.
int MediaBase::Media_GetInPoint() {
    return -1;
}

int MediaBase::Media_GetOutPoint() {
    return -1;
}

void MediaBase::Media_ClearInOutPoints() {}

void MediaBase::Media_SetCacheSize(size_t, int) {}

std::vector<opentime::TimeRange> MediaBase::Media_GetCachedFrames() {
    return {};
}

std::vector<std::string> MediaBase::Media_GetLayerNames() {
    return {};
}

// Fits the empty list of Media_GetLayerNames, in which no index is valid.
int MediaBase::Media_GetActiveLayer() {
    return -1;
}

void MediaBase::Media_SetLayer(int) {}

void MediaBase::Media_SetCompare(MediaBase*) {}

opentime::RationalTime MediaBase::Media_GetPreviewTimelineTime() const {
    return InvalidTime();
}

void MediaBase::Media_SetPreviewTimelineTime(const opentime::RationalTime&) {}

vl::timeline::VideoData MediaBase::Media_GetPreviewTimeline() const {
    return EmptyVideo();
}

opentime::RationalTime MediaBase::Media_GetPreviewSeekTime() const {
    return InvalidTime();
}

void MediaBase::Media_ClearFrameCache() {}

void MediaBase::Media_SetPreviewSeekTime(const opentime::RationalTime&) {}

vl::timeline::VideoData MediaBase::Media_GetPreviewSeek() const {
    return EmptyVideo();
}

void MediaBase::Media_ClearPreviewSeek() {}

int MediaBase::Media_GetAudioChannelCount() {
    return 0;
}

void MediaBase::Media_SetVolumeAudioChannels(const std::vector<float>&) {}

void MediaBase::Media_SetPanAudioChannels(const std::vector<float>&) {}

std::vector<float> MediaBase::Media_GetAudioPeaks() {
    return {};
}

// 1920 gives 2048, 1024 stays 1024, and 1, 0 or a negative n gives 1. The second condition stops
// at 1073741824, since one more doubling would overflow int; a larger n gets that value too.
int MediaBase::GetPowerOfTwoForValue(int n) {
    int out = 1;
    while (out < n && out < (1 << 30)) {
        out *= 2;
    }
    return out;
}

opentime::RationalTime MediaBase::InvalidTime() {
    return opentime::RationalTime(-1.0, -1.0);
}

// The time is set explicitly so that an empty frame cannot pass for the frame at time 0.
vl::timeline::VideoData MediaBase::EmptyVideo() {
    vl::timeline::VideoData out;
    out.size = vl::image::Size(0, 0, 1.0F);
    out.time = InvalidTime();
    return out;
}

// The layer is added without looking at the image, so a null image still gives a frame with one
// layer. The time stays invalid because a still has no place on a timeline.
vl::timeline::VideoData MediaBase::StillVideo(const std::shared_ptr<vl::image::Image>& image,
                                              int width, int height) {
    vl::timeline::VideoData video = EmptyVideo();
    video.size = vl::image::Size(width, height, 1.0F);
    vl::timeline::VideoLayer layer;
    layer.image = image;
    video.layers.push_back(layer);
    return video;
}
