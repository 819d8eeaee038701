/*
 * Gives the dialog its object name and translated title.
 */
#include "app/viewing/colourmeterdialog.h"

ColourMeterDialog::ColourMeterDialog(QWidget* parent)
    : QDialog(parent) {
    setObjectName("ColourMeterDialog");
    setWindowTitle(tr("Colour Meter"));
}
