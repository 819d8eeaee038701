/*
 * Runs the deleteSelected callback on Delete or Backspace, then passes the key on to QTableWidget.
 */
#include "app/preferences/filetransfertable.h"

#include <QKeyEvent>

FileTransferTable::FileTransferTable(QWidget* parent)
    : QTableWidget(parent) {}

void FileTransferTable::keyPressEvent(QKeyEvent* event) {
    // Calling an empty std::function throws, hence the test.
    if ((event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete) && deleteSelected) {
        deleteSelected();
    }
    QTableWidget::keyPressEvent(event);
}
