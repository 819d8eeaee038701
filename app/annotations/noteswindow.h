#pragma once

#include <QByteArray>
#include <QDialog>
#include <QElapsedTimer>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <vector>

class DisplayStoreEntryNote;
class FrameNotesCell;
class QAction;
class QColor;
class QLayout;
class Ui_NotesWindow;

//! The free-standing comments window: the asset-service comments of the item under the
//! playhead, with the version menu, search and sort, one cell per comment (reused from refresh
//! to refresh), and the entry box for a new comment. The twin of the side panel's comments
//! view; "preferredNoteUI" 1 puts comments here. One window per process, made on first use.
class NotesWindow : public QDialog {
    Q_OBJECT

public:
    explicit NotesWindow(QWidget* parent = nullptr);
    ~NotesWindow() override;

    //! Refreshes the window, at most once a second: a request within a second of the last
    //! refresh is folded into one refresh a second after it.
    void updateUserInterface();
    //! The refresh itself.
    void UpdateUserInterfaceImpl();
    //! The folded refresh the timer runs.
    void runDeferredRefresh();
    void UpdateMireloVersionsMenu();
    void UpdateFrameNotesCells();
    void UpdateTimecodeStyle() { UpdateFrameNotesCells(); }
    void UpdateFrameThumbnailsNotes() { UpdateFrameNotesCells(); }
    void UpdateNoteBoarder() { UpdateFrameNotesCells(); }
    void AddActiveHighlightNote(QString& id);
    void SetActiveHighlightNotes(std::vector<QString>& noteIds);
    void SetActiveHighlightNote(QString& id);
    void ScrollToFrameNote(QString& id, int delayMs);
    //! Starts a new comment (mode 1) or the edit of comment `id` (mode 2).
    void SetupFrameNoteForEdit(QString& id, int mode);
    void SetupFrameNoteReply(QString& parentId);
    //! Posts what is being written: the edit or reply of a cell, or the new comment.
    void SubmitNoteFromNotesWindowNoteTextEditor();
    //! Abandons what is being written, without asking.
    void CancelNoteEdit();
    bool IsEditInProgress();
    //! A new comment being written with nothing typed yet (the one a drawing opens).
    bool IsBlankNewComment();
    bool IsInlineEditInProgress();
    FrameNotesCell* InlineEditInProgressCell();
    DisplayStoreEntryNote* GetActiveNote();
    QWidget* GetWidgetForFrameNote(QString& id);
    void ResetFrameNoteUI();
    void ResetActiveAndPendingFrameNotes();
    void CheckEditNoteMediaIsValid();
    void ClearFrameNotesTable();
    void UpdateUserIconsInNotes();
    //! Given to the thumbnail cache: author pictures arrived (at most one refresh a second).
    static void UpdateUserIconsCallback();
    void SetKeyboardFocus();
    //! After the viewer's drawing changed: a new comment is started when none is active.
    void OpenNoteEditorIfNoneActive();
    //! The cells of the list, in order.
    std::vector<FrameNotesCell*> cells();

    static NotesWindow* instance;

    bool userIconRefreshPending = false;
    int64_t lastUserIconRefresh = 0;
    Ui_NotesWindow* ui = nullptr;
    QByteArray savedGeometry;
    bool refreshPending = false;
    QElapsedTimer refreshTimer;
    //! 0 nothing, 1 a new comment, 2 an edit in a cell, 3 a comment picked by a click.
    int editMode = 0;
    std::vector<QString> highlightedNoteIds;
    QString activeNoteId;
    DisplayStoreEntryNote* pendingNote = nullptr;

    //! Milliseconds of a monotonic clock for the refresh throttle; unset, `refreshTimer`
    //! (tests put their own).
    std::function<int64_t()> refreshClock;
    //! The folded refresh.
    QTimer deferredRefresh;
    //! Refreshes run so far.
    int refreshCount = 0;

public slots:
    void verionsActionGroup_triggered(QAction* action);
    void noteColourChanged(const QColor& colour);
    void on_pushbutton_addFrameComment_clicked();
    void on_textEdit_addFrameComment_textChanged();
    void on_splitter_frameNotes_splitterMoved(int pos, int index);
    void on_pushbutton_cancelFrameComment_clicked();
    void on_lineEdit_search_textChanged(const QString& text);
    void on_comboBox_noteSortOrder_currentIndexChanged(int index);

protected:
    bool event(QEvent* event) override;

private:
    void ResizeItemsInContentLayout(QLayout* layout, int count);
    static void ClearLayout(QLayout* layout);
    void UpdateNoteEditButtons();
    //! The current item and frame, a sequence's mapped to its member.
    void currentItemAndFrame(unsigned int& item, int& frame);
    //! The entry box's text differs from the note's, or its frame holds drawings to post.
    bool hasChanges(DisplayStoreEntryNote* note);
    //! Posts the active note before another edit starts (asked first when it has changes).
    void finishOpenEdit(const QString& question);
    int64_t refreshElapsed();
    void refreshUserIcons();
    //! Refreshes the cells of one item and frame (their text and highlight).
    void refreshCellsOf(unsigned int item, int frame);

    std::vector<QString> noteIdsShown;
    int64_t refreshStart = -1;
};

//! The comments window, created without parent on first use.
NotesWindow* getNotesWindow();

//! Whether the comments window has been created, without creating it.
bool notesWindowExists();

//! Test only: deletes the window, so the next getNotesWindow() makes a new one.
void ResetNotesWindowForTests();
