#pragma once

#include <memory>

namespace vl {
namespace bmd {
class OutputDevice;
class DevicesModel;
} // namespace bmd
} // namespace vl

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

    static std::unique_ptr<OutputDeviceController> instance;

private:
    std::shared_ptr<vl::bmd::OutputDevice> outputDevice;
    std::shared_ptr<vl::bmd::DevicesModel> devicesModel;
};

//! The output-device controller, created on first use on the GUI thread.
OutputDeviceController* GetOutputDeviceController();

//! Test only: drops the controller.
void ResetOutputDeviceControllerForTests();
