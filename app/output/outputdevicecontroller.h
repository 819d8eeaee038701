#pragma once

#include <memory>
#include <string>

namespace vl {
namespace bmd {
class OutputDevice;
class DevicesModel;
} // namespace bmd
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

//! The video-output device controller: holds the engine's output device and its device model.
class OutputDeviceController {
public:
    OutputDeviceController();
    ~OutputDeviceController();

    std::shared_ptr<vl::bmd::OutputDevice> GetOutputDevice() const { return outputDevice; }
    std::shared_ptr<vl::bmd::DevicesModel> GetDevicesModel() const { return devicesModel; }

    //! Copies the devices model's choices into the application state. Until a device layer
    //! exists nothing can be chosen, so the stored choices stay as they are.
    void SavePreferences() {}
    //! Takes the application state's output-device settings as the choices to apply. Until a
    //! device layer exists no device is opened with them: they are only kept in `settings`.
    void LoadPreferences();

    //! The choices last taken from the application state.
    OutputDeviceSettings settings;

    static std::unique_ptr<OutputDeviceController> instance;

private:
    std::shared_ptr<vl::bmd::OutputDevice> outputDevice;
    std::shared_ptr<vl::bmd::DevicesModel> devicesModel;
};

//! The output-device controller, created on first use on the GUI thread.
OutputDeviceController* GetOutputDeviceController();

//! Test only: drops the controller.
void ResetOutputDeviceControllerForTests();
