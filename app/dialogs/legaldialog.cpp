/*
 * Gives the shared text document dialog its object name, title and resource.
 */
#include "app/dialogs/legaldialog.h"

LegalDialog::LegalDialog(QWidget* parent)
    : TextDocumentDialog(parent, "LegalDialog", tr("Legal"), ":/Resources/text/legal.txt") {}
