/*
 * Sets only the object name and the translated window title.
 */
#include "app/viewing/colourpickerdialog.h"

ColourPickerDialog::ColourPickerDialog(QWidget* parent)
    : QDialog(parent) {
    setObjectName("ColourPickerDialog");
    setWindowTitle(tr("Colour Picker"));
}
