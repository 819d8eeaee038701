/*
 * Plays the part of a card inside the process: FakeDriver hands out a FakeOutput, which keeps the
 * latest frame and counts arrivals. A test waits on that count for video and calls pullAudio() for
 * sound. The out-of-line destructors of the driver interfaces are defined here too, so other
 * drivers also need this file linked.
 */
#include "engine/device/FakeDriver.h"

namespace vl {
namespace bmd {

IOutput::~IOutput() = default;

IDriver::~IDriver() = default;

namespace {

const math::Size2<int> fakeSize(1920, 1080);

} // namespace

std::vector<DeviceInfo> FakeDriver::getDevices() {
    DeviceInfo device;
    device.name = "Fake Output";
    device.displayModes.push_back(DisplayMode{"1080p25", fakeSize, 25.0});
    device.pixelTypes.push_back(image::PixelType::RGBA_U8);
    return {device};
}

std::shared_ptr<IOutput> FakeDriver::open(int deviceIndex, int displayModeIndex,
                                          image::PixelType pixelType, const AudioCallback& audio) {
    if (deviceIndex != 0 || displayModeIndex != 0 || pixelType != image::PixelType::RGBA_U8) {
        return nullptr;
    }
    auto out = std::make_shared<FakeOutput>(fakeSize, audio);
    std::lock_guard<std::mutex> lock(_mutex);
    // Only a weak reference is kept: the caller owns the output, and getOutput() gives null once
    // it is released.
    _output = out;
    return out;
}

std::shared_ptr<FakeOutput> FakeDriver::getOutput() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _output.lock();
}

FakeOutput::FakeOutput(const math::Size2<int>& size, const AudioCallback& audio)
    : _size(size)
    , _audio(audio) {}

math::Size2<int> FakeOutput::getFrameSize() const {
    return _size;
}

audio::Info FakeOutput::getAudioInfo() const {
    return audio::Info(2, audio::DataType::S16, 48000);
}

void FakeOutput::videoFrame(const std::shared_ptr<image::Image>& frame) {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _frame = frame;
        ++_frameCount;
    }
    // Notified after unlocking, so a woken waiter does not block at once on the mutex.
    _cv.notify_all();
}

std::shared_ptr<image::Image> FakeOutput::waitForFrame(std::size_t after,
                                                       std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(_mutex);
    // Read the count before triggering a frame: with after = 3 the wait ends at the fourth frame,
    // or at once if it has already arrived. On a timeout the result may be an older frame.
    _cv.wait_for(lock, timeout, [this, after] { return _frameCount > after; });
    return _frame;
}

std::size_t FakeOutput::getFrameCount() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _frameCount;
}

std::shared_ptr<audio::Audio> FakeOutput::pullAudio(std::size_t sampleCount) {
    auto out = audio::Audio::create(getAudioInfo(), sampleCount);
    // Zeroed first, so whatever the callback leaves unwritten, or a missing callback, comes out as
    // silence.
    out->zero();
    if (_audio) {
        _audio(out->getData(), sampleCount);
    }
    return out;
}

} // namespace bmd
} // namespace vl
