#include "app/dialogs/timecodedialog.h"

TimeCodeDialog::TimeCodeDialog(QWidget* parent)
    : QDialog(parent) {
    setObjectName("TimeCodeDialog");
    setWindowTitle(tr("Timecode"));
}
