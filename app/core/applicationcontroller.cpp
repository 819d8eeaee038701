#include "app/core/applicationcontroller.h"

#include "app/core/applicationhooks.h"
#include "app/core/applicationstate.h"
#include "app/core/localpath.h"
#include "app/core/servicehooks.h"
#include "app/core/platform.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDropEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QNetworkAccessManager>
#include <QRegularExpression>
#include <QTabletEvent>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <thread>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

//! The start-up's purge of older runs' folders, under way on its thread.
struct ApplicationController::TempPurge {
    std::atomic<bool> stop{false};
    std::atomic<int> removed{0};
    std::thread thread;

    void finish() {
        if (thread.joinable()) {
            thread.join();
        }
    }
};

std::shared_ptr<ApplicationController> ApplicationController::instance;

ApplicationController* GetApplicationController() {
    if (!ApplicationController::instance) {
        ApplicationController::instance = std::make_shared<ApplicationController>();
    }
    return ApplicationController::instance.get();
}

void ResetApplicationControllerForTests() {
    ApplicationController::instance.reset();
}

ApplicationController::ApplicationController()
    : QObject(nullptr)
    , updateCheckUrl(QStringLiteral(MIRELO_UPDATE_CHECK_URL))
    , productPageUrl(QStringLiteral(MIRELO_PRODUCT_PAGE_URL))
    , _network(new QNetworkAccessManager(this)) {}

ApplicationController::~ApplicationController() {
    if (_purge) {
        _purge->stop = true;
        _purge->finish();
    }
    delete _network;
}

namespace {

const char* const tempFolderMark = "rovevuvad";
// The lock a run holds in its temporary folder.
const char* const tempFolderLock = ".run.lock";

//! Opens the lock file of a temporary folder and takes its lock without waiting: the open
//! file, or -1 when it cannot be opened or another process holds the lock. Not handed to
//! programs the run starts, which may outlive it.
int takeFolderLock(const QString& folder) {
    const QByteArray path = QFile::encodeName(folder + "/" + tempFolderLock);
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        return -1;
    }
    if (0 != ::flock(fd, LOCK_EX | LOCK_NB)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

//! Whether the run that made a temporary folder has ended: no process holds its lock. A
//! folder without a lock file (made a moment ago, before its run took the lock, or by a build
//! that took none) counts as ended once it has not changed for an hour.
bool runHasEnded(const QString& folder) {
    if (!QFileInfo::exists(folder + "/" + tempFolderLock)) {
        return QFileInfo(folder).lastModified().secsTo(QDateTime::currentDateTime()) > 3600;
    }
    const int fd = takeFolderLock(folder);
    if (fd < 0) {
        return false;
    }
    ::close(fd);
    return true;
}

bool isOwnRealFolder(const QString& path) {
    struct stat st = {};
    return 0 == ::lstat(QFile::encodeName(path).constData(), &st) && S_ISDIR(st.st_mode) &&
           st.st_uid == ::geteuid();
}

// The host of the asset service as configured.
bool isAssetServiceHost(const QString& host) {
    const QUrl base(QString::fromStdString(GetApplicationState()->mireloBaseUrl),
                    QUrl::TolerantMode);
    return !host.isEmpty() && !base.host().isEmpty() &&
           0 == host.compare(base.host(), Qt::CaseInsensitive);
}

} // namespace

QStringList ApplicationController::ParseAssetIds(const QString& text) {
    static const QRegularExpression pattern("^[A-Za-z0-9_-]{1,128}$");
    QStringList ids;
    for (const QString& id : text.split(',')) {
        if (!pattern.match(id).hasMatch()) {
            return {};
        }
        ids.append(QString::fromLatin1(QUrl::toPercentEncoding(id)));
    }
    return ids;
}

void ApplicationController::HandleUrl(QString& url) {
    const QUrl parsed(url, QUrl::TolerantMode);
    const QString path = parsed.path(QUrl::FullyDecoded);
    if (path.startsWith("/u/") || url.contains("/review/magic_link/share/") ||
        url.contains("/review/share/")) {
        if (!isAssetServiceHost(parsed.host(QUrl::FullyDecoded))) {
            // Someone else's page must not sign the user in or out of anything.
            return;
        }
        const QString copy = url;
        QTimer::singleShot(0, QCoreApplication::instance(), [this, copy] { _openShareLink(copy); });
        return;
    }
    if (path != "/addasset" && path != "/addcollection") {
        return;
    }
    if (parsed.host(QUrl::FullyDecoded) != "mirelo") {
        return;
    }
    if ("/addasset" == path) {
        const QStringList ids = ParseAssetIds(QUrlQuery(parsed).queryItemValue("asset_ids"));
        if (ids.isEmpty()) {
            return;
        }
        const QString text = ids.join(',');
        auto& hooks = GetServiceHooks();
        if (hooks.assetServiceSignedIn && hooks.assetServiceSignedIn()) {
            hooks.addAssets(text);
        } else if (hooks.addAssetsAfterLogin) {
            hooks.addAssetsAfterLogin(text);
        }
    }
    // "/addcollection" is accepted and has no effect.
}

void ApplicationController::_openShareLink(const QString& url) {
    QUrl link(url, QUrl::TolerantMode);
    link.setScheme("https");
    auto& hooks = GetServiceHooks();
    hooks.openShareLink(link.toString(), QString(), true);
}

QString ApplicationController::ConvertPathViaEnvironmentVariables(QString& path) {
    // A path on this disk is a name as it is: a "\\" in it is part of a file name here, not
    // another system's separator.
    if (!path.isEmpty() && localpath::exists(path)) {
        return path;
    }
    auto read = [](const char* name) {
        return QString::fromUtf8(qgetenv(name)).replace('\\', '/');
    };
    QString osx = read("KV_OS_PATH_OSX");
    QString linuxPrefix = read("KV_OS_PATH_LINUX");
    const QString windows = read("KV_OS_PATH_WINDOWS");
    if (!osx.isEmpty() && !osx.startsWith('/')) {
        osx.prepend('/');
    }
    if (!linuxPrefix.isEmpty() && !linuxPrefix.startsWith('/')) {
        linuxPrefix.prepend('/');
    }
    path.replace('\\', '/');
    QString result = path;
    if (linuxPrefix.isEmpty()) {
        return result;
    }
    // Only the root prefix is a path of the other system; a later match is part of the name.
    for (const QString& prefix : {osx, windows}) {
        if (!prefix.isEmpty() && result.startsWith(prefix, Qt::CaseInsensitive)) {
            result.replace(0, prefix.size(), linuxPrefix);
            return result;
        }
    }
    return result;
}

QString ApplicationController::CheckAndResolveSymLinks(QString& path) {
    // By the path's bytes: Qt's own look finds no file whose name is not UTF-8.
    const std::string target = localpath::symLinkTarget(localpath::bytes(path));
    return target.empty() ? path : localpath::text(target);
}

QString ApplicationController::CheckAndResolveSymLinks(QString& path, QFileInfo& info) {
    info = QFileInfo(path);
    if (info.isSymLink()) {
        const QString target = info.symLinkTarget();
        info = QFileInfo(target);
        return target;
    }
    return path;
}

QString ApplicationController::CheckAndResolveHomeDirectory(QString& path) {
    if (path.startsWith("~/")) {
        path.replace(0, 1, QDir::homePath());
    }
    return path;
}

void ApplicationController::CheckAndMakeTempFolder() {
    if (!_tempPath.isEmpty() && isOwnRealFolder(_tempPath)) {
        return;
    }
    if (!_tempPath.isEmpty()) {
        // Gone since: make it again, but only as a new folder of our own.
        const QByteArray p = QFile::encodeName(_tempPath);
        if (0 == ::mkdir(p.constData(), 0700) || isOwnRealFolder(_tempPath)) {
            // The lock of the folder that went goes with it.
            if (_tempLock >= 0) {
                ::close(_tempLock);
            }
            _tempLock = takeFolderLock(_tempPath);
            return;
        }
    }
    QByteArray pattern = QFile::encodeName(QDir::tempPath() + "/" + tempFolderMark + "XXXXXX");
    if (::mkdtemp(pattern.data())) {
        _tempPath = QFile::decodeName(pattern);
        if (_tempLock >= 0) {
            ::close(_tempLock);
        }
        _tempLock = takeFolderLock(_tempPath);
    } else if (_tempPath.isEmpty()) {
        // Callers fail on their own file operations.
        _tempPath = QFile::decodeName(pattern);
    }
}

QString ApplicationController::GetKorvalaTempPath() {
    CheckAndMakeTempFolder();
    return _tempPath;
}

bool ApplicationController::FilePathContainsKorvalaTempPath(const QString& file) {
    CheckAndMakeTempFolder();
    const QString folder = QFileInfo(file).dir().canonicalPath();
    const QString temp = QFileInfo(_tempPath).canonicalFilePath();
    if (folder.isEmpty() || temp.isEmpty()) {
        return false;
    }
    return folder == temp || folder.startsWith(temp + "/");
}

void ApplicationController::RemoveKorvalaTempFolder() {
    if (_tempLock >= 0) {
        ::close(_tempLock);
        _tempLock = -1;
    }
    if (!_tempPath.isEmpty() && isOwnRealFolder(_tempPath)) {
        QDir(_tempPath).removeRecursively();
    }
}

namespace {

//! Whether the name is of the form the program gives its temporary folders: the mark and the six
//! letters or digits `mkdtemp` puts in place of "XXXXXX", nothing before or after.
bool isTempFolderName(const QString& name) {
    const QLatin1String mark(tempFolderMark);
    if (name.size() != mark.size() + 6 || !name.startsWith(mark)) {
        return false;
    }
    for (const QChar c : QStringView(name).sliced(mark.size())) {
        if (!(c.isDigit() || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) {
            return false;
        }
    }
    return true;
}

//! Removes the other runs' temporary folders but `own`, one after another until `stop` is set.
int purgeTempFolders(const QString& own, bool endedRunsOnly, const std::atomic<bool>& stop) {
    int removed = 0;
    const QDir temp(QDir::tempPath());
    const QStringList names =
        temp.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        if (stop) {
            break;
        }
        if (!isTempFolderName(name)) {
            continue;
        }
        const QString path = temp.filePath(name);
        if (path == own) {
            continue;
        }
        // lstat: a link is never followed, whatever it points to.
        if (isOwnRealFolder(path) && (!endedRunsOnly || runHasEnded(path)) &&
            QDir(path).removeRecursively()) {
            ++removed;
        }
    }
    return removed;
}

} // namespace

int ApplicationController::PurgeKorvalaTempFolders(bool endedRunsOnly) {
    // After the start-up's purge, if it is still under way: the two would race for the same
    // folders and the count would miss those the other took.
    if (_purge) {
        _purge->finish();
    }
    const std::atomic<bool> never{false};
    return purgeTempFolders(_tempPath, endedRunsOnly, never);
}

void ApplicationController::PurgeEndedRunsTempFoldersAside() {
    if (_purge) {
        return;
    }
    // This run's folder, made later on this thread, holds its lock from the moment it has a
    // lock file, and has changed within the hour before: the thread leaves it alone.
    _purge = std::make_unique<TempPurge>();
    TempPurge* purge = _purge.get();
    const QString own = _tempPath;
    purge->thread =
        std::thread([purge, own] { purge->removed = purgeTempFolders(own, true, purge->stop); });
    if (QCoreApplication* app = QCoreApplication::instance()) {
        connect(app, &QCoreApplication::aboutToQuit, this, [this] {
            if (_purge) {
                _purge->stop = true;
                _purge->finish();
            }
        });
    }
}

int ApplicationController::WaitForTempFolderPurge() {
    if (!_purge) {
        return 0;
    }
    _purge->finish();
    return _purge->removed;
}

bool ApplicationController::CheckUserCanControl(bool onScreen) {
    if (UserMayControl()) {
        return true;
    }
    if (!_warnWhenControlRefused) {
        return false;
    }
    auto& hooks = GetServiceHooks();
    const bool fullScreen = hooks.mainWindowFullScreen && hooks.mainWindowFullScreen();
    if (onScreen || fullScreen) {
        hooks.showOnScreenMessage(tr("Control disabled by the host."), 2);
    } else if (hooks.messageBoxWithCheckBox &&
               hooks.messageBoxWithCheckBox(
                   tr("Control Disabled By Host"),
                   tr("The host of this session has not given you permission to control this "
                      "session."),
                   tr("Do not show again"), true)) {
        _warnWhenControlRefused = false;
    }
    return false;
}

void ApplicationController::UpdateStatus() {
    std::string empty;
    UpdateStatus(empty);
}

void ApplicationController::UpdateStatus(std::string& text) {
    std::string& status = GetApplicationState()->statusText;
    auto& hooks = GetServiceHooks();
    std::string next = text;
    if (next.empty()) {
        bool downloading = false;
        bool hasLocalFile = false;
        const unsigned int id = callHook(hooks.currentMovieId, 0xffffffffu);
        if (!hooks.movieStatus || !hooks.movieStatus(id, downloading, hasLocalFile)) {
            next.clear();
        } else if (downloading) {
            next = "Downloading media";
        } else {
            next = hasLocalFile ? "Located media" : "Unlocated media";
        }
    }
    if (next == status) {
        return;
    }
    status = next;
    hooks.refreshParticipants();
    const auto& session = GetApplicationHooks();
    if (session.inSession && session.inSession() && hooks.sendUserData) {
        hooks.sendUserData();
    }
}

QString ApplicationController::FullPathForScript(const char* name) {
    return QString(":/scripts/v2/") + QString::fromUtf8(name);
}

QPoint ApplicationController::EventGetPos(QEvent* event) {
    QPointF p;
    if (!event) {
        return {};
    }
    if (auto* gesture = dynamic_cast<QNativeGestureEvent*>(event)) {
        p = gesture->position();
    } else if (auto* mouse = dynamic_cast<QMouseEvent*>(event)) {
        p = mouse->position();
    } else if (auto* tablet = dynamic_cast<QTabletEvent*>(event)) {
        p = tablet->position();
    } else if (auto* drop = dynamic_cast<QDropEvent*>(event)) {
        p = drop->position();
    } else {
        return {};
    }
    return QPoint(static_cast<int>(std::round(p.x())), static_cast<int>(std::round(p.y())));
}

void startProtocolHandler() {
    const QStringList args = QCoreApplication::arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i].startsWith("duruvadezira://")) {
            QString url = args[i];
            GetApplicationController()->HandleUrl(url);
        }
    }
}
