#pragma once

#include "app/annotations/commentactions.h"

#include <QByteArray>
#include <QDialog>
#include <QElapsedTimer>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <functional>

class QAction;
class QColor;
class Ui_NotesWindow;

//! The free-standing comments window: the asset-service comments of the item under the
//! playhead, with the version menu, search and sort, one cell per comment (reused from refresh
//! to refresh), and the entry box for a new comment. The twin of the side panel's comments
//! view, whose steps it shares (`CommentActions`); "preferredNoteUI" 1 puts comments here. One
//! window per process, made on first use.
class NotesWindow : public QDialog, public CommentActions {
    Q_OBJECT

public:
    explicit NotesWindow(QWidget* parent = nullptr);
    ~NotesWindow() override;

    //! Refreshes the window, at most once a second: a request within a second of the end of
    //! the last refresh is folded into one refresh a second after it. A hidden window only
    //! marks its list to be rebuilt when shown.
    void updateUserInterface();
    //! The refresh itself.
    void UpdateUserInterfaceImpl();
    //! The folded refresh the timer runs.
    void runDeferredRefresh();
    void UpdateMireloVersionsMenu();
    //! The status line over the comments (a failure to list them), for `seconds`.
    void ShowCommentsStatus(const QString& text, QColor colour, int seconds);
    //! Posts what is being written: the edit or reply of a cell, or the new comment.
    void SubmitNoteFromNotesWindowNoteTextEditor();
    //! Given to the thumbnail cache: author pictures arrived (at most one refresh a second).
    static void UpdateUserIconsCallback();

    static NotesWindow* instance;

    bool userIconRefreshPending = false;
    int64_t lastUserIconRefresh = 0;
    Ui_NotesWindow* ui = nullptr;
    QByteArray savedGeometry;
    bool refreshPending = false;
    QElapsedTimer refreshTimer;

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

    bool commentsShown() override;
    void refreshComments() override;
    void refreshCommentsNow() override;
    void refreshOtherView() override;

private:
    int64_t refreshElapsed();
    //! The refresh, its second counted from its end.
    void refreshNow();
    void refreshUserIcons();

    int64_t refreshStart = -1;
};

//! The comments window, created without parent on first use.
NotesWindow* getNotesWindow();

//! Whether the comments window has been created, without creating it.
bool notesWindowExists();

//! Test only: deletes the window, so the next getNotesWindow() makes a new one.
void ResetNotesWindowForTests();
