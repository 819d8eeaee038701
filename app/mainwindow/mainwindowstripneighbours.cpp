// What the control strip calls of the share bar: the share bar and the user picture follow the
// review sync and the asset-service account.
#include "app/mainwindow/mainwindow.h"

#include "app/core/applicationstate.h"
#include "app/dialogs/messageboxes.h"
#include "app/media/thumbnailcache.h"
#include "app/mirelo/mirelo.h"
#include "app/reviewsync/reviziz.h"

#include "ui_mainwindow.h"

#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>

namespace {

const char* const shareBarInSyncStyle =
    "QPushButton {    border-width:1px;   border-radius:8px;    padding-right:6px; "
    "padding-left:6px;    color:#1d3364;   background-color:rgb(171,199,255); }";
const char* const shareBarSyncStyle =
    "QPushButton {    border-width:1px;   border-radius:8px;    "
    "padding-right:6px; padding-left:6px;    background-color:rgb(%1); }";

} // namespace

void MainWindow::UpdateShareButton() {
    Mirelo* mirelo = MireloInstance();
    Reviziz* review = GetReviziz();
    const bool shareHeld = !mirelo->shareId.empty();
    ui->pushButton_shareLink->setVisible(shareHeld);
    if (shareHeld) {
        ui->pushButton_visitShare->setText(tr("Leave Share"));
        ui->pushButton_visitShare->setToolTip(tr("Leave this share"));
    } else {
        ui->pushButton_visitShare->setText(tr("Open Share"));
        ui->pushButton_visitShare->setToolTip(tr("Open a share using a Share Link"));
    }
    const bool signedIn = !mirelo->authToken.empty();
    const bool inShare = !mirelo->shareAuthToken.empty() || (signedIn && shareHeld);
    if (signedIn || inShare) {
        ui->pushButton_sync->setVisible(review->connected);
        ui->pushButton_participants->setVisible(review->connected);
        ui->pushButton_notifications->setVisible(mirelo->hasUserRole("can_read_notifications") &&
                                                 !inShare);
    } else {
        ui->pushButton_sync->hide();
        ui->pushButton_participants->hide();
        ui->pushButton_notifications->hide();
    }
    if (review->connected && review->inSync) {
        ui->pushButton_sync->setStyleSheet(shareBarInSyncStyle);
        ui->pushButton_sync->setIcon(QIcon(":/Resources/leave_sync.svg"));
        ui->pushButton_sync->setText(tr("Leave Sync"));
    } else {
        ui->pushButton_sync->setStyleSheet(QString(shareBarSyncStyle).arg("71,71,71"));
        ui->pushButton_sync->setIcon(QIcon(":/Resources/sync.svg"));
        ui->pushButton_sync->setText(tr("Sync"));
    }
}

void MainWindow::PromptToJoinSync() {
    QString title = tr("Join the Sync review?");
    QString text = tr("A Sync review is active. Do you want to join?");
    if (MessageBoxes::DoubleButtonMessageBoxVisible(title, text)) {
        return;
    }
    QString join = tr("Join");
    QString no = tr("No");
    if (0x4000 != MessageBoxes::DoubleButtonMessageBox(title, text, join, no, true)) {
        return;
    }
    if (MireloInstance()->identityConfirmationRequired) {
        ShowIdentityConfirmationBox(2);
        return;
    }
    Reviziz* review = GetReviziz();
    if (review->connected) {
        review->JoinSync();
    }
    refreshAfterSyncChange();
}

QString MainWindow::UserInitials(const QString& name) {
    const QStringList words = name.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
    QString initials;
    for (int i = 0; i < words.size() && i < 2; ++i) {
        initials += words[i].left(1).toUpper();
    }
    return initials;
}

void MainWindow::UpdateUserButton() {
    ui->pushButton_userIcon->hide();
    ui->pushButton_mireloPreferences->hide();
    Mirelo* mirelo = MireloInstance();
    ApplicationState* state = GetApplicationState();
    QString name;
    if (!mirelo->authToken.empty()) {
        ui->pushButton_mireloPreferences->show();
        QString photoUrl = QString::fromStdString(mirelo->userPhotoUrl);
        if (!photoUrl.isEmpty()) {
            const QImage photo =
                TheThumbnailCache()->getThumbnailFromCache(true, photoUrl, nullptr, 0, false);
            if (!photo.isNull()) {
                const QSize size = ui->pushButton_userIcon->size();
                QImage round(size, QImage::Format_ARGB32);
                round.fill(Qt::transparent);
                QPainter painter(&round);
                painter.setRenderHint(QPainter::Antialiasing);
                painter.setRenderHint(QPainter::TextAntialiasing);
                QPainterPath clip;
                clip.addEllipse(QRectF(0, 0, size.width(), size.height()));
                painter.setClipPath(clip, Qt::ReplaceClip);
                painter.drawImage(
                    0, 0, photo.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation));
                painter.end();
                ui->pushButton_userIcon->setIcon(QIcon(QPixmap::fromImage(round)));
                ui->pushButton_userIcon->setText("");
                ui->pushButton_userIcon->show();
                return;
            }
        }
        name = mirelo->userFullName;
        if (name.isEmpty()) {
            name = QString::fromStdString(state->mireloUsername);
        }
        if (name.isEmpty()) {
            return;
        }
    } else {
        if (mirelo->shareAuthToken.empty() || state->mireloShareURLUser.empty()) {
            return;
        }
        name = QString::fromStdString(state->mireloShareURLUser);
    }
    QString initials = UserInitials(name);
    const int size = ui->pushButton_userIcon->width();
    QString key = initials + "_avatarThumbnailMainWindow" + QString::number(size);
    ThumbnailCache* cache = TheThumbnailCache();
    QImage image = cache->getThumbnailFromCache(false, key);
    if (image.isNull()) {
        image = CreateCircularInitialsImage(initials, size, Qt::darkGray, Qt::white);
        cache->addToThumbnailToCache(false, key, image);
    }
    ui->pushButton_userIcon->setIcon(QIcon(QPixmap::fromImage(image)));
    ui->pushButton_userIcon->setText("");
    ui->pushButton_userIcon->show();
}
