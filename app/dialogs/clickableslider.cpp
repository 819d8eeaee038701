/*
 * Replaces the slider's left-button handling so that the value jumps to the pointer, and leaves
 * other buttons to QSlider. Press and drag both go through valueAt, and the slider-down state
 * links press to release.
 */
#include "app/dialogs/clickableslider.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>

ClickableSlider::ClickableSlider(QWidget* parent)
    : ClickableSlider(Qt::Horizontal, parent) {}

ClickableSlider::ClickableSlider(Qt::Orientation orientation, QWidget* parent)
    : QSlider(orientation, parent) {}

void ClickableSlider::setShowPercentage(bool on) {
    percentage = on;
    update();
}

int ClickableSlider::valueAt(const QPoint& position) const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect groove =
        style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    const QRect handle =
        style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    if (orientation() == Qt::Horizontal) {
        // The handle's centre travels the groove's length less one handle, so half a handle is
        // taken off the position. With a 200 pixel groove at 0, a 20 pixel handle and a range of 0
        // to 100, a press at 100 gives 90 of 180, value 50.
        const int span = groove.width() - handle.width();
        return QStyle::sliderValueFromPosition(minimum(), maximum(),
                                               position.x() - groove.x() - handle.width() / 2, span,
                                               option.upsideDown);
    }
    const int span = groove.height() - handle.height();
    return QStyle::sliderValueFromPosition(minimum(), maximum(),
                                           position.y() - groove.y() - handle.height() / 2, span,
                                           option.upsideDown);
}

void ClickableSlider::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        setValue(valueAt(event->position().toPoint()));
        // Set after the value, so the jump itself is not reported as a slider move; the drags that
        // follow are.
        setSliderDown(true);
        event->accept();
        return;
    }
    QSlider::mousePressEvent(event);
}

void ClickableSlider::mouseMoveEvent(QMouseEvent* event) {
    // A move event has no button of its own, so the held buttons are tested.
    if (event->buttons() & Qt::LeftButton) {
        setValue(valueAt(event->position().toPoint()));
        event->accept();
        return;
    }
    QSlider::mouseMoveEvent(event);
}

void ClickableSlider::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && isSliderDown()) {
        setSliderDown(false);
        event->accept();
        return;
    }
    QSlider::mouseReleaseEvent(event);
}

void ClickableSlider::paintEvent(QPaintEvent* event) {
    QSlider::paintEvent(event);
    // An empty range would divide by zero below.
    if (!percentage || maximum() == minimum()) {
        return;
    }
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    // Measured from the minimum and cut to a whole number: 100 in a range of 50 to 250 gives 25.
    const int percent = 100 * (value() - minimum()) / (maximum() - minimum());
    painter.drawText(rect(), Qt::AlignCenter, QString("%1%").arg(percent));
}
