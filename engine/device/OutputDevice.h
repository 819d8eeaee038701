#pragma once

#include "engine/timeline/BackgroundOptions.h"
#include "engine/timeline/CompareOptions.h"
#include "engine/timeline/DisplayOptions.h"
#include "engine/timeline/ImageOptions.h"
#include "engine/timeline/LUTOptions.h"
#include "engine/timeline/OCIOOptions.h"

#include "engine/core/Image.h"
#include "engine/core/ObserverValue.h"
#include "engine/core/Size.h"
#include "engine/core/Vector.h"

#include <memory>
#include <vector>

namespace vl {
namespace bmd {

//! The chosen output: device, display mode and pixel type; -1 and None when nothing is chosen.
struct DeviceConfig {
    int deviceIndex = -1;
    int displayModeIndex = -1;
    image::PixelType pixelType = image::PixelType::None;

    bool operator==(const DeviceConfig&) const = default;
};

//! The video-output device. Until a device layer exists no device is ever enabled or
//! configured; the setters keep the values last given, as a device's render thread would
//! read them.
class OutputDevice : public std::enable_shared_from_this<OutputDevice> {
protected:
    OutputDevice();

public:
    ~OutputDevice();

    static std::shared_ptr<OutputDevice> create();

    bool isEnabled() const;
    DeviceConfig getConfig() const;
    //! The frame size of the output; 0 x 0 without a device.
    math::Size2<int> getSize() const;
    std::shared_ptr<observer::IValue<math::Size2<int>>> observeSize() const;

    void setView(const math::Vector2<int>& position, double zoom, bool frame);
    void setOCIOOptions(const timeline::OCIOOptions&);
    void setLUTOptions(const timeline::LUTOptions&);
    void setImageOptions(const std::vector<timeline::ImageOptions>&);
    void setDisplayOptions(const std::vector<timeline::DisplayOptions>&);
    void setCompareOptions(const timeline::CompareOptions&);
    void setBackgroundOptions(const timeline::BackgroundOptions&);
    void setOverlay(const std::shared_ptr<image::Image>&);
    void setVolume(float);
    void setAudioOffset(double);

    //! The values last set, in the order of the setters.
    struct State {
        math::Vector2<int> viewPosition;
        double viewZoom = 1.0;
        bool viewFrame = true;
        timeline::OCIOOptions ocioOptions;
        timeline::LUTOptions lutOptions;
        std::vector<timeline::ImageOptions> imageOptions;
        std::vector<timeline::DisplayOptions> displayOptions;
        timeline::CompareOptions compareOptions;
        timeline::BackgroundOptions backgroundOptions;
        std::shared_ptr<image::Image> overlay;
        float volume = 1.F;
        double audioOffset = 0.0;
    };
    const State& getState() const;

private:
    struct Private;
    std::unique_ptr<Private> _p;
};

//! What the output devices offer and what is chosen; the viewer reads the video levels.
struct DevicesModelData {
    image::VideoLevels videoLevels = image::VideoLevels::LegalRange;

    bool operator==(const DevicesModelData&) const = default;
};

class DevicesModel : public std::enable_shared_from_this<DevicesModel> {
protected:
    DevicesModel();

public:
    ~DevicesModel();

    static std::shared_ptr<DevicesModel> create();

    std::shared_ptr<observer::IValue<DevicesModelData>> observeData() const;

private:
    std::shared_ptr<observer::Value<DevicesModelData>> _data;
};

} // namespace bmd
} // namespace vl
