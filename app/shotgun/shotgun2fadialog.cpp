/*
 * Gives the two-factor dialog its object name and title, application-modal.
 */
#include "app/shotgun/shotgun2fadialog.h"

Shotgun2FADialog::Shotgun2FADialog(QWidget* parent)
    : QDialog(parent) {
    setObjectName("Shotgun2FADialog");
    setWindowTitle(tr("Flow Two Factor Authentication"));
    setModal(true);
}
