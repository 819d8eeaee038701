#pragma once

#include <QDialog>
#include <QString>

#include <vector>

//! The comments window, the second place where notes are edited. Until the note views are
//! built: an empty window titled "Comments" with the calls the main window makes, doing
//! nothing; nothing can be typed in it, so there is never a comment to post.
class NotesWindow : public QDialog {
    Q_OBJECT

public:
    explicit NotesWindow(QWidget* parent = nullptr);

    //! Refreshes the window while it is visible.
    void updateUserInterface();
    //! Posts the comment typed in the window's editor.
    void SubmitNoteFromNotesWindowNoteTextEditor();

    //! The highlighted comments, by note id.
    void AddActiveHighlightNote(QString& noteId) { highlightedNoteIds.push_back(noteId); }
    std::vector<QString> highlightedNoteIds;
};

//! The comments window, created without parent on first use.
NotesWindow* getNotesWindow();

//! Whether the comments window has been created, without creating it.
bool notesWindowExists();
