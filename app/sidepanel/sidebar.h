#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include <vector>

class DisplayStoreEntryNote;
class FrameNotesCell;

//! The tabbed side panel beside the viewer. For now the least the main window's form and its
//! side-panel commands need: an empty panel that remembers which view it would show (0 the
//! asset browser, 1 the playlist, 2 the comments, 4 the inspector) and whether its asset
//! browser is switched on.
class Sidebar : public QWidget {
    Q_OBJECT

public:
    explicit Sidebar(QWidget* parent = nullptr);

    // Side-panel commands of the main window.
    //! Refreshes the visible tabs and the current view.
    void UpdateUserInterface() {}
    void SetSidebarView(int view);
    int GetSidebarView() const { return currentView; }
    //! Switches to the comments view (true) or away from it.
    void SetSidebarNotesVisible(bool visible);
    bool IsFrameNotesVisible() const { return 2 == currentView; }
    bool IsNotesVisible() const { return 2 == currentView; }
    void SetMireloBrowserVisible(bool visible) { mireloBrowserVisible = visible; }
    bool IsMireloBrowserVisible() const { return mireloBrowserVisible; }
    //! Posts the comment typed in the panel's editor.
    void SubmitNoteFromSidebarNoteTextEditor() {
        recordCommentCall("SubmitNoteFromSidebarNoteTextEditor");
    }

    // Comments view, as its cells and entry boxes call it. Until the view is built it has no
    // cells and no comment being written; each call is recorded in `commentCalls`, with its
    // note id where it takes one ("SetupFrameNoteReply <id>").
    void UpdateUserInterfaceNotes() { recordCommentCall("UpdateUserInterfaceNotes"); }
    void UpdateUserIconsInNotes() { recordCommentCall("UpdateUserIconsInNotes"); }
    void UpdateFrameNotesCells() { recordCommentCall("UpdateFrameNotesCells"); }
    void UpdateFrameThumbnailsNotes() { recordCommentCall("UpdateFrameThumbnailsNotes"); }
    void CancelNoteEdit() { recordCommentCall("CancelNoteEdit"); }
    void ResetFrameNoteUI() { recordCommentCall("ResetFrameNoteUI"); }
    void ResetActiveAndPendingFrameNotes() { recordCommentCall("ResetActiveAndPendingFrameNotes"); }
    void SetupFrameNoteReply(QString& parentNoteId) {
        recordCommentCall("SetupFrameNoteReply " + parentNoteId);
    }
    void SetupFrameNoteForEdit(QString& noteId, int mode) {
        recordCommentCall(QString("SetupFrameNoteForEdit %1 %2").arg(noteId).arg(mode));
    }
    void SetActiveHighlightNote(QString& noteId) {
        recordCommentCall("SetActiveHighlightNote " + noteId);
    }
    void OpenNoteEditorIfNoneActive() { recordCommentCall("OpenNoteEditorIfNoneActive"); }
    bool IsInlineEditInProgress() { return false; }
    FrameNotesCell* InlineEditInProgressCell() { return nullptr; }
    DisplayStoreEntryNote* GetActiveNote() { return nullptr; }
    //! The comments view's edit mode (the values of the comments window's).
    int editMode = 0;
    QStringList commentCalls;
    //! Switches the asset browser to its local-files view.
    void OpenLocalFileBrowserMirelo() { localFilesShown = true; }
    bool localFilesShown = false;
    //! The comments view's highlighted notes, by note id.
    void AddActiveHighlightNote(QString& noteId) { highlightedNoteIds.push_back(noteId); }
    std::vector<QString> highlightedNoteIds;

private:
    void recordCommentCall(const QString& call) { commentCalls << call; }

    int currentView = 0;
    bool mireloBrowserVisible = false;

public:
    void UpdateMireloVersionsMenu() {}
    bool IsCollectionTreeVisible() { return collectionTreeVisible; }
    void ShowCollectionTree(bool visible) { collectionTreeVisible = visible; }
    bool collectionTreeVisible = true;
};
