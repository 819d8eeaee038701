// Input on the viewer window: keys go to the main window, pointer, tablet, wheel and leave
// events to the view controller unless the full-screen controls take them, the cursor follows
// the state of the view, and dropped files, folders, manifests and session files are opened.
#include "app/viewer/glwidget.h"

#include "app/annotations/displaystore.h"
#include "app/core/applicationcontroller.h"
#include "app/core/applicationstate.h"
#include "app/core/localpath.h"
#include "app/mainwindow/mainwindow.h"
#include "app/media/mediacontroller.h"
#include "app/media/movie.h"
#include "app/playlist/playlistcontroller.h"
#include "app/session/vexacontroller.h"
#include "app/sidepanel/fullscreencontrols.h"
#include "app/viewer/viewcontroller.h"
#include "app/viewer/viewerlinks.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QTabletEvent>
#include <QUrl>
#include <QWheelEvent>

#include <memory>
#include <string>
#include <vector>

namespace {

//! The main window when it is full screen with the full-screen controls shown.
bool controlsShown(FullScreenControls* controls) {
    // Both pointers are tested before they are followed, so a null argument or a missing main
    // window gives false. The handlers below rely on this: after a true result they dereference
    // the controls without another test.
    MainWindow* window = getMainWindow();
    return controls && window && window->isFullScreen() && controls->controlsShown;
}

// Weaker than controlsShown: it does not ask whether the controls are up. The move handlers need
// this form, because a move over hidden controls must still reach CheckShowFullScreen.
bool mainWindowFullScreen() {
    MainWindow* window = getMainWindow();
    return window && window->isFullScreen();
}

} // namespace

void GLWidget::keyPressEvent(QKeyEvent* event) {
    // Every shortcut lives in the main window.
    if (MainWindow* window = getMainWindow()) {
        // sendEvent delivers synchronously and takes no ownership, so the event Qt passed in can
        // be forwarded as it is. Posting it instead would need a heap copy.
        QCoreApplication::sendEvent(window, event);
    }
}

void GLWidget::keyReleaseEvent(QKeyEvent* event) {
    if (MainWindow* window = getMainWindow()) {
        QCoreApplication::sendEvent(window, event);
    }
}

// The first matching rule wins, so the order of the tests is the priority: no media, Alt drag,
// middle-button pan, Shift, Control, and last the drawing tool. The pointer and tablet handlers
// call this before they pass the event on.
void GLWidget::UpdateCursors() {
    MediaController* media = GetMediaController();
    if (!media->HasMedia()) {
        setCursor(Qt::ArrowCursor);
        return;
    }
    // The movie is looked up and read under the playlist lock. The zoom is copied out as a plain
    // number, so nothing below touches the movie once the lock is gone.
    PlaylistController* playlist = GetPlaylistController();
    playlist->Lock();
    const float zoom = playlist->GetMovie(media->currentMovieId)->GetZoomModifier().zoomFactor();
    playlist->UnLock();
    const Qt::KeyboardModifiers keys = QGuiApplication::keyboardModifiers();
    const bool left = (QGuiApplication::mouseButtons() & Qt::LeftButton) != 0;
    // The modifiers are compared for equality, not tested as a bit: Alt with Shift held as well
    // does not match here, nor in the Shift and Control tests below.
    if (Qt::AltModifier == keys && left) {
        setCursor(Qt::SplitHCursor);
        return;
    }
    const bool middle = (QGuiApplication::mouseButtons() & Qt::MiddleButton) != 0;
    // Middle-button panning has no effect to show at a zoom factor of exactly 1, so the cursor
    // then falls through to the later rules.
    if (middle && !left && zoom != 1.0F) {
        setCursor(Qt::ClosedHandCursor);
        return;
    }
    if (Qt::ShiftModifier == keys && (GetApplicationState()->video360Enabled || zoom != 1.0F)) {
        setCursor(left ? Qt::ClosedHandCursor : Qt::OpenHandCursor);
        return;
    }
    if (Qt::ControlModifier == keys) {
        setCursor(Qt::PointingHandCursor);
        return;
    }
    switch (GetViewController()->GetCurrentDrawingTool()) {
        case 5:
            setCursor(colourPickerCursor);
            break;
        case 3:
            setCursor(Qt::IBeamCursor);
            break;
        default:
            setCursor(Qt::CrossCursor);
            break;
    }
}

// While the pen is down, mouse events are accepted but go no further, so a stroke is not handled
// twice, once as tablet input and once as mouse input. tabletEvent sets and clears penDown.
void GLWidget::mousePressEvent(QMouseEvent* event) {
    UpdateCursors();
    if (!penDown) {
        // The full-screen controls get the first chance. An event they take ends here and does not
        // reach the view controller.
        if (controlsShown(fullScreenControls) && fullScreenControls->MousePressEvent(event)) {
            return;
        }
        GetViewController()->ProcessMouseEvent(event);
    }
    event->accept();
}

void GLWidget::mouseReleaseEvent(QMouseEvent* event) {
    UpdateCursors();
    if (!penDown) {
        if (controlsShown(fullScreenControls) && fullScreenControls->MouseReleaseEvent(event)) {
            return;
        }
        GetViewController()->ProcessMouseEvent(event);
    }
    event->accept();
}

void GLWidget::mouseMoveEvent(QMouseEvent* event) {
    UpdateCursors();
    if (penDown) {
        return;
    }
    if (mainWindowFullScreen() && fullScreenControls) {
        // This runs before the controls see the move, and whether or not they are shown, since the
        // pointer's position is what may bring them up.
        fullScreenControls->CheckShowFullScreen(event);
        if (fullScreenControls->MouseMoveEvent(event)) {
            return;
        }
    }
    GetViewController()->ProcessMouseEvent(event);
}

// Handles the pen as the mouse handlers do the mouse, and keeps penDown for them. It is true from
// a press that reaches the view until a release that leaves no button held.
void GLWidget::tabletEvent(QTabletEvent* event) {
    UpdateCursors();
    ViewController* view = GetViewController();
    const bool taken = controlsShown(fullScreenControls);
    switch (event->type()) {
        case QEvent::TabletPress:
            // A press taken by the controls leaves before penDown is set, so mouse events are not
            // held back for it.
            if (taken && fullScreenControls->MousePressEvent(event)) {
                break;
            }
            penDown = true;
            view->ProcessMouseEvent(event);
            break;
        case QEvent::TabletRelease:
            if (taken && fullScreenControls->MouseReleaseEvent(event)) {
                // A stroke may start on the view and end over the controls. Without clearing the
                // flag here too, penDown would stay true and the mouse handlers would go on
                // dropping events.
                if (Qt::NoButton == event->buttons()) {
                    penDown = false;
                }
                break;
            }
            view->ProcessMouseEvent(event);
            // The flag falls after the view has handled the release, and not while another pen
            // button is still held: with two held, releasing one keeps the mouse blocked.
            if (Qt::NoButton == event->buttons()) {
                penDown = false;
            }
            {
                DisplayStore* store = GetDisplayStore();
                store->changed = true;
                store->ClearAllActiveEntries();
            }
            break;
        case QEvent::TabletMove:
            if (mainWindowFullScreen() && fullScreenControls) {
                fullScreenControls->CheckShowFullScreen(event);
                if (fullScreenControls->MouseMoveEvent(event)) {
                    break;
                }
            }
            view->ProcessMouseEvent(event);
            break;
        default:
            view->ProcessMouseEvent(event);
            break;
    }
    // Qt may synthesize mouse events from a tablet event that is left unaccepted; accepting it
    // here prevents that.
    event->accept();
}

void GLWidget::leaveEvent(QEvent* event) {
    GetViewController()->ProcessMouseEvent(event);
}

// Handles the event types that have no handler of their own here, then passes the event to the
// base class in every case. That last call is what dispatches presses, moves and keys to the
// handlers above.
bool GLWidget::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::Wheel: {
            auto* wheel = static_cast<QWheelEvent*>(event);
            const Qt::MouseEventSource source = wheel->source();
            // Wheel events that Qt or the application synthesized are dropped. The permission test
            // comes first, so it runs for those too.
            if (GetApplicationController()->CheckUserCanControl(true) &&
                (Qt::MouseEventNotSynthesized == source ||
                 Qt::MouseEventSynthesizedBySystem == source)) {
                GetViewController()->ProcessMouseWheelEvent(wheel);
            }
            break;
        }
        case QEvent::NativeGesture:
            GetViewController()->ProcessGestureEvent(static_cast<QNativeGestureEvent*>(event));
            break;
        case QEvent::DragEnter: {
            auto* drag = static_cast<QDragEnterEvent*>(event);
            // A drop follows only if the drag was accepted on entry, so a drag without URLs is
            // left as it is.
            if (drag->mimeData() && drag->mimeData()->hasUrls()) {
                drag->acceptProposedAction();
            }
            break;
        }
        case QEvent::Leave: {
            ViewController* view = GetViewController();
            // An unfinished zoom box is unset before the view sees the leave event.
            if (4 == view->GetCurrentDrawingTool()) {
                view->SetZoomBoxUnset();
            }
            if (controlsShown(fullScreenControls)) {
                fullScreenControls->MouseLeaveEvent();
            }
            leaveEvent(event);
            break;
        }
        case QEvent::Drop:
            dropUrls(static_cast<QDropEvent*>(event));
            break;
        default:
            break;
    }
    return QOpenGLWindow::event(event);
}

// Works in two passes: the URLs are resolved and sorted by kind under the lock, then turned into
// an ordered list of adds that AddInOrder runs.
void GLWidget::dropUrls(QDropEvent* event) {
    if (!GetApplicationController()->CheckUserCanControl(true) || !event->mimeData() ||
        !event->mimeData()->hasUrls()) {
        return;
    }
    enum class Kind { Folder, Manifest, Media, Session };
    struct Dropped {
        Kind kind;
        QString path;
    };
    // The paths are sorted out under the playlist lock; the adds and loads run after it is
    // released, so workers that need the playlist are not held up for a whole load.
    PlaylistController* playlist = GetPlaylistController();
    ApplicationState* state = GetApplicationState();
    ApplicationController* application = GetApplicationController();
    std::vector<Dropped> dropped;
    playlist->Lock();
    bool makeActive = state->makeNewMediaActive;
    const QString group = playlist->GetActiveGroup();
    for (const QUrl& url : event->mimeData()->urls()) {
        // The dropped name's exact bytes: QUrl::toLocalFile() replaces those that are not UTF-8.
        QString path = localpath::ofUrl(url);
        // Links are resolved before the suffix is read, so a link is judged by its target's name
        // and not by its own.
        path = application->CheckAndResolveSymLinks(path);
        const QString suffix = QFileInfo(path).suffix().toLower();
        // The folder test comes before the suffixes: a folder named "shots.json" is opened as a
        // folder, not as a manifest.
        if (localpath::Kind::Folder == localpath::kindOf(localpath::bytes(path))) {
            dropped.push_back({Kind::Folder, path});
        } else if ("json" == suffix) {
            dropped.push_back({Kind::Manifest, path});
        } else if ("mvs" == suffix) {
            dropped.push_back({Kind::Session, path});
        } else {
            dropped.push_back({Kind::Media, path});
        }
    }
    playlist->UnLock();
    event->acceptProposedAction();

    // The drop becomes a list added in order: a folder's tree is walked off the GUI thread and
    // its files added in turns, and the things dropped after it wait for those adds.
    auto opened = std::make_shared<bool>(false);
    const int digits = state->maxNumberFileNameDigits;
    // Clears makeActive once it has added a file, so one file at most becomes current. With three
    // files dropped and makeActive true, the first is added with true and the other two with
    // false.
    auto addMedia = [group, digits, opened](const QString& path, bool& makeActive) {
        PlaylistController::AddMovieArgs args(localpath::bytes(path));
        args.makeCurrent = makeActive;
        args.maxNumberFileNameDigits = digits;
        if (!group.isEmpty()) {
            args.groupName = group.toStdString();
        }
        GetPlaylistController()->AddMovie(args);
        makeActive = false;
        *opened = true;
    };
    std::vector<PlaylistController::OrderedAdd> adds;
    for (const Dropped& item : dropped) {
        PlaylistController::OrderedAdd add;
        // Copied because the callbacks capture it by value and may run after this function and its
        // list are gone. The opened flag is shared for the same reason.
        const QString path = item.path;
        switch (item.kind) {
            case Kind::Folder:
                add.folder = localpath::bytes(path);
                add.groupName = localpath::bytes(QFileInfo(path).fileName());
                *opened = true;
                break;
            case Kind::Manifest:
                add.add = [addMedia, path](bool& makeActive) {
                    // A JSON file the bulk uploader does not take as a manifest is media.
                    auto& manifest = GetViewerLinks().openBulkUploadManifest;
                    // With no uploader hooked up, or when it declines the file, the JSON goes in
                    // as media. A manifest it takes leaves makeActive and opened as they were, so
                    // the next item can still become current.
                    if (!manifest || !manifest(path)) {
                        addMedia(path, makeActive);
                    }
                };
                break;
            case Kind::Media:
                add.add = [addMedia, path](bool& makeActive) { addMedia(path, makeActive); };
                break;
            case Kind::Session:
                add.add = [opened, path](bool& makeActive) {
                    // A session that fails to open changes neither flag, so a file dropped after
                    // it can still become current.
                    if (GetVexaController()->OpenSessionFile(localpath::bytes(path))) {
                        makeActive = false;
                        *opened = true;
                    }
                };
                break;
        }
        adds.push_back(std::move(add));
    }
    playlist->AddInOrder(std::move(adds), makeActive, false, [opened] {
        // Runs when the ordered adds are done. If nothing was opened, for example after a lone
        // session file that failed, the file browser stays as it is.
        if (!*opened) {
            return;
        }
        if (auto& call = GetViewerLinks().openLocalFileBrowser) {
            call();
        }
    });
}
