/*
 * Calls the main window's key handler directly and returns true, which keeps the press from the
 * slider, while other keys, other objects and a press without a main window go on to the base
 * class.
 */
#include "app/mainwindow/timelinekeypressfilter.h"

#include "app/mainwindow/mainwindow.h"

#include "ui_mainwindow.h"

#include <QKeyEvent>

bool TimelineKeyPressFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        MainWindow* window = getMainWindow();
        auto* key = static_cast<QKeyEvent*>(event);
        const int code = key->key();
        if (window && watched == window->ui->timelineSlider &&
            (Qt::Key_Left == code || Qt::Key_Right == code || Qt::Key_PageUp == code ||
             Qt::Key_PageDown == code)) {
            window->keyPressEvent(key);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
