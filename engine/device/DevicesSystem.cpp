#include "engine/device/DevicesSystem.h"

namespace vl {
namespace bmd {

DevicesSystem::DevicesSystem() = default;

DevicesSystem::~DevicesSystem() = default;

void DevicesSystem::_init(const std::shared_ptr<system::Context>& context) {
    ISystem::_init("vl::bmd::DevicesSystem", context);
}

std::shared_ptr<DevicesSystem>
DevicesSystem::create(const std::shared_ptr<system::Context>& context) {
    auto out = std::shared_ptr<DevicesSystem>(new DevicesSystem);
    out->_init(context);
    return out;
}

} // namespace bmd
} // namespace vl
