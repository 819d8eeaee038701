/*
 * Carries the output-device choices between the application state, the engine's devices model and
 * the output device itself. LoadPreferences pushes the stored choices into the model; the model's
 * observer copies each published change into config and enabled and raises choiceChanged; the next
 * Tick hands them to the device. SavePreferences goes back from the model to the application
 * state. The media controller hears of the device only when it turns active or inactive.
 */
#include "app/output/outputdevicecontroller.h"

#include "app/core/applicationstate.h"
#include "app/media/mediacontroller.h"
#include "app/media/vlrcontroller.h"

#include <engine/device/OutputDevice.h>

namespace {

//! The frames a card holds before showing one: desktop audio waits for them when it follows
//! the device.
constexpr int deviceDelayInFrames = 3;

} // namespace

std::unique_ptr<OutputDeviceController> OutputDeviceController::instance;

// The observer's callback writes through config, so config has to be built before it. Members are
// initialised in the order of their declaration, which therefore matters here.
OutputDeviceController::OutputDeviceController()
    : outputDevice(vl::bmd::OutputDevice::create(GetVlrController()->GetContext()))
    , devicesModel(vl::bmd::DevicesModel::create(GetVlrController()->GetContext()))
    , config(std::make_unique<vl::bmd::DeviceConfig>())
    , dataObserver(vl::observer::ValueObserver<vl::bmd::DevicesModelData>::create(
          devicesModel->observeData(),
          [this](const vl::bmd::DevicesModelData& data) {
              *config = vl::bmd::getConfig(data);
              enabled = data.deviceEnabled;
              choiceChanged = true;
          }))
    // The 5 ms tick rides on the engine holder's precise 5 ms timer: one wake-up of the GUI
    // thread and one timer event serve both.
    , tickId(VlrController::AddTick([this] { Tick(); })) {}

OutputDeviceController::~OutputDeviceController() {
    // The tick's callback holds this object, so it is removed before anything is torn down; then
    // the device lets go of its player.
    VlrController::RemoveTick(tickId);
    outputDevice->setPlayer(nullptr);
}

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
    devicesModel->setDeviceIndex(settings.deviceIndex);
    devicesModel->setDisplayModeIndex(settings.displayModeIndex);
    devicesModel->setPixelTypeIndex(settings.pixelTypeIndex);
    devicesModel->setDeviceEnabled(settings.enabled);
    // The stored number is checked before the cast: -1, for example, gives LegalRange.
    // settings.videoLevels keeps the raw number until SavePreferences reads the model's value
    // back.
    const int levels = settings.videoLevels;
    devicesModel->setVideoLevels(levels >= 0 &&
                                         levels < static_cast<int>(vl::image::VideoLevels::Count)
                                     ? static_cast<vl::image::VideoLevels>(levels)
                                     : vl::image::VideoLevels::LegalRange);
}

void OutputDeviceController::SavePreferences() {
    // The dialog changes these five choices only in the model, so they are read from there first.
    // The remaining fields are taken from settings as they stand.
    const vl::bmd::DevicesModelData data = devicesModel->observeData()->get();
    settings.deviceIndex = data.deviceIndex;
    settings.displayModeIndex = data.displayModeIndex;
    settings.pixelTypeIndex = data.pixelTypeIndex;
    settings.enabled = data.deviceEnabled;
    settings.videoLevels = static_cast<int>(data.videoLevels);
    ApplicationState* state = GetApplicationState();
    state->outputDeviceIndex = settings.deviceIndex;
    state->outputDeviceDisplayModeIndex = settings.displayModeIndex;
    state->outputDevicePixelTypeIndex = settings.pixelTypeIndex;
    state->outputDeviceEnabled = settings.enabled;
    state->outputDeviceVideoLevels = settings.videoLevels;
    state->outputDevice444SDIVideoOutput = settings.sdi444;
    state->outputDeviceAudioOutput = settings.audioOutput;
    state->outputDeviceOverlayScale = settings.overlayScale;
    state->outputDeviceAnnotationBrightness = settings.annotationBrightness;
    state->outputDeviceRenderAnnotationsDuringPlayback = settings.renderAnnotationsDuringPlayback;
}

void OutputDeviceController::SetAudioOutput(int value) {
    settings.audioOutput = value;
    // Stored before the media controller updates its audio, so an update that reads the state
    // finds the new choice.
    GetApplicationState()->outputDeviceAudioOutput = value;
    GetMediaController()->AudioUpdate();
}

void OutputDeviceController::Tick() {
    // The model publishes its changes on this thread (the devices system's tick, the dialog):
    // an unchanged choice is neither copied nor handed on again.
    const bool changed = choiceChanged;
    if (changed) {
        // Cleared before the hand-over, so a change published during these calls raises it again
        // for the next tick. It starts out true, so the first tick hands over the initial choice
        // too.
        choiceChanged = false;
        outputDevice->setConfig(*config);
        outputDevice->setEnabled(enabled);
    }
    // The device is ticked on every pass, changed or not; only the work around it is skipped.
    outputDevice->tick();
    if (!changed) {
        return;
    }
    // Active takes the enabled flag and a complete choice: with device 0 and a display mode of -1
    // the result is false, even when enabled.
    const bool nowActive = enabled && config->deviceIndex != -1 && config->displayModeIndex != -1 &&
                           config->pixelType != vl::image::PixelType::None;
    if (nowActive != active) {
        active = nowActive;
        MediaController* media = GetMediaController();
        // The delay is set before the active flag, so it is already in place when the media
        // controller learns that the device is active.
        media->SetOutputDeviceDelayInFrames(deviceDelayInFrames);
        media->SetOutputDeviceActive(active);
    }
}

OutputDeviceController* GetOutputDeviceController() {
    // The instance is stored only after the constructor returns, so nothing the constructor calls
    // may ask for the controller: it would start building another one.
    if (!OutputDeviceController::instance) {
        OutputDeviceController::instance = std::make_unique<OutputDeviceController>();
    }
    return OutputDeviceController::instance.get();
}

void ResetOutputDeviceControllerForTests() {
    // Pointers handed out earlier dangle after this; the next GetOutputDeviceController call
    // builds a new controller.
    OutputDeviceController::instance.reset();
}
