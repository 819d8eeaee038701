/*
 * Checks how the application state writes its preferences to the user's ini file and reads them
 * back, including the site-wide file named by an environment variable. A case fills the state or
 * writes the store directly, then saves or loads, and looks at the next run's fields or at the raw
 * file. Masks, profiles, dialogs and the key store are reached through hooks, which must be
 * installed before the load or save that uses them. Taking a new state between save and load
 * matters: otherwise values could come from memory instead of the file.
 */
#include "app/core/applicationstate.h"
#include "app/core/filetransferaccount.h"
#include "tests/app/core/applicationstatefixture.h"

#include <QFile>
#include <QJsonDocument>
#include <QWidget>

#include <sys/stat.h>

#include <map>
#include <string>

namespace {

// Raw text instead of QSettings values, so that a secret is found under whatever key it was
// written.
QString storeText(const QString& path) {
    return mirelo::apptest::readTextFile(path);
}

// An existing file is removed first, because QSettings would otherwise keep its old keys beside
// the new ones. The callback runs inside the "Main" group, and the sync puts the values on disk
// before the path is handed out.
QString writeSiteFile(const QString& name, const std::function<void(QSettings&)>& fill) {
    const QString path = mirelo::apptest::testHome() + "/" + name;
    QFile::remove(path);
    QSettings site(path, QSettings::IniFormat);
    site.beginGroup("Main");
    fill(site);
    site.endGroup();
    site.sync();
    return path;
}

// Compact form keeps the record on one line, as a settings value holds it.
QString accountJson(const QString& name, const QString& scheme) {
    QJsonObject record;
    record["accountName"] = name;
    record["scheme"] = scheme;
    record["url"] = "https://files.example.com/" + name;
    return QString::fromUtf8(QJsonDocument(record).toJson(QJsonDocument::Compact));
}

} // namespace

using PreferencesTest = ApplicationStateTest;

// One value of each stored encoding, saved and read back into the next run's state.
TEST_F(PreferencesTest, EveryEncodingSurvivesARoundTrip) {
    ApplicationState* state = GetApplicationState();
    state->loop = false;
    state->volume = 77;
    // Both colours are above 2147483647, the largest signed 32-bit number, so a store that went
    // through a signed int would not bring them back.
    state->mireloEncryptWaterMarkRgba = 0x99ffffffu;
    state->orvaneEncryptWaterMarkRgba = 0x80000001u;
    // Just under the limit, so the value has to come back exactly; a value above the limit is
    // replaced on reading.
    state->framePlaybackCacheSizeV2 = state->cacheSizeLimit - 5;
    state->framePlaybackSequenceSpeed = 23.976;
    state->saveFrameScale = 0.75f;
    state->penPressureModifier = 1.5f;
    state->screenNoteFont = "Noto Sans \xe2\x9c\x93";
    state->mixPanelAnonymousId = "anon-1";
    // The comma inside the second path is also the separator of lists in an ini file, so it must
    // not split the entry in two.
    state->scriptRecentFiles = QStringList({"/py/a.py", "/py/b, c.py"});
    // The length is given because the first byte is zero and would end a C string at once.
    state->playlistSplitterState = QByteArray("\x00\x01\xff", 3);
    state->lastVisitedDir = QUrl::fromLocalFile("/media/shots");
    state->scriptEditorFont.setPointSize(13);
    state->orvaneApiKey = "api-key";
    state->shotgunApikey = "flow-key";
    state->proxyPassword = "proxy-pw";
    // The two save flags have to be set, or the passwords beside them would be written as empty.
    state->korvalaLoginSave = true;
    state->korvalaLoginPswd = "login-pw";
    state->korvalaSaveGuestsPswd = true;
    state->korvalaGuestsPswd = "guest-pw";
    // This field already holds the encoded form in memory, so it is expected back as given,
    // without being encoded once more.
    state->mireloAppCredentials = "already-encoded";
    state->connectInChina = true;
    state->locateDirectories = {"/mnt/a", "/mnt/b"};
    state->recentFiles = {"/s/1.mvs", "/s/2.mvs"};
    state->SavePreferences();

    // From here on only next may be used, since nextRun resets the state behind the older pointer.
    ApplicationState* next = nextRun();
    next->LoadPreferences();
    EXPECT_FALSE(next->loop);
    EXPECT_EQ(next->volume, 77);
    EXPECT_EQ(next->mireloEncryptWaterMarkRgba, 0x99ffffffu);
    EXPECT_EQ(next->orvaneEncryptWaterMarkRgba, 0x80000001u);
    EXPECT_EQ(next->framePlaybackCacheSizeV2, next->cacheSizeLimit - 5);
    EXPECT_DOUBLE_EQ(next->framePlaybackSequenceSpeed, 23.976);
    EXPECT_FLOAT_EQ(next->saveFrameScale, 0.75f);
    EXPECT_FLOAT_EQ(next->penPressureModifier, 1.5f);
    EXPECT_EQ(next->screenNoteFont, "Noto Sans \xe2\x9c\x93");
    EXPECT_EQ(next->mixPanelAnonymousId, "anon-1");
    EXPECT_EQ(next->scriptRecentFiles, QStringList({"/py/a.py", "/py/b, c.py"}));
    EXPECT_EQ(next->playlistSplitterState, QByteArray("\x00\x01\xff", 3));
    EXPECT_EQ(next->lastVisitedDir, QUrl::fromLocalFile("/media/shots"));
    EXPECT_EQ(next->scriptEditorFont.pointSize(), 13);
    EXPECT_EQ(next->orvaneApiKey, "api-key");
    EXPECT_EQ(next->shotgunApikey, "flow-key");
    EXPECT_EQ(next->proxyPassword, "proxy-pw");
    EXPECT_EQ(next->korvalaLoginPswd, "login-pw");
    EXPECT_EQ(next->korvalaGuestsPswd, "guest-pw");
    EXPECT_EQ(next->mireloAppCredentials, "already-encoded");
    EXPECT_TRUE(next->connectInChina);
    EXPECT_EQ(next->locateDirectories, std::vector<std::string>({"/mnt/a", "/mnt/b"}));
    EXPECT_EQ(next->recentFiles, std::vector<std::string>({"/s/1.mvs", "/s/2.mvs"}));

    // No secret lies in the file in clear.
    const QString text = storeText(userStorePath());
    // The search covers the whole text, so a secret would also be noticed under an unexpected key.
    for (const char* secret : {"api-key", "flow-key", "proxy-pw", "login-pw", "guest-pw"}) {
        EXPECT_FALSE(text.contains(secret)) << secret;
    }
    EXPECT_TRUE(text.contains("orvaneApiKeyEncoded="));
    EXPECT_TRUE(text.contains("shotgunApikeyEncoded="));
}

TEST_F(PreferencesTest, ReadingAppliesTheStoredFormsRules) {
    {
        // The inner scope ends the QSettings object, which writes its values to disk before the
        // state loads them.
        QSettings store(userStorePath(), QSettings::IniFormat);
        store.beginGroup("Main");
        // The fraction is cut off, not rounded: "12.9" is read as 12.
        store.setValue("orvaneEntitiesPerPage", "12.9");
        // 15 is binary 1111; reading keeps the lower three bits, which gives 7.
        store.setValue("guestPermissions", 15);
        // The same number 2 is stored for both keys, but it is read as 0 for the mode and kept for
        // the type.
        store.setValue("autoSaveMode", 2);
        store.setValue("autoSaveType", 2);
        store.setValue("volume", "loud");
        store.setValue("useNativeColourAndFilePicker", true);
        store.setValue("language", 2);
        store.setValue("orvaneUrl", "https://tracker.example.com");
        // An empty credentials URL falls back to the tracker URL stored above, and an empty note
        // category name falls back to its default.
        store.setValue("orvaneUrlCredentials", "");
        store.setValue("orvaneNoteCategoryName", "");
        // The largest signed 64-bit number lies above the cache limit. The result is half of the
        // limit, not the limit itself, and the expected value is computed through double in the
        // same way.
        store.setValue("framePlaybackCacheSizeV2",
                       QString::number(std::numeric_limits<qint64>::max()));
        store.setValue("mireloShareURLUser", "");
        store.endGroup();
    }
    ApplicationState* state = GetApplicationState();
    state->LoadPreferences();
    EXPECT_EQ(state->orvaneEntitiesPerPage, 12);
    EXPECT_EQ(state->guestPermissions, 7);
    EXPECT_EQ(state->effectiveGuestPermissions, 7);
    EXPECT_EQ(state->autoSaveMode, 0);
    EXPECT_EQ(state->autoSaveType, 2);
    // Text that is no number does not keep the field's earlier value; it turns into 0.
    EXPECT_EQ(state->volume, 0) << "a number key holding text reads as 0";
    EXPECT_FALSE(state->useNativeColourAndFilePicker);
    EXPECT_EQ(state->language, 9999) << "start-up reads the language itself";
    EXPECT_EQ(state->orvaneUrlCredentials, "https://tracker.example.com");
    EXPECT_EQ(state->orvaneNoteCategoryName, "korvala Review");
    EXPECT_EQ(state->orvaneNoteCategoryColour, "#3DA7EB");
    EXPECT_EQ(state->framePlaybackCacheSizeV2,
              static_cast<std::uint64_t>(static_cast<double>(state->cacheSizeLimit) * 0.5));
    EXPECT_EQ(state->mireloShareURLUser, "") << "text keys replace the field even when empty";
}

TEST_F(PreferencesTest, LegacyPlainApiKeysAreReadAndReplacedOnSave) {
    {
        // These are the older key names, without the "Encoded" ending and with the value in clear.
        QSettings store(userStorePath(), QSettings::IniFormat);
        store.setValue("Main/orvaneApiKey", "plain-orvane");
        store.setValue("Main/shotgunApikey", "plain-flow");
        // A key the state does not know, to show that a save does not carry over everything it
        // finds.
        store.setValue("Main/leftOver", "gone after a save");
    }
    ApplicationState* state = GetApplicationState();
    state->LoadPreferences();
    EXPECT_EQ(state->orvaneApiKey, "plain-orvane");
    EXPECT_EQ(state->shotgunApikey, "plain-flow");
    state->SavePreferences();
    const QString text = storeText(userStorePath());
    EXPECT_FALSE(text.contains("plain-orvane"));
    // The equals sign matters: "orvaneApiKeyEncoded=" also starts with the old name, but does not
    // contain "orvaneApiKey=".
    EXPECT_FALSE(text.contains("orvaneApiKey="));
    EXPECT_FALSE(text.contains("shotgunApikey="));
    EXPECT_FALSE(text.contains("leftOver"));
    // This run finds only the encoded keys, so the values have passed from the old form to the new
    // one without loss.
    ApplicationState* next = nextRun();
    next->LoadPreferences();
    EXPECT_EQ(next->orvaneApiKey, "plain-orvane");
    EXPECT_EQ(next->shotgunApikey, "plain-flow");
}

// A password the user chose not to save leaves no trace in the file.
TEST_F(PreferencesTest, DeclinedPasswordsAreNotWritten) {
    ApplicationState* state = GetApplicationState();
    // The login name is saved regardless of the flag, which shows that only the password is held
    // back.
    state->korvalaLoginName = "reviewer";
    state->korvalaLoginPswd = "login-secret";
    state->korvalaLoginSave = false;
    state->korvalaGuestsPswd = "guest-secret";
    state->korvalaSaveGuestsPswd = false;
    state->SavePreferences();

    const QString text = storeText(userStorePath());
    EXPECT_TRUE(text.contains("korvalaLoginName=reviewer"));
    // With (?m) the anchors match at line ends, so the key must be there with nothing after the
    // equals sign.
    EXPECT_TRUE(text.contains(QRegularExpression("(?m)^korvalaLoginPswd=$"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression("(?m)^korvalaGuestsPswd=$")));
    // The encoded form can be searched for because encoding the same text gives the same result
    // again. Without this check a password written in encoded form would go unnoticed.
    const std::string encodedLogin = state->EncodePassword("login-secret");
    EXPECT_FALSE(text.contains(QString::fromStdString(encodedLogin)));
    EXPECT_FALSE(text.contains("login-secret"));
    EXPECT_FALSE(text.contains("guest-secret"));

    ApplicationState* next = nextRun();
    next->LoadPreferences();
    EXPECT_EQ(next->korvalaLoginPswd, "");
    EXPECT_EQ(next->korvalaGuestsPswd, "");
}

// Where the desktop has a key store, typed passwords and keys go there and the file keeps a
// reference; without one they keep the key chain's form. A start that cannot reach the store
// loses none of them.
TEST_F(PreferencesTest, TypedSecretsLiveInTheKeyStoreAndTheFileKeepsReferences) {
    // The hooks hold references to these locals. Setting answers to false makes the key store
    // unreachable for reads and writes without emptying it.
    std::map<std::string, std::string> keyStore;
    int writes = 0;
    bool answers = true;
    ApplicationHooks& hooks = GetApplicationHooks();
    // An empty string means both "no such entry" and "store not reachable", so the state cannot
    // tell the two apart from this answer alone.
    hooks.secureStoreRead = [&](const std::string& name) {
        return answers && keyStore.count(name) ? keyStore[name] : std::string();
    };
    // Returning false tells the caller that nothing was kept, and only values really taken are
    // counted.
    hooks.secureStoreWrite = [&](const std::string& name, const std::string& value) {
        if (!answers) {
            return false;
        }
        ++writes;
        keyStore[name] = value;
        return true;
    };
    hooks.secureStoreRemove = [&](const std::string& name) { keyStore.erase(name); };

    ApplicationState* state = GetApplicationState();
    state->orvaneApiKey = "api-key";
    state->shotgunApikey = "flow-key";
    state->proxyPassword = "proxy-pw";
    state->korvalaLoginSave = true;
    state->korvalaLoginPswd = "login-pw";
    state->korvalaSaveGuestsPswd = true;
    state->korvalaGuestsPswd = "guest-pw";
    // Unlike the others, this field is set in encoded form; the key store is still expected to
    // receive the clear text "asset-pw".
    state->mireloAppCredentials = state->EncodePassword("asset-pw");
    // Each pair holds a settings key and the clear text that belongs to it.
    const std::pair<const char*, const char*> secrets[] = {
        {"orvaneApiKeyEncoded", "api-key"}, {"shotgunApikeyEncoded", "flow-key"},
        {"proxyPassword", "proxy-pw"},      {"korvalaLoginPswd", "login-pw"},
        {"korvalaGuestsPswd", "guest-pw"},  {"mireloAppCredentials", "asset-pw"}};
    state->SavePreferences();
    // The second save is deliberate: six secrets and two saves must still give six writes, not
    // twelve.
    state->SavePreferences();
    EXPECT_EQ(6, writes) << "an unchanged secret is not stored again";
    // A new QSettings object for each question, so the answer reflects the file as the last save
    // left it.
    const auto stored = [&](const char* key) {
        QSettings store(userStorePath(), QSettings::IniFormat);
        return store.value(QString("Main/") + key).toString();
    };
    const QString text = storeText(userStorePath());
    for (const auto& [key, secret] : secrets) {
        // The file holds the prefix "keystore:" followed by the entry's name, and that name is
        // "Setting " plus the settings key. For the proxy password this gives "keystore:Setting
        // proxyPassword".
        EXPECT_EQ(QString("keystore:Setting ") + key, stored(key)) << key;
        EXPECT_EQ(secret, keyStore[std::string("Setting ") + key]) << key;
        // The encoded form must be absent as well, otherwise the secret would lie in both places.
        EXPECT_FALSE(text.contains(QString::fromStdString(state->EncodePassword(secret)))) << key;
    }

    ApplicationState* next = nextRun();
    next->LoadPreferences();
    EXPECT_EQ("api-key", next->orvaneApiKey);
    EXPECT_EQ("flow-key", next->shotgunApikey);
    EXPECT_EQ("proxy-pw", next->proxyPassword);
    EXPECT_EQ("login-pw", next->korvalaLoginPswd);
    EXPECT_EQ("guest-pw", next->korvalaGuestsPswd);
    // This field stays encoded in memory even when its text came from the key store, hence the
    // decoding.
    EXPECT_EQ("asset-pw", next->DecodePassword(next->mireloAppCredentials));
    // A password cleared leaves the key store and the file.
    next->mireloAppCredentials.clear();
    // The password itself is still in memory here; taking back the consent is enough to have its
    // entry removed.
    next->korvalaLoginSave = false;
    next->SavePreferences();
    EXPECT_EQ(0U, keyStore.count("Setting mireloAppCredentials"));
    EXPECT_EQ(0U, keyStore.count("Setting korvalaLoginPswd"));
    EXPECT_EQ("", stored("mireloAppCredentials"));
    EXPECT_EQ("", stored("korvalaLoginPswd"));

    // A start without the key store: nothing is read, and the references stay for the next.
    answers = false;
    ApplicationState* away = nextRun();
    away->LoadPreferences();
    EXPECT_EQ("", away->orvaneApiKey);
    // The key is empty in memory now, just like a cleared one, but here reading had failed. The
    // save has to keep the reference, or one start without the key store would lose the secret for
    // good.
    away->SavePreferences();
    EXPECT_EQ("keystore:Setting orvaneApiKeyEncoded", stored("orvaneApiKeyEncoded"));
    answers = true;
    ApplicationState* back = nextRun();
    back->LoadPreferences();
    EXPECT_EQ("api-key", back->orvaneApiKey);

    // A key store that takes nothing: the key chain's form, as without one.
    answers = false;
    // A newly typed value that the key store refuses replaces the old reference in the file, so
    // the new key is not lost.
    back->orvaneApiKey = "other-key";
    back->SavePreferences();
    EXPECT_EQ(QString::fromStdString(back->EncodePassword("other-key")),
              stored("orvaneApiKeyEncoded"));
    // The comma operator runs the load first and then reads the field from that same new state.
    // The key store still does not answer, so the value can only come from the file.
    EXPECT_EQ("other-key", (nextRun()->LoadPreferences(), GetApplicationState()->orvaneApiKey));
}

TEST_F(PreferencesTest, StoresAreOwnerOnly) {
    GetApplicationState()->SavePreferences();
    // The cache file beside the user's store is held to the same rule.
    for (const QString& path : {userStorePath(), configFolder() + "/DuruvaDezira_Cache.ini"}) {
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
        // The mask drops the file type bits; 0600 leaves reading and writing to the owner and
        // nothing to group or others.
        EXPECT_EQ(info.st_mode & 0777, 0600u) << path.toStdString();
    }
    // A second save keeps the mode.
    GetApplicationState()->SavePreferences();
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(userStorePath()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(PreferencesTest, WriteErrorsAreReportedOnce) {
    // With a folder in its place the file cannot be written, which makes the save fail without
    // touching any permissions.
    QDir().mkpath(userStorePath()); // the store's file name is taken by a folder
    ApplicationState* state = GetApplicationState();
    state->SavePreferences();
    state->SavePreferences();
    // Both saves fail, but the second one stays silent. The fixture's hook records the title in
    // place of showing a box.
    EXPECT_EQ(messages().count("Preferences Error"), 1);
}

// Saving has to be repeatable: a list that grew or changed its order with each save would show up
// here as different text.
TEST_F(PreferencesTest, SavingTwiceGivesTheSameFile) {
    ApplicationState* state = GetApplicationState();
    state->recentFiles = {"/s/a.mvs"};
    state->SavePreferences();
    const QString first = storeText(userStorePath());
    state->SavePreferences();
    EXPECT_EQ(storeText(userStorePath()), first);
}

// The site-wide file is read after the user's store and wins; what it brings is not written
// into the user's store.
TEST_F(PreferencesTest, SiteWideValuesWinAndAreNotWrittenBack) {
    // The user's values are saved before the variable is set, so this first store has nothing from
    // the site in it.
    ApplicationState* state = GetApplicationState();
    state->mireloItemsPerPage = 50;
    state->volume = 90;
    state->locateDirectories = {"/user/media"};
    state->SavePreferences();

    // The variable has to be set before the load below, which looks for the site file after
    // reading the user's store.
    qputenv("KORVALA_GLOBAL_CONFIG", writeSiteFile("site.ini", [](QSettings& site) {
                                         site.setValue("mireloItemsPerPage", 10);
                                         site.setValue("altSyncServer", "sync.studio.lan");
                                         site.beginWriteArray("locateDirectories");
                                         site.setArrayIndex(0);
                                         site.setValue("locateDirectory", "/site/media");
                                         site.endArray();
                                     }).toUtf8());
    ApplicationState* next = nextRun();
    next->LoadPreferences();
    EXPECT_EQ(next->mireloItemsPerPage, 10);
    EXPECT_EQ(next->altSyncServer, "sync.studio.lan");
    EXPECT_EQ(next->volume, 90) << "keys the site file does not hold keep the user's values";
    // Lists behave differently from single values: the site's folders are added after the user's
    // instead of replacing them.
    EXPECT_EQ(next->locateDirectories, std::vector<std::string>({"/user/media", "/site/media"}));

    next->volume = 91;
    next->SavePreferences();
    QSettings store(userStorePath(), QSettings::IniFormat);
    store.beginGroup("Main");
    // The state held the site's 10 when it was saved, yet the user's earlier 50 is what the file
    // keeps. The volume did not come from the site, so its change to 91 is written.
    EXPECT_EQ(store.value("mireloItemsPerPage").toInt(), 50);
    EXPECT_EQ(store.value("altSyncServer").toString(), "");
    EXPECT_EQ(store.value("volume").toInt(), 91);
    // The merged list had two folders; only the user's own one goes back to the file.
    EXPECT_EQ(store.beginReadArray("locateDirectories"), 1);
    store.setArrayIndex(0);
    EXPECT_EQ(store.value("locateDirectory").toString(), "/user/media");
    store.endArray();

    // A site value the user changes afterwards is the user's own.
    ApplicationState* third = nextRun();
    third->LoadPreferences();
    // 25 differs from the 10 the site supplied, which marks it as the user's choice and makes the
    // save write it over the stored 50.
    third->mireloItemsPerPage = 25;
    third->SavePreferences();
    QSettings again(userStorePath(), QSettings::IniFormat);
    EXPECT_EQ(again.value("Main/mireloItemsPerPage").toInt(), 25);
    // The result tells whether a site file was read: true with a readable file, false with no
    // variable set and false for a path that does not exist.
    EXPECT_EQ(nextRun()->LoadGlobalPreferences(), true);
    qunsetenv("KORVALA_GLOBAL_CONFIG");
    EXPECT_FALSE(nextRun()->LoadGlobalPreferences());
    qputenv("KORVALA_GLOBAL_CONFIG", "/no/such/site.ini");
    EXPECT_FALSE(nextRun()->LoadGlobalPreferences());
}

TEST_F(PreferencesTest, SiteWideColourProfilesAreNotDuplicated) {
    // This vector plays the application's profile list: loading adds to it and saving reads it
    // through the hooks.
    std::vector<QJsonObject> profiles;
    const auto install = [&] {
        auto& hooks = GetApplicationHooks();
        hooks.colourProfiles = [&] { return profiles; };
        hooks.addColourProfile = [&](const QJsonObject& p) { profiles.push_back(p); };
    };
    install();
    QJsonObject mine;
    mine["name"] = "Mine";
    profiles.push_back(mine);
    // Puts "Mine" into the user's store, so that the site's profile of the same name meets an
    // existing one.
    GetApplicationState()->SavePreferences();

    qputenv("KORVALA_GLOBAL_CONFIG",
            writeSiteFile("site.ini", [](QSettings& site) {
                site.beginWriteArray("ocioColourProfiles");
                const char* names[] = {"Studio", "Mine"};
                for (int i = 0; i < 2; ++i) {
                    site.setArrayIndex(i);
                    site.setValue("ocioColourProfile", QString("{\"name\":\"%1\"}").arg(names[i]));
                }
                site.endArray();
            }).toUtf8());
    // Several runs are needed because a site profile written to the user's store would only show
    // up in a later run. The list is cleared each time, as a new start has no profiles yet; the
    // hooks stay, since nextRun resets only the state.
    for (int run = 0; run < 3; ++run) {
        profiles.clear();
        nextRun()->LoadPreferences();
        ASSERT_EQ(profiles.size(), 2u) << "run " << run;
        // The user's profile comes first and the site's new one after it; the site's second "Mine"
        // is skipped.
        EXPECT_EQ(profiles[0].value("name").toString(), "Mine");
        EXPECT_EQ(profiles[1].value("name").toString(), "Studio");
        GetApplicationState()->SavePreferences();
    }
    QSettings store(userStorePath(), QSettings::IniFormat);
    store.beginGroup("Main");
    // Three saves with "Studio" in the list have left only the user's own profile in the file.
    EXPECT_EQ(store.beginReadArray("ocioColourProfiles"), 1);
}

TEST_F(PreferencesTest, SiteWideAccountsMergeUnderFreeNames) {
    ApplicationState* state = GetApplicationState();
    {
        QSettings store(userStorePath(), QSettings::IniFormat);
        store.beginGroup("Main");
        store.beginWriteArray("fileTransferAccounts");
        // Of these five records only the first and the last become accounts: the second repeats a
        // name, the third does not parse and the fourth has an unknown scheme.
        const QString records[] = {accountJson("Backup", "https"), accountJson("Backup", "http"),
                                   "not json", accountJson("Odd", "gopher"),
                                   accountJson("Web", "HTTPS")};
        for (int i = 0; i < 5; ++i) {
            store.setArrayIndex(i);
            store.setValue("fileTransferAccount", records[i]);
        }
        store.endArray();
    }
    qputenv("KORVALA_GLOBAL_CONFIG", writeSiteFile("site.ini", [](QSettings& site) {
                                         site.beginWriteArray("fileTransferAccounts");
                                         for (int i = 0; i < 2; ++i) {
                                             site.setArrayIndex(i);
                                             // Both site records carry the same name, which also
                                             // equals the user's "Backup" apart from its case. The
                                             // load must therefore rename both of them instead of
                                             // dropping them as duplicates.
                                             site.setValue("fileTransferAccount",
                                                           accountJson("backup", "https"));
                                         }
                                         site.endArray();
                                     }).toUtf8());
    state->LoadPreferences();
    std::vector<QString> names;
    for (const auto& account : state->fileTransferAccounts) {
        names.push_back(account->accountName);
    }
    // User accounts come first in stored order, then the site's under names that are still free.
    EXPECT_EQ(names,
              std::vector<QString>({"Backup", "Web", "backup (Global 0)", "backup (Global 1)"}));
    EXPECT_EQ(state->fileTransferAccounts[1]->scheme, "https");
    EXPECT_FALSE(state->fileTransferAccounts[0]->globalAccount);
    EXPECT_TRUE(state->fileTransferAccounts[2]->globalAccount);

    state->SavePreferences();
    QSettings store(userStorePath(), QSettings::IniFormat);
    store.beginGroup("Main");
    // The duplicate name, the text that is no JSON and the unknown scheme stay where they were.
    ASSERT_EQ(store.beginReadArray("fileTransferAccounts"), 5);
    // Array indexes count from 0, so 2 is the third record, the same place it had before.
    store.setArrayIndex(2);
    EXPECT_EQ(store.value("fileTransferAccount").toString(), "not json");
    store.setArrayIndex(4);
    EXPECT_TRUE(store.value("fileTransferAccount").toString().contains("\"Web\""));
    store.endArray();
}

TEST_F(PreferencesTest, NeighboursReceiveTheirStoredParts) {
    // These locals play the parts of the application that own the values. The hooks refer to them,
    // so changing a local later changes what the state sees or overwrites.
    std::vector<std::string> masks{"old mask"};
    std::map<QString, QString> mounts{{"store-1", "/mnt/one"}};
    int mode = 3;
    bool apply = true;
    QJsonObject bulk{
        {"cleanUp", true}, {"uploadedFileHeight", 1080}, {"uploadedFileCodec", "h264"}};
    int maskRefreshes = 0;
    int scriptMenuRebuilds = 0;
    struct Compare {
        bool enabled;
        bool apply;
        int mode;
    };
    std::vector<Compare> compareCalls;
    QJsonObject bulkRead;
    auto install = [&] {
        auto& hooks = GetApplicationHooks();
        // The state gets a pointer to the list itself, so loading changes masks directly; the
        // combo refresh then tells the display about it.
        hooks.customMasks = [&] { return &masks; };
        hooks.updateMaskCombo = [&] { ++maskRefreshes; };
        hooks.localMountPoints = [&] { return mounts; };
        hooks.addLocalMountPoint = [&](const QString& id, const QString& path) {
            mounts[id] = path;
        };
        hooks.compareMode = [&] { return mode; };
        hooks.compareApplyAColourToB = [&] { return apply; };
        hooks.setCompareOptions = [&](bool e, bool a, int m) { compareCalls.push_back({e, a, m}); };
        hooks.bulkUploaderDefaults = [&] { return bulk; };
        hooks.readBulkUploaderDefaults = [&](const QJsonObject& r) { bulkRead = r; };
        hooks.rebuildRecentScriptMenu = [&] { ++scriptMenuRebuilds; };
    };
    install();
    ApplicationState* state = GetApplicationState();
    state->scriptRecentFiles = QStringList({"/py/a.py"});
    state->SavePreferences();

    // Everything is set to other values after the save, so that the checks below can only pass if
    // loading really brings the stored ones back.
    masks = {"stale"};
    mounts.clear();
    mode = 0;
    apply = false;
    ApplicationState* next = nextRun();
    next->LoadPreferences();
    // The stored masks replace the list: "stale" is gone, not joined by "old mask".
    EXPECT_EQ(masks, std::vector<std::string>({"old mask"}));
    EXPECT_EQ(maskRefreshes, 1);
    EXPECT_EQ(mounts, (std::map<QString, QString>{{"store-1", "/mnt/one"}}));
    // One call carries all compare options together. Mode 3 and the colour setting return, but
    // comparing itself stays off after a start.
    ASSERT_EQ(compareCalls.size(), 1u);
    EXPECT_FALSE(compareCalls[0].enabled);
    EXPECT_TRUE(compareCalls[0].apply);
    EXPECT_EQ(compareCalls[0].mode, 3);
    EXPECT_EQ(bulkRead, bulk);
    // Counted over the whole test, so saving must not rebuild the menu either.
    EXPECT_EQ(scriptMenuRebuilds, 1);
}

TEST_F(PreferencesTest, DialogGeometriesAreSavedAndRestored) {
    QWidget main;
    main.setGeometry(50, 60, 800, 500);
    QWidget playlist;
    playlist.setGeometry(30, 40, 320, 240);
    QWidget masking;
    auto install = [&] {
        auto& hooks = GetApplicationHooks();
        hooks.mainWindow = [&] { return &main; };
        hooks.mainWindowState = [] { return QByteArray("state"); };
        // A null result means the dialog has not been made yet. Saving and loading have to cope
        // with that for every name other than these two.
        hooks.dialog = [&](const QString& dialogName) -> QWidget* {
            if (dialogName == "playlist") {
                return &playlist;
            }
            return dialogName == "masking" ? &masking : nullptr;
        };
    };
    install();
    GetApplicationState()->SavePreferences();
    {
        QSettings store(userStorePath(), QSettings::IniFormat);
        store.beginGroup("Main");
        EXPECT_EQ(store.value("main_windowState").toByteArray(), QByteArray("state"));
        EXPECT_FALSE(store.value("main_windowgeometry").toByteArray().isEmpty());
        EXPECT_FALSE(store.value("playlist_windowgeometry").toByteArray().isEmpty());
        // Replaces the place just saved for the masking dialog with an empty block, the case
        // checked at the end of the load.
        store.setValue("masking_windowgeometry", QByteArray());
    }
    // The dialog is given another size and maximised, so the restore has to undo both.
    playlist.setGeometry(0, 0, 100, 100);
    playlist.setWindowState(Qt::WindowMaximized);
    masking.setGeometry(5, 6, 210, 110);
    nextRun()->LoadPreferences();
    EXPECT_EQ(playlist.geometry().size(), QSize(320, 240));
    EXPECT_EQ(playlist.windowState(), Qt::WindowNoState);
    EXPECT_EQ(masking.geometry(), QRect(5, 6, 210, 110)) << "an empty block leaves it alone";

    // A run that closes before a dialog is made writes the place stored for it back unchanged.
    {
        QSettings store(userStorePath(), QSettings::IniFormat);
        store.beginGroup("Main");
        // The hook returns null for this dialog, so the state has no widget to take a geometry
        // from when it saves.
        store.setValue("colourgrading_windowgeometry", QByteArray("earlier place"));
    }
    // Saved without loading first: the earlier place has to survive even if this run never read
    // the preferences.
    nextRun()->SavePreferences();
    QSettings store(userStorePath(), QSettings::IniFormat);
    store.beginGroup("Main");
    EXPECT_EQ(QByteArray("earlier place"),
              store.value("colourgrading_windowgeometry").toByteArray());
    EXPECT_FALSE(store.value("playlist_windowgeometry").toByteArray().isEmpty());
}

// Accounts of kinds this build does not make yet are written back as they were stored, in
// their place among the others, and so is a record that names no kind.
TEST_F(PreferencesTest, StoredAccountsOfKindsNotBuiltYetSurviveLoadAndSave) {
    // No factory hook is installed in this case, so S3, FTP and AliCloud records give no account
    // and only the "https" one does.
    const QString s3 =
        R"({"accountName":"Dailies","bucket":"shots","keyId":"AKIA1","scheme":"s3"})";
    const QString ftp = R"({"accountName":"Vendor","scheme":"ftp","url":"sftp://ftp.example.com"})";
    // The keys are not in alphabetical order. Qt's JSON objects sort their keys, so parsing and
    // writing this record again would change its text and fail the exact comparison below.
    const QString oss =
        R"({"accountName":"Mirror","scheme":"ac","bucket":"b","host":"oss.example"})";
    const QString records[] = {s3, accountJson("Web", "https"), ftp, oss,
                               accountJson("Odd", "gopher")};
    {
        QSettings store(userStorePath(), QSettings::IniFormat);
        store.beginGroup("Main");
        store.beginWriteArray("fileTransferAccounts");
        for (int i = 0; i < 5; ++i) {
            store.setArrayIndex(i);
            store.setValue("fileTransferAccount", records[i]);
        }
        store.endArray();
    }
    ApplicationState* state = GetApplicationState();
    state->LoadPreferences();
    ASSERT_EQ(state->fileTransferAccounts.size(), 1u);
    state->SavePreferences();
    // A second round shows that records written back this way are again recognised and kept, not
    // just carried over once.
    nextRun()->LoadPreferences();
    GetApplicationState()->SavePreferences();

    QSettings store(userStorePath(), QSettings::IniFormat);
    store.beginGroup("Main");
    ASSERT_EQ(store.beginReadArray("fileTransferAccounts"), 5);
    for (int i = 0; i < 5; ++i) {
        store.setArrayIndex(i);
        const QString text = store.value("fileTransferAccount").toString();
        // This record became a real account and is written anew from its fields, so only the name
        // is compared; the others must match character for character.
        if (i == 1) {
            EXPECT_TRUE(text.contains("\"Web\"")) << text.toStdString();
        } else {
            EXPECT_EQ(text, records[i]);
        }
    }
    store.endArray();
}

// A settings array's "size" only claims a count: the user's and the site-wide file read what
// they hold, however much more they claim. Claims of 2,000,000,000 elements had start-up store
// one record per claimed transfer account (gigabytes) and loop over each claimed profile for
// a quarter of an hour; an element past the claimed size is not read, as before.
TEST_F(PreferencesTest, ListSizesAreBoundedByWhatTheFileHolds) {
    std::vector<QJsonObject> profiles;
    std::vector<QString> mounts;
    auto& hooks = GetApplicationHooks();
    hooks.colourProfiles = [&] { return profiles; };
    hooks.addColourProfile = [&](const QJsonObject& p) { profiles.push_back(p); };
    hooks.addLocalMountPoint = [&](const QString& id, const QString&) { mounts.push_back(id); };
    // QFile does not create folders, and the fixture has removed this one.
    QDir().mkpath(configFolder());
    // The file is written by hand because QSettings would record the true number of elements. The
    // lambda returns nothing, as ASSERT_TRUE requires of the function it is used in.
    const auto write = [](const QString& path, const QString& lists) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(("[Main]\n" + lists).toUtf8());
    };
    const QString claims = "fileTransferAccounts\\size=2000000000\n"
                           "ocioColourProfiles\\size=2000000000\n"
                           "mireloLocalMountPoints\\size=2000000000\n"
                           "locateDirectories\\size=2000000000\n"
                           "recentFiles\\size=2000000000\n"
                           "customMasks\\size=2000000000\n";
    // Elements are numbered from 1 in the file and have gaps here: accounts 1 and 3, a profile at
    // 2, folders at 1 and 7. "01" is not the way an index is written, so that recent file must not
    // be read.
    write(userStorePath(),
          claims + "fileTransferAccounts\\1\\fileTransferAccount=\"" +
              QString(accountJson("Mine", "https")).replace("\"", "\\\"") + "\"\n" +
              "fileTransferAccounts\\3\\fileTransferAccount=not json\n"
              "ocioColourProfiles\\2\\ocioColourProfile=\"{\\\"name\\\": \\\"Grade\\\"}\"\n"
              "mireloLocalMountPoints\\1\\storageId=VX-1\n"
              "locateDirectories\\1\\locateDirectory=/media/a\n"
              "locateDirectories\\7\\locateDirectory=/media/b\n"
              "recentFiles\\01\\recentFile=/not/an/index.mvs\n");
    const QString site = mirelo::apptest::testHome() + "/site.ini";
    // The large claim for recent files is taken out so that this list can claim 1 while holding an
    // element numbered 2, which lies past the claimed size.
    write(site, QString(claims).remove("recentFiles\\size=2000000000\n") +
                    "ocioColourProfiles\\1\\ocioColourProfile=\"{\\\"name\\\": \\\"Show\\\"}\"\n"
                    "recentFiles\\size=1\n"
                    "recentFiles\\2\\recentFile=/past/the/size.mvs\n");
    qputenv("KORVALA_GLOBAL_CONFIG", site.toUtf8());

    ApplicationState* state = nextRun();
    state->LoadPreferences();
    std::vector<QString> names;
    for (const auto& account : state->fileTransferAccounts) {
        names.push_back(account->accountName);
    }
    EXPECT_EQ(std::vector<QString>{"Mine"}, names);
    // One profile comes from each file, so the limit applies to the user's and the site's lists
    // alike.
    ASSERT_EQ(2U, profiles.size());
    EXPECT_EQ("Grade", profiles[0].value("name").toString());
    EXPECT_EQ("Show", profiles[1].value("name").toString());
    EXPECT_EQ(std::vector<QString>{"VX-1"}, mounts);
    // The gap between elements 1 and 7 is skipped without adding empty entries, and the order is
    // kept.
    EXPECT_EQ((std::vector<std::string>{"/media/a", "/media/b"}), state->locateDirectories);
    EXPECT_TRUE(state->recentFiles.empty());

    // Saved, the user's file holds what was read and the element that gave no account.
    state->SavePreferences();
    QSettings store(userStorePath(), QSettings::IniFormat);
    store.beginGroup("Main");
    // The gap closes on saving: what was element 3 becomes the second of two, which is index 1
    // below, and the false size is gone.
    EXPECT_EQ(2, store.beginReadArray("fileTransferAccounts"));
    store.setArrayIndex(1);
    EXPECT_EQ("not json", store.value("fileTransferAccount").toString());
    store.endArray();
}
