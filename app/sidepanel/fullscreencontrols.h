#pragma once

#include <QObject>
#include <QString>

#include <utility>
#include <vector>

class QEvent;
class QPainter;

//! The on-viewer controls shown in full screen. For now the least the viewer and the main window
//! call: the shown flag, never set, a paint that draws nothing, input handlers that take
//! nothing, and the volume button's rule.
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

    //! A press on the volume button: where the session allows it, cycles the volume 128, 64,
    //! 0 and back to 128 (from above 64, 1 to 64 and 0) and hands it to the main window's
    //! volume control; otherwise shows the refusal over the viewer. The press is always taken.
    bool VolumeButtonPressed();
    //! The volume a press of the volume button gives.
    static int NextVolume(int volume);

    bool shown = false;
    void BuildMireloVersionsMenu() {}
    void UpdateApprovalMenu(const QString&, const std::vector<std::pair<int, QString>>&) {}
};
