#pragma once

// A test tool: adds the media the Flow site serves for one attachment id as a playlist item
// that carries the typed Flow version and project ids.

#include <QDialog>

class QLineEdit;
class QPushButton;

class ShotgunFileServeAttachmentDialog : public QDialog {
    Q_OBJECT

public:
    explicit ShotgunFileServeAttachmentDialog(QWidget* parent = nullptr);

    QLineEdit* lineEdit_ProjectId = nullptr;
    QLineEdit* lineEdit_VersionId = nullptr;
    QLineEdit* lineEdit_AttachmentId = nullptr;
    QPushButton* pushButton_AddToKorvala = nullptr;

private slots:
    void on_pushButton_AddToKorvala_clicked();
};
