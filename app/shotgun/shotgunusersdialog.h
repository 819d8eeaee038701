#pragma once

#include <QDialog>

//! The Flow users list. Until its subsystem is built: an empty dialog titled "Flow Users".
class ShotgunUsersDialog : public QDialog {
    Q_OBJECT

public:
    explicit ShotgunUsersDialog(QWidget* parent = nullptr);
};
