#pragma once

#include <QToolButton>

//! A tool button that shows a colour as a filled circle: the drawing colour of the application
//! state while `red` is -1, else the colour of the four ints its owner writes.
class ColourPickerButton : public QToolButton {
    Q_OBJECT

public:
    explicit ColourPickerButton(QWidget* parent = nullptr);

    int red = -1;
    int green = -1;
    int blue = -1;
    int alpha = -1;

protected:
    void paintEvent(QPaintEvent* event) override;
};
