/*
 * Checks how the application state gathers keyboard shortcuts from the menu bar, reassigns them,
 * stores the changed ones and passes key presses on to menu actions. Each test first builds a
 * small main window whose constructor registers its menu bar and developer menu in the application
 * hooks, and then lets the state rebuild or load its lists from there. Assertions look at both the
 * state's entries and the real QAction objects, because the two must stay in step. A later program
 * run is played through with nextRun, whose state reads what the earlier one stored.
 */
#include "app/core/applicationstate.h"
#include "tests/app/core/applicationstatefixture.h"

#include <QAction>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace {

// A main window with a few menus: File (Open Ctrl+O, Save Ctrl+S, a hidden action, one
// without a name), File\Recent (Clear), View (Zoom Z, Two-key Ctrl+K,Ctrl+L), a hidden menu and
// the developer menu.
struct Window {
    QMainWindow window;
    QMenu* file = nullptr;
    QMenu* view = nullptr;
    QMenu* hidden = nullptr;
    QMenu* dev = nullptr;
    // Keyed by object name, the same key that SetShortCut and the stored file use.
    std::map<QString, QAction*> actions;
    // Counts per action; reading one that never fired gives 0.
    std::map<QString, int> triggered;

    Window() {
        file = window.menuBar()->addMenu("File");
        add(file, "actionOpen", "Open", QKeySequence("Ctrl+O"));
        add(file, "actionSave", "Save", QKeySequence("Ctrl+S"));
        add(file, "actionHidden", "Hidden", QKeySequence("Ctrl+H"))->setVisible(false);
        // Without an object name there is nothing to store a shortcut under, so the lists leave
        // this action out.
        file->addAction("No name");
        QMenu* recent = file->addMenu("Recent");
        add(recent, "actionClearRecent", "Clear", QKeySequence());
        view = window.menuBar()->addMenu("View");
        add(view, "actionZoom", "Zoom", QKeySequence("Z"));
        add(view, "actionTwoKeys", "Two keys", QKeySequence("Ctrl+K, Ctrl+L"));
        hidden = window.menuBar()->addMenu("Hidden menu");
        add(hidden, "actionInHidden", "In hidden", QKeySequence("Ctrl+J"));
        // Hides the menu through its own action. The action inside still counts as visible by
        // itself, so the state has to look at the parent menu to leave it out.
        hidden->menuAction()->setVisible(false);
        dev = window.menuBar()->addMenu("Developer");
        add(dev, "actionDev", "Dev", QKeySequence("Ctrl+D"));

        auto& hooks = GetApplicationHooks();
        // Both lambdas capture this window, so it has to exist for as long as the state may ask
        // for the menus.
        hooks.menuBar = [this] { return window.menuBar(); };
        hooks.devMenu = [this] { return dev; };
    }

    QAction* add(QMenu* menu, const QString& name, const QString& text, const QKeySequence& keys) {
        QAction* action = menu->addAction(text);
        action->setObjectName(name);
        action->setShortcut(keys);
        QObject::connect(action, &QAction::triggered, [this, name] { ++triggered[name]; });
        actions[name] = action;
        return action;
    }
};

QStringList names(const std::vector<KeyboardShortCut>& list) {
    QStringList out;
    for (const auto& entry : list) {
        out << entry.name;
    }
    return out;
}

QString shortcutStorePath() {
    return QStandardPaths::writableLocation(QStandardPaths::ConfigLocation) +
           "/mirelo/DuruvaDezira_KeyboardShortCuts.ini";
}

} // namespace

using ShortcutsTest = ApplicationStateTest;

TEST_F(ShortcutsTest, ListsHoldTheVisibleNamedActions) {
    Window w;
    ApplicationState* state = GetApplicationState();
    state->RebuildKeyboardShortCutLists();
    // Menus are walked in bar order and a submenu where it stands in its parent, so Clear comes
    // after Save and before Zoom. These positions are the indexes used in the other tests.
    EXPECT_EQ(names(state->currentKeyboardShortCuts),
              QStringList({"actionOpen", "actionSave", "actionClearRecent", "actionZoom",
                           "actionTwoKeys"}));
    EXPECT_EQ(names(state->defaultKeyboardShortCuts), names(state->currentKeyboardShortCuts));
    EXPECT_EQ(state->currentKeyboardShortCuts[0].description, "File\\Open");
    EXPECT_EQ(state->currentKeyboardShortCuts[2].description, "File\\Recent\\Clear");
    EXPECT_EQ(state->currentKeyboardShortCuts[1].sequence, QKeySequence("Ctrl+S"));
}

// A key sequence is never left on two actions: the newest assignment wins.
TEST_F(ShortcutsTest, GivingBTheSequenceOfAClearsA) {
    Window w;
    ApplicationState* state = GetApplicationState();
    state->RebuildKeyboardShortCutLists();
    QKeySequence open("Ctrl+O");
    EXPECT_EQ(state->GetKeyboardShortCutIndex(open), 0);
    // Zoom takes Ctrl+O, so Open at index 0 loses it in its entry and on its action, and the
    // lookup moves from 0 to 3, Zoom's position.
    state->SetShortCut("actionZoom", open);
    EXPECT_EQ(state->currentKeyboardShortCuts[0].sequence, QKeySequence());
    EXPECT_EQ(w.actions["actionOpen"]->shortcut(), QKeySequence());
    EXPECT_EQ(w.actions["actionZoom"]->shortcut(), open);
    EXPECT_EQ(state->GetKeyboardShortCutIndex(open), 3);

    // An action outside the lists (hidden) loses a sequence it shared too.
    state->SetShortCut("actionSave", QKeySequence("Ctrl+H"));
    EXPECT_EQ(w.actions["actionHidden"]->shortcut(), QKeySequence());
    // Clearing touches only the named entry.
    state->SetShortCut("actionSave", QKeySequence());
    EXPECT_EQ(w.actions["actionSave"]->shortcut(), QKeySequence());
    EXPECT_EQ(w.actions["actionZoom"]->shortcut(), open);
    // Open, Save and Clear all have an empty sequence by now, yet an empty one matches no entry.
    QKeySequence none;
    EXPECT_EQ(state->GetKeyboardShortCutIndex(none), -1) << "even though entries have none";
    // Defaults are kept apart from current values: Zoom still reports Z although it now holds
    // Ctrl+O.
    QString zoom = "actionZoom";
    EXPECT_EQ(state->GetDefaultShortCut(zoom), QKeySequence("Z"));
    QString unknown = "actionNothing";
    EXPECT_EQ(state->GetDefaultShortCut(unknown), QKeySequence());
}

TEST_F(ShortcutsTest, OnlyChangedShortcutsAreStoredAndComeBack) {
    {
        Window w;
        ApplicationState* state = GetApplicationState();
        state->LoadPreferences();
        state->SaveKeyboardShortcuts();
        QSettings store(shortcutStorePath(), QSettings::IniFormat);
        store.beginGroup("Main");
        // Nothing differs from the defaults yet, so saving writes no key.
        EXPECT_TRUE(store.childKeys().isEmpty());
        store.endGroup();

        state->SetShortCut("actionSave", QKeySequence());
        state->SetShortCut("actionZoom", QKeySequence("Ctrl+Shift+Z"));
        state->SetShortCut("actionOpen", QKeySequence("Ctrl+P"));
        state->SetShortCut("actionOpen", QKeySequence("Ctrl+O")); // back to its default
        state->SavePreferences();
    }
    {
        QSettings store(shortcutStorePath(), QSettings::IniFormat);
        store.beginGroup("Main");
        EXPECT_EQ(store.childKeys(), QStringList({"actionSave", "actionZoom"}));
        // A cleared shortcut is stored as an empty value and not left out, since a missing key
        // means the default and Save would come back with Ctrl+S.
        EXPECT_EQ(store.value("actionSave").toString(), "");
    }
    // Has to be built before the next run loads: its constructor replaces hooks that still refer
    // to the destroyed first window, and its actions start with their built-in sequences.
    Window w;
    ApplicationState* next = nextRun();
    // Loading also fills the lists, so no separate rebuild is needed before the entries are read
    // below.
    next->LoadPreferences();
    EXPECT_EQ(w.actions["actionSave"]->shortcut(), QKeySequence());
    EXPECT_EQ(w.actions["actionZoom"]->shortcut(), QKeySequence("Ctrl+Shift+Z"));
    EXPECT_EQ(w.actions["actionOpen"]->shortcut(), QKeySequence("Ctrl+O"));
    EXPECT_EQ(next->currentKeyboardShortCuts[3].sequence, QKeySequence("Ctrl+Shift+Z"));
    EXPECT_EQ(next->defaultKeyboardShortCuts[3].sequence, QKeySequence("Z"));

    next->RestoreDefaultKeyboardShortCuts();
    EXPECT_EQ(w.actions["actionZoom"]->shortcut(), QKeySequence("Z"));
    EXPECT_EQ(w.actions["actionSave"]->shortcut(), QKeySequence("Ctrl+S"));
    EXPECT_EQ(next->currentKeyboardShortCuts[1].sequence, QKeySequence("Ctrl+S"));
}

TEST_F(ShortcutsTest, KeyPressesReachOnlyVisibleEnabledSingleKeyActions) {
    Window w;
    ApplicationState* state = GetApplicationState();
    state->RebuildKeyboardShortCutLists();
    // Hands a synthetic press straight to the state, with no window focus involved. The result
    // tells whether an action took it.
    const auto press = [&](int key, Qt::KeyboardModifiers modifiers) {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        return state->CheckMenuActionsForKeyEvent(&event);
    };
    EXPECT_TRUE(press(Qt::Key_S, Qt::ControlModifier));
    EXPECT_EQ(w.triggered["actionSave"], 1);
    EXPECT_TRUE(press(Qt::Key_Z, Qt::NoModifier));
    EXPECT_EQ(w.triggered["actionZoom"], 1);
    EXPECT_FALSE(press(Qt::Key_K, Qt::ControlModifier)) << "two-combination shortcuts never match";
    EXPECT_FALSE(press(Qt::Key_J, Qt::ControlModifier)) << "menu hidden";
    EXPECT_FALSE(press(Qt::Key_D, Qt::ControlModifier)) << "developer menu";
    // Only the menu is disabled and Zoom itself is not, which is enough to refuse its key.
    w.view->menuAction()->setEnabled(false);
    EXPECT_FALSE(press(Qt::Key_Z, Qt::NoModifier)) << "menu disabled";
    w.actions["actionSave"]->setEnabled(false);
    EXPECT_FALSE(press(Qt::Key_S, Qt::ControlModifier));
    EXPECT_EQ(w.triggered["actionSave"], 1);
    // A null event counts as not handled.
    EXPECT_FALSE(state->CheckMenuActionsForKeyEvent(nullptr));
}
