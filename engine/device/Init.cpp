/*
 * Looks the devices system up in the context before creating it, so a second call finds the first
 * one and adds no duplicate.
 */
#include "engine/device/Init.h"

#include "engine/device/DevicesSystem.h"

#include "engine/timeline/System.h"

#include "engine/core/Context.h"

namespace vl {
namespace device {

void init(const std::shared_ptr<system::Context>& context) {
    timeline::init(context);
    if (!context->getSystem<bmd::DevicesSystem>()) {
        context->addSystem(bmd::DevicesSystem::create(context));
    }
}

} // namespace device
} // namespace vl
