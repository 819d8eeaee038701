/*
 * Asks droppedFile the same question on drag enter, drag move and drop, so the feedback during a
 * drag agrees with what the drop then does.
 */
#include "app/dialogs/filedroplineedit.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

namespace {

//! The first local file the drop carries, or empty text.
QString droppedFile(const QMimeData* data) {
    if (!data || !data->hasUrls()) {
        return QString();
    }
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile()) {
            return url.toLocalFile();
        }
    }
    return QString();
}

} // namespace

FileDropLineEdit::FileDropLineEdit(QWidget* parent)
    : QLineEdit(parent) {
    setAcceptDrops(true);
}

// QLineEdit's own handler is not called, so dragged plain text is refused as well.
void FileDropLineEdit::dragEnterEvent(QDragEnterEvent* event) {
    if (droppedFile(event->mimeData()).isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
}

void FileDropLineEdit::dragMoveEvent(QDragMoveEvent* event) {
    if (droppedFile(event->mimeData()).isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
}

void FileDropLineEdit::dropEvent(QDropEvent* event) {
    const QString path = droppedFile(event->mimeData());
    if (path.isEmpty()) {
        event->ignore();
        return;
    }
    // The text is in place before the signals, so their slots can read it. setText does not emit
    // editingFinished by itself, hence the explicit emit below.
    setText(path);
    event->acceptProposedAction();
    emit fileDropped(path);
    emit editingFinished();
}
