#pragma once

#include <QDialog>
#include <QString>

namespace Ui {
class MireloMountPointDialog;
}

//! The local folder one gateway storage is mounted at: shown, changed, opened or restored to
//! the storage's own. Every change goes straight into the client's overrides.
class MireloMountPointDialog : public QDialog {
    Q_OBJECT

public:
    MireloMountPointDialog(QWidget* parent, const QString& storageId);
    ~MireloMountPointDialog() override;

    //! Fills the labels and the buttons from the storage and its effective mount point.
    void updateUI();

    QString storageId;

private slots:
    void on_pushButton_change_clicked();
    void on_pushButton_restore_clicked();
    void on_pushButton_openFolder_clicked();
    void on_pushButton_cancel_clicked();

private:
    QString storageName() const;
    Ui::MireloMountPointDialog* ui = nullptr;
};
