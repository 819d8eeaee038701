#pragma once

#include <QPlainTextEdit>

//! The script console's output pane: text the user can read, select and copy but not type
//! into; the console appends to it. Files dropped on it open as scripts.
class CodeOutput : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit CodeOutput(QWidget* parent = nullptr);

    //! Inserts the text at the end and leaves the cursor there.
    void append(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};
