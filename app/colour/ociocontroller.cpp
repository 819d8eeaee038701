#include "app/colour/ociocontroller.h"

#include "app/core/applicationcontroller.h"
#include "app/core/applicationhooks.h"
#include "app/core/servicehooks.h"
#include "engine/core/FileInfo.h"
#include "app/media/movie.h"
#include "app/playlist/playlistcontroller.h"
#include "app/viewer/viewerlinks.h"

#include <engine/timeline_gl/OCIO.h>

#include <OpenColorIO/OpenColorIO.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <future>
#include <optional>
#include <set>

namespace OCIO = OCIO_NAMESPACE;

std::shared_ptr<OcioController> OcioController::instance;

// Outside any namespace: the macro declares the resource's initialiser where it is used.
static void initOcioResources() {
    Q_INIT_RESOURCE(ocioprofiles);
}

namespace {

std::string resolveLinks(const std::string& path) {
    QString text = QString::fromStdString(path);
    return GetApplicationController()->CheckAndResolveSymLinks(text).toStdString();
}

bool contains(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

//! The configuration of a file, read again only when the file changed (the default one is
//! loaded again for every media's colour profile). A configuration with many colour spaces
//! takes the library seconds to minutes to read: it is read on a thread of its own while the
//! GUI thread goes on handling its events (the window system's, paints and timers). The user's
//! input and the network's wait for the result, as the media open that asked for it does, so
//! nothing starts another load meanwhile.
std::shared_ptr<const OCIO::Config> parsedConfig(const std::string& path) {
    QEventLoop loop;
    auto read = std::async(std::launch::async, [&loop, path] {
        const auto done = qScopeGuard(
            [&loop] { QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection); });
        return vl::timeline_gl::readConfig(path);
    });
    if (read.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) {
        loop.exec(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers);
    }
    return read.get();
}

//! Why the library refuses the LUT file (its message), or empty text when it takes it; a file
//! is read again only when it changed.
std::string lutRefusal(const std::string& path) {
    struct Checked {
        std::string path;
        std::optional<vl::file::FileIdentity> identity;
        std::string refusal;
    };
    static auto* last = new Checked;
    const std::optional<vl::file::FileIdentity> identity = vl::file::fileIdentity(path);
    if (identity && last->path == path && last->identity == identity) {
        return last->refusal;
    }
    std::string refusal;
    try {
        OCIO::FileTransformRcPtr transform = OCIO::FileTransform::Create();
        transform->setSrc(path.c_str());
        transform->validate();
        OCIO::Config::CreateRaw()->getProcessor(transform);
    } catch (const std::exception& e) {
        refusal = e.what();
        if (refusal.empty()) {
            refusal = "unknown error";
        }
    }
    *last = Checked{path, identity, refusal};
    return refusal;
}

//! Tells the viewer that a colour file is not applied and why: `text` takes the file name and
//! the cause the library gives, shortened to one line (the log and the colour window keep it
//! whole). Once a run for each file and reason: items that
//! bring the same file again say nothing more. True when it was told.
bool showRefusal(const QString& text, const std::string& path, const std::string& reason) {
    static auto* shown = new std::set<std::string>;
    if (reason.empty()) {
        return false;
    }
    if (!shown->insert(path + '\n' + reason).second) {
        return false;
    }
    // The library's last line holds the cause; the file is named once, by its name.
    const QString name = QFileInfo(QString::fromStdString(path)).fileName();
    const QStringList lines = QString::fromStdString(reason).split('\n', Qt::SkipEmptyParts);
    QString why = lines.isEmpty() ? QString() : lines.back();
    why = why.replace(QString::fromStdString(path), name).simplified();
    const qsizetype longest = 160;
    if (why.size() > longest) {
        why = why.left(longest - 1) + QChar(0x2026);
    }
    const QString message = text.arg(name, why);
    if (auto& hook = GetServiceHooks().showOnScreenMessage) {
        hook(message, 0);
    }
    return true;
}

template <typename T>
bool validIndex(const std::vector<T>& list, int index) {
    return index >= 0 && static_cast<size_t>(index) < list.size();
}

} // namespace

OcioController::OcioController() {
    initOcioResources();
}

OcioController::~OcioController() = default;

const std::string& OcioController::GetActiveInputColourSpace(bool force) {
    return useChosen(force) ? activeInput : noConfigName;
}

const std::vector<std::string>& OcioController::GetInputColourSpaces(bool force) {
    return useChosen(force) ? inputColourSpaces : noConfigList;
}

const std::string& OcioController::GetActiveOutputColourSpace(bool force) {
    return useChosen(force) ? activeView : noConfigName;
}

const std::vector<std::string>& OcioController::GetOutputColourSpaces(bool force) {
    return useChosen(force) ? views : noConfigList;
}

const std::string& OcioController::GetActiveDisplay(bool force) {
    return useChosen(force) ? activeDisplay : noConfigName;
}

const std::vector<std::string>& OcioController::GetDisplays(bool force) {
    return useChosen(force) ? displays : noConfigList;
}

const std::string& OcioController::GetActiveLook(bool force) {
    return useChosen(force) ? activeLook : noConfigName;
}

const std::vector<std::string>& OcioController::GetLooks(bool force) {
    return useChosen(force) ? looks : noConfigList;
}

bool OcioController::SetInput(const std::string& name) {
    if (!config) {
        return false;
    }
    activeInput = contains(inputColourSpaces, name) ? name : std::string();
    viewerlinks::ViewUpdated(false);
    viewerlinks::BuildColourMenu(0);
    viewerlinks::UpdateTimelineWidgetSettings();
    return true;
}

bool OcioController::SetOutput(const std::string& name) {
    if (!config) {
        return false;
    }
    activeView = name;
    viewerlinks::ViewUpdated(false);
    viewerlinks::BuildColourMenu(1);
    viewerlinks::UpdateTimelineWidgetSettings();
    return true;
}

bool OcioController::SetDisplay(const std::string& name) {
    if (!config) {
        return false;
    }
    activeDisplay = name;
    views.clear();
    activeView.clear();
    // A display the configuration does not know has no views and no default view.
    try {
        if (const char* view = config->getDefaultView(name.c_str())) {
            activeView = view;
        }
        const int count = config->getNumViews(name.c_str());
        for (int i = 0; i < count; ++i) {
            if (const char* view = config->getView(name.c_str(), i)) {
                views.emplace_back(view);
            }
        }
    } catch (const OCIO::Exception&) {
    }
    viewerlinks::ViewUpdated(false);
    viewerlinks::UpdateTimelineWidgetSettings();
    return true;
}

bool OcioController::SetLook(const std::string& name) {
    if (!config) {
        return false;
    }
    activeLook = contains(looks, name) ? name : std::string();
    viewerlinks::ViewUpdated(false);
    viewerlinks::UpdateTimelineWidgetSettings();
    return true;
}

bool OcioController::SetInput(int index) {
    if (!validIndex(inputColourSpaces, index)) {
        return false;
    }
    const std::string name = inputColourSpaces[static_cast<size_t>(index)];
    return SetInput(name);
}

bool OcioController::SetOutput(int index) {
    if (!validIndex(views, index)) {
        return false;
    }
    const std::string name = views[static_cast<size_t>(index)];
    return SetOutput(name);
}

bool OcioController::SetDisplay(int index) {
    if (!validIndex(displays, index)) {
        return false;
    }
    const std::string name = displays[static_cast<size_t>(index)];
    return SetDisplay(name);
}

bool OcioController::SetLook(int index) {
    if (!validIndex(looks, index)) {
        return false;
    }
    const std::string name = looks[static_cast<size_t>(index)];
    return SetLook(name);
}

void OcioController::SetLUTPath(const std::string& path) {
    const std::string resolved = path.empty() ? std::string() : resolveLinks(path);
    const std::string refusal = resolved.empty() ? std::string() : lutRefusal(resolved);
    if (!refusal.empty() &&
        showRefusal(QCoreApplication::translate("OcioController", "LUT not applied: %1: %2"),
                    resolved, refusal)) {
        viewerlinks::LogMessage("Error loading LUT " + resolved + ": " + refusal);
    }
    lutPath = resolved;
    lutRefused = refusal;
    viewerlinks::ViewUpdated(false);
    viewerlinks::UpdateTimelineWidgetSettings();
}

void OcioController::SetLUTOrder(vl::timeline::LUTOrder order) {
    lutOrder = order;
    viewerlinks::ViewUpdated(false);
    viewerlinks::UpdateTimelineWidgetSettings();
}

void OcioController::applyConfig() {
    displays.clear();
    looks.clear();
    inputColourSpaces.clear();
    if (config) {
        for (int i = 0; i < config->getNumDisplays(); ++i) {
            displays.emplace_back(config->getDisplay(i));
        }
        for (int i = 0; i < config->getNumLooks(); ++i) {
            looks.emplace_back(config->getLookNameByIndex(i));
        }
        for (int i = 0; i < config->getNumColorSpaces(); ++i) {
            inputColourSpaces.emplace_back(config->getColorSpaceNameByIndex(i));
        }
        SetDisplay(std::string(config->getDefaultDisplay()));
    }
    if (!contains(looks, activeLook)) {
        SetLook(looks.empty() ? std::string() : looks.front());
    }
    if (!contains(inputColourSpaces, activeInput)) {
        SetInput(inputColourSpaces.empty() ? std::string() : inputColourSpaces.front());
    }
}

bool OcioController::LoadConfig(const std::string& path) {
    const std::string resolved = resolveLinks(path);
    if (resolved != configPath) {
        std::string refusal;
        if (!QFileInfo::exists(QString::fromStdString(resolved))) {
            refusal = "Could not find file " + resolved;
        } else {
            try {
                config = parsedConfig(resolved);
            } catch (const std::exception& e) {
                refusal = e.what();
            }
        }
        if (!refusal.empty()) {
            viewerlinks::LogMessage("Error loading ocio config" + refusal);
            // The built-in default is no file the user chose: its fallback is the raw one.
            if (!loadingDefault) {
                showRefusal(QCoreApplication::translate("OcioController",
                                                        "OCIO config not applied: %1: %2"),
                            resolved, refusal);
                refusedConfigPath = resolved;
                configRefused = refusal;
            }
            return false;
        }
        rawConfig = false;
    } else if (!config) {
        // The same (empty) path while nothing is loaded: there is nothing to make current.
        return false;
    }
    applyConfig();
    configPath = resolved;
    refusedConfigPath.clear();
    configRefused.clear();
    viewerlinks::BuildColourMenus();
    viewerlinks::ViewUpdated(false);
    viewerlinks::UpdateTimelineWidgetSettings();
    return true;
}

bool OcioController::LoadDefaultConfig(const std::string& path) {
    activeInput = "sRGB";
    // The default standing in for a refused file leaves the refusal in view.
    const std::string refusedPath = refusedConfigPath;
    const std::string refusal = configRefused;
    loadingDefault = true;
    const bool result = LoadConfig(path);
    loadingDefault = false;
    refusedConfigPath = refusedPath;
    configRefused = refusal;
    if (!result) {
        // Without its default configuration the controller runs on OpenColorIO's raw one, which
        // converts nothing, so the lists and the renderer's options stay consistent.
        config = OCIO::Config::CreateRaw();
        rawConfig = true;
        applyConfig();
    }
    configPath.clear();
    viewerlinks::BuildColourMenus();
    viewerlinks::ViewUpdated(false);
    AddDefaultProfileIfRequired();
    viewerlinks::UpdateTimelineWidgetSettings();
    return result;
}

void OcioController::ClearConfig() {
    configPath.clear();
    refusedConfigPath.clear();
    configRefused.clear();
    activeInput.clear();
    activeDisplay.clear();
    activeView.clear();
    SetLUTPath(std::string());
    LoadDefaultConfig(defaultConfigPath);
    StoreCurrentValuesInProfile(*GetOcioProfile("Default"));
    viewerlinks::BuildColourMenus();
}

vl::timeline::OCIOOptions OcioController::GetOCIOOptions() {
    vl::timeline::OCIOOptions out;
    out.enabled = true;
    if (rawConfig && configPath.empty()) {
        // The raw stand-in has no file the renderer could read, and converts nothing.
        out.enabled = false;
        return out;
    }
    const std::string fileName = configPath.empty() ? defaultConfigPath : configPath;
    std::string display = configPath.empty() ? noConfigName : activeDisplay;
    if (display.empty()) {
        display = config ? std::string(config->getDefaultDisplay()) : noConfigName;
    }
    const std::string& input = activeInput;
    const std::string& view = activeView;
    if (!fileName.empty() && !display.empty() && !input.empty() && !view.empty()) {
        out.fileName = fileName;
        out.input = input;
        out.display = display;
        out.view = view;
        out.look = configPath.empty() ? noConfigName : activeLook;
    }
    return out;
}

vl::timeline::LUTOptions OcioController::GetLUTOptions() const {
    vl::timeline::LUTOptions out;
    if (!lutPath.empty() && lutRefused.empty()) {
        out.fileName = lutPath;
        out.order = lutOrder;
        out.enabled = true;
    }
    return out;
}

namespace {

//! The stored colour profile of that name ignoring case; null when there is none.
OCIOProfile* storedColourProfile(const QString& name) {
    OCIOProfile* profile = GetOcioController()->GetOcioProfile(name);
    return profile && !profile->name.isEmpty() ? profile : nullptr;
}

//! Runs `change` on the playlist item under the playlist's lock when the item exists.
template <typename Change>
void withColourItem(unsigned int id, Change change) {
    PlaylistController* playlist = GetPlaylistController();
    std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
    if (playlist->MovieIndexIsValid(id)) {
        change(*playlist->GetMovie(id));
    }
}

//! The core's calls into the colour controller: the stored profiles, and the application
//! controller's colour menus (colour spaces, profiles, an item's profile).
void installColourHooks() {
    ApplicationHooks& hooks = GetApplicationHooks();
    hooks.colourProfiles = [] { return GetOcioController()->ProfilesToStore(); };
    hooks.addColourProfile = [](const QJsonObject& json) {
        OCIOProfile profile;
        profile.jsonRead(json);
        GetOcioController()->AddProfile(profile);
    };
    hooks.movieColourProfile = [](unsigned int id) {
        std::string name;
        withColourItem(id, [&name](Movie& movie) { name = movie.colour.ocioProfile; });
        return name;
    };
    hooks.setMovieColourProfile = [](unsigned int id, const std::string& profile) {
        withColourItem(id, [&profile](Movie& movie) { movie.colour.ocioProfile = profile; });
    };
    hooks.colourSpaces = [](bool output) {
        OcioController* colour = GetOcioController();
        return output ? colour->GetOutputColourSpaces(true) : colour->GetInputColourSpaces(true);
    };
    hooks.activeColourSpace = [](bool output) {
        OcioController* colour = GetOcioController();
        return output ? colour->GetActiveOutputColourSpace(true)
                      : colour->GetActiveInputColourSpace(true);
    };
    hooks.selectColourSpace = [](bool output, int index) {
        OcioController* colour = GetOcioController();
        if (output) {
            colour->SetOutput(index);
        } else {
            colour->SetInput(index);
        }
    };
    hooks.colourProfileNames = [] {
        std::vector<std::string> names;
        for (const OCIOProfile& profile : GetOcioController()->profiles) {
            names.push_back(profile.name.toStdString());
        }
        return names;
    };
    hooks.findColourProfile = [](const QString& name) {
        OCIOProfile* profile = storedColourProfile(name);
        return profile ? profile->name.toStdString() : std::string();
    };
    hooks.loadColourProfile = [](const std::string& name) {
        if (OCIOProfile* profile = storedColourProfile(QString::fromStdString(name))) {
            GetOcioController()->LoadProfile(*profile, std::string());
        }
    };
    hooks.storeProfileColourSpace = [](const std::string& name, bool output,
                                       const std::string& space) {
        if (OCIOProfile* profile = storedColourProfile(QString::fromStdString(name))) {
            (output ? profile->view : profile->colourSpace) = QString::fromStdString(space);
        }
    };
}

} // namespace

OcioController* GetOcioController() {
    if (!OcioController::instance) {
        OcioController::instance = std::make_shared<OcioController>();
        installColourHooks();
    }
    return OcioController::instance.get();
}

void ResetOcioControllerForTests() {
    OcioController::instance.reset();
    ApplicationHooks& hooks = GetApplicationHooks();
    hooks.colourProfiles = nullptr;
    hooks.addColourProfile = nullptr;
    hooks.movieColourProfile = nullptr;
    hooks.setMovieColourProfile = nullptr;
    hooks.colourSpaces = nullptr;
    hooks.activeColourSpace = nullptr;
    hooks.selectColourSpace = nullptr;
    hooks.colourProfileNames = nullptr;
    hooks.findColourProfile = nullptr;
    hooks.loadColourProfile = nullptr;
    hooks.storeProfileColourSpace = nullptr;
}
