#pragma once

#include <QDialog>

//! The asset service's notifications. Until its subsystem is built: an empty dialog titled
//! "Notifications".
class MireloNotificationsDialog : public QDialog {
    Q_OBJECT

public:
    explicit MireloNotificationsDialog(QWidget* parent = nullptr);
};
