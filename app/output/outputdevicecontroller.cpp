#include "app/output/outputdevicecontroller.h"

#include "app/core/applicationstate.h"

#include <engine/device/OutputDevice.h>

std::unique_ptr<OutputDeviceController> OutputDeviceController::instance;

OutputDeviceController::OutputDeviceController()
    : outputDevice(vl::bmd::OutputDevice::create())
    , devicesModel(vl::bmd::DevicesModel::create()) {}

OutputDeviceController::~OutputDeviceController() = default;

void OutputDeviceController::LoadPreferences() {
    const ApplicationState* state = GetApplicationState();
    settings.deviceIndex = state->outputDeviceIndex;
    settings.displayModeIndex = state->outputDeviceDisplayModeIndex;
    settings.pixelTypeIndex = state->outputDevicePixelTypeIndex;
    settings.enabled = state->outputDeviceEnabled;
    settings.videoLevels = state->outputDeviceVideoLevels;
    settings.sdi444 = state->outputDevice444SDIVideoOutput;
    settings.audioOutput = state->outputDeviceAudioOutput;
    settings.overlayScale = state->outputDeviceOverlayScale;
    settings.annotationBrightness = state->outputDeviceAnnotationBrightness;
    settings.renderAnnotationsDuringPlayback = state->outputDeviceRenderAnnotationsDuringPlayback;
}

OutputDeviceController* GetOutputDeviceController() {
    if (!OutputDeviceController::instance) {
        OutputDeviceController::instance = std::make_unique<OutputDeviceController>();
    }
    return OutputDeviceController::instance.get();
}

void ResetOutputDeviceControllerForTests() {
    OutputDeviceController::instance.reset();
}
