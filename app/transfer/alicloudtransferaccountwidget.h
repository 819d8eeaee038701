/*
 * Declares the form's text rows and the slots that pass its widget events on to the shared base
 * panel.
 */
#pragma once

#include "app/transfer/transferaccountwidget.h"

//! The editor panel of Alibaba Cloud OSS accounts.
class AliCloudTransferAccountWidget : public TransferAccountWidget {
    Q_OBJECT

public:
    explicit AliCloudTransferAccountWidget(QWidget* parent = nullptr);

    QLineEdit* lineEditHost = nullptr;
    QLineEdit* lineEditBucket = nullptr;
    QLineEdit* lineEditKeyId = nullptr;
    QLineEdit* lineEditSecretAccessKey = nullptr;

public slots:
    // The slots hold no logic of their own: saving, switching kind and the watermark handling are
    // the base class's work.
    void on_pushButton_clicked() { save(); }
    void on_comboBox_accountType_currentIndexChanged(int index) { switchKind(index); }
    void on_checkBox_EncryptFiles_stateChanged(int state) { encryptChanged(state); }
    void on_checkBox_watermark_encryptedfiles_stateChanged(int state) { watermarkChanged(state); }
    void on_pushButton_watermark_Colour_clicked() { colourClicked(); }
};
