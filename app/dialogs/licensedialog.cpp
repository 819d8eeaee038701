/*
 * Sets up the shared text document dialog for the licence text resource.
 */
#include "app/dialogs/licensedialog.h"

LicenseDialog::LicenseDialog(QWidget* parent)
    : TextDocumentDialog(parent, "LicenseDialog", tr("License Agreement"),
                         ":/Resources/text/license.txt") {}
