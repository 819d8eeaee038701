#include "app/dialogs/elidedcombobox.h"

#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QWheelEvent>

namespace {

//! The current text of the option elided in the middle to the edit field, less the icon.
QString elided(const QComboBox* box, const QStyleOptionComboBox& option) {
    const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                     QStyle::SC_ComboBoxEditField, box);
    int width = field.width();
    if (!option.currentIcon.isNull()) {
        // The style leaves a gap of four pixels between the icon and the text.
        width -= option.iconSize.width() + 4;
    }
    return box->fontMetrics().elidedText(option.currentText, Qt::ElideMiddle, qMax(0, width));
}

} // namespace

ElidedComboBox::ElidedComboBox(QWidget* parent)
    : QComboBox(parent) {
    setFocusPolicy(Qt::ClickFocus);
}

QString ElidedComboBox::shownText() const {
    QStyleOptionComboBox option;
    initStyleOption(&option);
    return elided(this, option);
}

void ElidedComboBox::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    option.currentText = elided(this, option);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

void ElidedComboBox::wheelEvent(QWheelEvent* event) {
    if (hasFocus()) {
        QComboBox::wheelEvent(event);
    } else {
        // Left to the parent, which scrolls.
        event->ignore();
    }
}
