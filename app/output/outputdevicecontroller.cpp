#include "app/output/outputdevicecontroller.h"

#include <engine/device/OutputDevice.h>

std::unique_ptr<OutputDeviceController> OutputDeviceController::instance;

OutputDeviceController::OutputDeviceController()
    : outputDevice(vl::bmd::OutputDevice::create())
    , devicesModel(vl::bmd::DevicesModel::create()) {}

OutputDeviceController::~OutputDeviceController() = default;

OutputDeviceController* GetOutputDeviceController() {
    if (!OutputDeviceController::instance) {
        OutputDeviceController::instance = std::make_unique<OutputDeviceController>();
    }
    return OutputDeviceController::instance.get();
}

void ResetOutputDeviceControllerForTests() {
    OutputDeviceController::instance.reset();
}
