#pragma once

#include "engine/ui/IWidget.h"

namespace vl {
namespace ui {

//! The passes a host runs over a widget tree (the window clip pass is
//! IWindow::_clipEventRecursive).

//! The tick pass, children before their parent; the window gets true, true and passes each
//! child its own received values combined with its own visible and enabled flags.
void tickEventRecursive(const std::shared_ptr<IWidget>&, bool parentsVisible, bool parentsEnabled,
                        const TickEvent&);

//! Whether any widget of the tree has the Size update.
bool hasSizeUpdate(const std::shared_ptr<IWidget>&);

//! The size-hint pass, children before their parent.
void sizeHintEventRecursive(const std::shared_ptr<IWidget>&, const SizeHintEvent&);

//! Whether any widget that is not clipped has the Draw update; a clipped widget hides its
//! subtree.
bool hasDrawUpdate(const std::shared_ptr<IWidget>&);

//! The draw pass: the widget with the renderer's clip rectangle set to the draw area, then
//! its children that meet its children clip rectangle, then its overlay. The window's draw
//! area is the whole frame. Clipped widgets and widgets with an inverted geometry are
//! skipped.
void drawEventRecursive(const std::shared_ptr<IWidget>&, const math::Box2<int>& drawRect,
                        const DrawEvent&);

} // namespace ui
} // namespace vl
