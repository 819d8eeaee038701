/*
 * Covers the application state's preferences and helpers: defaults and values derived at
 * construction, the settings file, recent-file lists, and the handling of names, URLs, menus,
 * checksums and window geometry. Tests usually act on the state from GetApplicationState and then
 * compare its fields, or open the settings file a second time to see what was stored. Where a
 * value is made at start-up, the test prepares the surroundings first and then calls nextRun,
 * continuing with the state it returns. Messages meant for the user are collected by the fixture
 * and read through messages().
 */
#include "app/core/applicationstate.h"
#include "app/core/localpath.h"
#include "tests/app/core/applicationstatefixture.h"

#include <engine/core/Image.h>

#include <QAction>
#include <QDataStream>
#include <QFontInfo>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QNetworkInterface>
#include <QScreen>
#include <QGuiApplication>
#include <QFontDatabase>

#include <set>

namespace {

// One stored key and its default as text. Numbers and booleans are compared in their string form
// too, so a boolean has to read back as "true" or "false" and not as 1 or 0.
struct DefaultCase {
    const char* key;
    const char* value;
};

// Written from the table of preference keys and defaults: key as stored, default as the
// settings file shows it.
const DefaultCase preferenceDefaults[] = {
    {"loop", "true"},
    {"pingPong", "false"},
    {"readBehindSizeFrames", "5"},
    {"thumbnailFrameIndex", "24"},
    {"audioOnlyImageType", "1"},
    {"defaultInHandle", "0"},
    {"defaultOutHandle", "0"},
    {"readTimeCodeFromFile", "true"},
    {"timeCodeStyle", "2"},
    {"frameCountFirstFrame", "1"},
    {"makeNewMediaActive", "false"},
    {"enableScrubPreviewFrames", "true"},
    {"updatePlaylistThumbnails", "true"},
    {"sequenceMode", "0"},
    {"useAVFoundation", "0"},
    {"fileSequenceAudio", "1"},
    {"fileSequenceAudioFileName", ""},
    {"fileSequenceAudioDirectory", ""},
    {"defaultExrColourSpace", "linear"},
    {"maxNumberFileNameDigits", "9"},
    {"folderRecursionMaxDepth", "4"},
    {"disableLongHash", "false"},
    {"ffmpegPlaybackThreadUsage", "0"},
    {"framePlaybackThreadUsage", "2"},
    {"framePlaybackSequenceSpeed", "24"},
    {"colourRange", "0"},
    {"colorBufferPrecision", "0"},
    {"softwareYUVtoRGB", "false"},
    {"imageFilter", "1"},
    {"useGLBlitFrameBuffer", "false"},
    {"enableVSync", "true"},
    {"showFPS", "false"},
    {"renderBackgroundCheckerBoard", "false"},
    {"checkerBoardGridSize", "1"},
    {"video360FOV", "90"},
    {"defaultColourProfileForNewMedia", "Default"},
    {"disableHighDPI", "false"},
    {"renderFrameNonScaled", "false"},
    {"useNativeColourAndFilePicker", "false"},
    {"volume", "128"},
    {"audioDeviceName", ""},
    {"enableAudioChannelMixer", "false"},
    {"audioSyncType", "0"},
    {"audioSyncApplyToAll", "false"},
    {"rV2", "210"},
    {"gV2", "210"},
    {"bV2", "50"},
    {"lineWidth", "8"},
    {"lineType", "0"},
    {"penPressureModifier", "1"},
    {"enableDrawingsWhilstPlaying", "true"},
    {"screenNoteFont", "helvetica"},
    {"screenNoteFontSize", "14"},
    {"preferredNoteUI", "0"},
    {"notesWindowFrameNoteEditHeight", "80"},
    {"sidebarFrameNoteEditHeight", "80"},
    {"exportGhostFrames", "false"},
    {"ghostFrameActivated", "false"},
    {"preNumGhostFrames", "5"},
    {"postNumGhostFrames", "5"},
    {"saveFrameFormat", "1"},
    {"saveFrameScale", "1"},
    {"saveFrameSizeModifier", "0"},
    {"saveFrameDateFormat", "0"},
    {"saveFrameWithTracing", "false"},
    {"exportPDFViaWebEngine", "true"},
    {"useQtPDFRenderer", "true"},
    {"showTimecodeInPDF", "true"},
    {"showFeetInPDF", "false"},
    {"korvalaLoginName", ""},
    {"korvalaLoginPswd", ""},
    {"korvalaLoginSave", "false"},
    {"korvalaGuestsRequirePswd", "false"},
    {"korvalaGuestsPswd", ""},
    {"korvalaSaveGuestsPswd", "false"},
    {"showKorvalaLoginOnStartUp", "false"},
    {"guestPermissions", "3"},
    {"useAltSyncServer", "false"},
    {"altSyncServer", ""},
    {"altSyncServerProtocol", "wss"},
    {"altSyncServerPort", "443"},
    {"useAltWebServer", "false"},
    {"altWebServer", ""},
    {"connectInChina", "false"},
    {"autoSaveInterval", "5"},
    {"autoSaveType", "0"},
    {"autoSaveMode", "0"},
    {"mireloUsername", ""},
    {"mireloAppCredentials", ""},
    {"mireloLoginStyle", "0"},
    {"mireloSearchScope", "0"},
    {"mireloPreferredUploader", "0"},
    {"mireloLogView", "1"},
    {"mireloShowAllTypes", "true"},
    {"mireloShowErrorCodes", "false"},
    {"mireloEnableLogging", "false"},
    {"mireloEncryptAndAutoDeleteFiles", "true"},
    {"mireloNotesSortOrder", "0"},
    {"mireloEncryptWaterMarkMessage", ""},
    {"mireloShareURLUser", "Guest"},
    {"mireloMagicLinkRedirectHost", "www.google.com"},
    {"mireloEncryptWaterMarkRgba", "2583691263"},
    {"mireloEncryptWaterMarkEnabled", "false"},
    {"mireloVersionType", "1"},
    {"mireloPreferredNSGForOrginalFiles", ""},
    {"mireloItemsPerPage", "100"},
    {"mireloPosterStorageId", ""},
    {"mireloPosterStorageMethod", ""},
    {"mireloCollectionUpdateMode", "0"},
    {"mireloIncludeAssetNameInPublishFolder", "true"},
    {"preferredMireloBrowserUI", "0"},
    {"orvaneUrl", ""},
    {"orvaneApiKeyEncoded", ""},
    {"orvaneUser", ""},
    {"orvaneNoteCategoryName", "korvala Review"},
    {"orvaneNoteCategoryColour", "#3DA7EB"},
    {"orvaneUrlCredentials", ""},
    {"orvaneComponentNames", ""},
    {"orvaneComponentType", "1"},
    {"orvaneEntitiesPerPage", "50"},
    {"orvaneAutoDeleteFiles", "true"},
    {"orvaneEncryptFiles", "false"},
    {"orvaneEnableLogging", "false"},
    {"orvaneEncryptWaterMarkMessage", ""},
    {"orvaneEncryptWaterMarkRgba", "2583691263"},
    {"orvaneHighResHostedMedia", "false"},
    {"orvaneShowAllVersions", "false"},
    {"orvaneEncryptWaterMarkEnabled", "false"},
    {"orvaneNoteStyle", "0"},
    {"orvaneDontRefreshUrls", "false"},
    {"orvanePlaylistUpdateMode", "0"},
    {"shotgunUrl", ""},
    {"shotgunApikeyEncoded", ""},
    {"shotgunUsername", ""},
    {"shotgunCustomSearchField", ""},
    {"shotgunAutoDeleteFiles", "true"},
    {"shotgunEncryptFiles", "true"},
    {"shotgunDownloadOriginalFile", "false"},
    {"shotgunEntitiesPerPage", "75"},
    {"shotgunLoginMethod", "0"},
    {"shotgunEncryptWaterMarkMessage", ""},
    {"shotgunEncryptWaterMarkRgba", "2583691263"},
    {"shotgunEncryptWaterMarkEnabled", "false"},
    {"shotgunDontRefreshUrls", "false"},
    {"shotgunEnableLogging", "false"},
    {"shotgunIgnoreSSLErrors", "false"},
    {"shotgunSeqeuenceGroupName", ""},
    {"shotgunPlaylistUpdateMode", "0"},
    {"disableMultiPartDownloads", "false"},
    {"disableMultiPartUploads", "false"},
    {"multiPartUploadChunkSizeMegaBytes", "64"},
    {"useCURLForAllTransfers", "false"},
    {"disableRandomAccessEncryptionCipher", "false"},
    {"enableLoggingAllFileTransferAccounts", "false"},
    {"useProxy", "false"},
    {"proxyServer", ""},
    {"proxyPort", "0"},
    {"proxyUsername", ""},
    {"proxyPassword", ""},
    {"logPython", "false"},
    {"logJavaScript", "false"},
    {"logNetworkErrors", "false"},
    {"logMediaConflicts", "true"},
    {"logWrapLines", "false"},
    {"outputDeviceIndex", "0"},
    {"outputDeviceDisplayModeIndex", "0"},
    {"outputDevicePixelTypeIndex", "0"},
    {"outputDeviceEnabled", "false"},
    {"outputDeviceVideoLevels", "1"},
    {"outputDevice444SDIVideoOutput", "false"},
    {"outputDeviceAudioOutput", "0"},
    {"outputDeviceOverlayScale", "1"},
    {"outputDeviceAnnotationBrightness", "50"},
    {"outputDeviceRenderAnnotationsDuringPlayback", "false"},
    {"language", "9999"},
    {"showCloseConfirmation", "true"},
    {"disableScreenSaver", "false"},
    {"showSidebarOnStart", "false"},
    {"sidebarRestoreSize", "400"},
    {"fullscreenControlTime", "4"},
    {"onScreenMesssageTimeout", "4"},
    {"playlistFilterType", "0"},
    {"minimalTimelineShowThumbnail", "true"},
    {"minimalTimelineThumbnailSize", "1"},
    {"visualTimelineShow", "false"},
    {"visualTimelineScrollToCurrentFrame", "true"},
    {"visualTimelineShowThumbnail", "true"},
    {"visualTimelineShowFullscreen", "false"},
    {"visualTimelineThumbnailSize", "0"},
    {"visualTimelineStyle", "0"},
    {"scriptEditorClearConsoleOnRun", "true"},
    {"scriptEditorShowWhiteSpace", "false"},
    {"scriptEditorTabSize", "4"},
    {"mixPanelAnonymousId", ""},
    {"lastViewedLicense", ""},
    {"lastViewedWhatIsNew", ""},
    {"ignoreThisVersion", ""},
    {"translatedBinaryIgnoreThisVersion", ""},
};

// An empty string passes, since all_of holds over nothing, so the callers check the length as
// well. Uppercase digits fail.
bool isLowerHex(const std::string& text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

} // namespace

// A fresh state saved whole: every key holds the default the preferences table gives it.
TEST_F(ApplicationStateTest, FreshStateHoldsEveryDefaultUnderItsKey) {
    GetApplicationState()->SavePreferences();
    // A second QSettings on the same path, so the check is on what was stored and not on the
    // state's own fields.
    QSettings store(userStorePath(), QSettings::IniFormat);
    store.beginGroup("Main");
    for (const auto& c : preferenceDefaults) {
        // A missing key would also read as an empty string, so for the entries whose default is
        // empty only this check tells absent from empty. The streamed key names the entry that
        // failed.
        ASSERT_TRUE(store.contains(c.key)) << c.key;
        EXPECT_EQ(store.value(c.key).toString().toStdString(), c.value) << c.key;
    }
    // The legacy plain keys are never written.
    EXPECT_FALSE(store.contains("orvaneApiKey"));
    EXPECT_FALSE(store.contains("shotgunApikey"));
    // These must be present even when nothing has been visited, run or resized yet, with a value
    // that reads as empty text.
    for (const char* key : {"lastVisitedDir", "scriptRecentFiles", "scriptEditorSplitterState",
                            "playlistSplitterState"}) {
        EXPECT_TRUE(store.contains(key)) << key;
        EXPECT_TRUE(store.value(key).toString().isEmpty()) << key;
    }
}

TEST_F(ApplicationStateTest, ConstructionDerivesItsRunDependentDefaults) {
    // The variable is read while a state is being built, so each change to it has to come before
    // the nextRun call that should see it.
    qputenv("USER", "alex");
    ApplicationState* state = nextRun();
    EXPECT_EQ(state->name, "alex");
    // A variable that is set but empty is treated like one that is not set: both give "Someone".
    qputenv("USER", "");
    EXPECT_EQ(nextRun()->name, "Someone");
    qunsetenv("USER");
    state = nextRun();
    EXPECT_EQ(state->name, "Someone");

    EXPECT_EQ(state->orvaneSessionId.size(), 16u);
    EXPECT_EQ(
        QString::fromStdString(state->saveFrameFolder),
        QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).absolutePath());
    // Autosaves and saved frames start out in the same folder, the user's documents; downloads
    // have their own.
    EXPECT_EQ(state->autoSaveFolder, state->saveFrameFolder);
    EXPECT_EQ(
        QString::fromStdString(state->downloadFolder),
        QDir(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation)).absolutePath());
    // Shows that the standard folders resolve below the test home, so the tests do not work in the
    // real documents folder.
    EXPECT_TRUE(
        QString::fromStdString(state->saveFrameFolder).startsWith(mirelo::apptest::testHome()));
    EXPECT_EQ(state->scriptEditorFont.pointSize(), 10);
    // Which fixed-width font exists depends on the machine, so any one of four signs is enough:
    // the font found is fixed pitch, the request asks for fixed pitch or for a typewriter style,
    // or the family is the system's fixed font.
    EXPECT_TRUE(QFontInfo(state->scriptEditorFont).fixedPitch() ||
                state->scriptEditorFont.fixedPitch() ||
                state->scriptEditorFont.styleHint() == QFont::TypeWriter ||
                state->scriptEditorFont.family() ==
                    QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
    EXPECT_FALSE(state->mireloBaseUrl.empty());

    // Run-time fields.
    EXPECT_EQ(state->sessionFrameCountFirstFrame, 1);
    EXPECT_EQ(state->effectiveGuestPermissions, 3);
    EXPECT_EQ(state->guestPermissions, 3);
    EXPECT_EQ(state->audioDevice.number, -1);
    EXPECT_EQ(state->audioDevice.name, "");
    EXPECT_EQ(state->audioDeviceSelection.number, -1);
    ASSERT_EQ(state->audioChannels.size(), 16u);
    for (const auto& channel : state->audioChannels) {
        EXPECT_EQ(channel.volume, 1.0f);
        EXPECT_EQ(channel.pan, 0.0f);
        EXPECT_EQ(channel.outputChannel, 0);
        EXPECT_FALSE(channel.solo || channel.mute || channel.invertPhase);
    }
    // The getters flatten the channel fields into plain arrays with one entry per channel, here
    // sixteen times 1.0 for the volume and sixteen times 0.0 for the pan.
    EXPECT_EQ(state->GetAudioChannelVolumes(), std::vector<float>(16, 1.0f));
    EXPECT_EQ(state->GetAudioChannelPans(), std::vector<float>(16, 0.0f));
    // The flags are joined into one condition, so a failure says that one of them is on but not
    // which.
    EXPECT_FALSE(state->useNativeFileDialog || state->disableSaveFrame ||
                 state->disableBlackMagic || state->excludeWindowsFromScreenCapture ||
                 state->showDeveloperMenu || state->randomiseFlowHostId);
    EXPECT_TRUE(state->validVersion);
    EXPECT_TRUE(state->lastUsedSessionFilePath.empty());
    EXPECT_TRUE(state->saveFrameFolderDate.isEmpty());
    // Construction alone leaves the shortcut lists empty; they are filled by a rebuild or by
    // loading the preferences.
    EXPECT_TRUE(state->currentKeyboardShortCuts.empty());
    EXPECT_TRUE(state->defaultKeyboardShortCuts.empty());
    EXPECT_TRUE(state->fileTransferAccounts.empty());
    EXPECT_GT(state->cacheSizeLimit, 0u);
}

TEST_F(ApplicationStateTest, PerRunValuesDifferBetweenRuns) {
    // Sets drop repeats, so their sizes count the distinct values seen over the eight runs.
    std::set<std::string> keys;
    std::set<int> ports;
    for (int run = 0; run < 8; ++run) {
        ApplicationState* state = nextRun();
        // 32 hexadecimal characters are the text form of 16 bytes.
        EXPECT_EQ(state->mediaEncryptionKey.size(), 32u);
        EXPECT_EQ(state->mediaEncryptionIV.size(), 32u);
        EXPECT_TRUE(isLowerHex(state->mediaEncryptionKey));
        EXPECT_TRUE(isLowerHex(state->mediaEncryptionIV));
        EXPECT_NE(state->mediaEncryptionKey, state->mediaEncryptionIV);
        EXPECT_TRUE(state->HasMediaEncryptionKeys());
        keys.insert(state->mediaEncryptionKey);
        EXPECT_GE(state->localWebServerPort, 30000);
        EXPECT_LE(state->localWebServerPort, 49999);
        ports.insert(state->localWebServerPort);
    }
    // All eight keys have to differ, but the ports only need two distinct values. The range 30000
    // to 49999 holds 20000 ports, so two runs may well draw the same one by chance, and asking for
    // eight would make the test fail now and then.
    EXPECT_EQ(keys.size(), 8u);
    EXPECT_GT(ports.size(), 1u);
}

TEST_F(ApplicationStateTest, CacheDefaultsFollowTheMachinesMemory) {
    const std::uint64_t gib = 1073741824ull;
    // With 2 GiB the limit is 80 percent, 1717986918 bytes after truncation. The frame share is
    // half of that, 858993459, while the video share is exactly 1 GiB and so larger than half the
    // limit.
    auto two = ApplicationState::CacheDefaultsForMemory(2 * gib);
    EXPECT_EQ(two.limit, static_cast<std::uint64_t>(2.0 * gib * 0.8));
    EXPECT_EQ(two.frames, two.limit / 2);
    EXPECT_EQ(two.video, gib);
    // With 1 GiB the limit is 858993459 bytes, so a video share of 1 GiB would not fit. It equals
    // the frame share instead, 429496729 bytes.
    auto one = ApplicationState::CacheDefaultsForMemory(gib);
    EXPECT_EQ(one.limit, static_cast<std::uint64_t>(gib * 0.8));
    EXPECT_EQ(one.frames, static_cast<std::uint64_t>(gib * 0.4));
    EXPECT_EQ(one.video, one.frames);
    // A negative size stands for memory that could not be determined. The exact fallback is left
    // open here: the limit must not be zero, and the video share must fit into it.
    auto unknown = ApplicationState::CacheDefaultsForMemory(-1);
    EXPECT_GT(unknown.limit, 0u);
    EXPECT_LE(unknown.video, unknown.limit);

    ApplicationState* state = GetApplicationState();
    // Compared with the state's own limit and not with a fixed number, since that limit depends on
    // the machine running the test.
    EXPECT_EQ(state->framePlaybackCacheSizeV2,
              static_cast<std::uint64_t>(static_cast<double>(state->cacheSizeLimit) * 0.5));
    EXPECT_EQ(state->videoPlaybackCacheSize, state->otioPlaybackCacheSize);
}

// A failing random generator leaves no media key at all: nothing may be encrypted with a key
// made of an unfilled buffer, and the user is told.
TEST_F(ApplicationStateTest, FailingRandomGeneratorLeavesNoMediaKey) {
    int calls = 0;
    // Has to be installed before nextRun, because both random values are requested while the new
    // state is being set up: first the key, then the IV.
    ApplicationState::SetRandomBytesForTests([&](unsigned char* data, int size) {
        ++calls;
        std::fill(data, data + size, 0);
        return calls != 2; // the IV fails
    });
    ApplicationState* state = nextRun();
    EXPECT_EQ(calls, 2);
    // The key's own request succeeded, yet it is dropped together with the IV. The two are kept as
    // a pair or not at all, so HasMediaEncryptionKeys never reports half a pair.
    EXPECT_TRUE(state->mediaEncryptionKey.empty());
    EXPECT_TRUE(state->mediaEncryptionIV.empty());
    EXPECT_FALSE(state->HasMediaEncryptionKeys());
    // One message for the whole failure, not one for each value.
    ASSERT_EQ(messages().size(), 1);
    EXPECT_EQ(messages()[0], "Encryption Error");
}

// Names of sessions, scripts and locate folders: plain ASCII, valid UTF-8 beyond it, and a byte
// that is not UTF-8.
TEST_F(ApplicationStateTest, PathListsKeepTheBytesOfEveryNameAndWriteValidOnesAsBefore) {
    // One name without its suffix, and the two texts expected in the settings file once ".mvs" or
    // ".py" has been added.
    struct Case {
        std::string bytes;
        //! What a reader of the settings file that knows no escapes reads for the session and
        //! the script of that name: a name of valid UTF-8 as it always was.
        QString session;
        QString script;
    };
    const QString utf8 = QString::fromUtf8("/r/caf\xc3\xa9 \xe7\x89\x87");
    const Case cases[] = {
        {"/r/plain", "/r/plain.mvs", "/r/plain.py"},
        {"/r/caf\xc3\xa9 \xe7\x89\x87", utf8 + ".mvs", utf8 + ".py"},
        {"/r/clip\xff", R"("/r/clip\udcff.mvs")", R"("/r/clip\udcff.py")"},
    };
    ApplicationState* state = GetApplicationState();
    for (const Case& c : cases) {
        std::string session = c.bytes + ".mvs";
        state->AddRecentSessionFile(session);
        // Scripts are kept as QString, so the raw bytes go through localpath::text here. After the
        // reload localpath::bytes has to give the same bytes back.
        QString script = localpath::text(c.bytes + ".py");
        state->AddRecentScriptFile(script);
        state->AddLocateDirFromUserPreferences(c.bytes);
    }
    state->SavePreferences();

    QSettings store(userStorePath(), QSettings::IniFormat);
    store.beginGroup("Main");
    // Scripts newest first.
    EXPECT_EQ((QStringList{cases[2].script, cases[1].script, cases[0].script}),
              store.value("scriptRecentFiles").toStringList());
    // Sessions are stored as a settings array in the order they were added, the oldest first,
    // which is the reverse of the scripts. The size is asserted because the loop below reads three
    // entries.
    ASSERT_EQ(3, store.beginReadArray("recentFiles"));
    for (int i = 0; i < 3; ++i) {
        store.setArrayIndex(i);
        EXPECT_EQ(cases[i].session, store.value("recentFile").toString()) << i;
    }
    store.endArray();
    // The raw text of the file is searched as well: a replacement character or a question mark
    // where the odd byte stood would mean that the name could no longer be recovered.
    const QString file = mirelo::apptest::readTextFile(userStorePath());
    EXPECT_FALSE(file.contains(QChar::ReplacementCharacter));
    EXPECT_FALSE(file.contains("clip?")) << file.toStdString();

    // The next run reads every name back to its bytes.
    state = nextRun();
    state->LoadUserPreferences();
    ASSERT_EQ(3u, state->recentFiles.size());
    ASSERT_EQ(3, state->scriptRecentFiles.size());
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(cases[i].bytes + ".mvs", state->recentFiles[i]) << i;
        // The newest script first.
        EXPECT_EQ(cases[2 - i].bytes + ".py", localpath::bytes(state->scriptRecentFiles[i])) << i;
        // Looks for the folder anywhere in the list, so the order of the locate folders is not
        // part of this check.
        EXPECT_NE(std::find(state->locateDirectories.begin(), state->locateDirectories.end(),
                            cases[i].bytes),
                  state->locateDirectories.end())
            << i;
    }
}

TEST_F(ApplicationStateTest, RecentSessionFilesKeepTheLastEight) {
    int rebuilds = 0;
    GetApplicationHooks().rebuildRecentSessionFilesMenu = [&] { ++rebuilds; };
    ApplicationState* state = GetApplicationState();
    // Nine adds to a list that holds eight: 1.mvs falls off the front, leaving 2 to 9 with the
    // newest at the back. Each add changes the list and so rebuilds the menu once.
    for (int i = 1; i <= 9; ++i) {
        std::string path = "/s/" + std::to_string(i) + ".mvs";
        state->AddRecentSessionFile(path);
    }
    ASSERT_EQ(state->recentFiles.size(), 8u);
    EXPECT_EQ(state->recentFiles.front(), "/s/2.mvs");
    EXPECT_EQ(state->recentFiles.back(), "/s/9.mvs");
    EXPECT_EQ(rebuilds, 9);
    std::string again = "/s/5.mvs";
    state->AddRecentSessionFile(again);
    EXPECT_EQ(state->recentFiles.size(), 8u);
    EXPECT_EQ(rebuilds, 9) << "adding a known file changes nothing";

    // Removing a file that is not listed leaves the menu alone; removing a listed one rebuilds it,
    // which takes the count from 9 to 10.
    std::string missing = "/nowhere.mvs";
    state->RemoveRecentSessionFile(missing);
    EXPECT_EQ(rebuilds, 9);
    state->RemoveRecentSessionFile(again);
    EXPECT_EQ(state->recentFiles.size(), 7u);
    EXPECT_EQ(rebuilds, 10);

    // Setting the last used path also adds it to the recent files. That is the eleventh rebuild,
    // and clearing the list below is the twelfth.
    state->SetLastUsedSessionFilePath("/s/last.mvs");
    EXPECT_EQ(state->lastUsedSessionFilePath, "/s/last.mvs");
    EXPECT_EQ(state->recentFiles.back(), "/s/last.mvs");
    state->ClearRecentSessionFiles();
    EXPECT_TRUE(state->GetRecentSessionFiles().empty());
    EXPECT_EQ(rebuilds, 12);
}

TEST_F(ApplicationStateTest, RecentScriptFilesKeepTheNewestFive) {
    ApplicationState* state = GetApplicationState();
    // Six adds to a list that holds five, with the newest at the front here, so 1.py falls off the
    // end.
    for (int i = 1; i <= 6; ++i) {
        QString path = QString("/py/%1.py").arg(i);
        state->AddRecentScriptFile(path);
    }
    EXPECT_EQ(state->scriptRecentFiles,
              QStringList({"/py/6.py", "/py/5.py", "/py/4.py", "/py/3.py", "/py/2.py"}));
    // Three paths that leave the list as it is: one from the Qt resources, an empty one, and one
    // that is already listed, which is not moved to the front either.
    for (QString path : {QString(":/scripts/demo.py"), QString(), QString("/py/4.py")}) {
        state->AddRecentScriptFile(path);
    }
    EXPECT_EQ(state->scriptRecentFiles.size(), 5);
    EXPECT_EQ(state->scriptRecentFiles.front(), "/py/6.py");
    state->ClearRecentScriptFiles();
    EXPECT_TRUE(state->scriptRecentFiles.isEmpty());
}

TEST_F(ApplicationStateTest, LocateFoldersAndMasksHaveNoDuplicates) {
    std::vector<std::string> masks;
    // The masks are not held by the state but reached through this hook, so the vector has to
    // outlive the calls that add to it.
    GetApplicationHooks().customMasks = [&] { return &masks; };
    ApplicationState* state = GetApplicationState();
    // The second "/a" is dropped and the first keeps its place. New entries go to the back here,
    // whereas AddLocationDirectory puts them at the front.
    for (const char* folder : {"/a", "/b", "/a"}) {
        state->AddLocateDirFromUserPreferences(folder);
        state->AddCustomMask(folder);
    }
    EXPECT_EQ(state->locateDirectories, std::vector<std::string>({"/a", "/b"}));
    EXPECT_EQ(masks, std::vector<std::string>({"/a", "/b"}));
}

TEST_F(ApplicationStateTest, SupportedExtensions) {
    ApplicationState* state = GetApplicationState();
    const auto all = state->GetAllSupportedExt();
    ASSERT_EQ(all.size(), 26u);
    // Fixes positions as well as the size, so an extension inserted in the middle or moved between
    // the groups is noticed.
    EXPECT_EQ(all.front(), "mov");
    EXPECT_EQ(all[12], "jpg");
    EXPECT_EQ(all[22], "mp3");
    EXPECT_EQ(all.back(), "pdf");
    // Since mxf is listed twice, the 26 entries name at most 25 different extensions. Code that
    // needs each one once has to drop the repeat itself.
    EXPECT_EQ(std::count(all.begin(), all.end(), "mxf"), 2);

    // The argument is rewritten in place: the leading dot goes and the letters become lowercase,
    // so the caller is left with "mov".
    std::string upper = ".MOV";
    EXPECT_TRUE(state->IsExtForVideo(upper));
    EXPECT_EQ(upper, "mov");
    // An empty text and a lone dot name no extension; exr and MP3 are known media but not video.
    for (std::string text : {"", ".", "exr", "MP3"}) {
        EXPECT_FALSE(state->IsExtForVideo(text)) << text;
    }
    for (QString suffix : {"pdf", "PdF", "mXf", "Tif", "aiff"}) {
        EXPECT_TRUE(state->FileExtensionValidForFileSuffix(suffix)) << suffix.toStdString();
    }
    // Unlike IsExtForVideo, this check ignores case but does not strip a dot, and it leaves its
    // argument as it was.
    QString dotted = ".pdf";
    EXPECT_FALSE(state->FileExtensionValidForFileSuffix(dotted));
    EXPECT_EQ(dotted, ".pdf");

    // Playlist items: the media above and timelines; nothing else.
    for (const char* suffix : {"mov", "PDF", "otio", "OTIO", "otioz", "exr"}) {
        EXPECT_TRUE(state->IsExtForPlaylistItem(suffix)) << suffix;
    }
    // A session file (mvs) is not a playlist item, and a leading dot is not removed, so ".otio"
    // fails where "otio" passes.
    for (const char* suffix : {"", "mvs", "txt", ".otio"}) {
        EXPECT_FALSE(state->IsExtForPlaylistItem(suffix)) << suffix;
    }
}

TEST_F(ApplicationStateTest, FolderAndNameHelpers) {
    ApplicationState* state = GetApplicationState();
    EXPECT_EQ(state->GetDownloadFolder(true),
              QStandardPaths::writableLocation(QStandardPaths::TempLocation));
    const QString existing = mirelo::apptest::testHome() + "/downloads-here";
    // The folder has to exist, since the getter hands out the stored path only if it is there.
    QDir().mkpath(existing);
    state->downloadFolder = existing.toStdString();
    EXPECT_EQ(state->GetDownloadFolder(false), existing);
    // A stored folder that does not exist is replaced by the standard download folder. The getter
    // also writes the replacement into the field, so asking for the folder can change the
    // preference.
    state->downloadFolder = "/no/such/folder";
    const QString repaired = state->GetDownloadFolder(false);
    EXPECT_EQ(
        repaired,
        QDir(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation)).absolutePath());
    EXPECT_EQ(state->downloadFolder, repaired.toStdString());

    // The colon, the asterisk and the control character each become an underscore, and the spaces
    // and dots at the end are cut. The ". ." after "final" stays, because the underscore made from
    // the control character follows it.
    QString name = QString("shot:010*final. .") + QChar(0x07) + " . ";
    EXPECT_EQ(state->MakeStringFileSystemSafe(name), "shot_010_final. ._");
    QString unsafe = "a<b>c\"d/e\\f|g?h\ti";
    EXPECT_EQ(state->MakeStringFileSystemSafe(unsafe), "a_b_c_d_e_f_g_h_i");
    // A name made only of dots and spaces is trimmed to nothing, so a caller has to be ready for
    // an empty result.
    QString dots = ". . ..";
    EXPECT_EQ(state->MakeStringFileSystemSafe(dots), "");

    // The folder's date reads as the preference's entry says ("DD-MM-YYYY", "MM-DD-YYYY",
    // "YYYY-MM-DD"), the time after it.
    const struct {
        // 7 is no known format and gives the same order as 0.
        int format;
        const char* date;
    } dates[] = {{0, "dd-MM-yyyy"}, {1, "MM-dd-yyyy"}, {2, "yyyy-MM-dd"}, {7, "dd-MM-yyyy"}};
    const QRegularExpression time(R"( \d\d_\d\d_\d\d$)");
    for (const auto& d : dates) {
        state->saveFrameDateFormat = d.format;
        state->SetupSaveFrameFolderDateStyle();
        const QString name = state->saveFrameFolderDate;
        // The last nine characters are a space and the time, such as " 14_32_05". They are taken
        // from the result itself, so the date is compared exactly while the time only has to match
        // the pattern, and a passing second does no harm.
        EXPECT_EQ(QDate::currentDate().toString(d.date) + name.right(9), name);
        EXPECT_TRUE(time.match(name).hasMatch()) << name.toStdString();
    }
}

TEST_F(ApplicationStateTest, MenuVisibilityAndParentText) {
    QMenuBar bar;
    QMenu* file = bar.addMenu("File");
    QMenu* recent = file->addMenu("Recent");
    // Adding an existing menu does not hand over its ownership, so the parent given here is what
    // deletes it.
    QMenu* deeper = new QMenu("Deeper", recent);
    recent->addMenu(deeper);
    ApplicationState* state = GetApplicationState();
    // The path ends with a backslash, ready for an action's text to follow, as in "File\Open"
    // among the shortcut descriptions.
    EXPECT_EQ(state->GetParentMenuString(file), "File\\");
    EXPECT_EQ(state->GetParentMenuString(deeper), "File\\Recent\\Deeper\\");
    EXPECT_TRUE(state->IsMenuVisible(deeper));
    EXPECT_TRUE(state->IsMenuVisibleAndEnabled(deeper));
    // Recent lies between File and Deeper. Disabling it makes everything below count as disabled,
    // although Deeper itself was not touched, while visibility stays as it was.
    recent->menuAction()->setEnabled(false);
    EXPECT_TRUE(state->IsMenuVisible(deeper));
    EXPECT_FALSE(state->IsMenuVisibleAndEnabled(deeper));
    // Hiding the topmost menu is enough to hide the one two levels down.
    file->menuAction()->setVisible(false);
    EXPECT_FALSE(state->IsMenuVisible(deeper));
}

TEST_F(ApplicationStateTest, IntegrationUrls) {
    ApplicationState* state = GetApplicationState();
    // Only the scheme, host and port survive. The spaces around the address, the user and
    // password, the path, the query and the fragment are all dropped.
    QString address = "  https://user:pw@tracker.example.com:8443/api/v1/?q=1#top  ";
    EXPECT_EQ(state->CleanUrlForIntegrations(address), "https://tracker.example.com:8443");
    // The closing slash goes too, and no port is added where none was given.
    QString plain = "http://example.com/";
    EXPECT_EQ(state->CleanUrlForIntegrations(plain), "http://example.com");

    QUrl good("https://example.com");
    EXPECT_TRUE(state->CheckUrlForIntegrations(good));
    EXPECT_TRUE(messages().isEmpty());
    // Without a scheme QUrl takes the whole text as a relative path, so there is no protocol to
    // accept. The refusal also shows one message, whereas the good address above showed none.
    QUrl bad("example.com");
    EXPECT_FALSE(state->CheckUrlForIntegrations(bad));
    EXPECT_EQ(messages(), QStringList({"Protocol Error"}));

    const std::string shortList = "orvanereview-mp4, orvanereview-image";
    const std::string longList = "orvanereview-mp4-2160, orvanereview-mp4-1080, orvanereview-mp4, "
                                 "orvanereview-image-high, orvanereview-image";
    state->orvaneComponentNames = "mine";
    // Type 0 puts a placeholder in front of the list and type 1 gives the list alone; both switch
    // to the long list for high resolution. Type 2 returns the user's own names even with high
    // resolution on, type 3 gives the long list even with it off, and the unknown type 9 gives the
    // short list like type 1.
    const struct {
        int type;
        bool highRes;
        std::string expected;
    } cases[] = {{0, false, "@TobrikPlayableComponent@, " + shortList},
                 {0, true, "@TobrikPlayableComponent@, " + longList},
                 {1, false, shortList},
                 {1, true, longList},
                 {2, true, "mine"},
                 {3, false, longList},
                 {9, false, shortList}};
    for (const auto& c : cases) {
        state->orvaneComponentType = c.type;
        state->orvaneHighResHostedMedia = c.highRes;
        EXPECT_EQ(state->GetOrvaneComponentNames(), c.expected) << c.type;
    }
}

TEST_F(ApplicationStateTest, CrcOfAbc) {
    ApplicationState* state = GetApplicationState();
    EXPECT_EQ(state->calcCRC("abc", 3), 0x9F1B);
    // The length decides how much is read, not the end of the string. With a length of 0 the
    // result is the starting value 0x1DFF, and a negative length gives the same, even for a null
    // pointer.
    EXPECT_EQ(state->calcCRC("abc", 0), 0x1DFF);
    EXPECT_EQ(state->calcCRC(nullptr, -1), 0x1DFF);
}

TEST_F(ApplicationStateTest, ColourBufferPrecisionPicksThePixelType) {
    // The numbers are values of the engine's pixel type enum. The last two checks tie 20 to
    // RGBA_F16 and 17 to RGBA_U8, so a renumbered enum in the engine would show up here. A setting
    // outside the known ones, such as 5, gives 17 like 0 does.
    EXPECT_EQ(convertColorBufferPrecision(1), 20);
    EXPECT_EQ(convertColorBufferPrecision(2), 21);
    EXPECT_EQ(convertColorBufferPrecision(0), 17);
    EXPECT_EQ(convertColorBufferPrecision(5), 17);
    EXPECT_EQ(convertColorBufferPrecision(1), static_cast<int>(vl::image::PixelType::RGBA_F16));
    EXPECT_EQ(convertColorBufferPrecision(0), static_cast<int>(vl::image::PixelType::RGBA_U8));
}

TEST_F(ApplicationStateTest, GeometryBlockIsWhatRestoreGeometryReads) {
    ApplicationState* state = GetApplicationState();
    QWidget source;
    source.setGeometry(120, 80, 640, 360);
    source.show();
    const QByteArray block = state->SaveGeometry(&source);

    QDataStream in(block);
    // The encoding of the fields depends on the stream version, so the reader has to use the one
    // the block was written with.
    in.setVersion(QDataStream::Qt_4_0);
    quint32 magic = 0;
    quint16 major = 0, minor = 0;
    QRect frame, normal, restored;
    qint32 screenNumber = -2, screenWidth = 0;
    quint8 maximized = 9, fullScreen = 9;
    in >> magic >> major >> minor >> frame >> normal >> screenNumber >> maximized >> fullScreen >>
        screenWidth >> restored;
    // QWidget::restoreGeometry refuses a block with another magic number or with a major version
    // newer than it knows, so this header has to match exactly.
    EXPECT_EQ(magic, 0x1D9D0CBu);
    EXPECT_EQ(major, 3);
    EXPECT_EQ(minor, 0);
    EXPECT_EQ(normal, source.geometry());
    EXPECT_EQ(restored, source.geometry());
    EXPECT_EQ(screenNumber, QGuiApplication::screens().indexOf(source.screen()));
    EXPECT_EQ(maximized, 0);
    EXPECT_EQ(fullScreen, 0);
    EXPECT_EQ(screenWidth, source.screen()->geometry().width());
    // No bytes may be left over: the fields read above are the whole block.
    EXPECT_TRUE(in.atEnd());

    QWidget target;
    // The real reader has to accept the block too and apply it to a widget that was never shown.
    EXPECT_TRUE(target.restoreGeometry(block));
    EXPECT_EQ(target.geometry().size(), QSize(640, 360));

    QWidget maximised;
    maximised.setGeometry(10, 10, 300, 200);
    maximised.setWindowState(Qt::WindowMaximized);
    const QByteArray maxBlock = state->SaveGeometry(&maximised);
    // The offset adds up the fields in front: magic 4, versions 2 and 2, two rectangles of 16
    // bytes each, and the screen number 4, which makes 44. The byte there holds 2, the value of
    // Qt::WindowMaximized, and not 1. The full-screen byte follows at 45.
    EXPECT_EQ(static_cast<quint8>(maxBlock.at(4 + 2 + 2 + 16 + 16 + 4)), 2);
    EXPECT_EQ(static_cast<quint8>(maxBlock.at(4 + 2 + 2 + 16 + 16 + 4 + 1)), 0);
    QWidget fromMax;
    EXPECT_TRUE(fromMax.restoreGeometry(maxBlock));
}

TEST_F(ApplicationStateTest, CrashMessageOpensTheFolderOnlyOnAccept) {
    QString title;
    QString text;
    QString accept;
    GetApplicationHooks().askQuestion = [&](const QString& t, const QString& body, const QString& a,
                                            const QString&) {
        title = t;
        text = body;
        accept = a;
        // Answers as a user who declines, so the call ends after the question.
        return false;
    };
    QString folder = mirelo::apptest::testHome();
    ApplicationState::ShowCrashMessage(folder);
    EXPECT_EQ(title, "Korvala has experienced an unrecoverable error!");
    EXPECT_TRUE(text.startsWith("A crash log has been written to the crash log folder, please "
                                "send this to "));
    // Without a second argument the contact address is the end of the text, with nothing after it.
    EXPECT_TRUE(
        text.endsWith(QString::fromStdString(GetApplicationState()->supportContactAddress)));
    EXPECT_EQ(accept, "Open Crash Folder");

    // After a crash whose run had put its unsaved work aside, the box says where it is.
    const QString work = "The unsaved work, autosaved at 14:32, is in /home/a/review.mvs";
    ApplicationState::ShowCrashMessage(folder, work);
    EXPECT_TRUE(text.startsWith("A crash log has been written")) << text.toStdString();
    // The note about the unsaved work is added after a blank line, behind the usual text, so the
    // address is no longer the end.
    EXPECT_TRUE(text.endsWith("\n\n" + work)) << text.toStdString();
}

TEST_F(ApplicationStateTest, MacAddressSkipsLoopBack) {
    const std::string address = GetApplicationState()->GetMacAddress();
    // The expected value comes from the machine running the test: the first interface that is not
    // the loopback decides, even if its hardware address is empty, and the ones after it are not
    // looked at.
    for (const QNetworkInterface& entry : QNetworkInterface::allInterfaces()) {
        if (!entry.flags().testFlag(QNetworkInterface::IsLoopBack)) {
            EXPECT_EQ(address, entry.hardwareAddress().toStdString());
            return;
        }
    }
    // Reached only if there is no interface besides the loopback; the address is then empty.
    EXPECT_EQ(address, "");
}
