#pragma once

#include <QComboBox>

//! A combo box for long entries (version and component names): it takes the focus only by a
//! click, shows its current text elided in the middle to the room its icon leaves, and turns
//! with the wheel only while it has the focus, so a scrolled panel does not change it in
//! passing. Items, icons, the current index and its signals are those of `QComboBox`.
class ElidedComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit ElidedComboBox(QWidget* parent = nullptr);

    //! The current text as the box paints it at its present size.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
};
