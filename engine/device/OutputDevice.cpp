#include "engine/device/OutputDevice.h"

namespace vl {
namespace bmd {

struct OutputDevice::Private {
    std::shared_ptr<observer::Value<math::Size2<int>>> size;
    State state;
};

OutputDevice::OutputDevice()
    : _p(new Private) {
    _p->size = observer::Value<math::Size2<int>>::create(math::Size2<int>(0, 0));
}

OutputDevice::~OutputDevice() {}

std::shared_ptr<OutputDevice> OutputDevice::create() {
    return std::shared_ptr<OutputDevice>(new OutputDevice);
}

bool OutputDevice::isEnabled() const {
    return false;
}

DeviceConfig OutputDevice::getConfig() const {
    return DeviceConfig();
}

math::Size2<int> OutputDevice::getSize() const {
    return _p->size->get();
}

std::shared_ptr<observer::IValue<math::Size2<int>>> OutputDevice::observeSize() const {
    return _p->size;
}

void OutputDevice::setView(const math::Vector2<int>& position, double zoom, bool frame) {
    _p->state.viewPosition = position;
    _p->state.viewZoom = zoom;
    _p->state.viewFrame = frame;
}

void OutputDevice::setOCIOOptions(const timeline::OCIOOptions& value) {
    _p->state.ocioOptions = value;
}

void OutputDevice::setLUTOptions(const timeline::LUTOptions& value) {
    _p->state.lutOptions = value;
}

void OutputDevice::setImageOptions(const std::vector<timeline::ImageOptions>& value) {
    _p->state.imageOptions = value;
}

void OutputDevice::setDisplayOptions(const std::vector<timeline::DisplayOptions>& value) {
    _p->state.displayOptions = value;
}

void OutputDevice::setCompareOptions(const timeline::CompareOptions& value) {
    _p->state.compareOptions = value;
}

void OutputDevice::setBackgroundOptions(const timeline::BackgroundOptions& value) {
    _p->state.backgroundOptions = value;
}

void OutputDevice::setOverlay(const std::shared_ptr<image::Image>& value) {
    _p->state.overlay = value;
}

void OutputDevice::setVolume(float value) {
    _p->state.volume = value;
}

void OutputDevice::setAudioOffset(double value) {
    _p->state.audioOffset = value;
}

const OutputDevice::State& OutputDevice::getState() const {
    return _p->state;
}

DevicesModel::DevicesModel()
    : _data(observer::Value<DevicesModelData>::create()) {}

DevicesModel::~DevicesModel() {}

std::shared_ptr<DevicesModel> DevicesModel::create() {
    return std::shared_ptr<DevicesModel>(new DevicesModel);
}

std::shared_ptr<observer::IValue<DevicesModelData>> DevicesModel::observeData() const {
    return _data;
}

} // namespace bmd
} // namespace vl
