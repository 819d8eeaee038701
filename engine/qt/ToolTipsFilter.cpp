/*
 * Drops tool-tip events: returning true from the filter ends their delivery to the watched object.
 */
#include "engine/qt/ToolTipsFilter.h"

#include <QEvent>

namespace vl {
namespace qt {

ToolTipsFilter::ToolTipsFilter(QObject* parent)
    : QObject(parent) {}

bool ToolTipsFilter::eventFilter(QObject*, QEvent* event) {
    return event && QEvent::ToolTip == event->type();
}

} // namespace qt
} // namespace vl
