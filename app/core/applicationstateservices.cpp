#include "app/core/applicationstate.h"
#include "app/core/localpath.h"

#include "app/core/applicationcontroller.h"
#include "app/core/applicationstateprivate.h"
#include "app/core/filehash.h"
#include "app/core/servicehooks.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QThread>

#include <algorithm>
#include <atomic>

namespace {

constexpr size_t maxLocationFolders = 10;

// One folder search at a time in the whole process.
std::atomic<bool> folderSearchBusy{false};

void onGuiThread(std::function<void()> call) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        call();
    } else {
        QMetaObject::invokeMethod(app, std::move(call), Qt::QueuedConnection);
    }
}

} // namespace

void ApplicationState::LocateMovie(unsigned int movieId, std::string& path) {
    auto& hooks = GetServiceHooks();
    std::string filePath;
    std::string hash;
    // An item without a hash never had a file here (a tracking-service original added without
    // a path): the file chosen for it becomes its file, and its hashes the item's.
    if (!hooks.movieRecord || !hooks.movieRecord(movieId, filePath, hash) || !filePath.empty()) {
        return;
    }
    hooks.lockPlaylist();
    hooks.setMovieLocalFile(movieId, path);
    hooks.unlockPlaylist();
    // Rendering and loading take the playlist lock themselves and wait on other threads that
    // may want it: they run without it held.
    hooks.refreshMovieMediaInfo(movieId);
    hooks.loadMovie(movieId);
    std::string folder = localpath::bytes(QFileInfo(localpath::text(path)).absolutePath());
    AddLocationDirectory(folder);
}

void ApplicationState::LocateCurrentMovie(std::string& path) {
    auto& hooks = GetServiceHooks();
    if (hooks.currentMovieId) {
        LocateMovie(hooks.currentMovieId(), path);
    }
}

void ApplicationState::AddLocationDirectory(std::string& path) {
    if (QCoreApplication::instance() &&
        QThread::currentThread() != QCoreApplication::instance()->thread()) {
        onGuiThread([path]() mutable { GetApplicationState()->AddLocationDirectory(path); });
        return;
    }
    // A folder listed already first: it is the folder of every file added from it, and the
    // temporary folder's check looks at the disk.
    if (std::find(locateDirectories.begin(), locateDirectories.end(), path) !=
        locateDirectories.end()) {
        return;
    }
    if (QString::fromStdString(path) == GetApplicationController()->GetKorvalaTempPath()) {
        return;
    }
    locateDirectories.insert(locateDirectories.begin(), path);
    if (locateDirectories.size() > maxLocationFolders) {
        locateDirectories.resize(maxLocationFolders);
    }
    // The folders window lists them when it is made; until then there is nothing to refresh.
    if (auto& refresh = GetServiceHooks().refreshLocationFolders) {
        refresh();
    }
}

bool ApplicationState::IsFolderSearchRunning() const {
    return folderSearchBusy.load();
}

void ApplicationState::LocateAllMissingMoviesInFolder(std::string& folder) {
    bool expected = false;
    if (!folderSearchBusy.compare_exchange_strong(expected, true)) {
        mirelo::core::showMessage(tr("Location In Progress"),
                                  tr("A previous location is still in progress, please try later"));
        return;
    }
    QString start = QString::fromStdString(folder);
    start = GetApplicationController()->CheckAndResolveSymLinks(start);
    QThread* thread = QThread::create([start]() mutable {
        GetApplicationState()->LocateAllMissingMoviesInFolderOnThread(start, 0);
        folderSearchBusy = false;
        onGuiThread([] {
            auto& hooks = GetServiceHooks();
            hooks.refreshPlaylistAndCompare();
        });
    });
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start(QThread::InheritPriority);
}

void ApplicationState::LocateAllMissingMoviesInFolderOnThread(QString& folder, int depth) {
    const QDir dir(folder);
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    auto& hooks = GetServiceHooks();
    for (QFileInfo entry : entries) {
        if (entry.isHidden()) {
            continue;
        }
        if (entry.isSymLink()) {
            entry = QFileInfo(entry.symLinkTarget());
        }
        if (entry.isDir()) {
            if (depth < folderRecursionMaxDepth) {
                QString sub = entry.absoluteFilePath();
                LocateAllMissingMoviesInFolderOnThread(sub, depth + 1);
            }
            continue;
        }
        QString suffix = entry.suffix();
        if (!entry.isFile() || !FileExtensionValidForFileSuffix(suffix)) {
            continue;
        }
        std::string path = entry.absoluteFilePath().toStdString();
        char hash[41];
        GetShortHashForFile(path.c_str(), hash);
        std::string shortHash = hash;
        std::string longHash;
        hooks.locateMissingMoviesForHash(shortHash, longHash, path, true);
    }
}

void ApplicationState::SetCompareDropdownMenuItems(bool compareEnabled,
                                                   bool useAColourSettingsOnB) {
    const std::pair<const char*, bool> items[] = {
        {"actionEnable_Compare", compareEnabled},
        {"actionUse_A_color_settings_on_B", useAColourSettingsOnB},
    };
    for (QMenu* menu : mirelo::core::mainWindowMenus()) {
        for (QAction* action : menu->actions()) {
            for (const auto& [name, checked] : items) {
                if (action->objectName() == name) {
                    action->setChecked(checked);
                }
            }
        }
    }
}
