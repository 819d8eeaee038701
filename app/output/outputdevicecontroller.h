#pragma once

#include <memory>
#include <string>

namespace vl {
namespace bmd {
class OutputDevice;
class DevicesModel;
struct DeviceConfig;
struct DevicesModelData;
} // namespace bmd
namespace observer {
template <typename T>
class ValueObserver;
} // namespace observer
} // namespace vl

//! The stored output-device choices, as the settings hold them.
struct OutputDeviceSettings {
    int deviceIndex = 0;
    int displayModeIndex = 0;
    int pixelTypeIndex = 0;
    bool enabled = false;
    int videoLevels = 1;
    bool sdi444 = false;
    int audioOutput = 0;
    float overlayScale = 1.0F;
    int annotationBrightness = 50;
    bool renderAnnotationsDuringPlayback = false;

    bool operator==(const OutputDeviceSettings&) const = default;
};

//! The video-output device controller: holds the engine's output device and its devices
//! model, and every 5 ms (on the engine holder's tick) hands the model's choice to the device
//! and ticks it. It tells the
//! media controller whether the device is active, so desktop audio follows
//! "outputDeviceAudioOutput", and it attaches the media controller's player to the device.
class OutputDeviceController {
public:
    OutputDeviceController();
    ~OutputDeviceController();

    std::shared_ptr<vl::bmd::OutputDevice> GetOutputDevice() const { return outputDevice; }
    std::shared_ptr<vl::bmd::DevicesModel> GetDevicesModel() const { return devicesModel; }

    //! Copies the devices model's choices and `settings` into the application state.
    void SavePreferences();
    //! Takes the application state's output-device settings into `settings` and the model.
    void LoadPreferences();

    //! Stores the choice of "outputDeviceAudioOutput" and lets the media controller's audio
    //! follow it.
    void SetAudioOutput(int value);

    //! One pass of the 5 ms tick.
    void Tick();

    //! The choices last taken from, or to be written to, the application state.
    OutputDeviceSettings settings;

    static std::unique_ptr<OutputDeviceController> instance;

private:
    std::shared_ptr<vl::bmd::OutputDevice> outputDevice;
    std::shared_ptr<vl::bmd::DevicesModel> devicesModel;
    //! The model's choice, taken when it changes: a tick hands it to the device only then.
    std::unique_ptr<vl::bmd::DeviceConfig> config;
    bool enabled = false;
    bool choiceChanged = true;
    std::shared_ptr<vl::observer::ValueObserver<vl::bmd::DevicesModelData>> dataObserver;
    int tickId = 0;
    bool active = false;
};

//! The output-device controller, created on first use on the GUI thread.
OutputDeviceController* GetOutputDeviceController();

//! Test only: drops the controller.
void ResetOutputDeviceControllerForTests();
