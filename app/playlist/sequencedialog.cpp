#include "app/playlist/sequencedialog.h"

SequenceDialog::SequenceDialog(QWidget* parent)
    : QDialog(parent) {
    setObjectName("SequenceDialog");
    setWindowTitle(tr("Sequence"));
}
