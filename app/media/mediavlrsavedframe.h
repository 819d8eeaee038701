#pragma once

#include "app/media/medianull.h"

#include <memory>

class Movie;

namespace vl {
namespace timeline {
class Timeline;
}
} // namespace vl

//! Reads single frames of an item for saving annotated frames, without a player: it opens the
//! item's engine timeline and reads the chosen frame and layer synchronously when asked.
//! Everything else answers as the empty back end, whose type text it keeps.
class MediaVlrSavedFrame : public MediaNULL {
public:
    MediaVlrSavedFrame();
    ~MediaVlrSavedFrame() override;

    bool Media_Open(const Media_Open_Args& args) override;
    int Media_GetNumberOfFrames() override;
    int Media_GetGlobalStartFrame() override;
    void Media_SetPlayState(double speed, int frame) override;
    void Media_SetCurrentFrameIndex(int frame) override;
    bool Media_HasAudioTrack() override;
    bool Media_HasVideoTrack() override;
    int Media_GetWidth() override;
    int Media_GetHeight() override;
    int Media_GetActiveLayer() override;
    void Media_SetLayer(int layer) override;
    //! The frame at `frame`, read now (the call waits for it); the empty frame, logged, when
    //! the read fails.
    std::vector<vl::timeline::VideoData> Media_GetVideo(bool value) override;
    //! The frame read last is the current one and lacks a layer's picture.
    bool Media_CurrentFrameUnreadable() override;
    bool Media_UseRandomAccessCipher(Movie& movie);

    int frame = 0;
    std::shared_ptr<vl::timeline::Timeline> timeline;
    int layer = 0;
    //! The frame read last and whether the reader gave every layer's picture for it.
    int readFrame = -1;
    bool readUnreadable = false;
    bool hasAudio = false;
    bool hasVideo = false;
};
