#include "app/core/applicationstate.h"

#include "app/core/applicationhooks.h"
#include "app/core/applicationstateprivate.h"
#include "app/core/korvalakeychain.h"
#include "app/core/platform.h"
#include "app/core/stringutilities.h"

#include <engine/core/Image.h>

#include <QAction>
#include <QApplication>
#include <QDataStream>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QNetworkInterface>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QWidget>

#include <algorithm>

#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

std::shared_ptr<ApplicationState> ApplicationState::instance;

namespace mirelo::core {

void showMessage(const QString& title, const QString& text) {
    auto& hooks = GetApplicationHooks();
    if (hooks.showMessage) {
        hooks.showMessage(title, text);
    } else if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        QMessageBox::warning(nullptr, title, text);
    } else {
        qWarning().noquote() << title << ":" << text;
    }
}

bool askQuestion(const QString& title, const QString& text, const QString& acceptText,
                 const QString& rejectText) {
    auto& hooks = GetApplicationHooks();
    if (hooks.askQuestion) {
        return hooks.askQuestion(title, text, acceptText, rejectText);
    }
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        qWarning().noquote() << title << ":" << text;
        return false;
    }
    QMessageBox box(QMessageBox::Critical, title, text);
    QPushButton* accept = box.addButton(acceptText, QMessageBox::AcceptRole);
    box.addButton(rejectText, QMessageBox::RejectRole);
    box.exec();
    return box.clickedButton() == accept;
}

int readSettingsArray(QSettings& store, const QString& array,
                      const std::function<void(QSettings&)>& element) {
    // The element groups that are in the file, read before the claimed size is looked at.
    store.beginGroup(array);
    const QStringList groups = store.childGroups();
    store.endGroup();
    const int claimed = store.beginReadArray(array);
    std::vector<int> indices;
    // A size below zero claims nothing.
    indices.reserve(static_cast<std::size_t>(std::clamp<qsizetype>(claimed, 0, groups.size())));
    for (const QString& group : groups) {
        bool ok = false;
        const int number = group.toInt(&ok);
        // Elements are numbered from 1 in the file, as the array writes them.
        if (ok && number >= 1 && number <= claimed && group == QString::number(number)) {
            indices.push_back(number - 1);
        }
    }
    std::sort(indices.begin(), indices.end());
    for (const int index : indices) {
        store.setArrayIndex(index);
        element(store);
    }
    store.endArray();
    return static_cast<int>(indices.size());
}

void protectStoreFile(const QSettings& store) {
    const QString path = store.fileName();
    if (path.isEmpty()) {
        return;
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::fchmod(fd, 0600);
        ::close(fd);
    }
}

QList<QMenu*> mainWindowMenus() {
    auto& hooks = GetApplicationHooks();
    QMenuBar* bar = callHook(hooks.menuBar, nullptr);
    if (!bar) {
        return {};
    }
    return bar->findChildren<QMenu*>();
}

} // namespace mirelo::core

namespace {

const QString settingsOrganisation = "mirelo";

QString standardFolder(QStandardPaths::StandardLocation location) {
    return QDir(QStandardPaths::writableLocation(location)).absolutePath();
}

} // namespace

ApplicationState::CacheDefaults ApplicationState::CacheDefaultsForMemory(std::int64_t memory) {
    // Without a figure, assume a small machine.
    const double total = memory > 0 ? static_cast<double>(memory) : 2.0 * 1073741824.0;
    CacheDefaults out;
    out.limit = static_cast<ByteCount>(total * 0.8);
    out.frames = static_cast<ByteCount>(static_cast<double>(out.limit) * 0.5);
    out.video = out.limit > 1073741823u ? 1073741824u : out.frames;
    return out;
}

ApplicationState::ApplicationState()
    : _p(std::make_unique<Private>()) {
    SetupEncryptionKeys();

    const QString user = qEnvironmentVariable("USER");
    name = user.isEmpty() ? std::string("Someone") : user.toStdString();
    orvaneSessionId = StringUtilities::GetRandomString(16);
    localWebServerPort =
        30000 +
        static_cast<int>(
            (static_cast<std::uint64_t>(QRandomGenerator::global()->generate()) * 20000u) >> 32);

    scriptEditorFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    scriptEditorFont.setPointSize(10);

    autoSaveFolder = standardFolder(QStandardPaths::DocumentsLocation).toStdString();
    saveFrameFolder = autoSaveFolder;
    downloadFolder = standardFolder(QStandardPaths::DownloadLocation).toStdString();

    const CacheDefaults caches = CacheDefaultsForMemory(GetAvailableRam());
    cacheSizeLimit = caches.limit;
    framePlaybackCacheSizeV2 = caches.frames;
    videoPlaybackCacheSize = caches.video;
    otioPlaybackCacheSize = caches.video;

    guestPermissions = 3;
    effectiveGuestPermissions = 3;
    audioDevice.name = audioDeviceName;
    audioChannels.resize(16);
}

ApplicationState::~ApplicationState() = default;

ApplicationState* GetApplicationState() {
    if (!ApplicationState::instance) {
        ApplicationState::instance = std::make_shared<ApplicationState>();
    }
    return ApplicationState::instance.get();
}

void ResetApplicationStateForTests() {
    ApplicationState::instance.reset();
    mirelo::core::forgetKeyStoreEntries();
}

// Recent files and folders.

void ApplicationState::AddRecentSessionFile(std::string& path) {
    if (std::find(recentFiles.begin(), recentFiles.end(), path) != recentFiles.end()) {
        return;
    }
    recentFiles.push_back(path);
    if (recentFiles.size() >= 9) {
        recentFiles.erase(recentFiles.begin());
    }
    if (auto& hook = GetApplicationHooks().rebuildRecentSessionFilesMenu) {
        hook();
    }
}

void ApplicationState::RemoveRecentSessionFile(std::string& path) {
    const auto i = std::find(recentFiles.begin(), recentFiles.end(), path);
    if (i == recentFiles.end()) {
        return;
    }
    recentFiles.erase(i);
    if (auto& hook = GetApplicationHooks().rebuildRecentSessionFilesMenu) {
        hook();
    }
}

void ApplicationState::ClearRecentSessionFiles() {
    recentFiles.clear();
    if (auto& hook = GetApplicationHooks().rebuildRecentSessionFilesMenu) {
        hook();
    }
}

void ApplicationState::SetLastUsedSessionFilePath(const std::string& path) {
    lastUsedSessionFilePath = path;
    std::string copy = path;
    AddRecentSessionFile(copy);
}

void ApplicationState::AddRecentScriptFile(QString& path) {
    if (path.isEmpty() || path.startsWith(':') || scriptRecentFiles.contains(path)) {
        return;
    }
    scriptRecentFiles.prepend(path);
    if (scriptRecentFiles.size() > 5) {
        scriptRecentFiles.removeLast();
    }
}

void ApplicationState::ClearRecentScriptFiles() {
    scriptRecentFiles.clear();
}

void ApplicationState::AddLocateDirFromUserPreferences(std::string folder) {
    if (std::find(locateDirectories.begin(), locateDirectories.end(), folder) ==
        locateDirectories.end()) {
        locateDirectories.push_back(folder);
    }
}

void ApplicationState::AddCustomMask(std::string maskName) {
    auto& hook = GetApplicationHooks().customMasks;
    std::vector<std::string>* masks = hook ? hook() : nullptr;
    if (masks && std::find(masks->begin(), masks->end(), maskName) == masks->end()) {
        masks->push_back(maskName);
    }
}

// Supported media.

std::vector<std::string> ApplicationState::GetSupportedVideoExt() const {
    return {"mov", "m4v", "mp4", "y4m", "mxf", "wmv", "avi", "vp9", "mkv", "dv", "divx", "webm"};
}

std::vector<std::string> ApplicationState::GetSupportedImageExt() const {
    return {"jpg", "jpeg", "png", "tiff", "tif", "exr", "dpx", "cin", "sgi", "mxf"};
}

std::vector<std::string> ApplicationState::GetSupportedAudioExt() const {
    return {"mp3", "wav", "aiff"};
}

std::vector<std::string> ApplicationState::GetAllSupportedExt() const {
    std::vector<std::string> out = GetSupportedVideoExt();
    for (const auto& list : {GetSupportedImageExt(), GetSupportedAudioExt()}) {
        out.insert(out.end(), list.begin(), list.end());
    }
    out.push_back("pdf");
    return out;
}

std::vector<std::string> ApplicationState::GetSupportedTimelineExt() const {
    return {"otio", "otioz"};
}

bool ApplicationState::IsExtForPlaylistItem(const std::string& suffix) const {
    const QString lower = QString::fromStdString(suffix).toLower();
    for (const auto& list : {GetAllSupportedExt(), GetSupportedTimelineExt()}) {
        for (const std::string& ext : list) {
            if (lower == QString::fromStdString(ext)) {
                return true;
            }
        }
    }
    return false;
}

bool ApplicationState::IsExtForVideo(std::string& extension) const {
    if (extension.empty()) {
        return false;
    }
    if (extension[0] == '.') {
        extension.erase(0, 1);
    }
    for (char& c : extension) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    if (extension.empty()) {
        return false;
    }
    const auto list = GetSupportedVideoExt();
    return std::find(list.begin(), list.end(), extension) != list.end();
}

bool ApplicationState::FileExtensionValidForFileSuffix(QString& suffix) const {
    const std::string lower = suffix.toLower().toStdString();
    // The lists are fixed: made once, not for every file a search for missing media looks at.
    static const std::vector<std::string> list = GetAllSupportedExt();
    return std::find(list.begin(), list.end(), lower) != list.end();
}

// Paths and names.

QString ApplicationState::GetDownloadFolder(bool temporary) {
    if (temporary) {
        return QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    }
    const QString folder = QString::fromStdString(downloadFolder);
    if (!folder.isEmpty() && QFileInfo(folder).isDir()) {
        return folder;
    }
    downloadFolder = standardFolder(QStandardPaths::DownloadLocation).toStdString();
    return QString::fromStdString(downloadFolder);
}

void ApplicationState::SetupSaveFrameFolderDateStyle() {
    // The order the preference's entries read: "DD-MM-YYYY", "MM-DD-YYYY", "YYYY-MM-DD".
    QString pattern = "dd-MM-yyyy hh_mm_ss";
    if (saveFrameDateFormat == 1) {
        pattern = "MM-dd-yyyy hh_mm_ss";
    } else if (saveFrameDateFormat == 2) {
        pattern = "yyyy-MM-dd hh_mm_ss";
    }
    saveFrameFolderDate = QDateTime::currentDateTime().toString(pattern);
}

QString ApplicationState::MakeStringFileSystemSafe(QString& text) const {
    static const QRegularExpression unsafe(QStringLiteral("[<>:\"/\\\\|?*\\x{0000}-\\x{001F}]"));
    QString out = text;
    out.replace(unsafe, "_");
    while (!out.isEmpty() && (out.endsWith('.') || out.endsWith(' '))) {
        out.chop(1);
    }
    return out;
}

// Menus.

namespace {

template <typename Test>
bool menuChainPasses(QMenu* menu, Test test) {
    for (QObject* object = menu; object; object = object->parent()) {
        auto* current = qobject_cast<QMenu*>(object);
        if (!current) {
            break;
        }
        if (!test(current->menuAction())) {
            return false;
        }
    }
    return menu != nullptr;
}

} // namespace

bool ApplicationState::IsMenuVisible(QMenu* menu) const {
    return menuChainPasses(menu, [](QAction* action) { return action->isVisible(); });
}

bool ApplicationState::IsMenuVisibleAndEnabled(QMenu* menu) const {
    return menuChainPasses(
        menu, [](QAction* action) { return action->isVisible() && action->isEnabled(); });
}

QString ApplicationState::GetParentMenuString(QMenu* menu) const {
    QString out;
    for (QObject* object = menu; object; object = object->parent()) {
        auto* current = qobject_cast<QMenu*>(object);
        if (!current) {
            break;
        }
        out.prepend(current->title() + "\\");
    }
    return out;
}

// Integrations.

bool ApplicationState::CheckUrlForIntegrations(QUrl& url) {
    if (url.isValid() && !url.scheme().isEmpty()) {
        return true;
    }
    mirelo::core::showMessage(
        tr("Protocol Error"),
        tr("Please use a fully qualified URL including either the HTTPS or HTTP protocol."));
    return false;
}

std::string ApplicationState::CleanUrlForIntegrations(QString& text) const {
    const QUrl url(text.trimmed(), QUrl::TolerantMode);
    return url
        .toString(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery |
                  QUrl::RemoveFragment | QUrl::StripTrailingSlash)
        .trimmed()
        .toStdString();
}

std::string ApplicationState::GetOrvaneBaseComponentNames(bool longList) const {
    return longList ? "orvanereview-mp4-2160, orvanereview-mp4-1080, orvanereview-mp4, "
                      "orvanereview-image-high, orvanereview-image"
                    : "orvanereview-mp4, orvanereview-image";
}

std::string ApplicationState::GetOrvaneComponentNames() const {
    switch (orvaneComponentType) {
        case 0:
            return "@TobrikPlayableComponent@, " +
                   GetOrvaneBaseComponentNames(orvaneHighResHostedMedia);
        case 2:
            return orvaneComponentNames;
        case 3:
            return GetOrvaneBaseComponentNames(true);
        default:
            return GetOrvaneBaseComponentNames(orvaneHighResHostedMedia);
    }
}

// Others.

QByteArray ApplicationState::SaveGeometry(QWidget* widget) const {
    QByteArray out;
    if (!widget) {
        return out;
    }
    QDataStream stream(&out, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_4_0);
    stream.setByteOrder(QDataStream::BigEndian);
    const QRect geometry = widget->geometry();
    QScreen* screen = widget->screen();
    const qint32 screenNumber =
        static_cast<qint32>(QGuiApplication::screens().indexOf(screen)); // -1 when absent
    stream << quint32(0x1D9D0CB) << quint16(3) << quint16(0) << widget->frameGeometry() << geometry
           << screenNumber << quint8(widget->windowState().testFlag(Qt::WindowMaximized) ? 2 : 0)
           << quint8(0) << qint32(screen ? screen->geometry().width() : 0) << geometry;
    return out;
}

void ApplicationState::ShowCrashMessage(QString& folder, const QString& work) {
    const QString title = tr("Korvala has experienced an unrecoverable error!");
    QString text = tr("A crash log has been written to the crash log folder, please send "
                      "this to ") +
                   QString::fromStdString(GetApplicationState()->supportContactAddress);
    if (!work.isEmpty()) {
        text += "\n\n" + work;
    }
    if (mirelo::core::askQuestion(title, text, tr("Open Crash Folder"), tr("Ok"))) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
    }
}

std::string ApplicationState::GetMacAddress() const {
    for (const QNetworkInterface& entry : QNetworkInterface::allInterfaces()) {
        if (!entry.flags().testFlag(QNetworkInterface::IsLoopBack)) {
            return entry.hardwareAddress().toStdString();
        }
    }
    return {};
}

std::uint16_t ApplicationState::calcCRC(const char* data, int length) const {
    std::uint16_t crc = 0x1DFF;
    for (int i = 0; i < length; ++i) {
        crc ^= static_cast<std::uint16_t>(static_cast<unsigned char>(data[i]) << 8);
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 0x8000) ? static_cast<std::uint16_t>((crc << 1) ^ 0x1021)
                                 : static_cast<std::uint16_t>(crc << 1);
        }
    }
    return crc;
}

int convertColorBufferPrecision(int precision) {
    switch (precision) {
        case 1:
            return static_cast<int>(vl::image::PixelType::RGBA_F16);
        case 2:
            return static_cast<int>(vl::image::PixelType::RGBA_F32);
        default:
            return static_cast<int>(vl::image::PixelType::RGBA_U8);
    }
}
