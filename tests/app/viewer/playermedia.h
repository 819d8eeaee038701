/*
 * Lets viewer tests show a real movie by putting an engine timeline and player behind the media
 * interface. The constructor opens the path and takes the picture size from the first video
 * stream; seeks then move the player, and asking for video ticks it and returns its current
 * frames. Frame numbers count from 0 at the start of the player's time range, whatever time that
 * range begins at.
 */
#pragma once

#include "app/media/medianull.h"

#include <engine/timeline/Player.h>
#include <engine/timeline/Timeline.h>

#include <memory>
#include <string>

//! A back end over the engine player, enough for the viewer to show a movie: the player is
//! ticked whenever the viewer asks for its video.
class PlayerMedia : public MediaNULL {
public:
    PlayerMedia(const std::string& path, const std::shared_ptr<vl::system::Context>& context) {
        timeline = vl::timeline::Timeline::create(path, context);
        player = vl::timeline::Player::create(timeline, context);
        isOpen = true;
        const auto info = timeline->getIOInfo();
        // A timeline without video leaves the width and height at 0.
        if (!info.video.empty()) {
            width = info.video.front().size.w;
            height = info.video.front().size.h;
        }
    }

    std::string Media_GetType() override { return "MediaVLR"; }
    int Media_GetWidth() override { return width; }
    int Media_GetHeight() override { return height; }
    bool Media_HasVideoTrack() override { return true; }
    int Media_GetNumberOfFrames() override {
        return static_cast<int>(player->getTimeRange().duration().value());
    }
    double Media_GetTargetFramesPerSecond() override {
        return player->getTimeRange().duration().rate();
    }
    double Media_GetPlaySpeed() override { return speed; }
    int Media_GetCurrentFrameIndex() override {
        const auto range = player->getTimeRange();
        // The start of the range is taken off first: with a range starting at frame 100, a current
        // time of 112 gives index 12. Media_SetCurrentFrameIndex adds the same start back.
        return static_cast<int>(
            (player->getCurrentTime() - range.start_time()).rescaled_to(range.duration()).value());
    }
    void Media_SetCurrentFrameIndex(int frame) override {
        const auto range = player->getTimeRange();
        player->seek(range.start_time() + opentime::RationalTime(frame, range.duration().rate()));
    }
    //! A seek through the media controller; the speed is kept for the viewer to read.
    void Media_SetPlayState(double newSpeed, int frame) override {
        speed = newSpeed;
        Media_SetCurrentFrameIndex(frame);
    }
    int Media_GetInPoint() override { return inPoint; }
    int Media_GetOutPoint() override { return outPoint; }
    std::vector<vl::timeline::VideoData> Media_GetVideo(bool) override {
        // The tick has to come first, as it is what brings the player's current video up to date
        // after a seek.
        player->tick();
        return player->getCurrentVideo();
    }

    std::shared_ptr<vl::timeline::Timeline> timeline;
    std::shared_ptr<vl::timeline::Player> player;
    int width = 0;
    int height = 0;
    double speed = 0.0;
    int inPoint = -1;
    int outPoint = -1;
};
