#pragma once

#include <QLayout>
#include <QList>

//! A layout that places its items left to right and wraps them into further lines. Deleting it
//! deletes its items.
class FlowLayout : public QLayout {
public:
    FlowLayout(QWidget* parent, int margin, int horizontalSpacing, int verticalSpacing);
    FlowLayout(int margin, int horizontalSpacing, int verticalSpacing);
    ~FlowLayout() override;

    //! Removes and deletes every item and its widget.
    void clear();

    void addItem(QLayoutItem* item) override;
    int horizontalSpacing() const { return hSpace; }
    int verticalSpacing() const { return vSpace; }
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    int count() const override { return static_cast<int>(items.size()); }
    QLayoutItem* itemAt(int index) const override { return items.value(index); }
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;
    QSize sizeHint() const override { return minimumSize(); }
    QLayoutItem* takeAt(int index) override;

private:
    int doLayout(const QRect& rect, bool testOnly) const;

    QList<QLayoutItem*> items;
    int hSpace;
    int vSpace;
};
