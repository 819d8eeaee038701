// The three account editor panels: the unsaved test, Save, the kind switch, the read-only
// state, the automatic slot connections, and what each panel shows.

#include "app/transfer/alicloudfiletransferaccount.h"
#include "app/transfer/alicloudtransferaccountwidget.h"
#include "app/transfer/ftpfiletransferaccount.h"
#include "app/transfer/ftptransferaccountwidget.h"
#include "app/transfer/s3filetransferaccount.h"
#include "app/transfer/s3transferaccountwidget.h"
#include "tests/app/transfer/transferaccountfixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <map>
#include <utility>
#include <vector>

namespace {

using EditorTest = TransferAccountTest;

QStringList& warnings() {
    static QStringList list;
    return list;
}

void recordWarning(QtMsgType, const QMessageLogContext&, const QString& text) {
    warnings() << text;
}

template <class Account>
std::shared_ptr<Account> stored(const QString& name) {
    auto account = std::make_shared<Account>();
    account->accountName = name;
    GetApplicationState()->fileTransferAccounts.push_back(account);
    return account;
}

void screenshot(QWidget& widget, const char* name) {
    QDir().mkpath(MIRELO_TEST_OUTPUT_DIR);
    widget.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(widget.grab().save(QString(MIRELO_TEST_OUTPUT_DIR "/") + name));
}

} // namespace

TEST_F(EditorTest, PanelsConnectEverySlotByName) {
    warnings().clear();
    const QtMessageHandler previous = qInstallMessageHandler(recordWarning);
    {
        FTPTransferAccountWidget ftp;
        S3TransferAccountWidget s3;
        AliCloudTransferAccountWidget oss;
    }
    qInstallMessageHandler(previous);
    for (const QString& line : warnings()) {
        EXPECT_FALSE(line.contains("No matching signal")) << line.toStdString();
    }
}

TEST_F(EditorTest, UnsavedTestFollowsEachControl) {
    FTPTransferAccountWidget ftpPanel;
    S3TransferAccountWidget s3Panel;
    AliCloudTransferAccountWidget ossPanel;
    auto ftp = stored<FTPFileTransferAccount>("ftp");
    ftp->host = "h";
    auto s3 = stored<S3FileTransferAccount>("s3");
    auto oss = stored<AliCloudFileTransferAccount>("oss");
    ftpPanel.setNewFileTransferAccount(ftp);
    s3Panel.setNewFileTransferAccount(s3);
    ossPanel.setNewFileTransferAccount(oss);
    const struct {
        TransferAccountWidget* panel;
        const char* what;
        std::function<void()> change;
        std::function<void()> undo;
    } cases[] = {
        {&ftpPanel, "host", [&] { ftpPanel.lineEditHost->setText("other"); },
         [&] { ftpPanel.lineEditHost->setText(" h "); }},
        {&ftpPanel, "port", [&] { ftpPanel.spinBoxPort->setValue(22); },
         [&] { ftpPanel.spinBoxPort->setValue(21); }},
        {&ftpPanel, "mode", [&] { ftpPanel.comboBox_FTPType->setCurrentIndex(2); },
         [&] { ftpPanel.comboBox_FTPType->setCurrentIndex(0); }},
        {&ftpPanel, "password", [&] { ftpPanel.lineEditPassword->setText("x"); },
         [&] { ftpPanel.lineEditPassword->clear(); }},
        {&s3Panel, "region", [&] { s3Panel.lineEditRegion->setText("us-east-2"); },
         [&] { s3Panel.lineEditRegion->clear(); }},
        {&s3Panel, "path", [&] { s3Panel.lineEditPath->clear(); },
         [&] { s3Panel.lineEditPath->setText("/"); }},
        {&s3Panel, "colour", [&] { s3Panel.currentColorHasChanged(QColor(1, 2, 3, 4)); },
         [&] { s3Panel.workingColour = s3->watermarkRGBA; }},
        {&ossPanel, "logging", [&] { ossPanel.checkBox_EnableLogging->setChecked(true); },
         [&] { ossPanel.checkBox_EnableLogging->setChecked(false); }},
        {&ossPanel, "secret", [&] { ossPanel.lineEditSecretAccessKey->setText("k"); },
         [&] { ossPanel.lineEditSecretAccessKey->clear(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(c.panel->HaveUnsavedSettings());
        c.change();
        EXPECT_TRUE(c.panel->HaveUnsavedSettings());
        c.undo();
        EXPECT_FALSE(c.panel->HaveUnsavedSettings());
    }
    EXPECT_EQ(ftpPanel.spinBoxPort->maximum(), 65535);
}

TEST_F(EditorTest, SaveRefusesOnlyAnotherAccountsName) {
    FTPTransferAccountWidget panel;
    auto ftp = stored<FTPFileTransferAccount>("ftp");
    stored<S3FileTransferAccount>("Other");
    int refreshes = 0;
    panel.accountsChanged = [&] { ++refreshes; };
    panel.setNewFileTransferAccount(ftp);

    panel.lineEditAccountName->setText("other");
    panel.on_pushButtonSave_clicked();
    EXPECT_EQ(messages(), QStringList{"Duplicate Account Name"});
    EXPECT_EQ(ftp->accountName, "ftp");
    EXPECT_EQ(refreshes, 0);

    panel.lineEditAccountName->setText(" FTP ");
    panel.lineEditPath->setText("  ");
    panel.lineEditPassword->setText(" secret ");
    panel.on_pushButtonSave_clicked();
    EXPECT_EQ(ftp->accountName, "FTP") << "its own name in another letter case";
    EXPECT_EQ(ftp->path, "/");
    EXPECT_EQ(ftp->password, "secret");
    EXPECT_EQ(refreshes, 1);
    EXPECT_FALSE(panel.message->isHidden());
    EXPECT_EQ(panel.message->text(), "File Transfer Settings Saved");
}

TEST_F(EditorTest, KindSwitchKeepsThePlaceAndGivesTheKindsDefaults) {
    FTPTransferAccountWidget ftpPanel;
    S3TransferAccountWidget s3Panel;
    stored<S3FileTransferAccount>("first");
    auto ftp = stored<FTPFileTransferAccount>("switching");
    stored<S3FileTransferAccount>("last");
    ftp->host = "h";
    ftp->username = "u";
    ftp->port = 2121;
    ftp->ftpType = 2;
    std::shared_ptr<FileTransferAccount> handed;
    ftpPanel.kindChanged = [&](std::shared_ptr<FileTransferAccount> a) { handed = a; };
    s3Panel.kindChanged = ftpPanel.kindChanged;
    ftpPanel.setNewFileTransferAccount(ftp);
    ftpPanel.lineEditPath->setText("media");
    ftpPanel.comboBox_accountType->setCurrentIndex(1);
    auto& accounts = GetApplicationState()->fileTransferAccounts;
    ASSERT_EQ(accounts.size(), 3u);
    ASSERT_EQ(accounts[1], handed);
    EXPECT_EQ(accounts[1]->kind(), TransferAccountKind::S3);
    EXPECT_EQ(accounts[1]->path, "media") << "the form was committed first";

    s3Panel.setNewFileTransferAccount(handed);
    s3Panel.comboBox_accountType->setCurrentIndex(0);
    auto back = std::dynamic_pointer_cast<FTPFileTransferAccount>(accounts[1]);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->accountName, "switching");
    EXPECT_TRUE(back->host.isEmpty());
    EXPECT_TRUE(back->username.isEmpty());
    EXPECT_EQ(back->port, 21);
    EXPECT_EQ(back->ftpType, 0);
    EXPECT_EQ(back->sslConnectionType, 0);
    EXPECT_TRUE(back->verifyHostCertificate);

    // A name another account has stops the switch.
    ftpPanel.setNewFileTransferAccount(back);
    ftpPanel.lineEditAccountName->setText("LAST");
    ftpPanel.comboBox_accountType->setCurrentIndex(2);
    EXPECT_EQ(accounts[1], back);
    EXPECT_EQ(ftpPanel.comboBox_accountType->currentIndex(), 0);
    EXPECT_EQ(messages(), QStringList{"Duplicate Account Name"});
}

TEST_F(EditorTest, ReadOnlyAccountLocksThePanel) {
    FTPTransferAccountWidget panel;
    auto ftp = stored<FTPFileTransferAccount>("locked");
    ftp->readonly = true;
    ftp->ftpType = 1;
    panel.setNewFileTransferAccount(ftp);
    for (QWidget* control : std::initializer_list<QWidget*>{
             panel.lineEditAccountName, panel.lineEditHost, panel.lineEditPassword,
             panel.spinBoxPort, panel.comboBox_FTPType, panel.comboBox_accountType,
             panel.checkBox_EnableLogging, panel.checkBox_EncryptFiles,
             panel.comboBox_sslConnectionType, panel.checkBox_verifyHostCert, panel.saveButton}) {
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    }
    EXPECT_TRUE(panel.label_SSLConnection->isEnabled()) << "the label follows the mode";
    EXPECT_EQ(panel.message->text(), "This account has been set to read only by your admin");
    EXPECT_FALSE(panel.message->isHidden());
    EXPECT_FALSE(panel.HaveUnsavedSettings());
}

// What a person sees in each panel once it holds a stored account: the rows of its kind, each
// label beside its field and showing, the account's values in the fields, the secret as dots;
// in the FTP panel the SSL row enabled only for FTPS. A picture of each is kept.
TEST_F(EditorTest, EachPanelShowsTheFieldsOfItsKindWithTheAccountsValues) {
    FTPTransferAccountWidget ftpPanel;
    S3TransferAccountWidget s3Panel;
    AliCloudTransferAccountWidget ossPanel;
    auto ftp = stored<FTPFileTransferAccount>("Vendor FTP");
    ftp->host = "ftp.vendor.example";
    ftp->username = "editor";
    ftp->password = "secret";
    ftp->ftpType = 1;
    ftp->encryptFileOnSave = true;
    ftp->watermarkEnabled = true;
    ftp->watermarkMessage = "CONFIDENTIAL";
    auto s3 = stored<S3FileTransferAccount>("Dailies");
    s3->bucket = "dailies";
    s3->region = "us-east-2";
    s3->keyId = "AKIAEXAMPLE";
    s3->secretKey = "s3-secret";
    auto oss = stored<AliCloudFileTransferAccount>("Mirror");
    oss->host = "oss-cn-hangzhou.aliyuncs.com";
    oss->bucket = "mirror";
    ftpPanel.setNewFileTransferAccount(ftp);
    s3Panel.setNewFileTransferAccount(s3);
    ossPanel.setNewFileTransferAccount(oss);

    // The label of each row with the field beside it, for the rows on screen.
    const auto rows = [](QWidget& panel) {
        std::map<QString, QWidget*> found;
        for (QLabel* label : panel.findChildren<QLabel*>()) {
            QWidget* buddy = nullptr;
            for (QFormLayout* form : panel.findChildren<QFormLayout*>()) {
                int row = -1;
                QFormLayout::ItemRole role;
                form->getWidgetPosition(label, &row, &role);
                if (row >= 0 && role == QFormLayout::LabelRole) {
                    QLayoutItem* field = form->itemAt(row, QFormLayout::FieldRole);
                    buddy = field ? field->widget() : nullptr;
                    if (field && !buddy && field->layout() && field->layout()->count() > 0) {
                        buddy = field->layout()->itemAt(0)->widget();
                    }
                }
            }
            if (buddy && label->isVisible() && buddy->isVisible()) {
                found[label->text()] = buddy;
            }
        }
        return found;
    };
    const auto text = [](QWidget* field) {
        if (auto* edit = qobject_cast<QLineEdit*>(field)) {
            return edit->displayText();
        }
        if (auto* combo = qobject_cast<QComboBox*>(field)) {
            return combo->currentText();
        }
        if (auto* spin = qobject_cast<QSpinBox*>(field)) {
            return spin->text();
        }
        return QString();
    };
    const struct {
        QWidget* panel;
        const char* picture;
        std::vector<std::pair<QString, QString>> shown; // label, what its field shows
        std::vector<QString> absent;
    } panels[] = {
        {&ftpPanel,
         "ftpaccountpanel.png",
         {{"Account Type:", "FTP"},
          {"Account Name:", "Vendor FTP"},
          {"Mode:", "FTPS"},
          {"Host:", "ftp.vendor.example"},
          {"Username:", "editor"},
          {"Port:", "21"},
          {"SSL Connection:", "Explicit"}},
         {"Bucket:", "Region:", "Key ID:", "Secret Access Key:"}},
        {&s3Panel,
         "s3accountpanel.png",
         {{"Account Type:", "S3"},
          {"Account Name:", "Dailies"},
          {"Bucket:", "dailies"},
          {"Region:", "us-east-2"},
          {"Key ID:", "AKIAEXAMPLE"}},
         {"Host:", "Mode:", "Username:", "Port:", "SSL Connection:"}},
        {&ossPanel,
         "osssaccountpanel.png",
         {{"Account Type:", "AliCloud"},
          {"Account Name:", "Mirror"},
          {"Host:", "oss-cn-hangzhou.aliyuncs.com"},
          {"Bucket:", "mirror"},
          {"Key ID:", ""}},
         {"Mode:", "Username:", "Port:", "SSL Connection:", "Region:"}},
    };
    for (const auto& p : panels) {
        SCOPED_TRACE(p.picture);
        screenshot(*p.panel, p.picture);
        const auto seen = rows(*p.panel);
        for (const auto& [label, value] : p.shown) {
            const auto i = seen.find(label);
            ASSERT_NE(seen.end(), i) << label.toStdString() << " is not on screen";
            EXPECT_EQ(value, text(i->second)) << label.toStdString();
        }
        for (const QString& label : p.absent) {
            EXPECT_EQ(seen.end(), seen.find(label))
                << label.toStdString() << " belongs to another kind";
        }
    }
    // Secrets show as dots, never as their text.
    EXPECT_EQ(QLineEdit::Password, ftpPanel.lineEditPassword->echoMode());
    EXPECT_FALSE(ftpPanel.lineEditPassword->displayText().contains("secret"));
    EXPECT_EQ(QLineEdit::Password, s3Panel.lineEditSecretAccessKey->echoMode());
    EXPECT_FALSE(s3Panel.lineEditSecretAccessKey->displayText().contains("s3-secret"));
    EXPECT_EQ(QLineEdit::Password, ossPanel.lineEditSecretAccessKey->echoMode());

    // The watermark row of an encrypting account, with its message.
    EXPECT_TRUE(ftpPanel.watermarkBox->isVisible());
    EXPECT_TRUE(ftpPanel.watermarkBox->isChecked());
    EXPECT_EQ("CONFIDENTIAL", ftpPanel.watermarkMessage->text());

    // The SSL row follows the mode: enabled for FTPS only, and the host certificate's check for
    // both encrypted modes.
    const struct {
        int mode;
        bool ssl;
        bool verify;
    } modes[] = {{1, true, true}, {0, false, false}, {2, false, true}, {1, true, true}};
    for (const auto& m : modes) {
        SCOPED_TRACE(m.mode);
        ftpPanel.comboBox_FTPType->setCurrentIndex(m.mode);
        QCoreApplication::processEvents();
        EXPECT_EQ(m.ssl, ftpPanel.comboBox_sslConnectionType->isEnabled());
        EXPECT_EQ(m.ssl, ftpPanel.label_SSLConnection->isEnabled());
        EXPECT_EQ(m.verify, ftpPanel.checkBox_verifyHostCert->isEnabled());
    }
}
