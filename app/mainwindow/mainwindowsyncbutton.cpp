// The share bar's buttons, identity confirmation of share guests, and the sync-session
// commands of the window: create or join, the session key button, the leave action's name,
// the forced disconnect and the Flow log-out.
#include "app/mainwindow/mainwindow.h"

#include "app/core/applicationcontroller.h"
#include "app/core/applicationstate.h"
#include "app/core/hook.h"
#include "app/dialogs/buddylistdialog.h"
#include "app/dialogs/messageboxes.h"
#include "app/dialogs/textentrydialog.h"
#include "app/mirelo/mirelo.h"
#include "app/mirelo/mirelonotificationsdialog.h"
#include "app/reviewsync/reviziz.h"
#include "app/session/logindialog.h"
#include "app/session/sessioninvitedialog.h"
#include "app/session/vexa.h"
#include "app/session/vexacontroller.h"
#include "app/shotgun/shotgun.h"
#include "app/shotgun/shotgunbrowserwindow.h"
#include "app/shotgun/shotguneditnotedialog.h"
#include "app/shotgun/shotgunpreferencesdialog.h"
#include "app/shotgun/shotgunpublishdialog.h"
#include "app/sidepanel/sidebar.h"

#include "ui_mainwindow.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QRegularExpression>
#include <QWebSocket>

void MainWindow::ShowSyncButton(bool visible) {
    ui->toolButtonCopyKeyToClipboard->setVisible(visible);
}

void MainWindow::on_actionCreate_or_Join_Sync_Session_triggered() {
    if (GetVexaController()->IsConnected()) {
        QString title = tr("Unable To Join Or Create Session");
        QString text =
            tr("You cannot join or create a session as you are already in a synchronised session.");
        MessageBoxes::SingleButtonMessageBoxIfNotShown(title, text, false);
        return;
    }
    // LoginDialog::show fills the form from the settings first.
    loginDialog->show();
    loginDialog->raise();
}

void MainWindow::on_toolButtonCopyKeyToClipboard_clicked() {
    if (!GetVexaController()->IsConnected()) {
        on_actionCreate_or_Join_Sync_Session_triggered();
        return;
    }
    Vexa* vexa = GetVexa();
    if (vexa->owner && !vexa->connectSession.sessionPasswordText.empty()) {
        sessionInviteDialog->showPassword = false;
        sessionInviteDialog->updateUI();
        sessionInviteDialog->exec();
        return;
    }
    QGuiApplication::clipboard()->setText(ui->toolButtonCopyKeyToClipboard->text());
    QString title = tr("Session Key Copied");
    QString text = tr("The session key has been copied to the clipboard.");
    MessageBoxes::SingleButtonMessageBox(title, text, false);
}

void MainWindow::setLeaveCloseSyncMenuText(QString& text) {
    ApplicationController* controller = GetApplicationController();
    QMenu* menu = controller->GetMenu("menuSession_2");
    if (!menu) {
        return;
    }
    QString name = "actionClose_Sync_Review";
    if (QAction* action = controller->GetAction(menu, name)) {
        action->setText(text);
    }
}

void MainWindow::on_actionForce_Reviziz_Disconnect_triggered() {
    GetVexaController()->ForceDisconnect();
}

// The review sync.

void MainWindow::refreshAfterSyncChange() {
    // The asset browser's own window has nothing to refresh yet; the side panel has.
    if (0 == GetApplicationState()->preferredMireloBrowserUI) {
        getSidebar()->UpdateUserInterface();
    }
    updateUINow();
}

void MainWindow::on_pushButton_sync_clicked() {
    Reviziz* review = GetReviziz();
    if (!review->connected) {
        return;
    }
    if (review->inSync) {
        review->LeaveSync();
    } else {
        if (MireloInstance()->identityConfirmationRequired) {
            ShowIdentityConfirmationBox(2);
            return;
        }
        review->JoinSync();
    }
    refreshAfterSyncChange();
}

bool MainWindow::IsEmailAddress(const QString& text) {
    static const QRegularExpression address("^[a-z0-9._%+-]+@[a-z0-9.-]+\\.[a-z]{2,4}$",
                                            QRegularExpression::CaseInsensitiveOption);
    return address.match(text.trimmed()).hasMatch();
}

void MainWindow::ShowIdentityConfirmationBox(int reason) {
    ApplicationState* state = GetApplicationState();
    TextEntryDialog dialog(this);
    dialog.setWindowTitle(QString());
    // Only an address is offered to confirm: a guest name that is none ("Guest1") would be
    // refused as soon as it is confirmed.
    QString suggested = QString::fromStdString(state->mireloShareURLUser);
    if (!IsEmailAddress(suggested)) {
        suggested.clear();
    }
    const bool confirm = !suggested.isEmpty();
    QString heading;
    switch (reason) {
        case 0:
            heading = confirm ? tr("Please confirm your identify to annotate")
                              : tr("Please identify yourself to annotate");
            break;
        case 1:
            heading = confirm ? tr("Please confirm your identify to comment")
                              : tr("Please identify yourself to comment");
            break;
        default:
            heading = confirm ? tr("Please confirm your identify to join sync")
                              : tr("Please identify yourself to join sync");
            break;
    }
    dialog.setHeading(heading);
    const QString why = tr("Your email helps us recognise you - we\u2019ll never use it for spam "
                           "or share it with anyone.");
    dialog.setLabel(why);
    for (QLabel* label : dialog.findChildren<QLabel*>()) {
        if (label->text() == why) {
            label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            label->setWordWrap(true);
        }
    }
    dialog.setPlaceholder(tr("Email Address"));
    dialog.setText(suggested);
    // Asked again until the answer is an address or the prompt is cancelled. The whole
    // trimmed text must be one address: the name goes into the review sync's address, so
    // words or spaces around an address are refused, not stored.
    QString entered;
    for (;;) {
        dialog.exec();
        if (dialog.wasCancelled()) {
            return;
        }
        entered = dialog.text().trimmed();
        if (IsEmailAddress(entered)) {
            break;
        }
        QString title = tr("Invalid Email Address");
        QString text = tr("Please use a valid email address");
        MessageBoxes::SingleButtonMessageBoxIfNotShown(title, text, false);
    }
    state->mireloShareURLUser = entered.toStdString();
    MireloInstance()->identityConfirmationRequired = false;
    UpdateUserButton();
    Reviziz* review = GetReviziz();
    if (review->connected) {
        review->ReconnectForNameChange(reason == 2);
    }
}

// The asset service's share buttons.

void MainWindow::on_pushButton_shareLink_clicked() {
    Mirelo* mirelo = MireloInstance();
    const MireloShare& share = mirelo->getShare(QString::fromStdString(mirelo->shareId));
    QGuiApplication::clipboard()->setText(!share.url.isEmpty() ? share.url : mirelo->shareLinkText);
    QString title = tr("Share Link Copied");
    QString text = tr("The share link has been copied to the clipboard.");
    MessageBoxes::SingleButtonMessageBox(title, text, false);
}

void MainWindow::on_pushButton_participants_clicked() {
    if (MireloInstance()->shareId.empty()) {
        QString title = tr("Unable To Show Participants");
        QString text = tr("You must be in a share to see the share participants.");
        MessageBoxes::SingleButtonMessageBoxIfNotShown(title, text, false);
        return;
    }
    buddyListDialog->show();
    buddyListDialog->raise();
    buddyListDialog->updateUINow();
}

void MainWindow::on_actionMy_Shares_triggered() {
    Mirelo* mirelo = MireloInstance();
    if (mirelo->authToken.empty() && mirelo->shareAuthToken.empty()) {
        // No session: the sign-in window, as "Assets" opens it.
        mireloLogingDialog->showAndUpdate(false);
        return;
    }
    ShowSidebar(true);
    getSidebar()->SetSidebarView(3);
}

void MainWindow::UpdateUserButtonStatic() {
    if (MainWindow* window = getMainWindow()) {
        window->UpdateUserButton();
    }
}

void MainWindow::on_pushButton_userIcon_clicked() {
    Mirelo* mirelo = MireloInstance();
    if (mirelo->authToken.empty()) {
        return;
    }
    QDesktopServices::openUrl(QUrl(mirelo->GetUrl("/user/profile/general"), QUrl::TolerantMode));
}

void MainWindow::UpdateNotificationIcon() {
    const int count = MireloInstance()->getNumberUnReadNotifications();
    QPixmap bell = QPixmap(":/Resources/bell.svg").scaledToHeight(28, Qt::FastTransformation);
    if (count > 0) {
        QPainter painter(&bell);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRect badge(QPoint(bell.width() - 18, 0), QPoint(bell.width() - 1, 17));
        painter.setBrush(QColor(220, 0, 0));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(badge);
        QFont font;
        font.setWeight(QFont::Bold);
        font.setPointSize(9);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(badge, Qt::AlignCenter, count <= 9 ? QString::number(count) : "9+");
        painter.end();
    }
    ui->pushButton_notifications->setIcon(QIcon(bell));
}

void MainWindow::on_pushButton_notifications_clicked() {
    mireloNotificationsDialog->show();
    mireloNotificationsDialog->raise();
    Mirelo* mirelo = MireloInstance();
    if (!mirelo->authToken.empty()) {
        mirelo->setNotificationsAsRead();
    }
    emit mireloNotificationsDialog->updateUINow();
}

// Flow.

void MainWindow::on_actionLogout_triggered() {
    shotgunBrowserWindow->close();
    shotgunPublishDialog->close();
    shotgunPreferencesDialog->closeWithoutSaveConfirmation();
    shotgunEditNoteDialog->close();
    ShotgunInstance()->LogoutOut();
}
