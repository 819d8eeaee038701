// The drawing tools, line widths, text sizes and the drawing colour of the main window.
#include "tests/app/mainwindow/mainwindowcommandtest.h"

#include "app/annotations/displaystore.h"
#include "app/reviewsync/reviziz.h"
#include "app/session/vexa.h"
#include "app/session/vexacontroller.h"
#include "app/viewer/viewcontroller.h"
#include "app/viewing/colourpickerdialog.h"

#include "ui_mainwindow.h"

#include <QActionGroup>
#include <QToolButton>

#include <algorithm>

namespace {

class DrawingSlots : public MainWindowCommandTest {
protected:
    void SetUp() override {
        ResetVexaForTests();
        ResetRevizizForTests();
        ResetDisplayStoreForTests();
        MainWindowCommandTest::SetUp();
        GetVexa()->inSession = false;
    }
    void TearDown() override {
        MainWindowCommandTest::TearDown();
        ResetVexaForTests();
        ResetRevizizForTests();
        ResetDisplayStoreForTests();
    }

    //! A text annotation made the viewer's active entry, as typing on the viewer does.
    DisplayStoreEntryScreenNote* activeNote() {
        auto* note = new DisplayStoreEntryScreenNote;
        note->id = "note";
        note->movieId = 1;
        GetDisplayStore()->AddDisplayEntry(note, true);
        GetViewController()->activeEntryId = note->id;
        return note;
    }

    QAction* action(const char* name) { return window->findChild<QAction*>(name); }
};

TEST_F(DrawingSlots, LineSizesFollowTheGroupPositionAndCheckTheirMenuItem) {
    const QList<QAction*> sizes = window->lineSizeActionGroup->actions();
    ASSERT_EQ(7, sizes.size());
    const int widths[] = {1, 2, 4, 8, 16, 32, 64};
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        window->lineSizeActionGroup_triggered(sizes[i]);
        EXPECT_EQ(widths[i], GetApplicationState()->lineWidth);
        const QString checked = QStringLiteral("action_line%1").arg(widths[i]);
        for (int w : widths) {
            const QString name = QStringLiteral("action_line%1").arg(w);
            EXPECT_EQ(name == checked, window->findChild<QAction*>(name)->isChecked()) << w;
        }
    }
    QAction outside("elsewhere");
    window->lineSizeActionGroup_triggered(&outside);
    EXPECT_EQ(2, GetApplicationState()->lineWidth);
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
        view->activeEntryId = "typing";
        action(row.action)->trigger();
        EXPECT_EQ(row.tool, view->GetCurrentDrawingTool());
        EXPECT_TRUE(view->activeEntryId.empty());
        const int shown = 998 == row.tool ? 8 : (999 == row.tool ? 0 : row.tool);
        EXPECT_EQ(window->drawingToolIcons.at(shown).cacheKey(),
                  window->ui->drawingToolsToolButton->icon().cacheKey());
    }
    // The button's menu hands its entries' tool ids on.
    for (QAction* entry : window->drawingToolsActionGroup->actions()) {
        entry->trigger();
        EXPECT_EQ(entry->data().toInt(), view->GetCurrentDrawingTool())
            << entry->text().toStdString();
    }
    const int updates = window->colourPickerDialog->pickerButtonUpdates;
    view->SetCurrentDrawingTool(999);
    window->UpdateDrawingToolIcon();
    EXPECT_EQ(updates + 1, window->colourPickerDialog->pickerButtonUpdates);
}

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
            EXPECT_EQ(std::string(name) == row.action, action(name)->isChecked()) << name;
        }
    }
}

TEST_F(DrawingSlots, ANewColourIsStoredAppliedAndSentAndTheSameOneChangesNothing) {
    ApplicationState* state = GetApplicationState();
    Vexa* vexa = GetVexa();
    Reviziz* review = GetReviziz();
    vexa->inSession = true;
    review->connected = true;
    window->currentColorHasChanged(QColor(state->rV2, state->gV2, state->bV2));
    EXPECT_TRUE(vexa->sent.empty());
    EXPECT_TRUE(review->sent.empty());

    DisplayStoreEntryScreenNote* note = activeNote();
    auto* square = new DisplayStoreEntrySquare;
    square->id = "square";
    GetDisplayStore()->AddDisplayEntry(square, false);
    ViewController* view = GetViewController();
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
    ASSERT_EQ(1U, vexa->sent.size());
    EXPECT_EQ("SvrSetUserData", vexa->sent[0]);
    EXPECT_EQ("#FF0000", vexa->sentArgumentTexts[0].at(2));
    EXPECT_NE(review->sent.end(),
              std::find(review->sent.begin(), review->sent.end(), "finished square"));

    window->currentColorHasChanged(QColor(255, 0, 0));
    window->currentColorHasChanged(QColor());
    EXPECT_EQ(1U, vexa->sent.size());
}

TEST_F(DrawingSlots, TheColourPickerOpensOnTheDrawingColour) {
    ApplicationState* state = GetApplicationState();
    state->rV2 = 1;
    state->gV2 = 2;
    state->bV2 = 3;
    const int updates = window->colourPickerDialog->uiUpdates;
    window->ui->selectColourToolButton->click();
    EXPECT_EQ(QColor(1, 2, 3), window->colourPickerDialog->currentColor());
    EXPECT_EQ(updates + 1, window->colourPickerDialog->uiUpdates);
    window->UpdateColorInColorDialog(QColor(9, 8, 7));
    EXPECT_EQ(QColor(9, 8, 7), window->colourPickerDialog->currentColor());
    window->colourPickerDialog->hide();
}

} // namespace
