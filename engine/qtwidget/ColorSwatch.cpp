/*
 * Paints a square of one colour and, when editable, opens a colour dialog on a press. The chosen
 * colour goes through `setColor`, so edits and calls from code repaint and signal alike.
 */
#include "engine/qtwidget/ColorSwatch.h"

#include "engine/qtwidget/ColorDialog.h"
#include "engine/qtwidget/Util.h"

#include <QMouseEvent>
#include <QPainter>

namespace vl {
namespace qtwidget {

struct ColorSwatch::Private {
    image::Color4f color = image::Color4f(0.F, 0.F, 0.F, 0.F);
    int swatchSize = 20;
    bool editable = false;
};

ColorSwatch::ColorSwatch(QWidget* parent)
    : QWidget(parent)
    , _p(new Private) {}

ColorSwatch::~ColorSwatch() = default;

const image::Color4f& ColorSwatch::color() const {
    return _p->color;
}

void ColorSwatch::setSwatchSize(int value) {
    if (value == _p->swatchSize) {
        return;
    }
    _p->swatchSize = value;
    // Makes layouts ask for `minimumSizeHint` again; a size of 20 gives a 20 by 20 minimum.
    updateGeometry();
}

void ColorSwatch::setEditable(bool value) {
    _p->editable = value;
}

QSize ColorSwatch::minimumSizeHint() const {
    return QSize(_p->swatchSize, _p->swatchSize);
}

void ColorSwatch::setColor(const image::Color4f& value) {
    // Component by component: a NaN always counts as a change.
    if (value == _p->color) {
        return;
    }
    _p->color = value;
    update();
    Q_EMIT colorChanged(_p->color);
}

void ColorSwatch::mousePressEvent(QMouseEvent* event) {
    if (!_p->editable) {
        return;
    }
    event->accept();
    auto dialog = new ColorDialog(_p->color);
    // Blocks in the dialog's own event loop. An accepted but unchanged colour emits nothing, as
    // `setColor` returns early.
    if (QDialog::Accepted == dialog->exec()) {
        setColor(dialog->color());
    }
    // The dialog has no parent to delete it, and its colour must be read before this.
    delete dialog;
}

void ColorSwatch::mouseReleaseEvent(QMouseEvent* event) {
    if (_p->editable) {
        event->accept();
    }
}

void ColorSwatch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), toQt(_p->color));
}

} // namespace qtwidget
} // namespace vl
