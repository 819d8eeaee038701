// The preferences window: its tabs, saving when it hides, the conversions between settings and
// controls, the caches and the network settings.

#include "preferencestestsupport.h"

#include "app/annotations/displaystoreentry.h"
#include "app/dialogs/elidedlabel.h"
#include "app/dialogs/kvfiledialog.h"
#include "app/core/platform.h"
#include "app/media/mediacontroller.h"
#include "app/media/medianull.h"
#include "app/media/movie.h"
#include "app/media/vlrcontroller.h"
#include "app/viewer/comparecontroller.h"

#include "tests/app/support/apptestsupport.h"

#include <engine/core/Context.h>
#include <engine/timeline/System.h>

#include <QDir>
#include <QFile>
#include <QNetworkProxy>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <set>

using preferencestest::PreferencesWindow;

namespace {

// Follows a setting through its three places: the control, the application state and the stored
// file. A changed control writes the state at once, UpdateUI() carries the state back to the
// controls without writing to it, and the store is written when the window hides, the EXR colour
// space being saved earlier. Cache and playback tests put recording back ends behind the media
// controller to see what it is told. Where a test assigns such a back end by hand, it takes it out
// again before deleting it.
std::set<QString> storedKeys() {
    std::unique_ptr<QSettings> store(PreferencesWindow::storedMain());
    const QStringList keys = store->childKeys();
    return {keys.begin(), keys.end()};
}

//! A back end that keeps every cache size the controller gives it.
class CacheRecordingMedia : public MediaNULL {
public:
    void Media_SetCacheSize(size_t bytes, int readBehind) override {
        // Appended and not overwritten, so a test can count how often the size was pushed as well
        // as read the last value.
        sizes.push_back(bytes);
        behind = readBehind;
    }
    std::vector<size_t> sizes;
    // Starts at a value the tests do not set, so 0 would already mean a call.
    int behind = -1;
};

} // namespace

TEST_F(PreferencesWindow, ShowsEightTabsAndKeepsTheTabForIndexesBeyondThem) {
    EXPECT_EQ("Preferences", dialog->windowTitle());
    ASSERT_EQ(8, ui()->tabWidget->count());
    const QStringList titles = {
        "General", "Playback and Graphics", "Timeline", "Network", "Save", "Audio", "Shortcuts",
        "Debug"};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(titles[i], ui()->tabWidget->tabText(i));
    }
    EXPECT_EQ(0, ui()->tabWidget->currentIndex());
    dialog->SetTabCurrentIndex(3);
    // Starts from tab 3, so a clamp to the first or last tab would show. 8 is the first index past
    // the end.
    for (int index : {8, 9, -1}) {
        dialog->SetTabCurrentIndex(index);
        EXPECT_EQ(3, ui()->tabWidget->currentIndex()) << index;
    }
    // isHidden() is true for a widget that was hidden explicitly. isVisible() would prove nothing
    // here, as the window itself has not been shown.
    EXPECT_TRUE(ui()->groupBox_Servers->isHidden());
    EXPECT_TRUE(ui()->groupBox_TestConnection->isHidden());
    EXPECT_TRUE(ui()->groupBox_PDF->isHidden());
    // The languages come from the built-in texts, not from the form.
    ASSERT_EQ(3, ui()->comboBox_Language->count());
    EXPECT_EQ("English", ui()->comboBox_Language->itemText(0));
}

TEST_F(PreferencesWindow, EscapeCloseAndRejectEachSaveGroupMain) {
    ApplicationState* state = GetApplicationState();
    // Filled in the first round; the later ways of hiding are compared with it.
    std::set<QString> firstKeys;
    const std::function<void()> ways[] = {
        [this] { QTest::keyClick(dialog.get(), Qt::Key_Escape); },
        [this] { dialog->close(); },
        [this] { dialog->reject(); },
    };
    int value = 40;
    for (const auto& hide : ways) {
        // The file of the previous round goes, so the keys found below were written by this way of
        // hiding.
        QFile::remove(std::unique_ptr<QSettings>(storedMain())->fileName());
        dialog->show();
        ASSERT_TRUE(dialog->isVisible());
        // 41, 42 and 43 in turn, so a value left from an earlier round cannot pass.
        state->thumbnailFrameIndex = ++value;
        hide();
        EXPECT_FALSE(dialog->isVisible());
        std::unique_ptr<QSettings> store(storedMain());
        EXPECT_EQ(value, store->value("thumbnailFrameIndex").toInt());
        const std::set<QString> keys = storedKeys();
        // The whole group is written although one value changed.
        EXPECT_GT(keys.size(), 100u);
        if (firstKeys.empty()) {
            firstKeys = keys;
        }
        EXPECT_EQ(firstKeys, keys) << "every way of hiding writes the same keys";
    }
}

TEST_F(PreferencesWindow, TheExrColourSpaceIsSavedWhileTheWindowIsOpen) {
    dialog->show();
    QFile::remove(std::unique_ptr<QSettings>(storedMain())->fileName());
    QComboBox* combo = ui()->comboBox_defaultEXRColourSpace;
    ASSERT_EQ("linear", combo->currentText());
    combo->setCurrentIndex(0);
    // Qt sends activated when a user picks an entry, not when the index is set from code, so it is
    // emitted by hand.
    emit combo->activated(0);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(QString("sRGB"),
              std::unique_ptr<QSettings>(storedMain())->value("defaultExrColourSpace").toString());
    // Other controls reach the store only when the window hides.
    ui()->spinBox_thumbnailFrame->setValue(77);
    // The spin box changed the state, but the window is still open, so the store does not have 77
    // yet.
    EXPECT_NE(77, std::unique_ptr<QSettings>(storedMain())->value("thumbnailFrameIndex").toInt());
}

TEST_F(PreferencesWindow, GeneralAndTimelineConversions) {
    ApplicationState* state = GetApplicationState();
    // Control to setting.
    struct ToSetting {
        QComboBox* combo;
        int index;
        int* setting;
        int stored;
    };
    // For the time-out box index 0 stores 0 and the later ones index + 1, so 1 gives 2 and 5 gives
    // 6. The full-screen box stores index + 1 from the start. The digits box turns its two entries
    // into 9 and 0.
    const ToSetting toSetting[] = {
        {ui()->comboBox_screenMessageTimeout, 0, &state->onScreenMesssageTimeout, 0},
        {ui()->comboBox_screenMessageTimeout, 1, &state->onScreenMesssageTimeout, 2},
        {ui()->comboBox_screenMessageTimeout, 5, &state->onScreenMesssageTimeout, 6},
        {ui()->comboBox_numberedFrameAdditionStyle, 1, &state->maxNumberFileNameDigits, 0},
        {ui()->comboBox_numberedFrameAdditionStyle, 0, &state->maxNumberFileNameDigits, 9},
        {ui()->comboBox_fullScreenControlsDuration, 0, &state->fullscreenControlTime, 1},
        {ui()->comboBox_fullScreenControlsDuration, 4, &state->fullscreenControlTime, 5},
    };
    for (const ToSetting& row : toSetting) {
        // Moves to another entry first. Setting the index a box already has sends no signal, and
        // the setting would then be checked without having been written.
        row.combo->setCurrentIndex(row.index == 0 ? 1 : 0);
        row.combo->setCurrentIndex(row.index);
        EXPECT_EQ(row.stored, *row.setting)
            << row.combo->objectName().toStdString() << " " << row.index;
    }
    // The slider counts hundredths: 150 becomes 1.5.
    ui()->horizontalSlider_penPressure->setValue(150);
    EXPECT_FLOAT_EQ(1.5f, state->penPressureModifier);

    // Setting to control.
    struct ToControl {
        int* setting;
        int stored;
        QComboBox* combo;
        int index;
    };
    // The way back. The 5 digits are a value the box itself does not store; it shows as index 1
    // and has to stay 5, where a write-back would turn it into 0.
    const ToControl toControl[] = {
        {&state->onScreenMesssageTimeout, 4, ui()->comboBox_screenMessageTimeout, 3},
        {&state->onScreenMesssageTimeout, 0, ui()->comboBox_screenMessageTimeout, 0},
        {&state->maxNumberFileNameDigits, 5, ui()->comboBox_numberedFrameAdditionStyle, 1},
        {&state->maxNumberFileNameDigits, 9, ui()->comboBox_numberedFrameAdditionStyle, 0},
        {&state->fullscreenControlTime, 4, ui()->comboBox_fullScreenControlsDuration, 3},
    };
    for (const ToControl& row : toControl) {
        *row.setting = row.stored;
        dialog->UpdateUI();
        EXPECT_EQ(row.index, row.combo->currentIndex()) << row.combo->objectName().toStdString();
        EXPECT_EQ(row.stored, *row.setting) << "a refresh writes nothing back";
    }
    // Chosen with more digits than the slider holds: it shows 123, and a write-back would leave
    // 1.23 in the state.
    state->penPressureModifier = 1.234f;
    dialog->UpdateUI();
    EXPECT_EQ(123, ui()->horizontalSlider_penPressure->value());
    EXPECT_FLOAT_EQ(1.234f, state->penPressureModifier);
}

TEST_F(PreferencesWindow, AutosaveRowsFollowTheModeAndTheMinuteLabelTheInterval) {
    ApplicationState* state = GetApplicationState();
    ui()->comboBoxAutosaveMode->setCurrentIndex(1);
    EXPECT_TRUE(ui()->spinBoxAutosaveInterval->isEnabled());
    // 1 gives the singular; 2 below gives the plural.
    ui()->spinBoxAutosaveInterval->setValue(1);
    EXPECT_EQ("Minute", ui()->labelAutosaveTimerMinutes->text());
    ui()->spinBoxAutosaveInterval->setValue(2);
    EXPECT_EQ("Minutes", ui()->labelAutosaveTimerMinutes->text());
    // Turning the mode off disables the row's controls but keeps the interval for the next time.
    ui()->comboBoxAutosaveMode->setCurrentIndex(0);
    EXPECT_FALSE(ui()->spinBoxAutosaveInterval->isEnabled());
    EXPECT_FALSE(ui()->pushButton_autoSaveChangeLocation->isEnabled());
    EXPECT_EQ(2, state->autoSaveInterval) << "kept while off";
    EXPECT_DOUBLE_EQ(0.1, ui()->doubleSpinBox_saveFrameScale->minimum());
    EXPECT_DOUBLE_EQ(2.0, ui()->doubleSpinBox_saveFrameScale->maximum());
}

TEST_F(PreferencesWindow, CacheSlidersAreSizedFromTheMachinesMemory) {
    mirelo::test::TempDir dir;
    const auto meminfo = dir / "meminfo";
    {
        // The inner block closes the file, so its text is on disk before the memory is read from
        // it.
        QFile file(QString::fromStdString(meminfo.string()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("MemTotal:       16777216 kB\nMemFree:         1000 kB\n");
    }
    const auto caches = ApplicationState::CacheDefaultsForMemory(GetAvailableRam(meminfo.c_str()));
    // 16777216 kB are 17179869184 bytes; four fifths of that is 13743895347.2, cut to whole bytes.
    EXPECT_EQ(13743895347u, caches.limit);
    ApplicationState* state = GetApplicationState();
    state->cacheSizeLimit = caches.limit;
    state->framePlaybackCacheSizeV2 = caches.frames;
    state->videoPlaybackCacheSize = caches.video;
    state->otioPlaybackCacheSize = caches.video;
    dialog->UpdateUI();
    for (QSlider* slider : {ui()->horizontalSlider_framePlaybackMemoryCache,
                            ui()->horizontalSlider_videoPlaybackMemoryCache,
                            ui()->horizontalSlider_otioPlaybackMemoryCache}) {
        // The sliders count megabytes: 13743895347 / 1048576 is 13107.2, so the largest step is
        // 13107.
        EXPECT_EQ(13107, slider->maximum());
    }
    // Half the limit is 6871947673 bytes, or 6.4 GB.
    EXPECT_EQ("6.40 GB", ui()->label_framePlaybackMemoryCache->text());
    EXPECT_EQ("1.00 GB", ui()->label_videoPlaybackMemoryCache->text());
    EXPECT_EQ("1.00 GB", ui()->label_otioPlaybackMemoryCache->text());
    // The slider's own change keeps whole megabytes.
    EXPECT_EQ(caches.frames >> 20 << 20, state->framePlaybackCacheSizeV2);

    // A machine with 1000 MB: the limit falls below 1 GB, so the 1 GB video cache of the larger
    // machine would not fit and both caches take half the limit.
    const auto small = ApplicationState::CacheDefaultsForMemory(1000LL << 20);
    EXPECT_LT(small.limit, 1ULL << 30);
    EXPECT_EQ(small.limit / 2, small.frames);
    EXPECT_EQ(small.limit / 2, small.video);

    struct Label {
        std::uint64_t megabytes;
        const char* text;
    };
    // The unit changes at exactly 1024 MB; 1023 is still written in megabytes.
    for (const Label& row : {Label{1024, "1.00 GB"}, Label{1023, "1023.00 MB"},
                             Label{512, "512.00 MB"}, Label{1536, "1.50 GB"}}) {
        EXPECT_EQ(row.text, PreferencesDialog::CacheSizeLabel(row.megabytes << 20));
    }
}

TEST_F(PreferencesWindow, TheCacheOfTheItemsKindIsPushedOnceASliderDragEnds) {
    ApplicationState* state = GetApplicationState();
    state->cacheSizeLimit = 8ULL << 30;
    // Three different sizes, so the number that comes back tells which cache was chosen.
    state->framePlaybackCacheSizeV2 = 1000ULL << 20;
    state->videoPlaybackCacheSize = 600ULL << 20;
    state->otioPlaybackCacheSize = 700ULL << 20;
    struct Kind {
        const char* path;
        std::uint64_t size;
    };
    // The suffix decides, whatever its case: .OTIO gets the timeline size, while .otioz gets the
    // frame size, as an image sequence does.
    for (const Kind& row :
         {Kind{"/media/cut.OTIO", 700ULL << 20}, Kind{"/media/cut.otioz", 1000ULL << 20},
          Kind{"/media/clip.mov", 600ULL << 20}, Kind{"/media/frame.0001.exr", 1000ULL << 20}}) {
        EXPECT_EQ(row.size, PreferencesDialog::CacheSizeForPath(row.path)) << row.path;
    }

    MediaController* media = GetMediaController();
    Movie* movie = GetPlaylistController()->NewMovie("/media/clip.mov");
    movie->filePath = "/media/clip.mov";
    auto* backEnd = new CacheRecordingMedia;
    // The back end is set directly, without a load. The movie id goes with it because the size
    // depends on the kind of the current item's path.
    media->currentMedia = backEnd;
    media->currentMovieId = movie->id;
    state->readBehindSizeFrames = 6;
    dialog->UpdateCacheSizeInVLR();
    ASSERT_EQ(1u, backEnd->sizes.size());
    EXPECT_EQ(600ULL << 20, backEnd->sizes.back());
    EXPECT_EQ(6, backEnd->behind);
    // A B item halves it.
    GetCompareController()->compareMedia = new MediaNULL;
    dialog->UpdateCacheSizeInVLR();
    EXPECT_EQ(300ULL << 20, backEnd->sizes.back());
    // Taken away before the drag, which would otherwise push half of what the slider says.
    delete GetCompareController()->compareMedia;
    GetCompareController()->compareMedia = nullptr;

    // A drag: the setting and its label follow every step, the engine hears of it once.
    backEnd->sizes.clear();
    QSlider* slider = ui()->horizontalSlider_videoPlaybackMemoryCache;
    // Acts as a held mouse button, so the following value changes count as steps of one drag.
    slider->setSliderDown(true);
    for (int megabytes : {700, 800, 900, 1024}) {
        slider->setValue(megabytes);
        EXPECT_EQ(static_cast<std::uint64_t>(megabytes) << 20, state->videoPlaybackCacheSize);
    }
    EXPECT_EQ("1.00 GB", ui()->label_videoPlaybackMemoryCache->text());
    // Four steps so far and nothing pushed: the back end would otherwise be resized at every step.
    EXPECT_TRUE(backEnd->sizes.empty());
    slider->setSliderDown(false);
    // Leaves time for the push after the release, and for a second one that would break the count.
    QTest::qWait(300);
    ASSERT_EQ(1u, backEnd->sizes.size());
    EXPECT_EQ(1024ULL << 20, backEnd->sizes.back());

    // The controller lets go of the pointer before the object is deleted, so nothing can reach it
    // afterwards.
    media->currentMedia = nullptr;
    delete backEnd;
    media->currentMovieId = 4294967295U;
}

namespace {

//! A document back end that opens any file and keeps the frame and speed it is given.
class PlayingMedia : public MediaNULL {
public:
    // Accepts any arguments, so an empty file is enough for a load to succeed.
    bool Media_Open(const Media_Open_Args&) override { return true; }
    int Media_GetNumberOfFrames() override { return 100; }
    int Media_GetInPoint() override { return 0; }
    int Media_GetOutPoint() override { return 99; }
    int Media_GetCurrentFrameIndex() override { return frame; }
    void Media_SetCurrentFrameIndex(int index) override { frame = index; }
    double Media_GetPlaySpeed() override { return speed; }
    // Speed and frame arrive in one call, and both are kept so that the test can read what a
    // reopened item was told.
    void Media_SetPlayState(double newSpeed, int index) override {
        speed = newSpeed;
        frame = index;
    }
    int frame = 0;
    double speed = 0.0;
};

} // namespace

TEST_F(PreferencesWindow, ThreadUsageReopensAMovieAtItsFrameAndSpeed) {
    mirelo::test::TempDir dir;
    const QString path = QString::fromStdString((dir / "shown.pdf").string());
    {
        // The file has to exist for the load but stays empty, as the fake does not read it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // The engine's I/O system tells movie files by their suffix.
    auto context = vl::system::Context::create();
    vl::timeline::init(context);
    GetVlrController()->SetContext(context);
    std::vector<PlayingMedia*> opened;
    // A new back end for each open, so the size of the list is the number of opens and its last
    // entry is the one in use.
    SetPdfBackEndForTests([&] {
        opened.push_back(new PlayingMedia);
        return opened.back();
    });
    MediaController* media = GetMediaController();
    Movie* movie = GetPlaylistController()->NewMovie(path.toStdString());
    movie->filePath = path.toStdString();
    ASSERT_TRUE(media->LoadMedia(movie->id, 0));
    ASSERT_EQ(1u, opened.size());
    // A place and a speed that a fresh back end does not start with: frame 12, playing backwards
    // at double speed.
    opened.back()->frame = 12;
    opened.back()->speed = -2.0;
    // The item shows as a movie file: only the movie threads' choice reopens it.
    media->currentMediaPath = "/media/clip.mov";
    ui()->comboBox_framePlaybackThreadUsage->setCurrentIndex(1);
    emit ui()->comboBox_framePlaybackThreadUsage->activated(1);
    // The image-sequence threads do not concern an item that counts as a movie file.
    EXPECT_EQ(1u, opened.size());
    ui()->comboBox_ffmpegThreadUsage->setCurrentIndex(1);
    emit ui()->comboBox_ffmpegThreadUsage->activated(1);
    ASSERT_EQ(2u, opened.size());
    // The controller must hold the new back end; the earlier pointer is not used again.
    EXPECT_EQ(opened.back(), media->currentMedia);
    EXPECT_EQ(12, opened.back()->frame);
    EXPECT_DOUBLE_EQ(-2.0, opened.back()->speed);
    EXPECT_EQ(1, GetApplicationState()->ffmpegPlaybackThreadUsage);
    // Unloaded while the factory is still in place. The factory then has to go because it refers
    // to the local list, and the controller is reset because it holds this test's context.
    media->UnloadMedia(0);
    SetPdfBackEndForTests(nullptr);
    ResetVlrControllerForTests();
}

TEST_F(PreferencesWindow, ThreadUsageOfTheOtherKindReopensNothing) {
    ApplicationState* state = GetApplicationState();
    MediaController* media = GetMediaController();
    Movie* movie = GetPlaylistController()->NewMovie("/media/page.pdf");
    movie->filePath = "/media/page.pdf";
    auto* backEnd = new CacheRecordingMedia;
    media->currentMedia = backEnd;
    media->currentMovieId = movie->id;
    ui()->comboBox_ffmpegThreadUsage->setCurrentIndex(2);
    emit ui()->comboBox_ffmpegThreadUsage->activated(2);
    ui()->comboBox_framePlaybackThreadUsage->setCurrentIndex(0);
    emit ui()->comboBox_framePlaybackThreadUsage->activated(0);
    // Both choices are stored although they reopen nothing; they count for the next item.
    EXPECT_EQ(2, state->ffmpegPlaybackThreadUsage);
    EXPECT_EQ(0, state->framePlaybackThreadUsage);
    EXPECT_EQ(backEnd, media->currentMedia) << "a document is neither kind: not reopened";
    media->currentMedia = nullptr;
    delete backEnd;
    media->currentMovieId = 4294967295U;
}

TEST_F(PreferencesWindow, TheProxyIsAppliedAtEveryDigitAndNeverWithAPortBeyond65535) {
    ApplicationState* state = GetApplicationState();
    state->proxyServer = "proxy.test";
    ui()->checkBoxConnectViaProxy->setChecked(true);
    ASSERT_TRUE(state->useProxy);
    QLineEdit* port = ui()->lineEditProxyPort;
    ASSERT_TRUE(port->isEnabled());
    // Starts from an empty field, so the typed digits alone make up the port.
    port->clear();
    std::vector<int> applied;
    for (QChar digit : QString("8080")) {
        QTest::keyClick(port, digit.toLatin1());
        // Read straight after the key press, without waiting: the proxy must follow within the
        // event.
        applied.push_back(QNetworkProxy::applicationProxy().port());
    }
    EXPECT_EQ((std::vector<int>{8, 80, 808, 8080}), applied);
    EXPECT_EQ("proxy.test", QNetworkProxy::applicationProxy().hostName());
    // A fifth digit would make 80800, beyond 65535, so the state and the proxy keep 8080.
    QTest::keyClick(port, '0');
    EXPECT_EQ(8080, state->proxyPort);
    EXPECT_EQ(8080, QNetworkProxy::applicationProxy().port());
    // Text set from code does not pass through the checks on typing, so the same limit is tried
    // this way too.
    port->setText("99999");
    EXPECT_EQ(8080, state->proxyPort);
    port->clear();
    EXPECT_EQ(0, state->proxyPort) << "an empty port is 0";

    // Off: the fields keep their values but are disabled, and no proxy is used.
    ui()->checkBoxConnectViaProxy->setChecked(false);
    EXPECT_FALSE(port->isEnabled());
    EXPECT_EQ("proxy.test", ui()->lineEditProxyServer->text());
    EXPECT_EQ(QNetworkProxy::NoProxy, QNetworkProxy::applicationProxy().type());
    EXPECT_EQ(65535, ui()->spinBoxAltSyncPort->maximum());
    EXPECT_EQ(1, ui()->spinBoxAltSyncPort->minimum());
}

TEST_F(PreferencesWindow, TheAlternateSyncServerRefusesLoopbackAddresses) {
    ApplicationState* state = GetApplicationState();
    struct Case {
        const char* typed;
        bool refused;
    };
    const Case cases[] = {{"localhost", true},    {" LocalHost ", true}, {"127.0.0.1", true},
                          {"127.1.2.3", true},    {"::1", true},         {"example.test", false},
                          {"192.168.1.10", false}};
    for (const Case& row : cases) {
        state->altSyncServer = "previous.test";
        // Brings the previous server into the field, which a refusal has to put back.
        dialog->UpdateUI();
        shown.clear();
        ui()->lineEditAltSyncServer->setText(row.typed);
        // Setting text from code does not send this signal, and the check happens when editing
        // ends.
        emit ui()->lineEditAltSyncServer->editingFinished();
        // A refusal leaves the old server; an accepted one is stored without surrounding spaces.
        const QString expected = row.refused ? "previous.test" : QString(row.typed).trimmed();
        EXPECT_EQ(expected.toStdString(), state->altSyncServer) << row.typed;
        EXPECT_EQ(expected, ui()->lineEditAltSyncServer->text()) << row.typed;
        EXPECT_EQ(row.refused ? QStringList{"Loopback Address Error"} : QStringList{}, shown)
            << row.typed;
    }
}

TEST_F(PreferencesWindow, ATabChangeResetsBothTestLabels) {
    ui()->label_webConnectionTestResult->setText("Passed");
    ui()->label_syncConnectionTestResult->setText("Failed");
    // The window opens on tab 0, so this is a real change and sends the signal.
    dialog->SetTabCurrentIndex(4);
    EXPECT_EQ("Unknown", ui()->label_webConnectionTestResult->text());
    EXPECT_EQ("Unknown", ui()->label_syncConnectionTestResult->text());
}

TEST_F(PreferencesWindow, DebugSwitchesThatAreNotStoredStartOffAgain) {
    ui()->checkBox_disableSaveFrame->setChecked(true);
    ui()->checkBox_showMireloErrorCodes->setChecked(true);
    EXPECT_TRUE(GetApplicationState()->disableSaveFrame);
    // Hiding saves the settings, so what is missing after the reload was not stored.
    dialog->reject();
    // The window goes before the state it works on is replaced.
    dialog.reset();
    ResetApplicationStateForTests();
    GetApplicationState()->LoadUserPreferences();
    EXPECT_FALSE(GetApplicationState()->disableSaveFrame);
    // This switch is stored. Finding it on also shows that the reload read the file, so the one
    // above is off for the right reason.
    EXPECT_TRUE(GetApplicationState()->mireloShowErrorCodes);
}

TEST_F(PreferencesWindow, EachChangeButtonStoresTheChosenFolderAndShowsIt) {
    ApplicationState* state = GetApplicationState();
    // A member pointer names the setting, so one loop can read and compare three different
    // folders.
    const struct {
        const char* button;
        const char* label;
        std::string ApplicationState::*setting;
    } rows[] = {
        {"button_changeSaveFrameLocation", "label_SaveFrameLocation",
         &ApplicationState::saveFrameFolder},
        {"pushButton_autoSaveChangeLocation", "labelAutosaveLocation",
         &ApplicationState::autoSaveFolder},
        {"pushButton_changeDownloadLocation", "label_DownloadLocation",
         &ApplicationState::downloadFolder},
    };
    QStringList captions;
    QStringList answer;
    // Takes the place of the folder dialog. It returns the local answer as it stands at the click,
    // so the loop can change the reply in between.
    KVFileDialog::answerForTests = [&](const QString& caption, const QString&) {
        captions << caption;
        return answer;
    };
    for (const auto& row : rows) {
        auto* button = dialog->findChild<QPushButton*>(row.button);
        ASSERT_NE(nullptr, button) << row.button;
        button->setEnabled(true); // the autosave row is enabled by its autosave type
        const std::string before = state->*row.setting;
        // An empty list stands for a cancelled dialog.
        answer = {};
        button->click();
        EXPECT_EQ(before, state->*row.setting) << row.button << ": a cancel changes nothing";
        // The button's name is part of the path, so a button that wrote another one's setting
        // would be noticed.
        const QString chosen = QDir::temp().filePath(QString("chosen-") + row.button);
        answer = {chosen};
        button->click();
        EXPECT_EQ(chosen.toStdString(), state->*row.setting) << row.button;
        if (row.label) {
            auto* label = dialog->findChild<ElidedLabel*>(row.label);
            ASSERT_NE(nullptr, label) << row.label;
            // The label may shorten what it displays to fit, so the full text is compared.
            EXPECT_EQ(chosen, label->fullText()) << row.label;
        }
    }
    // Three buttons, clicked twice each: once cancelled and once answered.
    EXPECT_EQ(QStringList(6, "Select Directory"), captions);
    // The function refers to local variables and must not outlive them.
    KVFileDialog::answerForTests = nullptr;
}
