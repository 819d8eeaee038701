#include "app/viewing/colourgluedialog.h"

ColourGlueDialog::ColourGlueDialog(QWidget* parent)
    : QDialog(parent) {
    setObjectName("ColourGlueDialog");
    setWindowTitle(tr("Colour Grading"));
}
