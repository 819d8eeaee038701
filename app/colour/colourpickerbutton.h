#pragma once

#include <QColor>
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

    //! Repaints at once when the colour it would show differs from the one it last painted;
    //! the main window's refresh calls it ten times a second, and a repaint of an unchanged
    //! button would redraw the whole window.
    void repaintIfChanged();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor shownColour() const;
    QColor painted;
    bool paintedOnce = false;
};
