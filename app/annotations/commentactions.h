#pragma once

#include <QPointer>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <set>
#include <vector>

class ApplicationState;
class DisplayStoreEntryNote;
class FrameNotesCell;
class NoteColourWidget;
class NoteTextEdit;
class QAction;
class QActionGroup;
class QCheckBox;
class QColor;
class QComboBox;
class QLayout;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QSplitter;
class QTimer;
class QToolButton;
class QWidget;

//! The widgets of a comment view, and the ways in which the two views differ.
struct CommentForm {
    //! The view itself: the owner of its cells, menus and timers.
    QWidget* view = nullptr;
    NoteTextEdit* entry = nullptr;
    QCheckBox* internal = nullptr;
    //! The strip beside the entry box that shows the note colour.
    QWidget* colourStrip = nullptr;
    NoteColourWidget* colourChooser = nullptr;
    QScrollArea* list = nullptr;
    //! The widget whose layout holds the cells.
    QWidget* listContents = nullptr;
    QLineEdit* search = nullptr;
    QComboBox* sortOrder = nullptr;
    QToolButton* versions = nullptr;
    //! List above, entry pane below.
    QSplitter* splitter = nullptr;
    //! "Comments Disabled".
    QWidget* message = nullptr;
    QWidget* entryFrame = nullptr;
    QPushButton* send = nullptr;
    QPushButton* cancel = nullptr;
    //! The setting that keeps the height of the entry pane.
    int ApplicationState::*paneHeight = nullptr;
    //! A new comment started by typing or by a drawing keeps the highlights picked before;
    //! otherwise only the new comment is highlighted.
    bool newCommentKeepsHighlights = false;
    //! Starting a comment while the active note has gone from the store resets the whole view
    //! (cells' editors, entry box); otherwise only the active and pending notes.
    bool fullResetWhenActiveGone = false;
    //! In a share, a signed-in user is still offered internal comments.
    bool internalInSharesWhenSignedIn = false;
};

//! The form of a view whose designer form names the comment widgets as both views do; the list,
//! its contents and the search box are the view's own.
template <class Ui>
CommentForm commentFormOf(QWidget* view, Ui* ui, QScrollArea* list, QWidget* listContents,
                          QLineEdit* search) {
    CommentForm form;
    form.view = view;
    form.entry = ui->textEdit_addFrameComment;
    form.internal = ui->checkBox_Internal;
    form.colourStrip = ui->noteColourWidget;
    form.colourChooser = ui->noteColourSelector;
    form.list = list;
    form.listContents = listContents;
    form.search = search;
    form.sortOrder = ui->comboBox_noteSortOrder;
    form.versions = ui->toolButton_versions;
    form.splitter = ui->splitter_frameNotes;
    form.message = ui->frame_backgroundMessage;
    form.entryFrame = ui->frame_addFrameComment;
    form.send = ui->pushbutton_addFrameComment;
    form.cancel = ui->pushbutton_cancelFrameComment;
    return form;
}

//! The comment list and the entry box of a comments view: the side panel's and the comments
//! window's follow the same steps on their own widgets (`CommentForm`). The view binds its form
//! in its constructor and supplies the few steps that are its own; its slots call the
//! protected steps here.
class CommentActions {
public:
    virtual ~CommentActions();

    // Cells and highlights.
    //! Refreshes every cell's position label and highlight, when the view is shown.
    void UpdateFrameNotesCells();
    void UpdateNoteBoarder() { UpdateFrameNotesCells(); }
    void UpdateTimecodeStyle() { UpdateFrameNotesCells(); }
    void UpdateFrameThumbnailsNotes() { UpdateFrameNotesCells(); }
    //! The refresh itself, shown or not.
    void UpdateFrameNotesCell();
    void UpdateUserIconsInNotes();
    void UpdateNoteEditButtons();
    void ScrollToFrameNote(QString& id, int delayMs);
    QWidget* GetWidgetForFrameNote(QString& id);
    void AddActiveHighlightNote(QString& id);
    void SetActiveHighlightNotes(std::vector<QString>& ids);
    void SetActiveHighlightNote(QString& id);
    //! The comment cells, in list order.
    std::vector<FrameNotesCell*> cells();
    //! Empties the list's layout (new media set up).
    void ClearFrameNotesTable();
    //! A live update added, changed or removed note `id` (the note's own id): its own cell
    //! follows after `liveChangeDelayMs`, with every other change of that time. A view that
    //! does not show its comments then touches no cell and marks its list to be rebuilt.
    void NoteChangedLive(const QString& id);
    //! How long live changes gather before the list follows them (one paint's time).
    int liveChangeDelayMs = 16;
    //! The most cells a list makes: those of the notes in and around the view, reused as it
    //! scrolls.
    static constexpr size_t WindowCells = 32;
    //! The list missed changes while it was not shown: rebuilt when it is shown again.
    bool listStale = false;

    // Editing.
    DisplayStoreEntryNote* GetActiveNote();
    bool IsEditInProgress();
    //! A new comment being written with nothing typed yet (the one a drawing opens).
    bool IsBlankNewComment();
    bool IsInlineEditInProgress();
    FrameNotesCell* InlineEditInProgressCell();
    void SetKeyboardFocus();
    //! Starts a new comment (mode 1) or the edit of comment `id` (mode 2).
    void SetupFrameNoteForEdit(QString& id, int mode);
    void SetupFrameNoteReply(QString& parentId);
    //! Abandons what is being written, without asking.
    void CancelNoteEdit();
    void ResetActiveAndPendingFrameNotes();
    void ResetFrameNoteUI();
    void CheckEditNoteMediaIsValid();
    //! After the viewer's drawing changed: a new comment is started when none is active.
    void OpenNoteEditorIfNoneActive();
    //! Moves an edited note to the player's in/out range when both points are set and the
    //! range differs from the note's. On a sequence the range is taken in the member shown at
    //! its start, with the member's own frames; a range starting on another member leaves the
    //! note where it is. True when the note moved.
    static bool MoveNoteToRange(DisplayStoreEntryNote* note);

    //! 0 nothing, 1 a new comment in the entry box, 2 an edit in a cell, 3 a comment's frame
    //! range shown (picked by a click).
    int editMode = 0;
    std::vector<QString> highlightedNoteIds;
    QString activeNoteId;
    //! The new comment of mode 1, owned here until the store takes it.
    DisplayStoreEntryNote* pendingNote = nullptr;
    //! How often the shown ages are brought up to date while the list is shown (ms; tests
    //! shorten it), taken at the list's next refresh.
    int ageRefreshMs = 10000;

protected:
    //! Whether a refresh asked now runs at once: not when the last one ended less than a second
    //! ago (`elapsed` ms since its end, -1 for never), so a refresh that takes longer than a
    //! second still leaves a second between refreshes. Then one folded refresh is scheduled, once,
    //! for the end of that second, with `pending` set until it runs.
    static bool refreshDue(int64_t elapsed, bool& pending,
                           const std::function<void(int)>& schedule);

    //! The refresh of the list, its entry pane and its buttons.
    void rebuildList();
    //! The notes the list shows for `item` (a sequence's member: those of every member), in
    //! list order, as the search and the version menu filter them.
    std::vector<DisplayStoreEntryNote*> listedNotes(unsigned int item);
    //! The item whose comments are listed: the active note's, else the current one (a
    //! sequence's member under the playhead).
    unsigned int listedItem();
    //! Shows the sort setting in the sort box, without a signal.
    void showSortOrder();
    //! Posts what the entry box holds (the Send button).
    void submitEntry();
    //! Posts what is being written: the edit or reply of a cell, or the new comment.
    void submitActiveNote();
    //! The Cancel button: asks first when there are changes.
    void cancelWithQuestion();
    //! The entry box's text changed.
    void entryChanged();
    void pickColour(const QColor& colour);
    //! The splitter moved: the entry pane's height is kept.
    void storePaneHeight();
    //! Rebuilds the version menu; the view connects the returned group's `triggered`.
    QActionGroup* rebuildVersionsMenu();
    //! A version was chosen in the menu: its name filters the list.
    void showChosenVersion(QAction* action);

    static void ClearLayout(QLayout* layout);

    //! Whether the view shows its comments now.
    virtual bool commentsShown() = 0;
    //! The view's refresh, at most once a second.
    virtual void refreshComments() = 0;
    //! The view's refresh, at once.
    virtual void refreshCommentsNow() = 0;
    //! A comment was posted here: the other view refreshes when it shows comments.
    virtual void refreshOtherView() = 0;

    //! The view's form; a view that makes its form on first need (the side panel) makes it here.
    CommentForm& form() {
        makeForm();
        return commentForm;
    }
    //! Whether the view's form exists: a view without one has no cells yet.
    virtual bool hasForm() { return true; }
    //! Makes the view's form when it is made on first need; it binds `commentForm`.
    virtual void makeForm() {}
    //! The entry box reset to an empty new comment (tool tip, text, internal box, colour).
    void resetEntry();

    CommentForm commentForm;

private:
    //! Keeps the ages of the shown cells following the clock while the list is shown; started
    //! by the list's refresh, it stops once the view no longer shows its comments.
    void keepAgesTicking();
    QTimer* ageTicker = nullptr;
    //! The current item and frame, a sequence's mapped to its member.
    static void currentItemAndFrame(unsigned int& item, int& frame);
    //! A new comment's item, frame and duration: the current frame, or the in/out range around
    //! it (`ViewController::SetFrameAndDurationWithRange`); on a sequence the member shown at
    //! its start with the member's own frames. Left as given without a view.
    static void noteFrameAndDuration(unsigned int& item, int& frame, int& duration);
    //! A range of frames of the current sequence as the member shown at its first frame, that
    //! member's frame there and the range's length in the member (cut at the member's end).
    static void memberRange(int first, int length, unsigned int& item, int& frame, int& duration);
    //! The entry box's text differs from the note's, or its frame holds drawings to post.
    bool hasChanges(DisplayStoreEntryNote* note);
    //! Posts the active note first when it has changes and the user says so.
    void offerToSave(const QString& question);
    //! After a new comment started: the highlights picked before come back when the view
    //! keeps them, else the new comment's stay.
    void keepHighlights(std::vector<QString> before);
    //! Refreshes the cells of one item and frame (their text and highlight).
    void refreshCellsOf(unsigned int item, int frame);
    //! The list repaints once, after the changes of this turn.
    void suspendListUpdates();
    //! Applies the gathered live changes to their cells.
    void applyLiveChanges();
    //! Where the window of cells starts in `notes`, the new listing: at the note the first
    //! cell shows when it is still listed.
    size_t anchorIn(const std::vector<DisplayStoreEntryNote*>& notes);
    //! Gives the listed notes from `start` on (at most `WindowCells`) their cells, in order,
    //! between two gaps as high as the notes before and after would be. Cells of notes that
    //! stay keep their place and are refilled only when `changed` (null: all) names them; the
    //! other cells are refilled for the notes that come, or go.
    void placeCells(size_t start, const std::set<QString>* changed);
    //! The list scrolled to `value`: the window moves when the view nears its ends.
    void followScroll(int value);
    //! The ids of the listed notes, in list order; cells exist for those from `windowStart`.
    std::vector<QString> listing;
    size_t windowStart = 0;
    //! The mean height of the cells last placed: the gaps' unit.
    int rowHeight = 90;
    //! Owned by the list's contents, which a clear empties.
    QPointer<QWidget> topGap;
    QPointer<QWidget> bottomGap;
    std::set<QString> liveChanges;
    QTimer* liveTimer = nullptr;
};
