#include "app/shotgun/shotgunpublishdialog.h"

#include "app/dialogs/standinwindow.h"

ShotgunPublishDialog::ShotgunPublishDialog(QWidget* parent)
    : QDialog(parent) {
    setObjectName("ShotgunPublishDialog");
    setWindowTitle(tr("Publish Notes To Flow"));
    SetUpStandInWindow(this, tr("The notes to publish to Flow will be listed here."));
}
