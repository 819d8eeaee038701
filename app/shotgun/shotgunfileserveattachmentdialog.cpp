#include "app/shotgun/shotgunfileserveattachmentdialog.h"

#include "app/dialogs/standinwindow.h"

ShotgunFileServeAttachmentDialog::ShotgunFileServeAttachmentDialog(QWidget* parent)
    : QDialog(parent) {
    setObjectName("ShotgunFileServeAttachmentDialog");
    setWindowTitle(tr("Flow Attachment"));
    SetUpStandInWindow(this, tr("The address of a Flow attachment to add will be entered here."));
}
