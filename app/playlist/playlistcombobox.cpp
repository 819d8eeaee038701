#include "app/playlist/playlistcombobox.h"

#include "app/core/applicationcontroller.h"
#include "app/dialogs/translationstrings.h"
#include "app/playlist/playlistcomboboxdelegate.h"
#include "app/playlist/playlistneighbours.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QWheelEvent>

#include <algorithm>

PlaylistComboBox::PlaylistComboBox(QWidget* parent)
    : QComboBox(parent) {
    setStyleSheet(QString("QComboBox {     background-color:rgb(%1);     border-radius:3px; } "
                          "QComboBox::down-arrow { image:url(%2) } QComboBox::drop-down { "
                          "background-color:none; border:none; } QListView::item { height:%3px }")
                      .arg("55,55,55", PlaylistViewGraphic(":/Resources/menu_chevron.svg"))
                      .arg(50));
    popupMinimumWidth = view()->minimumSize().width();
    popupMaximumWidth = view()->maximumSize().width();
}

void PlaylistComboBox::setAddLocalFile(bool value) {
    if (value != addLocalFile) {
        addLocalFile = value;
        update();
    }
}

void PlaylistComboBox::setAllowDropdownResize(bool value) {
    allowDropdownResize = value;
}

void PlaylistComboBox::setAllowCurrentMovieIcon(bool value) {
    allowCurrentMovieIcon = value;
}

void PlaylistComboBox::renderText(QPainter* painter, const QRect& rect, const QString& text,
                                  int pointSize) {
    PlaylistComboBoxDelegate::renderText(painter, rect, text, pointSize);
}

void PlaylistComboBox::wheelEvent(QWheelEvent* event) {
    event->accept();
}

void PlaylistComboBox::showPopup() {
    if (!GetApplicationController()->CheckUserCanControl(false)) {
        return;
    }
    if (allowDropdownResize) {
        if (PlaylistComboBoxDelegate::itemCount() > 0) {
            view()->setMinimumWidth(500);
            view()->setMaximumWidth(500);
        } else {
            view()->setMinimumWidth(popupMinimumWidth);
            view()->setMaximumWidth(popupMaximumWidth);
        }
    }
    QComboBox::showPopup();
}

void PlaylistComboBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.currentText.clear();
    option.currentIcon = QIcon();
    style()->drawComplexControl(QStyle::CC_ComboBox, &option, &painter, this);

    const QRect field =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    const QRect inner = field.adjusted(3, 3, -3, -3);
    const int x = field.left();
    const int y = field.top();
    const int right = field.right();
    const int half = (inner.bottom() - inner.top() + 1) / 2;
    const int count = PlaylistComboBoxDelegate::itemCount();
    if (0 == count) {
        if (!addLocalFile) {
            return;
        }
        painter.drawPixmap(QPoint(x + 20, y + 3),
                           QIcon(PlaylistViewGraphic(":/Resources/folder.svg")).pixmap(46, 46));
        const int nameSize = PlaylistComboBoxDelegate::nameSize();
        const int y1 = inner.top() + half - QFontMetrics(QFont("helvetica", nameSize)).height() / 2;
        painter.setPen(PlaylistComboBoxDelegate::mainTextColour());
        renderText(&painter, QRect(QPoint(x + 91, y1), QPoint(right - 11, y1 + half - 1)),
                   TranslationStrings::GetComboOrvaneString(0), nameSize);
        return;
    }
    const PlaylistComboBoxDelegate::Entry entry =
        PlaylistComboBoxDelegate::entryAt(std::clamp(currentIndex(), 0, count - 1));
    const QPoint iconAt = entry.hasThumbnail ? QPoint(x + 3, y + 3) : QPoint(x + 23, y + 6);
    PlaylistComboBoxDelegate::drawEntry(&painter, entry, iconAt, inner, x + 91, right - 11);
}
