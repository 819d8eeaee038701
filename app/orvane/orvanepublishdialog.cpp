#include "app/orvane/orvanepublishdialog.h"

OrvanePublishDialog::OrvanePublishDialog(QWidget* parent)
    : QDialog(parent) {
    setObjectName("OrvanePublishDialog");
    setWindowTitle(tr("Publish Notes To Orvane"));
}
