// Share links: the forms a pasted or opened link takes, magic links and their cached tokens, the
// share sign-in, the shared asset, playlist or collection set up in the player, and the review
// sync of the share.

#include "app/mirelo/mirelo.h"

#include "app/core/applicationstate.h"
#include "app/core/mixpanelcontroller.h"
#include "app/dialogs/messageboxes.h"
#include "app/dialogs/textentrydialog.h"
#include "app/mainwindow/mainwindow.h"
#include "app/media/mediacontroller.h"
#include "app/media/thumbnailcache.h"
#include "app/mirelo/mirelobrowserdialog.h"
#include "app/mirelo/mirelologingdialog.h"
#include "app/mirelo/mirelopublishnotesdialog.h"
#include "app/playlist/playlistcontroller.h"
#include "app/reviewsync/reviziz.h"
#include "app/session/vexaconnectsession.h"
#include "app/sidepanel/sidebar.h"
#include "app/viewer/comparecontroller.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

namespace {

//! A magic link's token is good for 72 hours from its validation.
constexpr qint64 MagicLinkTokenLifetime = 259200;

// Looks a text up in the "Mirelo" context when it is called. The titles handed to errorBox are
// literals marked with QT_TRANSLATE_NOOP at the call sites, since the translation tools cannot see
// a text that arrives here through a pointer.
QString shareTr(const char* source) {
    return QCoreApplication::translate("Mirelo", source);
}

// One-line JSON, used for request bodies and for the contexts that travel with a request and come
// back to its reply handler.
QString compactJson(const QJsonObject& object) {
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// Percent escapes are decoded in full. A missing key gives an empty string, so callers test for
// empty rather than for presence, and of a key given twice the first value counts.
QString decodedItem(const QUrlQuery& query, const char* key) {
    return query.queryItemValue(key, QUrl::FullyDecoded);
}

//! "scheme://host:port" of an address, the port given even when it is the scheme's default;
//! empty for an address without scheme or host.
QString originOf(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    const QString host = url.host(QUrl::FullyDecoded).toLower();
    if (scheme.isEmpty() || host.isEmpty()) {
        return QString();
    }
    const int port = url.port("https" == scheme ? 443 : ("http" == scheme ? 80 : -1));
    return QStringLiteral("%1://%2:%3").arg(scheme, host).arg(port);
}

QString originOf(const QString& address) {
    return originOf(QUrl(address, QUrl::TolerantMode));
}

// The origin of the base address held in the application state. Tokens and redirect targets in the
// functions below are measured against it.
QString serviceOrigin() {
    return originOf(QString::fromStdString(GetApplicationState()->mireloBaseUrl));
}

// Two empty origins do not count as the same: otherwise two addresses that could not be parsed
// would match each other.
bool sameOrigin(const QString& a, const QString& b) {
    return !a.isEmpty() && a == b;
}

//! A search engine's redirect page puts its own address before the link it leads to.
QString withoutSearchRedirect(QString link) {
    const std::string host = GetApplicationState()->mireloMagicLinkRedirectHost;
    if (host.empty()) {
        return link;
    }
    // Only the redirect page's own prefix goes; the rest of the text stays as it was, its escapes
    // and any further parameters included.
    return link.remove(QStringLiteral("https://%1/url?q=").arg(QString::fromStdString(host)));
}

//! The link's id of the share: from the first "share/" up to "/auth", or to the end.
QString magicLinkShareId(const QString& link) {
    const int start = link.indexOf("share/");
    if (start < 0) {
        return QString();
    }
    // Skips the six characters of "share/". For ".../review/magic_link/share/abc12/auth/?hash=h"
    // this starts at "abc12" and the result is "abc12". Without "/auth" the rest of the link is
    // returned, query included, and openMagicLink leaves it to IsSafePathId to accept or refuse
    // that.
    const int from = start + 6;
    const int end = link.indexOf("/auth", from);
    return end < 0 ? link.mid(from) : link.mid(from, end - from);
}

// Opens the browser from the event loop, after the reply handler that asked for it has returned.
// The window is looked up only then, as it may be gone by the time the timer fires.
void openBrowserLater() {
    QTimer::singleShot(0, QCoreApplication::instance(), [] {
        if (MainWindow* window = getMainWindow()) {
            window->OpenMireloBrowser();
        }
    });
}

// The title comes in untranslated and is looked up here; the text must already be translated.
void errorBox(const char* title, const QString& text) {
    QString heading = shareTr(title);
    QString message = text;
    MessageBoxes::SingleButtonMessageBoxIfNotShown(heading, message, false);
}

// The common ending for a link that cannot be used. It does not stop its caller, which has to
// return right after it.
void reportInvalidShare() {
    // The opening ends here: a share row's opening too.
    MireloInstance()->shareOpenStarted = false;
    errorBox(QT_TRANSLATE_NOOP("Mirelo", "Error logging into Mirelo"),
             QCoreApplication::translate("Mirelo", "Invalid share URL"));
    openBrowserLater();
}

QString codeText(int status) {
    return QCoreApplication::translate("Mirelo", "Code ") + QString::number(status);
}

//! Portfolios are web pages: only web addresses go to the desktop's browser; false for others.
bool openInWebBrowser(const QUrl& url) {
    // A link can carry any scheme, and openUrl would pass a file or custom scheme to whatever
    // program the desktop has registered for it. Such addresses are refused before that point.
    const QString scheme = url.scheme().toLower();
    if ("https" != scheme && "http" != scheme) {
        return false;
    }
    QDesktopServices::openUrl(url);
    return true;
}

//! Asks "Link timed out"; true for "Reset link".
bool askToResetLink() {
    QString title = QCoreApplication::translate("Mirelo", "Link timed out");
    QString text =
        QCoreApplication::translate("Mirelo", "Your confirmation link appears to have timed out.");
    QString reset = QCoreApplication::translate("Mirelo", "Reset link");
    QString cancel = QCoreApplication::translate("Mirelo", "Cancel");
    return 0x4000 == MessageBoxes::DoubleButtonMessageBox(title, text, reset, cancel, false);
}

//! Whether the signed-in user agrees to be signed out so that a share link opens as a guest.
bool askToOpenAsGuest(const QString& user) {
    QString title = QCoreApplication::translate("Mirelo", "Open Mirelo Share");
    QString text = QCoreApplication::translate(
                       "Mirelo", "Open this share as a guest? You will be signed out of %1")
                       .arg(user);
    QString yes = QCoreApplication::translate("Mirelo", "Yes");
    QString no = QCoreApplication::translate("Mirelo", "No");
    return QMessageBox::Yes == MessageBoxes::DoubleButtonMessageBox(title, text, yes, no, true);
}

// Redirect statuses count as success along with the 2xx ones. A status of 0, which an answer
// without an HTTP status leaves, counts as failure.
bool replyOk(int status) {
    return status >= 200 && status <= 399;
}

//! The last keyframe of the version, else the last keyframe at all.
QString keyframeFor(const QJsonObject& object, const QString& versionId) {
    // With keyframes a (version v1), b (v2) and c (v1), asking for v2 gives b and asking for v1
    // gives c. Asking for v9, or for no version, falls back to c, the last of the list. A matching
    // keyframe with an empty address falls back as well.
    QString any;
    QString ofVersion;
    for (const QJsonValue& value : object.value("keyframes").toArray()) {
        const QJsonObject keyframe = value.toObject();
        if ("KEYFRAME" != keyframe.value("type").toString()) {
            continue;
        }
        any = keyframe.value("url").toString();
        if (!versionId.isEmpty() && keyframe.value("version_id").toString() == versionId) {
            ofVersion = any;
        }
    }
    return ofVersion.isEmpty() ? any : ofVersion;
}

// Fills the fields that assets and collections have in common; keys missing from the reply become
// empty strings or 0. The version, keyframe, files and collection are added by the callers, which
// choose them differently.
MireloAsset assetEntry(const QJsonObject& object) {
    MireloAsset asset;
    asset.title = object.value("title").toString();
    asset.id = object.value("id").toString();
    asset.objectType = object.value("object_type").toString();
    asset.type = object.value("type").toString();
    asset.timeStartMilliseconds = object.value("time_start_milliseconds").toInt();
    asset.timeEndMilliseconds = object.value("time_end_milliseconds").toInt();
    return asset;
}

} // namespace

// --- Opening a link ---

QString Mirelo::signedInName() const {
    // The account name comes first; the display name stands in only while that is empty.
    const QString name = QString::fromStdString(GetApplicationState()->mireloUsername);
    return name.isEmpty() ? userDisplayName : name;
}

// Compares scheme, host and port only; the path and query play no part. An address that cannot be
// parsed is never the service's.
bool Mirelo::IsServiceOrigin(const QString& url) {
    return sameOrigin(originOf(url), serviceOrigin());
}

// Entry point for a link in any of its forms. After settling who opens it, the link is sorted by
// its text: portfolios go to the web browser, magic links to openMagicLink, "/u/" links to
// openShortShareLink, and the rest must carry object_id, hash and object_type themselves.
// openShareLinkSignedOut calls in with fromOutside false, so the user is not asked a second time.
void Mirelo::openShareLink(QString& url, QString& password, bool fromOutside) {
    // A magic link names the share its user is let in to; a signed-in user who opens one stays
    // signed in (the share's token joins the session, as for any other share) and is who they
    // are.
    const bool keepUser = url.contains("/review/magic_link/share/") && !authToken.empty();
    if (fromOutside && keepUser) {
        identityConfirmationRequired = false;
        // A share open before is left for this one; its token does not go with the validation.
        shareAuthToken.clear();
    } else if (fromOutside) {
        // A link from outside may come from anyone's page: a signed-in user is asked before
        // being signed out for it, and a refusal leaves everything as it was.
        if (!authToken.empty() && !askToOpenAsGuest(signedInName())) {
            return;
        }
        identityConfirmationRequired = true;
        shareLinkFromOutside = true;
        // A guest who only holds a share's token is signed out too, so the former share does not
        // carry over into the new one. The two dialogs are closed along with the session they were
        // working in.
        if (!authToken.empty() || !shareAuthToken.empty()) {
            LogOut();
            if (MainWindow* window = getMainWindow()) {
                if (window->mireloBrowserDialog) {
                    window->mireloBrowserDialog->close();
                }
                if (window->mireloPublishNotesDialog) {
                    window->mireloPublishNotesDialog->close();
                }
            }
        }
    }
    if (url.contains("object_type=portfolios")) {
        // Nothing will be set up in the player for a portfolio, so the opening ends here.
        shareOpenStarted = false;
        openInWebBrowser(QUrl(url, QUrl::TolerantMode));
        return;
    }
    // The marker is searched in the whole text and not just in the path, so a magic link is also
    // recognised behind a search engine's redirect address. That address is stripped before the
    // link is taken apart.
    if (url.contains("/review/magic_link/share/")) {
        openMagicLink(withoutSearchRedirect(url));
        return;
    }
    const QUrl parsed(url);
    if (parsed.path().startsWith("/u/")) {
        openShortShareLink(url, password);
        return;
    }
    const QUrlQuery query(parsed);
    QString objectId = decodedItem(query, "object_id");
    QString hash = decodedItem(query, "hash");
    QString objectType = decodedItem(query, "object_type");
    // The object id later becomes part of request paths, so it has to pass the path check before
    // anything is sent. The hash and type are needed by the sign-in and by the choice of what to
    // load.
    if (!IsSafePathId(objectId) || hash.isEmpty() || objectType.isEmpty()) {
        reportInvalidShare();
        return;
    }
    ShareLogin(url, hash, objectType, objectId, password);
}

// Takes one of two ways. With a usable cached token, the session is filled from it and a small
// request tests whether the service still accepts it; otherwise the hash and email are sent to be
// validated. When accepted, both ways end in ShareSetupObject.
void Mirelo::openMagicLink(QString link) {
    // A session that already has a base address keeps it; the link supplies one only when there is
    // none.
    if (sessionBaseUrl.empty()) {
        sessionBaseUrl = GetApplicationState()->CleanUrlForIntegrations(link);
    }
    const QUrlQuery query{QUrl(link)};
    const QString hash = decodedItem(query, "hash");
    const QString email = decodedItem(query, "email");
    const QString id = magicLinkShareId(link);
    if (!IsSafePathId(id)) {
        reportInvalidShare();
        return;
    }
    // A token serves only the service it was validated at, and only links of that service.
    const QString origin = originOf(GetUrl("/"));
    auto cached = magicLinkTokens.find(id);
    // An expired entry is dropped and then treated as if it had never been there, so the link goes
    // through validation again.
    if (cached != magicLinkTokens.end() && cached->second.hasExpired(now())) {
        magicLinkTokens.erase(cached);
        cached = magicLinkTokens.end();
    }
    // An entry stored without an origin is taken to belong to the signed-in service. On a mismatch
    // the entry is only passed over, not erased: it stays usable for links of the service it came
    // from.
    if (cached != magicLinkTokens.end()) {
        const QString validatedAt =
            cached->second.origin.isEmpty() ? serviceOrigin() : originOf(cached->second.origin);
        // Both comparisons are needed. The first covers the service the next request goes to, the
        // second the host named in the link itself.
        if (!sameOrigin(validatedAt, origin) || !sameOrigin(validatedAt, originOf(link))) {
            cached = magicLinkTokens.end();
        }
    }
    // Travels with the request and comes back to the reply handler. The email is included because
    // the handler may have to ask for a new link for the same address.
    QJsonObject context;
    context.insert("shareId", id);
    context.insert("sharelinkUrl", link);
    context.insert("email", email);
    if (cached != magicLinkTokens.end()) {
        // The cached reply stands in for a new one: a guest gets roles, app id, domain and user id
        // from it, just as SetupRolesAndShareObject takes them from a fresh reply. Whether the
        // service still honours the token is known only once
        // ValidateTokenForMagicLinkShareResponse runs.
        const QJsonObject& token = cached->second.token;
        shareAuthToken = token.value("token").toString().toStdString();
        if (authToken.empty()) {
            // A signed-in user stays who they are: only the share's token joins the session.
            userRoles.clear();
            for (const QJsonValue& role : token.value("roles").toArray()) {
                userRoles.insert(role.toString());
            }
            appId = token.value("app_id").toString().toStdString();
            systemDomainId = token.value("system_domain_id").toString();
            userId = token.value("user_id").toString();
        }
        // The type and object id come from the cached reply, because the test request's answer is
        // not read for them.
        context.insert("type", token.value("object_type").toString());
        context.insert("objectId", token.value("object_id").toString());
        queue("/API/settings/v1/system/current/", 1,
              &Mirelo::ValidateTokenForMagicLinkShareResponse,
              stringToBlindData(compactJson(context)));
        return;
    }
    QJsonObject body;
    body.insert("hash", hash);
    body.insert("email", email);
    context.insert("hash", hash);
    // The origin is recorded when the request is made, so the token is later tied to the service
    // that was asked, even if the session has changed by the time the answer arrives.
    context.insert("origin", origin);
    queue("/API/assets/v1/shares/" + PathId(id) + "/magic_link/validate/", 0,
          &Mirelo::ValidateMagicLinkResponse, stringToBlindData(compactJson(context)),
          compactJson(body));
}

void Mirelo::openShortShareLink(QString link, QString password) {
    if (!link.endsWith('/')) {
        link += '/';
    }
    // Made for the first short link and reused after that; as a child of this object it is
    // destroyed with it.
    if (!shortLinkManager) {
        shortLinkManager = new QNetworkAccessManager(this);
    }
    // A plain web request, answered in its own time: no nested event loop waits for it.
    QNetworkRequest request{QUrl(link)};
    // The redirect's target is the answer wanted here, since its query holds the hash, type and
    // id. If the redirect were followed, a web page would arrive instead.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    // A stalled request is aborted after this time. The reply still emits finished, so the case
    // ends in shortShareLinkAnswered like any other failure.
    request.setTransferTimeout(shortLinkTimeoutMs);
    QNetworkReply* reply = shortLinkManager->get(request);
    // Naming this object as the receiver ends the connection when it is destroyed, so the lambda
    // cannot run on a dead instance.
    connect(reply, &QNetworkReply::finished, this,
            [this, reply, link, password] { shortShareLinkAnswered(reply, link, password); });
}

void Mirelo::shortShareLinkAnswered(QNetworkReply* reply, QString link, QString password) {
    // The reply is still emitting its signal, so it must not be deleted directly. It stays
    // readable until control returns to the event loop.
    reply->deleteLater();
    const QVariant redirect = reply->attribute(QNetworkRequest::RedirectionTargetAttribute);
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Only a redirect says where the share lies. A failed or timed-out request has no HTTP status,
    // reads as 0 here and is reported as an invalid link too.
    if (!redirect.isValid() || status < 300 || status > 399) {
        reportInvalidShare();
        return;
    }
    const QUrl target = reply->url().resolved(redirect.toUrl());
    const QUrlQuery query(target);
    // Handled ahead of the origin check because a portfolio is only shown in the web browser: no
    // sign-in request is sent to its host. A target that is not a web address is reported as
    // invalid.
    if ("portfolios" == decodedItem(query, "object_type")) {
        shareOpenStarted = false;
        if (!openInWebBrowser(target)) {
            reportInvalidShare();
        }
        return;
    }
    // The short link's service, or the one signed in to, says where a share lies: nobody else.
    const QString targetOrigin = originOf(target);
    if (!sameOrigin(targetOrigin, originOf(link)) && !sameOrigin(targetOrigin, serviceOrigin())) {
        reportInvalidShare();
        return;
    }
    QString hash = decodedItem(query, "hash");
    QString objectType = decodedItem(query, "object_type");
    QString objectId = decodedItem(query, "object_id");
    if (!IsSafePathId(objectId) || hash.isEmpty() || objectType.isEmpty()) {
        reportInvalidShare();
        return;
    }
    // This has to happen before ShareLogin, which would otherwise take the base address from the
    // short link instead of from the place it leads to.
    if (sessionBaseUrl.empty()) {
        QString targetText = target.toString();
        sessionBaseUrl = GetApplicationState()->CleanUrlForIntegrations(targetText);
    }
    ShareLogin(link, hash, objectType, objectId, password);
}

// Reads the share id out of the hash, which is expected as three parts joined by dots with JSON in
// base64url in the middle. If that JSON is {"share_id":"7"}, the result is "7"; the outer parts
// are not looked at. Any other shape gives an empty string, never an error.
QString Mirelo::GetShareIdFromHash(QString& hash) {
    const QStringList parts = hash.split('.', Qt::KeepEmptyParts);
    if (3 != parts.size()) {
        return QString();
    }
    // With the abort flag a malformed part is reported as a failure. Without it, invalid
    // characters would be skipped and the remainder decoded into something meaningless.
    const auto decoded = QByteArray::fromBase64Encoding(
        parts[1].toLatin1(),
        QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        return QString();
    }
    // Text that is not JSON yields a null document, whose object is empty, so the lookup comes out
    // as an empty string without a separate check.
    const QJsonDocument document = QJsonDocument::fromJson(*decoded);
    return document.object().value("share_id").toString();
}

// --- Magic-link replies ---

void Mirelo::ValidateMagicLinkResponse(QString& replyText, void* blindData, int status,
                                       MireloReplyHeaders&) {
    // The context is the one openMagicLink sent along: it holds the link, the email and the
    // origin, none of which are taken from the reply.
    MireloBlindText blind(blindData);
    const QJsonObject context = blind.object();
    if (replyOk(status)) {
        const QJsonDocument document = QJsonDocument::fromJson(replyText.toUtf8());
        // A success status with a body that is not JSON ends the opening without a message and
        // without caching anything.
        if (document.isNull()) {
            shareOpenStarted = false;
            return;
        }
        QJsonObject reply = document.object();
        QString shareIdText = reply.value("share_id").toString();
        QString type = reply.value("object_type").toString();
        QString objectId = reply.value("object_id").toString();
        // The whole reply is kept, because a later opening reads its token, roles, app id, domain,
        // user and object again. It is stored under the id the reply gives, while openMagicLink
        // searches by the id in the link, so the two have to agree for the entry to be found.
        MagicLinkShareToken token;
        // Counted in seconds: validated at 1,000,000, the token expires at 1,259,200.
        token.expiresAt = now() + MagicLinkTokenLifetime;
        token.shareId = shareIdText;
        token.token = reply;
        token.type = type;
        token.objectId = objectId;
        token.origin = context.value("origin").toString();
        // A renewed validation of the same share replaces its earlier entry, which also restarts
        // the lifetime.
        magicLinkTokens[shareIdText] = token;
        QString link = context.value("sharelinkUrl").toString();
        SetupRolesAndShareObject(reply, type, shareIdText, objectId, link);
        return;
    }
    shareOpenStarted = false;
    // An outdated link is told from other failures by the text of the answer, not by its status.
    // Only this case offers a new link; the others show the code.
    if (replyText.contains("Validation failed")) {
        if (askToResetLink()) {
            QString id = context.value("shareId").toString();
            QString email = context.value("email").toString();
            requestNewMagicLink(id, email);
        } else {
            openBrowserLater();
        }
        return;
    }
    errorBox(QT_TRANSLATE_NOOP("Mirelo", "Error logging into Mirelo"), codeText(status));
    openBrowserLater();
}

// Receives the answer to the test of a cached token. On success the body is not read at all: the
// type, object and link all come from the context that openMagicLink filled from the cache.
void Mirelo::ValidateTokenForMagicLinkShareResponse(QString& replyText, void* blindData, int status,
                                                    MireloReplyHeaders&) {
    MireloBlindText blind(blindData);
    const QJsonObject context = blind.object();
    QString id = context.value("shareId").toString();
    if (replyOk(status)) {
        QString type = context.value("type").toString();
        QString objectId = context.value("objectId").toString();
        QString link = context.value("sharelinkUrl").toString();
        ShareSetupObject(type, id, objectId, link);
        return;
    }
    // Refused: the next opening of the link validates it again.
    magicLinkTokens.erase(id);
    shareOpenStarted = false;
    if (replyText.contains("Validation failed")) {
        if (askToResetLink()) {
            QString email = context.value("email").toString();
            requestNewMagicLink(id, email);
        }
        return;
    }
    errorBox(QT_TRANSLATE_NOOP("Mirelo", "Error logging into Mirelo"), codeText(status));
    leaveRefusedMagicLink();
    openBrowserLater();
}

void Mirelo::leaveRefusedMagicLink() {
    // A signed-in user stays signed in: only the refused share's token goes.
    if (authToken.empty()) {
        // A guest's whole session belongs to the share, so nothing of it is worth keeping.
        LogOut();
    } else {
        shareAuthToken.clear();
    }
}

// Follows ShareLoginResponse when the service wanted authentication, and learns whether new magic
// links can be had. Only a plain 200 means yes, a narrower test than replyOk. The user then
// confirms an email address, prefilled from the application state, to which the new link is
// requested.
void Mirelo::CheckForMagicLinksResponse(QString&, void* blindData, int status,
                                        MireloReplyHeaders&) {
    MireloBlindText blind(blindData);
    const QJsonObject context = blind.object();
    shareOpenStarted = false;
    MainWindow* window = getMainWindow();
    if (200 != status) {
        errorBox(QT_TRANSLATE_NOOP("Mirelo", "Error opening share"),
                 QCoreApplication::translate("Mirelo", "Magic links are currently not supported."));
        if (window) {
            window->OpenMireloBrowser();
        }
        return;
    }
    TextEntryDialog dialog(window);
    dialog.setWindowTitle(QString());
    dialog.setHeading(QCoreApplication::translate("Mirelo", "Open Mirelo Share URL"));
    dialog.setLabel(QCoreApplication::translate(
        "Mirelo", "Please confirm your email address to receive a new magic link."));
    dialog.setText(QString::fromStdString(GetApplicationState()->mireloShareURLUser));
    // Accepting is not enough on its own, as the dialog also records being cancelled. Declining
    // signs out instead of leaving a half-opened share behind.
    if (QDialog::Accepted != dialog.exec() || dialog.wasCancelled()) {
        if (window) {
            window->LogoutMirelo();
        }
        return;
    }
    QString hash = context.value("hash").toString();
    // The context from ShareLoginResponse has no share id, so it is read from the hash. A hash
    // that cannot be read gives an empty id, which then has to be caught by the path check in
    // requestNewMagicLink.
    QString id = GetShareIdFromHash(hash);
    QString email = dialog.text();
    requestNewMagicLink(id, email);
}

void Mirelo::requestNewMagicLink(QString& id, QString& email) {
    // Checked before the address is put together: an empty part would turn it into
    // "/shares//magic_link/request/".
    const QString path = PathId(id);
    if (path.isEmpty()) {
        reportInvalidShare();
        return;
    }
    // No context goes along, because the reply handler uses nothing but the answer and its status.
    queue("/API/assets/v1/shares/" + path + "/magic_link/request/", 0,
          &Mirelo::RestMagicLinkResponse, nullptr, compactJson(QJsonObject{{"email", email}}));
}

// Shows the service's own message when a new link was granted, and the status code otherwise. The
// browser is opened in both cases; on failure the refused share's token, or the guest's whole
// session, is dropped first.
void Mirelo::RestMagicLinkResponse(QString& replyText, void* blindData, int status,
                                   MireloReplyHeaders&) {
    MireloBlindText blind(blindData);
    if (replyOk(status)) {
        const QJsonDocument document = QJsonDocument::fromJson(replyText.toUtf8());
        if (!document.isNull()) {
            QString title = QCoreApplication::translate("Mirelo", "Resetting Magic Link");
            QString text = document.object().value("message").toString();
            MessageBoxes::SingleButtonMessageBox(title, text, false);
        }
        openBrowserLater();
        return;
    }
    errorBox(QT_TRANSLATE_NOOP("Mirelo", "Error Resetting Magic Link"), codeText(status));
    leaveRefusedMagicLink();
    openBrowserLater();
}

// --- The share sign-in ---

void Mirelo::ShareLogin(QString& url, QString& hash, QString& objectType, QString& objectId,
                        QString& password) {
    // The former session's movies and the compare media are cleared before the request is sent,
    // not when it succeeds. They are therefore gone even if the sign-in is then refused.
    GetPlaylistController()->RemoveAllMireloMovies();
    CompareController* compare = GetCompareController();
    compare->SetCurrentMovieIndex(static_cast<unsigned int>(-1));
    compare->UnloadMedia();
    if (sessionBaseUrl.empty()) {
        sessionBaseUrl = GetApplicationState()->CleanUrlForIntegrations(url);
    }
    QJsonObject body;
    body.insert("hash", hash);
    // Without a password the key is left out altogether instead of being sent empty.
    if (!password.isEmpty()) {
        body.insert("password", password);
    }
    // The session's token joins the share to the signed-in user; it goes only to the service
    // the user signed in to, never to the host of a link.
    if (LoggedIn() && sameOrigin(originOf(GetUrl("/")), serviceOrigin())) {
        body.insert("app_id", QString::fromStdString(appId));
        body.insert("token", QString::fromStdString(authToken));
    }
    // The context stays in memory; the request log masks the password in the body.
    QJsonObject context;
    context.insert("sharelinkUrl", url);
    context.insert("hash", hash);
    context.insert("type", objectType);
    context.insert("objectId", objectId);
    context.insert("password", password);
    // The context keeps everything needed to carry on after a refusal: the password prompt, the
    // question about magic links and the second try as a guest are all built from it.
    queue("/API/assets/v1/shares/auth/login/", 0, &Mirelo::ShareLoginResponse,
          stringToBlindData(compactJson(context)), compactJson(body));
}

void Mirelo::ShareLoginResponse(QString& replyText, void* blindData, int status,
                                MireloReplyHeaders&) {
    MireloBlindText blind(blindData);
    const QJsonObject attempt = blind.object();
    QString link = attempt.value("sharelinkUrl").toString();
    QString hash = attempt.value("hash").toString();
    QString type = attempt.value("type").toString();
    QString objectId = attempt.value("objectId").toString();
    QString password = attempt.value("password").toString();
    MainWindow* window = getMainWindow();
    // The two texts are tested before the status because they are not final failures: each one
    // leads to a further step of the same opening. Tested later, they would end in the general
    // error box or in a guest's retry.
    if (replyText.contains("Invalid password")) {
        if (window && window->mireloLogingDialog) {
            // The link's parts are handed over so the user can try again with another password;
            // the refused one is not passed on.
            window->mireloLogingDialog->openShareLinkForPassword(link, hash, type, objectId);
        }
        return;
    }
    if (replyText.contains("Authentication required")) {
        // Leaves the password out, since the magic-link steps that follow have no use for it.
        const QJsonObject context{
            {"sharelinkUrl", link}, {"hash", hash}, {"type", type}, {"objectId", objectId}};
        queue("/API/assets/v1/shares/magic_link/enabled/", 0, &Mirelo::CheckForMagicLinksResponse,
              stringToBlindData(compactJson(context)), compactJson(QJsonObject{{"hash", hash}}));
        return;
    }
    if (replyOk(status)) {
        const QJsonDocument document = QJsonDocument::fromJson(replyText.toUtf8());
        if (document.isNull()) {
            shareOpenStarted = false;
            return;
        }
        QJsonObject reply = document.object();
        QString id = reply.value("share_id").toString();
        // A guest can enter any share, a signed-in user only one of the same system domain. With a
        // user of domain d1 and a share of d2, the reply is set aside and the link is opened again
        // signed out. The share id used from here on is the reply's, while the object id is still
        // the link's.
        if (!LoggedIn() || reply.value("system_domain_id").toString() == systemDomainId) {
            SetupRolesAndShareObject(reply, type, id, objectId, link);
        } else {
            // A user of another system domain: open it again as a guest.
            openShareLinkSignedOut(link, password);
        }
        return;
    }
    // Only a refusal of the user's own credentials is worth a guest's second try; a service
    // that failed or was not reached keeps the user signed in.
    if (LoggedIn() && (401 == status || 403 == status)) {
        // Example: a signed-in user refused with 403 gets a second try as a guest, whereas a 500
        // goes straight to the error box below. The second try runs signed out, so another refusal
        // ends there too and does not loop.
        openShareLinkSignedOut(link, password);
        return;
    }
    shareOpenStarted = false;
    errorBox(QT_TRANSLATE_NOOP("Mirelo", "Error logging into Mirelo"), codeText(status));
    openBrowserLater();
}

// Repeats the opening from the start with no user signed in. The password goes along so that a
// protected share need not ask for it again. The user is not consulted, because openShareLink asks
// only about links from outside.
void Mirelo::openShareLinkSignedOut(QString& link, QString& password) {
    identityConfirmationRequired = true;
    LogOut();
    if (MainWindow* window = getMainWindow()) {
        if (window->mireloBrowserDialog) {
            window->mireloBrowserDialog->close();
        }
        if (window->mireloPublishNotesDialog) {
            window->mireloPublishNotesDialog->close();
        }
    }
    openShareLink(link, password, false);
}

// --- The shared content ---

void Mirelo::SetupRolesAndShareObject(QJsonObject& reply, QString& objectType, QString& id,
                                      QString& objectId, QString& shareLinkUrl) {
    // A signed-in user takes over the share's token and nothing else. Falling through would
    // replace the user's own roles, app id, domain and id with those of the share's guest.
    if (LoggedIn()) {
        shareAuthToken = reply.value("token").toString().toStdString();
        ShareSetupObject(objectType, id, objectId, shareLinkUrl);
        return;
    }
    userRoles.clear();
    for (const QJsonValue& role : reply.value("roles").toArray()) {
        userRoles.insert(role.toString());
    }
    const QString app = reply.value("app_id").toString();
    const QString token = reply.value("token").toString();
    // A guest has no other credentials to fall back on, so without an app id and token there is no
    // session to open the share with.
    if (app.isEmpty() || token.isEmpty()) {
        shareOpenStarted = false;
        return;
    }
    appId = app.toStdString();
    shareAuthToken = token.toStdString();
    systemDomainId = reply.value("system_domain_id").toString();
    userId = reply.value("user_id").toString();
    // Reached by guests only; signed-in users have returned above and are not counted by this
    // event.
    GetMixPanelController()->trackEvent("User Logged Into Share", QJsonObject());
    ShareSetupObject(objectType, id, objectId, shareLinkUrl);
}

// Stamps a request's context with the number of the current opening, which replyOfHeldShare
// compares when the answer arrives. A share request queued without it could not be told from one
// of an earlier share.
QJsonObject Mirelo::shareContext(QJsonObject context) const {
    context["shareRun"] = shareRun;
    return context;
}

// To be called first in a share's reply handler, before anything is changed. On true the context
// is untouched and still the caller's to use; on false it has been freed and the pointer cleared,
// so the caller can only return.
bool Mirelo::replyOfHeldShare(void*& blindData) {
    // Example: reads are queued during opening 4, then another share raises shareRun to 5. The
    // late answers still carry 4 and are dropped. An empty shareId means that no share is held at
    // all, whatever the number says.
    if (!shareId.empty() && MireloBlindText::peekInt(blindData, "shareRun") == shareRun) {
        return true;
    }
    // A share left (or replaced by another) while its reads were under way: they change
    // nothing, not even the side panel's tab.
    std::free(blindData);
    blindData = nullptr;
    return false;
}

// Where sign-ins and magic links meet once they are accepted. It clears what the former share
// left, records the new one and asks for its content; the rest happens in the reply handlers,
// which depend on the object type.
void Mirelo::ShareSetupObject(QString& objectType, QString& id, QString& objectId,
                              QString& shareLinkUrl) {
    shareOpenStarted = false;
    // Raised before the checks and before any request is queued: from here on, answers still under
    // way for the former share no longer match, even if this one turns out to be unusable.
    ++shareRun;
    const QString sharePath = PathId(id);
    const QString objectPath = PathId(objectId);
    // Both ids go into request paths. Checking them here leaves the asset list and the trees as
    // they were when an id is rejected.
    if (sharePath.isEmpty() || objectPath.isEmpty()) {
        reportInvalidShare();
        return;
    }
    assetList.clear();
    // Otherwise connectToSyncServer could fall back on the cluster named for a former playlist.
    shareReplyCluster.reset();
    collectionTrees[0] = MireloCollection();
    collectionTrees[1] = MireloCollection();
    ResetActiveCollections(0);
    MainWindow* window = getMainWindow();
    if (window) {
        // Both views are cleared, whichever one is preferred, since both are fed from the trees
        // just replaced.
        if (Sidebar* sidebar = window->getSidebar()) {
            sidebar->ClearCollectionTree();
        }
        if (window->mireloBrowserDialog) {
            window->mireloBrowserDialog->ClearCollectionTree();
        }
    }
    if (sessionBaseUrl.empty()) {
        sessionBaseUrl = GetApplicationState()->CleanUrlForIntegrations(shareLinkUrl);
    }
    // Has to be set before the answers arrive, because replyOfHeldShare discards them while it is
    // empty.
    shareId = id.toStdString();
    sharedObjectType = objectType.toStdString();
    shareUrl = shareLinkUrl;
    if (window) {
        window->UpdateShareButton();
    }
    // Thumbnails still waiting belong to the content that has just been dropped.
    TheThumbnailCache()->clearPendingTasks();
    setupCurrentSystem();
    // Assets and playlists first read the share itself, as its permissions decide how the content
    // is loaded. Any other type is treated as a collection.
    if ("assets" == objectType) {
        queue("/API/assets/v1/assets/" + objectPath + "/shares/" + sharePath + "/", 1,
              &Mirelo::setupAssetResponseShare,
              stringToBlindData(compactJson(shareContext({{"assetId", objectId}}))));
    } else if ("playlists" == objectType) {
        queue("/API/assets/v1/playlists/" + objectPath + "/shares/" + sharePath + "/", 1,
              &Mirelo::setupPlaylistResponseShare,
              stringToBlindData(compactJson(shareContext({{"playlistId", objectId}}))));
    } else {
        // Two independent requests: this one brings the collection, the next its permissions.
        // Their handlers do not rely on each other, so the answers may arrive in either order.
        queue("/API/assets/v1/collections/" + objectPath + "/", 1,
              &Mirelo::setupCollectionShareResponse,
              stringToBlindData(
                  compactJson(shareContext({{"collectionId", ""}, {"korvalaGroupName", ""}}))));
        queue("/API/assets/v1/collections/" + objectPath + "/shares/" + sharePath + "/", 1,
              &Mirelo::setupCollectionWaterMarkResponse,
              stringToBlindData(compactJson(shareContext({}))));
    }
    if (window) {
        window->UpdateUserButton();
        window->UpdateShareButton();
    }
}

namespace {

//! The permissions an asset or playlist share reply gives, and its users.
void readSharePermissions(Mirelo* mirelo, const QJsonObject& reply) {
    mirelo->shareWithoutUrl = reply.value("url").toString().isEmpty();
    mirelo->waterMark.show = reply.value("show_watermark").toBool(false);
    // The defaults differ: a share that says nothing about sync allows it, while comments,
    // versions and the watermark need an explicit true.
    mirelo->shareAllowSync = reply.value("allow_sync").toBool(true);
    mirelo->shareAllowComments = reply.value("allow_comments").toBool(false);
    mirelo->shareAllowViewVersions = reply.value("allow_view_versions").toBool(false);
    mirelo->shareShowExistingComments = reply.value("show_existing_comments").toBool(false);
    for (const QJsonValue& value : reply.value("users").toArray()) {
        const QJsonObject user = value.toObject();
        mirelo->shareUsers[user.value("id").toString()] = user.value("email").toString();
    }
}

} // namespace

void Mirelo::setupAssetResponseShare(QString& replyText, void* blindData, int status,
                                     MireloReplyHeaders& headers) {
    if (!replyOfHeldShare(blindData)) {
        return;
    }
    // The raw context is passed on here, before a MireloBlindText is made of it; below this point
    // it is reached through that object.
    if (status > 399) {
        handleMireloError(replyText, blindData, status);
        return;
    }
    MireloBlindText blind(blindData);
    QString assetId = blind.object().value("assetId").toString();
    const QJsonDocument document = QJsonDocument::fromJson(replyText.toUtf8());
    if (document.isNull()) {
        return;
    }
    // Must come before the sync test below, which uses the shareAllowSync value read from this
    // very reply.
    readSharePermissions(this, document.object());
    QString version;
    addAssetTokorvala(assetId, version, -1, false, -1);
    if (!sessionBaseUrl.empty() && syncAllowed && shareAllowSync) {
        connectToSyncServer(headers);
    }
}

void Mirelo::setupPlaylistResponseShare(QString& replyText, void* blindData, int status,
                                        MireloReplyHeaders& headers) {
    if (!replyOfHeldShare(blindData)) {
        return;
    }
    // Kept for later because the connection is made only after two more answers, and the last of
    // them may not name the cluster. It is read before the status test, so an error reply's
    // cluster is recorded too.
    shareReplyCluster = clusterHeader(headers);
    if (status > 399) {
        handleMireloError(replyText, blindData, status);
        return;
    }
    MireloBlindText blind(blindData);
    const QString playlistId = blind.object().value("playlistId").toString();
    const QJsonDocument document = QJsonDocument::fromJson(replyText.toUtf8());
    if (document.isNull()) {
        return;
    }
    const QJsonObject reply = document.object();
    // Downloads are allowed unless the share forbids them. The flag is passed from context to
    // context until setupPlaylistItemsResponse uses it to choose between original and proxy files.
    const bool allowDownload = reply.value("allow_download").toBool(true);
    readSharePermissions(this, reply);
    const QString path = PathId(playlistId);
    if (path.isEmpty()) {
        return;
    }
    // Second of three requests for a playlist: the share's permissions, then the playlist with its
    // entries, then the assets behind those entries. Each one starts from the answer to the one
    // before.
    queue("/API/assets/v1/playlists/" + path + "/", 1, &Mirelo::setupPlaylistResponse,
          stringToBlindData(compactJson(shareContext(
              {{"playlistId", playlistId}, {"playlistAllowOriginalFiles", allowDownload}}))));
}

void Mirelo::setupPlaylistResponse(QString& replyText, void* blindData, int status,
                                   MireloReplyHeaders&) {
    if (!replyOfHeldShare(blindData)) {
        return;
    }
    if (status > 399) {
        handleMireloError(replyText, blindData, status);
        return;
    }
    MireloBlindText blind(blindData);
    const QJsonObject context = blind.object();
    const QString playlistId = context.value("playlistId").toString();
    const bool allowOriginals = context.value("playlistAllowOriginalFiles").toBool(true);
    const QJsonDocument document = QJsonDocument::fromJson(replyText.toUtf8());
    if (document.isNull()) {
        return;
    }
    const QJsonArray items = document.object().value("playlist_items").toArray();
    QStringList ids;
    for (const QJsonValue& item : items) {
        // The ids are put into the next address, so those without a valid path form are left out.
        // Entries a and b give "?ids=a,b&per_page=9999".
        const QString id = PathId(item.toObject().value("id").toString());
        if (!id.isEmpty()) {
            ids.append(id);
        }
    }
    const QString path = PathId(playlistId);
    if (path.isEmpty()) {
        return;
    }
    // The playlist's entries go along in the context, because they name the version chosen for
    // each asset and the next handler has to match them with the assets it receives.
    queue("/API/assets/v1/playlists/" + path + "/items/?ids=" + ids.join(',') + "&per_page=9999", 1,
          &Mirelo::setupPlaylistItemsResponse,
          stringToBlindData(
              compactJson(shareContext({{"playlistId", playlistId},
                                        {"playlist_items", items},
                                        {"playlistAllowOriginalFiles", allowOriginals}}))));
}

void Mirelo::setupPlaylistItemsResponse(QString& replyText, void* blindData, int status,
                                        MireloReplyHeaders& headers) {
    if (!replyOfHeldShare(blindData)) {
        return;
    }
    if (status > 399) {
        handleMireloError(replyText, blindData, status);
        return;
    }
    MireloBlindText blind(blindData);
    const QJsonObject context = blind.object();
    QString playlistId = context.value("playlistId").toString();
    const QJsonArray items = context.value("playlist_items").toArray();
    const bool allowOriginals = context.value("playlistAllowOriginalFiles").toBool(true);
    // Cleared before the answer is parsed: a broken reply leaves an empty list rather than the
    // former content.
    assetList.clear();
    const QJsonDocument document = QJsonDocument::fromJson(replyText.toUtf8());
    if (document.isNull()) {
        return;
    }
    const QJsonObject reply = document.object();
    assetListPage = reply.value("page").toInt();
    assetListPages = reply.value("pages").toInt();
    for (const QJsonValue& value : reply.value("objects").toArray()) {
        const QJsonObject object = value.toObject();
        if ("assets" != object.value("object_type").toString()) {
            continue;
        }
        const QString id = object.value("id").toString();
        QString itemId;
        QStringList wanted;
        // Finds the playlist entry that belongs to this asset. The first entry with its id
        // decides; without one, the item id and the list of wanted versions stay empty.
        for (const QJsonValue& item : items) {
            const QJsonObject entry = item.toObject();
            if (entry.value("object_id").toString() == id) {
                itemId = entry.value("id").toString();
                // An entry may name several versions separated by commas: "v1,v3" becomes two ids,
                // an empty text becomes no wish at all.
                wanted = entry.value("version_id").toString().split(',', Qt::SkipEmptyParts);
                break;
            }
        }
        if (!IsFileTypeSupported(object.value("media_type").toString())) {
            continue;
        }
        MireloAsset asset = assetEntry(object);
        asset.playlistItemId = itemId;
        const QJsonArray versions = object.value("versions").toArray();
        if (versions.isEmpty()) {
            continue;
        }
        const QString last = versions.last().toObject().value("id").toString();
        // Take an asset with versions v1 to v4. No wish, or "latest", selects v4. For "v1,v3" the
        // search runs from the end and selects v3, the latest of those wanted.
        if (wanted.isEmpty()) {
            asset.versionId = last;
        } else if (wanted.contains("latest")) {
            asset.versionId = last;
            if (shareAllowViewVersions) {
                // An empty list stands for no restriction to particular versions, which fits a
                // share whose versions may all be viewed.
                wanted.clear();
            }
        } else {
            for (qsizetype i = versions.size() - 1; i >= 0; --i) {
                const QString version = versions.at(i).toObject().value("id").toString();
                if (wanted.contains(version)) {
                    asset.versionId = version;
                    break;
                }
            }
        }
        // Comes after the choice of version, so that the picture matches the version that will be
        // shown.
        asset.keyframeUrl = keyframeFor(object, asset.versionId);
        asset.playlistVersionIds = wanted;
        // None of the wanted versions exists in the asset any more, so there is nothing to play
        // and it is left out of the list.
        if (asset.versionId.isEmpty()) {
            continue;
        }
        if (allowOriginals) {
            setupFiles(asset, object);
        } else {
            setupProxyFiles(asset, object);
        }
        assetList.push_back(asset);
    }
    // The list is shown even when it is empty or a review session is already running; only loading
    // the first asset and connecting depend on those.
    showSharedContent();
    Reviziz* review = GetReviziz();
    // An existing review connection is left alone: neither the first asset is loaded nor a second
    // connection opened.
    if (assetList.empty() || review->connected) {
        return;
    }
    QString first = assetList.front().id;
    QString version = assetList.front().versionId;
    addAssetTokorvala(first, version, -1, true, -1);
    // shareAllowSync was set two answers earlier, by setupPlaylistResponseShare.
    if (syncAllowed && shareAllowSync) {
        connectToSyncServer(headers);
    }
    subscribeToPlaylistChangesInMirelo(playlistId);
}

void Mirelo::showSharedContent() {
    MainWindow* window = getMainWindow();
    if (!window) {
        return;
    }
    // Any value but 0 selects the separate browser dialog; 0 selects the side panel, which is
    // opened and switched to its browser view.
    if (0 != GetApplicationState()->preferredMireloBrowserUI) {
        if (window->mireloBrowserDialog) {
            window->mireloBrowserDialog->ShowAndUpdate();
        }
        return;
    }
    window->ShowSidebar(true);
    if (Sidebar* sidebar = window->getSidebar()) {
        sidebar->SetMireloBrowserVisible(true);
        sidebar->SetSidebarView(0);
        sidebar->UpdateUserInterface();
    }
}

// Shows the preferred view and then passes the changed node to both, so that switching views later
// does not reveal an outdated tree. The branches differ only in order: the preferred view is
// updated first.
void Mirelo::updateShareTrees(MireloCollection* node) {
    MainWindow* window = getMainWindow();
    if (!window) {
        return;
    }
    Sidebar* sidebar = window->getSidebar();
    MireloBrowserDialog* dialog = window->mireloBrowserDialog;
    showSharedContent();
    if (0 != GetApplicationState()->preferredMireloBrowserUI) {
        if (dialog) {
            dialog->UpdateCollectionTree(node);
        }
        if (sidebar) {
            sidebar->UpdateCollectionTree(node);
        }
    } else {
        if (sidebar) {
            sidebar->UpdateCollectionTree(node);
        }
        if (dialog) {
            dialog->UpdateCollectionTree(node);
        }
    }
}

void Mirelo::setupCollectionShareResponse(QString& replyText, void* blindData, int status,
                                          MireloReplyHeaders&) {
    if (!replyOfHeldShare(blindData)) {
        return;
    }
    if (status > 399) {
        handleMireloError(replyText, blindData, status);
        return;
    }
    MireloBlindText blind(blindData);
    const QJsonObject context = blind.object();
    const QJsonDocument document = QJsonDocument::fromJson(replyText.toUtf8());
    if (document.isNull()) {
        return;
    }
    const QJsonObject reply = document.object();
    MireloCollection collection;
    // Becomes a node of the tree below. Its path is the current path with the title appended as it
    // stands, no separator being added here.
    collection.id = reply.value("id").toString();
    collection.title = reply.value("title").toString();
    collection.path = currentCollectionPath[0] + collection.title;
    MireloCollection* parent = getCollection(context.value("collectionId").toString(), 0);
    if (parent) {
        // An answer for a collection already listed under this node must not add it twice; the
        // views are refreshed either way.
        if (!collectionExistsInCollectionList(parent->children, collection.id)) {
            parent->children.push_back(collection);
        }
        updateShareTrees(parent);
    }
    // Asks for the content even when no parent node was found: the asset list does not depend on
    // the tree.
    setupCollectionShareContent(collection.id, collection.title);
    MediaController* media = GetMediaController();
    if (media->HasMedia()) {
        media->UnloadMedia(0);
    }
}

// Makes the collection the current one, requests its content and empties the asset list meanwhile,
// so the former collection's assets are not shown under the new name.
void Mirelo::setupCollectionShareContent(QString& collectionId, QString& title) {
    currentCollectionId[0] = collectionId;
    currentCollectionName[0] = title;
    const QString path = PathId(collectionId);
    if (!path.isEmpty()) {
        // Skipped for an id without a valid path form. The large page size asks for the content in
        // one answer, as no further page is requested here.
        queue("/API/assets/v1/collections/" + path + "/contents/?per_page=9999", 1,
              &Mirelo::setupCollectionShareContentResponse,
              stringToBlindData(compactJson(
                  shareContext({{"collectionId", collectionId}, {"korvalaGroupName", ""}}))));
    }
    assetList.clear();
    setupCollectionAncestors(collectionId, title, 0);
}

void Mirelo::setupCollectionShareContentResponse(QString& replyText, void* blindData, int status,
                                                 MireloReplyHeaders&) {
    if (!replyOfHeldShare(blindData)) {
        return;
    }
    if (status > 399) {
        handleMireloError(replyText, blindData, status);
        return;
    }
    MireloBlindText blind(blindData);
    const QJsonObject context = blind.object();
    // Emptied once more on arrival: if the same content was requested twice, the second answer
    // replaces the first instead of doubling it.
    assetList.clear();
    const QJsonDocument document = QJsonDocument::fromJson(replyText.toUtf8());
    if (document.isNull()) {
        return;
    }
    const QString collectionId = context.value("collectionId").toString();
    const QString groupName = context.value("korvalaGroupName").toString();
    // May be null when the collection has no node in the tree. The asset list is filled all the
    // same, and only the tree updates are skipped.
    MireloCollection* parent = getCollection(collectionId, 0);
    const QJsonObject reply = document.object();
    assetListPage = reply.value("page").toInt();
    assetListPages = reply.value("pages").toInt();
    for (const QJsonValue& value : reply.value("objects").toArray()) {
        const QJsonObject object = value.toObject();
        const QString kind = object.value("object_type").toString();
        if ("assets" == kind) {
            if (!IsFileTypeSupported(object.value("media_type").toString())) {
                continue;
            }
            MireloAsset asset = assetEntry(object);
            const QJsonArray versions = object.value("versions").toArray();
            // Unlike in a playlist, an asset without versions stays in the list, with an empty
            // version id.
            if (!versions.isEmpty()) {
                asset.versionId = versions.last().toObject().value("id").toString();
            }
            asset.keyframeUrl = keyframeFor(object, QString());
            asset.collectionId = collectionId;
            asset.korvalaGroupName = groupName;
            setupFiles(asset, object);
            assetList.push_back(asset);
        } else if ("collections" == kind) {
            MireloAsset entry = assetEntry(object);
            entry.versionId = object.value("version_id").toString();
            entry.keyframeUrl = keyframeFor(object, QString());
            // A subcollection carries its own id here, whereas an asset carries the id of the
            // collection that contains it.
            entry.collectionId = entry.id;
            assetList.push_back(entry);
            // Subcollections appear twice: as entries of the list and as nodes of the tree. The
            // list was just emptied, but the tree was not, hence the check for an existing node.
            if (parent && !collectionExistsInCollectionList(parent->children, entry.id)) {
                MireloCollection child;
                child.id = entry.id;
                child.title = entry.title;
                child.path = currentCollectionPath[0] + entry.title;
                parent->children.push_back(child);
            }
        }
    }
    // The views are updated once, after all children are in place, not for each one added.
    if (parent) {
        updateShareTrees(parent);
    }
}

void Mirelo::setupCollectionWaterMarkResponse(QString& replyText, void* blindData, int status,
                                              MireloReplyHeaders&) {
    if (!replyOfHeldShare(blindData)) {
        return;
    }
    if (status > 399) {
        handleMireloError(replyText, blindData, status);
        return;
    }
    MireloBlindText blind(blindData);
    const QJsonDocument document = QJsonDocument::fromJson(replyText.toUtf8());
    if (document.isNull()) {
        return;
    }
    const QJsonObject reply = document.object();
    // The collection's counterpart to readSharePermissions. It also takes the right to approve
    // comments, and leaves the share's users and shareWithoutUrl alone. As there, only sync is
    // allowed when the reply does not mention it.
    waterMark.show = reply.value("show_watermark").toBool(false);
    shareAllowComments = reply.value("allow_comments").toBool(false);
    shareAllowViewVersions = reply.value("allow_view_versions").toBool(false);
    shareAllowApprovingComments = reply.value("allow_approving_comments").toBool(false);
    shareShowExistingComments = reply.value("show_existing_comments").toBool(false);
    shareAllowSync = reply.value("allow_sync").toBool(true);
}

// --- Review sync ---

std::optional<QString> Mirelo::clusterHeader(const MireloReplyHeaders& replyHeaders) {
    // Stays without a value when the header is missing, which is not the same as an empty header:
    // connectToSyncServer falls back to the playlist's cluster only in the first case.
    std::optional<QString> cluster;
    for (const auto& [name, value] : replyHeaders) {
        // The name is compared exactly, in lower case. If the header appears more than once, the
        // last one wins.
        if (name == QByteArrayLiteral("x-mirelo-cluster")) {
            // Cuts the value at its first zero byte, so "eu1" followed by a zero byte and other
            // data is read as "eu1".
            const qsizetype end = value.indexOf('\0');
            cluster = QString::fromUtf8(end < 0 ? value : value.left(end));
        }
    }
    return cluster;
}

void Mirelo::connectToSyncServer(MireloReplyHeaders& replyHeaders) {
    // A playlist's items reply may not carry the cluster, which the playlist share's reply
    // named: the reply that carries it names it.
    syncCluster = clusterHeader(replyHeaders).value_or(shareReplyCluster.value_or(QString()));
    const QUrl base(QString::fromStdString(sessionBaseUrl), QUrl::TolerantMode);
    QString host = base.host(QUrl::FullyDecoded);
    // The service's review sync listens on 443; test programs name another port.
    const QByteArray testPort = qgetenv("MIRELO_REVIEW_SYNC_PORT");
    // With the variable set to 9001 the address becomes "host:9001/sync/sessions/<share id>". The
    // session's port field below stays 443 in either case.
    if (!testPort.isEmpty()) {
        host += ":" + QString::fromLatin1(testPort);
    }
    VexaConnectSession session;
    session.protocol = "wss";
    session.serverAddress =
        (host + "/sync/sessions/" + QString::fromStdString(shareId)).toStdString();
    session.port = 443;
    // The share id names the session, in the address as well as in the key, so those who open the
    // same share on one service reach the same session.
    session.sessionKey = shareId;
    GetReviziz()->ConnectToServer(session, false);
}
