#include "app/dialogs/elidedlabel.h"

#include <QFontMetrics>
#include <QResizeEvent>

ElidedLabel::ElidedLabel(QWidget* parent)
    : QLabel(parent) {}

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
