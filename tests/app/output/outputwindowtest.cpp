/*
 * Drives the main window's output device, media plus audio and audio dialogs through their
 * widgets, then checks the controllers and the fake output behind them. A test calls makeContext
 * before it builds its MainWindow, which decides whether the engine sees the fake device or none.
 * Movies and sounds come from ffmpeg, and the tests that need them skip when it fails. Device,
 * viewer and playback results arrive some time after the action that causes them, so the tests
 * poll for them. The controllers are global, so TearDown has to undo what a test left in them.
 */
#include "tests/app/mainwindow/mainwindowtestsupport.h"
#include "tests/app/mainwindow/windowtestenvironment.h"

#include "app/core/surfaceformat.h"
#include "app/dialogs/kvfiledialog.h"
#include "app/mainwindow/mainwindow.h"
#include "app/media/mediabase.h"
#include "app/media/vlrcontroller.h"
#include "app/output/audiochannelitem.h"
#include "app/output/audiochannelsdialog.h"
#include "app/output/audiosyncdialog.h"
#include "app/output/mediaplusaudiodialog.h"
#include "app/output/outputdevicedialog.h"
#include "app/sidepanel/sidebar.h"
#include "app/viewer/glwidget.h"

#include "tests/app/support/apptestsupport.h"
#include "tests/fakes/httpstestserver.h"

#include <engine/core/Context.h>
#include <engine/device/DevicesSystem.h>
#include <engine/device/FakeDriver.h>
#include <engine/device/Init.h>
#include <engine/device/OutputDevice.h>
#include <engine/timeline/System.h>

#include "ui_mainwindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QSpinBox>
#include <QSurfaceFormat>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

namespace {

// Callers assert on the result when later steps need the condition. pause and the loudness loop
// ignore it, as their condition is only a clock.
bool waitFor(const std::function<bool()>& condition, int ms = 20000) {
    return mirelo::test::waitUntil(condition, ms);
}

// The condition turns true once more than ms have passed. A pause above 20000 would run into
// waitFor's default limit.
void pause(int ms) {
    QElapsedTimer timer;
    timer.start();
    waitFor([&] { return timer.elapsed() > ms; });
}

//! Runs ffmpeg with the arguments into a file of the test home; empty when it fails.
QString ffmpegFile(const QString& name, const QStringList& args) {
    const QString file = QDir(mirelo::apptest::testHome()).filePath(name);
    QProcess ffmpeg;
    // The -y option replaces a file left by an earlier test, where ffmpeg would otherwise refuse
    // or ask. The output path has to follow the input and codec arguments.
    ffmpeg.start("ffmpeg", QStringList{"-y", "-v", "error"} + args + QStringList{file});
    // The wait also returns false when ffmpeg could not be started, so a machine without it gets
    // the empty string too. The exit code means something only after the wait succeeded, hence the
    // order.
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0) {
        return QString();
    }
    return file;
}

//! 2 s of blue at 25 fps, without sound.
QString blueMovie() {
    // The missing audio stream matters as much as the colour: one test expects a peak of exactly
    // zero from this movie. 640x360 has the same 16:9 shape as the 1920x1080 output frame.
    return ffmpegFile("blue.mov", {"-f", "lavfi", "-i", "color=c=blue:s=640x360:r=25:d=2", "-c:v",
                                   "mjpeg", "-q:v", "2"});
}

//! 2 s of a stereo 440 Hz tone.
QString toneWav() {
    // The sine source is mono; -ac 2 makes it stereo, which gives the two channel strips that the
    // audio dialog test counts.
    return ffmpegFile("tone.wav",
                      {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=2",
                       "-ac", "2", "-c:a", "pcm_s16le"});
}

void saveShot(QWidget* widget, const QString& name) {
    QDir().mkpath(MIRELO_TEST_OUTPUT);
    // A picture that cannot be saved fails the test but does not stop it.
    EXPECT_TRUE(widget->grab().save(QString(MIRELO_TEST_OUTPUT) + "/" + name));
}

// Gives zero without a current media and for an empty peak list, so it can be polled before
// playback has measured anything.
float largestPeak() {
    MediaBase* media = GetMediaController()->currentMedia;
    const std::vector<float> peaks = media ? media->Media_GetAudioPeaks() : std::vector<float>();
    return peaks.empty() ? 0.F : *std::max_element(peaks.begin(), peaks.end());
}

// Holds the fake driver and the engine context for one test. Each test's MainWindow is a local
// variable, so it is destroyed before TearDown takes the controller and the context away.
class OutputWindow : public mainwindowtest::WindowTest {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() == "offscreen") {
            MIRELO_SKIP_MISSING() << "No display to open the window on";
        }
        // Qt applies the default format to surfaces created afterwards, so it is set before any
        // window of the test exists.
        QSurfaceFormat::setDefaultFormat(PlayerSurfaceFormat(false));
        WindowTest::SetUp();
        // Written out before the test builds its MainWindow; TearDown removes the whole Main group
        // again.
        settings().setValue("Main/lastViewedWhatIsNew", "v1.0.5");
        settings().sync();
    }

    //! The engine context as the program makes it; with the fake device when asked.
    void makeContext(bool fakeDevice) {
        // The driver is chosen before device::init runs, and the controller gets the context only
        // when both init calls are done.
        vl::bmd::DevicesSystem::setDriverForTests(fakeDevice ? driver : nullptr);
        context = vl::system::Context::create();
        vl::timeline::init(context);
        vl::device::init(context);
        GetVlrController()->SetContext(context);
    }

    void TearDown() override {
        // The answer set by a test captures that test's local strings by reference, so it must not
        // outlive the test.
        KVFileDialog::answerForTests = nullptr;
        settings().remove("Main");
        settings().sync();
        WindowTest::TearDown();
        // The controller was handed the context, so it is reset before the fixture drops its own
        // reference. The driver override goes last, when the context has been released here.
        ResetVlrControllerForTests();
        context.reset();
        vl::bmd::DevicesSystem::setDriverForTests(nullptr);
    }

    static QSettings& settings() {
        // One store serves all tests of the process, so a value left in it would be seen by the
        // next test.
        static QSettings store(QSettings::IniFormat, QSettings::UserScope, "mirelo",
                               "DuruvaDezira");
        return store;
    }

    //! Adds the movie as the current item and waits until the viewer shows it.
    ::testing::AssertionResult show(MainWindow& window, const QString& movie) {
        PlaylistController::AddMovieArgs args(movie.toStdString());
        args.makeCurrent = true;
        // A negative result means that nothing was added; otherwise it is the id of the movie.
        if (GetPlaylistController()->AddMovie(args) < 0) {
            return ::testing::AssertionFailure() << "the movie was not added";
        }
        if (!waitFor([&] { return 1 == window.getRenderTarget(); })) {
            return ::testing::AssertionFailure() << "the viewer page was not shown";
        }
        GLWidget* viewer = GetViewController()->GetRenderTarget();
        // Each poll renders a frame itself, so the wait does not depend on the window system
        // asking for a repaint.
        if (!waitFor([&] {
                viewer->RenderFrame();
                return viewer->frameShown;
            })) {
            return ::testing::AssertionFailure() << "no frame was shown";
        }
        return ::testing::AssertionSuccess();
    }

    // The test framework builds a new fixture for each test, so no output from an earlier test is
    // left in the driver. It is created even for tests that pass false to makeContext and never
    // install it.
    std::shared_ptr<vl::bmd::FakeDriver> driver = std::make_shared<vl::bmd::FakeDriver>();
    std::shared_ptr<vl::system::Context> context;
};

TEST_F(OutputWindow, WithoutADeviceTheDeviceChoicesAreEmptyAndDisabled) {
    makeContext(false);
    MainWindow window;
    window.show();
    OutputDeviceDialog* dialog = window.outputDeviceDialog;
    ASSERT_NE(dialog, nullptr);
    // The View menu's entry opens it.
    window.ui->actionOutput_Device->trigger();
    ASSERT_TRUE(waitFor([&] { return dialog->isVisible(); }));
    for (const char* name : {"deviceComboBox", "displayModeComboBox", "pixelTypeComboBox"}) {
        auto* box = dialog->findChild<QComboBox*>(name);
        ASSERT_NE(box, nullptr) << name;
        EXPECT_EQ(0, box->count()) << name;
        EXPECT_FALSE(box->isEnabled()) << name;
    }
    EXPECT_FALSE(dialog->findChild<QCheckBox*>("enabledCheckBox")->isEnabled());
    // The audio output choices do not come from the device, so all four are listed without one.
    EXPECT_EQ(4, dialog->findChild<QComboBox*>("audioOutputComboBox")->count());
    pause(200);
    saveShot(dialog, "output-device-dialog-no-device.png");
    dialog->hide();
}

TEST_F(OutputWindow, TheFakeDeviceEnabledFromTheDialogShowsThePlayingMovie) {
    const QString movie = blueMovie();
    if (movie.isEmpty()) {
        MIRELO_SKIP_MISSING() << "ffmpeg could not make the movie";
    }
    makeContext(true);
    MainWindow window;
    window.resize(1280, 800);
    window.show();
    ASSERT_TRUE(show(window, movie));

    OutputDeviceDialog* dialog = window.outputDeviceDialog;
    dialog->show();
    auto* device = dialog->findChild<QComboBox*>("deviceComboBox");
    // The list is filled some time after the dialog is shown, so the count is polled before the
    // first entry is read.
    ASSERT_TRUE(waitFor([&] { return 1 == device->count(); }));
    EXPECT_EQ("Fake Output", device->itemText(0).toStdString());
    EXPECT_EQ(1, dialog->findChild<QComboBox*>("displayModeComboBox")->count());
    // The device frame is 1920x1080, so a scale of 0.5 gives the 960 and 540 expected below.
    dialog->findChild<QDoubleSpinBox*>("overlayScaleSpinBox")->setValue(0.5);
    auto* enabled = dialog->findChild<QCheckBox*>("enabledCheckBox");
    ASSERT_TRUE(enabled->isEnabled());
    enabled->click();
    // The output is created after the click returns. Its pointer is used further down, so the test
    // stops here if it never appears.
    ASSERT_TRUE(waitFor([&] { return driver->getOutput() != nullptr; }));
    EXPECT_TRUE(GetMediaController()->outputDeviceActive);

    // The viewer's output size follows the device's, scaled by the overlay scale.
    ASSERT_TRUE(waitFor([&] { return 960 == GetViewController()->outputDeviceWidth; }));
    EXPECT_EQ(540, GetViewController()->outputDeviceHeight);

    GetMediaController()->TogglePlay();
    // TogglePlay only flips the state, so this makes sure that the flip started playback rather
    // than stopped it.
    ASSERT_TRUE(GetMediaController()->IsMediaPlaying());
    auto fake = driver->getOutput();
    std::shared_ptr<vl::image::Image> frame;
    const auto centreIsBlue = [&] {
        // A timeout of zero never blocks here; waitFor does the repeating. The frame is kept
        // outside the lambda so that its size can be checked after the wait.
        frame = fake->waitForFrame(0, std::chrono::milliseconds(0));
        if (!frame) {
            return false;
        }
        // Row 540 and column 960 are the centre of the frame: (540 * 1920 + 960) * 4 is byte
        // 4151040, at four bytes a pixel and rows without padding.
        const uint8_t* p = frame->getData() + (540 * 1920 + 960) * 4;
        // Blue is the third byte. The limits leave room for the small colour errors of MJPEG and
        // of the conversion to the output, so exact 0 and 255 are not asked for.
        return p[0] < 40 && p[1] < 40 && p[2] > 215;
    };
    EXPECT_TRUE(waitFor(centreIsBlue));
    // A frame of the wrong colour still has its size checked; only a missing one ends the test.
    ASSERT_TRUE(frame);
    EXPECT_EQ(1920, frame->getWidth());
    EXPECT_EQ(1080, frame->getHeight());
    saveShot(dialog, "output-device-dialog-fake-device.png");
    GetMediaController()->TogglePlay();

    // Every choice survives a save and a load.
    dialog->findChild<QComboBox*>("audioOutputComboBox")->setCurrentIndex(2);
    dialog->findChild<QComboBox*>("videoLevelsComboBox")->setCurrentIndex(0);
    dialog->findChild<QCheckBox*>("sdi444CheckBox")->setChecked(true);
    dialog->findChild<QSpinBox*>("annotationBrightnessSpinBox")->setValue(70);
    dialog->findChild<QCheckBox*>("annotationsDuringPlaybackCheckBox")->setChecked(true);
    OutputDeviceController* controller = GetOutputDeviceController();
    controller->SavePreferences();
    // Both the settings and the device model are copied by value, so the overwriting below does
    // not touch the expected values.
    const OutputDeviceSettings saved = controller->settings;
    const vl::bmd::DevicesModelData model = controller->GetDevicesModel()->observeData()->get();
    EXPECT_TRUE(saved.enabled);
    EXPECT_EQ(2, saved.audioOutput);
    EXPECT_EQ(0, saved.videoLevels);
    EXPECT_FLOAT_EQ(0.5F, saved.overlayScale);
    // Overwrites the live state first. Without this the comparisons after LoadPreferences would
    // hold even if it loaded nothing.
    controller->GetDevicesModel()->setDeviceEnabled(false);
    controller->GetDevicesModel()->setVideoLevels(vl::image::VideoLevels::LegalRange);
    controller->settings = OutputDeviceSettings();
    controller->LoadPreferences();
    EXPECT_EQ(saved, controller->settings);
    EXPECT_EQ(model, controller->GetDevicesModel()->observeData()->get());
    dialog->hide();
}

TEST_F(OutputWindow, AddMediaPlusAudioPlaysTheItemWithThatSound) {
    const QString movie = blueMovie();
    const QString tone = toneWav();
    if (movie.isEmpty() || tone.isEmpty()) {
        MIRELO_SKIP_MISSING() << "ffmpeg could not make the media";
    }
    makeContext(false);
    MainWindow window;
    window.resize(1280, 800);
    window.show();
    // The mixer measures the channels' peaks.
    window.audioChannelsDialog->show();
    auto* mixer = window.audioChannelsDialog->findChild<QCheckBox*>("enableMixerCheckBox");
    // A click toggles the box, so it is sent only when the mixer is off; otherwise it would switch
    // the mixer off.
    if (!mixer->isChecked()) {
        mixer->click();
    }
    window.audioChannelsDialog->hide();

    // Both browse buttons ask through this one hook, and only the caption tells them apart: with
    // "Audio" in it the answer is the tone, otherwise the movie.
    KVFileDialog::answerForTests = [&](const QString& caption, const QString&) {
        return QStringList{caption.contains("Audio") ? tone : movie};
    };
    bool driven = false;
    // The menu entry opens a modal dialog and returns only when that closes, so the dialog has to
    // be operated from a timer running in its event loop. This local name hides the fixture's
    // driver.
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<MediaPlusAudioDialog*>(QApplication::activeModalWidget());
        // Ticks before the dialog is up do nothing, and driven keeps a later tick from operating
        // it a second time.
        if (!dialog || driven) {
            return;
        }
        driven = true;
        auto* ok = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
        // Nothing has been chosen yet, so the dialog must not be acceptable.
        EXPECT_FALSE(ok->isEnabled());
        dialog->findChild<QPushButton*>("browseMediaButton")->click();
        dialog->findChild<QPushButton*>("browseAudioButton")->click();
        EXPECT_EQ(movie, dialog->mediaFilePath());
        EXPECT_EQ(tone, dialog->audioFilePath());
        saveShot(dialog, "media-plus-audio-dialog.png");
        // Closes the dialog, which lets the trigger call below return.
        ok->click();
    });
    driver.start(50);
    window.ui->actionAdd_Media_plus_Audio->trigger();
    driver.stop();
    // Still false if the entry opened no such dialog, in which case none of the checks in the
    // timer ran.
    ASSERT_TRUE(driven);

    MediaController* media = GetMediaController();
    ASSERT_TRUE(waitFor([&] { return media->currentMedia && media->GetNumberOfFrames() > 1; }));
    media->TogglePlay();
    EXPECT_TRUE(waitFor([&] { return largestPeak() > 0.01F; }, 10000));
    media->TogglePlay();

    // The movie alone has no sound.
    PlaylistController::AddMovieArgs args(movie.toStdString());
    args.makeCurrent = true;
    // The dialog has already added this same path, together with the tone, so a second item for it
    // must be allowed.
    args.allowDuplicate = true;
    const int alone = GetPlaylistController()->AddMovie(args);
    ASSERT_GE(alone, 0);
    // Until the switch is done the peaks could still belong to the item with the tone.
    ASSERT_TRUE(waitFor([&] { return media->currentMovieId == static_cast<unsigned int>(alone); }));
    media->TogglePlay();
    float loudest = 0.F;
    QElapsedTimer timer;
    timer.start();
    // The condition samples the peak at every poll and ends after a second, so a short sound
    // anywhere in that time would be kept in loudest.
    waitFor([&] {
        loudest = std::max(loudest, largestPeak());
        return timer.elapsed() > 1000;
    });
    EXPECT_EQ(0.F, loudest);
    media->TogglePlay();
}

TEST_F(OutputWindow, TheAudioDialogsShowTheirControls) {
    const QString movie = blueMovie();
    const QString tone = toneWav();
    if (movie.isEmpty() || tone.isEmpty()) {
        MIRELO_SKIP_MISSING() << "ffmpeg could not make the media";
    }
    makeContext(false);
    MainWindow window;
    window.resize(1280, 800);
    window.show();
    PlaylistController::AddMovieArgs args(movie.toStdString());
    args.makeCurrent = true;
    // Pairs the sound with the movie directly in the arguments, without the dialog.
    args.audioFilePath = tone.toStdString();
    ASSERT_GE(GetPlaylistController()->AddMovie(args), 0);
    MediaController* media = GetMediaController();
    ASSERT_TRUE(waitFor([&] { return media->currentMedia && media->GetNumberOfFrames() > 1; }));

    // The offset in frames at 25 frames per second.
    GetApplicationState()->audioSyncType = 1;
    AudioSyncDialog* sync = window.audioSyncDialog;
    // 0.2 s at 25 frames per second is the 5 frames expected in the box. In the other direction,
    // -10 frames are -10 / 25 = -0.4 s in the media.
    sync->setAudioOffsetInMovie(0.2);
    sync->show();
    // Refreshes the controls at once, because which of them are visible decides the size checked
    // next.
    sync->updateUINow();
    // The window takes the size of its controls, a stored or default size of a bigger window
    // notwithstanding.
    sync->resize(640, 480);
    EXPECT_EQ(sync->sizeHint(), sync->size());
    // 240 is half the height just asked for, so the request cannot have taken effect.
    EXPECT_LT(sync->height(), 240);
    auto* frames = sync->findChild<QSpinBox*>("audioOffsetFramesSpinBox");
    ASSERT_NE(frames, nullptr);
    EXPECT_TRUE(frames->isVisible());
    EXPECT_EQ(5, frames->value());
    EXPECT_FALSE(sync->findChild<QDoubleSpinBox*>("audioOffsetSpinBox")->isVisible());
    frames->setValue(-10);
    EXPECT_DOUBLE_EQ(-0.4, media->audioOffset);
    pause(200);
    saveShot(sync, "audio-sync-dialog-frames.png");
    sync->hide();

    // One strip per channel of the stereo sound; a strip's volume reaches the media.
    AudioChannelsDialog* channels = window.audioChannelsDialog;
    channels->show();
    ASSERT_EQ(2U, channels->items().size());
    auto* volume = channels->items()[1]->findChild<QSlider*>("volumeSlider");
    // The slider counts in percent and the state holds a factor: 40 becomes 0.4, and the reset
    // brings back 100 and 1.
    volume->setValue(40);
    EXPECT_FLOAT_EQ(0.4F, GetApplicationState()->audioChannels[1].volume);
    channels->findChild<QPushButton*>("resetAllButton")->click();
    EXPECT_FLOAT_EQ(1.F, GetApplicationState()->audioChannels[1].volume);
    EXPECT_EQ(100, volume->value());
    pause(200);
    saveShot(channels, "audio-channels-dialog.png");

    // The side panel's strips and the dialog's show the same channels: a change on either
    // side is on the other at once, both ways.
    window.ShowSidebar(true);
    Sidebar* panel = window.getSidebar();
    panel->SetSidebarView(6);
    ASSERT_TRUE(panel->IsAudioChannelsVisible());
    // Strips are found by object name, so channel 1 is "AudioChannelItem1" in both places. The
    // owner decides which of the two is meant, and the result is null if it has no such strip.
    const auto strip = [](QWidget* owner, int channel) {
        return owner->findChild<AudioChannelItem*>(QString("AudioChannelItem%1").arg(channel));
    };
    ASSERT_NE(nullptr, strip(panel, 1));
    // One change made on one side and looked for on the other. The value is used for sliders only;
    // a button is just switched on.
    struct Change {
        const char* what;
        bool fromPanel;
        const char* control;
        int value;
    };
    // The changes add up on channel 1. Each slider value differs from the one before it, as in 30
    // and then 70 for the volume, because a slider given its present value sends no signal.
    const Change changes[] = {
        {"dialog volume", false, "volumeSlider", 30}, {"dialog pan", false, "panSlider", -60},
        {"panel volume", true, "volumeSlider", 70},   {"panel pan", true, "panSlider", 25},
        {"dialog mute", false, "muteButton", 1},      {"panel solo", true, "soloButton", 1},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        QWidget* from = strip(c.fromPanel ? static_cast<QWidget*>(panel) : channels, 1);
        QWidget* to = strip(c.fromPanel ? static_cast<QWidget*>(channels) : panel, 1);
        ASSERT_NE(nullptr, from);
        ASSERT_NE(nullptr, to);
        // The lookup is by type and name, so it gives null for the two button names and the else
        // branch takes them.
        if (auto* slider = from->findChild<QSlider*>(c.control)) {
            slider->setValue(c.value);
            EXPECT_EQ(c.value, to->findChild<QSlider*>(c.control)->value());
        } else {
            from->findChild<QToolButton*>(c.control)->setChecked(true);
            EXPECT_TRUE(to->findChild<QToolButton*>(c.control)->isChecked());
        }
        // Channel 0 is left as it was.
        EXPECT_EQ(100, strip(panel, 0)->findChild<QSlider*>("volumeSlider")->value());
    }
    // Reset is pressed in the dialog only, yet the panel's strip must go from 70 back to 100 and
    // lose its mute.
    channels->findChild<QPushButton*>("resetAllButton")->click();
    EXPECT_EQ(100, strip(panel, 1)->findChild<QSlider*>("volumeSlider")->value());
    EXPECT_FALSE(strip(panel, 1)->findChild<QToolButton*>("muteButton")->isChecked());
    pause(200);
    saveShot(&window, "audio-channels-side-panel.png");
    channels->hide();
}

} // namespace
