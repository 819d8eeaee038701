#include "app/orvane/orvanepublishdialog.h"

#include "app/dialogs/standinwindow.h"

OrvanePublishDialog::OrvanePublishDialog(QWidget* parent)
    : QDialog(parent) {
    setObjectName("OrvanePublishDialog");
    setWindowTitle(tr("Publish Notes To Orvane"));
    SetUpStandInWindow(this, tr("The notes to publish to Orvane will be listed here."));
}
