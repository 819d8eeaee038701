#include "app/viewer/video360dialog.h"

Video360Dialog::Video360Dialog(QWidget* parent)
    : QDialog(parent) {
    setObjectName("Video360Dialog");
    setWindowTitle(tr("360 Video"));
}
