// The menus the application controller builds, from a menu bar shaped like the main window's
// and hooks standing for the media, colour, session and script layers.
#include "app/core/applicationcontroller.h"
#include "app/core/applicationhooks.h"
#include "app/core/applicationstate.h"
#include "app/core/servicehooks.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

#include <fstream>
#include <memory>

namespace {

// Tests put this in currentItem to stand for no current item. It differs from 7, the id the
// fixture starts with.
constexpr unsigned int noItem = 0xffffffffU;

//! What the hooks were asked to do.
struct Calls {
    // Pairs of item id and layer index, in call order.
    std::vector<std::pair<unsigned int, int>> movieLayers;
    std::vector<int> shownLayers;
    std::vector<std::pair<unsigned int, int>> sentLayers;
    // In each pair the bool is true for the output menu and false for the input menu, as in the
    // colour space hooks.
    std::vector<std::pair<bool, int>> selectedSpaces;
    std::vector<std::string> loadedProfiles;
    // Profile name, output flag and space name of each store. The name is kept rather than the
    // index, so a test sees which list entry an index was resolved to.
    std::vector<std::tuple<std::string, bool, std::string>> storedSpaces;
    // The tests compare this whole list, so an extra or reordered refresh fails them as surely as
    // a missing one.
    std::vector<std::string> refreshes;
    std::vector<QString> scripts;
};

// Builds a fresh menu bar for each test and installs hooks that read the members below at the
// moment they are called. A test therefore sets members first, then builds a menu, then triggers
// its actions and looks at calls. Changing a member after a build shows up only at the next build
// or in a handler that asks the hook again.
class ApplicationMenusTest : public testing::Test {
protected:
    void SetUp() override {
        bar = std::make_unique<QMenuBar>();
        // The object names are the keys the controller finds menus by, and the titles are a second
        // key, ampersand included. Changing either here breaks the lookups the tests rely on.
        view = addMenu(bar.get(), "menuView", "&View");
        layers = addMenu(view, "menuLayers", "Layers");
        tools = addMenu(bar.get(), "menuTools", "&Tools");
        profiles = addMenu(tools, "menuActive_Preset", "Colour Profile");
        input = addMenu(tools, "menuColourSpaceInput", "Input Colour Space");
        output = addMenu(tools, "menuColourSpaceOutput", "Output Colour Space");
        addMenu(bar.get(), "menuPlayList", "&Playlist");
        checkerboard = view->addAction("Checkerboard");
        checkerboard->setObjectName("actionCheckerboard");
        checkerboard->setCheckable(true);

        // The hooks live outside the fixture and the lambdas capture this, so TearDown has to
        // clear them before the fixture is destroyed.
        ApplicationHooks& hooks = GetApplicationHooks();
        hooks.menuBar = [this] { return bar.get(); };
        hooks.inSession = [this] { return inSession; };
        hooks.isSessionHost = [this] { return host; };
        hooks.mediaLayers = [this] { return layerNames; };
        hooks.activeLayer = [this] { return activeLayer; };
        hooks.showLayer = [this](int layer) { calls.shownLayers.push_back(layer); };
        hooks.setMovieLayer = [this](unsigned int id, int layer) {
            calls.movieLayers.push_back({id, layer});
        };
        hooks.sendLayer = [this](unsigned int id, int layer) {
            calls.sentLayers.push_back({id, layer});
        };
        hooks.colourSpaces = [this](bool isOutput) {
            return isOutput ? outputSpaces : inputSpaces;
        };
        hooks.activeColourSpace = [this](bool isOutput) {
            return isOutput ? activeOutput : activeInput;
        };
        hooks.selectColourSpace = [this](bool isOutput, int index) {
            calls.selectedSpaces.push_back({isOutput, index});
        };
        hooks.colourProfileNames = [this] { return profileNames; };
        hooks.movieColourProfile = [this](unsigned int) { return itemProfile; };
        // Choosing a profile changes itemProfile through this hook, so the rebuild that follows
        // reads the new name back through movieColourProfile.
        hooks.setMovieColourProfile = [this](unsigned int, const std::string& name) {
            itemProfile = name;
        };
        // Answers the profile's own spelling whatever the case of the question, so "film look"
        // gives "Film Look". An empty string means that no profile matches.
        hooks.findColourProfile = [this](const QString& name) {
            for (const std::string& profile : profileNames) {
                if (0 == QString::fromStdString(profile).compare(name, Qt::CaseInsensitive)) {
                    return profile;
                }
            }
            return std::string();
        };
        hooks.loadColourProfile = [this](const std::string& name) {
            calls.loadedProfiles.push_back(name);
        };
        hooks.storeProfileColourSpace = [this](const std::string& profile, bool isOutput,
                                               const std::string& space) {
            calls.storedSpaces.emplace_back(profile, isOutput, space);
        };
        hooks.refreshWindow = [this](const char* what) { calls.refreshes.push_back(what); };
        hooks.runScript = [this](const QString& text) { calls.scripts.push_back(text); };
        // The current item comes from the service hooks, a separate set that TearDown must reset
        // as well.
        GetServiceHooks().currentMovieId = [this] { return currentItem; };
    }

    void TearDown() override {
        // The bar goes first, while the hooks its menus may still lead to are in place. Deleting
        // it deletes the menus and actions parented below it.
        bar.reset();
        // Rebuilt menus leave their old actions for the event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // From here on no hook refers to this fixture any more, so the next test starts from empty
        // hooks and fresh state.
        ResetApplicationHooksForTests();
        GetServiceHooks() = ServiceHooks();
        ResetApplicationStateForTests();
        ResetApplicationControllerForTests();
    }

    // Making a QMenu with a parent gives it an owner but does not list it there, so the menu is
    // also added to the parent menu or bar. Without that step it would be missing from the
    // parent's actions().
    static QMenu* addMenu(QWidget* parent, const QString& name, const QString& title) {
        auto* menu = new QMenu(title, parent);
        menu->setObjectName(name);
        if (auto* parentMenu = qobject_cast<QMenu*>(parent)) {
            parentMenu->addMenu(menu);
        } else if (auto* parentBar = qobject_cast<QMenuBar*>(parent)) {
            parentBar->addMenu(menu);
        }
        return menu;
    }

    // Texts come in menu order, so comparing the list checks order and count at once. An entry
    // that opens a submenu appears with the submenu's title.
    static QStringList texts(QMenu* menu) {
        QStringList out;
        for (QAction* action : menu->actions()) {
            out << action->text();
        }
        return out;
    }

    static std::vector<bool> checked(QMenu* menu) {
        std::vector<bool> out;
        for (QAction* action : menu->actions()) {
            out.push_back(action->isChecked());
        }
        return out;
    }

    // Numbers start at 0: names(3, "Log ") gives "Log 0", "Log 1" and "Log 2". The number in a
    // name thus equals its index as long as the list starts with these names.
    static std::vector<std::string> names(int count, const char* prefix) {
        std::vector<std::string> out;
        for (int i = 0; i < count; ++i) {
            out.push_back(prefix + std::to_string(i));
        }
        return out;
    }

    ApplicationController* controller() { return GetApplicationController(); }

    // Owns every menu and action pointed to below through Qt's parent chain. Those raw pointers
    // are invalid once the bar has been reset or replaced.
    std::unique_ptr<QMenuBar> bar;
    QMenu* view = nullptr;
    QMenu* layers = nullptr;
    QMenu* tools = nullptr;
    QMenu* profiles = nullptr;
    QMenu* input = nullptr;
    QMenu* output = nullptr;
    QAction* checkerboard = nullptr;

    // Together these two say who is asking: no session, a guest (inSession without host) or the
    // host.
    bool inSession = false;
    bool host = false;
    unsigned int currentItem = 7;
    std::vector<std::string> layerNames;
    // An index into layerNames, whereas the active colour spaces below are given by name.
    int activeLayer = 0;
    std::vector<std::string> inputSpaces;
    std::vector<std::string> outputSpaces;
    std::string activeInput;
    std::string activeOutput;
    std::vector<std::string> profileNames;
    std::string itemProfile = "Default";
    Calls calls;
};

} // namespace

TEST_F(ApplicationMenusTest, FindsMenusAndActionsAtAnyDepthByExactNameOrTitle) {
    EXPECT_EQ(layers, controller()->GetMenu("menuLayers"));
    // Object names are compared with case, so a lower-case l is already another name.
    EXPECT_EQ(nullptr, controller()->GetMenu("menulayers"));
    EXPECT_EQ(tools, controller()->GetMenuByTitle("&Tools"));
    // The ampersand marking the shortcut key is part of the title and is not stripped for the
    // comparison.
    EXPECT_EQ(nullptr, controller()->GetMenuByTitle("Tools"));
    QString name = "actionCheckerboard";
    EXPECT_EQ(checkerboard, controller()->GetAction(name));
    EXPECT_EQ(checkerboard, controller()->GetAction(view, name));
    // The search covers only the menu passed in and what lies below it. The action sits under
    // View, so Tools does not have it.
    EXPECT_EQ(nullptr, controller()->GetAction(tools, name));
    // The first flag is the enabled state and the second the check mark. Giving them opposite
    // values shows that they are not swapped.
    controller()->EnableCheckedMenuItem(view, name, false, true);
    EXPECT_FALSE(checkerboard->isEnabled());
    EXPECT_TRUE(checkerboard->isChecked());
    QString missing = "actionMissing";
    // A name that matches no action has to be ignored without touching a null pointer.
    controller()->EnableMenuItem(view, missing, false);
    GetApplicationState()->renderBackgroundCheckerBoard = false;
    // The action is still checked from the call above, so the check mark can only go away by being
    // copied from the state flag.
    controller()->UpdateCheckerboardMenuItem();
    EXPECT_FALSE(checkerboard->isChecked());
    // Without a menu bar nothing is found.
    GetApplicationHooks().menuBar = nullptr;
    // An std::function set to nullptr throws when it is called, so the controller has to test the
    // hook before using it.
    EXPECT_EQ(nullptr, controller()->GetMenu("menuLayers"));
    EXPECT_EQ(nullptr, controller()->GetAction(name));
}

TEST_F(ApplicationMenusTest, LayersFollowTheMediaAndTheControlPermission) {
    struct Case {
        const char* what;
        std::vector<std::string> layers;
        bool inSession;
        bool host;
        bool guestsControl;
        QStringList texts;
        bool enabled;
    };
    // The two guest rows differ only in guestsControl, so they isolate the permission. The host
    // row has it off and stays enabled, because a host needs no permission.
    const Case cases[] = {
        {"no layers", {}, false, false, false, {"None"}, false},
        {"three layers",
         {"rgba", "depth", "normals"},
         false,
         false,
         false,
         {"rgba", "depth", "normals"},
         true},
        {"guest without control", {"rgba", "depth"}, true, false, false, {"rgba", "depth"}, false},
        {"guest with control", {"rgba", "depth"}, true, false, true, {"rgba", "depth"}, true},
        {"host", {"rgba", "depth"}, true, true, false, {"rgba", "depth"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        layerNames = c.layers;
        activeLayer = 1;
        // Only outside a session or as its host may the permission be changed.
        inSession = false;
        GetApplicationState()->SetGuestCanControl(c.guestsControl);
        // The session role is set only after the permission has been stored. In the reverse order
        // the guest rows would keep the permission of the row before them.
        inSession = c.inSession;
        host = c.host;
        controller()->BuildLayersMenu();
        EXPECT_EQ(c.texts, texts(layers));
        for (QAction* action : layers->actions()) {
            EXPECT_EQ(c.enabled, action->isEnabled()) << action->text().toStdString();
        }
        // The single "None" entry stands for no layer, so it is left out of the checks on index
        // and check mark.
        if (!c.layers.empty()) {
            // The active layer alone is checkable and checked; the data is the index.
            for (int i = 0; i < layers->actions().size(); ++i) {
                QAction* action = layers->actions()[i];
                EXPECT_EQ(1 == i, action->isCheckable());
                EXPECT_EQ(1 == i, action->isChecked());
                // The handler gets the layer from this data rather than from the text, which is
                // why each entry must carry its own position.
                EXPECT_EQ(static_cast<unsigned int>(i), action->data().toUInt());
            }
        }
    }
}

TEST_F(ApplicationMenusTest, ChoosingALayerRecordsShowsAndTellsTheSession) {
    layerNames = {"rgba", "depth", "normals"};
    controller()->BuildLayersMenu();
    layers->actions()[2]->trigger();
    // Item 7 is current and the third entry has index 2, which gives the pair {7, 2}.
    EXPECT_EQ((std::vector<std::pair<unsigned int, int>>{{7, 2}}), calls.movieLayers);
    EXPECT_EQ(std::vector<int>{2}, calls.shownLayers);
    EXPECT_TRUE(calls.sentLayers.empty()) << "no session";
    EXPECT_EQ(std::vector<std::string>{"mediaInspectorDialog"}, calls.refreshes);

    inSession = true;
    host = true;
    controller()->BuildLayersMenu();
    layers->actions()[1]->trigger();
    EXPECT_EQ((std::vector<std::pair<unsigned int, int>>{{7, 1}}), calls.sentLayers);
    // One entry comes from the first choice and one from this one. A connection added again by the
    // second build would have made this choice count twice.
    EXPECT_EQ(2U, calls.shownLayers.size()) << "the rebuilt menu is connected once";

    // The session and host flags stay set, so the missing item is the only new reason for nothing
    // to be shown.
    currentItem = noItem;
    controller()->BuildLayersMenu();
    layers->actions()[0]->trigger();
    EXPECT_EQ(2U, calls.shownLayers.size()) << "no item is current";
}

TEST_F(ApplicationMenusTest, ColourSpacesAreFlatBelowTwentyAndGroupedByFirstLetterFromTwenty) {
    // 19: flat, in list order, the active one checked ignoring case.
    inputSpaces = names(19, "Space ");
    activeInput = "space 3";
    // The argument 0 picks the input menu and 1 the output menu.
    controller()->BuildColourMenu(0);
    // A failed count ends the test here, before the lines below index into a shorter list.
    ASSERT_EQ(19, input->actions().size());
    EXPECT_EQ("Space 0", input->actions()[0]->text());
    EXPECT_TRUE(input->actions()[3]->isChecked());
    const std::vector<bool> inputChecked = checked(input);
    // "space 3" must match "Space 3" alone. A prefix match would check "Space 3" only as well, but
    // a looser one could mark several entries.
    EXPECT_EQ(1, std::count(inputChecked.begin(), inputChecked.end(), true));
    EXPECT_EQ(0, input->findChildren<QMenu*>().size());

    // 20: one submenu per upper-case first byte; "aces" and "ACES" share "A"; a UTF-8 name
    // sorts before every letter; indices count in the whole list.
    outputSpaces = names(17, "Log ");
    // These three follow 17 names at indices 0 to 16, so they get 17, 18 and 19 and bring the list
    // to exactly twenty.
    outputSpaces.push_back("aces cg");
    outputSpaces.push_back("ACES 2065");
    outputSpaces.push_back("\xc3\x89tal");
    activeOutput = "ACES CG";
    controller()->BuildColourMenu(1);
    const QList<QAction*> groups = output->actions();
    ASSERT_EQ(3, groups.size());
    // The group key is one byte, not one character, so the two-byte letter is filed under its
    // first byte shown as Latin-1. Where char is signed that byte is -61, below 'A' at 65, which
    // puts the group first.
    EXPECT_EQ(QString(QLatin1Char('\xc3')), groups[0]->text());
    EXPECT_EQ("A", groups[1]->text());
    EXPECT_EQ("L", groups[2]->text());
    // A QPointer turns null when its object is deleted, which lets the test see the old submenu
    // disappear further down.
    QPointer<QMenu> a = groups[1]->menu();
    ASSERT_TRUE(a);
    EXPECT_EQ(QStringList({"aces cg", "ACES 2065"}), texts(a));
    // The data holds the index in the whole list. Within the submenu this entry is at 0, which
    // would select "Log 0" if it were used.
    EXPECT_EQ(17, a->actions()[0]->data().toInt());
    EXPECT_EQ(18, a->actions()[1]->data().toInt());
    EXPECT_TRUE(a->actions()[0]->isChecked());
    EXPECT_EQ(17, groups[2]->menu()->actions().size());

    // Choosing from a submenu reaches the output handler; rebuilding replaces the submenus.
    a->actions()[1]->trigger();
    EXPECT_EQ((std::vector<std::pair<bool, int>>{{true, 18}}), calls.selectedSpaces);
    // The choice rebuilt the menu and left the old submenus to deferred deletion. No event loop
    // runs here, so the deletions are delivered by hand before children are counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(3, output->actions().size());
    // Three direct children mean that the old submenus are deleted and not merely removed from the
    // list of actions.
    EXPECT_EQ(3, output->findChildren<QMenu*>(Qt::FindDirectChildrenOnly).size());
    EXPECT_TRUE(a.isNull()) << "the old submenu is gone";
    EXPECT_EQ(QStringList({"aces cg", "ACES 2065"}), texts(controller()->GetMenuByTitle("A")));
}

TEST_F(ApplicationMenusTest, ColourSpaceItemsNeedAnItemAndControl) {
    inputSpaces = {"sRGB", "Linear"};
    GetApplicationState()->SetGuestCanControl(false);
    // The host flag stays false throughout, so the last row is a plain guest. Its only difference
    // from the first row is the session.
    const struct {
        const char* what;
        unsigned int item;
        bool inSession;
        bool enabled;
    } cases[] = {
        {"item, no session", 7, false, true},
        {"no item", noItem, false, false},
        {"guest without control", 7, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        currentItem = c.item;
        inSession = c.inSession;
        controller()->BuildColourMenu(0);
        for (QAction* action : input->actions()) {
            EXPECT_EQ(c.enabled, action->isEnabled());
        }
    }
    inputSpaces.clear();
    controller()->BuildColourMenu(0);
    EXPECT_EQ(QStringList({"None"}), texts(input));
    EXPECT_FALSE(input->actions()[0]->isEnabled());
}

TEST_F(ApplicationMenusTest, ChoosingAColourSpaceStoresItInTheItemsProfile) {
    inputSpaces = {"sRGB", "Linear"};
    outputSpaces = {"Film", "Raw"};
    itemProfile = "Grade";
    controller()->BuildColourMenus();
    // Both menus are built, yet the window is refreshed once for the pair.
    EXPECT_EQ(std::vector<std::string>{"colourChannelMenus"}, calls.refreshes);
    input->actions()[1]->trigger();
    output->actions()[0]->trigger();
    EXPECT_EQ((std::vector<std::pair<bool, int>>{{false, 1}, {true, 0}}), calls.selectedSpaces);
    // The indices have been resolved in their own lists: 1 in the input list is "Linear" and 0 in
    // the output list is "Film". Both go to "Grade", the profile of the current item.
    EXPECT_EQ((std::vector<std::tuple<std::string, bool, std::string>>{{"Grade", false, "Linear"},
                                                                       {"Grade", true, "Film"}}),
              calls.storedSpaces);

    // An index the current list no longer has changes no profile; the output is still
    // selected.
    QAction stale("Gone");
    // Both lists have two entries, so the valid indices are 0 and 1 and 5 lies past the end.
    stale.setData(5);
    controller()->onChangeInputColourSpace(&stale);
    controller()->onChangeOutputColourSpace(&stale);
    // Two selections came from the menus and the third is the stale output one. The stale input
    // choice selected nothing, so the two handlers differ here.
    EXPECT_EQ(3U, calls.selectedSpaces.size());
    EXPECT_EQ((std::pair<bool, int>{true, 5}), calls.selectedSpaces.back());
    EXPECT_EQ(2U, calls.storedSpaces.size());
    // Neither without a current item.
    currentItem = noItem;
    QAction first("sRGB");
    // Index 0 is valid, so the missing item is the only thing that can keep the profile from being
    // stored.
    first.setData(0);
    controller()->onChangeInputColourSpace(&first);
    EXPECT_EQ(2U, calls.storedSpaces.size());
}

TEST_F(ApplicationMenusTest, ProfilesMenuChecksTheItemsProfileAndLoadsTheChosenOne) {
    profileNames = {"Default", "Grade", "Film Look"};
    itemProfile = "Grade";
    controller()->BuildColourProfileMenu();
    EXPECT_EQ(QStringList({"Default", "Grade", "Film Look"}), texts(profiles));
    EXPECT_EQ((std::vector<bool>{false, true, false}), checked(profiles));
    profiles->actions()[2]->trigger();
    EXPECT_EQ(std::vector<std::string>{"Film Look"}, calls.loadedProfiles);
    // The handler wrote the chosen name through the hook. The rebuild then read it back, which
    // moves the check mark from the second entry to the third.
    EXPECT_EQ("Film Look", itemProfile);
    EXPECT_EQ(std::vector<std::string>{"colourDialog"}, calls.refreshes);
    EXPECT_EQ((std::vector<bool>{false, false, true}), checked(profiles)) << "rebuilt";

    // A name no profile has, even ignoring case, loads nothing.
    QAction unknown("No Such Look");
    // The name lookup answers an empty string here, and the handler must stop on it instead of
    // loading a profile without a name.
    controller()->onChangeOcioPreset(&unknown);
    EXPECT_EQ(1U, calls.loadedProfiles.size());

    currentItem = noItem;
    controller()->BuildColourProfileMenu();
    for (QAction* action : profiles->actions()) {
        EXPECT_FALSE(action->isEnabled());
        // The hook ignores the id and would still answer "Film Look", so the controller itself has
        // to leave out the check mark when no item is current.
        EXPECT_FALSE(action->isChecked());
    }
}

TEST_F(ApplicationMenusTest, AllMenusRefreshTheWindowsMenuItemsWhenThePlaylistMenuExists) {
    controller()->BuildAllMenus();
    // The colour menus come before the refresh of the menu items, and the comparison fixes that
    // order.
    EXPECT_EQ((std::vector<std::string>{"colourChannelMenus", "menuItems"}), calls.refreshes);
    EXPECT_EQ(QStringList({"None"}), texts(layers));
    // Deleting a QMenu also takes its entry off the bar, so the controller's next lookup by name
    // finds nothing.
    delete controller()->GetMenu("menuPlayList");
    calls.refreshes.clear();
    controller()->BuildAllMenus();
    EXPECT_EQ(std::vector<std::string>{"colourChannelMenus"}, calls.refreshes);
}

TEST_F(ApplicationMenusTest, ScriptItemsRunTheirFileOnceFromOneConnectedMenu) {
    mirelo::test::TempDir dir;
    const QString script = QString::fromStdString((dir / "hello.py").string());
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before any action reads it.
    std::ofstream(script.toStdString()) << "print('hello')\n";
    const int menusBefore = bar->actions().size();
    controller()->AddMenuItem("Studio", "Hello", script);
    controller()->AddMenuItem("Studio", "Missing", script + ".gone");
    // Two items were added under one new title, and the bar grew by one menu: the second call
    // found the menu the first had made.
    ASSERT_EQ(menusBefore + 1, bar->actions().size());
    QMenu* studio = controller()->GetMenuByTitle("Studio");
    ASSERT_TRUE(studio);
    EXPECT_TRUE(studio->menuAction()->isVisible());
    EXPECT_EQ(QStringList({"Hello", "Missing"}), texts(studio));
    studio->actions()[0]->trigger();
    EXPECT_EQ(QStringList({"print('hello')\n"}),
              QStringList(calls.scripts.begin(), calls.scripts.end()));
    // An unreadable file runs nothing and says nothing.
    studio->actions()[1]->trigger();
    EXPECT_EQ(1U, calls.scripts.size());

    // A form menu found by its title: its own actions carry no script and run nothing.
    controller()->AddMenuItem("&View", "View Script", script);
    // A QVariant holding the number 3 also converts to the string "3". The handler must not take
    // such data for the path of a script.
    checkerboard->setData(3);
    checkerboard->trigger();
    EXPECT_EQ(1U, calls.scripts.size());
    // The script item was appended after the menu's own entries, so it is the last one. Its run
    // raises the count from 1 to 2, not by two.
    view->actions().last()->trigger();
    EXPECT_EQ(2U, calls.scripts.size());
}

TEST_F(ApplicationMenusTest, ASeparatorForANewTitleMakesAVisibleMenuWithOnlyTheSeparator) {
    controller()->AddMenuSeparator("Pipeline");
    QMenu* menu = controller()->GetMenuByTitle("Pipeline");
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->menuAction()->isVisible());
    // The index on the next line needs this count. It also shows that no placeholder item was
    // added along with the separator.
    ASSERT_EQ(1, menu->actions().size());
    EXPECT_TRUE(menu->actions()[0]->isSeparator());
}

TEST_F(ApplicationMenusTest, BaseScriptIsFollowedByTheFileWithNothingBetween) {
    mirelo::test::TempDir dir;
    QString path = QString::fromStdString((dir / "tool.py").string());
    std::ofstream(path.toStdString()) << "class Tool(OrvaneBase):\n    pass\n";
    QString base = QString(":/scripts/v2/orvaneBase.py");
    QFile baseFile(base);
    // The expected text is read from the same resource the controller uses, so editing the base
    // script does not break this test.
    const QString baseText =
        baseFile.open(QIODevice::ReadOnly) ? QString::fromUtf8(baseFile.readAll()) : QString();
    EXPECT_EQ(baseText + "class Tool(OrvaneBase):\n    pass\n",
              controller()->LoadScriptWithBaseClass(path));
    QString missing = path + ".gone";
    // A missing file adds nothing and does not discard the base text, so the result is the base
    // script alone.
    EXPECT_EQ(baseText, controller()->LoadScriptWithBaseClass(missing));
}
