/*
 * Checks how the main window shifts the sound against the picture, sets the volume and picks the
 * output device. The pure rules, such as step size, limits, message texts, icon choice and next
 * volume, are tested first through static functions with plain tables. The fixture tests then
 * trigger real actions and compare the places that must agree: the item, the media controller, the
 * application state and the widgets. Session and preference values are global, so tests set the
 * ones they rely on. Cases that need generated media skip when ffmpeg cannot make it.
 */
#include "app/mainwindow/mainwindow.h"

#include "app/core/applicationcontroller.h"
#include "app/core/applicationstate.h"
#include "app/core/mixpanelcontroller.h"
#include "app/dialogs/volumewidget.h"
#include "app/media/mediacontroller.h"
#include "app/media/movie.h"
#include "app/output/audiosyncdialog.h"
#include "app/playlist/playlistcontroller.h"
#include "app/session/vexa.h"
#include "app/sidepanel/fullscreencontrols.h"

#include "tests/app/mainwindow/mainwindowcommandtest.h"
#include "tests/app/media/enginemediatestsupport.h"

#include "ui_mainwindow.h"
#include "tests/app/session/vexasentrecorder.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QIcon>
#include <QMenu>
#include <QToolButton>

#include <algorithm>

#include <cmath>

namespace {

// Counts whole-name matches, so a command whose name merely contains the given one is not counted.
long countOf(const std::vector<std::string>& names, const std::string& name) {
    return std::count(names.begin(), names.end(), name);
}

TEST(MainWindowAudioOffset, StepsInSecondsAndFramesStopAtFiveSeconds) {
    struct Case {
        double from;
        bool forward;
        bool frames;
        double fps;
        double to;
    };
    // A step is 0.05 s, or one frame, which is 1 / 25 = 0.04 s at 25 fps. Results are held within
    // five seconds either way: 4.99 + 0.04 would be 5.03 and becomes 5.0. A frame step is added to
    // the offset as it stands and not snapped to a frame boundary: 0.01 becomes 0.05. Steps in
    // seconds must work with a frame rate of 0.
    const Case cases[] = {
        {4.98, true, false, 0.0, 5.0},    {5.0, true, false, 0.0, 5.0},
        {-4.98, false, false, 0.0, -5.0}, {-5.0, false, false, 0.0, -5.0},
        {0.0, true, false, 0.0, 0.05},    {0.0, false, false, 0.0, -0.05},
        {0.0, true, true, 25.0, 0.04},    {0.04, true, true, 25.0, 0.08},
        {0.0, false, true, 25.0, -0.04},  {4.99, true, true, 25.0, 5.0},
        {0.01, true, true, 25.0, 0.05},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + (c.forward ? " forward" : " backward") +
                     (c.frames ? " in frames" : " in seconds"));
        // Steps such as 0.05 and 0.04 have no exact binary form, so the sums are compared with a
        // tiny tolerance.
        EXPECT_NEAR(MainWindow::SteppedAudioOffset(c.from, c.forward, c.frames, c.fps), c.to,
                    1e-12);
    }
}

TEST(MainWindowAudioOffset, MessagesCountFramesOrShowSeconds) {
    // The offsets come from real steps and not from literals, so the frame count has to survive
    // their rounding: two steps make 0.08 s, and 0.08 * 25 is shown as 2.
    const double first = MainWindow::SteppedAudioOffset(0.0, true, true, 25.0);
    const double second = MainWindow::SteppedAudioOffset(first, true, true, 25.0);
    const double back = MainWindow::SteppedAudioOffset(0.0, false, true, 25.0);
    EXPECT_EQ(MainWindow::AudioOffsetMessage(first, true, 25.0), "Audio offset: 1 frame");
    EXPECT_EQ(MainWindow::AudioOffsetMessage(second, true, 25.0), "Audio offset: 2 frames");
    // Only exactly one frame forward takes the singular; -1 and 0 use "frames".
    EXPECT_EQ(MainWindow::AudioOffsetMessage(back, true, 25.0), "Audio offset: -1 frames");
    EXPECT_EQ(MainWindow::AudioOffsetMessage(0.0, true, 25.0), "Audio offset: 0 frames");
    EXPECT_EQ(MainWindow::AudioOffsetMessage(5.0, false, 25.0), "Audio offset: 5.00s");
    EXPECT_EQ(MainWindow::AudioOffsetMessage(-0.05, false, 25.0), "Audio offset: -0.05s");
}

// Adds loading of real files to the window fixture, for tests whose actions need an item with
// media behind it.
class MainWindowAudio : public MainWindowCommandTest {
protected:
    //! Loads a file as the only item; its id, or MovieIndex_Invalid.
    unsigned int loadOnly(const std::string& path) {
        PlaylistController::AddMovieArgs args;
        args.filePath = path;
        const int id = GetPlaylistController()->AddMovie(args);
        // AddMovie reports failure as a negative number, which is mapped before the cast. Cast
        // directly, it would turn into a large unsigned id.
        return id < 0 ? MovieIndex_Invalid : static_cast<unsigned int>(id);
    }
};

TEST_F(MainWindowAudio, AnOffsetOf498StepsForwardToFiveAndStays) {
    const enginemedia::Fixtures& media = enginemedia::fixtures();
    if (!media.made) {
        MIRELO_SKIP_MISSING() << "ffmpeg cannot make the fixtures";
    }
    const unsigned int id = loadOnly(media.movie);
    ASSERT_NE(id, MovieIndex_Invalid);
    // The menu actions work on the current item, so the offsets below mean nothing unless the
    // loaded file is that item.
    ASSERT_EQ(GetMediaController()->currentMovieId, id);
    PlaylistController* playlist = GetPlaylistController();
    playlist->GetMovie(id)->audioOffset = 4.98;
    // 4.98 + 0.05 would pass the limit, so the step ends at 5.0. The item keeps the value, and the
    // media controller must hold the same one for playback.
    window->ui->actionMove_Audio_Forward->trigger();
    EXPECT_DOUBLE_EQ(playlist->GetMovie(id)->audioOffset, 5.0);
    EXPECT_DOUBLE_EQ(GetMediaController()->audioOffset, 5.0);
    // A second press at the limit must leave the value where it is.
    window->ui->actionMove_Audio_Forward->trigger();
    EXPECT_DOUBLE_EQ(playlist->GetMovie(id)->audioOffset, 5.0);
    playlist->GetMovie(id)->audioOffset = -4.98;
    window->ui->actionMove_Audio_Backward->trigger();
    EXPECT_DOUBLE_EQ(playlist->GetMovie(id)->audioOffset, -5.0);

    // In frames at the movie's 24 fps: one frame forward from 0.
    GetApplicationState()->audioSyncType = 1;
    playlist->GetMovie(id)->audioOffset = 0.0;
    window->ui->actionMove_Audio_Forward->trigger();
    // One frame at 24 fps is about 0.0417 s, clearly different from the 0.05 s step, so this also
    // shows that the frame setting is in use.
    EXPECT_NEAR(playlist->GetMovie(id)->audioOffset, 1.0 / 24.0, 1e-12);
}

TEST_F(MainWindowAudio, ASingleFrameImageAndNoItemIgnoreTheOffsetCommands) {
    // Nothing has been added yet, so this is the case without an item: the action must neither
    // crash nor move the playback offset.
    window->ui->actionMove_Audio_Forward->trigger();
    EXPECT_DOUBLE_EQ(GetMediaController()->audioOffset, 0.0);
    mirelo::test::TempDir dir;
    const std::string still = (dir / "still.png").string();
    // Makes a single 32x32 red frame. A non-zero exit code means that the tool is missing or
    // failed, and the test is then skipped.
    if (0 != mirelo::test::run("ffmpeg -v error -y -f lavfi -i color=c=red:s=32x32 -frames:v 1 " +
                               enginemedia::shellQuoted(still))) {
        MIRELO_SKIP_MISSING() << "ffmpeg cannot make the image";
    }
    const unsigned int id = loadOnly(still);
    ASSERT_NE(id, MovieIndex_Invalid);
    window->ui->actionMove_Audio_Forward->trigger();
    EXPECT_DOUBLE_EQ(GetPlaylistController()->GetMovie(id)->audioOffset, 0.0);
}

TEST_F(MainWindowAudio, TheAllItemsChoiceAppliesAnOffsetToEveryItem) {
    // Created before the first step, so that it sees every offset command the test counts.
    VexaSentRecorder sent;
    const enginemedia::Fixtures& media = enginemedia::fixtures();
    if (!media.made) {
        MIRELO_SKIP_MISSING() << "ffmpeg cannot make the fixtures";
    }
    PlaylistController* playlist = GetPlaylistController();
    const unsigned int current = loadOnly(media.movie);
    ASSERT_NE(current, MovieIndex_Invalid);
    // These paths lead to no file. The items are only entries in the playlist, which is enough to
    // hold an offset, and the loaded movie stays the current one.
    const unsigned int others[] = {playlist->NewMovie("/nowhere/a.mov")->id,
                                   playlist->NewMovie("/nowhere/b.mov")->id};
    // Offset changes are counted as commands sent to a session, so the user has to be in one.
    GetVexa()->inSession = true;
    // Steps in seconds (the window reads the stored preferences an earlier case may have left).
    GetApplicationState()->audioSyncType = 0;
    AudioSyncDialog* dialog = window->audioSyncDialog;
    ASSERT_NE(dialog, nullptr);

    // Off: a step changes the current item only.
    dialog->setAppliesToAllItems(false);
    window->ui->actionMove_Audio_Forward->trigger();
    EXPECT_DOUBLE_EQ(playlist->GetMovie(current)->audioOffset, 0.05);
    for (const unsigned int id : others) {
        EXPECT_DOUBLE_EQ(playlist->GetMovie(id)->audioOffset, 0.0);
    }
    // Only the current item's change goes out. The later count includes this one.
    EXPECT_EQ(1, countOf(sent.commands(), "AudioOffset"));

    // On (the dialog's check box): the step is given to every item, played and sent for each.
    dialog->findChild<QCheckBox*>("allItemsCheckBox")->setChecked(true);
    EXPECT_TRUE(dialog->appliesToAllItems());
    window->ui->actionMove_Audio_Forward->trigger();
    for (const unsigned int id : {current, others[0], others[1]}) {
        // The others were still at 0.0 and also end at 0.1. They receive the current item's new
        // offset, 0.05 + 0.05, and not a step of their own, which would give 0.05.
        EXPECT_DOUBLE_EQ(playlist->GetMovie(id)->audioOffset, 0.1) << id;
    }
    EXPECT_DOUBLE_EQ(GetMediaController()->audioOffset, 0.1);
    // One command from the first step plus one for each of the three items.
    EXPECT_EQ(4, countOf(sent.commands(), "AudioOffset"));
    // The dialog shows the current item's offset, and an edit in it is applied the same way.
    auto* offset = dialog->findChild<QDoubleSpinBox*>("audioOffsetSpinBox");
    EXPECT_DOUBLE_EQ(offset->value(), 0.1);
    // setValue() emits the same change signal as typing into the box, so this runs the path of a
    // user's edit.
    offset->setValue(-1.5);
    for (const unsigned int id : {current, others[0], others[1]}) {
        EXPECT_DOUBLE_EQ(playlist->GetMovie(id)->audioOffset, -1.5) << id;
    }
    EXPECT_DOUBLE_EQ(GetMediaController()->audioOffset, -1.5);
    // Leaves the global session, so that later tests do not start inside it.
    ResetVexaForTests();
}

TEST(MainWindowVolume, TheIconFollowsTheVolumeAndMute) {
    // Mute wins over the volume: 100 would otherwise show the "up" icon. Unmuted, 0 is off, 1 to
    // 64 is mid and 65 upwards is up.
    EXPECT_EQ(MainWindow::VolumeIconPath(100, true), ":/Resources/volume_mute.svg");
    EXPECT_EQ(MainWindow::VolumeIconPath(0, false), ":/Resources/volume_off.svg");
    EXPECT_EQ(MainWindow::VolumeIconPath(1, false), ":/Resources/volume_mid.svg");
    EXPECT_EQ(MainWindow::VolumeIconPath(64, false), ":/Resources/volume_mid.svg");
    EXPECT_EQ(MainWindow::VolumeIconPath(65, false), ":/Resources/volume_up.svg");
    // The button knows three levels. Anything above 64 drops to 64, 1 to 64 drops to 0, and 0
    // jumps to 128, so a volume set elsewhere joins the cycle at the first press.
    EXPECT_EQ(FullScreenControls::NextVolume(128), 64);
    EXPECT_EQ(FullScreenControls::NextVolume(65), 64);
    EXPECT_EQ(FullScreenControls::NextVolume(64), 0);
    EXPECT_EQ(FullScreenControls::NextVolume(1), 0);
    EXPECT_EQ(FullScreenControls::NextVolume(0), 128);
}

TEST_F(MainWindowAudio, TheFullScreenVolumeButtonCyclesTheVolumeWhereTheSessionAllows) {
    VolumeWidget* volume = window->volumeWidget;
    QToolButton* button = window->ui->toolButtonVolume;
    // An icon cannot be asked for the file it came from, so both icons are drawn at 24x24 and
    // their pixels compared. The expected path goes through GetGraphicForMode first, to get the
    // graphic for the window's current mode.
    const auto shows = [button](const char* path) {
        const QSize size(24, 24);
        return button->icon().pixmap(size).toImage() ==
               QIcon(MainWindow::GetGraphicForMode(path)).pixmap(size).toImage();
    };
    FullScreenControls controls;
    GetApplicationState()->volume = 128;
    // Starts muted at full volume, so the first press has to lift the mute as well as move to 64.
    volume->mute();

    // Each press unmutes the volume control and sets it; playback follows the setting.
    struct Step {
        int volume;
        const char* icon;
    };
    // The steps form a chain from 128 to 64, 0 and back to 128. Each relies on the volume left by
    // the one before, so they cannot be reordered.
    for (const Step step :
         {Step{64, ":/Resources/volume_mid.svg"}, Step{0, ":/Resources/volume_off.svg"},
          Step{128, ":/Resources/volume_up.svg"}}) {
        SCOPED_TRACE(step.volume);
        EXPECT_TRUE(controls.VolumeButtonPressed());
        EXPECT_EQ(GetApplicationState()->volume, step.volume);
        // The volume lives in the application state, the media controller and the control, and a
        // press must bring all three to the same value.
        EXPECT_EQ(GetMediaController()->volume, step.volume);
        EXPECT_FALSE(volume->isMuted());
        EXPECT_EQ(volume->getVolume(), step.volume);
        EXPECT_TRUE(shows(step.icon));
    }

    // The session's volume permission mutes and unmutes the control; the icon says so.
    window->MuteVolume();
    window->UpdateVolumeIcon();
    EXPECT_TRUE(volume->isMuted());
    EXPECT_TRUE(shows(":/Resources/volume_mute.svg"));
    window->UnMuteVolume();
    window->UpdateVolumeIcon();
    // Muting did not touch the stored volume: it is still 128, so the "up" icon returns.
    EXPECT_FALSE(volume->isMuted());
    EXPECT_TRUE(shows(":/Resources/volume_up.svg"));

    // A guest whose host keeps the volume: the press is taken and changes nothing.
    // The permission is the host's, set before this user joins as a guest.
    GetApplicationState()->SetGuestCanControlVolume(false);
    // In a session without being its owner, the user counts as a guest and the host's permission
    // applies.
    GetVexa()->inSession = true;
    // The press still returns true, so the result says that it was handled and not that the volume
    // changed.
    EXPECT_TRUE(controls.VolumeButtonPressed());
    EXPECT_EQ(GetApplicationState()->volume, 128);
    EXPECT_EQ(volume->getVolume(), 128);
    // The host may.
    GetVexa()->owner = true;
    EXPECT_TRUE(controls.VolumeButtonPressed());
    EXPECT_EQ(GetApplicationState()->volume, 64);
    ResetVexaForTests();
}

TEST_F(MainWindowAudio, TheDeviceMenuChecksTheStoredDeviceOnly) {
    QMenu* menu = window->ui->menuAudio_Output;
    ApplicationState* state = GetApplicationState();
    state->audioDeviceName.clear();
    window->UpdateAudioDeviceMenu();
    // Stops the test here if the menu is empty, because front() on an empty list is undefined.
    ASSERT_FALSE(menu->actions().isEmpty());
    QAction* defaultEntry = menu->actions().front();
    EXPECT_EQ(defaultEntry->text(), "Default");
    EXPECT_TRUE(defaultEntry->isChecked());

    // A stored name that no longer matches any entry leaves every entry unchecked.
    state->audioDeviceName = "A device that was unplugged";
    // Not even "Default" may be ticked, as that would claim a device other than the stored one.
    window->UpdateActiveAudioDevice();
    for (QAction* entry : menu->actions()) {
        EXPECT_FALSE(entry->isChecked()) << entry->text().toStdString();
    }

    // An entry beyond the device list (it went away after the menu was made) keeps the default
    // device, and the menu says so.
    QAction stale("A device that was unplugged");
    // An entry's data is its place in the device list. Menu size plus 5 lies past the end whatever
    // devices the machine has.
    stale.setData(static_cast<int>(menu->actions().size()) + 5);
    // The action is not part of the menu, so it is connected to the window's slot by hand.
    QObject::connect(&stale, &QAction::triggered, window.get(), &MainWindow::on_setAudioDevice);
    stale.trigger();
    // The fallback has to reset the device and its name together and move the tick to the first
    // entry. A leftover name would again match no entry.
    EXPECT_EQ(state->audioDevice, vl::audio::DeviceID());
    EXPECT_TRUE(state->audioDeviceName.empty());
    EXPECT_TRUE(menu->actions().front()->isChecked());
    for (QAction* entry : menu->actions().mid(1)) {
        EXPECT_FALSE(entry->isChecked()) << entry->text().toStdString();
    }

    // Choosing "Default" stores the default device.
    state->audioDeviceName = "Something";
    menu->actions().front()->trigger();
    // The default device is stored with number -1 and an empty name.
    EXPECT_EQ(state->audioDevice.number, -1);
    EXPECT_TRUE(state->audioDeviceName.empty());
    EXPECT_TRUE(menu->actions().front()->isChecked());
}

} // namespace
