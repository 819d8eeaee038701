#include "engine/qtwidget/System.h"

#include <QtCore/QtGlobal>

// Outside any namespace: the macro declares the resource bundle's registration function.
static void initResources() {
    Q_INIT_RESOURCE(vlQtWidget);
}

namespace vl {
namespace qtwidget {

System::System() = default;

System::~System() = default;

void System::_init(const std::shared_ptr<system::Context>& context) {
    ISystem::_init("vl::qtwidget::System", context);
    initResources();
}

std::shared_ptr<System> System::create(const std::shared_ptr<system::Context>& context) {
    auto out = std::shared_ptr<System>(new System);
    out->_init(context);
    return out;
}

} // namespace qtwidget
} // namespace vl
