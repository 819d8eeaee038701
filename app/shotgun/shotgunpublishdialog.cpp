#include "app/shotgun/shotgunpublishdialog.h"

ShotgunPublishDialog::ShotgunPublishDialog(QWidget* parent)
    : QDialog(parent) {
    setObjectName("ShotgunPublishDialog");
    setWindowTitle(tr("Publish Notes To Flow"));
}
