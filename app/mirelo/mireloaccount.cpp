// The signed-in user, the user's roles and the account's system settings, with the watermark
// those settings describe.

#include "app/core/applicationstate.h"
#include "app/core/mixpanelcontroller.h"
#include "app/mainwindow/mainwindow.h"
#include "app/media/thumbnailcache.h"
#include "app/mirelo/mirelo.h"
#include "app/sidepanel/sidebar.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>

// Sign-in runs as a chain of queued requests: this one asks for the user, its reply asks for the
// roles, and the roles' reply goes on to setupAllUsersAndNotifications. An error status at any
// link goes to handleMireloError and the rest of the chain does not run. The system settings come
// through a separate request, and the watermark title is built from what that reply stored.
void Mirelo::setupCurrentUser() {
    queue("/API/users/v1/users/current/", 1, &Mirelo::setupCurrentUserResponse);
}

void Mirelo::setupCurrentUserResponse(QString& replyText, void* blindData, int status,
                                      MireloReplyHeaders&) {
    // The blind data has one taker on each path: handleMireloError here, or the MireloBlindText
    // below. Keep the return between them.
    if (status > 399) {
        handleMireloError(replyText, blindData, status);
        return;
    }
    MireloBlindText context(blindData);
    const QJsonDocument document = QJsonDocument::fromJson(replyText.toUtf8());
    // Empty or malformed text parses to a null document. The chain stops here without a message,
    // and the roles are not asked for.
    if (document.isNull()) {
        return;
    }
    const QJsonObject user = document.object();
    const QString first = user.value("first_name").toString();
    const QString last = user.value("last_name").toString();
    ApplicationState* state = GetApplicationState();
    // The e-mail, the domain id, the user id and, further down, the photo are filled in only while
    // still empty, so a later reply does not replace what is already held. The display name is
    // rebuilt on every reply.
    if (state->mireloUsername.empty()) {
        state->mireloUsername = user.value("email").toString().toStdString();
    }
    if (systemDomainId.isEmpty()) {
        systemDomainId = user.value("system_domain_id").toString();
    }
    if (userId.isEmpty()) {
        userId = user.value("id").toString();
    }
    if (!first.isEmpty() && !last.isEmpty()) {
        userDisplayName = first + " " + last;
    } else {
        // With one part missing, the other stands alone without a stray space: "Ann" and "" give
        // "Ann". With both missing the name is empty.
        userDisplayName = first.isEmpty() ? last : first;
    }
    // The name a comment the user posts shows at once, before the service lists it.
    userFullName = userDisplayName;
    if (userPhotoUrl.empty()) {
        QString photo = user.value("photo").toString();
        if (photo.isEmpty()) {
            MainWindow::UpdateUserButtonStatic();
        } else {
            userPhotoUrl = photo.toStdString();
            ThumbnailCache* cache = TheThumbnailCache();
            if (cache->thumbnailInCache(true, photo)) {
                MainWindow::UpdateUserButtonStatic();
            } else {
                // The picture is not in the cache yet, so the button update is passed along as the
                // callback instead of being called here.
                cache->getThumbnailFromCache(true, photo, &MainWindow::UpdateUserButtonStatic, 0,
                                             false);
            }
        }
    }
    GetMixPanelController()->setUserProperties(QJsonObject{
        {"$name", userDisplayName}, {"$email", QString::fromStdString(state->mireloUsername)}});
    setupCurrentUserRoles();
}

void Mirelo::setupCurrentUserRoles() {
    queue("/API/users/v1/users/current/roles/", 1, &Mirelo::setupCurrentUserRolesResponse);
}

// The reply replaces the whole role set. An unreadable reply leaves the earlier roles in place,
// and the chain still goes on to the users and notifications.
void Mirelo::setupCurrentUserRolesResponse(QString& replyText, void* blindData, int status,
                                           MireloReplyHeaders&) {
    if (status > 399) {
        handleMireloError(replyText, blindData, status);
        return;
    }
    MireloBlindText context(blindData);
    const QJsonDocument document = QJsonDocument::fromJson(replyText.toUtf8());
    if (!document.isNull()) {
        // Cleared only once the reply has parsed, so that roles withdrawn since the last reply do
        // not linger.
        userRoles.clear();
        for (const QJsonValue& role : document.object().value("objects").toArray()) {
            userRoles.insert(role.toString());
        }
    }
    // The share list asks for the role: one shown before the roles came (My Shares after a
    // share was left or its password prompt cancelled) is asked for now.
    if (MainWindow* window = getMainWindow()) {
        Sidebar* sidebar = window->getSidebar();
        if (sidebar && Sidebar::SharesViewIndex == sidebar->GetSidebarView()) {
            setUpShares(1);
        }
    }
    setupAllUsersAndNotifications(1);
}

void Mirelo::setupCurrentSystem() {
    queue("/API/settings/v1/system/current/", 1, &Mirelo::setupCurrentSystemResponse);
}

namespace {

//! An opacity of 0 to 1 as an alpha of 0 to 255, truncated; the service's value is held to
//! that range first.
int alphaOf(const QJsonObject& options, const char* key) {
    const double opacity = options.value(key).toDouble(0.7);
    // NaN has to be caught before the clamp, because std::clamp would hand it through and
    // converting NaN to int is undefined. Examples: a missing value gives 0.7 and so 178, 0.5
    // gives 127 (from 127.5), and 1.5 is held to 1.0 and gives 255.
    const double held = std::isnan(opacity) ? 0.7 : std::clamp(opacity, 0.0, 1.0);
    return static_cast<int>(static_cast<float>(held) * 255.0F);
}

} // namespace

void Mirelo::setupCurrentSystemResponse(QString& replyText, void* blindData, int status,
                                        MireloReplyHeaders&) {
    if (status > 399) {
        handleMireloError(replyText, blindData, status);
        return;
    }
    MireloBlindText context(blindData);
    const QJsonDocument document = QJsonDocument::fromJson(replyText.toUtf8());
    if (document.isNull()) {
        return;
    }
    const QJsonObject system = document.object();
    syncAllowed = system.value("allow_sync").toBool(true);
    clientIpAddress = system.value("client_ip").toString();
    // Reset first, so a reply without share options turns the setting off instead of keeping the
    // value of an earlier reply.
    showExistingComments = false;
    const QJsonObject shareOptions = system.value("default_share_options").toObject();
    if (!shareOptions.isEmpty()) {
        showExistingComments = shareOptions.value("show_existing_comments").toBool(false);
    }
    const QJsonObject options = system.value("watermark_options").toObject();
    // Without watermark options every field gets a fixed default and the mark stays hidden. The
    // alpha of 178 is what alphaOf yields for its fallback of 0.7, so a missing object and a
    // missing opacity agree.
    if (options.isEmpty()) {
        waterMark.show = false;
        waterMark.includeDateTime = true;
        waterMark.appendUserName = true;
        waterMark.includeIpAddress = true;
        waterMark.alpha = 178;
        waterMark.shadow = 178;
        waterMark.proxiesOnly = false;
        waterMark.position = "center";
        waterMark.message.clear();
        return;
    }
    if (options.value("include_custom_text").toBool(true)) {
        waterMark.message = options.value("custom_text").toString().toStdString();
    }
    // The defaults given to toBool and toString also apply when a value has the wrong type, and
    // they match the ones set above for missing options.
    waterMark.includeDateTime = options.value("include_date_time").toBool(true);
    waterMark.appendUserName = options.value("include_email").toBool(true);
    waterMark.includeIpAddress = options.value("include_ip_address").toBool(true);
    waterMark.position = options.value("text_appearance").toString("center").toStdString();
    waterMark.alpha = alphaOf(options, "text_opacity");
    waterMark.shadow = alphaOf(options, "shadow_opacity");
    waterMark.show = options.value("show_watermark").toBool(false);
    waterMark.proxiesOnly = "proxies" == options.value("show_in_context").toString();
}

// The title is a snapshot: the time is read when this runs, so it has to be called again for the
// clock to move on. The address comes from the last system settings reply, so that reply must have
// arrived first. With both parts switched off the title is empty.
void Mirelo::setupWaterMarkString() {
    QString line;
    if (waterMark.includeDateTime) {
        line = QDateTime::currentDateTime().toString("dd-MM-yyyy HH:mm:ss");
    }
    if (waterMark.includeIpAddress) {
        if (!line.isEmpty()) {
            line += ", ";
        }
        line += clientIpAddress;
    }
    waterMark.title = line.toStdString();
}
