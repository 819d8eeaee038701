#include "engine/qtwidget/Util.h"

#include <QtWidgets/QWidget>

namespace vl {
namespace qtwidget {

QSize toQt(const math::Size2<int>& value) {
    return QSize(value.w, value.h);
}

math::Size2<int> fromQt(const QSize& value) {
    return math::Size2<int>(value.width(), value.height());
}

QColor toQt(const image::Color4f& value) {
    return QColor::fromRgbF(value.r, value.g, value.b, value.a);
}

image::Color4f fromQt(const QColor& value) {
    return image::Color4f(value.redF(), value.greenF(), value.blueF(), value.alphaF());
}

void setFloatOnTop(bool value, QWidget* widget) {
    const Qt::WindowFlags flags = widget->windowFlags();
    const bool onTop = flags.testFlag(Qt::WindowStaysOnTopHint);
    if (value != onTop) {
        widget->setWindowFlags(value ? (flags | Qt::WindowStaysOnTopHint)
                                     : (flags & ~Qt::WindowStaysOnTopHint));
        widget->show();
    }
}

} // namespace qtwidget
} // namespace vl
