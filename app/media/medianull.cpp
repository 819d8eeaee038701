#include "app/media/medianull.h"

MediaNULL::MediaNULL() = default;

MediaNULL::~MediaNULL() = default;

std::string MediaNULL::Media_GetType() {
    return "NULL";
}

bool MediaNULL::Media_Open(const Media_Open_Args& args) {
    movieId = args.movieId;
    return false;
}

QImage MediaNULL::Make_Thumbnail(const Media_Open_Args&, int, int, MediaMetaData&) {
    return QImage();
}

void MediaNULL::Media_Close() {}

int MediaNULL::Media_GetNumberOfFrames() {
    return 0;
}

int MediaNULL::Media_GetGlobalStartFrame() {
    return 0;
}

double MediaNULL::Media_GetTimeScale() {
    return 0.0;
}

const std::vector<int> MediaNULL::Media_GetInterestingTimes() const {
    static const std::vector<int> empty;
    return empty;
}

double MediaNULL::Media_GetTargetFramesPerSecond() {
    return 0.0;
}

void MediaNULL::Media_SetPlayState(double, int) {}

int MediaNULL::Media_GetCurrentFrameIndex() {
    return 0;
}

void MediaNULL::Media_SetCurrentFrameIndex(int) {}

double MediaNULL::Media_GetPlaySpeed() {
    return 0.0;
}

void MediaNULL::Media_SetPlaySpeed(double) {}

bool MediaNULL::Media_IsPingPonging() {
    return false;
}

bool MediaNULL::Media_SetPingPong(bool) {
    return false;
}

bool MediaNULL::Media_IsLooping() {
    return false;
}

bool MediaNULL::Media_SetLooping(bool) {
    return false;
}

std::vector<opentime::TimeRange> MediaNULL::GetCuts() {
    return {};
}

void MediaNULL::Media_SetVolume(int) {}

double MediaNULL::Media_GetAudioOffset() const {
    return 0.0;
}

void MediaNULL::Media_SetAudioOffset(double) {}

bool MediaNULL::Media_HasAudioTrack() {
    return false;
}

bool MediaNULL::Media_HasVideoTrack() {
    return false;
}

int MediaNULL::Media_GetMovieTrack() {
    return 0;
}

float MediaNULL::Media_GetPixelAspectRatio() {
    return 1.0F;
}

int MediaNULL::Media_GetHeight() {
    return 0;
}

int MediaNULL::Media_GetWidth() {
    return 0;
}

int MediaNULL::Media_GetPitch() {
    return 0;
}

std::array<int, 4> MediaNULL::Media_GetRect() {
    return {0, 0, 0, 0};
}

std::vector<vl::timeline::VideoData> MediaNULL::Media_GetVideo(bool) {
    return {};
}

void MediaNULL::Media_SetInPoint() {}

void MediaNULL::Media_SetOutPoint() {}

void MediaNULL::Media_SetInOutPoint(int, int) {}

int MediaNULL::Media_GetInPoint() {
    return -1;
}

int MediaNULL::Media_GetOutPoint() {
    return -1;
}

void MediaNULL::Media_ClearInOutPoints() {}

QImage MediaNULL::Media_GetImageForSaveFrame(bool) {
    return QImage();
}
