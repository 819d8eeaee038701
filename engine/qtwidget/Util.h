#pragma once

#include "engine/core/Color.h"
#include "engine/core/Size.h"

#include <QtGui/QColor>
#include <QtCore/QSize>

class QWidget;

namespace vl {
namespace qtwidget {

QSize toQt(const math::Size2<int>&);
math::Size2<int> fromQt(const QSize&);

//! The four channels, each from 0 to 1.
QColor toQt(const image::Color4f&);
image::Color4f fromQt(const QColor&);

//! Adds or removes the stay-on-top hint of the widget's window and shows it again when that
//! changed the flags.
void setFloatOnTop(bool, QWidget*);

} // namespace qtwidget
} // namespace vl
