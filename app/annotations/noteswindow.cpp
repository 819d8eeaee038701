/*
 * Drives the comments window: its slots pass on to the shared steps of CommentActions, and this
 * code adds the throttling, the showing and hiding, and the single instance. Refresh requests
 * enter through updateUserInterface, which marks the list stale while hidden, and otherwise
 * refreshes now or leaves it to the deferredRefresh timer; both ways end in refreshNow. Author
 * pictures have a throttle of their own, counted in whole seconds. The instance pointer is set by
 * the constructor and cleared by the destructor, and getNotesWindow relies on both.
 */
#include "app/annotations/noteswindow.h"

#include "app/annotations/commentowners.h"
#include "app/annotations/framenotescell.h"
#include "app/core/applicationstate.h"
#include "app/core/platform.h"
#include "app/mainwindow/mainwindow.h"
#include "app/mirelo/mirelobrowserinuse.h"
#include "app/sidepanel/sidebar.h"

#include "ui_noteswindow.h"

#include <QAction>
#include <QActionGroup>
#include <QEvent>
#include <QPointer>

#include <cmath>

NotesWindow* NotesWindow::instance = nullptr;

namespace {

const char* const Background = "#2a2a2a";

bool mainWindowClosing() {
    MainWindow* window = getMainWindow();
    return window && window->closing;
}

} // namespace

NotesWindow::NotesWindow(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui_NotesWindow) {
    // Set before anything else, so that a call to getNotesWindow during the construction finds
    // this window instead of making a second one.
    instance = this;
    // The window's own style sheet is in its form, set before its children exist (set here, it
    // restyled the whole window again).
    ui->setupUi(this);
    commentForm =
        commentFormOf(this, ui, ui->scrollArea, ui->scrollAreaWidgetContents, ui->lineEdit_search);
    // A pointer to member: it names the application state field that belongs to this window's
    // entry pane.
    commentForm.paneHeight = &ApplicationState::notesWindowFrameNoteEditHeight;
    commentForm.fullResetWhenActiveGone = true;
    ui->stackedWidgets->setCurrentIndex(0);
    ResetFrameNoteUI();
    connect(ui->noteColourSelector, &NoteColourWidget::colourChanged, this,
            &NotesWindow::noteColourChanged);
    ui->rootFrame->setStyleSheet(QString("QFrame { background-color: ") + Background + "; }");
    ui->scrollAreaWidgetContents->setStyleSheet(QString("QWidget { background-color: ") +
                                                Background + "; }");
    ui->splitter_frameNotes->setStyleSheet(QString("QSplitter { background-color: ") + Background +
                                           "; }");
    ui->toolButton_versions->setStyleSheet("QToolButton::menu-indicator { image:none; } ");
    ui->pushbutton_addFrameComment->setStyleSheet(
        "QPushButton {    border-width:1px;   border-radius:8px;    color:#1d3364;    "
        "background-color:rgb(171,199,255); }QPushButton:disabled {   "
        "background-color:rgb(111,139,195); }");
    ui->pushbutton_cancelFrameComment->setStyleSheet(
        QString("QPushButton {    border-width:1px;   border-radius:8px;    padding-right:4px; "
                "padding-left:4px;    color:#dbdbdb;    background-color:rgb(%1); }")
            .arg("71,71,71"));
    ui->checkBox_Internal->setStyleSheet("QCheckBox:disabled { color: gray }");
    ui->lineEdit_search->addAction(QIcon(MainWindow::GetGraphicForMode(":/Resources/search.svg")),
                                   QLineEdit::LeadingPosition);
    // Makes the entry box ask, when it gets the focus, about an inline edit still open in a cell.
    ui->textEdit_addFrameComment->checkInlineEdits = true;
    UpdateNoteEditButtons();

    deferredRefresh.setSingleShot(true);
    connect(&deferredRefresh, &QTimer::timeout, this, &NotesWindow::runDeferredRefresh);
}

NotesWindow::~NotesWindow() {
    delete ui;
    ui = nullptr;
    // The pointer is cleared only if it still means this window; one constructed later has put
    // itself there.
    if (instance == this) {
        instance = nullptr;
    }
}

// Refresh

int64_t NotesWindow::refreshElapsed() {
    if (refreshClock) {
        return refreshStart < 0 ? -1 : refreshClock() - refreshStart;
    }
    return refreshTimer.isValid() ? refreshTimer.elapsed() : -1;
}

void NotesWindow::updateUserInterface() {
    showSortOrder();
    if (!isVisible()) {
        // A hidden window lists nothing: it is refreshed when shown.
        listStale = true;
        return;
    }
    // The lambda lets the throttle start the single-shot timer with the wait it works out. A false
    // result means that nothing is to be refreshed in this call.
    if (!refreshDue(refreshElapsed(), refreshPending,
                    [this](int ms) { deferredRefresh.start(ms); })) {
        return;
    }
    refreshNow();
}

void NotesWindow::runDeferredRefresh() {
    // Stopping the timer matters when this is called directly: a shot still waiting would refresh
    // a second time. Clearing the flag lets a later request be deferred again.
    deferredRefresh.stop();
    refreshPending = false;
    if (!isVisible()) {
        listStale = true;
        return;
    }
    refreshNow();
}

void NotesWindow::refreshNow() {
    UpdateUserInterfaceImpl();
    // The next refresh counts its second from the end of this one.
    refreshTimer.start();
    // Without refreshClock the 0 is not used for measuring, as refreshElapsed then reads
    // refreshTimer.
    refreshStart = refreshClock ? refreshClock() : 0;
}

void NotesWindow::UpdateUserInterfaceImpl() {
    ++refreshCount;
    rebuildList();
}

void NotesWindow::refreshComments() {
    updateUserInterface();
}

void NotesWindow::refreshCommentsNow() {
    // Both time sources are reset, so refreshElapsed returns -1 and the last refresh no longer
    // counts. A hidden window still only marks its list stale.
    refreshTimer.invalidate();
    refreshStart = -1;
    updateUserInterface();
}

void NotesWindow::refreshOtherView() {
    Sidebar* panel = commentowners::sidebar();
    if (panel && panel->IsNotesVisible()) {
        panel->UpdateUserInterfaceNotes();
    }
}

bool NotesWindow::commentsShown() {
    return isVisible();
}

void NotesWindow::ShowCommentsStatus(const QString& text, QColor colour, int seconds) {
    ShowTimedStatus(ui->label_commentsStatus, text, colour, seconds);
}

void NotesWindow::UpdateMireloVersionsMenu() {
    // The group comes from the rebuild, so its signal has to be connected after each one.
    connect(rebuildVersionsMenu(), &QActionGroup::triggered, this,
            &NotesWindow::verionsActionGroup_triggered);
}

void NotesWindow::verionsActionGroup_triggered(QAction* action) {
    showChosenVersion(action);
    updateUserInterface();
}

void NotesWindow::on_lineEdit_search_textChanged(const QString&) {
    updateUserInterface();
}

void NotesWindow::on_comboBox_noteSortOrder_currentIndexChanged(int index) {
    GetApplicationState()->mireloNotesSortOrder = index;
    updateUserInterface();
}

// Editing

void NotesWindow::SubmitNoteFromNotesWindowNoteTextEditor() {
    submitActiveNote();
}

void NotesWindow::on_pushbutton_addFrameComment_clicked() {
    submitEntry();
}

void NotesWindow::on_pushbutton_cancelFrameComment_clicked() {
    cancelWithQuestion();
}

void NotesWindow::on_textEdit_addFrameComment_textChanged() {
    entryChanged();
}

void NotesWindow::noteColourChanged(const QColor& colour) {
    pickColour(colour);
}

void NotesWindow::on_splitter_frameNotes_splitterMoved(int, int) {
    storePaneHeight();
}

// Author pictures

void NotesWindow::refreshUserIcons() {
    if (1 == GetApplicationState()->preferredNoteUI) {
        UpdateUserIconsInNotes();
    } else if (Sidebar* panel = commentowners::sidebar()) {
        panel->UpdateUserIconsInNotes();
    }
    // Noted after the update, whichever view was served and even if there was no side panel, so
    // UpdateUserIconsCallback counts from here.
    lastUserIconRefresh = wholeSecondsNow();
}

void NotesWindow::UpdateUserIconsCallback() {
    // Creates the window if there is none yet, since the throttle's state lives in it.
    NotesWindow* window = getNotesWindow();
    if (mainWindowClosing() || window->userIconRefreshPending) {
        return;
    }
    // Whole seconds are compared: after a refresh in second 100, a call still in second 100 is put
    // off by 1000 ms, while one in second 101 refreshes at once. Calls made while one is put off
    // are dropped, as that refresh covers them.
    if (wholeSecondsNow() <= window->lastUserIconRefresh) {
        window->userIconRefreshPending = true;
        QPointer<NotesWindow> self(window);
        QTimer::singleShot(1000, window, [self] {
            if (self && !mainWindowClosing()) {
                self->refreshUserIcons();
            }
            // The flag is cleared even when the closing main window kept the refresh from running.
            // It is checked again through the QPointer because the refresh came in between.
            if (self) {
                self->userIconRefreshPending = false;
            }
        });
        return;
    }
    window->refreshUserIcons();
}

bool NotesWindow::event(QEvent* event) {
    if (QEvent::Show == event->type()) {
        // Empty until the window has been hidden once, so the first showing keeps the default
        // placement.
        if (!savedGeometry.isEmpty()) {
            restoreGeometry(savedGeometry);
        }
        // This reaches the entry box's own focus handling, which may ask for an identity or about
        // an open inline edit.
        ui->textEdit_addFrameComment->setFocus(Qt::OtherFocusReason);
        if (listStale) {
            // What changed while hidden: the list is rebuilt once shown, unless the one who
            // showed it refreshed it first.
            QTimer::singleShot(0, this, [self = QPointer<NotesWindow>(this)] {
                if (self && self->listStale && self->isVisible()) {
                    self->refreshCommentsNow();
                }
            });
        }
    } else if (QEvent::Hide == event->type()) {
        savedGeometry = saveGeometry();
    }
    return QWidget::event(event);
}

NotesWindow* getNotesWindow() {
    if (!NotesWindow::instance) {
        // The result is not stored here because the constructor sets the instance pointer itself.
        new NotesWindow;
    }
    return NotesWindow::instance;
}

bool notesWindowExists() {
    return NotesWindow::instance != nullptr;
}

void ResetNotesWindowForTests() {
    // The destructor resets the pointer, and deleting a null pointer does nothing, so this also
    // works without a window.
    delete NotesWindow::instance;
}
