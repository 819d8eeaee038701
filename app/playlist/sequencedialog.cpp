#include "app/playlist/sequencedialog.h"

#include "app/dialogs/standinwindow.h"

SequenceDialog::SequenceDialog(QWidget* parent)
    : QDialog(parent) {
    setObjectName("SequenceDialog");
    setWindowTitle(tr("Sequence"));
    SetUpStandInWindow(this,
                       tr("A sequence's items, their order and handles will be edited here."));
}
