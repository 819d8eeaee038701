/*
 * Holds a gap open in a layout purely through its minimum size.
 */
#include "engine/qtwidget/Spacer.h"

namespace vl {
namespace qtwidget {

Spacer::Spacer(Qt::Orientation orientation, QWidget* parent)
    : QFrame(parent)
    , _orientation(orientation) {
    _widgetUpdate();
}

Spacer::~Spacer() = default;

Qt::Orientation Spacer::orientation() const {
    return _orientation;
}

void Spacer::setOrientation(Qt::Orientation value) {
    if (value == _orientation) {
        return;
    }
    _orientation = value;
    _widgetUpdate();
}

void Spacer::_widgetUpdate() {
    if (Qt::Horizontal == _orientation) {
        // Only a minimum is set, so a layout may still stretch the gap; no maximum holds it back.
        setMinimumSize(10, 1);
    } else {
        setMinimumSize(1, 10);
    }
}

} // namespace qtwidget
} // namespace vl
