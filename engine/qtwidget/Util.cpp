/*
 * Converts sizes and colours between the engine and Qt, and draws icons tinted to suit a palette.
 * An icon is loaded from the resources by name, and its pixels are scaled by the wanted colour,
 * either on demand in an icon engine or once for a pixmap. For buttons and labels, a follower
 * object attached to the widget repeats the tinting whenever the palette changes. Each widget has
 * at most one such follower, so setting another name replaces its update.
 */
#include "engine/qtwidget/Util.h"

#include <QtGui/QIconEngine>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOption>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <functional>
#include <utility>

namespace vl {
namespace qtwidget {

QSize toQt(const math::Size2<int>& value) {
    return QSize(value.w, value.h);
}

math::Size2<int> fromQt(const QSize& value) {
    return math::Size2<int>(value.width(), value.height());
}

// QColor stores these channels as 16-bit integers, so a colour converted there and back can differ
// slightly from the original floats.
QColor toQt(const image::Color4f& value) {
    return QColor::fromRgbF(value.r, value.g, value.b, value.a);
}

image::Color4f fromQt(const QColor& value) {
    return image::Color4f(value.redF(), value.greenF(), value.blueF(), value.alphaF());
}

void setFloatOnTop(bool value, QWidget* widget) {
    const Qt::WindowFlags flags = widget->windowFlags();
    const bool onTop = flags.testFlag(Qt::WindowStaysOnTopHint);
    // Changing the window flags makes Qt hide the widget, hence the show() afterwards. Leaving
    // equal flags alone avoids that round trip, and a widget that was hidden is shown only when
    // the hint really changes.
    if (value != onTop) {
        widget->setWindowFlags(value ? (flags | Qt::WindowStaysOnTopHint)
                                     : (flags & ~Qt::WindowStaysOnTopHint));
        widget->show();
    }
}

namespace {

//! The grey the icon generator fills the icons with.
constexpr int iconGrey = 240;

QString iconPath(const QString& name) {
    return QString(":/Icons/%1.svg").arg(name);
}

// With a colour channel of 30, a pixel at 240 becomes 240 * 30 / 240 = 30 and one at 120 becomes
// 15. With a channel of 255, a pixel at 255 would give 270, so the result is capped at 255. Alpha
// is kept. A null image has no rows and comes back null.
QImage tinted(QImage image, const QColor& colour) {
    // The loop reads each pixel as a QRgb, which needs this 32-bit layout; it is not
    // premultiplied, so colour can be scaled apart from alpha.
    image = image.convertToFormat(QImage::Format_ARGB32);
    const int r = colour.red();
    const int g = colour.green();
    const int b = colour.blue();
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = line[x];
            line[x] = qRgba(std::min(255, qRed(c) * r / iconGrey),
                            std::min(255, qGreen(c) * g / iconGrey),
                            std::min(255, qBlue(c) * b / iconGrey), qAlpha(c));
        }
    }
    return image;
}

//! Draws the original icon at the size asked for and tints it; the other modes (disabled,
//! selected) are made from the tinted pixmap as the style makes them.
class TintedIconEngine final : public QIconEngine {
public:
    TintedIconEngine(const QIcon& icon, const QColor& colour)
        : _icon(icon)
        , _colour(colour) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        // Asking for the device's pixel ratio keeps the icon sharp on dense screens; a painter
        // without a device counts as 1.
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        painter->drawPixmap(rect, scaledPixmap(rect.size(), mode, state, ratio));
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return scaledPixmap(size, mode, state, 1.0);
    }

    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        // The source is always taken in Normal mode, so the tint never lands on an already greyed
        // icon; the style derives the other modes from the tinted result.
        QPixmap out = QPixmap::fromImage(
            tinted(_icon.pixmap(size, scale, QIcon::Normal, state).toImage(), _colour));
        out.setDevicePixelRatio(scale);
        if (mode != QIcon::Normal && QApplication::style()) {
            QStyleOption option;
            // The engine knows no widget, so the style works from the application's palette here.
            option.palette = QApplication::palette();
            out = QApplication::style()->generatedIconPixmap(mode, out, &option);
        }
        return out;
    }

    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return _icon.actualSize(size, mode, state);
    }

    QIconEngine* clone() const override { return new TintedIconEngine(_icon, _colour); }

    QString key() const override { return "vl::qtwidget::TintedIconEngine"; }

private:
    QIcon _icon;
    QColor _colour;
};

//! Runs the update when the watched widget's palette changes; a child of the widget.
class PaletteFollower final : public QObject {
public:
    // Being a child of the widget, the follower is deleted with it, which keeps the raw pointer
    // captured by the update valid. The update also runs at once, so it must be callable: an empty
    // std::function would throw.
    PaletteFollower(QWidget* widget, std::function<void()> update)
        : QObject(widget)
        , _update(std::move(update)) {
        setObjectName("vl::qtwidget::PaletteFollower");
        widget->installEventFilter(this);
        _update();
    }

    void setUpdate(std::function<void()> update) {
        _update = std::move(update);
        _update();
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == parent() && QEvent::PaletteChange == event->type()) {
            _update();
        }
        // False lets the event carry on to the widget, which still has to react to its new
        // palette.
        return false;
    }

private:
    std::function<void()> _update;
};

// The follower is found by object name among the direct children, and the static_cast relies on no
// other kind of object bearing that name.
void followPalette(QWidget* widget, std::function<void()> update) {
    for (QObject* child : widget->children()) {
        if (child->objectName() == "vl::qtwidget::PaletteFollower") {
            static_cast<PaletteFollower*>(child)->setUpdate(std::move(update));
            return;
        }
    }
    new PaletteFollower(widget, std::move(update));
}

} // namespace

// The QIcon takes ownership of the engine.
QIcon paletteIcon(const QString& name, const QColor& colour) {
    return QIcon(new TintedIconEngine(QIcon(iconPath(name)), colour));
}

QPixmap palettePixmap(const QString& name, const QColor& colour) {
    const QPixmap original(iconPath(name));
    QPixmap out = QPixmap::fromImage(tinted(original.toImage(), colour));
    out.setDevicePixelRatio(original.devicePixelRatio());
    return out;
}

void setPaletteIcon(QAbstractButton* button, const QString& name) {
    // The colour is looked up inside the lambda, so each run reads the palette as it is then.
    followPalette(button, [button, name] {
        button->setIcon(paletteIcon(name, button->palette().color(button->foregroundRole())));
    });
}

void setPalettePixmap(QLabel* label, const QString& name) {
    followPalette(label, [label, name] {
        label->setPixmap(palettePixmap(name, label->palette().color(label->foregroundRole())));
    });
}

} // namespace qtwidget
} // namespace vl
