#pragma once

#include "engine/device/Driver.h"

#include "engine/timeline/BackgroundOptions.h"
#include "engine/timeline/CompareOptions.h"
#include "engine/timeline/DisplayOptions.h"
#include "engine/timeline/ImageOptions.h"
#include "engine/timeline/LUTOptions.h"
#include "engine/timeline/OCIOOptions.h"

#include "engine/core/Image.h"
#include "engine/core/ObserverList.h"
#include "engine/core/ObserverValue.h"
#include "engine/core/Size.h"
#include "engine/core/Vector.h"

#include <memory>
#include <string>
#include <vector>

namespace vl {
namespace system {
class Context;
} // namespace system
namespace timeline {
class Player;
} // namespace timeline

namespace bmd {

//! The chosen output: device, display mode and pixel type; -1 and None when nothing is chosen.
struct DeviceConfig {
    int deviceIndex = -1;
    int displayModeIndex = -1;
    image::PixelType pixelType = image::PixelType::None;

    bool operator==(const DeviceConfig&) const = default;
};

//! The video-output device. While it is enabled with a usable configuration, a render thread
//! with its own GL context draws the player's current video with the view, the options and
//! the overlay last set, reads the frame back and hands it to the driver; the driver's audio
//! callback gets the player's sound mixed with the volume and the offset.
//!
//! Every public operation and tick() run on the thread that owns the context (the GUI
//! thread); the render thread and the driver's callback read copies taken under a mutex.
class OutputDevice : public std::enable_shared_from_this<OutputDevice> {
protected:
    OutputDevice();

public:
    ~OutputDevice();

    static std::shared_ptr<OutputDevice> create(const std::shared_ptr<system::Context>&);

    //! The player whose video and audio go out; null detaches.
    void setPlayer(const std::shared_ptr<timeline::Player>&);

    void setConfig(const DeviceConfig&);
    void setEnabled(bool);

    bool isEnabled() const;
    DeviceConfig getConfig() const;
    //! The frame size of the opened output; 0 x 0 while none is open.
    math::Size2<int> getSize() const;
    std::shared_ptr<observer::IValue<math::Size2<int>>> observeSize() const;

    //! The view: the image's offset in output pixels and its zoom; "frame" fits the image to
    //! the output instead.
    void setView(const math::Vector2<int>& position, double zoom, bool frame);
    void setOCIOOptions(const timeline::OCIOOptions&);
    void setLUTOptions(const timeline::LUTOptions&);
    void setImageOptions(const std::vector<timeline::ImageOptions>&);
    void setDisplayOptions(const std::vector<timeline::DisplayOptions>&);
    void setCompareOptions(const timeline::CompareOptions&);
    void setBackgroundOptions(const timeline::BackgroundOptions&);
    //! An image drawn over the whole output; it is never written after it is handed over.
    void setOverlay(const std::shared_ptr<image::Image>&);
    //! 0 to 1.
    void setVolume(float);
    //! Seconds.
    void setAudioOffset(double);

    //! Copies the player's current video and audio for the render thread and the driver, and
    //! publishes the output's size.
    void tick();

private:
    struct Private;
    std::unique_ptr<Private> _p;
};

//! What the output devices offer and what is chosen. The indices are kept as they were
//! chosen even while no device offers them; the viewer reads the video levels.
struct DevicesModelData {
    std::vector<std::string> devices;
    int deviceIndex = 0;
    std::vector<std::string> displayModes;
    int displayModeIndex = 0;
    std::vector<image::PixelType> pixelTypes;
    int pixelTypeIndex = 0;
    bool deviceEnabled = false;
    image::VideoLevels videoLevels = image::VideoLevels::LegalRange;

    bool operator==(const DevicesModelData&) const = default;
};

//! The configuration the model's choices give: -1 and None where a choice is not offered.
DeviceConfig getConfig(const DevicesModelData&);

class DevicesModel : public std::enable_shared_from_this<DevicesModel> {
protected:
    DevicesModel();

public:
    ~DevicesModel();

    //! Follows the devices of the context's devices system; without one it offers nothing.
    static std::shared_ptr<DevicesModel> create(const std::shared_ptr<system::Context>&);

    std::shared_ptr<observer::IValue<DevicesModelData>> observeData() const;

    void setDeviceIndex(int);
    void setDisplayModeIndex(int);
    void setPixelTypeIndex(int);
    void setDeviceEnabled(bool);
    void setVideoLevels(image::VideoLevels);

private:
    void _update();

    std::vector<DeviceInfo> _devices;
    std::shared_ptr<observer::Value<DevicesModelData>> _data;
    std::shared_ptr<observer::ListObserver<DeviceInfo>> _devicesObserver;
};

} // namespace bmd
} // namespace vl
