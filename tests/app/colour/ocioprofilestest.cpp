/*
 * Checks how the colour controller keeps and applies its list of profiles: finding one by name or
 * by values, reading one from a JSON file, applying it, deleting it and storing the list in the
 * preferences. Each test begins with loadDefault(), which leaves "Default" at index 0 of the list,
 * so the first profile a test adds is profiles[1]. The tests then change the shared controller and
 * compare its active fields, its list or the engine log with fixed values. Files come from the
 * test folder, so relative and absolute paths can be tried against real files.
 */
#include "tests/app/viewer/viewertestsupport.h"

#include "app/core/applicationhooks.h"
#include "app/core/applicationstate.h"
#include "app/media/mediacontroller.h"
#include "app/media/movie.h"
#include "app/playlist/playlistcontroller.h"
#include "app/colour/ociocontroller.h"

#include <QDir>
#include <QSettings>

#include <string>

using vl::timeline::LUTOrder;

namespace {

class OcioProfilesTest : public mirelo::viewertest::ViewerTest {
protected:
    // Stores the path in the controller as well as loading it, so a later return to the default
    // configuration has the same file to go to. The returned pointer is to the shared controller,
    // so it must be fetched again after ResetOcioControllerForTests().
    OcioController* loadDefault() {
        OcioController* colour = GetOcioController();
        colour->defaultConfigPath = defaultConfigPath();
        colour->LoadDefaultConfig(colour->defaultConfigPath);
        return colour;
    }

    // Leaves the other fields at the record's own defaults, so a test sets only the values it is
    // about.
    static OCIOProfile named(const QString& name) {
        OCIOProfile profile;
        profile.name = name;
        return profile;
    }
};

TEST_F(OcioProfilesTest, LookUpIgnoresCaseAndDeleteDoesNot) {
    OcioController* colour = loadDefault();
    OCIOProfile first = named("Grade");
    first.view = "first";
    OCIOProfile second = named("GRADE");
    second.view = "second";
    // AddProfile() keeps both records although their names differ only in case. The view texts
    // tell the two apart in the lookups below.
    colour->AddProfile(first);
    colour->AddProfile(second);

    EXPECT_EQ("Default", colour->GetOcioProfile("default")->name);
    EXPECT_TRUE(colour->HasOcioProfile("dEfAuLt"));
    EXPECT_EQ("first", colour->GetOcioProfile("grade")->view);
    EXPECT_EQ("first", colour->GetOcioProfile("GRADE")->view) << "the first in list order";

    // A miss answers the shared empty record, which is not in the list and starts empty again.
    OCIOProfile* missing = colour->GetOcioProfile("none");
    EXPECT_EQ("", missing->name);
    missing->name = "changed";
    EXPECT_EQ("", colour->GetOcioProfile("none")->name);
    EXPECT_FALSE(colour->HasOcioProfile("none"));

    EXPECT_FALSE(colour->DeleteOcioProfile("default"));
    // Deleting takes the exact spelling: "default" removed nothing, and "GRADE" removes the second
    // record although a lookup of "GRADE" finds the first. Three records become two, with "Grade"
    // left at index 1.
    EXPECT_TRUE(colour->DeleteOcioProfile("GRADE"));
    ASSERT_EQ(2U, colour->profiles.size());
    EXPECT_EQ("Grade", colour->profiles[1].name);
}

TEST_F(OcioProfilesTest, NameForProfileMatchesValuesAndPathsAndTheLutOrderOnlyWithALut) {
    OcioController* colour = loadDefault();
    const std::string lut = writeFile("luts/grade.cube", "x");
    OCIOProfile stored = named("Stored");
    stored.colourSpace = "sRGB";
    stored.display = "default";
    stored.view = "rec709";
    stored.lutPath = QString::fromStdString(lut);
    stored.lutOrder = 1;
    colour->AddProfile(stored);

    // The copy differs from the stored record in fields that must not count: the name, the profile
    // file path and the temporary flag. Its LUT path is spelled through "..", but it leads to the
    // same file and so still matches.
    OCIOProfile candidate = stored;
    candidate.name = "Other name";
    candidate.profileConfigPath = "/ignored.json";
    candidate.temporary = true;
    candidate.lutPath = folder() + "/luts/../luts/grade.cube";
    EXPECT_EQ("Stored", colour->GetNameForProfile(candidate));
    // Both sides now name the same LUT but have order 0 against 1, which is enough to lose the
    // match. An empty string is the answer when no profile fits.
    candidate.lutOrder = 0;
    EXPECT_EQ("", colour->GetNameForProfile(candidate)) << "the LUT order counts with a LUT";

    // Without a LUT on either side the order plays no part.
    colour->profiles[1].lutPath.clear();
    candidate.lutPath.clear();
    EXPECT_EQ("Stored", colour->GetNameForProfile(candidate));
    candidate.view = "REC709";
    EXPECT_EQ("", colour->GetNameForProfile(candidate)) << "values compare exactly";

    // The stored record itself is found whatever it holds.
    EXPECT_EQ("Stored", colour->GetNameForProfile(colour->profiles[1]));
}

TEST_F(OcioProfilesTest, ProfileFileReadingRules) {
    OcioController* colour = loadDefault();
    // The word "none" in any letter case reads as an empty value. "PostColourConfig" gives order
    // 0, also in any letter case, while a missing key or an unknown word such as "after" gives 1.
    // An array at the root is valid JSON, so it is read as a file without keys and is no failure.
    const struct {
        const char* text;
        const char* look;
        const char* input;
        int lutOrder;
    } cases[] = {
        {R"({"ociolook": "NONE", "ocioinput": "None", "ocioactiveview": "none",
             "ocioactivedisplay": "nOnE"})",
         "", "", 1},
        {R"({"ociolook": "warm", "ocioinput": "linear", "secondarylutorder": "PostColourConfig"})",
         "warm", "linear", 0},
        {R"({"ocioinput": "linear", "secondarylutorder": "after"})", "", "linear", 1},
        {R"([1, 2])", "", "", 1},
    };
    for (const auto& c : cases) {
        const std::string path = writeFile("profile.json", c.text);
        OCIOProfile profile;
        // The view is filled beforehand to show that reading replaces the whole setting: a file
        // without "ocioactiveview" must leave it empty and not keep the old text.
        profile.view = "was set";
        ASSERT_TRUE(colour->SetupProfileFromFile(path, profile, "")) << c.text;
        EXPECT_EQ(c.look, profile.look) << c.text;
        EXPECT_EQ(c.input, profile.colourSpace) << c.text;
        EXPECT_EQ("", profile.view) << c.text;
        EXPECT_EQ(c.lutOrder, profile.lutOrder) << c.text;
    }

    // Written by saveToFile and read back.
    OCIOProfile written;
    // Reading a profile file only takes over the paths as text, so neither the configuration nor
    // the LUT named here has to be made for this part.
    written.ocioConfigPath = "/configs/show.ocio";
    written.colourSpace = "ACEScg";
    written.display = "Projector";
    written.view = "Film";
    written.lutPath = "/luts/show.cube";
    // Order 0 is the telling value here: a lost or unknown key would read back as 1, so only a
    // written and understood order word gives 0.
    written.lutOrder = 0;
    ASSERT_TRUE(written.saveToFile(folder() + "/written.json"));
    OCIOProfile read;
    ASSERT_TRUE(colour->SetupProfileFromFile(folder().toStdString() + "/written.json", read, ""));
    EXPECT_EQ(written.ocioConfigPath, read.ocioConfigPath);
    EXPECT_EQ(written.colourSpace, read.colourSpace);
    EXPECT_EQ(written.display, read.display);
    EXPECT_EQ(written.view, read.view);
    EXPECT_EQ(written.lutPath, read.lutPath);
    EXPECT_EQ(0, read.lutOrder);

    // Emptied first, so that the single entry expected below can only come from the broken file.
    engineLog().clear();
    const std::string broken = writeFile("broken.json", "{ not json");
    OCIOProfile profile;
    EXPECT_FALSE(colour->SetupProfileFromFile(broken, profile, ""));
    ASSERT_EQ(1U, engineLog().size());
    EXPECT_EQ("Cannot parse colour configuration file " + broken, engineLog()[0]);
}

TEST_F(OcioProfilesTest, RelativeProfileFileIsFoundBesideTheMediaOnly) {
    OcioController* colour = loadDefault();
    const std::string config = writeTestConfig();
    // The file sits in the same folder as the media and holds the absolute path of a real
    // configuration. The profile itself knows only the bare name "ocioconfig.json".
    writeFile("shots/ocioconfig.json", R"({"ocioconfig": ")" + config +
                                           R"(", "ocioinput": "linear", "ocioactivedisplay": "Main",
                     "ocioactiveview": "Raw", "ociolook": "cool"})");
    const std::string media = writeFile("shots/shot.mov", "x");
    OCIOProfile profile = named("Shot");
    profile.profileConfigPath = "ocioconfig.json";
    colour->AddProfile(profile);
    // A LUT is set beforehand so the test can see that a profile without one clears it and does
    // not leave the earlier LUT active.
    colour->SetLUTPath("/luts/show.cube");

    // The media path supplies the folder for the relative name: shots/shot.mov leads to
    // shots/ocioconfig.json. The record is passed from the list itself because the values read are
    // written back into it.
    ASSERT_TRUE(colour->LoadProfile(colour->profiles[1], media));
    EXPECT_EQ(config, colour->configPath);
    EXPECT_EQ("linear", colour->activeInput);
    EXPECT_EQ("Main", colour->activeDisplay);
    EXPECT_EQ("Raw", colour->activeView);
    EXPECT_EQ("cool", colour->activeLook);
    EXPECT_EQ("", colour->lutPath) << "the file names no LUT";
    // The controller keeps the profile path as it was given, relative, and not the resolved one.
    EXPECT_EQ("ocioconfig.json", colour->profileConfigPath);
    EXPECT_EQ("linear", colour->profiles[1].colourSpace) << "the record keeps the file's values";

    // From the menu there is no media path: the file is not found and the configuration is
    // cleared.
    engineLog().clear();
    // The load above cleared the LUT, so it is set again to give the failing load something to
    // remove.
    colour->SetLUTPath("/luts/show.cube");
    EXPECT_FALSE(colour->LoadProfile(colour->profiles[1], ""));
    ASSERT_FALSE(engineLog().empty());
    EXPECT_EQ("Cannot find absolute colour configuration file ocioconfig.json", engineLog()[0]);
    EXPECT_EQ("", colour->configPath);
    EXPECT_EQ("", colour->lutPath);
    // The failed load also drops "linear" and returns to the input that the default configuration
    // starts with.
    EXPECT_EQ("sRGB", colour->activeInput);

    engineLog().clear();
    const std::string elsewhere = writeFile("elsewhere/shot.mov", "x");
    // With a media path the name can be resolved, but no file lies in that folder. The message
    // therefore differs from the one above and gives the full path that was tried.
    EXPECT_FALSE(colour->LoadProfile(colour->profiles[1], elsewhere));
    ASSERT_FALSE(engineLog().empty());
    EXPECT_EQ("Cannot find relative colour configuration file " + folder().toStdString() +
                  "/elsewhere/ocioconfig.json",
              engineLog()[0]);
}

TEST_F(OcioProfilesTest, LoadProfileAppliesTheViewAfterTheDisplayAndFallsBackToTheDefault) {
    OcioController* colour = loadDefault();
    OCIOProfile profile = named("Broken");
    // This file does not exist. LoadProfile() still answers true below, because the default
    // configuration takes its place and the profile's other values are applied on top.
    profile.ocioConfigPath = folder() + "/missing.ocio";
    profile.colourSpace = "Cineon";
    profile.display = "default";
    // Choosing a display also picks that display's default view. The profile's view has to be
    // applied after the display, or "Film" would be overwritten.
    profile.view = "Film";
    profile.lutPath = "/luts/show.cube";
    // Order 1 becomes LUTOrder::PreColorConfig in the controller, as the last check shows.
    profile.lutOrder = 1;

    ASSERT_TRUE(colour->LoadProfile(profile, ""));
    EXPECT_EQ("", colour->configPath) << "the default configuration instead";
    EXPECT_EQ("Cineon", colour->activeInput);
    EXPECT_EQ("default", colour->activeDisplay);
    EXPECT_EQ("Film", colour->activeView) << "the profile's view replaces the display's default";
    EXPECT_EQ("/luts/show.cube", colour->lutPath);
    EXPECT_EQ(LUTOrder::PreColorConfig, colour->lutOrder);
}

TEST_F(OcioProfilesTest, ProfileForNewMediaMustNameAProfileExactly) {
    OcioController* colour = loadDefault();
    colour->AddProfile(named("Grade"));
    // "grade" would be found by the lookup that ignores case, but it does not count here: a stored
    // name that equals no profile exactly is replaced by "Default", and so are an empty name and
    // the name of a missing profile.
    const struct {
        const char* stored;
        const char* after;
    } cases[] = {{"Grade", "Grade"}, {"grade", "Default"}, {"", "Default"}, {"Gone", "Default"}};
    for (const auto& c : cases) {
        // Set anew for each case, since the validation overwrites the stored name when it is not
        // accepted.
        GetApplicationState()->defaultColourProfileForNewMedia = c.stored;
        colour->ValidateDataDefaultOcioProfile();
        EXPECT_EQ(c.after, GetApplicationState()->defaultColourProfileForNewMedia) << c.stored;
    }
}

TEST_F(OcioProfilesTest, DeletingAProfileGivesItsItemsTheDefault) {
    OcioController* colour = loadDefault();
    const std::string config = writeTestConfig();
    OCIOProfile grade = named("Grade");
    grade.ocioConfigPath = QString::fromStdString(config);
    colour->AddProfile(grade);
    Movie* current = GetPlaylistController()->NewMovie(writeFile("a.mov", "x"));
    Movie* other = GetPlaylistController()->NewMovie(writeFile("b.mov", "x"));
    current->colour.ocioProfile = "Grade";
    // The deletion below is given "Grade", yet this item with the lower-case spelling must move to
    // "Default" as well.
    other->colour.ocioProfile = "grade";
    // Makes this the current item, whose profile is applied again after the deletion. That is what
    // empties configPath, as "Default" names no configuration.
    GetMediaController()->currentMovieId = current->id;
    ASSERT_TRUE(colour->LoadProfile(colour->profiles[1], ""));
    // Proves that the profile's configuration was active, so the empty path at the end is a real
    // change.
    ASSERT_EQ(config, colour->configPath);

    ASSERT_TRUE(colour->DeleteOcioProfile("Grade"));
    EXPECT_EQ("Default", current->colour.ocioProfile);
    EXPECT_EQ("Default", other->colour.ocioProfile);
    EXPECT_EQ("", colour->configPath) << "the current item's profile is applied again";
}

TEST_F(OcioProfilesTest, PreferencesStoreNeitherDefaultNorTemporaryProfiles) {
    OcioController* colour = loadDefault();
    OCIOProfile kept = named("Kept");
    kept.view = "rec709";
    kept.lutOrder = 1;
    OCIOProfile temporary = named("Bulk");
    temporary.temporary = true;
    colour->AddProfile(kept);
    colour->AddProfile(temporary);
    // In lower case this is an ordinary profile, and unlike "Default" it has to be stored.
    colour->AddProfile(named("default"));

    GetApplicationState()->SavePreferences();
    // Reads the preferences directly through QSettings, so the stored form is checked without the
    // loading code. Each array element holds one profile as JSON text.
    QSettings store(QSettings::IniFormat, QSettings::UserScope, "mirelo", "DuruvaDezira");
    store.beginGroup("Main");
    const int size = store.beginReadArray("ocioColourProfiles");
    QStringList names;
    for (int i = 0; i < size; ++i) {
        store.setArrayIndex(i);
        names << store.value("ocioColourProfile").toString();
    }
    store.endArray();
    // The list held "Default", "Kept", "Bulk" and "default". Leaving out the first and the
    // temporary one makes two entries, in list order.
    ASSERT_EQ(2, names.size()) << names.join("\n").toStdString();
    EXPECT_TRUE(names[0].contains("\"name\":\"Kept\"")) << names[0].toStdString();
    EXPECT_TRUE(names[1].contains("\"name\":\"default\""))
        << "only \"Default\" exactly is left out";

    // Read back into a fresh controller they are appended after "Default".
    ResetOcioControllerForTests();
    colour = loadDefault();
    GetApplicationState()->LoadPreferences();
    // One profile from loadDefault() and the two stored ones make three.
    ASSERT_EQ(3U, colour->profiles.size());
    EXPECT_EQ("Default", colour->profiles[0].name);
    EXPECT_EQ("Kept", colour->profiles[1].name);
    EXPECT_EQ("rec709", colour->profiles[1].view);
    EXPECT_EQ(1, colour->profiles[1].lutOrder);
    EXPECT_FALSE(colour->profiles[1].temporary);
}

} // namespace
