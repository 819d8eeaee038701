/*
 * Draws a combo box whose entries are playlist movies, each with a thumbnail, a name and an
 * optional status line. An entry carries a movie id in its user role, and the movie is looked up
 * afresh at each paint, so names and download progress are current as of the last repaint. The
 * closed box and the list share PaintEntry, which keeps them alike. Playlist access is bracketed
 * by Lock and UnLock.
 */
#include "app/dialogs/comparecombobox.h"

#include "app/media/movie.h"
#include "app/playlist/playlistcontroller.h"

#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStylePainter>

namespace {

constexpr int EntryHeight = 52;
constexpr int ThumbnailWidth = 80;

} // namespace

CompareComboBox::CompareComboBox(QWidget* parent)
    : QComboBox(parent) {
    setStyleSheet("QComboBox { background-color: rgb(55, 55, 55); border-radius: 3px; }"
                  "QComboBox::down-arrow { image: url(:/Resources/menu_chevron.svg); "
                  "width: 12px; height: 12px; }");
}

void CompareComboBox::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.currentText.clear();
    option.currentIcon = QIcon();
    // The style draws the frame and arrow here; the entry itself is painted over the edit field
    // below.
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect field =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    if (currentIndex() >= 0) {
        CompareComboBoxDelegate::PaintEntry(&painter, field, currentData(Qt::UserRole), false);
    }
}

CompareComboBoxDelegate::CompareComboBoxDelegate(QObject* parent)
    : QStyledItemDelegate(parent) {}

// An invalid id leaves both texts empty, an id without a movie gives a status and no name, and a
// downloading movie gives both, such as "Downloading: 40%".
void CompareComboBoxDelegate::EntryTexts(const QVariant& id, QString& name, QString& status) {
    name.clear();
    status.clear();
    if (!id.isValid()) {
        return;
    }
    PlaylistController* playlist = GetPlaylistController();
    playlist->Lock();
    Movie* movie = playlist->GetMovie(id.toUInt());
    if (MovieIndex_Invalid == movie->id) {
        status = tr("No Version To Compare");
    } else {
        // Copied while the lock is held, so the movie pointer is not used after UnLock.
        name = QString::fromStdString(movie->name);
        if (movie->downloading) {
            status = tr("Downloading: %1%").arg(movie->transferProgress);
        }
    }
    playlist->UnLock();
}

void CompareComboBoxDelegate::PaintEntry(QPainter* painter, const QRect& rect, const QVariant& id,
                                         bool highlighted) {
    if (!id.isValid()) {
        return;
    }
    QString name;
    QString status;
    // EntryTexts takes and releases the lock itself, so it is called before the lock for the icon
    // is taken.
    EntryTexts(id, name, status);
    QIcon icon;
    PlaylistController* playlist = GetPlaylistController();
    playlist->Lock();
    Movie* movie = playlist->GetMovie(id.toUInt());
    if (MovieIndex_Invalid != movie->id) {
        icon = movie->GetIcon();
    }
    playlist->UnLock();
    // The painter belongs to the caller, so the pen changes below must be undone before returning.
    painter->save();
    if (highlighted) {
        painter->fillRect(rect, QColor(80, 80, 80));
    }
    const QRect inner = rect.adjusted(4, 4, -4, -4);
    QRect thumb(inner.left(), inner.top(), ThumbnailWidth, inner.height());
    if (!icon.isNull()) {
        icon.paint(painter, thumb, Qt::AlignCenter);
    }
    // In a 300 x 52 entry the inner area is 292 x 44, and the text starts 92 pixels from the left
    // and is 204 wide.
    QRect text = inner.adjusted(ThumbnailWidth + 8, 0, 0, 0);
    painter->setPen(Qt::white);
    const QFontMetrics metrics(painter->font());
    if (status.isEmpty()) {
        // Eliding in the middle keeps both ends of a long name readable.
        painter->drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
                          metrics.elidedText(name, Qt::ElideMiddle, text.width()));
    } else {
        // The name sits at the bottom of the upper half and the status at the top of the lower, so
        // the two lines meet at the middle.
        const int half = text.height() / 2;
        painter->drawText(QRect(text.left(), text.top(), text.width(), half),
                          Qt::AlignBottom | Qt::AlignLeft,
                          metrics.elidedText(name, Qt::ElideMiddle, text.width()));
        painter->setPen(QColor(170, 170, 170));
        painter->drawText(QRect(text.left(), text.top() + half, text.width(), half),
                          Qt::AlignTop | Qt::AlignLeft, status);
    }
    painter->restore();
}

void CompareComboBoxDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const {
    PaintEntry(painter, option.rect, index.data(Qt::UserRole),
               option.state.testFlag(QStyle::State_Selected));
}

QSize CompareComboBoxDelegate::sizeHint(const QStyleOptionViewItem& option,
                                        const QModelIndex&) const {
    // The height is fixed whatever the entry holds, so a status that comes or goes does not shift
    // the list.
    return QSize(option.rect.width(), EntryHeight);
}
