#pragma once

#include <QTextEdit>

//! The inline editor of a comment cell, for replies and edits: Return submits (Alt+Return
//! breaks the line) and Escape cancels, told to the cell's owner.
class InlineNoteTextEdit : public QTextEdit {
    Q_OBJECT

public:
    explicit InlineNoteTextEdit(QWidget* parent = nullptr);

    //! The cell lives in the side panel (else in the comments window).
    bool inSidebar = true;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
};
