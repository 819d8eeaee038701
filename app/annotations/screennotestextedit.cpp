#include "app/annotations/screennotestextedit.h"

ScreenNotesTextEdit::ScreenNotesTextEdit(QWidget* parent)
    : QTextEdit(parent) {}
