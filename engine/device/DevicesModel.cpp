/*
 * Keeps the user's output choices as one observable value and turns them into a device
 * configuration. Device lists arrive from DevicesSystem through an observer, and _update()
 * rebuilds the names and pixel types on offer from them. Each setter copies the current data,
 * changes one field and publishes the copy. Indices are stored unchecked; getConfig() is where
 * they are tested against the lists.
 */
#include "engine/device/DevicesSystem.h"
#include "engine/device/OutputDevice.h"

#include "engine/core/Context.h"

namespace vl {
namespace bmd {

DeviceConfig getConfig(const DevicesModelData& data) {
    DeviceConfig out;
    const auto within = [](int index, std::size_t size) {
        return index >= 0 && static_cast<std::size_t>(index) < size;
    };
    // Modes and pixel types belong to the chosen device, so they count only once the device index
    // holds. With one device of two modes, indices 0 and 2 give device 0 and leave the mode at its
    // default.
    if (within(data.deviceIndex, data.devices.size())) {
        out.deviceIndex = data.deviceIndex;
        if (within(data.displayModeIndex, data.displayModes.size())) {
            out.displayModeIndex = data.displayModeIndex;
        }
        if (within(data.pixelTypeIndex, data.pixelTypes.size())) {
            out.pixelType = data.pixelTypes[data.pixelTypeIndex];
        }
    }
    return out;
}

DevicesModel::DevicesModel()
    : _data(observer::Value<DevicesModelData>::create()) {}

DevicesModel::~DevicesModel() = default;

std::shared_ptr<DevicesModel>
DevicesModel::create(const std::shared_ptr<system::Context>& context) {
    auto out = std::shared_ptr<DevicesModel>(new DevicesModel);
    if (auto system = context ? context->getSystem<DevicesSystem>() : nullptr) {
        // The model owns the observer and the observer owns this callback, so a strong pointer
        // here would form a cycle and keep the model alive forever.
        std::weak_ptr<DevicesModel> weak(out);
        out->_devicesObserver = observer::ListObserver<DeviceInfo>::create(
            system->observeDevices(), [weak](const std::vector<DeviceInfo>& devices) {
                if (auto model = weak.lock()) {
                    model->_devices = devices;
                    model->_update();
                }
            });
    }
    return out;
}

std::shared_ptr<observer::IValue<DevicesModelData>> DevicesModel::observeData() const {
    return _data;
}

void DevicesModel::setDeviceIndex(int value) {
    DevicesModelData data = _data->get();
    data.deviceIndex = value;
    _data->setIfChanged(data);
    // The lists on offer depend on the device, so this setter rebuilds them; the other setters
    // leave them as they are.
    _update();
}

void DevicesModel::setDisplayModeIndex(int value) {
    DevicesModelData data = _data->get();
    data.displayModeIndex = value;
    _data->setIfChanged(data);
}

void DevicesModel::setPixelTypeIndex(int value) {
    DevicesModelData data = _data->get();
    data.pixelTypeIndex = value;
    _data->setIfChanged(data);
}

void DevicesModel::setDeviceEnabled(bool value) {
    DevicesModelData data = _data->get();
    data.deviceEnabled = value;
    _data->setIfChanged(data);
}

void DevicesModel::setVideoLevels(image::VideoLevels value) {
    DevicesModelData data = _data->get();
    data.videoLevels = value;
    _data->setIfChanged(data);
}

// Leaves the indices alone when the lists shrink. If device 1 of two disappears, deviceIndex stays
// 1 with no modes or pixel types, and the selection works again once the device is back.
void DevicesModel::_update() {
    DevicesModelData data = _data->get();
    data.devices.clear();
    for (const auto& device : _devices) {
        data.devices.push_back(device.name);
    }
    data.displayModes.clear();
    data.pixelTypes.clear();
    if (data.deviceIndex >= 0 && static_cast<std::size_t>(data.deviceIndex) < _devices.size()) {
        const DeviceInfo& device = _devices[data.deviceIndex];
        for (const auto& mode : device.displayModes) {
            data.displayModes.push_back(mode.name);
        }
        data.pixelTypes = device.pixelTypes;
    }
    _data->setIfChanged(data);
}

} // namespace bmd
} // namespace vl
