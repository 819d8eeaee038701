#pragma once

#include <QDialog>

//! The Flow attachment download test. Until its subsystem is built: an empty dialog titled "Flow
//! Attachment".
class ShotgunFileServeAttachmentDialog : public QDialog {
    Q_OBJECT

public:
    explicit ShotgunFileServeAttachmentDialog(QWidget* parent = nullptr);
};
