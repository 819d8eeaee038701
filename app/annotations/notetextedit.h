#pragma once

#include <QTextEdit>

//! The entry box for a new comment, at the bottom of the comments window and of the side
//! panel's comments view. Return submits (Alt+Return breaks the line), Escape cancels; without
//! the asset-service rights it takes no keys and no focus.
class NoteTextEdit : public QTextEdit {
    Q_OBJECT

public:
    explicit NoteTextEdit(QWidget* parent = nullptr);

    //! The tool tip and placeholder for the user's rights: "Add comment here...", or "New
    //! comments are disabled..." in an open share without them.
    void UpdateToolTipAndPlaceholderText();

    //! On focus, ask first when a cell of the owner has its inline editor open.
    bool checkInlineEdits = false;
    //! The box belongs to the side panel (else to the comments window).
    bool inSidebar = false;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
};
