#pragma once

#include "app/media/mediabase.h"

//! The empty placeholder back end: every operation is neutral and opening always fails.
class MediaNULL : public MediaBase {
public:
    MediaNULL();
    ~MediaNULL() override;

    std::string Media_GetType() override;
    //! Records the item id and fails.
    bool Media_Open(const Media_Open_Args& args) override;
    QImage Make_Thumbnail(const Media_Open_Args& args, int width, int height,
                          MediaMetaData& metaData) override;
    void Media_Close() override;
    int Media_GetNumberOfFrames() override;
    int Media_GetGlobalStartFrame() override;
    double Media_GetTimeScale() override;
    const std::vector<int> Media_GetInterestingTimes() const override;
    double Media_GetTargetFramesPerSecond() override;
    void Media_SetPlayState(double speed, int frame) override;
    int Media_GetCurrentFrameIndex() override;
    void Media_SetCurrentFrameIndex(int frame) override;
    double Media_GetPlaySpeed() override;
    void Media_SetPlaySpeed(double speed) override;
    bool Media_IsPingPonging() override;
    bool Media_SetPingPong(bool value) override;
    bool Media_IsLooping() override;
    bool Media_SetLooping(bool value) override;
    std::vector<opentime::TimeRange> GetCuts() override;
    void Media_SetVolume(int volume) override;
    double Media_GetAudioOffset() const override;
    void Media_SetAudioOffset(double seconds) override;
    bool Media_HasAudioTrack() override;
    bool Media_HasVideoTrack() override;
    int Media_GetMovieTrack() override;
    float Media_GetPixelAspectRatio() override;
    int Media_GetHeight() override;
    int Media_GetWidth() override;
    int Media_GetPitch() override;
    std::array<int, 4> Media_GetRect() override;
    std::vector<vl::timeline::VideoData> Media_GetVideo(bool value) override;
    void Media_SetInPoint() override;
    void Media_SetOutPoint() override;
    void Media_SetInOutPoint(int in, int out) override;
    int Media_GetInPoint() override;
    int Media_GetOutPoint() override;
    void Media_ClearInOutPoints() override;

    //! A null image.
    QImage Media_GetImageForSaveFrame(bool value);
};
