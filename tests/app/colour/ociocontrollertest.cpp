/*
 * Checks how the shared colour controller turns configuration files, LUT files and environment
 * variables into lists, active selections and the option records given to the renderer.
 * loadDefault brings a test to the default configuration, and the file from writeTestConfig serves
 * as a second one to switch to. Results are read from the controller's fields and option records,
 * and side effects from the engine log, the redraw watch and the on-screen message hook. The
 * controller keeps its state between calls, so a test that sets up from the environment again
 * resets it first. Variables and defaultConfigPath must be set before SetupFromEnviroment runs.
 */
#include "tests/app/viewer/viewertestsupport.h"

#include "app/colour/ociocontroller.h"
#include "app/core/servicehooks.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <gmock/gmock.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using testing::ElementsAre;
using vl::timeline::LUTOrder;

namespace {

using Strings = std::vector<std::string>;

class OcioControllerTest : public mirelo::viewertest::ViewerTest {
protected:
    // The path is stored in the controller as well as loaded, since returning to the default
    // configuration later relies on that field. EXPECT is used because ASSERT cannot leave a
    // function that returns a value.
    OcioController* loadDefault() {
        OcioController* colour = GetOcioController();
        colour->defaultConfigPath = defaultConfigPath();
        EXPECT_TRUE(colour->LoadDefaultConfig(colour->defaultConfigPath));
        return colour;
    }
};

TEST_F(OcioControllerTest, DefaultConfigurationOffersItsListsWithSrgbInput) {
    OcioController* colour = loadDefault();

    EXPECT_THAT(colour->displays, ElementsAre("default"));
    EXPECT_EQ("default", colour->activeDisplay);
    EXPECT_EQ("sRGB", colour->activeView);
    EXPECT_THAT(colour->views, ElementsAre("sRGB", "rec709"));
    // ElementsAre checks the order too, which matters because the index setters select by
    // position. There are 14 names, the count used further down.
    EXPECT_THAT(colour->inputColourSpaces,
                ElementsAre("linear", "sRGB", "sRGBf", "rec709", "Cineon", "Gamma1.8", "Gamma2.2",
                            "Panalog", "REDLog", "ViperLog", "AlexaV3LogC", "PLogLin", "SLog",
                            "raw"));
    EXPECT_TRUE(colour->looks.empty());
    EXPECT_EQ("sRGB", colour->activeInput);
    EXPECT_EQ("", colour->activeLook);
    // configPath names a chosen file only, so it stays empty although a configuration is loaded.
    EXPECT_TRUE(colour->configPath.empty());
    EXPECT_FALSE(colour->UsingRawConfig());

    // Without a chosen file the dialog's lists are empty; the menus (force) see the default.
    EXPECT_TRUE(colour->GetInputColourSpaces(false).empty());
    EXPECT_EQ("", colour->GetActiveOutputColourSpace(false));
    EXPECT_EQ(14U, colour->GetInputColourSpaces(true).size());
    EXPECT_EQ("sRGB", colour->GetActiveOutputColourSpace(true));

    const vl::timeline::OCIOOptions options = colour->GetOCIOOptions();
    EXPECT_TRUE(options.enabled);
    // The renderer still gets the default file's real path, unlike configPath above.
    EXPECT_EQ(defaultConfigPath(), options.fileName);
    EXPECT_EQ("sRGB", options.input);
    EXPECT_EQ("default", options.display);
    EXPECT_EQ("sRGB", options.view);
    EXPECT_EQ("", options.look);

    // "Default" is made from these values.
    ASSERT_EQ(1U, colour->profiles.size());
    EXPECT_EQ("Default", colour->profiles[0].name);
    EXPECT_EQ("sRGB", colour->profiles[0].colourSpace);
    EXPECT_EQ("sRGB", colour->profiles[0].view);
}

TEST_F(OcioControllerTest, BuiltInResourcesHoldTheConfigurationAndEveryLut) {
    GetOcioController();
    QFile resource(":/Resources/ocioProfiles/config.ocio");
    ASSERT_TRUE(resource.open(QIODevice::ReadOnly));
    QFile beside(QString::fromStdString(defaultConfigPath()));
    ASSERT_TRUE(beside.open(QIODevice::ReadOnly));
    // Compared byte for byte, so an edit to only one of the two copies fails here.
    EXPECT_EQ(beside.readAll(), resource.readAll());
    // Each table must exist both in the resources and in the folder on disk, as the configuration
    // may be read from either place.
    for (const char* lut : {"srgb", "srgbf", "rec709", "cineon", "panalog", "redlog", "viperlog",
                            "alexalogc", "ploglin", "slog"}) {
        const QString name = QString("luts/%1.spi1d").arg(lut);
        EXPECT_TRUE(QFileInfo::exists(":/Resources/ocioProfiles/" + name)) << lut;
        EXPECT_TRUE(QFileInfo::exists(QString(MIRELO_OCIO_DIR) + "/" + name)) << lut;
    }
}

TEST_F(OcioControllerTest, MissingDefaultConfigurationFallsBackToTheRawConfiguration) {
    OcioController* colour = GetOcioController();
    // The folder "missing" is not created, so the load fails on the path itself.
    colour->defaultConfigPath = folder().toStdString() + "/missing/config.ocio";

    colour->SetupFromEnviroment();

    ASSERT_TRUE(colour->HasConfig());
    EXPECT_TRUE(colour->UsingRawConfig());
    EXPECT_FALSE(colour->inputColourSpaces.empty());
    // The raw configuration's first colour space becomes the input, so the selection is never left
    // empty here.
    EXPECT_EQ(colour->inputColourSpaces.front(), colour->activeInput);
    // The renderer is not sent to a file that does not exist.
    const vl::timeline::OCIOOptions options = colour->GetOCIOOptions();
    // A configuration is loaded, yet the record is disabled: these options describe a file, and
    // the raw configuration has none.
    EXPECT_FALSE(options.enabled);
    EXPECT_EQ("", options.fileName);
    // Without a main window the menus it would rebuild are reported as not connected; the one
    // other line is the configuration's error.
    std::vector<std::string> errors;
    for (const std::string& line : engineLog()) {
        // rfind with position 0 can only match at the start, so this keeps the lines that do not
        // begin with the prefix.
        if (0 != line.rfind("not connected yet: ", 0)) {
            errors.push_back(line);
        }
    }
    ASSERT_EQ(1U, errors.size());
    EXPECT_EQ("Error loading ocio configCould not find file " + colour->defaultConfigPath,
              errors[0]);
    ASSERT_FALSE(colour->profiles.empty());
    EXPECT_EQ("Default", colour->profiles[0].name);

    // A real configuration loaded afterwards replaces the raw one.
    EXPECT_TRUE(colour->LoadConfig(writeTestConfig()));
    EXPECT_FALSE(colour->UsingRawConfig());
    EXPECT_TRUE(colour->GetOCIOOptions().enabled);
}

TEST_F(OcioControllerTest, SettersDoNothingWhileNoConfigurationIsLoaded) {
    OcioController* colour = GetOcioController();
    watchRedraws();
    // Filled by hand so that each name and the index 0 would be valid. A refusal can then come
    // only from the missing configuration, not from a failed lookup.
    colour->inputColourSpaces = {"a"};
    colour->views = {"v"};
    colour->displays = {"d"};
    colour->looks = {"l"};
    // The explicit std::string selects the overload by name, and a plain 0 the one by index. The
    // label tells which setter failed.
    const std::vector<std::pair<const char*, std::function<bool()>>> setters = {
        {"SetInput(name)", [&] { return colour->SetInput(std::string("a")); }},
        {"SetOutput(name)", [&] { return colour->SetOutput(std::string("v")); }},
        {"SetDisplay(name)", [&] { return colour->SetDisplay(std::string("d")); }},
        {"SetLook(name)", [&] { return colour->SetLook(std::string("l")); }},
        {"SetInput(0)", [&] { return colour->SetInput(0); }},
        {"SetOutput(0)", [&] { return colour->SetOutput(0); }},
        {"SetDisplay(0)", [&] { return colour->SetDisplay(0); }},
        {"SetLook(0)", [&] { return colour->SetLook(0); }},
    };
    for (const auto& [name, setter] : setters) {
        EXPECT_FALSE(setter()) << name;
    }
    EXPECT_EQ("", colour->activeInput);
    EXPECT_EQ("", colour->activeView);
    EXPECT_EQ("", colour->activeDisplay);
    EXPECT_EQ("", colour->activeLook);
    EXPECT_FALSE(redrawn());
    // Nothing loaded and no path: loading "nothing" is no success either.
    EXPECT_FALSE(colour->LoadConfig(""));
}

TEST_F(OcioControllerTest, LoadConfigRebuildsListsAndKeepsWhatTheNewConfigurationOffers) {
    OcioController* colour = loadDefault();
    const std::string path = writeTestConfig();

    // "sRGB" is offered by the test configuration too, so it stays; the first look is chosen.
    ASSERT_TRUE(colour->LoadConfig(path));
    EXPECT_EQ(path, colour->configPath);
    EXPECT_THAT(colour->displays, ElementsAre("Main", "Other"));
    EXPECT_EQ("Main", colour->activeDisplay);
    EXPECT_EQ("Half", colour->activeView);
    EXPECT_THAT(colour->views, ElementsAre("Half", "Raw"));
    EXPECT_THAT(colour->looks, ElementsAre("warm", "cool"));
    EXPECT_EQ("warm", colour->activeLook);
    EXPECT_THAT(colour->inputColourSpaces, ElementsAre("linear", "half", "sRGB"));
    EXPECT_EQ("sRGB", colour->activeInput);

    // A look the configuration offers stays; a second load of the same file resets display and
    // view to the configuration's defaults without reading the file again.
    ASSERT_TRUE(colour->SetLook(std::string("cool")));
    ASSERT_TRUE(colour->SetDisplay(std::string("Other")));
    // With the file gone, the next load can succeed only from what was kept in memory.
    ASSERT_TRUE(QFile::remove(QString::fromStdString(path)));
    ASSERT_TRUE(colour->LoadConfig(path));
    EXPECT_EQ("cool", colour->activeLook);
    EXPECT_EQ("Main", colour->activeDisplay);
    EXPECT_EQ("Half", colour->activeView);

    // Back to the default configuration: it has no looks, and lacks no input.
    ASSERT_TRUE(colour->LoadConfig(colour->defaultConfigPath));
    EXPECT_EQ("", colour->activeLook);
    // "Cineon" exists in the default configuration but not in the test one, which forces the
    // fallback to the first input, "linear". "sRGB" would simply have been kept, as above.
    ASSERT_TRUE(colour->SetInput(std::string("Cineon")));
    // Needed because the file was removed above.
    writeTestConfig();
    ASSERT_TRUE(colour->LoadConfig(path));
    EXPECT_EQ("linear", colour->activeInput) << "an input the configuration lacks";

    const vl::timeline::OCIOOptions options = colour->GetOCIOOptions();
    EXPECT_EQ(path, options.fileName);
    EXPECT_EQ("linear", options.input);
    EXPECT_EQ("Main", options.display);
    EXPECT_EQ("Half", options.view);
    // The default configuration had emptied the look, so there was nothing to keep and the first
    // one is chosen again, not the earlier "cool".
    EXPECT_EQ("warm", options.look);
}

// A configuration file is parsed once while it stays as it was; edited, it is read again.
TEST_F(OcioControllerTest, AConfigurationEditedOnDiskIsReadAgain) {
    OcioController* colour = loadDefault();
    const std::string path = writeTestConfig();
    ASSERT_TRUE(colour->LoadConfig(path));
    EXPECT_THAT(colour->displays, ElementsAre("Main", "Other"));

    // Moves to another configuration first, so the load below is a real switch back to the edited
    // file.
    ASSERT_TRUE(colour->LoadDefaultConfig(colour->defaultConfigPath));
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray text = file.readAll();
    file.close();
    // If the word were absent the replacement would change nothing, and the test would only load
    // the same text twice.
    ASSERT_TRUE(text.contains("Other:"));
    text.replace("Other:", "Edited:");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
    file.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime);
    file.close();
    ASSERT_TRUE(colour->LoadConfig(path));
    EXPECT_THAT(colour->displays, ElementsAre("Main", "Edited"));
}

TEST_F(OcioControllerTest, LoadConfigFailuresLogAndChangeNothing) {
    OcioController* colour = loadDefault();
    // The bracket is never closed, so the file exists but cannot be parsed; the other path fails
    // because there is no file.
    const std::string broken = writeFile("broken.ocio", "ocio_profile_version: 2\nroles: [\n");
    const std::string missing = folder().toStdString() + "/none.ocio";
    // Drops earlier lines, so that entries 0 and 1 belong to the two loads below, in that order.
    engineLog().clear();

    EXPECT_FALSE(colour->LoadConfig(missing));
    EXPECT_FALSE(colour->LoadConfig(broken));

    ASSERT_EQ(2U, engineLog().size());
    EXPECT_EQ("Error loading ocio configCould not find file " + missing, engineLog()[0]);
    // The rest of this line is the library's wording, so only the beginning is fixed, and the next
    // check asks that some reason follows it.
    EXPECT_EQ(0U, engineLog()[1].find("Error loading ocio config"));
    EXPECT_GT(engineLog()[1].size(), std::string("Error loading ocio config").size());
    EXPECT_EQ("", colour->configPath);
    // The default's selections and its 14 inputs survive both failures, so a failed load leaves no
    // half-changed state.
    EXPECT_EQ("default", colour->activeDisplay);
    EXPECT_EQ("sRGB", colour->activeInput);
    EXPECT_EQ(14U, colour->inputColourSpaces.size());
}

TEST_F(OcioControllerTest, SelectionsValidateAsTheirListsSay) {
    OcioController* colour = loadDefault();
    ASSERT_TRUE(colour->LoadConfig(writeTestConfig()));
    watchRedraws();

    // Names not offered: input and look become empty, output and display are stored as given.
    // Each change redraws the viewer.
    EXPECT_TRUE(colour->SetInput(std::string("ACEScg")));
    EXPECT_EQ("", colour->activeInput);
    EXPECT_TRUE(redrawn());
    // "warm" is offered but "WARM" is not: setting a look by name respects case, unlike the
    // environment variables tested below.
    EXPECT_TRUE(colour->SetLook(std::string("WARM")));
    EXPECT_EQ("", colour->activeLook);
    EXPECT_TRUE(redrawn());
    EXPECT_TRUE(colour->SetOutput(std::string("Film")));
    EXPECT_EQ("Film", colour->activeView);
    EXPECT_TRUE(redrawn());
    EXPECT_TRUE(colour->SetDisplay(std::string("Projector")));
    EXPECT_EQ("Projector", colour->activeDisplay);
    // The views belong to the display, so an unknown display leaves none to choose from.
    EXPECT_TRUE(colour->views.empty());
    EXPECT_TRUE(redrawn());

    // With no input the engine options stay enabled but carry no texts.
    const vl::timeline::OCIOOptions options = colour->GetOCIOOptions();
    EXPECT_TRUE(options.enabled);
    EXPECT_EQ("", options.fileName);
    EXPECT_EQ("", options.view);

    // Index forms: in range they select by name, outside (negative included) nothing changes.
    ASSERT_TRUE(colour->SetDisplay(1));
    EXPECT_EQ("Other", colour->activeDisplay);
    EXPECT_THAT(colour->views, ElementsAre("Raw"));
    EXPECT_TRUE(colour->SetLook(1));
    EXPECT_EQ("cool", colour->activeLook);
    EXPECT_TRUE(colour->SetInput(2));
    EXPECT_EQ("sRGB", colour->activeInput);
    // Both the looks and the displays hold two entries, which makes 2 the first index past the
    // end. "Other" has a single view, so 2 is outside there too.
    for (const int index : {-1, 2, 99}) {
        EXPECT_FALSE(colour->SetLook(index)) << index;
        EXPECT_FALSE(colour->SetDisplay(index)) << index;
        EXPECT_FALSE(colour->SetOutput(index)) << index;
    }
    // Tested apart from the loop, because with three inputs index 2 is valid and 3 is the first
    // one refused.
    EXPECT_FALSE(colour->SetInput(3));
    EXPECT_EQ("cool", colour->activeLook);
    EXPECT_EQ("Other", colour->activeDisplay);
    EXPECT_EQ("Raw", colour->activeView);
}

TEST_F(OcioControllerTest, LutOptionsAndSymbolicLinks) {
    OcioController* colour = loadDefault();

    // Without a file the record is disabled with order 0, whatever the order is.
    colour->SetLUTOrder(LUTOrder::PreColorConfig);
    vl::timeline::LUTOptions lut = colour->GetLUTOptions();
    EXPECT_FALSE(lut.enabled);
    EXPECT_EQ("", lut.fileName);
    EXPECT_EQ(LUTOrder::PostColorConfig, lut.order);

    const std::string target = writeFile("grade.cube", "LUT_1D_SIZE 2\n0 0 0\n1 1 1\n");
    const QString link = folder() + "/link.cube";
    ASSERT_TRUE(QFile::link(QString::fromStdString(target), link));
    colour->SetLUTPath(link.toStdString());
    lut = colour->GetLUTOptions();
    EXPECT_TRUE(lut.enabled);
    // The renderer receives the file the link points to and not the link's own path.
    EXPECT_EQ(target, lut.fileName);
    EXPECT_EQ(LUTOrder::PreColorConfig, lut.order);

    // Clearing drops the LUT and returns to the default configuration with input "sRGB".
    ASSERT_TRUE(colour->LoadConfig(writeTestConfig()));
    colour->ClearConfig();
    EXPECT_FALSE(colour->GetLUTOptions().enabled);
    EXPECT_EQ("", colour->configPath);
    EXPECT_EQ("sRGB", colour->activeInput);
    EXPECT_EQ("default", colour->activeDisplay);
    // Clearing also rewrites the "Default" profile; otherwise applying it later would bring back
    // the old configuration and LUT.
    OCIOProfile* profile = colour->GetOcioProfile("Default");
    EXPECT_EQ("sRGB", profile->colourSpace);
    EXPECT_EQ("default", profile->display);
    EXPECT_EQ("sRGB", profile->view);
    EXPECT_EQ("", profile->lutPath);
    EXPECT_EQ("", profile->ocioConfigPath);
}

// The environment: "OCIO" with the look and input variables, the LUT variables, and the profile
// file variable that wins over all of them.
TEST_F(OcioControllerTest, ConfigurationFromTheEnvironment) {
    const std::string path = writeTestConfig();
    setenv("OCIO", path.c_str(), 1);
    // Written in another case than the file's "half" and "cool": the variables match without
    // regard to case, and the name is stored as the configuration spells it.
    setenv("MIRELO_DESKTOP_OCIO_INPUT", "HALF", 1);
    setenv("MIRELO_DESKTOP_OCIO_LOOK", "Cool", 1);
    setenv("MIRELO_DESKTOP_SECONDARY_LUT", "/luts/show.cube", 1);
    setenv("MIRELO_DESKTOP_SECONDARY_LUT_ORDER", "PreColourConfig", 1);
    OcioController* colour = GetOcioController();
    colour->defaultConfigPath = defaultConfigPath();

    colour->SetupFromEnviroment();

    EXPECT_TRUE(colour->fromEnvironment);
    EXPECT_EQ(path, colour->configPath);
    // The variable narrows the list as well as selecting: of "linear", "half" and "sRGB" only the
    // match remains. The looks are treated alike.
    EXPECT_THAT(colour->inputColourSpaces, ElementsAre("half"));
    EXPECT_EQ("half", colour->activeInput);
    EXPECT_THAT(colour->looks, ElementsAre("cool"));
    EXPECT_EQ("cool", colour->activeLook);
    EXPECT_EQ("Main", colour->activeDisplay);
    EXPECT_EQ("Half", colour->activeView);
    EXPECT_EQ("/luts/show.cube", colour->lutPath);
    EXPECT_EQ(LUTOrder::PreColorConfig, colour->lutOrder);
    ASSERT_FALSE(colour->profiles.empty());
    EXPECT_EQ("Default", colour->profiles[0].name);
    EXPECT_EQ(QString::fromStdString(path), colour->profiles[0].ocioConfigPath);
    EXPECT_EQ("half", colour->profiles[0].colourSpace);
    // The profile stores the order as a number, where PreColorConfig is 1.
    EXPECT_EQ(1, colour->profiles[0].lutOrder);

    // An input variable that matches nothing leaves no input; any other order word changes
    // nothing.
    ResetOcioControllerForTests();
    setenv("MIRELO_DESKTOP_OCIO_INPUT", "ACEScg", 1);
    setenv("MIRELO_DESKTOP_SECONDARY_LUT_ORDER", "before", 1);
    colour = GetOcioController();
    // Set to the value that is not the default, so that an unknown word resetting the order would
    // be noticed.
    colour->SetLUTOrder(LUTOrder::PreColorConfig);
    colour->SetupFromEnviroment();
    EXPECT_TRUE(colour->inputColourSpaces.empty());
    EXPECT_EQ("", colour->activeInput);
    EXPECT_EQ(LUTOrder::PreColorConfig, colour->lutOrder);

    // A configuration OpenColorIO cannot read: the default one is loaded instead.
    ResetOcioControllerForTests();
    // setenv copies the text, so the temporary string may end with this statement.
    setenv("OCIO", writeFile("broken.ocio", "not: [a config").c_str(), 1);
    colour = GetOcioController();
    colour->defaultConfigPath = defaultConfigPath();
    colour->SetupFromEnviroment();
    // The variable was set but its file was not used, so the state does not count as coming from
    // the environment.
    EXPECT_FALSE(colour->fromEnvironment);
    EXPECT_EQ("", colour->configPath);
    EXPECT_EQ("default", colour->activeDisplay);
}

TEST_F(OcioControllerTest, ProfileFileVariableWinsOverTheOthers) {
    const std::string profileFile = writeFile("show.json", R"({"ocioinput": "linear"})");
    setenv("MIRELO_DESKTOP_PROFILE_FILEPATH", profileFile.c_str(), 1);
    // Both would leave a trace if they were read: a loaded configuration and a LUT path. The
    // checks below find neither.
    setenv("OCIO", writeTestConfig().c_str(), 1);
    setenv("MIRELO_DESKTOP_SECONDARY_LUT", "/luts/show.cube", 1);
    OcioController* colour = GetOcioController();
    colour->defaultConfigPath = defaultConfigPath();

    colour->SetupFromEnviroment();

    EXPECT_TRUE(colour->fromEnvironment);
    EXPECT_FALSE(colour->HasConfig()) << "nothing is loaded until the profile is applied";
    EXPECT_EQ("", colour->lutPath);
    OCIOProfile* profile = colour->GetOcioProfile("Default");
    ASSERT_EQ("Default", profile->name);
    // Setup only notes the file's path in the profile; its content takes effect when the profile
    // is loaded.
    EXPECT_EQ(QString::fromStdString(profileFile), profile->profileConfigPath);

    // Applying "Default" reads the file.
    ASSERT_TRUE(colour->LoadProfile(*profile, ""));
    EXPECT_EQ("linear", colour->activeInput);
    EXPECT_EQ(profileFile, colour->profileConfigPath);
}

} // namespace

TEST_F(OcioControllerTest, FilesTheLibraryRefusesAreNamedOnceAndNotApplied) {
    OcioController* colour = loadDefault();
    QStringList shown;
    // Replaces the shared hook with one that only records. It is emptied at the end, as the list
    // it writes to is local.
    GetServiceHooks().showOnScreenMessage = [&shown](const QString& text, int) { shown << text; };
    const std::string good = writeFile("good.cube", "LUT_1D_SIZE 2\n0 0 0\n1 1 1\n");
    const std::string huge = writeFile("huge.cube", "LUT_3D_SIZE 800\n0 0 0\n1 1 1\n");
    // 3000 brackets are opened and 3000 closed, so the text is balanced and it is the depth of
    // nesting that gets refused.
    const std::string deep = writeFile(
        "deep.ocio", "ocio_profile_version: 2\nroles:\n  default: " + std::string(3000, '[') +
                         std::string(3000, ']') + "\n");

    colour->SetLUTPath(huge);
    // Refusing disables the record but keeps the chosen path, so the choice can still be shown
    // together with its reason.
    EXPECT_FALSE(colour->GetLUTOptions().enabled);
    EXPECT_NE("", colour->GetLUTRefusal());
    EXPECT_EQ(huge, colour->GetLUTPath());
    ASSERT_EQ(1, shown.size());
    EXPECT_TRUE(shown[0].startsWith("LUT not applied: huge.cube: ")) << shown[0].toStdString();
    EXPECT_TRUE(shown[0].contains("512000000")) << shown[0].toStdString();
    // The same file again, as the next item of the profile brings it, says nothing more.
    colour->SetLUTPath(huge);
    EXPECT_EQ(1, shown.size());
    // A file that can be used clears the reason left by the one before it.
    colour->SetLUTPath(good);
    EXPECT_TRUE(colour->GetLUTOptions().enabled);
    EXPECT_EQ("", colour->GetLUTRefusal());

    EXPECT_FALSE(colour->LoadConfig(deep));
    ASSERT_EQ(2, shown.size());
    EXPECT_TRUE(shown[1].startsWith("OCIO config not applied: deep.ocio: "))
        << shown[1].toStdString();
    EXPECT_EQ(deep, colour->GetRefusedConfig());
    EXPECT_NE("", colour->GetConfigRefusal());
    // The default configuration stays in use and the refusal in view.
    EXPECT_EQ("", colour->configPath);
    EXPECT_EQ("sRGB", colour->activeInput);
    // The second try fails just like the first, but no second message appears.
    EXPECT_FALSE(colour->LoadConfig(deep));
    EXPECT_EQ(2, shown.size());
    // A successful load ends the refusal, so the refused file's name is emptied as well.
    ASSERT_TRUE(colour->LoadConfig(writeTestConfig()));
    EXPECT_EQ("", colour->GetRefusedConfig());
    GetServiceHooks().showOnScreenMessage = nullptr;
}

TEST_F(OcioControllerTest, AConfigurationOfManyColourSpacesIsReadWhileTheEventLoopAnswers) {
    OcioController* colour = loadDefault();
    std::string text = "ocio_profile_version: 2\nroles:\n  default: space0\n  scene_linear: "
                       "space0\ndisplays:\n  Main:\n    - !<View> {name: V, colorspace: space0}\n"
                       "colorspaces:\n";
    // 3000 entries make the read long enough for a blocked event loop to show in the gaps between
    // ticks.
    const int count = 3000;
    for (int i = 0; i < count; ++i) {
        text += "  - !<ColorSpace>\n    name: space" + std::to_string(i) + "\n";
    }
    const std::string many = writeFile("many.ocio", text);

    // The longest wait between the ticks of a 10 ms timer while the file is read.
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
    int ticks = 0;
    QTimer timer;
    timer.setInterval(10);
    // Runs only when the load lets events through. Ticks at 10, 22 and 90 ms would give a longest
    // gap of 68.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        longest = std::max(longest, now - last);
        last = now;
        ++ticks;
    });
    clock.start();
    timer.start();
    ASSERT_TRUE(colour->LoadConfig(many));
    timer.stop();
    // Counts the stretch from the last tick to the end of the load. With no tick at all, last is
    // still 0 and this is the whole load time, so a complete block cannot go unseen.
    longest = std::max(longest, clock.elapsed() - last);
    EXPECT_EQ(static_cast<size_t>(count), colour->inputColourSpaces.size());
    // Some ticks must have come during the load; a read too quick for the timer would otherwise
    // prove nothing.
    EXPECT_GT(ticks, 3);
    EXPECT_LT(longest, 100);

    // Read once: another item bringing it back takes the configuration already read.
    const auto* read = colour->config.get();
    ASSERT_TRUE(colour->LoadConfig(writeTestConfig()));
    ASSERT_TRUE(colour->LoadConfig(many));
    EXPECT_EQ(read, colour->config.get());
}
