/*
 * Draws its line with QFrame's own line shapes, so it needs no paint code.
 */
#include "engine/qtwidget/Separator.h"

namespace vl {
namespace qtwidget {

Separator::Separator(Qt::Orientation orientation, QWidget* parent)
    : QFrame(parent)
    , _orientation(orientation) {
    // A palette role instead of a fixed colour lets the line follow palette changes.
    setForegroundRole(QPalette::Mid);
    _widgetUpdate();
}

Separator::~Separator() = default;

Qt::Orientation Separator::orientation() const {
    return _orientation;
}

void Separator::setOrientation(Qt::Orientation value) {
    if (value == _orientation) {
        return;
    }
    _orientation = value;
    _widgetUpdate();
}

void Separator::_widgetUpdate() {
    setFrameShape(Qt::Horizontal == _orientation ? QFrame::HLine : QFrame::VLine);
}

} // namespace qtwidget
} // namespace vl
