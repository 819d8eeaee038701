#pragma once

#include <QDialog>

//! The Flow attachment download test. Until its subsystem is built: a stand-in dialog (its one line
//! and a Close button) titled "Flow Attachment".
class ShotgunFileServeAttachmentDialog : public QDialog {
    Q_OBJECT

public:
    explicit ShotgunFileServeAttachmentDialog(QWidget* parent = nullptr);
};
