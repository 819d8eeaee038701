// The rows of the notifications window: one notification (who did what to which target, how
// long ago, the sender's avatar) and the header of one day.

#include "app/mirelo/mirelonotificationcell.h"

#include "app/mainwindow/mainwindow.h"
#include "app/media/thumbnailcache.h"
#include "app/mirelo/mirelo.h"
#include "app/mirelo/mirelonotificationsdialog.h"

#include "ui_mirelonotificationcell.h"
#include "ui_mirelonotificationdatecell.h"

#include <QPainter>
#include <QPainterPath>

#include <map>

namespace {

//! The picture drawn into a round w by h avatar.
QImage roundAvatar(const QImage& picture, int w, int h, bool keepAspect) {
    QImage avatar(w, h, QImage::Format_ARGB32);
    avatar.fill(Qt::transparent);
    QPainter painter(&avatar);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath circle;
    circle.addEllipse(0, 0, w, h);
    painter.setClipPath(circle);
    painter.drawImage(0, 0,
                      keepAspect
                          ? picture.scaled(w, h, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                          : picture.scaled(w, h, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    painter.end();
    return avatar;
}

} // namespace

QHash<QString, QString> MireloNotificationCell::messageLookUp;

MireloNotificationCell::MireloNotificationCell(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::MireloNotificationCell) {
    ui->setupUi(this);
    if (messageLookUp.isEmpty()) {
        messageLookUp = {
            {"assets|comment|comments", tr("made a comment on")},
            {"assets|checked|comments", tr("marked a comment as done on")},
            {"assets|approved|approvals", tr("approved")},
            {"assets|rejected|approvals", tr("rejected")},
            {"assets|request|approvals", tr("requested review of")},
            {"jobs|finished|assets", tr("job finished")},
            {"jobs|failed|assets", tr("job failed")},
            {"assets|create|versions", tr("created a new version of")},
            {"assets|delete|versions", tr("deleted a version of")},
            {"assets|promote|versions", tr("promoted a version of")},
            {"collections|collection_update|assets", tr("added new asset to")},
        };
    }
    ui->label_date->setStyleSheet("color: grey;");
    ui->label_avatar->resize(ui->label_avatar->minimumSize());
}

MireloNotificationCell::~MireloNotificationCell() {
    delete ui;
}

void MireloNotificationCell::updateForNewNotification(const MireloNotification& notification) {
    const std::map<QString, MireloUser> users = MireloInstance()->notificationUsers;
    notificationId = notification.id;
    userInitial.clear();
    userPhotoUrl.clear();
    QString actor = "jobs" == notification.objectType ? notification.contextType : tr("Someone");
    if (!actor.isEmpty()) {
        actor[0] = actor[0].toUpper();
    }
    const QString key =
        QStringLiteral("%1|%2|%3")
            .arg(notification.objectType, notification.eventType, notification.subObjectType);
    const auto event = messageLookUp.constFind(key);
    if (event == messageLookUp.constEnd()) {
        ui->label_message->setTextFormat(Qt::PlainText);
        ui->label_message->setText(notification.messageShort);
    } else {
        if (!notification.shareUserEmail.isEmpty()) {
            actor = notification.shareUserEmail;
            userInitial = actor.toUpper().left(1);
        } else if (!notification.userId.isEmpty()) {
            const auto user = users.find(notification.userId);
            if (user != users.end()) {
                if (!user->second.name.isEmpty()) {
                    actor = user->second.name;
                    userInitial = actor.toUpper().left(1);
                } else if (!user->second.email.isEmpty()) {
                    actor = user->second.email;
                    userInitial = actor.toUpper().left(1);
                }
                if (!user->second.photoUrl.isEmpty()) {
                    userPhotoUrl = user->second.photoUrl;
                }
            }
        }
        // The names and titles are the service's texts: shown as they are, never as markup.
        auto grey = [](const QString& text) {
            return text.isEmpty() ? QString()
                                  : QStringLiteral("<span style='color:grey;'>%1</span>")
                                        .arg(text.toHtmlEscaped());
        };
        ui->label_message->setTextFormat(Qt::RichText);
        ui->label_message->setText(
            QStringLiteral("%1 %2 %3")
                .arg(grey(actor), event.value().toHtmlEscaped(), grey(notification.title))
                .trimmed());
    }
    const qint64 now = MireloInstance()->now();
    const qint32 s = notification.dateCreated.isValid()
                         ? static_cast<qint32>(now - notification.dateCreated.toSecsSinceEpoch())
                         : 0;
    QString when;
    if (s > 604800) {
        when = tr("%1 weeks ago").arg(s / 604800 + 1);
    } else if (s > 86400) {
        when = tr("%1 days ago").arg(s / 86400 + 1);
    } else if (s > 3600) {
        when = tr("%1 hours ago").arg(s / 3600 + 1);
    } else if (s > 60) {
        when = tr("%1 minutes ago").arg(s / 60 + 1);
    } else if (s < 31) {
        when = tr("Just now");
    } else {
        when = tr("%1 seconds ago").arg(s);
    }
    ui->label_date->setText(when);
    upateUserIcon();
}

void MireloNotificationCell::upateUserIcon() {
    const int w = ui->label_avatar->width();
    const int h = ui->label_avatar->height();
    ThumbnailCache* cache = TheThumbnailCache();
    QImage avatar;
    if (!userPhotoUrl.isEmpty()) {
        QString url = userPhotoUrl;
        const QImage picture = cache->getThumbnailFromCache(
            true, url, &MireloNotificationsDialog::UpdateUserIconsCallback, 0, false);
        if (!picture.isNull()) {
            avatar = roundAvatar(picture, w, h, false);
        }
    } else if (!userInitial.isEmpty()) {
        QString key = userInitial + "_avatarThumbnailFrameNotes_" + QString::number(w);
        avatar = cache->getThumbnailFromCache(
            false, key, &MireloNotificationsDialog::UpdateUserIconsCallback, 0, false);
        if (avatar.isNull()) {
            avatar =
                MainWindow::CreateCircularInitialsImage(userInitial, w, Qt::darkGray, Qt::white);
            cache->addToThumbnailToCache(false, key, avatar);
        }
    }
    if (avatar.isNull()) {
        QString key = "mireloLogoNotificationImage";
        avatar = cache->getThumbnailFromCache(false, key);
        if (avatar.isNull()) {
            QImage logo(":/Resources/mireloLogo.png");
            if (!logo.isNull()) {
                avatar = roundAvatar(logo, w, h, true);
                cache->addToThumbnailToCache(false, key, avatar);
            }
        }
    }
    if (!avatar.isNull()) {
        ui->label_avatar->setPixmap(QPixmap::fromImage(avatar));
    }
}

MireloNotificationDateCell::MireloNotificationDateCell(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::MireloNotificationDateCell) {
    ui->setupUi(this);
}

MireloNotificationDateCell::~MireloNotificationDateCell() {
    delete ui;
}

void MireloNotificationDateCell::updateForNewDate(const QString& text) {
    ui->label_date->setText(text);
}
