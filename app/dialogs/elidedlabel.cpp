/*
 * Keeps the whole text in `_fullText` and hands QLabel only a shortened copy, which
 * updateElidedText rebuilds when setText brings a new text, the label is resized or its font
 * changes.
 */
#include "app/dialogs/elidedlabel.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QResizeEvent>

ElidedLabel::ElidedLabel(QWidget* parent)
    : QLabel(parent) {}

ElidedLabel::ElidedLabel(QWidget* parent, Qt::WindowFlags flags)
    : QLabel(parent, flags) {}

void ElidedLabel::setClickable(bool on) {
    _clickable = on;
    setCursor(on ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void ElidedLabel::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    // A press dragged off the label and released outside it is no click.
    if (_clickable && event->button() == Qt::LeftButton && rect().contains(event->pos())) {
        emit clicked();
    }
}

QSize ElidedLabel::minimumSizeHint() const {
    return QSize(0, QLabel::minimumSizeHint().height());
}

// QLabel::setText is not virtual: a call through a QLabel pointer skips the eliding and leaves
// `_fullText` as it was.
void ElidedLabel::setText(const QString& text) {
    // Lists refresh their rows often with the text they show: shaping it again costs more than
    // the rest of such a refresh.
    if (_elided && text == _fullText) {
        return;
    }
    _fullText = text;
    setToolTip(text);
    updateElidedText();
}

void ElidedLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    // Before the first elision `_fullText` may not match what QLabel shows, so there is nothing to
    // rebuild from.
    if (_elided && QEvent::FontChange == event->type()) {
        updateElidedText();
    }
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    updateElidedText();
}

void ElidedLabel::updateElidedText() {
    _elided = true;
    const QFontMetrics metrics(font());
    QLabel::setText(metrics.elidedText(_fullText, Qt::ElideRight, contentsRect().width()));
}
