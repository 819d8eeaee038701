#pragma once

#include "app/dialogs/textdocumentdialog.h"

//! The notices of the libraries the program links.
class LegalDialog : public TextDocumentDialog {
    Q_OBJECT

public:
    explicit LegalDialog(QWidget* parent = nullptr);
};
