/*
 * Builds an empty dialog that gets just an object name and a translated title.
 */
#include "app/dialogs/movieinspectordialog.h"

MovieInspectorDialog::MovieInspectorDialog(QWidget* parent)
    : QDialog(parent) {
    setObjectName("MovieInspectorDialog");
    setWindowTitle(tr("Media Information"));
}
