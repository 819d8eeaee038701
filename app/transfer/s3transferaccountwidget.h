/*
 * Declares the S3 account form, whose slots hand each event straight on to inherited methods.
 */
#pragma once

#include "app/transfer/transferaccountwidget.h"

//! The editor panel of S3 accounts.
class S3TransferAccountWidget : public TransferAccountWidget {
    Q_OBJECT

public:
    explicit S3TransferAccountWidget(QWidget* parent = nullptr);

    // The four row pointers are null only until the constructor body has added the rows.
    QLineEdit* lineEditBucket = nullptr;
    QLineEdit* lineEditRegion = nullptr;
    QLineEdit* lineEditKeyId = nullptr;
    QLineEdit* lineEditSecretAccessKey = nullptr;

public slots:
    // The slot names contain object names passed to finishForm, such as pushButton, so a rename
    // has to cover both places.
    void on_pushButton_clicked() { save(); }
    void on_comboBox_accountType_currentIndexChanged(int index) { switchKind(index); }
    void on_checkBox_EncryptFiles_stateChanged(int state) { encryptChanged(state); }
    void on_checkBox_watermark_stateChanged(int state) { watermarkChanged(state); }
    void on_pushButton_watermark_colour_clicked() { colourClicked(); }
};
