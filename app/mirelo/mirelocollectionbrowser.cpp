#include "app/mirelo/mirelocollectionbrowser.h"

#include "app/dialogs/standinwindow.h"

MireloCollectionBrowser::MireloCollectionBrowser(QWidget* parent)
    : QDialog(parent) {
    setObjectName("MireloCollectionBrowser");
    setWindowTitle(tr("Choose Collection"));
    SetUpStandInWindow(this, tr("A Mirelo collection will be chosen here."));
}
