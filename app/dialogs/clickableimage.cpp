/*
 * Remembers a picture path and frame number, and opens them in a modal frame window on a left
 * click.
 */
#include "app/dialogs/clickableimage.h"

#include "app/dialogs/showframedialog.h"

#include <QMouseEvent>

ClickableImage::ClickableImage(QWidget* parent)
    : QLabel(parent) {}

void ClickableImage::setFullSizePathAndFrameNum(QString& path, int frame) {
    _path = path;
    _frame = frame;
    setCursor(path.isEmpty() ? Qt::ArrowCursor : Qt::PointingHandCursor);
}

QString ClickableImage::FrameTitle(int frame) {
    // Frames count from 0 inside: frame 0 reads "Frame 1", a negative one gives no title.
    return frame < 0 ? QString() : tr("Frame %1").arg(frame + 1);
}

void ClickableImage::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    // Releasing outside the label cancels the click, as with a button.
    if (_path.isEmpty() || event->button() != Qt::LeftButton ||
        !rect().contains(event->position().toPoint())) {
        return;
    }
    QString title = FrameTitle(_frame);
    ShowFrameDialog dialog(nullptr, _path, title);
    dialog.exec();
}
