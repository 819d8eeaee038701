/*
 * Declares the panel whose controls depend on the FTP mode, with slots that mostly forward to the
 * shared base class and overrides that handle the settings the base doesn't know.
 */
#pragma once

#include "app/transfer/transferaccountwidget.h"

class QSpinBox;

//! The editor panel of FTP, FTPS and SFTP accounts.
class FTPTransferAccountWidget : public TransferAccountWidget {
    Q_OBJECT

public:
    explicit FTPTransferAccountWidget(QWidget* parent = nullptr);

    QComboBox* comboBox_FTPType = nullptr;
    QLineEdit* lineEditHost = nullptr;
    QLineEdit* lineEditUsername = nullptr;
    QLineEdit* lineEditPassword = nullptr;
    QSpinBox* spinBoxPort = nullptr;
    QLabel* label_SSLConnection = nullptr;
    QComboBox* comboBox_sslConnectionType = nullptr;
    // Set by addKindSwitches(), unlike the controls above, which the constructor creates.
    QCheckBox* checkBox_verifyHostCert = nullptr;

public slots:
    // These names follow Qt's on_object_signal pattern for connecting by name, so each must match
    // its control's object name.
    void on_pushButtonSave_clicked() { save(); }
    void on_comboBox_accountType_currentIndexChanged(int index) { switchKind(index); }
    void on_checkBox_EncryptFiles_stateChanged(int state) { encryptChanged(state); }
    void on_checkBox_watermark_encryptedFiles_stateChanged(int state) { watermarkChanged(state); }
    void on_pushButton_watermark_colour_clicked() { colourClicked(); }
    void on_comboBox_FTPType_currentIndexChanged(int index);

protected:
    void addKindSwitches() override;
    void loadKindControls() override;
    bool kindControlsDiffer() const override;
    void saveKindControls() override;
    void enableKindControls(bool writable) override;
};
