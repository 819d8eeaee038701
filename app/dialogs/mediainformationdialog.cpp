#include "app/dialogs/mediainformationdialog.h"

MovieInspectorDialog::MovieInspectorDialog(QWidget* parent)
    : QDialog(parent) {
    setObjectName("MovieInspectorDialog");
    setWindowTitle(tr("Media Information"));
}
