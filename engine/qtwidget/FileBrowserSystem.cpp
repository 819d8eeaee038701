#include "engine/qtwidget/FileBrowserSystem.h"

namespace vl {
namespace qtwidget {

FileBrowserSystem::FileBrowserSystem() = default;

FileBrowserSystem::~FileBrowserSystem() = default;

void FileBrowserSystem::_init(const std::shared_ptr<system::Context>& context) {
    ISystem::_init("vl::qtwidget::FileBrowserSystem", context);
}

std::shared_ptr<FileBrowserSystem>
FileBrowserSystem::create(const std::shared_ptr<system::Context>& context) {
    auto out = std::shared_ptr<FileBrowserSystem>(new FileBrowserSystem);
    out->_init(context);
    return out;
}

} // namespace qtwidget
} // namespace vl
