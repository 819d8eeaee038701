// The menus the application controller fills: layers, colour spaces and colour profiles from
// the current item and the colour configuration, and the menus and items scripts add.
#include "app/core/applicationcontroller.h"

#include "app/core/applicationhooks.h"
#include "app/core/applicationstate.h"
#include "app/core/servicehooks.h"

#include <QAction>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QTextStream>

#include <cctype>
#include <map>
#include <strings.h>

namespace {

// Stands for "no current item". Compare an id with it before using the id as an item, as the
// change handlers below do.
constexpr unsigned int noItem = 0xffffffffU;

// May be null, so callers test the result before they walk the menus below it.
QMenuBar* menuBar() {
    const auto& hooks = GetApplicationHooks();
    return callHook(hooks.menuBar, nullptr);
}

unsigned int currentItem() {
    const auto& hooks = GetServiceHooks();
    return callHook(hooks.currentMovieId, noItem);
}

void refreshWindow(const char* what) {
    const auto& hooks = GetApplicationHooks();
    hooks.refreshWindow(what);
}

//! Empties a menu that is rebuilt: no connection and no action survive. The actions and
//! submenus it made are deleted once control is back in the event loop, so a menu rebuilt from
//! the handler of one of its own actions does not delete that action under its signal.
void emptyMenu(QMenu* menu) {
    // Without arguments this drops the connections of every signal of the menu, to any receiver.
    // The builders therefore connect again after each rebuild; if the old connection stayed, one
    // choice would run its handler once per rebuild.
    menu->disconnect();
    // `actions()` returns a list of its own, so taking actions out of the menu does not disturb
    // the loop.
    for (QAction* action : menu->actions()) {
        menu->removeAction(action);
        // Only actions the menu owns are deleted here. The action that opens a submenu belongs to
        // that submenu and goes with it below.
        if (action->parent() == menu) {
            action->deleteLater();
        }
    }
    // Direct children are enough: deeper submenus are owned by these and are deleted along with
    // them.
    for (QMenu* submenu : menu->findChildren<QMenu*>(Qt::FindDirectChildrenOnly)) {
        // Out of the tree at once, so that look-ups by title no longer find it.
        submenu->setParent(nullptr);
        // With no parent left, nothing else would free the submenu.
        submenu->deleteLater();
    }
}

//! The first menu below the menu bar, at any depth in creation order, that matches.
template <typename Matches>
QMenu* findMenu(Matches matches) {
    // Null means either that there is no menu bar or that nothing matched; callers cannot tell the
    // two apart.
    QMenuBar* bar = menuBar();
    if (!bar) {
        return nullptr;
    }
    for (QMenu* menu : bar->findChildren<QMenu*>()) {
        if (matches(menu)) {
            return menu;
        }
    }
    return nullptr;
}

//! The menu with that title, or a new visible one at the end of the menu bar; null without a
//! menu bar.
QMenu* menuForScripts(ApplicationController* controller, const QString& title) {
    // The look-up covers submenus too, so a title already used deep in the tree is reused there.
    // The match is exact: "Tools" does not find a menu titled "&Tools", and a second menu is then
    // added to the bar.
    if (QMenu* menu = controller->GetMenuByTitle(title)) {
        return menu;
    }
    QMenuBar* bar = menuBar();
    if (!bar) {
        return nullptr;
    }
    QMenu* menu = bar->addMenu(title);
    menu->menuAction()->setVisible(true);
    return menu;
}

// Placeholder for an empty list. It is disabled and carries no data, and the builders return right
// after adding it, without connecting the menu.
void addNone(QMenu* menu) {
    QAction* none = menu->addAction(ApplicationController::tr("None"));
    none->setEnabled(false);
}

} // namespace

// A hook that is not set counts as "no": without `inSession` the user is outside a session and may
// control. For example, in a session, not host, guests not allowed gives false; becoming host or
// leaving the session gives true.
bool ApplicationController::UserMayControl() const {
    const auto& session = GetApplicationHooks();
    const bool inSession = session.inSession && session.inSession();
    const bool host = session.isSessionHost && session.isSessionHost();
    return !inSession || host || GetApplicationState()->GuestCanControl();
}

QMenu* ApplicationController::GetMenu(const QString& objectName) {
    return findMenu([&objectName](QMenu* menu) { return menu->objectName() == objectName; });
}

QMenu* ApplicationController::GetMenuByTitle(const QString& title) {
    return findMenu([&title](QMenu* menu) { return menu->title() == title; });
}

// Looks only at the menu's own actions, not at those of its submenus. A null menu is accepted and
// gives null, so the result of GetMenu can be passed straight in.
QAction* ApplicationController::GetAction(QMenu* menu, QString& objectName) {
    if (!menu) {
        return nullptr;
    }
    for (QAction* action : menu->actions()) {
        if (action->objectName() == objectName) {
            return action;
        }
    }
    return nullptr;
}

QAction* ApplicationController::GetAction(QString& objectName) {
    QMenuBar* bar = menuBar();
    if (!bar) {
        return nullptr;
    }
    // `findChildren` descends by default, so submenus are searched as menus of their own. When
    // several actions share the name, the earliest created menu wins.
    for (QMenu* menu : bar->findChildren<QMenu*>()) {
        if (QAction* action = GetAction(menu, objectName)) {
            return action;
        }
    }
    return nullptr;
}

// A null menu or an unknown name changes nothing and is not reported.
void ApplicationController::EnableMenuItem(QMenu* menu, QString& objectName, bool enabled) {
    if (QAction* action = GetAction(menu, objectName)) {
        action->setEnabled(enabled);
    }
}

void ApplicationController::EnableCheckedMenuItem(QMenu* menu, QString& objectName, bool enabled,
                                                  bool checked) {
    if (QAction* action = GetAction(menu, objectName)) {
        // A check mark needs a checkable action, so this is turned on even when `checked` is
        // false. Setting the mark from code does not emit `triggered`, so the menus' change
        // handlers do not run.
        action->setCheckable(true);
        action->setEnabled(enabled);
        action->setChecked(checked);
    }
}

void ApplicationController::BuildLayersMenu() {
    QMenu* view = GetMenu("menuView");
    QMenu* layers = view ? view->findChild<QMenu*>("menuLayers") : nullptr;
    if (!layers) {
        return;
    }
    emptyMenu(layers);
    const auto& hooks = GetApplicationHooks();
    const std::vector<std::string> names = callHook(hooks.mediaLayers, std::vector<std::string>());
    if (names.empty()) {
        addNone(layers);
        return;
    }
    const int active = callHook(hooks.activeLayer, 0);
    const bool enabled = UserMayControl();
    for (size_t i = 0; i < names.size(); ++i) {
        QAction* action = layers->addAction(QString::fromStdString(names[i]));
        // The position in the list is what onChangeLayer reads back, not the name, so layers of
        // the same name stay distinct.
        action->setData(static_cast<unsigned int>(i));
        action->setEnabled(enabled);
        // Only the active layer is made checkable. With layers 0 to 2 and `active` 1, the second
        // entry alone gets a mark; an `active` outside the list marks none.
        if (static_cast<int>(i) == active) {
            action->setCheckable(true);
            action->setChecked(true);
        }
    }
    connect(layers, &QMenu::triggered, this, &ApplicationController::onChangeLayer);
}

void ApplicationController::BuildColourMenu(int output) {
    QMenu* tools = GetMenu("menuTools");
    QMenu* menu =
        tools ? tools->findChild<QMenu*>(output ? "menuColourSpaceOutput" : "menuColourSpaceInput")
              : nullptr;
    if (!menu) {
        return;
    }
    emptyMenu(menu);
    const auto& hooks = GetApplicationHooks();
    const bool isOutput = output != 0;
    const std::vector<std::string> spaces =
        callHook(hooks.colourSpaces, std::vector<std::string>(), isOutput);
    std::string active = callHook(hooks.activeColourSpace, "", isOutput);
    if (spaces.empty()) {
        addNone(menu);
        return;
    }
    const auto handler = isOutput ? &ApplicationController::onChangeOutputColourSpace
                                  : &ApplicationController::onChangeInputColourSpace;
    // 19 spaces still make one flat list, 20 make submenus. Either way each entry keeps its index
    // in the whole list, since the handler looks the space up there.
    if (spaces.size() < 20) {
        std::vector<OcioSubMenuData> entries;
        for (size_t i = 0; i < spaces.size(); ++i) {
            entries.push_back({static_cast<int>(i), spaces[i]});
        }
        BuildColourSubMenu(menu, entries, active);
        connect(menu, &QMenu::triggered, this, handler);
        return;
    }
    // Grouped by the upper-case first byte, the groups in the order of that byte taken as a
    // signed value: UTF-8 lead bytes come before every ASCII letter.
    std::map<signed char, std::vector<OcioSubMenuData>> groups;
    for (size_t i = 0; i < spaces.size(); ++i) {
        // `std::toupper` is undefined for negative values other than EOF, so the byte is made
        // unsigned first. An empty name falls into the group of key 0.
        const auto first = static_cast<unsigned char>(spaces[i].empty() ? '\0' : spaces[i][0]);
        // "Linear" and "log" both get key 76, the letter L. In the "C" locale a name starting with
        // byte 0xC3 (195) gets key -61 and so sorts ahead of them.
        const auto key = static_cast<signed char>(std::toupper(first));
        groups[key].push_back({static_cast<int>(i), spaces[i]});
    }
    for (auto& [key, entries] : groups) {
        QMenu* submenu = menu->addMenu(QString(QLatin1Char(static_cast<char>(key))));
        BuildColourSubMenu(submenu, entries, active);
        // Each submenu is connected, but the parent menu is not: Qt also emits `triggered` on the
        // menus a submenu was opened from, so connecting both would run the handler twice for one
        // choice.
        connect(submenu, &QMenu::triggered, this, handler);
    }
}

// Adds entries only; emptying the menu beforehand and connecting it afterwards is left to
// BuildColourMenu.
void ApplicationController::BuildColourSubMenu(QMenu* menu, std::vector<OcioSubMenuData>& entries,
                                               std::string& active) {
    const bool enabled = currentItem() != noItem && UserMayControl();
    for (const OcioSubMenuData& entry : entries) {
        QAction* action = menu->addAction(QString::fromStdString(entry.name));
        // The index in the full list, not in the group: the first entry under "L" may well carry
        // 17.
        action->setData(entry.index);
        action->setEnabled(enabled);
        // Case is ignored here, unlike in the profile menu, where names must match exactly.
        if (0 == strcasecmp(entry.name.c_str(), active.c_str())) {
            action->setCheckable(true);
            action->setChecked(true);
        }
    }
}

// Entries are identified by their text rather than by an index, and all are checkable. Without a
// current item they are listed but disabled and unchecked; an empty list leaves the menu empty,
// without a "None" entry.
void ApplicationController::BuildColourProfileMenu() {
    QMenu* menu = GetMenu("menuActive_Preset");
    if (!menu) {
        return;
    }
    emptyMenu(menu);
    const auto& hooks = GetApplicationHooks();
    const unsigned int id = currentItem();
    const bool current = id != noItem;
    const std::string itemProfile =
        current ? callHook(hooks.movieColourProfile, std::string(), id) : std::string();
    const std::vector<std::string> names =
        callHook(hooks.colourProfileNames, std::vector<std::string>());
    for (const std::string& name : names) {
        QAction* action = menu->addAction(QString::fromStdString(name));
        action->setEnabled(current);
        action->setCheckable(true);
        action->setChecked(current && itemProfile == name);
    }
    connect(menu, &QMenu::triggered, this, &ApplicationController::onChangeOcioPreset);
}

void ApplicationController::BuildColourMenus() {
    BuildColourMenu(0);
    BuildColourMenu(1);
    BuildColourProfileMenu();
    // Asked for once, after all three menus have been rebuilt.
    refreshWindow("colourChannelMenus");
}

void ApplicationController::BuildAllMenus() {
    BuildLayersMenu();
    BuildColourMenus();
    if (GetMenu("menuPlayList")) {
        refreshWindow("menuItems");
    }
}

void ApplicationController::UpdateCheckerboardMenuItem() {
    // GetAction takes a non-const reference, so the name has to be a variable.
    QString name = "actionCheckerboard";
    if (QAction* action = GetAction(name)) {
        action->setChecked(GetApplicationState()->renderBackgroundCheckerBoard);
    }
}

void ApplicationController::UpdateOrvaneMenus() {
    QString name = "actionExportOrvane";
    if (QAction* action = GetAction(name)) {
        action->setEnabled(true);
    }
}

void ApplicationController::onChangeLayer(QAction* action) {
    const unsigned int id = currentItem();
    if (!action || id == noItem) {
        return;
    }
    // Reads the index BuildLayersMenu stored as an unsigned number.
    const int layer = static_cast<int>(action->data().toUInt());
    const auto& hooks = GetApplicationHooks();
    hooks.setMovieLayer(id, layer);
    hooks.showLayer(layer);
    // The layer is set and shown locally first; the other participants are told only during a
    // session.
    if (hooks.inSession && hooks.inSession() && hooks.sendLayer) {
        hooks.sendLayer(id, layer);
    }
    refreshWindow("mediaInspectorDialog");
}

void ApplicationController::onChangeOcioPreset(QAction* action) {
    const unsigned int id = currentItem();
    const auto& hooks = GetApplicationHooks();
    if (!action || id == noItem || !hooks.findColourProfile) {
        return;
    }
    const std::string name = hooks.findColourProfile(action->text());
    // No profile belongs to this text: the item keeps the one it has.
    if (name.empty()) {
        return;
    }
    hooks.loadColourProfile(name);
    hooks.setMovieColourProfile(id, name);
    refreshWindow("colourDialog");
    // A click toggles only the entry clicked, so the old profile's mark would remain; the rebuild
    // leaves just the stored one. It runs inside the signal of one of the menu's own actions,
    // which is why emptyMenu defers deletion.
    BuildColourProfileMenu();
}

namespace {

//! The colour space chosen by its index, stored into the current item's profile; false when
//! no item is current or the index is not one of the list's.
bool storeChosenColourSpace(bool output, int index) {
    // The list is fetched anew, as it may have changed since the menu was built. With three
    // spaces, indexes 0 to 2 pass and 3 is refused.
    const unsigned int id = currentItem();
    const auto& hooks = GetApplicationHooks();
    const std::vector<std::string> spaces =
        callHook(hooks.colourSpaces, std::vector<std::string>(), output);
    if (id == noItem || index < 0 || static_cast<size_t>(index) >= spaces.size()) {
        return false;
    }
    // The input is selected here, once item and index have been checked. For the output,
    // onChangeOutputColourSpace has done the selecting before the call.
    if (!output && hooks.selectColourSpace) {
        hooks.selectColourSpace(false, index);
    }
    const std::string profile = callHook(hooks.movieColourProfile, "", id);
    hooks.storeProfileColourSpace(profile, output, spaces[static_cast<size_t>(index)]);
    refreshWindow("colourDialog");
    return true;
}

} // namespace

void ApplicationController::onChangeInputColourSpace(QAction* action) {
    // The menu is rebuilt, and its mark moved, only when the choice was stored.
    if (action && storeChosenColourSpace(false, action->data().toInt())) {
        BuildColourMenu(0);
    }
}

void ApplicationController::onChangeOutputColourSpace(QAction* action) {
    if (!action) {
        return;
    }
    const int index = action->data().toInt();
    // The output is selected whether or not an item is current.
    const auto& hooks = GetApplicationHooks();
    hooks.selectColourSpace(true, index);
    if (storeChosenColourSpace(true, index)) {
        BuildColourMenu(1);
    }
}

void ApplicationController::AddMenuItem(const QString& title, const QString& text,
                                        const QString& scriptPath) {
    QMenu* menu = menuForScripts(this, title);
    if (!menu) {
        return;
    }
    // The menu is the parent and so owns the action, which lives no longer than the menu.
    auto* action = new QAction(text, menu);
    // The file is read when the item is triggered: a later change of the working folder must
    // not change which file that is.
    action->setData(scriptPath.isEmpty() ? scriptPath : QFileInfo(scriptPath).absoluteFilePath());
    action->setEnabled(true);
    menu->addAction(action);
    // Called for every item, but connects only the first time.
    ConnectMenu(menu);
}

void ApplicationController::AddMenuSeparator(const QString& title) {
    // Creates the menu if the title is new, yet does not connect it: a separator runs nothing, and
    // the first AddMenuItem makes the connection.
    if (QMenu* menu = menuForScripts(this, title)) {
        menu->addSeparator();
    }
}

void ApplicationController::ConnectMenu(QMenu* menu) {
    // A QPointer becomes null when its menu is destroyed. Dropping those keeps the list short, and
    // a new menu that happens to get an old one's address is not taken for connected.
    _scriptMenus.removeAll(nullptr);
    if (!menu || _scriptMenus.contains(menu)) {
        return;
    }
    // A second connection would run the script twice per click, hence the check above.
    connect(menu, &QMenu::triggered, this, &ApplicationController::onRunScript);
    _scriptMenus.append(menu);
}

void ApplicationController::onRunScript(QAction* action) {
    // Script items carry their file as text; other actions of a script menu (a form menu
    // found by its title) carry other data, or none, and run nothing.
    if (!action || action->data().typeId() != QMetaType::QString) {
        return;
    }
    QFile file(action->data().toString());
    // Text mode turns "\r\n" line ends into "\n". An empty path cannot be opened either, so such
    // an item does nothing.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return;
    }
    QTextStream stream(&file);
    const QString text = stream.readAll();
    const auto& hooks = GetApplicationHooks();
    hooks.runScript(text);
}

// Each part that cannot be opened is left out without notice: if only the file at `path` fails,
// the base script alone is returned. No line break is put between the two, so the base script has
// to end with one.
QString ApplicationController::LoadScriptWithBaseClass(QString& path) {
    QString text;
    QFile base(FullPathForScript("orvaneBase.py"));
    if (base.open(QIODevice::ReadOnly)) {
        text = QString::fromUtf8(base.readAll());
    }
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        text += QString::fromUtf8(file.readAll());
    }
    return text;
}

void ApplicationController::DumpKeyboardShortcuts() {
    QMenuBar* bar = menuBar();
    if (!bar) {
        return;
    }
    for (QMenu* menu : bar->findChildren<QMenu*>()) {
        for (QAction* action : menu->actions()) {
            // Leaves out separators and other actions lacking a text or an object name. An action
            // placed in several menus is printed once for each.
            if (!action->text().isEmpty() && !action->objectName().isEmpty()) {
                qDebug() << action->objectName() << action->text() << action->shortcut();
            }
        }
    }
}
