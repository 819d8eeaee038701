#pragma once

#include <QObject>

class QPainter;

//! The on-viewer controls shown in full screen. For now the least the viewer calls: the shown
//! flag, never set, and a paint that draws nothing.
class FullScreenControls : public QObject {
    Q_OBJECT

public:
    explicit FullScreenControls(QObject* parent = nullptr)
        : QObject(parent) {}

    void Paint(QPainter&) {}
    //! Closes the controls' open menus and ends a drag of the in/out handles.
    void HideFullScreenControls() {}

    bool shown = false;
};
