#pragma once

#include <QColor>
#include <QDateTime>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class DisplayStoreEntryNote;
class Ui_FrameNotesCell;

//! One comment or reply in a list of comments (the comments window's or the side panel's). It
//! shows the author's picture and name, the age, the version, the position on the media, the
//! text with mentions and the badges, offers reply, edit, delete and show-drawings, and hosts
//! the inline editor for edits and replies. The cell holds no pointer to its note: every
//! operation looks it up by id and does nothing when it is gone.
class FrameNotesCell : public QWidget {
    Q_OBJECT

public:
    explicit FrameNotesCell(QWidget* ownerView = nullptr, DisplayStoreEntryNote* note = nullptr);
    ~FrameNotesCell() override;

    //! (Re)fills the cell from a note.
    void updateCellForNewNote(DisplayStoreEntryNote* note);
    //! Highlights the cell when its note is listed.
    void updateNoteBoarder(std::vector<QString>& noteIds);
    void updateAnnotationsVisibleStyle();
    //! The inline editor is open.
    bool editInProgress();
    void setupNoteEdit();
    void resetNoteEdit();
    void submitNoteEdit();
    //! The note belongs to the version its item holds (and, with the rights check, the user
    //! may write comments).
    bool isEnabled(bool checkRights);
    void setEnableForActiveMovie(DisplayStoreEntryNote* note);
    //! Shows the note's drawings from its records, or asks the service for them.
    void updateFromMirelo(bool editable);
    //! Deletes the note and its own drawings; the service's refusal puts them back.
    void deleteNote();

    // Texts, age and author picture (framenotescelltext.cpp).
    static QString mentionTextToHtml(const QString& text, bool firstWordOnly);
    void updateNoteText();
    void updateTimecodeStyle();
    void upateUserIcon();
    //! "??" for an empty name, else the first letters of its first two words.
    static QString initialsForName(const QString& name);
    //! Shows the note's age as the clock reads now.
    void updateAge();
    //! The age text of a creation time seen at `now`.
    static QString ageText(const QDateTime& created, const QDateTime& now);
    //! The time the ages are counted to; unset, the current UTC time (tests put their own).
    static std::function<QDateTime()> clock;

    Ui_FrameNotesCell* ui = nullptr;
    unsigned int movieId = 0xFFFFFFFFU;
    QString avatarUrl;
    int noteFrame = 0;
    int noteDuration = 0;
    QString versionId;
    QString noteId;
    QPixmap avatarPixmap;
    QWidget* ownerView = nullptr;
    QString initials;
    bool highlighted = false;

public slots:
    void noteColourChanged(QColor col);
    void on_pushButton_deleteNote_clicked();
    void on_pushButton_editNote_clicked();
    void on_pushButton_reply_clicked();
    void on_pushButton_toggledrawings_clicked();
    void on_pushbutton_cancelFrameComment_clicked();
    void on_pushbutton_addFrameComment_clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    bool inSidebar();
    DisplayStoreEntryNote* note();
    //! The comment drawings of the item and the drafts on the note's frame go.
    void removeCommentDrawings();
};
