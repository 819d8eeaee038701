#pragma once

#include <QDialog>
#include <QString>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

//! The one form under every message box of the program: an empty window title, a bold title
//! label, the text label and a row of buttons on the right. Texts are shown as typed unless the
//! box is made for rich text; only then do links open in the browser.
class TobrikMessageBox : public QDialog {
    Q_OBJECT

public:
    TobrikMessageBox(QWidget* parent, const QString& title, const QString& text, bool richText);

    //! Adds a button to the row; the first added is the leftmost.
    QPushButton* addButton(const QString& text);
    //! Gives the button the keyboard focus and makes it the one Return presses.
    void focusButton(QPushButton* button);
    //! The button that closed the box (none when it was closed otherwise).
    QPushButton* clickedButton() const { return clicked; }
    //! Room for the text: the box's width less its margins.
    int getTextSpaceWidth() const;

    QLabel* titleLabel() const { return title; }
    QLabel* textLabel() const { return text; }
    //! A place under the text for extra controls (the check box).
    QVBoxLayout* extraLayout() const { return extras; }

private:
    QLabel* title = nullptr;
    QLabel* text = nullptr;
    QVBoxLayout* extras = nullptr;
    QHBoxLayout* buttons = nullptr;
    QPushButton* clicked = nullptr;
};
