#pragma once

#include "engine/core/Color.h"
#include "engine/core/Size.h"

#include <QtGui/QColor>
#include <QtGui/QIcon>
#include <QtGui/QPixmap>
#include <QtCore/QSize>

class QAbstractButton;
class QLabel;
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

//! The engine's icon ":/Icons/<name>.svg" in the colour given: the icons are drawn light grey
//! (#f0f0f0), and every pixel is scaled by the colour over that grey, so the light parts take
//! the colour and darker parts keep their shade relative to it. Any size is drawn on demand.
QIcon paletteIcon(const QString& name, const QColor&);
//! The same icon as a pixmap at its own size.
QPixmap palettePixmap(const QString& name, const QColor&);

//! Gives the button the icon in its palette's colour for its foreground role (the button text),
//! again whenever that palette changes, so it shows on a light palette as on a dark one.
void setPaletteIcon(QAbstractButton*, const QString& name);
//! The same for a label's pixmap; a later call with another name replaces the first.
void setPalettePixmap(QLabel*, const QString& name);

} // namespace qtwidget
} // namespace vl
