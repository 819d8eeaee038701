#include "engine/ui/MessageDialogSystem.h"

namespace vl {
namespace ui {

MessageDialogSystem::MessageDialogSystem() = default;

MessageDialogSystem::~MessageDialogSystem() = default;

void MessageDialogSystem::_init(const std::shared_ptr<system::Context>& context) {
    ISystem::_init("vl::ui::MessageDialogSystem", context);
}

std::shared_ptr<MessageDialogSystem>
MessageDialogSystem::create(const std::shared_ptr<system::Context>& context) {
    auto out = std::shared_ptr<MessageDialogSystem>(new MessageDialogSystem);
    out->_init(context);
    return out;
}

} // namespace ui
} // namespace vl
