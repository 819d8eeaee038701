// The window's keys: the playback hot keys, the J/K/L shuttle, compare-mode keys, movie and
// group navigation, frame steps, line widths and the menu shortcuts in full screen.

#include "app/mainwindow/mainwindow.h"

#include "app/core/applicationcontroller.h"
#include "app/core/applicationstate.h"
#include "app/mainwindow/mainwindowcommands.h"
#include "app/playlist/playlistcontroller.h"
#include "app/viewer/comparecontroller.h"
#include "app/viewer/viewcontroller.h"

#include "ui_mainwindow.h"

#include <QKeyEvent>
#include <QMainWindow>
#include <QShortcutEvent>
#include <QMenu>
#include <QMenuBar>

#include <algorithm>
#include <iterator>
#include <vector>

using namespace mainwindowcommands;

namespace {

//! The shuttle speeds of J and L; negative values play backwards.
constexpr float shuttleLadder[] = {-16.0F, -8.0F, -4.0F, -2.0F, -1.75F, -1.5F, -1.25F, -1.0F,
                                   1.0F,   1.25F, 1.5F,  1.75F, 2.0F,   4.0F,  8.0F,   16.0F};

constexpr Qt::Key hotKeys[] = {
    Qt::Key_Space,    Qt::Key_J,    Qt::Key_K,     Qt::Key_L,           Qt::Key_PageUp,
    Qt::Key_PageDown, Qt::Key_Left, Qt::Key_Right, Qt::Key_BracketLeft, Qt::Key_BracketRight};

//! Qt's code for a key it could not identify.
constexpr int unknownKey = 0x1FFFFFF;

bool noModifierOrKeypad(Qt::KeyboardModifiers modifiers) {
    return modifiers == Qt::NoModifier || modifiers == Qt::KeypadModifier;
}

QString speedText(float speed) {
    return QString::number(static_cast<double>(speed), 'g', 6);
}

//! Every menu under the menu bar, each before its submenus, hidden ones included.
void collectMenus(QMenu* menu, std::vector<QMenu*>& menus) {
    menus.push_back(menu);
    for (QAction* action : menu->actions()) {
        if (QMenu* sub = action->menu()) {
            collectMenus(sub, menus);
        }
    }
}

//! Whether the menu's entry is shown, and that of every menu above it up to the menu bar (the
//! bar itself may be hidden, as in full screen).
bool menuShown(QMenu* menu) {
    QAction* entry = menu->menuAction();
    if (!entry->isVisible()) {
        return false;
    }
    for (QObject* object : entry->associatedObjects()) {
        if (qobject_cast<QMenuBar*>(object)) {
            return true;
        }
        if (auto* parent = qobject_cast<QMenu*>(object); parent && menuShown(parent)) {
            return true;
        }
    }
    return false;
}

//! Whether a user can find the action: in a shown menu, or on a visible widget (the main
//! window itself, which holds the hidden menus' actions for their keys, shows none).
bool userCanSee(QAction* action) {
    if (!action->isVisible()) {
        return false;
    }
    for (QObject* object : action->associatedObjects()) {
        if (auto* menu = qobject_cast<QMenu*>(object)) {
            if (menuShown(menu)) {
                return true;
            }
        } else if (auto* widget = qobject_cast<QWidget*>(object);
                   widget && widget->isVisible() && !qobject_cast<QMainWindow*>(widget)) {
            return true;
        }
    }
    return false;
}

//! The commands on the selected annotation have something to act on only while one is.
bool actsNow(QAction* action) {
    const QString name = action->objectName();
    if (QLatin1String("actionRaise_Selected_To_Top") == name ||
        QLatin1String("actionSend_Selected_Annotation_To_Back") == name) {
        return ViewController::instance && ViewController::instance->selectEntry;
    }
    return true;
}

//! Of the enabled actions one key is bound to, in menu order, the one the key reaches: one a
//! user can see before a hidden or internal one, then one that acts now, then the first.
QAction* chooseAction(const std::vector<QAction*>& actions) {
    QAction* chosen = nullptr;
    int chosenRank = -1;
    for (QAction* action : actions) {
        if (!action->isEnabled()) {
            continue;
        }
        const int rank = (userCanSee(action) ? 2 : 0) + (actsNow(action) ? 1 : 0);
        if (rank > chosenRank) {
            chosen = action;
            chosenRank = rank;
        }
    }
    return chosen;
}

//! Qt fires no action for a key that two enabled actions of the window share: it hands the
//! shortcut to one of them marked ambiguous. This filter on every action of the window takes
//! that event and triggers the action the key is meant for.
class SharedKeyFilter : public QObject {
public:
    explicit SharedKeyFilter(MainWindow* window)
        : QObject(window)
        , window(window) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Shortcut || !qobject_cast<QAction*>(watched)) {
            return QObject::eventFilter(watched, event);
        }
        // Also a key Qt binds to one action only: in full screen the hidden menu bar binds
        // none of its own, and a hidden menu's action of the same key, which the window holds,
        // must give way to the one a user sees, as in the normal window.
        auto* shortcut = static_cast<QShortcutEvent*>(event);
        QAction* meant = window->ActionForSharedKey(shortcut->key());
        if (!shortcut->isAmbiguous() && (!meant || meant == watched)) {
            return false;
        }
        if (meant) {
            meant->trigger();
        }
        return true;
    }

private:
    MainWindow* window;
};

} // namespace

QAction* MainWindow::ActionForSharedKey(const QKeySequence& key) {
    std::vector<QAction*> bound;
    for (QAction* action : findChildren<QAction*>()) {
        // Qt itself binds the keys of visible actions that sit in a menu or on a widget.
        if (action->isVisible() && !action->associatedObjects().isEmpty() &&
            action->shortcuts().contains(key)) {
            bound.push_back(action);
        }
    }
    return chooseAction(bound);
}

void MainWindow::routeSharedKeys() {
    auto* filter = new SharedKeyFilter(this);
    for (QAction* action : findChildren<QAction*>()) {
        action->installEventFilter(filter);
    }
}

float MainWindow::ShuttleSpeed(float rate, bool playing, bool up) {
    if (up) {
        if (!playing && rate <= 1.0F) {
            return 1.0F;
        }
        for (const float speed : shuttleLadder) {
            if (speed > rate) {
                return speed;
            }
        }
        return shuttleLadder[std::size(shuttleLadder) - 1];
    }
    if (!playing && rate >= 1.0F) {
        return -1.0F;
    }
    for (auto it = std::rbegin(shuttleLadder); it != std::rend(shuttleLadder); ++it) {
        if (*it < rate) {
            return *it;
        }
    }
    return shuttleLadder[0];
}

bool MainWindow::IsKeySequenceHotKey(QKeySequence& sequence) {
    for (const Qt::Key key : hotKeys) {
        if (sequence == QKeySequence(key)) {
            return true;
        }
    }
    return false;
}

bool MainWindow::IsKeyEventHotKey(QKeyEvent* event) {
    if (!event) {
        return false;
    }
    const int key = event->key();
    if (Qt::Key_PageUp == key || Qt::Key_PageDown == key) {
        return (event->modifiers() & ~Qt::MetaModifier) == Qt::NoModifier;
    }
    for (const Qt::Key hotKey : hotKeys) {
        if (hotKey == key) {
            return true;
        }
    }
    return false;
}

bool MainWindow::keyPressPlayControlEvent(QKeyEvent* event) {
    if (!event || !hasItem()) {
        return false;
    }
    MediaController* media = GetMediaController();
    const int key = event->key();
    if (Qt::Key_Space == key) {
        media->TogglePlay();
        return true;
    }
    if (Qt::Key_K == key) {
        if (media->playbackRate != 1.0F) {
            media->playbackRate = 1.0F;
            if (reviewSyncActive()) {
                GetReviziz()->SendPlaybackRate(1.0F);
            }
            showViewerMessage(tr("Speed: x%1").arg(speedText(1.0F)), 1);
            UpdatePlaybackSpeedMenu();
        }
        media->TogglePlay();
        return true;
    }
    if (Qt::Key_J != key && Qt::Key_L != key) {
        return false;
    }
    const float speed =
        ShuttleSpeed(media->playbackRate, media->IsMediaPlaying(), Qt::Key_L == key);
    media->playbackRate = speed;
    if (reviewSyncActive()) {
        GetReviziz()->SendPlaybackRate(speed);
    }
    media->SendSetPlayState(1.0, media->GetCurrentFrame(), true);
    showViewerMessage(tr("Speed: %1x%2")
                          .arg(speed < 0.0F ? QStringLiteral("-") : QString(),
                               speedText(speed < 0.0F ? -speed : speed)),
                      1);
    UpdatePlaybackSpeedMenu();
    return true;
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
    if (keyPressPlayControlEvent(event)) {
        return;
    }
    const int key = event->key();
    const Qt::KeyboardModifiers modifiers = event->modifiers();

    CompareController* compare = GetCompareController();
    if (compare->InCompareMode()) {
        if (Qt::Key_Control == key) {
            compare->showWipeHandle = true;
            repaintViewer();
        } else if (Qt::Key_Left == key && noModifierOrKeypad(modifiers)) {
            on_stepBackButton_clicked();
        } else if (Qt::Key_Right == key && noModifierOrKeypad(modifiers)) {
            on_stepForwardButton_clicked();
        }
        repaintViewer();
        return;
    }

    if (Qt::Key_PageUp == key || Qt::Key_PageDown == key) {
        const bool previous = Qt::Key_PageUp == key;
        if (modifiers == Qt::MetaModifier) {
            (previous ? ui->actionPrevious_Group_in_Playlist : ui->actionNext_Group_in_Playlist)
                ->trigger();
            repaintViewer();
            return;
        }
        if (modifiers == Qt::NoModifier) {
            if (!GetApplicationController()->CheckUserCanControl(true) || !hasItem()) {
                return;
            }
            PlaylistController* playlist = GetPlaylistController();
            const unsigned int current = GetMediaController()->currentMovieId;
            const unsigned int id = previous
                                        ? playlist->GetPreviousMovieIndexInPlayList(current, true)
                                        : playlist->GetNextMovieIndexInPlayList(current, true);
            if (MovieIndex_Invalid != id) {
                playlist->ChangeToMovie(id);
            }
            repaintViewer();
            return;
        }
    }

    if (Qt::Key_Delete == key && removeSelectedAnnotation()) {
        repaintViewer();
        return;
    }

    if ((Qt::Key_Left == key || Qt::Key_Right == key) && noModifierOrKeypad(modifiers)) {
        stepFrame(Qt::Key_Right == key);
        repaintViewer();
        return;
    }

    if ((Qt::Key_BracketLeft == key || Qt::Key_BracketRight == key) &&
        modifiers == Qt::NoModifier) {
        int& width = GetApplicationState()->lineWidth;
        if (Qt::Key_BracketLeft == key && width > 1) {
            width /= 2;
        } else if (Qt::Key_BracketRight == key && width < 64) {
            width *= 2;
        }
        // The line-thickness entries are named after their widths.
        for (QAction* action : ui->menuLine_Thickness->actions()) {
            if (action->objectName().startsWith(QLatin1String("action_line"))) {
                action->setChecked(action->objectName() ==
                                   QStringLiteral("action_line%1").arg(width));
            }
        }
        repaintViewer();
        return;
    }

    if (isFullScreen() && key != unknownKey) {
        // The menu bar is hidden in full screen, so its shortcuts are dispatched here.
        const Qt::KeyboardModifiers wanted = modifiers & (Qt::ShiftModifier | Qt::ControlModifier |
                                                          Qt::AltModifier | Qt::MetaModifier);
        const QKeySequence pressed(QKeyCombination(wanted, Qt::Key(key)));
        std::vector<QMenu*> menus;
        for (QAction* top : ui->menuBar->actions()) {
            if (QMenu* menu = top->menu()) {
                collectMenus(menu, menus);
            }
        }
        // A key two actions share reaches one of them, as outside full screen.
        std::vector<QAction*> bound;
        for (QMenu* menu : menus) {
            for (QAction* action : menu->actions()) {
                if (!action->shortcut().isEmpty() && action->shortcut() == pressed &&
                    action->isEnabled() &&
                    std::find(bound.begin(), bound.end(), action) == bound.end()) {
                    bound.push_back(action);
                }
            }
        }
        if (QAction* action = chooseAction(bound)) {
            action->trigger();
        }
    }
    repaintViewer();
}

void MainWindow::keyReleaseEvent(QKeyEvent* event) {
    if (!GetCompareController()->InCompareMode()) {
        return;
    }
    if (Qt::Key_Control == event->key()) {
        GetCompareController()->showWipeHandle = false;
        repaintViewer();
    } else if (Qt::Key_Alt == event->key() && ViewController::instance) {
        ViewController::instance->wipeRotation = false;
    }
}

void MainWindow::slotShortcutEsc() {
    if (!ui->hiddenTextEdit->hasFocus() && isFullScreen()) {
        leaveFullScreen();
    }
}

void MainWindow::ChangeKeyboardShortcutsForChinese() {
    if (1 != GetApplicationState()->language) {
        return;
    }
    for (QAction* action : ui->menuNaviigate->actions()) {
        if (action->text() == tr("Next Annotation")) {
            action->setShortcut(QKeySequence::Forward);
        } else if (action->text() == tr("Previous Annotation")) {
            action->setShortcut(QKeySequence::Back);
        }
    }
    for (QAction* action : ui->menuPlayList->actions()) {
        if (action->text() == tr("Previous Movie in Playlist")) {
            action->setShortcut(QKeySequence::MoveToPreviousPage);
        } else if (action->text() == tr("Next Movie in Playlist")) {
            action->setShortcut(QKeySequence::MoveToNextPage);
        }
    }
}
