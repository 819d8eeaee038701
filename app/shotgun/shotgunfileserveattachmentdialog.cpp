#include "app/shotgun/shotgunfileserveattachmentdialog.h"

ShotgunFileServeAttachmentDialog::ShotgunFileServeAttachmentDialog(QWidget* parent)
    : QDialog(parent) {
    setObjectName("ShotgunFileServeAttachmentDialog");
    setWindowTitle(tr("Flow Attachment"));
}
