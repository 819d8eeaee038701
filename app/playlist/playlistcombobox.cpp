/*
 * Keeps the playlist box's rows in step with a list of item ids and paints the closed box itself.
 * A row carries an id or -1 and no text, because the painting asks PlaylistComboBoxDelegate for
 * the item at a playlist position. Row n therefore has to stand for position n, which setItems
 * relies on its caller to ensure by passing the ids in playlist order.
 */
#include "app/playlist/playlistcombobox.h"

#include "app/core/applicationcontroller.h"
#include "app/dialogs/translationstrings.h"
#include "app/playlist/playlistcomboboxdelegate.h"
#include "app/playlist/playlistneighbours.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyleOptionComboBox>
#include <QWheelEvent>

#include <algorithm>

namespace {

//! A row's data: an item's id, or -1 for the action rows.
QVariant rowData(qint64 id) {
    // setItems reads this value back with toLongLong to compare rows, so it has to stay a number.
    return id < 0 ? QVariant(-1) : QVariant(id);
}

} // namespace

PlaylistComboBox::PlaylistComboBox(QWidget* parent)
    : QComboBox(parent) {
    setStyleSheet(QString("QComboBox {     background-color:rgb(%1);     border-radius:3px; } "
                          "QComboBox::down-arrow { image:url(%2) } QComboBox::drop-down { "
                          "background-color:none; border:none; } QListView::item { height:%3px }")
                      .arg("55,55,55", PlaylistViewGraphic(":/Resources/menu_chevron.svg"))
                      .arg(50));
    // These are the view's limits before any resize, kept so that showPopup can restore them when
    // the playlist is empty.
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

void PlaylistComboBox::setItems(const std::vector<unsigned int>& ids) {
    // qint64 holds the full range of the unsigned ids and leaves -1 free for the action rows.
    std::vector<qint64> wanted(ids.begin(), ids.end());
    wanted.push_back(-1);
    wanted.push_back(-1);
    auto* rows = qobject_cast<QStandardItemModel*>(model());
    // With a model of another type the rows cannot be edited one by one, so all of them are
    // rebuilt.
    if (!rows) {
        clear();
        for (const qint64 id : wanted) {
            addItem(QIcon(), QString(), rowData(id));
        }
        return;
    }
    // What the rows hold now, then the stretch that differs between the common first and last
    // rows: a playlist that grew at its end differs only in the new rows.
    const int held = rows->rowCount();
    // A row without an item, or whose data is not a number, counts as -1.
    std::vector<qint64> shown(static_cast<size_t>(held), -1);
    for (int row = 0; row < held; ++row) {
        if (const QStandardItem* item = rows->item(row)) {
            bool isId = false;
            const qint64 id = item->data(Qt::UserRole).toLongLong(&isId);
            shown[static_cast<size_t>(row)] = isId ? id : -1;
        }
    }
    const size_t common = std::min(shown.size(), wanted.size());
    size_t first = 0;
    while (first < common && shown[first] == wanted[first]) {
        ++first;
    }
    size_t last = 0;
    // The bound keeps the common tail from overlapping the common head. For two equal lists the
    // head takes every row and the tail stays 0, so the counts below come out as 0 and not
    // negative.
    while (last < common - first &&
           shown[shown.size() - 1 - last] == wanted[wanted.size() - 1 - last]) {
        ++last;
    }
    // Going from 4, 7, -1, -1 to 4, 7, 9, -1, -1 gives first 2 and last 2, so before is 0, after
    // is 1 and a single row is inserted at 2.
    const int from = static_cast<int>(first);
    const int before = static_cast<int>(shown.size() - first - last);
    const int after = static_cast<int>(wanted.size() - first - last);
    // Rows that exist on both sides of the change are rewritten in place; the surplus is then
    // inserted or removed after them.
    const int kept = std::min(before, after);
    for (int row = from; row < from + kept; ++row) {
        if (shown[static_cast<size_t>(row)] == wanted[static_cast<size_t>(row)]) {
            continue;
        }
        if (QStandardItem* item = rows->item(row)) {
            item->setData(rowData(wanted[static_cast<size_t>(row)]), Qt::UserRole);
        } else {
            // setItem hands the new item to the model, which owns it from then on.
            auto* made = new QStandardItem(QString());
            made->setData(rowData(wanted[static_cast<size_t>(row)]), Qt::UserRole);
            rows->setItem(row, made);
        }
    }
    if (after > before) {
        QList<QStandardItem*> added;
        added.reserve(after - before);
        for (int row = from + kept; row < from + after; ++row) {
            auto* item = new QStandardItem(QString());
            item->setData(rowData(wanted[static_cast<size_t>(row)]), Qt::UserRole);
            added.append(item);
        }
        // Inserting the items in one call announces the new rows to the views once, not once per
        // row.
        rows->invisibleRootItem()->insertRows(from + kept, added);
    } else if (before > after) {
        rows->removeRows(from + kept, before - after);
    }
}

void PlaylistComboBox::wheelEvent(QWheelEvent* event) {
    // Accepting the event without calling the base class also keeps it from travelling on to the
    // parent widget.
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
    // Text and icon are painted below, so the style gets the option without them.
    option.currentText.clear();
    option.currentIcon = QIcon();
    style()->drawComplexControl(QStyle::CC_ComboBox, &option, &painter, this);

    const QRect field =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    const QRect inner = field.adjusted(3, 3, -3, -3);
    const int x = field.left();
    const int y = field.top();
    const int right = field.right();
    // QRect's bottom is inclusive, hence the + 1: a top of 3 and a bottom of 46 make 44 rows of
    // pixels and a half of 22.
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
    // The current index can be -1 or one of the action rows. With 3 items, -1 is drawn as item 0
    // and row 4 as item 2.
    const PlaylistComboBoxDelegate::Entry entry =
        PlaylistComboBoxDelegate::entryAt(std::clamp(currentIndex(), 0, count - 1));
    // The smaller type icon is centred in the thumbnail's 80 x 46 space: 3 + (80 - 40) / 2 is 23,
    // and 3 + (46 - 40) / 2 is 6.
    const QPoint iconAt = entry.hasThumbnail ? QPoint(x + 3, y + 3) : QPoint(x + 23, y + 6);
    PlaylistComboBoxDelegate::drawEntry(&painter, entry, iconAt, inner, x + 91, right - 11);
}
