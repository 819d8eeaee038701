// The user's notifications: the user directory (for the senders' names and pictures), the
// first 100 notifications, the senders not known yet, the unread count and marking all read.

#include "app/mainwindow/mainwindow.h"
#include "app/mirelo/mirelo.h"
#include "app/mirelo/mirelojson.h"
#include "app/mirelo/mirelonotificationsdialog.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace {

//! A text member; empty when missing, null or of another type.
QString text(const QJsonObject& object, const char* key) {
    const QJsonValue value = object.value(key);
    return value.isString() ? value.toString() : QString();
}

bool present(const QJsonObject& object, const char* key) {
    return object.contains(key) && !object.value(key).isNull();
}

void refreshNotificationsDialog() {
    MainWindow* window = getMainWindow();
    if (window && window->mireloNotificationsDialog) {
        emit window->mireloNotificationsDialog->updateUINow();
    }
}

} // namespace

void Mirelo::setupAllUsersAndNotifications(int page) {
    // A roles reply that comes after the session went starts nothing.
    if (!LoggedIn()) {
        return;
    }
    queue("/API/users/v1/users/basic/?per_page=999&page=" + QString::number(page), 1,
          &Mirelo::setupAllUsersAndNotificationsResponse,
          stringToBlindData(CompactJson(QJsonObject{{"page", page}})));
}

void Mirelo::setupAllUsersAndNotificationsResponse(QString& replyText, void* blindData, int status,
                                                   MireloReplyHeaders&) {
    if (status > 399) {
        handleMireloError(replyText, blindData, status);
        return;
    }
    int askedPage = 1;
    {
        MireloBlindText held(blindData);
        askedPage = held.intValue("page", 1);
    }
    bool ok = false;
    const QJsonObject reply = ParseJsonObject(replyText, &ok);
    if (!ok) {
        return;
    }
    for (const QJsonValue& value : reply.value("objects").toArray()) {
        const QJsonObject object = value.toObject();
        const QString first = text(object, "first_name");
        const QString last = text(object, "last_name");
        QString name;
        if (!first.isEmpty() && !last.isEmpty()) {
            name = first + " " + last;
        } else {
            name = first.isEmpty() ? last : first;
        }
        if (name.isEmpty()) {
            continue;
        }
        const QString id = text(object, "id");
        notificationUsers[id] = MireloUser{id, text(object, "photo"), text(object, "email"), name};
    }
    const int page = reply.value("page").toInt(0);
    // The next page follows the page asked for; a reply that is not that page ends the walk.
    if (page == askedPage && page < reply.value("pages").toInt(0)) {
        setupAllUsersAndNotifications(askedPage + 1);
        return;
    }
    getNotifications();
}

void Mirelo::getNotifications() {
    if (!LoggedIn() || !hasUserRole("can_read_notifications") || InShareSession()) {
        return;
    }
    notificationsReadTime = now();
    notifications.clear();
    clearListFailure(ListPlace::Notifications);
    queue("/API/users-notifications/v1/notifications/?per_page=100", 1,
          &Mirelo::getNotificationsResponse);
}

void Mirelo::getNotificationsResponse(QString& replyText, void* blindData, int status,
                                      MireloReplyHeaders&) {
    if (status > 399) {
        reportRequestFailure(replyText, blindData, status, ListPlace::Notifications);
        return;
    }
    MireloBlindText held(blindData);
    bool ok = false;
    const QJsonObject reply = ParseJsonObject(replyText, &ok);
    if (!ok || !reply.value("objects").isArray()) {
        // The notifications shown stay as they were.
        handleUnreadableReply(status, ListPlace::Notifications);
        return;
    }
    notifications.clear();
    QStringList unknown;
    if (ok) {
        for (const QJsonValue& value : reply.value("objects").toArray()) {
            const QJsonObject object = value.toObject();
            const QJsonObject context = object.value("context").toObject();
            MireloNotification notification;
            notification.id = text(object, "id");
            notification.messageLong = text(object, "message_long");
            notification.messageShort = text(object, "message_short");
            notification.dateCreated =
                QDateTime::fromString(text(object, "date_created"), Qt::ISODateWithMs)
                    .toLocalTime();
            notification.status = text(object, "status");
            notification.eventType = text(object, "event_type");
            notification.objectId = text(object, "object_id");
            notification.objectType = text(object, "object_type");
            notification.subObjectId = text(object, "sub_object_id");
            notification.subObjectType = text(object, "sub_object_type");
            notification.userId = present(object, "share_user_id") ? text(object, "share_user_id")
                                                                   : text(object, "sender_id");
            if (present(context, "url")) {
                notification.url = text(context, "url");
                notification.objectType = "url";
                notification.objectId = notification.url;
            }
            notification.shareUserEmail = text(context, "share_user_email");
            notification.contextType = text(context, "type");
            notification.title = "assets" == notification.objectType ? text(context, "asset_title")
                                                                     : text(context, "title");
            const QString& sender = notification.userId;
            if (!sender.isEmpty() && !notificationUsers.count(sender)) {
                // Held at once, so a sender named twice is fetched once.
                notificationUsers[sender] = MireloUser{QString(), QString(), "Someone", QString()};
                unknown << sender;
            }
            notifications.push_back(notification);
        }
    }
    QStringList ids;
    for (const QString& id : unknown) {
        const QString safe = PathId(id);
        if (!safe.isEmpty()) {
            ids << safe;
        }
    }
    if (!ids.isEmpty()) {
        queue("/API/users/v1/users/basic/?ids=" + ids.join("%2C"), 1,
              &Mirelo::getNotificationUsersResponse);
    }
    if (MainWindow* window = getMainWindow()) {
        // The bell shows with the role that allowed this read, whatever refreshed the bar last.
        window->UpdateShareButton();
        window->UpdateNotificationIcon();
    }
    refreshNotificationsDialog();
}

void Mirelo::getNotificationUsersResponse(QString& replyText, void* blindData, int status,
                                          MireloReplyHeaders&) {
    if (status > 399) {
        handleMireloError(replyText, blindData, status);
        return;
    }
    MireloBlindText held(blindData);
    bool ok = false;
    const QJsonObject reply = ParseJsonObject(replyText, &ok);
    if (!ok) {
        return;
    }
    for (const QJsonValue& value : reply.value("objects").toArray()) {
        const QJsonObject object = value.toObject();
        const QString first = text(object, "first_name");
        const QString last = text(object, "last_name");
        const QString id = text(object, "id");
        notificationUsers[id] =
            MireloUser{id, text(object, "photo"), text(object, "email"),
                       !first.isEmpty() && !last.isEmpty() ? first + " " + last : QString()};
    }
    refreshNotificationsDialog();
}

int Mirelo::getNumberUnReadNotifications() const {
    return static_cast<int>(
        std::count_if(notifications.begin(), notifications.end(),
                      [](const MireloNotification& n) { return n.status.isEmpty(); }));
}

void Mirelo::setNotificationsAsRead() {
    queue("/API/users-notifications/v1/notifications/all/read/", 3,
          &Mirelo::setNotificationsAsReadResponse);
}

void Mirelo::setNotificationsAsReadResponse(QString&, void* blindData, int, MireloReplyHeaders&) {
    MireloBlindText held(blindData);
    getNotifications();
}

MireloNotification& Mirelo::getNotificationList(QString id) {
    for (MireloNotification& notification : notifications) {
        if (notification.id == id) {
            return notification;
        }
    }
    static MireloNotification none;
    none = MireloNotification();
    return none;
}
