#pragma once

#include "app/colour/ocioprofile.h"

#include <engine/timeline/LUTOptions.h>
#include <engine/timeline/OCIOOptions.h>

#include <QJsonObject>
#include <QString>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include <OpenColorIO/OpenColorABI.h>

namespace OCIO_NAMESPACE {
class Config;
}

//! The viewer's colour management: the OpenColorIO configuration in use with its displays,
//! views, looks and input colour spaces, the active choice of each, a secondary LUT, and the
//! named colour profiles. Every render of the current item takes its engine options from here.
//! GUI thread only.
class OcioController {
public:
    OcioController();
    ~OcioController();

    OcioController(const OcioController&) = delete;
    OcioController& operator=(const OcioController&) = delete;

    // Read access. Without a chosen configuration file (the default one or none in use) and
    // without `force`, the "no configuration" name and list are handed out instead.
    const std::string& GetActiveInputColourSpace(bool force);
    const std::vector<std::string>& GetInputColourSpaces(bool force);
    const std::string& GetActiveOutputColourSpace(bool force);
    const std::vector<std::string>& GetOutputColourSpaces(bool force);
    const std::string& GetActiveDisplay(bool force);
    const std::vector<std::string>& GetDisplays(bool force);
    const std::string& GetActiveLook(bool force);
    const std::vector<std::string>& GetLooks(bool force);
    const std::string& GetLUTPath() const { return lutPath; }
    vl::timeline::LUTOrder GetLUTOrder() const { return lutOrder; }

    //! Whether a configuration is loaded; while none is, the colour setters do nothing and
    //! answer false.
    bool HasConfig() const { return config != nullptr; }

    // Selection. Each returns false, changing nothing, while no configuration is loaded; the
    // index forms also for an index outside their list.
    //! A name that the configuration does not offer stores empty text.
    bool SetInput(const std::string& name);
    //! Any name is stored.
    bool SetOutput(const std::string& name);
    //! The view becomes the display's default view, the views those of the display.
    bool SetDisplay(const std::string& name);
    //! A name that the configuration does not offer stores empty text.
    bool SetLook(const std::string& name);
    bool SetInput(int index);
    bool SetOutput(int index);
    bool SetDisplay(int index);
    bool SetLook(int index);
    //! Symbolic links are resolved. The file is read once (again when it changes): one the
    //! library refuses stays the path but is not applied (`GetLUTRefusal`), and the viewer is
    //! told which and why.
    void SetLUTPath(const std::string& path);
    //! The library's reason for refusing the LUT file; empty when it is applied or there is
    //! none.
    const std::string& GetLUTRefusal() const { return lutRefused; }
    void SetLUTOrder(vl::timeline::LUTOrder order);

    // Configuration.
    //! Makes the file the configuration in use; false (nothing changed) when it is missing or
    //! cannot be read: the viewer is told which and why, and `GetRefusedConfig` names it.
    bool LoadConfig(const std::string& path);
    //! The configuration file last refused and the reason, until another is loaded or the
    //! configuration is cleared; empty texts otherwise.
    const std::string& GetRefusedConfig() const { return refusedConfigPath; }
    const std::string& GetConfigRefusal() const { return configRefused; }
    //! Loads the default configuration (input "sRGB"); it never counts as a chosen file. When it
    //! cannot be loaded and no configuration is in use, OpenColorIO's raw configuration is used.
    bool LoadDefaultConfig(const std::string& path);
    //! Drops the user's configuration and LUT and returns to the default configuration.
    void ClearConfig();
    //! Whether the configuration in use is the raw stand-in for a missing default.
    bool UsingRawConfig() const { return rawConfig; }

    // Engine options, built anew on every call.
    vl::timeline::OCIOOptions GetOCIOOptions();
    vl::timeline::LUTOptions GetLUTOptions() const;

    // Colour profiles.
    void StoreCurrentValuesInProfile(OCIOProfile& profile);
    //! The key's text, or empty text when it reads "none" in any letter case.
    QString ReadSettingFromJson(QJsonObject& json, QString key);
    //! The name of the stored profile equal to the given one, or empty text.
    QString GetNameForProfile(const OCIOProfile& profile);
    bool HasOcioProfile(const QString& name);
    //! The first profile whose name equals `name` ignoring letter case, else a shared empty
    //! record (reset on every miss) that is not in the list.
    OCIOProfile* GetOcioProfile(const QString& name);
    //! The preference of the profile for new media must name a profile exactly, else it becomes
    //! "Default".
    void ValidateDataDefaultOcioProfile();
    //! Fills the profile from a profile file; a relative path is resolved against the folder of
    //! `mediaPath`.
    bool SetupProfileFromFile(const std::string& path, OCIOProfile& profile,
                              const std::string& mediaPath);
    void AddProfile(const OCIOProfile& profile);
    void AddDefaultProfileIfRequired();
    //! A new profile with the current values.
    void CreateProfile(const QString& name);
    //! Removes the first profile of exactly that name.
    bool DeleteOcioProfile(const QString& name);
    //! The start-up colour set-up from the environment variables.
    void SetupFromEnviroment();
    //! Applies a profile; `mediaPath` is the path of the item being viewed, or empty.
    bool LoadProfile(OCIOProfile& profile, std::string mediaPath);

    //! The profiles the preferences store: neither "Default" nor temporary ones.
    std::vector<QJsonObject> ProfilesToStore() const;

    // State, in this order.
    std::string profileConfigPath;
    std::string defaultConfigPath;
    std::string configPath;
    std::string noConfigName;
    std::vector<std::string> noConfigList;
    bool fromEnvironment = false;
    std::string activeDisplay;
    std::vector<std::string> displays;
    std::string activeView;
    std::vector<std::string> views;
    std::string activeLook;
    std::vector<std::string> looks;
    std::string activeInput;
    std::vector<std::string> inputColourSpaces;
    std::shared_ptr<const OCIO_NAMESPACE::Config> config;
    std::string lutPath;
    vl::timeline::LUTOrder lutOrder = vl::timeline::LUTOrder::PostColorConfig;
    //! "Default" first. A deque, so that a profile in hand stays valid while "Default" is put
    //! in front of it.
    std::deque<OCIOProfile> profiles;

    static std::shared_ptr<OcioController> instance;

private:
    //! Rebuilds the lists from the configuration and selects its default display, a look and
    //! an input that it offers.
    void applyConfig();
    bool useChosen(bool force) const { return force || !configPath.empty(); }

    bool rawConfig = false;
    OCIOProfile emptyProfile;
    std::string lutRefused;
    bool loadingDefault = false;
    std::string refusedConfigPath;
    std::string configRefused;
};

//! The colour controller, created on first use on the GUI thread; it installs its preference
//! hooks (the stored colour profiles) when it is made.
OcioController* GetOcioController();

//! Test only: drops the controller and its hooks.
void ResetOcioControllerForTests();
