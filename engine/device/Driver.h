#pragma once

#include "engine/core/Audio.h"
#include "engine/core/Image.h"
#include "engine/core/Size.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vl {
namespace bmd {

//! One video format a device can send.
struct DisplayMode {
    std::string name;
    math::Size2<int> size;
    double frameRate = 0.0;

    bool operator==(const DisplayMode&) const = default;
};

//! One output device as its driver describes it.
struct DeviceInfo {
    std::string name;
    std::vector<DisplayMode> displayModes;
    std::vector<image::PixelType> pixelTypes;

    bool operator==(const DeviceInfo&) const = default;
};

//! Fills "sampleCount" frames of the output's audio format at "data". Called on the driver's
//! own thread, whenever the device wants the next block of sound.
using AudioCallback = std::function<void(std::uint8_t* data, std::size_t sampleCount)>;

//! An opened output: it takes video frames and asks for audio through its callback until it
//! is let go.
class IOutput {
public:
    virtual ~IOutput();

    //! The size of the frames the output shows.
    virtual math::Size2<int> getFrameSize() const = 0;
    //! The format of the audio blocks asked for.
    virtual audio::Info getAudioInfo() const = 0;
    //! Shows the frame next: RGBA 8-bit, top row first, of the frame size. The driver converts
    //! it to the pixel type the output was opened with.
    virtual void videoFrame(const std::shared_ptr<image::Image>&) = 0;
};

//! What the device layer needs of a card's driver. The poll thread calls getDevices(), the
//! render thread open(); a driver serves both.
class IDriver {
public:
    virtual ~IDriver();

    virtual std::vector<DeviceInfo> getDevices() = 0;
    //! Opens the device with the display mode and pixel type (indices into its DeviceInfo);
    //! null when it cannot.
    virtual std::shared_ptr<IOutput> open(int deviceIndex, int displayModeIndex, image::PixelType,
                                          const AudioCallback&) = 0;
};

} // namespace bmd
} // namespace vl
