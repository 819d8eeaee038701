#pragma once

#include <QDialog>

//! The asset service's notifications. Until its subsystem is built: a stand-in dialog (its one line
//! and a Close button) titled "Notifications".
class MireloNotificationsDialog : public QDialog {
    Q_OBJECT

public:
    explicit MireloNotificationsDialog(QWidget* parent = nullptr);
};
