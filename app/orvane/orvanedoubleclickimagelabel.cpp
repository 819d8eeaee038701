/*
 * Opens the label's full image in the frame viewer when the label is double-clicked.
 */
#include "app/orvane/orvanedoubleclickimagelabel.h"

#include "app/dialogs/showframedialog.h"

#include <memory>

OrvaneDoubleClickImageLabel::OrvaneDoubleClickImageLabel(QWidget* parent, QString path, int frame)
    : QLabel(parent)
    , imagePath(std::move(path))
    , frameNumber(frame) {}

QString OrvaneDoubleClickImageLabel::viewerTitle() const {
    return -1 == frameNumber ? QString() : tr("Frame %1").arg(frameNumber + 1);
}

void OrvaneDoubleClickImageLabel::mouseDoubleClickEvent(QMouseEvent* ev) {
    Q_UNUSED(ev);
    QString title = viewerTitle();
    QString path = imagePath;
    // The viewer has no parent and lives only for this call; exec() blocks until it is closed.
    auto viewer = std::make_unique<ShowFrameDialog>(nullptr, path, title);
    viewer->exec();
}
