#include "app/shotgun/shotgun.h"

#include "app/core/applicationstate.h"
#include "app/core/platform.h"
#include "app/dialogs/translationstrings.h"
#include "app/mainwindow/deferreddialog.h"
#include "app/mainwindow/mainwindow.h"
#include "app/media/thumbnailcache.h"
#include "app/shotgun/shotgun2fadialog.h"
#include "app/shotgun/shotgunbrowserwindow.h"
#include "app/shotgun/shotgunlogin.h"
#include "app/shotgun/shotgunownershipchangedialog.h"
#include "app/shotgun/shotguns3upload.h"
#include "app/shotgun/shotguntask.h"
#include "app/transfer/downloadcontroller.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QUrl>

#include <cstdint>
#include <memory>
#include <utility>

std::vector<ShotgunUser> Shotgun::allShotgunUsers;

namespace {

QJsonObject parse(const QString& reply) {
    return QJsonDocument::fromJson(reply.toUtf8()).object();
}

//! The browser window, which the main window makes after its first frame: an answer that comes
//! before (a sign-in at start) makes it first, so that it is not lost (the status and project
//! lists a sign-in asks for were never asked for).
ShotgunBrowserWindow* shotgunBrowser() {
    if (!TheShotgunBrowserWindow()) {
        makeDeferredDialogs();
    }
    return TheShotgunBrowserWindow();
}

void browserLoginSuccess(bool success) {
    if (ShotgunBrowserWindow* window = shotgunBrowser()) {
        window->LoginSuccess(success);
    }
}

void browserMessage(const QString& text, bool isError) {
    if (ShotgunBrowserWindow* window = shotgunBrowser()) {
        window->showMessage(text, isError);
    }
}

//! No password, key or token may go over plain "http".
bool plainHttp(const QString& url) {
    return QUrl(url, QUrl::TolerantMode)
               .scheme()
               .compare(QLatin1String("http"), Qt::CaseInsensitive) == 0;
}

//! The site's session goes with its media downloads and with its pictures (attachments, note
//! frames), which the site serves only to a signed-in browser.
void shareSession(const QString& token, const QString& site) {
    DownloadController* downloads = GetDownloadController();
    downloads->createShotgridCookie(token, site);
    TheThumbnailCache()->setSessionCookie(downloads->shotgridCookie);
}

void endSharedSession() {
    DownloadController* downloads = GetDownloadController();
    TheThumbnailCache()->removeSessionCookie(downloads->shotgridCookie);
    downloads->removeShotgridCookie();
}

//! A sign-in refused before anything is sent, with the reason in the sign-in panel.
void refusePlainHttp() {
    browserLoginSuccess(false);
    if (ShotgunBrowserWindow* window = shotgunBrowser()) {
        window->login->showMessage(QObject::tr("Flow sites are reached over https only."), true);
    }
}

//! A sign-in's number carried as the blind data itself: nothing to free, also for a request
//! that never comes back.
void* numberAsBlindData(int number) {
    return reinterpret_cast<void*>(static_cast<std::intptr_t>(number));
}
int takeNumber(void* blindData) {
    return static_cast<int>(reinterpret_cast<std::intptr_t>(blindData));
}

//! The current page and the page count of a read reply; both 1 without "paging_info".
void pagesOf(const QJsonObject& results, int& page, int& count) {
    page = 1;
    count = 1;
    if (results.contains("paging_info")) {
        const QJsonObject paging = results.value("paging_info").toObject();
        page = paging.value("current_page").toInt();
        count = paging.value("page_count").toInt();
    }
}

//! The file-ownership dialog shows the signed-in site: refreshed while it is visible.
void refreshOwnershipDialog() {
    MainWindow* window = getMainWindow();
    if (window && window->shotgunOwnershipChangeDialog &&
        window->shotgunOwnershipChangeDialog->isVisible()) {
        window->shotgunOwnershipChangeDialog->UpdateUserInterface();
    }
}

struct SchemaBlind {
    ShotgunSchema schema;
    int batch = 0;
};

} // namespace

Shotgun::Shotgun(QObject*) {
    randomHostNumber = [] { return static_cast<int>(QRandomGenerator::global()->bounded(9999)); };
    askTwoFactorCode = [](QString& code) {
        // Over the window the person signs in from: closing the box gives that window the
        // keyboard back, not the main window behind it.
        ShotgunBrowserWindow* browser = TheShotgunBrowserWindow();
        QWidget* owner = browser && browser->isVisible() ? static_cast<QWidget*>(browser)
                                                         : static_cast<QWidget*>(getMainWindow());
        Shotgun2FADialog dialog(owner);
        dialog.exec();
        code = dialog.code;
        return dialog.accepted;
    };
    clock = [] { return timeOfDayInSeconds(); };
}

QString Shotgun::DerivedHostId(const QString& site) {
    const QUrl url(site.trimmed(), QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    const int port = url.port(scheme == QLatin1String("http") ? 80 : 443);
    const QString origin = QStringLiteral("%1://%2:%3").arg(scheme, url.host().toLower()).arg(port);
    return QString::fromLatin1(
        QCryptographicHash::hash(origin.toUtf8(), QCryptographicHash::Sha256).toHex().left(16));
}

void Shotgun::setHostIdFrom(const QString& reply) {
    const QJsonObject info = parse(reply);
    if (GetApplicationState()->randomiseFlowHostId) {
        hostId = QString::number(randomHostNumber());
    } else if (info.contains("analytics_site_id")) {
        hostId = info.value("analytics_site_id").toString();
    } else {
        // A site that names no id still gets one of its own, the same at every sign-in.
        hostId = DerivedHostId(siteUrl);
    }
}

void Shotgun::signOutBeforeSignIn() {
    if (!HasSession()) {
        return;
    }
    // The sign-in panel set the endpoints of the new site just before: they stay.
    const QString api = apiUrl;
    const QString upload = uploadFileUrl;
    const QString thumbnail = publishThumbnailUrl;
    LogoutOut();
    apiUrl = api;
    uploadFileUrl = upload;
    publishThumbnailUrl = thumbnail;
}

void Shotgun::Login(QString& scriptName, QString& key, QString& site) {
    signOutBeforeSignIn();
    ++signInNumber;
    tokenUnproven = false;
    loginName = scriptName;
    scriptKey = key;
    siteUrl = site;
    twoFactorCode.clear();
    password.clear();
    startSiteCheck(&Shotgun::LoginResponse);
}

void Shotgun::Login(QString& user, QString& userPassword, QString& site, QString& code) {
    signOutBeforeSignIn();
    ++signInNumber;
    tokenUnproven = false;
    loginName = user;
    password = userPassword;
    siteUrl = site;
    twoFactorCode = code;
    scriptKey.clear();
    startSiteCheck(&Shotgun::LoginResponse);
}

void Shotgun::startSiteCheck(ShotgunReplyHandler handler) {
    if (plainHttp(siteUrl) || plainHttp(apiUrl)) {
        refusePlainHttp();
        return;
    }
    auto* task = new ShotgunLoginTask();
    task->blindData = numberAsBlindData(signInNumber);
    task->SetCallback(this, handler);
    task->Start(0);
}

void Shotgun::LoginResponse(QString& reply, void* blindData) {
    if (takeNumber(blindData) != signInNumber) {
        return;
    }
    setHostIdFrom(reply);
    const QJsonObject info = parse(reply);
    if (!info.contains("version")) {
        if (ShotgunBrowserWindow* window = shotgunBrowser()) {
            window->versionFailed(5, 3);
        }
        return;
    }
    const QJsonArray version = info.value("version").toArray();
    const int major = version.at(0).toInt();
    const int minor = version.at(1).toInt();
    if (major > 5 || (5 == major && minor > 2)) {
        RequestionSessionTokenFromServer();
    } else if (ShotgunBrowserWindow* window = shotgunBrowser()) {
        window->versionFailed(5, 3);
    }
}

void Shotgun::RequestionSessionTokenFromServer() {
    ShotgunTaskBase* request = nullptr;
    if (!scriptKey.isEmpty()) {
        auto* task = new RequestionSessionTokenApiKey();
        task->scriptName = loginName;
        task->scriptKey = scriptKey;
        request = task;
    } else {
        auto* task = new RequestionSessionToken();
        task->userLogin = loginName;
        task->userPassword = password;
        task->authToken = twoFactorCode;
        request = task;
    }
    request->blindData = numberAsBlindData(signInNumber);
    request->SetCallback(this, &Shotgun::RequestionSessionTokenFromServerResponse);
    request->Start(0);
}

void Shotgun::RequestionSessionTokenFromServerResponse(QString& reply, void* blindData) {
    if (takeNumber(blindData) != signInNumber) {
        return;
    }
    const QJsonObject answer = parse(reply);
    if (answer.contains("session_id")) {
        sessionToken = answer.value("session_id").toString();
        if (sessionToken.isEmpty()) {
            browserLoginSuccess(false);
            return;
        }
        SetupUserList(1);
        shareSession(sessionToken, siteUrl);
        browserLoginSuccess(true);
        return;
    }
    // A failed token request holds no token: the old one belonged to another sign-in.
    sessionToken.clear();
    if (answer.contains("exception") && 106 == answer.value("error_code").toInt()) {
        if (ShotgunBrowserWindow* window = shotgunBrowser()) {
            window->login->reset();
        }
        QString code;
        if (!askTwoFactorCode(code)) {
            return;
        }
        if (ShotgunBrowserWindow* window = shotgunBrowser()) {
            window->login->showMessage(TranslationStrings::GetConnectingString(), false);
        }
        ApplicationState* state = GetApplicationState();
        QString user = QString::fromStdString(state->shotgunUsername).trimmed();
        QString secret = QString::fromStdString(state->shotgunApikey).trimmed();
        QString site = QString::fromStdString(state->shotgunUrl).trimmed();
        QString typed = code.trimmed();
        Login(user, secret, site, typed);
        return;
    }
    browserLoginSuccess(false);
}

void Shotgun::startTokenlessSignIn() {
    if (plainHttp(siteUrl) || plainHttp(apiUrl)) {
        sessionToken.clear();
        refusePlainHttp();
        return;
    }
    if (sessionToken.isEmpty()) {
        browserLoginSuccess(false);
        return;
    }
    // The token is proven by the first page of people; only then is the sign-in a success.
    ++signInNumber;
    tokenUnproven = true;
    SetupHostId();
    SetupUserList(1);
}

void Shotgun::finishSignIn(bool success) {
    tokenUnproven = false;
    if (success) {
        shareSession(sessionToken, siteUrl);
    } else {
        sessionToken.clear();
        endSharedSession();
    }
    browserLoginSuccess(success);
}

void Shotgun::SetSessionIdFromBrowser(std::string sessionId) {
    sessionToken = QString::fromStdString(sessionId);
    startTokenlessSignIn();
}

void Shotgun::SetSessionIdFromDesktopAppLogin(std::string& token, std::string& login,
                                              std::string& site) {
    sessionToken = QString::fromStdString(token);
    siteUrl = QString::fromStdString(site);
    loginName = QString::fromStdString(login);
    startTokenlessSignIn();
}

void Shotgun::SetupHostId() {
    startSiteCheck(&Shotgun::SetupHostIdResponse);
}

void Shotgun::SetupHostIdResponse(QString& reply, void* blindData) {
    if (takeNumber(blindData) != signInNumber) {
        return;
    }
    setHostIdFrom(reply);
    refreshOwnershipDialog();
}

void Shotgun::LogoutOut() {
    RelinquishOwnershipOfFiles();
    projects.clear();
    versions.clear();
    playlists.clear();
    sequences.clear();
    customSearchFields.clear();
    for (QString* value : {&hostId, &apiUrl, &uploadFileUrl, &publishThumbnailUrl, &scriptKey,
                           &loginName, &password, &twoFactorCode, &siteUrl, &sessionToken}) {
        value->clear();
    }
    refreshOwnershipDialog();
    pendingSchemaRequests = 0;
    pageCount = 0;
    batchTasksDone = 0;
    versionListSortOrder = 0;
    playlistSortOrder = 0;
    // Replies of the sign-in and the batches before this one find nothing to do.
    ++signInNumber;
    ++schemaBatchNumber;
    tokenUnproven = false;
    if (ShotgunBrowserWindow* window = shotgunBrowser()) {
        window->Reset();
    }
    endSharedSession();
    allShotgunUsers.clear();
}

void Shotgun::startSchemaRead(const QString& fieldName, int projectId, void* blindData,
                              ShotgunReplyHandler handler,
                              std::function<void(void*)> releaseBlindData) {
    auto* task = new ShotgunSchemaRequest();
    task->entityType = "Version";
    task->fieldName = fieldName;
    task->projectId = projectId;
    task->sessionToken = sessionToken;
    task->blindData = blindData;
    task->releaseBlindData = std::move(releaseBlindData);
    task->SetCallback(this, handler);
    task->Start(0);
}

void Shotgun::SetupStatusList() {
    startSchemaRead("sg_status_list", -1, nullptr, &Shotgun::SetupStatusListResponse);
}

void Shotgun::SetupStatusListResponse(QString& reply, void*) {
    QJsonObject level = parse(reply);
    for (const char* key : {"results", "sg_status_list", "properties", "display_values", "value"}) {
        if (!level.contains(QLatin1String(key))) {
            return;
        }
        level = level.value(QLatin1String(key)).toObject();
    }
    for (auto it = level.begin(); it != level.end(); ++it) {
        statusDisplayValues[it.key().toStdString()] = it.value().toString().toStdString();
    }
}

std::string Shotgun::GetStatusDescription(std::string& code) {
    if (code.empty()) {
        return {};
    }
    const auto found = statusDisplayValues.find(code);
    return found == statusDisplayValues.end() ? std::string() : found->second;
}

std::vector<QString> Shotgun::SplitSearchString(QString& text) {
    std::vector<QString> names;
    for (const QString& part : text.split(QLatin1Char(','))) {
        names.push_back(part.simplified().remove(QLatin1Char(' ')));
    }
    return names;
}

void Shotgun::SetupSchemaForProject(int projectId) {
    pendingSchemaRequests = 0;
    ++schemaBatchNumber;
    QString setting = QString::fromUtf8(GetApplicationState()->shotgunCustomSearchField.c_str());
    if (!setting.isEmpty()) {
        for (QString& name : SplitSearchString(setting)) {
            if (HasCustomSearchFieldType(projectId, name)) {
                continue;
            }
            startSchemaRead(name, projectId,
                            new SchemaBlind{{projectId, name, QString()}, schemaBatchNumber},
                            &Shotgun::SetupSchemaForProjectResponse,
                            [](void* data) { delete static_cast<SchemaBlind*>(data); });
            ++pendingSchemaRequests;
        }
    }
    browserMessage(TranslationStrings::GetIntegrationsUpdateString(), false);
}

void Shotgun::SetupSchemaForProjectResponse(QString& reply, void* blindData) {
    std::unique_ptr<SchemaBlind> blind(static_cast<SchemaBlind*>(blindData));
    if (!blind || blind->batch != schemaBatchNumber) {
        // A reply of an earlier batch neither stores nor counts down.
        return;
    }
    const QJsonObject results = parse(reply).value("results").toObject();
    const QJsonValue value = results.value(blind->schema.fieldName)
                                 .toObject()
                                 .value("data_type")
                                 .toObject()
                                 .value("value");
    if (value.isString()) {
        customSearchFields.push_back(
            {blind->schema.projectId, blind->schema.fieldName, value.toString()});
    }
    if (pendingSchemaRequests > 0 && 0 == --pendingSchemaRequests) {
        browserMessage(QString(), false);
        if (ShotgunBrowserWindow* window = shotgunBrowser()) {
            window->updateUserInterface();
        }
    }
}

QString Shotgun::GetCustomSearchFieldType(int projectId, QString& fieldName) {
    for (const ShotgunSchema& schema : customSearchFields) {
        if (schema.projectId == projectId && schema.fieldName == fieldName) {
            return schema.dataType;
        }
    }
    return {};
}

bool Shotgun::HasCustomSearchFieldType(int projectId, QString& fieldName) {
    return !GetCustomSearchFieldType(projectId, fieldName).isEmpty();
}

void Shotgun::SetupUserList(int page) {
    if (1 == page) {
        allShotgunUsers.clear();
    }
    // 200 a page, sorted by the first field, for the running sign-in.
    startRead("HumanUser", {"name", "sg_status_list"}, {}, {"name", true}, page, 200,
              numberAsBlindData(signInNumber), &Shotgun::SetupUserListResponse);
}

void Shotgun::SetupUserListResponse(QString& reply, void* blindData) {
    if (takeNumber(blindData) != signInNumber) {
        return;
    }
    const QJsonObject answer = parse(reply);
    if (!answer.contains("results")) {
        if (tokenUnproven) {
            finishSignIn(false);
        }
        return;
    }
    if (tokenUnproven) {
        finishSignIn(true);
    }
    const QJsonObject results = answer.value("results").toObject();
    int page = 1;
    int count = 1;
    pagesOf(results, page, count);
    for (const QJsonValue& element : results.value("entities").toArray()) {
        const QJsonObject person = element.toObject();
        if (!person.contains("id") || !person.contains("name") ||
            !person.contains("sg_status_list")) {
            continue;
        }
        const QString name = person.value("name").toString();
        if (person.value("sg_status_list").toString() != QLatin1String("act") ||
            !person.value("sg_status_list").isString() || name == QLatin1String("Template User") ||
            name == QLatin1String("ShotGrid Support")) {
            continue;
        }
        ShotgunUser user;
        user.id = person.value("id").toInt();
        user.name = name;
        allShotgunUsers.push_back(user);
    }
    if (page == count || count < 1) {
        SetupGroupUserList(1);
    } else {
        SetupUserList(page + 1);
    }
}

void Shotgun::SetupGroupUserList(int page) {
    startRead("Group", {"code"}, {}, {"code", true}, page, 200, numberAsBlindData(signInNumber),
              &Shotgun::SetupGroupUserListResponse);
}

void Shotgun::SetupGroupUserListResponse(QString& reply, void* blindData) {
    if (takeNumber(blindData) != signInNumber) {
        return;
    }
    const QJsonObject answer = parse(reply);
    if (!answer.contains("results")) {
        return;
    }
    const QJsonObject results = answer.value("results").toObject();
    int page = 1;
    int count = 1;
    pagesOf(results, page, count);
    for (const QJsonValue& element : results.value("entities").toArray()) {
        const QJsonObject group = element.toObject();
        if (!group.contains("id") || !group.contains("code")) {
            continue;
        }
        ShotgunUser user;
        user.id = group.value("id").toInt();
        user.name = group.value("code").toString();
        user.isGroup = true;
        allShotgunUsers.push_back(user);
    }
    if (page != count && count >= 1) {
        SetupGroupUserList(page + 1);
    }
}

namespace {

std::unique_ptr<Shotgun>& instanceShotgun() {
    static std::unique_ptr<Shotgun> instance;
    return instance;
}

} // namespace

Shotgun* ShotgunInstance() {
    auto& instance = instanceShotgun();
    if (!instance) {
        instance = std::make_unique<Shotgun>();
    }
    return instance.get();
}

void ResetShotgunForTests() {
    // Replies and uploads in flight would reach the client that goes: they go first.
    ResetShotgunTaskControllerForTests();
    ShotgunS3Upload::DropAllForTests();
    instanceShotgun().reset();
    Shotgun::allShotgunUsers.clear();
}

std::int64_t shotGunAttachmentCounter = 0;

ShotGunAttachment::ShotGunAttachment()
    : serial(shotGunAttachmentCounter++) {}
