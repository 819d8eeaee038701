// The drawing tools, line widths, text sizes and the drawing colour of the main window.
#include "tests/app/mainwindow/mainwindowcommandtest.h"

#include "app/annotations/displaystore.h"
#include "app/annotations/undoredomanager.h"
#include "app/core/applicationhooks.h"
#include "app/media/medianull.h"
#include "app/media/movie.h"
#include "app/reviewsync/reviziz.h"
#include "app/session/vexa.h"
#include "app/session/vexacontroller.h"
#include "app/viewer/viewcontroller.h"
#include "tests/app/support/reviewsyncsent.h"
#include "app/colour/colourpickerdialog.h"

#include "ui_mainwindow.h"
#include "tests/app/session/vexasentrecorder.h"

#include <QActionGroup>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

#include <algorithm>

namespace {

// Base for the cases on drawing state. The session, review and display objects it resets are
// reached through global getters, so what one case leaves in them would otherwise be seen by the
// next.
class DrawingSlots : public MainWindowCommandTest {
protected:
    void SetUp() override {
        ResetVexaForTests();
        ResetRevizizForTests();
        ResetDisplayStoreForTests();
        MainWindowCommandTest::SetUp();
        // Cases start outside a session. Those that look at sent messages switch this to true
        // themselves, after this set-up has run.
        GetVexa()->inSession = false;
    }
    void TearDown() override {
        // The base goes first, so its tear-down still finds the stores as the case left them; the
        // resets then clear what remains.
        MainWindowCommandTest::TearDown();
        ResetVexaForTests();
        ResetRevizizForTests();
        ResetDisplayStoreForTests();
    }

    //! A text annotation made the viewer's active entry, as typing on the viewer does.
    DisplayStoreEntryScreenNote* activeNote() {
        // The cases read the new size or colour back through this pointer after handing it to the
        // store, so nothing here deletes it.
        auto* note = new DisplayStoreEntryScreenNote;
        note->id = "note";
        note->movieId = 1;
        GetDisplayStore()->AddDisplayEntry(note, true);
        GetViewController()->activeEntryId = note->id;
        return note;
    }

    // findChild gives null for a name the window does not have, so the strings passed in must
    // match the actions' object names exactly.
    QAction* action(const char* name) { return window->findChild<QAction*>(name); }
};

// The width comes from an action's position in the group, doubling at each step: position 3 gives
// 8 and must check action_line8 and none of the other sizes.
TEST_F(DrawingSlots, LineSizesFollowTheGroupPositionAndCheckTheirMenuItem) {
    const QList<QAction*> sizes = window->lineSizeActionGroup->actions();
    ASSERT_EQ(7, sizes.size());
    const int widths[] = {1, 2, 4, 8, 16, 32, 64};
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        // The slot is called directly, so Qt does not toggle the item as a real click would. The
        // checks below therefore test what the slot itself sets.
        window->lineSizeActionGroup_triggered(sizes[i]);
        EXPECT_EQ(widths[i], GetApplicationState()->lineWidth);
        const QString checked = QStringLiteral("action_line%1").arg(widths[i]);
        for (int w : widths) {
            const QString name = QStringLiteral("action_line%1").arg(w);
            EXPECT_EQ(name == checked, window->findChild<QAction*>(name)->isChecked()) << w;
        }
    }
    // This action has no position in the group. The loop ended on 64, so reading 2 proves that the
    // slot sets a width here and does not just keep the last one.
    QAction outside("elsewhere");
    window->lineSizeActionGroup_triggered(&outside);
    EXPECT_EQ(2, GetApplicationState()->lineWidth);
    // Goes through the action's signal this time, which also covers the connection to the slot.
    action("action_line32")->trigger();
    EXPECT_EQ(32, GetApplicationState()->lineWidth);
    EXPECT_TRUE(action("action_line32")->isChecked());
}

TEST_F(DrawingSlots, ToolsReachTheViewerAndTheButtonShowsTheirIcon) {
    const struct {
        const char* action;
        int tool;
    } tools[] = {{"actionPencil", 0},  {"actionArrow", 1},  {"actionSquare", 2},
                 {"actionText", 3},    {"actionZoom_2", 4}, {"actionColour_Picker_Tool", 5},
                 {"actionLine", 6},    {"actionLaser", 7},  {"actionEllipse", 8},
                 {"actionSelect", 9},  {"actionCross", 10}, {"actionCircle", 998},
                 {"actionEraser", 999}};
    ViewController* view = GetViewController();
    for (const auto& row : tools) {
        SCOPED_TRACE(row.action);
        // Stands for a text annotation still being typed. It is set again for each row because
        // picking a tool must empty it.
        view->activeEntryId = "typing";
        action(row.action)->trigger();
        EXPECT_EQ(row.tool, view->GetCurrentDrawingTool());
        EXPECT_TRUE(view->activeEntryId.empty());
        // Tool ids double as positions in drawingToolIcons except for the two large ones: 998
        // shows the icon at 8, the one the ellipse uses, and 999 the one at 0, the pencil's.
        const int shown = 998 == row.tool ? 8 : (999 == row.tool ? 0 : row.tool);
        // Copies of a QIcon share their cache key, so equal keys show that the button holds this
        // very icon without comparing pixels.
        EXPECT_EQ(window->drawingToolIcons.at(shown).cacheKey(),
                  window->ui->drawingToolsToolButton->icon().cacheKey());
    }
    // The button's menu hands its entries' tool ids on.
    for (QAction* entry : window->drawingToolsActionGroup->actions()) {
        // Each entry carries its tool id in data(), so a new menu entry is covered here without
        // being added to the table above.
        entry->trigger();
        EXPECT_EQ(entry->data().toInt(), view->GetCurrentDrawingTool())
            << entry->text().toStdString();
    }
    // The picker's eye-dropper button follows the tool: selected while the eye dropper is on.
    auto* picker = window->colourPickerDialog->findChild<QPushButton*>("pushButton_Picker");
    ASSERT_NE(nullptr, picker);
    // An icon loaded afresh from a path has a cache key of its own, so here the rendered 24 by 24
    // pixels are compared instead.
    const auto shows = [picker](const char* path) {
        return picker->icon().pixmap(24, 24).toImage() == QIcon(path).pixmap(24, 24).toImage();
    };
    // The tool is set on the view controller and not through a menu action, so the icon refresh is
    // called by hand.
    view->SetCurrentDrawingTool(5);
    window->UpdateDrawingToolIcon();
    EXPECT_TRUE(shows(":/Resources/colourpickerselected.svg"));
    view->SetCurrentDrawingTool(999);
    window->UpdateDrawingToolIcon();
    EXPECT_TRUE(shows(":/Resources/colourpicker.svg"));
}

// The chosen size must land in three places: the application state, the active annotation and the
// menu's check marks. Medium is picked last, right after 20, so its 14 cannot be a leftover of the
// starting state.
TEST_F(DrawingSlots, TextSizesReachTheMenuAndTheActiveTextAnnotation) {
    DisplayStoreEntryScreenNote* note = activeNote();
    const struct {
        const char* action;
        int size;
    } sizes[] = {{"actionSmall", 10}, {"actionLarge", 20}, {"actionMedium", 14}};
    for (const auto& row : sizes) {
        SCOPED_TRACE(row.action);
        action(row.action)->trigger();
        EXPECT_EQ(row.size, GetApplicationState()->screenNoteFontSize);
        EXPECT_EQ(row.size, note->fontSize);
        for (const char* name : {"actionSmall", "actionMedium", "actionLarge"}) {
            // One side is made a std::string so that the text is compared; two plain char pointers
            // would compare addresses.
            EXPECT_EQ(std::string(name) == row.action, action(name)->isChecked()) << name;
        }
    }
}

TEST_F(DrawingSlots, ANewColourIsStoredAppliedAndSentAndTheSameOneChangesNothing) {
    VexaSentRecorder sent;
    ApplicationState* state = GetApplicationState();
    Vexa* vexa = GetVexa();
    vexa->inSession = true;
    ReviewSyncSent review;
    // Makes sure there is a current movie and keeps an id that is already set. The fallback of 1
    // is also the movie id activeNote gives its annotation.
    if (MovieIndex_Invalid == GetMediaController()->currentMovieId) {
        GetMediaController()->currentMovieId = 1;
    }
    // Passing the colour already stored is the "same one" case: neither recorder may see a
    // message.
    window->currentColorHasChanged(QColor(state->rV2, state->gV2, state->bV2));
    EXPECT_TRUE(sent.texts.empty());
    EXPECT_TRUE(review.texts.empty());

    DisplayStoreEntryScreenNote* note = activeNote();
    auto* square = new DisplayStoreEntrySquare;
    square->id = "square";
    GetDisplayStore()->AddDisplayEntry(square, false);
    ViewController* view = GetViewController();
    // Two annotations can take the colour at once: the note as the active entry, and the square as
    // the selection, with tool 9 (actionSelect) in use. Both are expected to turn red.
    view->SetCurrentDrawingTool(9);
    view->activeEntryId = "note";
    view->selectEntry = new DisplayStoreEntrySelect;
    view->selectEntry->selectedId = "square";

    window->currentColorHasChanged(QColor(255, 0, 0));
    EXPECT_EQ(255, state->rV2);
    EXPECT_EQ(0, state->gV2);
    EXPECT_EQ(0, state->bV2);
    EXPECT_EQ(255, note->r);
    EXPECT_EQ(255, square->r);
    int r = 0;
    int g = 0;
    int b = 0;
    GetVexaController()->MyColour(r, g, b);
    EXPECT_EQ(QColor(255, 0, 0), QColor(r, g, b));
    // One message goes out although two annotations were recoloured. The colour is its third
    // argument, written as upper-case hex.
    ASSERT_EQ(1U, sent.texts.size());
    EXPECT_EQ("SvrSetUserData", sent.message(0).command);
    EXPECT_EQ("#FF0000", sent.message(0).args.at(2));
    // The search only asks that the square was reported as finished; other entries and their order
    // are left open.
    const std::vector<std::string> atoms = review.atoms();
    EXPECT_NE(atoms.end(), std::find(atoms.begin(), atoms.end(), "finished SQUARE"));

    window->currentColorHasChanged(QColor(255, 0, 0));
    // A default QColor is invalid but reads as 0, 0, 0. It must be turned down before its parts
    // are used, or it would count as a change from red to black.
    window->currentColorHasChanged(QColor());
    EXPECT_EQ(1U, sent.texts.size());
}

TEST_F(DrawingSlots, TheColourPickerOpensOnTheDrawingColour) {
    ApplicationState* state = GetApplicationState();
    // Three different values, so that swapped channels would show up in the comparison.
    state->rV2 = 1;
    state->gV2 = 2;
    state->bV2 = 3;
    int updates = 0;
    QObject::connect(window->colourPickerDialog, &ColourPickerDialog::updateUINow,
                     [&updates] { ++updates; });
    window->ui->selectColourToolButton->click();
    EXPECT_EQ(QColor(1, 2, 3), window->colourPickerDialog->currentColor());
    EXPECT_EQ(1, updates);
    // The refresh shows the colour in the red, green and blue spin boxes.
    auto* red = window->colourPickerDialog->findChild<QSpinBox*>("spinBox_R");
    ASSERT_NE(nullptr, red);
    EXPECT_EQ(1, red->value());
    window->UpdateColorInColorDialog(QColor(9, 8, 7));
    EXPECT_EQ(QColor(9, 8, 7), window->colourPickerDialog->currentColor());
    // The click above opened the dialog, so it is closed again before the window is torn down.
    window->colourPickerDialog->hide();
}

//! A paused item of 100 frames whose current frame the case sets.
class FrameMedia : public MediaNULL {
public:
    int Media_GetNumberOfFrames() override { return 100; }
    double Media_GetTargetFramesPerSecond() override { return 24.0; }
    // Ignores the first argument and keeps the index, so a jump made through either setter shows
    // at once in frame and no playback runs.
    void Media_SetPlayState(double, int index) override { frame = index; }
    int Media_GetCurrentFrameIndex() override { return frame; }
    void Media_SetCurrentFrameIndex(int index) override { frame = index; }
    int frame = 0;
};

//! The slots with a current movie at frame 10 and the session joined.
class MovieSlots : public DrawingSlots {
protected:
    void SetUp() override {
        // Must come first: the base set-up resets the session and sets inSession to false, which
        // would undo the lines below.
        DrawingSlots::SetUp();
        movie = GetPlaylistController()->NewMovie("/media/first.mov");
        media = new FrameMedia;
        media->movieId = movie->id;
        media->frame = 10;
        GetMediaController()->currentMedia = media;
        GetMediaController()->currentMovieId = movie->id;
        GetVexa()->inSession = true;
        // The menus follow the current item at the window's next refresh: now.
        window->UpdateMenuItems();
        // Answers in place of a dialog and notes the title. It captures this and reads answer at
        // the moment of the call, so a case can change its reply between two triggers.
        GetApplicationHooks().askQuestion = [this](const QString& title, const QString&,
                                                   const QString&, const QString&) {
            questions.push_back(title.toStdString());
            return answer;
        };
    }
    void TearDown() override {
        // The fixture owns the media item. The controller lets go of it before the delete, so the
        // base tear-down cannot reach a freed object.
        GetMediaController()->currentMedia = nullptr;
        delete media;
        // The hook set above points to this fixture, so it has to go before the fixture does.
        ResetApplicationHooksForTests();
        DrawingSlots::TearDown();
    }

    // Adds a square to the current movie. With local false, toSave is off, which the cases use for
    // a published drawing. xRotation counts only with in360, where it also sets the field of view:
    // 2.0 gives 62, so different rotations give different camera settings.
    DisplayStoreEntrySquare* drawing(const std::string& id, int frame, bool in360 = false,
                                     bool local = true, float xRotation = 0.0F) {
        auto* entry = new DisplayStoreEntrySquare;
        entry->id = id;
        entry->movieId = movie->id;
        entry->frameNumber = frame;
        entry->toSave = local;
        if (in360) {
            entry->xRotation = xRotation;
            entry->yRotation = 0.0F;
            entry->fieldOfView = 60 + static_cast<int>(xRotation);
        }
        GetDisplayStore()->AddDisplayEntry(entry, false);
        return entry;
    }

    std::vector<std::string> sentNames() { return recorder.commands(); }

    // Collects from before SetUp onwards, so a case that compares the whole list of commands calls
    // clear() first if earlier steps have sent something.
    VexaSentRecorder recorder;
    Movie* movie = nullptr;
    FrameMedia* media = nullptr;
    std::vector<std::string> questions;
    bool answer = false;
};

// The movie keeps the number as given while the menu shows the nearest end: 130 is stored as 130
// but checks the 100 item, and -5 is stored as -5 but checks Off.
TEST_F(MovieSlots, TracingChecksOneOfFiveItemsWhateverTheOpacity) {
    const struct {
        int opacity;
        const char* checked;
    } rows[] = {{0, "action_tracingOff"}, {25, "action_tracing25"},   {50, "action_tracing50"},
                {75, "action_tracing75"}, {100, "action_tracing100"}, {130, "action_tracing100"},
                {-5, "action_tracingOff"}};
    const char* const names[] = {"action_tracingOff", "action_tracing25", "action_tracing50",
                                 "action_tracing75", "action_tracing100"};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.opacity);
        window->setTracingOpacity(row.opacity);
        EXPECT_EQ(row.opacity, movie->tracingOpacity);
        for (const char* name : names) {
            EXPECT_EQ(std::string(name) == row.checked, action(name)->isChecked()) << name;
            EXPECT_TRUE(action(name)->isEnabled());
        }
    }
    // Stops the case here when nothing was sent, since the next line reads the last message.
    ASSERT_FALSE(recorder.texts.empty());
    EXPECT_EQ((std::vector<std::string>{"-5", "255", "255", "255"}), recorder.last().args);
    GetMediaController()->currentMovieId = MovieIndex_Invalid;
    window->UpdateTracingOpacityMenus();
    EXPECT_FALSE(action("action_tracing50")->isEnabled());
    EXPECT_TRUE(action("action_tracingOff")->isChecked());
}

TEST_F(MovieSlots, MarkersAreSetOncePerFrameAndClearedForASequencesMembers) {
    action("actionAdd_Marker")->trigger();
    // The frame already has its marker, so the second trigger must send nothing: the list below
    // holds a single AddMarker.
    action("actionAdd_Marker")->trigger();
    EXPECT_TRUE(GetDisplayStore()->HasMarker(movie->id, 10));
    EXPECT_EQ((std::vector<std::string>{"AddMarker"}), sentNames());
    action("actionClear_marker_on_current_frame")->trigger();
    EXPECT_FALSE(GetDisplayStore()->HasMarker(movie->id, 10));

    Movie* member = GetPlaylistController()->NewMovie("/media/member.mov");
    Movie* sequence = GetPlaylistController()->NewMovie("/media/sequence");
    // The sequence is cleared through its members: the marker on the member goes, while the one on
    // the first movie, which is not a member, stays.
    sequence->sequenceMembers = {member->id};
    GetDisplayStore()->AddMarker(member->id, 3);
    GetDisplayStore()->AddMarker(movie->id, 4);
    GetMediaController()->currentMovieId = sequence->id;
    recorder.clear();
    action("actionClear_All_Markers_On_Current_Movie")->trigger();
    EXPECT_FALSE(GetDisplayStore()->HasMarkers(member->id));
    EXPECT_TRUE(GetDisplayStore()->HasMarker(movie->id, 4));
    EXPECT_EQ((std::vector<std::string>{"RemoveMarkersOnMovie"}), sentNames());
}

// Only the drawing that is on frame 10, local and made outside 360 mode may go. Each of the other
// three differs from it in exactly one of these points.
TEST_F(MovieSlots, ClearingAFrameKeepsPublishedAndOtherModeDrawingsAndCanBeUndone) {
    DisplayStore* store = GetDisplayStore();
    drawing("mine", 10);
    drawing("published", 10, false, false);
    drawing("in360", 10, true);
    drawing("elsewhere", 11);
    auto* empty = new DisplayStoreEntryNote;
    empty->movieId = movie->id;
    empty->frameNumber = 10;
    store->AddNote(empty);
    // Empties the history after the set-up, so the undo below takes back the clearing and not one
    // of the additions.
    GetUndoRedoManager()->clear();
    action("actionClear_curent_frame")->trigger();
    EXPECT_EQ(nullptr, store->GetDisplayEntry("mine"));
    EXPECT_NE(nullptr, store->GetDisplayEntry("published"));
    EXPECT_NE(nullptr, store->GetDisplayEntry("in360"));
    EXPECT_NE(nullptr, store->GetDisplayEntry("elsewhere"));
    EXPECT_EQ(nullptr, store->GetNote(movie->id, 10)) << "an empty note goes";
    action("actionUndo")->trigger();
    EXPECT_NE(nullptr, store->GetDisplayEntry("mine"));
    EXPECT_EQ(4U, store->entries.size());

    // A note with text stays and gets a new thumbnail.
    auto* written = new DisplayStoreEntryNote;
    written->movieId = movie->id;
    written->frameNumber = 11;
    written->text = "keep";
    store->AddNote(written);
    // Frame 11 is cleared while the current frame is 10: the arguments decide, not the position of
    // the media.
    window->clearAnnotationsOnFrame(movie->id, 11, true);
    EXPECT_EQ(written, store->GetNote(movie->id, 11));
    EXPECT_EQ(nullptr, store->GetDisplayEntry("elsewhere"));
}

TEST_F(MovieSlots, ClearingTheMovieAsksAndCancelChangesNothing) {
    drawing("mine", 10);
    drawing("published", 12, false, false);
    GetDisplayStore()->AddMarker(movie->id, 10);
    answer = false;
    action("actionClear_all_frams_on_movie")->trigger();
    EXPECT_EQ((std::vector<std::string>{"Clear All Drawings On Movie"}), questions);
    EXPECT_EQ(2U, GetDisplayStore()->entries.size());
    answer = true;
    action("actionClear_all_frams_on_movie")->trigger();
    // Unlike clearing one frame, clearing the movie also takes the published drawing, and the
    // markers with it.
    EXPECT_TRUE(GetDisplayStore()->entries.empty());
    EXPECT_FALSE(GetDisplayStore()->HasMarkers(movie->id));
    EXPECT_EQ("RemoveMarkersOnMovie", sentNames().back());
}

TEST_F(MovieSlots, The360QuestionIsAskedOnceAndNoIsRemembered) {
    drawing("in360", 10, true);
    answer = false;
    window->CheckFor360Drawings();
    // The first "no" is remembered in the movie's camera360Declined, so this second call must not
    // ask; the list below still has one title.
    window->CheckFor360Drawings();
    EXPECT_EQ((std::vector<std::string>{"360 Annotations"}), questions);
    EXPECT_FALSE(GetApplicationState()->video360Enabled);
    movie->camera360Declined = false;
    answer = true;
    window->CheckFor360Drawings();
    EXPECT_TRUE(GetApplicationState()->video360Enabled);
    EXPECT_EQ("Camera360Settings", sentNames().back());
}

// A step in 360 mode first goes through the different cameras of the current frame and only then
// to the next annotated frame. Going back enters a frame at its last camera.
TEST_F(MovieSlots, StepsThroughTheCameraSettingsOfAFrameBeforeMovingOn) {
    GetApplicationState()->video360Enabled = true;
    drawing("a", 10, true, true, 1.0F);
    drawing("b", 10, true, true, 2.0F);
    drawing("c", 10, true, true, 3.0F);
    drawing("d", 20, true, true, 4.0F);
    // Index 0 counts as the camera now in view, so the first step forward shows index 1.
    window->cameraViewIndex = 0;
    // Nothing annotated on another movie: no step to frame -1.
    GetApplicationState()->video360Enabled = false;
    Movie* bare = GetPlaylistController()->NewMovie("/media/bare.mov");
    GetMediaController()->currentMovieId = bare->id;
    action("actionNext_Annotated_Frame")->trigger();
    EXPECT_EQ(10, media->frame);
    GetMediaController()->currentMovieId = movie->id;
    GetApplicationState()->video360Enabled = true;
    std::vector<float> shown;
    // Three steps from index 0 on frame 10: its second camera, its third, then frame 20, whose
    // only camera has rotation 4.
    for (int step = 0; step < 3; ++step) {
        action("actionNext_Annotated_Frame")->trigger();
        shown.push_back(movie->camera360X);
    }
    EXPECT_EQ(20, media->frame);
    action("actionPrevious_Annotated_Frame")->trigger();
    EXPECT_EQ(10, media->frame);
    shown.push_back(movie->camera360X);
    ASSERT_EQ(4U, shown.size());
    // The order of the distinct settings is the store's; the steps walk it through.
    const std::vector<Drawing360Camera> cameras =
        GetDisplayStore()->GetUniqueCameraSettingsOnFrame(movie->id, 10);
    // Needed before indexing: the three squares on frame 10 differ in rotation and field of view,
    // so none may be merged.
    ASSERT_EQ(3U, cameras.size());
    EXPECT_FLOAT_EQ(cameras[1].xRotation, shown[0]);
    EXPECT_FLOAT_EQ(cameras[2].xRotation, shown[1]);
    EXPECT_FLOAT_EQ(4.0F, shown[2]);
    EXPECT_FLOAT_EQ(cameras[2].xRotation, shown[3]);
    // The last step was the one back to frame 10, so the field of view must be that of the same
    // camera, 60 plus its rotation.
    EXPECT_EQ(cameras[2].fieldOfView, GetApplicationState()->video360FOV);
    const std::vector<std::string> names = sentNames();
    EXPECT_NE(names.end(), std::find(names.begin(), names.end(), "Camera360Orient"));
    EXPECT_NE(names.end(), std::find(names.begin(), names.end(), "Camera360Settings"));
}

} // namespace
