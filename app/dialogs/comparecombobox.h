#pragma once

#include <QComboBox>
#include <QStyledItemDelegate>

//! The item lists of the compare dialog: a combo box whose entries carry a playlist item id as
//! user data (Qt::UserRole) and are drawn from that item.
class CompareComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit CompareComboBox(QWidget* parent = nullptr);

protected:
    //! Draws the current entry as the delegate draws a list entry.
    void paintEvent(QPaintEvent* event) override;
};

//! Draws an entry of the compare lists from its playlist item: the thumbnail or icon, the name,
//! "Downloading: %1%" while the item downloads, "No Version To Compare" for an id that names no
//! item. An entry without an id is drawn empty.
class CompareComboBoxDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit CompareComboBoxDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    //! The entry's texts for an item id: its name and its status line.
    static void EntryTexts(const QVariant& id, QString& name, QString& status);
    //! Paints an entry for an item id into a rectangle.
    static void PaintEntry(QPainter* painter, const QRect& rect, const QVariant& id,
                           bool highlighted);
};
