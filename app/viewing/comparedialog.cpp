#include "app/viewing/comparedialog.h"

#include "app/viewer/comparecontroller.h"

CompareDialog::CompareDialog(QWidget* parent)
    : QDialog(parent) {
    setObjectName("CompareDialog");
    setWindowTitle(tr("Compare"));
}

void CompareDialog::setupBMedia(unsigned int id) {
    CompareController* compare = GetCompareController();
    compare->SetCurrentMovieIndex(id);
    compare->LoadMedia(id);
}
