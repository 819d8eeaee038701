/*
 * Walks a widget tree recursively for ticking, measuring and drawing, and answers whether a new
 * size or draw pass is needed. Ticks and size hints run from the leaves up, so a parent can use
 * its children's fresh results, while drawing runs from the parent down, so children appear on
 * top.
 */
#include "engine/ui/WidgetPasses.h"

#include "engine/timeline/IRender.h"

namespace vl {
namespace ui {

// Every pass walks a copy of the children list, so a handler may change the tree.

void tickEventRecursive(const std::shared_ptr<IWidget>& widget, bool parentsVisible,
                        bool parentsEnabled, const TickEvent& event) {
    const bool visible = parentsVisible && widget->isVisible(false);
    const bool enabled = parentsEnabled && widget->isEnabled(false);
    const auto children = widget->getChildren();
    for (const auto& child : children) {
        tickEventRecursive(child, visible, enabled, event);
    }
    // The widget receives the state of its ancestors only; its own flags are combined in for its
    // children.
    widget->tickEvent(parentsVisible, parentsEnabled, event);
}

bool hasSizeUpdate(const std::shared_ptr<IWidget>& widget) {
    // Clipped widgets count here, unlike in hasDrawUpdate().
    if (widget->getUpdates() & static_cast<int>(Update::Size)) {
        return true;
    }
    for (const auto& child : widget->getChildren()) {
        if (hasSizeUpdate(child)) {
            return true;
        }
    }
    return false;
}

void sizeHintEventRecursive(const std::shared_ptr<IWidget>& widget, const SizeHintEvent& event) {
    const auto children = widget->getChildren();
    for (const auto& child : children) {
        sizeHintEventRecursive(child, event);
    }
    widget->sizeHintEvent(event);
}

bool hasDrawUpdate(const std::shared_ptr<IWidget>& widget) {
    // This comes before the update test, so a pending draw update on a clipped widget does not
    // cause a redraw.
    if (widget->isClipped()) {
        return false;
    }
    if (widget->getUpdates() & static_cast<int>(Update::Draw)) {
        return true;
    }
    for (const auto& child : widget->getChildren()) {
        if (hasDrawUpdate(child)) {
            return true;
        }
    }
    return false;
}

void drawEventRecursive(const std::shared_ptr<IWidget>& widget, const math::Box2<int>& drawRect,
                        const DrawEvent& event) {
    const math::Box2<int>& g = widget->getGeometry();
    if (widget->isClipped() || g.max.x < g.min.x || g.max.y < g.min.y) {
        return;
    }
    if (event.render) {
        event.render->setClipRect(drawRect);
    }
    widget->drawEvent(drawRect, event);
    const math::Box2<int> childrenRect = widget->getChildrenClipRect().intersect(drawRect);
    const auto children = widget->getChildren();
    for (const auto& child : children) {
        const math::Box2<int>& childGeometry = child->getGeometry();
        if (childGeometry.intersects(childrenRect)) {
            // The area only shrinks on the way down: a child spanning 80 to 149 in an area ending
            // at 99 is drawn with 80 to 99.
            drawEventRecursive(child, childGeometry.intersect(childrenRect), event);
        }
    }
    if (event.render) {
        // The children have left their own clip rectangles in the renderer, so the widget's is set
        // again before its overlay.
        event.render->setClipRect(drawRect);
    }
    widget->drawOverlayEvent(drawRect, event);
}

} // namespace ui
} // namespace vl
