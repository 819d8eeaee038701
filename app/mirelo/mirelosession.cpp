// Sign-in and the session: password, domain, web and stored-token sign-in, the token's renewal,
// the steps after a sign-in, the work that waits for one, and the two ways out.

#include "app/mirelo/mirelo.h"

#include "app/core/applicationstate.h"
#include "app/core/mixpanelcontroller.h"
#include "app/core/platform.h"
#include "app/mirelo/securekeystore.h"
#include "app/mainwindow/mainwindow.h"
#include "app/media/thumbnailcache.h"
#include "app/mirelo/mirelobrowserdialog.h"
#include "app/mirelo/mireloagentuploader.h"
#include "app/mirelo/mirelocollectionbrowser.h"
#include "app/mirelo/mirelodomaindialog.h"
#include "app/mirelo/mirelologingdialog.h"
#include "app/mirelo/mirelonotificationsdialog.h"
#include "app/mirelo/mirelopreferencesdialog.h"
#include "app/playlist/playlistcontroller.h"
#include "app/reviewsync/reviziz.h"
#include "app/sidepanel/sidebar.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDebug>
#include <QDesktopServices>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QRandomGenerator>
#include <QUrl>

namespace {

// Reading, writing and removing the stored session must all use this same name, or a sign-out
// would leave the entry behind.
constexpr const char* kKeyStoreEntry = "MireloAuthToken";

// Null when there is no main window or it holds no sign-in window; callers test for it.
MireloLogingDialog* loginDialog() {
    MainWindow* window = getMainWindow();
    return window ? window->mireloLogingDialog.get() : nullptr;
}

QString compact(const QJsonObject& object) {
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

//! The reply parsed as a JSON object; false when it is none.
bool parseObject(const QString& replyText, QJsonObject& object) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(replyText.toUtf8(), &error);
    if (QJsonParseError::NoError != error.error || !document.isObject()) {
        return false;
    }
    // Written only on success, so the caller's object keeps its former content when parsing fails.
    object = document.object();
    return true;
}

//! 32 letters and digits drawn from the system's secure generator.
QString secureRandomString() {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString result;
    for (int i = 0; i < 32; ++i) {
        // bounded(62) gives 0 to 61, matching the 26 + 26 + 10 characters above. The number has to
        // change along with the alphabet.
        result.append(QLatin1Char(letters[QRandomGenerator::system()->bounded(62)]));
    }
    return result;
}

} // namespace

// Drops what the previous session or share left behind, tokens included. Login and LoginViaBrowser
// start with it; Reset uses it too and therefore has to save the token around the call. It does
// not touch postLoginTasks, so work waiting for a sign-in survives the start of one.
void Mirelo::prepareSignIn() {
    GetPlaylistController()->RemoveAllMireloMovies();
    syncAllowed = true;
    shareAllowSync = true;
    approvalRequestStatus = 0;
    showExistingComments = false;
    shareShowExistingComments = false;
    shareWithoutUrl = false;
    waterMark = WaterMark();
    shareUsers.clear();
    sessionBaseUrl.clear();
    shareAuthToken.clear();
    clientIpAddress.clear();
    authToken.clear();
    domainChoiceToken.clear();
    domainChoicePending = false;
    userId.clear();
    userDisplayName.clear();
    userFullName.clear();
}

// Decoded anew at each call; the application state holds only the encoded form that
// SetLoginPassword writes.
std::string Mirelo::GetLoginPassword() {
    return GetApplicationState()->DecodePassword(GetApplicationState()->mireloAppCredentials);
}

void Mirelo::SetLoginPassword(const std::string& password) {
    GetApplicationState()->mireloAppCredentials = GetApplicationState()->EncodePassword(password);
}

void Mirelo::Login() {
    prepareSignIn();
    QJsonObject body;
    body.insert("app_name", "WEB");
    body.insert("email", QString::fromStdString(GetApplicationState()->mireloUsername));
    body.insert("password", QString::fromStdString(GetLoginPassword()));
    // The answer may be a finished session or a list of domains to choose from; LoginResponse
    // tells them apart.
    queue("/API/auth/v1/auth/simple/login/", 0, &Mirelo::LoginResponse, nullptr, compact(body));
}

bool Mirelo::SignInPending() {
    // Login and DomainLogin share this response handler, so one test covers both steps. A browser
    // sign-in uses other handlers and is not counted.
    return 0 < MireloTaskController::Get()->pendingFor(&Mirelo::LoginResponse);
}

void Mirelo::CancelSignIn() {
    MireloTaskController::Get()->cancelRunning(&Mirelo::LoginResponse);
}

// The second step of a password sign-in. It does not call prepareSignIn, and it sends the token
// that came with the chosen domain along with the request.
void Mirelo::DomainLogin(QString& token, QString& domainId) {
    QJsonObject body;
    body.insert("email", QString::fromStdString(GetApplicationState()->mireloUsername));
    body.insert("system_domain_id", domainId);
    queue("/API/auth/v1/auth/multidomain/login/", 0, &Mirelo::LoginResponse, nullptr, compact(body),
          token);
}

// Handles both password steps. It ends in one of three ways: another request or a choice for
// domains, a new session, or the message at the bottom. Each branch that succeeds returns, so
// whatever falls through shows the message.
void Mirelo::LoginResponse(QString& replyText, void* blindData, int status, MireloReplyHeaders&) {
    MireloBlindText context(blindData);
    MireloLogingDialog* dialog = loginDialog();
    if (dialog) {
        dialog->hideBusyDialog();
    }
    QJsonObject reply;
    const bool parsed = parseObject(replyText, reply);
    QString message = QCoreApplication::translate("Mirelo", "Error logging into Mirelo. Code ") +
                      QString::number(status);
    const bool success = status >= 200 && status <= 399;
    // The code alone says little (0 for a refused certificate or a silent service): the reason
    // follows it.
    const QString failure = MireloTaskController::Get()->replyError;
    // A 200 reply of unknown form reads "Code 200: unexpected reply"; status 0 shows the network's
    // own reason after the colon, if there is one.
    message += ": " + (success || failure.isEmpty()
                           ? QCoreApplication::translate("Mirelo", "unexpected reply")
                           : failure);
    if (!success) {
        const QJsonArray errors = reply.value("errors").toArray();
        if (parsed && !errors.isEmpty()) {
            // The service's first error text replaces the whole message, code included.
            message = errors.at(0).toString();
        }
    } else if (reply.contains("auth_system_domains")) {
        const QString topToken = reply.value("token").toString();
        std::vector<MireloDomain> domains;
        for (const QJsonValue& value : reply.value("auth_system_domains").toArray()) {
            const QJsonObject element = value.toObject();
            // Without a name the domain could not be shown, and without an id it could not be
            // signed in to.
            if (!element.contains("system_domain_name") || !element.contains("system_domain_id")) {
                continue;
            }
            // A domain without a token of its own uses the one at the top of the reply.
            domains.push_back(
                {element.value("system_domain_id").toString(),
                 element.value("system_domain_name").toString(),
                 element.contains("token") ? element.value("token").toString() : topToken});
        }
        // One domain leaves nothing to choose, so the second step starts at once and its reply
        // comes back to this method. An empty list matches neither case and ends at the message.
        if (1 == domains.size()) {
            domainChoiceToken = domains[0].token;
            DomainLogin(domains[0].token, domains[0].id);
            return;
        }
        if (domains.size() > 1) {
            domainChoicePending = true;
            domainChoiceToken.clear();
            MainWindow* window = getMainWindow();
            if (window && window->mireloDomainDialog) {
                // The list is handed over before the deferred call below shows the dialog.
                window->mireloDomainDialog->domains = domains;
            }
            // Runs after this handler has returned, so it looks the main window up again instead
            // of keeping the pointer.
            later(0, [] {
                MainWindow* main = getMainWindow();
                if (!main) {
                    return;
                }
                if (main->mireloLogingDialog) {
                    main->mireloLogingDialog->close();
                }
                if (main->mireloDomainDialog) {
                    main->mireloDomainDialog->show();
                    main->mireloDomainDialog->raise();
                }
            });
            return;
        }
    } else if (reply.contains("app_id") && reply.contains("token")) {
        const QString app = reply.value("app_id").toString();
        const QString token = reply.value("token").toString();
        // Both values are needed; if either is empty, the session fields are left alone and the
        // message is shown.
        if (!app.isEmpty() && !token.isEmpty()) {
            appId = app.toStdString();
            authToken = token.toStdString();
            userId = reply.value("user_id").toString();
            systemDomainId = reply.value("system_domain_id").toString();
            authTokenTime = now();
            domainChoicePending = false;
            // The token is set at once, but storing it and PostLogin follow a little later, once
            // the sign-in window has been closed.
            later(5, [this] {
                if (MireloLogingDialog* login = loginDialog()) {
                    login->close();
                }
                WriteMireloCredentialsToSecureStore();
                PostLogin();
            });
            return;
        }
    }
    if (dialog) {
        dialog->ShowStatusMessage(message, QColor(Qt::red));
    }
}

// Opens a page under a fresh random id, then polls the service with the same id until it returns a
// session or the attempts run out.
void Mirelo::LoginViaBrowser() {
    prepareSignIn();
    const QString seed = secureRandomString() +
                         QString::number(QRandomGenerator::system()->bounded(1000)) +
                         QString::number(QDateTime::currentSecsSinceEpoch());
    // The SHA-256 hash has 32 bytes, which gives 43 characters without padding. The URL alphabet
    // avoids "/" and "+", as the id becomes part of a path.
    browserLoginId = QString::fromLatin1(
        QCryptographicHash::hash(seed.toUtf8(), QCryptographicHash::Sha256)
            .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    QDesktopServices::openUrl(QUrl(GetUrl("/authenticate/") + browserLoginId + "/" + sessionUuid));
    later(3000, [this] { checkLoginViaBrowser(0); });
}

void Mirelo::checkLoginViaBrowser(int attempt) {
    // Attempts 0 to 24 send a request, 25 in all; attempt 25 gives up. The message appears only if
    // the sign-in window is still open.
    if (attempt > 24) {
        browserLoginId.clear();
        MireloLogingDialog* dialog = loginDialog();
        if (dialog && dialog->isVisible()) {
            dialog->ShowStatusMessage(
                QCoreApplication::translate("Mirelo", "Mirelo login timed out"), QColor(Qt::red));
        }
        return;
    }
    if (!IsSafePathId(browserLoginId)) {
        return;
    }
    QJsonObject context;
    // The count travels with the request, so the reply handler knows which attempt to continue
    // from and no member is needed for it.
    context.insert("counter", attempt);
    queue("/API/auth/v1/apps/external/auth/" + PathId(browserLoginId) + "/", 1,
          &Mirelo::checkLoginViaBrowserResponse, stringToBlindData(compact(context)));
}

void Mirelo::checkLoginViaBrowserResponse(QString& replyText, void* blindData, int status,
                                          MireloReplyHeaders&) {
    MireloBlindText context(blindData);
    const int counter = context.intValue("counter", -1);
    // Any other status counts as not signed in yet and schedules the next attempt. The next one is
    // planned only when a reply arrives, so polls of one chain never overlap.
    if (200 == status) {
        QJsonObject reply;
        parseObject(replyText, reply);
        appId = reply.value("app_id").toString().toStdString();
        authToken = reply.value("token").toString().toStdString();
        authTokenTime = now();
        WriteMireloCredentialsToSecureStore();
        if (MireloLogingDialog* dialog = loginDialog()) {
            dialog->close();
        }
        // This handler does not set the user and domain ids. PostLogin passes the user id to the
        // analytics, so it waits for this second reply.
        queue("/API/users/v1/users/current/", 1,
              &Mirelo::setupSystemDomainForWebLoggedInUserResponse);
        return;
    }
    later(3000, [this, counter] { checkLoginViaBrowser(counter + 1); });
}

void Mirelo::setupSystemDomainForWebLoggedInUserResponse(QString& replyText, void* blindData,
                                                         int status, MireloReplyHeaders&) {
    if (status > 399) {
        handleMireloError(replyText, blindData, status);
        return;
    }
    MireloBlindText context(blindData);
    QJsonObject reply;
    // A reply that is no JSON object leaves both ids as they are, yet PostLogin still runs. An
    // error status above stops before it.
    if (parseObject(replyText, reply)) {
        systemDomainId = reply.value("system_domain_id").toString();
        userId = reply.value("id").toString();
    }
    PostLogin();
}

void Mirelo::tryAutoLogin() {
    // The start-up's call alone signs in silently: the version check runs it again each time
    // the user checks for updates, which must not bring the sign-in window back.
    if (autoLoginTried) {
        return;
    }
    // Set before any of the checks below, so the one attempt is used up whatever its outcome.
    autoLoginTried = true;
    // A session signed in before this delayed start-up call is kept, not dropped; so is a share
    // a link from outside opened as its guest (the stored sign-in would end it half-way).
    if (!authToken.empty() || shareLinkFromOutside) {
        return;
    }
    std::string name = kKeyStoreEntry;
    const std::string stored = secureKeyStoreRead(name);
    QString username;
    if (!stored.empty()) {
        QJsonObject entry;
        if (parseObject(QString::fromStdString(stored), entry)) {
            // The keys must match those written by WriteMireloCredentialsToSecureStore.
            appId = entry.value("apiID").toString().toStdString();
            authToken = entry.value("authToken").toString().toStdString();
            username = entry.value("username").toString();
        }
    }
    if (appId.empty() || authToken.empty()) {
        autoLoginFailed();
        return;
    }
    // A session stored for another user name than the one now in the settings is not used. An
    // entry without a user name passes.
    if (!username.isEmpty() &&
        username != QString::fromStdString(GetApplicationState()->mireloUsername)) {
        autoLoginFailed();
        return;
    }
    // The stored token is not taken as a session yet: PostLogin runs only after the service has
    // answered with a new one.
    queue("/API/auth/v1/auth/token/", 3, &Mirelo::autoLoginResponse);
}

void Mirelo::autoLoginResponse(QString& replyText, void* blindData, int status,
                               MireloReplyHeaders&) {
    MireloBlindText context(blindData);
    QJsonObject reply;
    // The status, the JSON and a token that isn't empty must all hold; anything else ends in
    // autoLoginFailed.
    if (200 == status && parseObject(replyText, reply) &&
        !reply.value("token").toString().isEmpty()) {
        authToken = reply.value("token").toString().toStdString();
        authTokenTime = now();
        userId = reply.value("user_id").toString();
        systemDomainId = reply.value("system_domain_id").toString();
        // The new token replaces the stored one, so the next start uses the latest.
        WriteMireloCredentialsToSecureStore();
        PostLogin();
        return;
    }
    autoLoginFailed();
}

// Clears the id and token in memory, since the stored ones may already have been loaded. The entry
// in the key store stays, so the next start can try it again.
void Mirelo::autoLoginFailed() {
    appId.clear();
    authToken.clear();
    // A new user's start: the sign-in window comes after the first frame of a media opening,
    // and after the release notes this start shows, once they are closed.
    if (MainWindow* window = getMainWindow()) {
        // The window may be destroyed before the callback runs; QPointer then reads as null.
        QPointer<MainWindow> owner(window);
        window->WhenDeferredDialogsMade([owner] {
            if (!owner) {
                return;
            }
            owner->WhenReleaseNotesClosed("The sign-in window", [] {
                if (MireloLogingDialog* dialog = loginDialog()) {
                    dialog->showAndUpdate(true);
                }
            });
        });
    }
}

// Called after each sign-in or renewal, because the next start signs in with the stored token. The
// user name goes with it so that tryAutoLogin can compare it.
void Mirelo::WriteMireloCredentialsToSecureStore() {
    QJsonObject entry;
    entry.insert("apiID", QString::fromStdString(appId));
    entry.insert("authToken", QString::fromStdString(authToken));
    entry.insert("username", QString::fromStdString(GetApplicationState()->mireloUsername));
    std::string name = kKeyStoreEntry;
    std::string value = compact(entry).toStdString();
    // A failed write is only logged: the running session goes on, but the new token is not there
    // for the next start.
    if (!secureKeyStoreWrite(name, value)) {
        qDebug() << "Key gen Error - error storing auth token";
    }
}

void Mirelo::checkAndRefreshAuthToken() {
    if (authToken.empty()) {
        return;
    }
    // The difference must exceed 1800: with a token from 1000, a call at 2800 asks for nothing and
    // one at 2801 asks for a new one.
    if (now() - authTokenTime > 1800) {
        queue("/API/auth/v1/auth/token/", 3, &Mirelo::refreshTokenResponse);
    }
    if (now() - notificationsReadTime > 30) {
        getNotifications();
    }
}

// Unlike autoLoginResponse, it does not run PostLogin, as the session is already set up. On
// failure the old token and its time stay, so the next checkAndRefreshAuthToken asks again.
void Mirelo::refreshTokenResponse(QString& replyText, void* blindData, int status,
                                  MireloReplyHeaders&) {
    MireloBlindText context(blindData);
    QJsonObject reply;
    if (200 == status && parseObject(replyText, reply) &&
        !reply.value("token").toString().isEmpty()) {
        authToken = reply.value("token").toString().toStdString();
        authTokenTime = now();
        userId = reply.value("user_id").toString();
        systemDomainId = reply.value("system_domain_id").toString();
        WriteMireloCredentialsToSecureStore();
    }
}

void Mirelo::addPostLoginTask(MireloPostLoginTask& task) {
    postLoginTasks.push_back(task);
}

// Serves the waiting tasks without a sign-in. With a token present it leaves them alone, for the
// run that follows a sign-in.
void Mirelo::runPostLoginTasksOffline() {
    if (!authToken.empty()) {
        return;
    }
    // The list is taken out and emptied before the loop, so each task runs once and the loop does
    // not depend on the member.
    const std::vector<MireloPostLoginTask> tasks = std::move(postLoginTasks);
    postLoginTasks.clear();
    for (const MireloPostLoginTask& task : tasks) {
        // Tasks of other kinds have no offline form and are dropped with the list.
        if (2 == task.kind) {
            downloadFallbackProxy(task.movieIndex);
        }
    }
}

// The common end of the password, browser and stored-token sign-ins. Callers must have set the
// token and user id first, since requests and analytics started here use them. A mere token
// renewal does not come here.
void Mirelo::PostLogin() {
    sessionCalls.push_back("PostLogin");
    checkCustomActions();
    setupStorageListAndRunPostLoginTasks(1);
    setupCurrentUser();
    setupCurrentSystem();
    MireloAgentUploader::Get();
    GetPlaylistController()->UpdateIntegrationFiles(false);
    MainWindow* window = getMainWindow();
    if (window) {
        // The setting picks one of two places for the browser: its own window for any value but 0,
        // the sidebar for 0.
        if (0 != GetApplicationState()->preferredMireloBrowserUI) {
            if (window->mireloBrowserDialog) {
                window->mireloBrowserDialog->ShowAndUpdate();
            }
        } else {
            window->ShowSidebar(true);
            if (Sidebar* sidebar = window->getSidebar()) {
                sidebar->SetMireloBrowserVisible(true);
                sidebar->SetSidebarView(0);
                sidebar->UpdateUserInterfaceMirelo();
            }
        }
    }
    MixPanelController* analytics = GetMixPanelController();
    analytics->alias(userId);
    analytics->identify(userId);
    analytics->trackEvent("User Logged In", QJsonObject());
}

// Clears share, listing and user data and closes the windows that show them, but keeps appId and
// authToken. It ends any review session as well.
void Mirelo::Reset() {
    sessionCalls.push_back("Reset");
    // The user's own session outlives a reset (leaving a share goes back to it); only a new
    // sign-in or a sign-out drops the token.
    const std::string keptToken = authToken;
    // prepareSignIn clears the token, so it must run between saving and restoring it. After LogOut
    // the saved token is already empty, and so stays empty.
    prepareSignIn();
    authToken = keptToken;
    shareId.clear();
    // Counted up and not set to zero, so each reset gives a new number.
    ++shareRun;
    shareReplyCluster.reset();
    sharedObjectType.clear();
    shareUrl.clear();
    userRoles.clear();
    userPhotoUrl.clear();
    systemDomainId.clear();
    userDisplayName.clear();
    clientIpAddress.clear();
    waterMark = WaterMark();
    syncAllowed = true;
    showExistingComments = false;
    // Starts the interval anew: checkAndRefreshAuthToken reads notifications only once more than
    // 30 has passed since this time.
    notificationsReadTime = now();
    if (MainWindow* window = getMainWindow()) {
        if (window->mireloPreferencesDialog) {
            window->mireloPreferencesDialog->close();
        }
        if (Sidebar* sidebar = window->getSidebar()) {
            sidebar->ClearCollectionTree();
        }
        if (window->mireloBrowserDialog) {
            window->mireloBrowserDialog->ClearCollectionTree();
        }
        if (window->mireloCollectionBrowser) {
            window->mireloCollectionBrowser->Reset();
        }
        if (window->mireloNotificationsDialog) {
            window->mireloNotificationsDialog->close();
        }
    }
    ResetActiveCollections(0);
    ResetActiveCollections(1);
    collectionTrees[0] = MireloCollection();
    collectionTrees[1] = MireloCollection();
    shares.clear();
    sharesArriving.clear();
    storages.clear();
    assetList.clear();
    // Work still waiting for a sign-in is given up here; a plain Login keeps it, as it does not
    // call Reset.
    postLoginTasks.clear();
    notificationUsers.clear();
    notifications.clear();
    posterStorages.clear();
    assetListPage = 0;
    assetListPages = 0;
    shareOpenStarted = false;
    // The share's review ends with it, whether its socket is still up or had dropped.
    Reviziz* review = GetReviziz();
    // Either sign is enough, since a review whose socket has dropped can still hold its session.
    if (review->connected || review->HoldsSession()) {
        review->DisconnectSession();
    }
    TheThumbnailCache()->clearPendingTasks();
}

// Ends the session for good. autoLoginTried stays set, so a later tryAutoLogin in the same run
// does not sign the user in again.
void Mirelo::LogOut() {
    sessionCalls.push_back("LogOut");
    appId.clear();
    // Must come before Reset, which would otherwise save the token and put it back.
    authToken.clear();
    // Signed out is signed out at the next start too: the stored session goes with it.
    std::string name = kKeyStoreEntry;
    secureKeyStoreRemove(name);
    Reset();
    // Follows Reset, so the session's data is already cleared when the network side is reset and
    // the pending replies are ended.
    MireloTaskController::Get()->resetNetworkManager();
    endPendingReplies();
    // The next user is asked again whether to sign in or take the proxy file.
    offlineMediaChoice = 0;
    MainWindow* window = getMainWindow();
    if (window) {
        // The next user meets the root listing, not the last one's search.
        if (window->mireloBrowserDialog) {
            window->mireloBrowserDialog->ClearSearch();
            window->mireloBrowserDialog->UpdateUserInterface();
        }
        if (Sidebar* sidebar = window->getSidebar()) {
            sidebar->ClearSearchMirelo();
            sidebar->SetMireloBrowserVisible(false);
        }
        window->UpdateShareButton();
    }
    resetWebSocketClients();
    // The window can be missing, so it is tested again; the button is refreshed last, when the
    // session and its sockets have been reset.
    if (window) {
        window->UpdateUserButton();
    }
}
