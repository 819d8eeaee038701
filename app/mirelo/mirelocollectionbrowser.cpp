#include "app/mirelo/mirelocollectionbrowser.h"

MireloCollectionBrowser::MireloCollectionBrowser(QWidget* parent)
    : QDialog(parent) {
    setObjectName("MireloCollectionBrowser");
    setWindowTitle(tr("Choose Collection"));
}
