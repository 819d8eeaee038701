#pragma once

#include "app/dialogs/filedroplineedit.h"

//! The colour dialog's profile path line: Return hands the focus back to the dialog (so the line
//! is left), and leaving the line stores its path in the current profile.
class ColourGlueLineEdit : public FileDropLineEdit {
    Q_OBJECT

public:
    explicit ColourGlueLineEdit(QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;
};
