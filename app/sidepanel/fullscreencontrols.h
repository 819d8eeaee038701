#pragma once

#include <QObject>

class QEvent;
class QPainter;

//! The on-viewer controls shown in full screen. For now the least the viewer calls: the shown
//! flag, never set, a paint that draws nothing and input handlers that take nothing.
class FullScreenControls : public QObject {
    Q_OBJECT

public:
    explicit FullScreenControls(QObject* parent = nullptr)
        : QObject(parent) {}

    void Paint(QPainter&) {}
    // The pointer input the controls may take; they take none while never shown.
    bool MousePressEvent(QEvent*) { return false; }
    bool MouseReleaseEvent(QEvent*) { return false; }
    bool MouseMoveEvent(QEvent*) { return false; }
    void CheckShowFullScreen(QEvent*) {}
    void MouseLeaveEvent() {}
    //! Closes the controls' open menus and ends a drag of the in/out handles.
    void HideFullScreenControls() {}

    bool shown = false;
};
