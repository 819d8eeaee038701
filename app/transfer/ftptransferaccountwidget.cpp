/*
 * Builds the form for FTP, FTPS and SFTP accounts and moves the settings that only these kinds
 * have between the controls and the account. The host, username and password rows are bound to
 * account fields through accessors. Port, mode, SSL type and certificate check instead go through
 * the load, differ, save and enable overrides, which must cover the same four fields. The mode's
 * combo index, 0 FTP, 1 FTPS, 2 SFTP, is also the stored value and decides which of the other
 * controls are enabled.
 */
#include "app/transfer/ftptransferaccountwidget.h"

#include "app/transfer/ftpfiletransferaccount.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>

namespace {

FTPFileTransferAccount& ftp(FileTransferAccount& account) {
    // The cast is unchecked, so the panel may only be given an account that really is an
    // FTPFileTransferAccount.
    return static_cast<FTPFileTransferAccount&>(account);
}

} // namespace

FTPTransferAccountWidget::FTPTransferAccountWidget(QWidget* parent)
    : TransferAccountWidget(0, "FTPTransferAccountWidget", QSize(404, 623), parent) {
    comboBox_FTPType = new QComboBox(this);
    comboBox_FTPType->setObjectName("comboBox_FTPType");
    // The order is part of the stored data, since ftpType holds the index: inserting an entry
    // before SFTP would change the meaning of saved accounts.
    comboBox_FTPType->addItems({tr("FTP"), tr("FTPS"), tr("SFTP")});
    formLayout->addRow(new QLabel(tr("Mode:"), this), comboBox_FTPType);
    lineEditHost = addTextRow(tr("Host:"), "lineEditHost");
    // The accessor takes the account as an argument and returns a reference to its own string, so
    // it isn't tied to one account object.
    bindText(lineEditHost, [](FileTransferAccount& a) -> QString& { return ftp(a).host; });
    lineEditUsername = addTextRow(tr("Username:"), "lineEditUsername");
    bindText(lineEditUsername, [](FileTransferAccount& a) -> QString& { return ftp(a).username; });
    lineEditPassword = addTextRow(tr("Password:"), "lineEditPassword", true);
    bindText(lineEditPassword, [](FileTransferAccount& a) -> QString& { return ftp(a).password; });
    addPathRow();
    spinBoxPort = new QSpinBox(this);
    spinBoxPort->setObjectName("spinBoxPort");
    // A QSpinBox stops at 99 by default, so without this range a stored port such as 990 would be
    // clamped when loaded.
    spinBoxPort->setRange(0, 65535);
    formLayout->addRow(new QLabel(tr("Port:"), this), spinBoxPort);
    label_SSLConnection = new QLabel(tr("SSL Connection:"), this);
    label_SSLConnection->setObjectName("label_SSLConnection");
    label_SSLConnection->setStyleSheet("QLabel:disabled { color: gray }");
    comboBox_sslConnectionType = new QComboBox(this);
    comboBox_sslConnectionType->setObjectName("comboBox_sslConnectionType");
    comboBox_sslConnectionType->addItems({tr("Explicit"), tr("Implicit")});
    auto* sslRow = new QHBoxLayout;
    sslRow->setContentsMargins(-1, 0, -1, -1);
    sslRow->addWidget(comboBox_sslConnectionType);
    formLayout->addRow(label_SSLConnection, sslRow);
    finishForm("checkBox_watermark_encryptedFiles", "lineEdit_watermark_message",
               "pushButton_watermark_colour", "pushButtonSave");
    // Each call places only its second widget after its first, so the pairs have to form one chain
    // in this order.
    setTabOrder(lineEditAccountName, lineEditHost);
    setTabOrder(lineEditHost, lineEditUsername);
    setTabOrder(lineEditUsername, lineEditPassword);
    setTabOrder(lineEditPassword, lineEditPath);
    setTabOrder(lineEditPath, spinBoxPort);
    setTabOrder(spinBoxPort, saveButton);
}

void FTPTransferAccountWidget::addKindSwitches() {
    // The checkbox pointer is null until this has run, and the four methods below use it
    // unchecked.
    checkBox_verifyHostCert = addSwitch(tr("Verify host certificate"), "checkBox_verifyHostCert");
}

void FTPTransferAccountWidget::loadKindControls() {
    const FTPFileTransferAccount& a = ftp(*account);
    // The blockers last until the method returns, so filling the controls isn't reported as a
    // user's edit. The mode slot stays silent too, which leaves the enabled states to
    // enableKindControls().
    const QSignalBlocker port(spinBoxPort);
    const QSignalBlocker mode(comboBox_FTPType);
    const QSignalBlocker ssl(comboBox_sslConnectionType);
    const QSignalBlocker verify(checkBox_verifyHostCert);
    spinBoxPort->setValue(a.port);
    comboBox_FTPType->setCurrentIndex(a.ftpType);
    comboBox_sslConnectionType->setCurrentIndex(a.sslConnectionType);
    checkBox_verifyHostCert->setChecked(a.verifyHostCertificate);
}

bool FTPTransferAccountWidget::kindControlsDiffer() const {
    const FTPFileTransferAccount& a = ftp(*account);
    // Compares the same values that saveKindControls() writes; a field added to one has to be
    // added to the other.
    return spinBoxPort->value() != a.port || comboBox_FTPType->currentIndex() != a.ftpType ||
           comboBox_sslConnectionType->currentIndex() != a.sslConnectionType ||
           checkBox_verifyHostCert->isChecked() != a.verifyHostCertificate;
}

void FTPTransferAccountWidget::saveKindControls() {
    FTPFileTransferAccount& a = ftp(*account);
    a.port = spinBoxPort->value();
    a.ftpType = comboBox_FTPType->currentIndex();
    a.sslConnectionType = comboBox_sslConnectionType->currentIndex();
    a.verifyHostCertificate = checkBox_verifyHostCert->isChecked();
}

void FTPTransferAccountWidget::enableKindControls(bool writable) {
    // Reads the stored mode and not the combo's, so the result fits the display when the two
    // agree, as after a load or a save.
    const int mode = ftp(*account).ftpType;
    spinBoxPort->setEnabled(writable);
    comboBox_FTPType->setEnabled(writable);
    comboBox_sslConnectionType->setEnabled(writable && mode == 1);
    label_SSLConnection->setEnabled(mode == 1);
    checkBox_verifyHostCert->setEnabled(writable && mode != 0);
}

void FTPTransferAccountWidget::on_comboBox_FTPType_currentIndexChanged(int index) {
    label_SSLConnection->setEnabled(index == 1);
    comboBox_sslConnectionType->setEnabled(index == 1);
    checkBox_verifyHostCert->setEnabled(index != 0);
}
