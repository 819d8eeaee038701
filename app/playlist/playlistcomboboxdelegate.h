#pragma once

#include <QIcon>
#include <QString>
#include <QStyledItemDelegate>

class QPainter;

//! Draws the rows of the playlist combo box's popup: each playlist item with its icon, name and
//! second line, then the two action rows ("SHOW PLAYLIST", "ADD FROM MIRELO").
class PlaylistComboBoxDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    //! What a row shows of one playlist item, copied under the playlist lock so that painting
    //! never reads a record another thread may be changing.
    struct Entry {
        QIcon icon;
        bool hasThumbnail = false;
        QString name;
        //! The download progress while downloading (at most 99 %), else the file path.
        QString detail;
        bool current = false;
    };

    explicit PlaylistComboBoxDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    //! The number of playlist items.
    static int itemCount();
    //! The item at a playlist position (the empty record's values outside the playlist).
    static Entry entryAt(int position);
    //! One line of text in "helvetica" at the point size, cut with an ellipsis at the right.
    static void renderText(QPainter* painter, const QRect& rect, const QString& text,
                           int pointSize);
    //! The icon at `iconAt` (thumbnails 80 x 46, type icons 40 x 40), then the name and the
    //! second line centred on `inner`, between `left` and `right`.
    static void drawEntry(QPainter* painter, const Entry& entry, QPoint iconAt, const QRect& inner,
                          int left, int right);
    //! White in dark mode, black otherwise.
    static QColor mainTextColour();
    static int nameSize();
    static int detailSize();
};
