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
    if (_clickable && event->button() == Qt::LeftButton && rect().contains(event->pos())) {
        emit clicked();
    }
}

QSize ElidedLabel::minimumSizeHint() const {
    return QSize(0, QLabel::minimumSizeHint().height());
}

void ElidedLabel::setText(const QString& text) {
    _fullText = text;
    setToolTip(text);
    updateElidedText();
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    updateElidedText();
}

void ElidedLabel::updateElidedText() {
    const QFontMetrics metrics(font());
    QLabel::setText(metrics.elidedText(_fullText, Qt::ElideRight, contentsRect().width()));
}
