#pragma once

#include <QDialog>

//! The 360-degree view dialog. Until its subsystem is built: an empty dialog titled "360 Video".
class Video360Dialog : public QDialog {
    Q_OBJECT

public:
    explicit Video360Dialog(QWidget* parent = nullptr);
};
