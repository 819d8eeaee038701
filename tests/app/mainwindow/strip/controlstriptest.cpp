// The control strip as the window's construction leaves it: the action groups behind the
// drop-down buttons, the speed menu, the volume control and the time display's font.
#include "stripfixture.h"

#include "app/dialogs/volumewidget.h"

#include "ui_mainwindow.h"

#include <QActionGroup>
#include <QFontInfo>
#include <QMenu>
#include <QWidgetAction>

namespace {

// Keeps the order of the actions, so comparing the result with a list checks the menu order as
// well as the words.
QStringList texts(const QList<QAction*>& actions) {
    QStringList out;
    for (QAction* action : actions) {
        out << action->text();
    }
    return out;
}

// Gives an empty list when nothing is checked and several entries when more than one is, so a
// comparison catches both.
QStringList checkedTexts(const QList<QAction*>& actions) {
    QStringList out;
    for (QAction* action : actions) {
        if (action->isChecked()) {
            out << action->text();
        }
    }
    return out;
}

} // namespace

TEST_F(StripWindowTest, DropDownGroupsStartOnBrushOnePixelAndOnce) {
    makeWindow();
    const QList<QAction*> tools = window->drawingToolsActionGroup->actions();
    EXPECT_EQ(QStringList({"Brush", "Arrow", "Circle", "Rectangle", "Line", "Cross", "Text",
                           "Laser", "Zoom", "Select", "Eye Dropper"}),
              texts(tools));
    // The ids follow the menu order, not their own: Circle is the third entry but carries id 8,
    // and Eye Dropper comes last with id 5.
    std::vector<int> ids;
    for (QAction* tool : tools) {
        ids.push_back(tool->data().toInt());
    }
    EXPECT_EQ((std::vector<int>{0, 1, 8, 2, 6, 10, 3, 7, 4, 9, 5}), ids);
    EXPECT_EQ(QStringList({"Brush"}), checkedTexts(tools));
    EXPECT_TRUE(window->drawingToolsActionGroup->isExclusive());
    // Compares action pointers: the menu holds the group's own actions, so a check made through
    // the group shows in the menu.
    EXPECT_EQ(tools, window->ui->drawingToolsToolButton->menu()->actions());
    // The button's icon list is indexed by tool id: entry 8 is the circle's icon.
    ASSERT_EQ(11, window->drawingToolIcons.size());
    // Copies of one QIcon share a cache key, so equal keys mean the same icon and not just a
    // similar picture. Menu entry 2 is Circle with id 8, hence index 8 in the list.
    EXPECT_EQ(tools[2]->icon().cacheKey(), window->drawingToolIcons[8].cacheKey());
    // Brush has id 0 and is the tool checked at the start, so the button shows icon 0.
    EXPECT_EQ(window->drawingToolIcons[0].cacheKey(),
              window->ui->drawingToolsToolButton->icon().cacheKey());

    const QList<QAction*> sizes = window->lineSizeActionGroup->actions();
    EXPECT_EQ(QStringList({"1px", "2px", "4px", "8px", "16px", "32px", "64px"}), texts(sizes));
    EXPECT_EQ(QStringList({"1px"}), checkedTexts(sizes));
    EXPECT_EQ(sizes, window->ui->lineSizeToolButton->menu()->actions());

    EXPECT_EQ(QStringList({"Once", "Loop"}), texts(window->playbackActionGroup->actions()));
    EXPECT_EQ(QStringList({"Once"}), checkedTexts(window->playbackActionGroup->actions()));

    // Two time-display groups, each behind its own button.
    ASSERT_TRUE(window->timeCodeIconActionGroup && window->timeCodeTextActionGroup);
    // A QAction belongs to one QActionGroup at a time, so two menus with independent choices need
    // two groups with their own actions.
    EXPECT_NE(window->timeCodeIconActionGroup, window->timeCodeTextActionGroup);
    EXPECT_EQ(window->timeCodeIconActionGroup->actions(),
              window->ui->timeCodeToolButtonIcon->menu()->actions());
    EXPECT_EQ(window->timeCodeTextActionGroup->actions(),
              window->ui->timeCodeToolButtonText->menu()->actions());
    EXPECT_EQ("QToolButton::menu-indicator { image:none; } ",
              window->ui->timeCodeToolButtonText->styleSheet());
}

// The rates are compared for equality, which works because multiples of a quarter are exact in a
// float. A rate of 1.3 matches no entry and leaves the menu with nothing checked.
TEST_F(StripWindowTest, SpeedMenuChecksTheEntryEqualToThePlaybackRate) {
    const struct {
        float rate;
        QStringList checked;
    } cases[] = {{1.F, {"1x"}}, {0.25F, {"0.25x"}}, {1.75F, {"1.75x"}}, {1.3F, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rate);
        // Set before the window is made, since the check marks are expected to be right straight
        // after construction.
        GetMediaController()->playbackRate = c.rate;
        makeWindow();
        QMenu* menu = window->ui->toolButton_speed->menu();
        ASSERT_TRUE(menu);
        EXPECT_EQ(QStringList({"0.25x", "0.5x", "0.75x", "1x", "1.25x", "1.5x", "1.75x", "2x"}),
                  texts(menu->actions()));
        EXPECT_EQ(c.checked, checkedTexts(menu->actions()));
        for (QAction* action : menu->actions()) {
            EXPECT_TRUE(action->isCheckable());
            // Without a group Qt does not keep these entries exclusive; the single check mark
            // comes from the comparison with the rate.
            EXPECT_EQ(nullptr, action->actionGroup());
            // The menu is the parent, so the actions are deleted along with it.
            EXPECT_EQ(menu, action->parent());
        }
        EXPECT_FLOAT_EQ(1.25F, menu->actions()[4]->data().toFloat());
        // The old window goes before the next rate is set. Left to makeWindow, the new window
        // would be built while the old one still existed.
        window.reset();
    }
}

TEST_F(StripWindowTest, VolumeDropsDownAtOnceAndTheTimeDisplayIsSetInRoboto) {
    makeWindow();
    QToolButton* volume = window->ui->toolButtonVolume;
    EXPECT_EQ(QToolButton::InstantPopup, volume->popupMode());
    ASSERT_TRUE(volume->actions().contains(window->volumeAction));
    EXPECT_EQ(window->volumeWidget, window->volumeAction->defaultWidget());
    window->volumeWidget->setVolume(40);
    // The first mute has to remember 40 and go to 0. If the second remembered the current volume
    // again it would store 0, and unmute would bring back silence.
    window->volumeWidget->mute();
    window->volumeWidget->mute();
    EXPECT_EQ(0, window->volumeWidget->getVolume());
    window->volumeWidget->unmute();
    EXPECT_EQ(40, window->volumeWidget->getVolume()) << "a second mute keeps the volume";

    const QFont font = window->ui->timeCodeToolButtonText->font();
    // QFontInfo reports the font really in use, while QFont would repeat the requested name even
    // if Roboto had not been loaded.
    EXPECT_EQ("Roboto", QFontInfo(font).family());
    // The cast cuts off the fraction: a scale of 1.25 gives 11.25 and so 11 points.
    EXPECT_EQ(static_cast<int>(9 * window->GetFontScale()), font.pointSize());
    // Compared character for character, so the runs of spaces inside the style sheet count too.
    EXPECT_EQ("QToolButton {     border-width:2px;     border-style:solid;     "
              "border-radius:18px;     background-color:rgb(194,194,194); }",
              window->ui->playButton->styleSheet());
    EXPECT_EQ(window->playIcon.cacheKey(), window->ui->playButton->icon().cacheKey());
    // Hiding the banner name leaves its space in the layout, so its neighbours do not move.
    EXPECT_TRUE(window->ui->label_bannerName->sizePolicy().retainSizeWhenHidden());
}
