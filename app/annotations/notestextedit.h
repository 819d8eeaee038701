#pragma once

#include <QTextEdit>

//! A plain note editor that shows "Enter text here..." while it is empty and has no focus;
//! Return and Escape leave it (Alt+Return breaks the line).
class NotesTextEdit : public QTextEdit {
    Q_OBJECT

public:
    explicit NotesTextEdit(QWidget* parent = nullptr);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};
