// The colour profiles of the colour controller: the profile list, profile files and the
// start-up set-up from the environment.

#include "app/colour/ociocontroller.h"

#include "app/core/applicationstate.h"
#include "app/playlist/playlistcontroller.h"
#include "app/viewer/viewerlinks.h"

#include <OpenColorIO/OpenColorIO.h>

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

namespace OCIO = OCIO_NAMESPACE;

namespace {

// Qt gives a null string for an unset variable, so unset and set-but-empty both come back as empty
// text and callers test just for empty.
std::string environment(const char* name) {
    return qEnvironmentVariable(name).toStdString();
}

} // namespace

// Overwrites everything but `name` and `temporary`, so the caller sets those itself. The profile
// file path is copied too: a profile stored while one is in use is filled from that file again
// when LoadProfile applies it.
void OcioController::StoreCurrentValuesInProfile(OCIOProfile& profile) {
    profile.colourSpace = QString::fromStdString(activeInput);
    profile.view = QString::fromStdString(activeView);
    profile.look = QString::fromStdString(activeLook);
    profile.display = QString::fromStdString(activeDisplay);
    profile.lutPath = QString::fromStdString(lutPath);
    // The engine's enumerator is stored as a plain number. LoadProfile turns 0 back into
    // PostColorConfig and any other number into PreColorConfig, so the round trip depends on
    // PostColorConfig being 0.
    profile.lutOrder = static_cast<int32_t>(lutOrder);
    profile.ocioConfigPath = QString::fromStdString(configPath);
    profile.profileConfigPath = QString::fromStdString(profileConfigPath);
}

// A missing key or a value that is not text also reads as empty, so callers cannot tell these from
// "none".
QString OcioController::ReadSettingFromJson(QJsonObject& json, QString key) {
    const QString value = json.value(key).toString();
    return value.compare("none", Qt::CaseInsensitive) == 0 ? QString() : value;
}

// Searches in list order and the first match wins: of two profiles with equal values the earlier
// one's name is returned, even when the candidate is the later one.
QString OcioController::GetNameForProfile(const OCIOProfile& candidate) {
    for (const OCIOProfile& profile : profiles) {
        if (&profile == &candidate) {
            return profile.name;
        }
        // The text fields are compared first because pathsEqual may have to look at the disk. The
        // LUT order counts only when there is a LUT: with both LUT paths empty, orders 0 and 1
        // still match. The profile file path is not compared.
        if (profile.colourSpace == candidate.colourSpace && profile.display == candidate.display &&
            profile.view == candidate.view && profile.look == candidate.look &&
            OCIOProfile::pathsEqual(profile.ocioConfigPath, candidate.ocioConfigPath) &&
            OCIOProfile::pathsEqual(profile.lutPath, candidate.lutPath) &&
            (candidate.lutPath.isEmpty() || profile.lutOrder == candidate.lutOrder)) {
            return profile.name;
        }
    }
    return QString();
}

// Ignores letter case, unlike DeleteOcioProfile: for a stored "Film", "film" is found here but
// would not be deleted.
bool OcioController::HasOcioProfile(const QString& name) {
    const QString lower = name.toLower();
    for (const OCIOProfile& profile : profiles) {
        if (profile.name.toLower() == lower) {
            return true;
        }
    }
    return false;
}

OCIOProfile* OcioController::GetOcioProfile(const QString& name) {
    const QString lower = name.toLower();
    for (OCIOProfile& profile : profiles) {
        if (profile.name.toLower() == lower) {
            return &profile;
        }
    }
    // Callers get a writable pointer, so the shared record is reset before it is handed out again;
    // otherwise values written after an earlier miss would show up. Its empty name is how a caller
    // recognises a miss.
    emptyProfile = OCIOProfile();
    return &emptyProfile;
}

void OcioController::ValidateDataDefaultOcioProfile() {
    // A reference into the application state, so the assignment at the end changes the preference
    // itself.
    std::string& name = GetApplicationState()->defaultColourProfileForNewMedia;
    const QByteArray bytes = QByteArray::fromStdString(name);
    for (const OCIOProfile& profile : profiles) {
        if (profile.name.toUtf8() == bytes) {
            return;
        }
    }
    name = "Default";
}

// The profile is written only after the file has been found, opened and parsed, so each failure
// leaves it as it was. `name`, `temporary` and `profileConfigPath` are not touched on success
// either.
bool OcioController::SetupProfileFromFile(const std::string& path, OCIOProfile& profile,
                                          const std::string& mediaPath) {
    QString filePath = QString::fromStdString(path);
    // The path is tried as given first, so a relative one that exists from the working directory
    // wins over the media folder.
    if (!QFileInfo::exists(filePath)) {
        if (mediaPath.empty()) {
            viewerlinks::LogMessage("Cannot find absolute colour configuration file " + path);
            return false;
        }
        const QDir folder = QFileInfo(QString::fromStdString(mediaPath)).absoluteDir();
        // With media "/shots/a/clip.mov", "grade.json" becomes "/shots/a/grade.json". An absolute
        // path comes back from filePath unchanged, so a missing absolute file fails the next check
        // as well.
        filePath = folder.filePath(QString::fromStdString(path));
        if (!QFileInfo::exists(filePath)) {
            viewerlinks::LogMessage("Cannot find relative colour configuration file " +
                                    filePath.toStdString());
            return false;
        }
    }
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        viewerlinks::LogMessage("Cannot open colour configuration file " + filePath.toStdString());
        return false;
    }
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    if (document.isNull()) {
        viewerlinks::LogMessage("Cannot parse colour configuration file " + filePath.toStdString());
        return false;
    }
    QJsonObject json = document.object();
    // The two paths are read directly, without the "none" translation that the look, input, view
    // and display get.
    profile.ocioConfigPath = json.value("ocioconfig").toString();
    profile.look = ReadSettingFromJson(json, "ociolook");
    profile.colourSpace = ReadSettingFromJson(json, "ocioinput");
    profile.view = ReadSettingFromJson(json, "ocioactiveview");
    profile.display = ReadSettingFromJson(json, "ocioactivedisplay");
    profile.lutPath = json.value("secondarylutpath").toString();
    // "PostColourConfig" in any letter case gives 0; every other text, and a missing key, gives 1.
    profile.lutOrder = json.value("secondarylutorder")
                                   .toString()
                                   .compare("postcolourconfig", Qt::CaseInsensitive) == 0
                           ? 0
                           : 1;
    return true;
}

// Stores a copy and does not check for a name already in use; GetOcioProfile then finds the
// earlier of the two.
void OcioController::AddProfile(const OCIOProfile& profile) {
    profiles.push_back(profile);
    viewerlinks::BuildColourProfileMenu();
}

void OcioController::AddDefaultProfileIfRequired() {
    // The lookup ignores letter case, so a profile named "default" also counts and no second one
    // is made.
    if (GetOcioProfile("Default")->name.isEmpty()) {
        OCIOProfile profile;
        profile.name = "Default";
        StoreCurrentValuesInProfile(profile);
        // Inserting at the front of a deque keeps references to its elements valid, though not
        // iterators. LoadProfile may be working on a profile from this list when this runs.
        profiles.insert(profiles.begin(), profile);
    }
    viewerlinks::BuildColourProfileMenu();
}

void OcioController::CreateProfile(const QString& name) {
    OCIOProfile profile;
    profile.name = name;
    StoreCurrentValuesInProfile(profile);
    profiles.push_back(profile);
    viewerlinks::BuildColourProfileMenu();
}

bool OcioController::DeleteOcioProfile(const QString& name) {
    const auto i =
        std::find_if(profiles.begin(), profiles.end(),
                     [&name](const OCIOProfile& profile) { return profile.name == name; });
    if (i == profiles.end()) {
        return false;
    }
    // Erasing can invalidate pointers to the other profiles too, so a pointer from GetOcioProfile
    // must not be kept across this call. The playlist check comes afterwards so that it sees the
    // list without the profile.
    profiles.erase(i);
    GetPlaylistController()->ValidateOcioProfiles();
    viewerlinks::BuildColourProfileMenu();
    return true;
}

void OcioController::SetupFromEnviroment() {
    profileConfigPath = environment("MIRELO_DESKTOP_PROFILE_FILEPATH");
    // A profile file takes precedence and the other variables are then not read. The file is not
    // opened here: its path goes into a newly made "Default", and LoadProfile reads it when that
    // profile is applied.
    if (!profileConfigPath.empty()) {
        fromEnvironment = true;
        AddDefaultProfileIfRequired();
        return;
    }

    const std::string ocio = environment("OCIO");
    const std::string look = environment("MIRELO_DESKTOP_OCIO_LOOK");
    const std::string input = environment("MIRELO_DESKTOP_OCIO_INPUT");
    const std::string lut = environment("MIRELO_DESKTOP_SECONDARY_LUT");
    const std::string order =
        QString::fromStdString(environment("MIRELO_DESKTOP_SECONDARY_LUT_ORDER"))
            .toLower()
            .toStdString();

    if (!lut.empty()) {
        SetLUTPath(lut);
    }
    // An unset or unknown order leaves the current one in place.
    if ("precolourconfig" == order) {
        SetLUTOrder(vl::timeline::LUTOrder::PreColorConfig);
    } else if ("postcolourconfig" == order) {
        SetLUTOrder(vl::timeline::LUTOrder::PostColorConfig);
    }

    if (ocio.empty()) {
        LoadDefaultConfig(defaultConfigPath);
    } else {
        try {
            // OpenColorIO reads the OCIO variable itself and throws when it cannot load the file;
            // the `ocio` text just selects this branch and becomes `configPath`.
            config = OCIO::Config::CreateFromEnv();
            rawConfig = false;
            // An empty wanted name accepts everything, otherwise the list shrinks to the names
            // equal to it. With the look variable set to "warm", a configuration offering "Warm"
            // and "Cool" leaves just "Warm" to choose from.
            const auto matches = [](const std::string& name, const std::string& wanted) {
                return wanted.empty() ||
                       QString::fromStdString(name).compare(QString::fromStdString(wanted),
                                                            Qt::CaseInsensitive) == 0;
            };
            displays.clear();
            for (int i = 0; i < config->getNumDisplays(); ++i) {
                displays.emplace_back(config->getDisplay(i));
            }
            looks.clear();
            for (int i = 0; i < config->getNumLooks(); ++i) {
                const std::string name = config->getLookNameByIndex(i);
                if (matches(name, look)) {
                    looks.push_back(name);
                }
            }
            inputColourSpaces.clear();
            for (int i = 0; i < config->getNumColorSpaces(); ++i) {
                const std::string name = config->getColorSpaceNameByIndex(i);
                if (matches(name, input)) {
                    inputColourSpaces.push_back(name);
                }
            }
            const std::string defaultDisplay = config->getDefaultDisplay();
            // The display must be set before the view, because SetDisplay replaces the view list
            // and selects the display's default view. SetOutput(0) below then moves to the first
            // view in that list.
            if (!defaultDisplay.empty()) {
                SetDisplay(defaultDisplay);
            } else if (displays.empty()) {
                SetDisplay(std::string());
            } else {
                SetDisplay(0);
            }
            if (!views.empty()) {
                SetOutput(0);
            } else {
                SetOutput(std::string());
            }
            if (!inputColourSpaces.empty()) {
                SetInput(0);
            } else {
                // The list is empty here when the requested name matched nothing; SetInput then
                // stores empty text if the configuration does not offer it.
                SetInput(input);
            }
            if (!looks.empty()) {
                SetLook(0);
            } else {
                SetLook(look);
            }
            // Set last, so an exception above leaves the old path. A non-empty path is what makes
            // the getters hand out the real names and lists without `force`.
            configPath = ocio;
            fromEnvironment = true;
            viewerlinks::BuildColourMenus();
        } catch (const OCIO::Exception& e) {
            qDebug() << e.what();
            LoadDefaultConfig(defaultConfigPath);
        }
    }
    // Runs after every choice is settled, because a newly made "Default" copies the current
    // values.
    AddDefaultProfileIfRequired();
}

// A profile with a profile file is refilled from it on each call, so the caller's record changes.
// If that file cannot be used, the configuration is cleared and the answer is false. A refused
// OCIO configuration instead falls back to the default one and still answers true.
bool OcioController::LoadProfile(OCIOProfile& profile, std::string mediaPath) {
    if (!profile.profileConfigPath.isEmpty()) {
        const std::string path = profile.profileConfigPath.toStdString();
        if (!SetupProfileFromFile(path, profile, mediaPath)) {
            ClearConfig();
            return false;
        }
        // Kept as written rather than resolved, so a relative path is looked up again beside
        // whichever media is viewed next time.
        profileConfigPath = path;
    }
    // The values as read; loading a configuration may add "Default" to the list.
    const OCIOProfile values = profile;
    // The record of a refusal survives this step only when the profile asks for that same file
    // again.
    if (values.ocioConfigPath.toStdString() != refusedConfigPath) {
        refusedConfigPath.clear();
        configRefused.clear();
    }
    bool loaded = false;
    if (!values.ocioConfigPath.isEmpty()) {
        loaded = LoadConfig(values.ocioConfigPath.toStdString());
    }
    if (!loaded) {
        LoadDefaultConfig(defaultConfigPath);
    }
    // The configuration has to be in place first, since names are checked against it. SetOutput
    // must follow SetDisplay, which would otherwise replace the profile's view with the display's
    // default.
    SetInput(values.colourSpace.toStdString());
    SetLook(values.look.toStdString());
    SetDisplay(values.display.toStdString());
    SetOutput(values.view.toStdString());
    SetLUTPath(values.lutPath.toStdString());
    SetLUTOrder(values.lutOrder != 0 ? vl::timeline::LUTOrder::PreColorConfig
                                     : vl::timeline::LUTOrder::PostColorConfig);
    viewerlinks::ViewUpdated(false);
    viewerlinks::UpdateTimelineWidgetSettings();
    return true;
}

std::vector<QJsonObject> OcioController::ProfilesToStore() const {
    std::vector<QJsonObject> out;
    for (const OCIOProfile& profile : profiles) {
        // "Default" is left out because AddDefaultProfileIfRequired makes it anew from the current
        // values. The comparison is exact, so "default" would be stored.
        if (profile.temporary || "Default" == profile.name) {
            continue;
        }
        QJsonObject json;
        profile.jsonWrite(json);
        out.push_back(json);
    }
    return out;
}
