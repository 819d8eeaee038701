/*
 * Turns an unmodified Escape press into a call of the derived close(), leaves other presses as
 * they came, and accepts every key release.
 */
#include "engine/ui/IPopup.h"

namespace vl {
namespace ui {

void IPopup::_init(const std::string& objectName, const std::shared_ptr<system::Context>& context,
                   const std::shared_ptr<IWidget>& parent) {
    IWidget::_init(objectName, context, parent);
}

IPopup::IPopup() {}

IPopup::~IPopup() {}

void IPopup::keyPressEvent(KeyEvent& event) {
    if (0 == event.modifiers && Key::Escape == event.key) {
        event.accept = true;
        close();
    }
}

void IPopup::keyReleaseEvent(KeyEvent& event) {
    event.accept = true;
}

} // namespace ui
} // namespace vl
