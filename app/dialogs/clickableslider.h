#pragma once

#include <QSlider>

//! A slider whose value jumps to the pressed position and follows the mouse while dragging,
//! emitting the ordinary value-changed signal for each change. It can draw its value as a
//! percentage.
class ClickableSlider : public QSlider {
    Q_OBJECT

public:
    explicit ClickableSlider(QWidget* parent = nullptr);
    ClickableSlider(Qt::Orientation orientation, QWidget* parent = nullptr);

    void setShowPercentage(bool on);
    //! The value under a position in the widget.
    int valueAt(const QPoint& position) const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool percentage = false;
};
