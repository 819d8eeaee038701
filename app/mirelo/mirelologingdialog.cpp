#include "app/mirelo/mirelologingdialog.h"

#include "app/core/applicationstate.h"
#include "app/dialogs/busydialog.h"
#include "app/dialogs/messageboxes.h"
#include "app/dialogs/textentrydialog.h"
#include "app/mainwindow/mainwindow.h"
#include "app/mirelo/mirelo.h"
#include "app/mirelo/mirelopreferencesdialog.h"
#include "app/sidepanel/sidebar.h"
#include "app/viewer/comparecontroller.h"

#include "ui_mirelologingdialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPalette>
#include <QShowEvent>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

namespace {

//! The e-mail of a magic link goes out later as a header value: one with control characters
//! (a line break smuggled in as "%0D%0A") is not kept.
bool fitsAHeader(const QString& text) {
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control) {
            return false;
        }
    }
    return true;
}

} // namespace

MireloLogingDialog::MireloLogingDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::MireloLogingDialog) {
    ui->setupUi(this);
    setFixedSize(size());
    ui->label_Message->clear();
    ui->loginFrame->setStyleSheet(".QFrame{background-color: rgba(0%, 0%, 0%, 15%); border: 0px "
                                  "solid black; border-radius: 10px;}");
    busyDialog = new BusyDialog(this);
    preferencesDialog = new MireloPreferencesDialog(this);
}

MireloLogingDialog::~MireloLogingDialog() {
    preferencesDialog->close();
    busyDialog->Close();
    preferencesDialog->deleteLater();
    busyDialog->deleteLater();
    delete ui;
}

int MireloLogingDialog::showAndUpdate(bool autoLogin) {
    autoLoginOnShow = autoLogin;
    ui->label_Message->clear();
    ApplicationState* state = GetApplicationState();
    ui->lineEditUsername->setText(QString::fromStdString(state->mireloUsername));
    ui->lineEditPassword->setText(QString::fromStdString(MireloInstance()->GetLoginPassword()));
    ui->lineEdit_baseUrl->setText(QString::fromStdString(state->mireloBaseUrl));
    const bool password = 0 != state->mireloLoginStyle;
    ui->label_Password->setVisible(password);
    ui->lineEditPassword->setVisible(password);
    ui->lineEditUsername->setVisible(password);
    ui->label_Username->setVisible(password);
    ui->comboBox->setCurrentIndex(state->mireloLoginStyle);
    if (isVisible()) {
        raise();
        return 0;
    }
    // Without a loop of its own and not modal: the callers (timers at start-up, reply handlers,
    // the sign-out) go on at once and the replies end it by closing it, and a reviewer without
    // an account keeps the local files in reach while it waits (closing it signed out still
    // asks whether to quit).
    setWindowModality(Qt::NonModal);
    // A box the person is using (the release notes, a question, a load's progress) keeps the
    // keyboard: the sign-in window comes up without taking it.
    QWidget* active = QApplication::activeModalWidget();
    if (!active) {
        active = QApplication::activeWindow();
    }
    const bool boxInUse =
        active && active != this && active->isVisible() && !qobject_cast<QMainWindow*>(active);
    setAttribute(Qt::WA_ShowWithoutActivating, boxInUse);
    show();
    if (!boxInUse) {
        raise();
        activateWindow();
    }
    return 0;
}

void MireloLogingDialog::ShowStatusMessage(const QString& text, const QColor& colour) {
    QPalette palette;
    palette.setBrush(QPalette::All, QPalette::WindowText, QBrush(colour, Qt::SolidPattern));
    ui->label_Message->setAutoFillBackground(true);
    ui->label_Message->setPalette(palette);
    ui->label_Message->setText(text);
    raise();
}

void MireloLogingDialog::showBusyDialog(const QString& text, bool runModal) {
    QString shown = text;
    if (isVisible()) {
        busyDialog->Show(shown, runModal);
    } else if (MainWindow* window = getMainWindow()) {
        window->showBusyDialog(shown, runModal);
    }
}

void MireloLogingDialog::showSignInBusy(const QString& text) {
    Mirelo* service = MireloInstance();
    // A reply that came first (a refusal, a refused connection) has ended the sign-in: no busy
    // indicator would be closed again.
    if (!service->SignInPending()) {
        return;
    }
    QString shown = text;
    BusyDialog* busy = busyDialog;
    MainWindow* window = getMainWindow();
    if (!isVisible()) {
        if (!window) {
            return;
        }
        busy = window->busyDialog;
    }
    busy->SetCancelHandler([] { MireloInstance()->CancelSignIn(); });
    busy->Show(shown, true);
}

void MireloLogingDialog::hideBusyDialog() {
    if (busyDialog->isVisible()) {
        busyDialog->Close();
    } else if (MainWindow* window = getMainWindow()) {
        if (window->isBusyDialogVisible()) {
            window->hideBusyDialog();
        }
    }
}

void MireloLogingDialog::on_pushButtonLogin_clicked() {
    ui->label_Message->clear();
    ApplicationState* state = GetApplicationState();
    Mirelo* service = MireloInstance();
    const QString user = ui->lineEditUsername->text();
    const QString password = ui->lineEditPassword->text();
    state->mireloUsername = user.trimmed().toStdString();
    // Kept as typed: blanks at either end may belong to the password.
    service->SetLoginPassword(password.toStdString());
    QString base = ui->lineEdit_baseUrl->text();
    state->mireloBaseUrl = state->CleanUrlForIntegrations(base);
    QUrl url(QString::fromStdString(state->mireloBaseUrl));
    if (!state->CheckUrlForIntegrations(url)) {
        return;
    }
    if (1 == state->mireloLoginStyle) {
        if (password.isEmpty() || user.isEmpty()) {
            return;
        }
        service->Login();
        showSignInBusy(tr("Connecting to Mirelo"));
        return;
    }
    service->LoginViaBrowser();
    ShowStatusMessage(tr("Please login to mirelo via the web browser"), QColor(Qt::white));
}

void MireloLogingDialog::on_pushButtonCancel_clicked() {
    close();
}

void MireloLogingDialog::on_comboBox_activated(int index) {
    GetApplicationState()->mireloLoginStyle = index;
    showAndUpdate(false);
}

void MireloLogingDialog::on_pushButton_Settings_clicked() {
    preferencesDialog->show();
    preferencesDialog->raise();
    emit preferencesDialog->updateUINow();
}

void MireloLogingDialog::on_pushButton_OpenShare_clicked() {
    openShareLink();
}

void MireloLogingDialog::openShareLink() {
    TextEntryDialog entry(nullptr);
    entry.setWindowTitle(QString());
    entry.setHeading(tr("Open Mirelo Share"));
    entry.setLabel(tr("Enter Mirelo Share URL"));
    entry.setPlaceholder(tr("Mirelo Share URL"));
    entry.exec();
    const QString text = entry.text().trimmed();
    if (text.isEmpty() || entry.wasCancelled()) {
        return;
    }
    Mirelo* service = MireloInstance();
    bool magicLink = false;
    if (text.contains("/review/magic_link/share/")) {
        // The link's address is its guest's name; a signed-in user keeps their own, and the
        // guest name saved for later shares stays as it was.
        if (service->authToken.empty()) {
            const QString email = QUrlQuery(QUrl(text, QUrl::TolerantMode))
                                      .queryItemValue("email", QUrl::FullyDecoded);
            GetApplicationState()->mireloShareURLUser =
                fitsAHeader(email) ? email.toStdString() : std::string();
        }
        service->identityConfirmationRequired = false;
        magicLink = true;
    } else {
        service->identityConfirmationRequired = service->authToken.empty();
    }
    QString url = text;
    QString password;
    service->openShareLink(url, password, magicLink);
    closingForShare = true;
    close();
    CompareController* compare = GetCompareController();
    if (compare->InCompareMode()) {
        const bool applyAColour = compare->applyAColourToB->get();
        compare->SetCompareOptions(false, applyAColour, compare->compareOptions->get());
        GetApplicationState()->SetCompareDropdownMenuItems(false, applyAColour);
    }
}

void MireloLogingDialog::openShareLinkForPassword(QString shareUrl, QString hash,
                                                  QString objectType, QString objectId) {
    TextEntryDialog entry(nullptr);
    entry.setWindowTitle(QString());
    entry.setHeading(tr("Open Mirelo Share URL"));
    entry.setLabel(tr("Password Required"));
    entry.setEchoMode(QLineEdit::Password);
    entry.exec();
    Mirelo* service = MireloInstance();
    if (entry.wasCancelled()) {
        MainWindow* window = getMainWindow();
        if (!window) {
            return;
        }
        if (!service->authToken.empty()) {
            window->ResetMirelo();
            if (Sidebar* sidebar = window->getSidebar()) {
                sidebar->SetSidebarView(3);
            }
        } else {
            window->LogoutMirelo();
        }
        return;
    }
    QString password = entry.text();
    service->ShareLogin(shareUrl, hash, objectType, objectId, password);
}

void MireloLogingDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    const bool autoLogin = autoLoginOnShow;
    autoLoginOnShow = false;
    ApplicationState* state = GetApplicationState();
    Mirelo* service = MireloInstance();
    if (autoLogin && !state->mireloUsername.empty() && !service->GetLoginPassword().empty() &&
        !state->mireloBaseUrl.empty()) {
        service->Login();
        QTimer::singleShot(0, this, [this] { showSignInBusy(tr("Connectiong to Mirelo")); });
    }
}

void MireloLogingDialog::closeEvent(QCloseEvent* event) {
    Mirelo* service = MireloInstance();
    MainWindow* window = getMainWindow();
    if (!service->authToken.empty() || service->domainChoicePending) {
        preferencesDialog->close();
        event->accept();
        return;
    }
    if (closingForShare) {
        closingForShare = false;
        preferencesDialog->close();
        event->accept();
        return;
    }
    if (window && window->closing) {
        preferencesDialog->close();
        event->accept();
        return;
    }
    QString title = tr("Mirelo Player");
    QString text = tr("A connection to an mirelo domain is required for %1 to run. Are you sure "
                      "you want to quit?")
                       .arg("Mirelo Player");
    QString yes = tr("Yes");
    QString no = tr("No");
    if (QMessageBox::Yes == MessageBoxes::DoubleButtonMessageBox(title, text, yes, no, true)) {
        // The quit asks about unsaved work as the window's own close does; kept, the sign-in
        // stays.
        if (window && !window->closeAfterQuitConfirmed()) {
            event->ignore();
            return;
        }
        event->accept();
        preferencesDialog->close();
        return;
    }
    // Not quitting: the window stays in front, where the person can sign in or close it again.
    event->ignore();
    raise();
    activateWindow();
}
