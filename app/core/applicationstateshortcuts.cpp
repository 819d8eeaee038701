#include "app/core/applicationstate.h"

#include "app/core/applicationhooks.h"
#include "app/core/applicationstateprivate.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QSettings>

namespace {

QString shortcutStoreName() {
    return "DuruvaDezira_KeyboardShortCuts";
}

QMenu* devMenu() {
    auto& hook = GetApplicationHooks().devMenu;
    return hook ? hook() : nullptr;
}

} // namespace

int ApplicationState::GetKeyboardShortCutIndex(QKeySequence& sequence) const {
    if (sequence.isEmpty()) {
        return -1;
    }
    for (size_t i = 0; i < currentKeyboardShortCuts.size(); ++i) {
        if (currentKeyboardShortCuts[i].sequence == sequence) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

QKeySequence ApplicationState::GetDefaultShortCut(QString& actionName) const {
    for (const auto& entry : defaultKeyboardShortCuts) {
        if (entry.name == actionName) {
            return entry.sequence;
        }
    }
    return {};
}

void ApplicationState::SetShortCut(const QString& actionName, const QKeySequence& sequence) {
    for (auto& entry : currentKeyboardShortCuts) {
        if (entry.name == actionName) {
            entry.sequence = sequence;
        } else if (!sequence.isEmpty() && entry.sequence == sequence) {
            entry.sequence = QKeySequence();
        }
    }
    for (QMenu* menu : mirelo::core::mainWindowMenus()) {
        for (QAction* action : menu->actions()) {
            if (action->objectName() == actionName) {
                action->setShortcut(sequence);
            } else if (!sequence.isEmpty() && action->shortcut() == sequence) {
                action->setShortcut(QKeySequence());
            }
        }
    }
}

void ApplicationState::RebuildKeyboardShortCutLists() {
    currentKeyboardShortCuts.clear();
    defaultKeyboardShortCuts.clear();
    QMenu* developer = devMenu();
    for (QMenu* menu : mirelo::core::mainWindowMenus()) {
        if (menu == developer || !IsMenuVisible(menu)) {
            continue;
        }
        const QString parents = GetParentMenuString(menu);
        for (QAction* action : menu->actions()) {
            if (!action->isVisible() || action->text().isEmpty() ||
                action->objectName().isEmpty()) {
                continue;
            }
            const KeyboardShortCut entry{action->objectName(), parents + action->text(),
                                         action->shortcut()};
            currentKeyboardShortCuts.push_back(entry);
            defaultKeyboardShortCuts.push_back(entry);
        }
    }
}

void ApplicationState::LoadKeyboardShortcuts() {
    QSettings store(QSettings::IniFormat, QSettings::UserScope, "mirelo", shortcutStoreName());
    store.beginGroup("Main");
    for (const QString& key : store.childKeys()) {
        const QString text = store.value(key).toString();
        SetShortCut(key, QKeySequence(text, QKeySequence::NativeText));
    }
    store.endGroup();
}

void ApplicationState::SaveKeyboardShortcuts() {
    QSettings store(QSettings::IniFormat, QSettings::UserScope, "mirelo", shortcutStoreName());
    store.clear();
    store.beginGroup("Main");
    for (auto& entry : currentKeyboardShortCuts) {
        if (entry.sequence != GetDefaultShortCut(entry.name)) {
            store.setValue(entry.name, QVariant::fromValue(entry.sequence));
        }
    }
    store.endGroup();
    store.sync();
    reportStoreError(store);
}

bool ApplicationState::CheckMenuActionsForKeyEvent(QKeyEvent* event) {
    if (!event) {
        return false;
    }
    const QKeySequence pressed(QKeyCombination(event->modifiers(), Qt::Key(event->key())));
    QMenu* developer = devMenu();
    for (QMenu* menu : mirelo::core::mainWindowMenus()) {
        if (menu == developer || !IsMenuVisibleAndEnabled(menu)) {
            continue;
        }
        for (QAction* action : menu->actions()) {
            if (action->isVisible() && action->isEnabled() && action->shortcut() == pressed) {
                action->activate(QAction::Trigger);
                return true;
            }
        }
    }
    return false;
}

void ApplicationState::RestoreDefaultKeyboardShortCuts() {
    currentKeyboardShortCuts = defaultKeyboardShortCuts;
    for (const auto& entry : defaultKeyboardShortCuts) {
        for (QMenu* menu : mirelo::core::mainWindowMenus()) {
            for (QAction* action : menu->actions()) {
                if (action->objectName() == entry.name) {
                    action->setShortcut(entry.sequence);
                }
            }
        }
    }
}
