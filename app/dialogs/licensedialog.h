#pragma once

#include "app/dialogs/textdocumentdialog.h"

//! The program's licence agreement.
class LicenseDialog : public TextDocumentDialog {
    Q_OBJECT

public:
    explicit LicenseDialog(QWidget* parent = nullptr);
};
