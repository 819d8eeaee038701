/*
 * Paints the popup's rows from the playlist itself, using the model index for its row number
 * alone. Rows below itemCount() are items: entryAt copies what is shown under the playlist's lock,
 * and drawEntry then paints the copy with the lock released. Later rows are the action rows, drawn
 * with a folder icon and a translated caption. The closed combo box uses the same static helpers,
 * so a change to the fonts or the layout here shows in both places.
 */
#include "app/playlist/playlistcomboboxdelegate.h"

#include "app/core/platform.h"
#include "app/dialogs/translationstrings.h"
#include "app/media/mediacontroller.h"
#include "app/media/movie.h"
#include "app/playlist/playlistcombobox.h"
#include "app/playlist/playlistcontroller.h"
#include "app/playlist/playlistneighbours.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPen>

PlaylistComboBoxDelegate::PlaylistComboBoxDelegate(QObject* parent)
    : QStyledItemDelegate(parent) {}

int PlaylistComboBoxDelegate::itemCount() {
    return static_cast<int>(GetPlaylistController()->GetPlaylistOrder().size());
}

PlaylistComboBoxDelegate::Entry PlaylistComboBoxDelegate::entryAt(int position) {
    PlaylistController* playlist = GetPlaylistController();
    Entry entry;
    playlist->Lock();
    // A position outside the playlist answers the empty record and not null, so the reads below
    // need no check. This covers a playlist that shrank after the caller counted it.
    Movie* movie = playlist->GetMoviePlaylistPosition(position);
    entry.icon = movie->GetIcon();
    entry.hasThumbnail = !movie->thumbnail.isNull();
    entry.name = QString::fromStdString(movie->name);
    // At a progress of 100 the file path is shown even if the downloading flag is still set.
    entry.detail = movie->downloading && movie->transferProgress <= 99
                       ? PlaylistComboBox::tr("Downloading: %1%").arg(movie->transferProgress)
                       : QString::fromStdString(movie->filePath);
    entry.current = GetMediaController()->currentMovieId == movie->id;
    // Lock and UnLock are paired by hand, so a return added between them would leave the playlist
    // locked.
    playlist->UnLock();
    return entry;
}

QColor PlaylistComboBoxDelegate::mainTextColour() {
    return isDarkMode() ? QColor(Qt::white) : QColor(Qt::black);
}

int PlaylistComboBoxDelegate::nameSize() {
    // The cast cuts the fraction off: a scale of 1.5 gives 13.5 and so 13 points.
    return static_cast<int>(PlaylistViewFontScale() * 9.0F);
}

int PlaylistComboBoxDelegate::detailSize() {
    return static_cast<int>(PlaylistViewFontScale() * 8.0F);
}

void PlaylistComboBoxDelegate::renderText(QPainter* painter, const QRect& rect, const QString& text,
                                          int pointSize) {
    const QFont font("helvetica", pointSize);
    painter->setFont(font);
    // The + 1 makes up for QRect's inclusive right edge, so the text may use the full width.
    const QString elided =
        QFontMetrics(font).elidedText(text, Qt::ElideRight, rect.right() - rect.left() + 1);
    painter->drawText(rect, Qt::AlignLeft, elided);
}

void PlaylistComboBoxDelegate::drawEntry(QPainter* painter, const Entry& entry, QPoint iconAt,
                                         const QRect& inner, int left, int right) {
    const QSize iconSize = entry.hasThumbnail ? QSize(80, 46) : QSize(40, 40);
    painter->drawPixmap(iconAt, entry.icon.pixmap(iconSize));
    const int half = (inner.bottom() - inner.top() + 1) / 2;
    const int nameHeight = QFontMetrics(QFont("helvetica", nameSize())).height();
    const int detailHeight = QFontMetrics(QFont("helvetica", detailSize())).height();
    // Centres both lines and their 5-pixel gap as one block. With inner from 2 to 47, half is 23;
    // with line heights of 14 and 12, y1 is 2 + 23 - 31 / 2 = 10 and the second line starts at 10
    // + 14 + 5 = 29.
    const int y1 = inner.top() + half - (nameHeight + 5 + detailHeight) / 2;
    painter->setPen(mainTextColour());
    renderText(painter, QRect(QPoint(left, y1), QPoint(right, y1 + half - 1)), entry.name,
               nameSize());
    const int y2 = y1 + nameHeight + 5;
    painter->setPen(QColor(180, 180, 180));
    renderText(painter, QRect(QPoint(left, y2), QPoint(right, y2 + half - 1)), entry.detail,
               detailSize());
}

void PlaylistComboBoxDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const {
    // The base class goes first because it paints the row's background and selection, which would
    // otherwise cover the drawing below.
    QStyledItemDelegate::paint(painter, option, index);
    const QRect r = option.rect;
    const QRect inner = r.adjusted(2, 2, -2, -2);
    const int count = itemCount();
    const int row = index.row();
    // The view uses one painter for many rows, so the pen, brush, font and hints set here are
    // undone at the end.
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    if (row < count) {
        const Entry entry = entryAt(row);
        const QPoint iconAt = entry.hasThumbnail ? QPoint(r.left() + 2, r.top() + 2)
                                                 : QPoint(r.left() + 22, r.top() + 5);
        // With a parent of another type the cast gives null and no eye is drawn.
        const auto* box = qobject_cast<const PlaylistComboBox*>(parent());
        if (box && box->allowCurrentMovieIconEnabled() && entry.current) {
            painter->drawPixmap(QPoint(r.right() - 20, r.top() + 6),
                                QIcon(PlaylistViewGraphic(":/Resources/eye.svg")).pixmap(16, 16));
        }
        drawEntry(painter, entry, iconAt, inner, r.left() + 90, r.right() - 22);
    } else {
        if (option.state & QStyle::State_Selected) {
            painter->setPen(
                QPen(QColor(67, 73, 78), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
            painter->setBrush(Qt::NoBrush);
            // A 1-pixel outline adds its width to the rectangle, so 75 x 41 covers the same 76 x
            // 42 pixels as the filled shape.
            painter->drawRoundedRect(QRect(r.left() + 4, r.top() + 4, 75, 41), 2, 2);
        } else {
            painter->setPen(Qt::NoPen);
            painter->setBrush(QColor("#2F353B"));
            painter->drawRoundedRect(QRect(r.left() + 4, r.top() + 4, 76, 42), 3, 3);
        }
        painter->drawPixmap(QPoint(r.left() + 19, r.top() + 2),
                            QIcon(PlaylistViewGraphic(":/Resources/folder.svg")).pixmap(80, 46));
        const int half = (inner.bottom() - inner.top() + 1) / 2;
        const int nameHeight = QFontMetrics(QFont("helvetica", nameSize())).height();
        const int y1 = inner.top() + half - nameHeight / 2;
        painter->setPen(mainTextColour());
        // The caption is chosen by the distance from the item count: with 3 items, row 3 asks for
        // string 0 and row 4 for string -1.
        renderText(painter, QRect(QPoint(r.left() + 90, y1), QPoint(r.right() - 10, y1 + half - 1)),
                   TranslationStrings::GetComboOrvaneString(count - row), nameSize());
    }
    painter->restore();
}

QSize PlaylistComboBoxDelegate::sizeHint(const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const {
    return QStyledItemDelegate::sizeHint(option, index);
}
