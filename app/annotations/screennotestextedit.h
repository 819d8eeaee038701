#pragma once

#include <QTextEdit>

//! The invisible editor that receives the typing of text annotations. For now the least the main
//! window's form needs: a plain text editor.
class ScreenNotesTextEdit : public QTextEdit {
    Q_OBJECT

public:
    explicit ScreenNotesTextEdit(QWidget* parent = nullptr);
};
