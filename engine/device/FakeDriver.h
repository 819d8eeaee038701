#pragma once

#include "engine/device/Driver.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace vl {
namespace bmd {

class FakeOutput;

//! A driver with one device in the process, for tests and for trying the output without a
//! card: "Fake Output", 1920 x 1080 at 25 frames per second, 8-bit RGBA, stereo 16-bit sound
//! at 48 kHz.
class FakeDriver : public IDriver {
public:
    std::vector<DeviceInfo> getDevices() override;
    std::shared_ptr<IOutput> open(int deviceIndex, int displayModeIndex, image::PixelType,
                                  const AudioCallback&) override;

    //! The output opened last, null before.
    std::shared_ptr<FakeOutput> getOutput() const;

private:
    mutable std::mutex _mutex;
    std::weak_ptr<FakeOutput> _output;
};

class FakeOutput : public IOutput {
public:
    FakeOutput(const math::Size2<int>&, const AudioCallback&);

    math::Size2<int> getFrameSize() const override;
    audio::Info getAudioInfo() const override;
    void videoFrame(const std::shared_ptr<image::Image>&) override;

    //! Waits until a frame arrives after the count given (see getFrameCount), or the time
    //! passes; the frame last received, null when none came.
    std::shared_ptr<image::Image> waitForFrame(std::size_t after, std::chrono::milliseconds);
    std::size_t getFrameCount() const;

    //! Asks for one block of sound the way the card's callback thread does.
    std::shared_ptr<audio::Audio> pullAudio(std::size_t sampleCount);

private:
    math::Size2<int> _size;
    AudioCallback _audio;
    mutable std::mutex _mutex;
    std::condition_variable _cv;
    std::shared_ptr<image::Image> _frame;
    std::size_t _frameCount = 0;
};

} // namespace bmd
} // namespace vl
