// The on-viewer controls in full screen: the bar's layout, showing and hiding, the press
// dispatch, the volume rule and the seven menus, painted into images with fake main-window
// entry points.
#include "controlstestsupport.h"

#include "app/mirelo/mirelo.h"
#include "app/sidepanel/fullscreencontrolelements.h"
#include "app/sidepanel/fullscreencontrols.h"
#include "app/sidepanel/fullscreencontroltimeline.h"
#include "tests/app/mirelo/heldmireloqueue.h"

#include <QMouseEvent>
#include <QPointingDevice>
#include <QTabletEvent>
#include <QPainter>

#include <memory>

namespace {

constexpr int viewerWidth = 1280;
constexpr int viewerHeight = 720;
// The bar is this strip plus 8 pixels, so barTop is 720 - 88 = 632. In `cy`, (80 + 8 - 15) / 2 is
// 73 / 2 = 36 in integer division, which gives 632 + 15 + 36 + 8 = 691, the line the buttons are
// placed around.
constexpr int stripHeight = 80;
// barTop 632, the timeline's 15 rows, then the middle of the rest.
constexpr int cy = 632 + 15 + (stripHeight + 8 - 15) / 2 + 8;

} // namespace

// Runs the controls without a real window: sizes come from fake entries, main-window actions end
// in `called`, and time stands still unless a case changes `seconds`.
class FullScreenControlsTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        ResetMireloForTests();
        // Set before the controls are constructed, so that they find the fake sizes from the
        // start. The expected coordinates below rest on these constants.
        timelinebar::Entries& entries = timelinebar::GetEntries();
        entries.viewerSize = [] { return QSize(viewerWidth, viewerHeight); };
        entries.controlBackgroundHeight = [] { return stripHeight; };
        entries.timelineWidgetVisible = [] { return false; };
        entries.timelineSlider = [] { return nullptr; };
        controls = std::make_unique<FullScreenControls>();
        FullScreenControls::MainWindowCalls& calls = controls->calls;
        // Makes a callback that logs a fixed name. `name` is captured by value, since the callback
        // runs long after `record` has returned.
        const auto record = [this](const QString& name) {
            return [this, name] { called << name; };
        };
        calls.stepBack = record("stepBack");
        calls.stepForward = record("stepForward");
        calls.showColourPicker = record("colour");
        calls.showComments = record("comments");
        calls.toggleSidebar = record("sidebar");
        calls.loop = record("loop");
        calls.leaveFullScreen = record("leave");
        // This fake and the next two only log and change no volume, speed or tool. A case that
        // needs the new state afterwards sets it itself.
        calls.setVolume = [this](int volume) { called << QString("volume %1").arg(volume); };
        calls.playbackSpeedChange = [this](float speed) {
            called << QString("speed %1").arg(speed);
        };
        calls.setActiveDrawingTool = [this](int tool) { called << QString("tool %1").arg(tool); };
        // Reads the flag when called, so a case can switch the approval button on after set-up.
        calls.showApproval = [this] { return approvalShown; };
        calls.updateApproval = [this](int value) { called << QString("approval %1").arg(value); };
        calls.setupSubtitles = [this](const QString& id) { called << "subtitles " + id; };
        controls->clock = [this] { return seconds; };
        // Starts shown with 4 seconds left, so a case can paint and press without moving the mouse
        // first.
        controls->controlsShown = true;
        controls->hideAfter = seconds + 4;
    }
    void TearDown() override {
        // The controls hold callbacks into this fixture and read the shared state, so they go
        // before that state is reset.
        controls.reset();
        ResetMireloForTests();
        ControlsTest::TearDown();
    }

    // Painting is also the layout step: it places the buttons and the rows of an open menu, and it
    // hides the controls once their time is over. Cases therefore paint before they press, and
    // again after a change whose effect they want to read.
    QImage paint() {
        QImage image(viewerWidth, viewerHeight, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        controls->Paint(painter);
        painter.end();
        return image;
    }

    static QMouseEvent event(QEvent::Type type, QPoint at, Qt::MouseButton button,
                             Qt::MouseButtons buttons) {
        return QMouseEvent(type, QPointF(at), QPointF(at), button, buttons, Qt::NoModifier);
    }
    // The result tells whether the controls took the event; false leaves it to the viewer.
    bool press(QPoint at) {
        QMouseEvent e = event(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        return controls->MousePressEvent(&e);
    }
    bool release(QPoint at) {
        QMouseEvent e = event(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
        return controls->MouseReleaseEvent(&e);
    }
    bool move(QPoint at, Qt::MouseButtons buttons = Qt::NoButton) {
        QMouseEvent e = event(QEvent::MouseMove, at, Qt::NoButton, buttons);
        // The check that shows the controls runs before the move itself, so a move into the area
        // is taken even if the controls were hidden until then.
        controls->CheckShowFullScreen(&e);
        return controls->MouseMoveEvent(&e);
    }
    static QPoint centre(const FullScreenControlButton* button) { return button->hitRect.center(); }
    //! Opens a menu with its button, paints it and presses the row with that text.
    void choose(FullScreenControlButton* button, FullScreenControls::Menu& menu,
                const QString& text) {
        // The menu has to be closed on entry, because the same button closes an open one and the
        // next assertion would fail.
        ASSERT_TRUE(press(centre(button)));
        ASSERT_TRUE(menu.open);
        paint();
        for (FullScreenControlButton* entry : menu.entries) {
            // Version rows can be padded with spaces, hence the trim.
            if (entry->text.trimmed() == text) {
                EXPECT_TRUE(press(entry->hitRect.center()));
                return;
            }
        }
        ADD_FAILURE() << "no row " << text.toStdString();
    }

    std::unique_ptr<FullScreenControls> controls;
    QStringList called;
    qint64 seconds = 1000000;
    bool approvalShown = false;
};

TEST_F(FullScreenControlsTest, TheBarPlacesItsControls) {
    const QImage image = paint();
    saveShot(image, "fullscreencontrols-bar.png");
    // The width of the time text depends on the font, so what stands to its right is given
    // relative to it: the loop button starts 20 pixels after 102 + tw, and the next three follow
    // at steps of 31.
    const int tw = controls->timeText->width;
    ASSERT_GT(tw, 0);
    EXPECT_EQ(24, controls->volumeButton->x);
    EXPECT_EQ(68, controls->timeFormatButton->x);
    EXPECT_EQ(102, controls->timeText->x);
    EXPECT_EQ(122 + tw, controls->loopButton->x);
    EXPECT_EQ(153 + tw, controls->speedButton->x);
    EXPECT_EQ(184 + tw, controls->versionsButton->x);
    EXPECT_EQ(215 + tw, controls->subtitlesButton->x);
    // The middle group hangs on the viewer's centre at 640: play starts at 624, the step buttons
    // at 567 and 681, whatever the width of the time text.
    EXPECT_EQ(640 - 16, controls->playButton->x);
    EXPECT_EQ(640 - 73, controls->stepBackButton->x);
    EXPECT_EQ(640 + 41, controls->stepForwardButton->x);
    // The right group is counted from the right edge, so the tool button stands at 1280 - 240 =
    // 1040.
    EXPECT_EQ(viewerWidth - 240, controls->toolButton->x);
    EXPECT_EQ(viewerWidth - 204, controls->colourButton->x);
    EXPECT_EQ(viewerWidth - 168, controls->lineSizeButton->x);
    EXPECT_EQ(viewerWidth - 123, controls->commentsButton->x);
    EXPECT_EQ(viewerWidth - 87, controls->sidePanelButton->x);
    EXPECT_EQ(viewerWidth - 48, controls->fullScreenButton->x);
    EXPECT_EQ(cy - 12, controls->volumeButton->y);
    EXPECT_EQ(cy - 12, controls->toolButton->y);
    EXPECT_EQ(cy - 16, controls->playButton->y);
    EXPECT_EQ(cy - 24, controls->playBackground->y);
    EXPECT_EQ(cy - 15, controls->lineSizeButton->y);

    // The bar, a group panel and a button plate.
    const QColor bar = image.pixelColor(400, viewerHeight - 3);
    // The bar is translucent, and premultiplied storage rounds its colour when it is read back.
    // Hence `near` here and exact colours for the opaque plates.
    EXPECT_EQ(196, bar.alpha());
    EXPECT_TRUE(near(QColor(41, 41, 41), bar));
    EXPECT_EQ(QColor(55, 55, 55), image.pixelColor(64, cy));
    EXPECT_EQ(QColor(71, 71, 71), image.pixelColor(controls->speedButton->x - 1, cy));
    EXPECT_EQ(QColor(55, 55, 55), image.pixelColor(viewerWidth - 243, cy));
    // Above the bar nothing is painted.
    EXPECT_EQ(0, image.pixelColor(400, 632 - 1).alpha());
    EXPECT_EQ(196, image.pixelColor(400, 632).alpha());
}

TEST_F(FullScreenControlsTest, TheTimeTextShowsThePlaceholderOfItsStyle) {
    // No media is loaded, so the known styles show their placeholders. Style 7 has none and must
    // give an empty text, not keep the one of the style before it.
    const std::pair<int, QString> cases[] = {
        {0, "- / -"}, {1, "--:--:--"}, {2, "--:--:--:--"}, {3, "- + -"}, {7, ""}};
    for (const auto& [style, text] : cases) {
        GetApplicationState()->timeCodeStyle = style;
        paint();
        EXPECT_EQ(text, controls->timeText->text) << style;
    }
}

TEST_F(FullScreenControlsTest, ShowsOnlyInTheControlAreaAndHidesAfterItsTime) {
    controls->controlsShown = false;
    GetApplicationState()->fullscreenControlTime = 1;
    // The area that shows the controls starts at 720 - 80 = 640: a move at y 639 is left to the
    // viewer, one at y 640 is taken.
    EXPECT_FALSE(move({300, viewerHeight - stripHeight - 1}));
    EXPECT_FALSE(controls->controlsShown);
    EXPECT_TRUE(move({300, viewerHeight - stripHeight}));
    EXPECT_TRUE(controls->controlsShown);
    // With a time of 1, the controls still show exactly one second after the move; it takes
    // another second before a paint hides them.
    seconds += 1;
    paint();
    EXPECT_TRUE(controls->controlsShown);
    seconds += 1;
    paint();
    EXPECT_FALSE(controls->controlsShown);

    // Hiding closes the menus and ends a handle drag.
    controls->controlsShown = true;
    controls->speedMenu.open = true;
    controls->timeline->outHandleDragging = true;
    controls->HideFullScreenControls();
    EXPECT_FALSE(controls->controlsShown);
    EXPECT_FALSE(controls->speedMenu.open);
    EXPECT_FALSE(controls->timeline->outHandleDragging);
}

TEST_F(FullScreenControlsTest, TheVolumeButtonCyclesUnlessTheHostKeepsIt) {
    load(100);
    paint();
    const std::pair<int, QPixmap*> steps[] = {{64, &controls->volumeMidIcon},
                                              {0, &controls->volumeOffIcon},
                                              {128, &controls->volumeUpIcon}};
    for (const auto& [volume, icon] : steps) {
        EXPECT_TRUE(press(centre(controls->volumeButton)));
        EXPECT_EQ(volume, GetApplicationState()->volume);
        paint();
        // Copies of a pixmap share its cache key, so equal keys mean the same icon without
        // comparing pixels.
        EXPECT_EQ(icon->cacheKey(), controls->volumeButton->pixmap.cacheKey()) << volume;
    }
    EXPECT_EQ(QStringList({"volume 64", "volume 0", "volume 128"}), called);

    // A guest without the right: refused, taken, nothing changes, an open menu stays.
    GetApplicationState()->SetGuestCanControlVolume(false);
    GetVexa()->inSession = true;
    controls->speedMenu.open = true;
    called.clear();
    // The press is refused yet still taken, so it does not reach the viewer as a click on the
    // picture.
    EXPECT_TRUE(press(centre(controls->volumeButton)));
    EXPECT_EQ(128, GetApplicationState()->volume);
    EXPECT_TRUE(called.isEmpty());
    EXPECT_TRUE(controls->speedMenu.open);
}

TEST_F(FullScreenControlsTest, ButtonsCallTheMainWindowAndPressesAreTakenInTheArea) {
    ControlsMedia* back = load(100);
    paint();
    EXPECT_TRUE(press(centre(controls->stepBackButton)));
    EXPECT_TRUE(press(centre(controls->stepForwardButton)));
    EXPECT_TRUE(press(centre(controls->colourButton)));
    EXPECT_TRUE(press(centre(controls->commentsButton)));
    EXPECT_TRUE(press(centre(controls->sidePanelButton)));
    EXPECT_TRUE(press(centre(controls->loopButton)));
    // A release over another button must not leave full screen. Leaving happens on the release
    // over its own button, which is why "leave" is logged without a press before it.
    EXPECT_FALSE(release(centre(controls->loopButton)) && called.contains("leave"));
    EXPECT_TRUE(release(centre(controls->fullScreenButton)));
    EXPECT_EQ(
        QStringList({"stepBack", "stepForward", "colour", "comments", "sidebar", "loop", "leave"}),
        called);
    // The play button toggles playback.
    EXPECT_TRUE(press(centre(controls->playButton)));
    // Play acts on the loaded media and leaves no entry in `called`, so the media's speed is
    // checked instead.
    EXPECT_NE(0.0, back->speed);

    // The speed button opens its menu, then closes it.
    EXPECT_TRUE(press(centre(controls->speedButton)));
    EXPECT_TRUE(controls->speedMenu.open);
    EXPECT_TRUE(press(centre(controls->speedButton)));
    EXPECT_FALSE(controls->speedMenu.open);

    // Without the right to see versions the versions button opens nothing and is gray.
    EXPECT_TRUE(press(centre(controls->versionsButton)));
    EXPECT_FALSE(controls->versionsMenu.open);
    paint();
    EXPECT_EQ(QColor(Qt::gray), controls->versionsButton->textColour);

    // A press in the area away from the controls is taken and closes an open menu; one above
    // it closes the menus and goes to the viewer.
    controls->toolsMenu.open = true;
    // y 710 is in the area and y 300 above it. Both presses close the menu, but only the first is
    // kept from the viewer.
    EXPECT_TRUE(press({400, viewerHeight - 10}));
    EXPECT_FALSE(controls->toolsMenu.open);
    controls->toolsMenu.open = true;
    EXPECT_FALSE(press({400, 300}));
    EXPECT_FALSE(controls->toolsMenu.open);
}

TEST_F(FullScreenControlsTest, TabletEventsAreTakenLikeMouseEvents) {
    load(100);
    paint();
    const QPointF at = centre(controls->volumeButton);
    QTabletEvent press(QEvent::TabletPress, QPointingDevice::primaryPointingDevice(), at, at, 1.0,
                       0, 0, 0, 0, 0, Qt::NoModifier, Qt::LeftButton, Qt::LeftButton);
    EXPECT_TRUE(controls->MousePressEvent(&press));
    EXPECT_EQ(64, GetApplicationState()->volume);
    controls->controlsShown = false;
    const QPointF bottom(300, viewerHeight - 2);
    QTabletEvent move(QEvent::TabletMove, QPointingDevice::primaryPointingDevice(), bottom, bottom,
                      1.0, 0, 0, 0, 0, 0, Qt::NoModifier, Qt::NoButton, Qt::NoButton);
    // Same order as in move(): first the check that shows the controls, then the move.
    controls->CheckShowFullScreen(&move);
    EXPECT_TRUE(controls->controlsShown);
    EXPECT_TRUE(controls->MouseMoveEvent(&move));
}

TEST_F(FullScreenControlsTest, RenderMenuCoversItsRowsFromTheAnchorUp) {
    std::vector<FullScreenControlButton*> entries;
    for (int i = 0; i < 3; ++i) {
        // The rows stay owned by the case, which deletes them at the end; RenderMenu only places
        // and paints them.
        entries.push_back(new FullScreenControlButton(0, 0, 60, 24, ":/Resources/check.svg", ""));
    }
    QImage image(400, 600, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    const QRectF rect = controls->RenderMenu(painter, 100, 500, entries);
    painter.end();
    // The menu grows upwards from its anchor, so the rectangle is normalized before its edges are
    // read.
    const QRectF covered = rect.normalized();
    EXPECT_EQ(100.0, covered.left());
    EXPECT_EQ(200.0, covered.right());
    // Three rows of 40 pixels above the anchor: 500 - 120 = 380.
    EXPECT_EQ(380.0, covered.top());
    EXPECT_EQ(500.0, covered.bottom());
    // The first entry is the lowest row. QRect's corner points are inclusive, so a row that starts
    // at 460 and is 40 high ends at 499.
    EXPECT_EQ(QRect(QPoint(100, 460), QPoint(199, 499)), entries[0]->hitRect);
    EXPECT_EQ(QRect(QPoint(100, 380), QPoint(199, 419)), entries[2]->hitRect);
    EXPECT_EQ(107, entries[0]->x);
    // The icon is centred in its row: (40 - 24) / 2 = 8, and 460 + 8 = 468.
    EXPECT_EQ(468, entries[0]->y);
    for (FullScreenControlButton* entry : entries) {
        delete entry;
    }
}

TEST_F(FullScreenControlsTest, TheFixedMenusListTheirRowsTopDown) {
    // Entries are stored from the bottom row up, so they are read backwards to get the order seen
    // on screen.
    const auto rows = [](const FullScreenControls::Menu& menu) {
        QStringList texts;
        for (auto entry = menu.entries.rbegin(); entry != menu.entries.rend(); ++entry) {
            texts << (*entry)->text;
        }
        return texts;
    };
    EXPECT_EQ(QStringList({"0.25x", "0.5x", "0.75x", "1x", "1.25x", "1.5x", "1.75x", "2x"}),
              rows(controls->speedMenu));
    EXPECT_EQ(QStringList({"Brush", "Arrow", "Circle", "Rectangle", "Line", "Cross", "Text",
                           "Laser", "Zoom", "Select", "Eye Dropper"}),
              rows(controls->toolsMenu));
    EXPECT_EQ(QStringList({"64px", "32px", "16px", "8px", "4px", "2px", "1px"}),
              rows(controls->lineSizeMenu));
    EXPECT_EQ(QStringList({"Frames", "Time", "Timecode", "Feet"}), rows(controls->timeFormatMenu));
}

TEST_F(FullScreenControlsTest, ChoosingFromTheFixedMenus) {
    load(100);
    paint();
    choose(controls->speedButton, controls->speedMenu, "1.5x");
    choose(controls->toolButton, controls->toolsMenu, "Circle");
    choose(controls->lineSizeButton, controls->lineSizeMenu, "16px");
    choose(controls->timeFormatButton, controls->timeFormatMenu, "Timecode");
    // Speed and tool go through the main-window calls. Line width and time style are written
    // straight into the application state and so leave no entry here.
    EXPECT_EQ(QStringList({"speed 1.5", "tool 8"}), called);
    EXPECT_EQ(16, GetApplicationState()->lineWidth);
    EXPECT_EQ(2, GetApplicationState()->timeCodeStyle);
    EXPECT_FALSE(controls->timeFormatMenu.open);

    // Only the current speed carries the check.
    GetMediaController()->playbackRate = 1.0F;
    controls->speedMenu.open = true;
    paint();
    for (FullScreenControlButton* entry : controls->speedMenu.entries) {
        EXPECT_EQ("1x" == entry->text, entry->iconVisible) << entry->text.toStdString();
    }
    // A move over the open menu is taken.
    EXPECT_TRUE(move(controls->speedMenu.entries[3]->hitRect.center()));
}

TEST_F(FullScreenControlsTest, TheApprovalMenuFollowsItsStatus) {
    load(100);
    approvalShown = true;
    // Each pair holds the value passed on when the row is chosen and the row's text. The first
    // pair becomes the top row, which is the last entry.
    controls->UpdateApprovalMenu("REQUESTED",
                                 {{0, "Approve"}, {1, "Reject"}, {2, "Cancel Request"}});
    EXPECT_EQ("Set Approval", controls->approvalLabel->text);
    EXPECT_EQ(QColor(219, 132, 0), controls->approvalColour);
    const QImage image = paint();
    EXPECT_EQ(QColor(219, 132, 0), image.pixelColor(controls->approvalButton->x - 1, cy));
    ASSERT_EQ(3U, controls->approvalMenu.entries.size());
    EXPECT_EQ("Approve", controls->approvalMenu.entries[2]->text);
    EXPECT_EQ("Cancel Request", controls->approvalMenu.entries[0]->text);
    ASSERT_TRUE(press(centre(controls->approvalButton)));
    ASSERT_TRUE(controls->approvalMenu.open);
    paint();
    // The middle row is "Reject", whose value 1 is passed on.
    EXPECT_TRUE(press(controls->approvalMenu.entries[1]->hitRect.center()));
    EXPECT_EQ(QStringList({"approval 1"}), called);
    EXPECT_FALSE(controls->approvalMenu.open);

    // An unknown status: blank button, no label, the plate as it was.
    controls->UpdateApprovalMenu("SOMETHING", {{0, "Approve"}});
    EXPECT_EQ("", controls->approvalLabel->text);
    EXPECT_EQ(QColor(219, 132, 0), controls->approvalColour);
    EXPECT_EQ(0, qAlpha(controls->approvalButton->pixmap.toImage().pixel(12, 12)));
    EXPECT_EQ(1U, controls->approvalMenu.entries.size());
}

TEST_F(FullScreenControlsTest, TheVersionsMenuListsPromotedAndActiveVersions) {
    load(100);
    Movie* movie = GetPlaylistController()->GetMovie(item);
    movie->mireloAssetId = "asset";
    movie->mireloVersionId = "b";
    // The promoted version "a" is labelled v1 and names its target v2 in the field before; the
    // active "b" has no target.
    movie->mireloVersions = {{"a", "v2", "v1", "PROMOTED"}, {"b", "", "v2", "ACTIVE"}};
    controls->BuildMireloVersionsMenu();
    // The label is that of the version whose id equals `mireloVersionId`, here "b".
    EXPECT_EQ("v2", controls->versionLabel);
    ASSERT_EQ(2U, controls->versionsMenu.entries.size());
    // The later version is the last entry and so the top row. Its text is filled up to 20
    // characters, while the promoted row's text stays at its 17.
    EXPECT_EQ(QString("v2").leftJustified(20, ' '), controls->versionsMenu.entries[1]->text);
    EXPECT_EQ("v1 Promoted to v2", controls->versionsMenu.entries[0]->text);
    // The token and the role together let the versions button turn white and open its menu.
    MireloInstance()->authToken = "token";
    MireloInstance()->userRoles = {"web_can_view_versions"};
    paint();
    EXPECT_EQ(QColor(Qt::white), controls->versionsButton->textColour);
    EXPECT_EQ("v2", controls->versionsButton->text);
    HeldMireloQueue held;
    // A promoted row can be pressed but requests nothing. It still closes the menu, or the second
    // choose() could not open it again.
    choose(controls->versionsButton, controls->versionsMenu, "v1 Promoted to v2");
    EXPECT_TRUE(held.requests().empty());
    choose(controls->versionsButton, controls->versionsMenu, "v2");
    ASSERT_EQ(1U, held.requests().size());
    // The asset id ends the path, while the version id travels in the parameters.
    EXPECT_EQ("/API/assets/v1/assets/asset/", held.requests().front().first);
    EXPECT_EQ("b", held.requests().front().second.value("versionId").toString());

    // Without versions: "v1" and an empty menu.
    movie->mireloVersions.clear();
    controls->BuildMireloVersionsMenu();
    EXPECT_EQ("v1", controls->versionLabel);
    EXPECT_TRUE(controls->versionsMenu.entries.empty());
}

TEST_F(FullScreenControlsTest, TheSubtitlesMenuNamesItsLanguagesAndIsBuiltOnce) {
    load(100);
    GetPlaylistController()->GetMovie(item)->subtitleTrackId = "s1";
    SubtitleTranscription english;
    english.subtitleId = "s1";
    english.language = "en";
    SubtitleTranscription french;
    french.subtitleType = SubtitleTranscription::Transcription;
    french.subtitleId = "s2";
    french.language = "fr";
    MireloInstance()->subtitles = {english, french};
    paint();
    ASSERT_TRUE(press(centre(controls->subtitlesButton)));
    // A copy of the row pointers. Equal pointers later mean that the rows themselves were kept,
    // not replaced by new ones with the same texts.
    const std::vector<FullScreenControlButton*> built = controls->subtitlesMenu.entries;
    ASSERT_EQ(3U, built.size());
    EXPECT_EQ("English", built[2]->text);
    EXPECT_TRUE(built[2]->iconVisible);
    // A transcription is told apart by its prefix, and the code "fr" is shown as a language name.
    EXPECT_EQ("Transcription - French", built[1]->text);
    EXPECT_FALSE(built[1]->iconVisible);
    EXPECT_EQ("Subtitles Off", built[0]->text);
    EXPECT_TRUE(built[0]->iconVisible);
    // Closing and opening again rebuilds nothing.
    EXPECT_TRUE(press(centre(controls->subtitlesButton)));
    EXPECT_TRUE(press(centre(controls->subtitlesButton)));
    EXPECT_EQ(built, controls->subtitlesMenu.entries);
    QImage image = paint();
    saveShot(image, "fullscreencontrols-subtitles-menu.png");
    EXPECT_TRUE(press(built[0]->hitRect.center()));
    EXPECT_EQ(QStringList({"subtitles "}), called);
    // The same row objects are read again, so choosing a row changes their icons without
    // rebuilding the list.
    for (FullScreenControlButton* entry : built) {
        EXPECT_FALSE(entry->iconVisible);
    }
    // A new current subtitle rebuilds the list with its check.
    GetPlaylistController()->GetMovie(item)->subtitleTrackId = "s2";
    controls->BuildMireloSubtitlesMenu();
    ASSERT_EQ(3U, controls->subtitlesMenu.entries.size());
    // Index 1 is the French row, which belongs to "s2".
    EXPECT_TRUE(controls->subtitlesMenu.entries[1]->iconVisible);
}
