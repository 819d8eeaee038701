#include "app/mirelo/mirelonotificationsdialog.h"

#include "app/mainwindow/mainwindow.h"
#include "app/media/thumbnailcache.h"
#include "app/mirelo/mirelo.h"

#include "ui_mirelonotificationcell.h"
#include "ui_mirelonotificationdatecell.h"
#include "ui_mirelonotificationsdialog.h"

#include <QDesktopServices>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QUrl>

#include <map>

namespace {

//! The window the avatar downloads refresh: the one the main window keeps (the last made).
MireloNotificationsDialog*& shownDialog() {
    static MireloNotificationsDialog* dialog = nullptr;
    return dialog;
}

bool closing() {
    MainWindow* window = getMainWindow();
    return window && window->closing;
}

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

MireloNotificationsDialog::MireloNotificationsDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::MireloNotificationsDialog) {
    ui->setupUi(this);
    connect(this, &MireloNotificationsDialog::updateUINow, this,
            &MireloNotificationsDialog::updateUI);
    shownDialog() = this;
}

MireloNotificationsDialog::~MireloNotificationsDialog() {
    if (this == shownDialog()) {
        shownDialog() = nullptr;
    }
    delete ui;
}

void MireloNotificationsDialog::updateUI() {
    const std::vector<MireloNotification> list = MireloInstance()->notifications;
    std::map<QDate, std::vector<const MireloNotification*>> days;
    for (const MireloNotification& notification : list) {
        days[notification.dateCreated.date()].push_back(&notification);
    }
    QTableWidget* table = ui->tableWidget_notifications;
    table->setRowCount(static_cast<int>(list.size() + days.size()));
    const QDate today = QDateTime::fromSecsSinceEpoch(MireloInstance()->now()).date();
    const QLocale english(QLocale::English);
    int row = 0;
    for (auto day = days.rbegin(); day != days.rend(); ++day) {
        const QString header =
            day->first == today ? QStringLiteral("Today") : english.toString(day->first, "d MMMM");
        auto* dateCell = qobject_cast<MireloNotificationDateCell*>(table->cellWidget(row, 0));
        if (!dateCell) {
            dateCell = new MireloNotificationDateCell(this);
            dateCell->updateForNewDate(header);
            table->setCellWidget(row, 0, dateCell);
        } else {
            dateCell->updateForNewDate(header);
        }
        table->resizeRowToContents(row);
        ++row;
        for (const MireloNotification* notification : day->second) {
            auto* cell = qobject_cast<MireloNotificationCell*>(table->cellWidget(row, 0));
            if (!cell) {
                cell = new MireloNotificationCell(this);
                cell->updateForNewNotification(*notification);
                table->setCellWidget(row, 0, cell);
            } else {
                cell->updateForNewNotification(*notification);
            }
            table->resizeRowToContents(row);
            ++row;
        }
    }
}

void MireloNotificationsDialog::updateUserIcons() {
    QTableWidget* table = ui->tableWidget_notifications;
    for (int row = 0; row < table->rowCount(); ++row) {
        if (auto* cell = qobject_cast<MireloNotificationCell*>(table->cellWidget(row, 0))) {
            cell->upateUserIcon();
        }
    }
}

void MireloNotificationsDialog::UpdateUserIconsCallback() {
    MireloNotificationsDialog* dialog = shownDialog();
    if (closing() || !dialog || !dialog->isVisible() || dialog->iconRefreshPending) {
        return;
    }
    Mirelo* mirelo = MireloInstance();
    const qint64 now = mirelo->now();
    if (now - dialog->lastIconRefresh <= 0) {
        dialog->iconRefreshPending = true;
        QPointer<MireloNotificationsDialog> held(dialog);
        mirelo->later(1000, [held] {
            if (!held || closing()) {
                return;
            }
            held->updateUserIcons();
            held->lastIconRefresh = MireloInstance()->now();
            held->iconRefreshPending = false;
        });
        return;
    }
    dialog->updateUserIcons();
    dialog->lastIconRefresh = now;
}

void MireloNotificationsDialog::on_tableWidget_notifications_cellDoubleClicked(int row, int) {
    auto* cell =
        qobject_cast<MireloNotificationCell*>(ui->tableWidget_notifications->cellWidget(row, 0));
    if (!cell) {
        return;
    }
    Mirelo* mirelo = MireloInstance();
    const MireloNotification notification = mirelo->getNotificationList(cell->notificationId);
    if ("url" == notification.objectType) {
        const QUrl url(notification.objectId, QUrl::TolerantMode);
        // Only a web page: another scheme would act on this machine or on the player itself.
        if (url.isValid() && ("https" == url.scheme() || "http" == url.scheme())) {
            QDesktopServices::openUrl(url);
        }
        return;
    }
    QString assetId;
    if ("assets" == notification.objectType && "delete" != notification.eventType) {
        assetId = notification.objectId;
    } else if (("collections" == notification.objectType || "jobs" == notification.objectType) &&
               "assets" == notification.subObjectType) {
        assetId = notification.subObjectId;
    }
    if (!assetId.isEmpty()) {
        QString version;
        mirelo->addAssetTokorvala(assetId, version, -1, false, -1);
    }
}

// The rows.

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
        when = QString::number(s / 604800 + 1) + tr(" weeks ago");
    } else if (s > 86400) {
        when = QString::number(s / 86400 + 1) + tr(" days ago");
    } else if (s > 3600) {
        when = QString::number(s / 3600 + 1) + tr(" hours ago");
    } else if (s > 60) {
        when = QString::number(s / 60 + 1) + tr(" minutes ago");
    } else if (s < 31) {
        when = tr("Just now");
    } else {
        when = QString::number(s) + tr(" seconds ago");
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
