// The entry boxes' keys and focus, the on-screen text editor and the colour chooser.

#include "tests/app/annotations/commenttestsupport.h"

#include "app/annotations/inlinenotetextedit.h"
#include "app/annotations/notecolourwidget.h"
#include "app/annotations/notestextedit.h"
#include "app/annotations/notetextedit.h"
#include "app/annotations/screennotestextedit.h"
#include "app/sidepanel/sidebar.h"

#include "ui_noteswindow.h"

#include <QInputMethodEvent>
#include <QPushButton>
#include <QTest>

namespace {

// Sends key, focus and input-method events to the text boxes and checks what they leave in the
// box, the comments window and the display store. The boxes work on shared objects: a comment
// being typed is found through the window's activeNoteId, an on-screen text through the view
// controller's activeEntryId. Tests that type a comment therefore first make an item current with
// windowWithItem. Questions the window asks are answered from `answers`, which must be filled
// before the event that raises them.
class CommentEntryTest : public CommentTest {
protected:
    //! A comments window with a new comment being typed on a current item.
    NotesWindow* windowWithItem() {
        Movie* movie = item("/media/shot.mov");
        makeCurrent(movie);
        NotesWindow* window = getNotesWindow();
        // The window reads its time from the member `now`, which stays put, so its refreshes do
        // not depend on how fast the test runs.
        window->refreshClock = [this] { return now; };
        return window;
    }
    int64_t now = 100000;
};

} // namespace

TEST_F(CommentEntryTest, EntryBoxKeysSubmitBreakOrCancel) {
    NotesWindow* window = windowWithItem();
    NoteTextEdit* box = window->ui->textEdit_addFrameComment;
    struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int posted;     //!< comments in the store afterwards
        bool lineBreak; //!< the box holds a line break
        bool cancelled; //!< the comment being written is gone
    };
    // Only Alt+Return and the keypad's Enter, which is a key of its own, break the line. Shift and
    // Control make no difference to Return, which posts the comment.
    const std::vector<Case> cases = {
        {"Return", Qt::Key_Return, Qt::NoModifier, 1, false, false},
        {"Alt+Return", Qt::Key_Return, Qt::AltModifier, 0, true, false},
        {"Shift+Return", Qt::Key_Return, Qt::ShiftModifier, 1, false, false},
        {"Control+Return", Qt::Key_Return, Qt::ControlModifier, 1, false, false},
        {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, 0, true, false},
        {"Escape", Qt::Key_Escape, Qt::NoModifier, 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one window, so a comment posted or left open by the previous case has to
        // go before the next is counted.
        GetDisplayStore()->Clear();
        window->ResetFrameNoteUI();
        QTest::keyClicks(box, "note");
        // Typing the text is what starts a comment. Without it Return would have nothing to post
        // and Escape nothing to cancel.
        ASSERT_EQ(1, window->editMode);
        QTest::keyClick(box, c.key, c.modifiers);
        EXPECT_EQ(c.posted, GetDisplayStore()->NumberOfNotes());
        EXPECT_EQ(c.lineBreak, box->toPlainText().contains('\n'));
        // A posted comment is not a cancelled one, so the active id only matters where nothing was
        // posted: it must be gone after Escape and still be there after a line break.
        EXPECT_EQ(c.cancelled, window->activeNoteId.isEmpty() && 0 == c.posted);
    }
}

TEST_F(CommentEntryTest, WithoutRightsNothingIsTyped) {
    NotesWindow* window = windowWithItem();
    NoteTextEdit* box = window->ui->textEdit_addFrameComment;
    // Signed in without the right to create comments.
    Mirelo* mirelo = MireloInstance();
    mirelo->authToken = "token";
    // Writing is allowed but creating is not, so the box drops the keys and no comment is started.
    mirelo->userRoles = {"can_write_segments"};
    QTest::keyClicks(box, "nothing");
    EXPECT_TRUE(box->toPlainText().isEmpty());
    EXPECT_EQ(0, window->editMode);
    box->UpdateToolTipAndPlaceholderText();
    EXPECT_EQ("", box->placeholderText());
    // A share that does not allow comments, then one that does.
    mirelo->shareAuthToken = "share";
    box->UpdateToolTipAndPlaceholderText();
    EXPECT_EQ("New comments are disabled...", box->placeholderText());
    mirelo->shareAllowComments = true;
    box->UpdateToolTipAndPlaceholderText();
    EXPECT_EQ("Add comment here...", box->placeholderText());
    EXPECT_EQ("Add comment here...", box->toolTip());
    // The Mirelo instance is shared, so the sign-in and the share are taken back by hand.
    mirelo->authToken.clear();
    mirelo->shareAuthToken.clear();
    mirelo->shareAllowComments = false;
    mirelo->userRoles.clear();
}

TEST_F(CommentEntryTest, SidePanelBoxesCancelOnReleaseAndInlineBoxesGoToTheirOwner) {
    // Without a main window the side panel's box still takes its keys as text.
    NoteTextEdit box;
    box.inSidebar = true;
    // Press and release are sent separately so that both are handled while no main window exists.
    // The box must still accept text afterwards.
    QTest::keyPress(&box, Qt::Key_Escape);
    QTest::keyRelease(&box, Qt::Key_Escape);
    QTest::keyClicks(&box, "ab");
    EXPECT_EQ("ab", box.toPlainText());

    // A cell's inline editor in the comments window: Escape cancels on press.
    NotesWindow* window = windowWithItem();
    QTest::keyClicks(window->ui->textEdit_addFrameComment, "typed");
    ASSERT_FALSE(window->activeNoteId.isEmpty());
    // The editor has no parent and no cell, yet its Escape reaches the comment opened in the
    // window above, since `inSidebar` is false.
    InlineNoteTextEdit inline_;
    inline_.inSidebar = false;
    QTest::keyClick(&inline_, Qt::Key_Return, Qt::AltModifier);
    EXPECT_EQ("\n", inline_.toPlainText());
    EXPECT_FALSE(window->activeNoteId.isEmpty());
    // Only the press is sent, so the comment cannot have been cancelled by a release.
    QTest::keyPress(&inline_, Qt::Key_Escape);
    EXPECT_TRUE(window->activeNoteId.isEmpty());
}

TEST_F(CommentEntryTest, FocusWithAnOpenInlineEditorAsksFirst) {
    NotesWindow* window = windowWithItem();
    auto* note = new DisplayStoreEntryNote;
    note->movieId = GetMediaController()->currentMovieId;
    note->frameNumber = 4;
    note->text = "old";
    // A temporary id marks a comment that the service does not have yet.
    note->mireloSegmentId = "MIRELO_NOTE_TEMP_ID_abc";
    GetDisplayStore()->AddNote(note);
    window->show();
    window->updateUserInterface();
    std::vector<FrameNotesCell*> cells = window->cells();
    ASSERT_EQ(1U, cells.size());
    cells[0]->setupNoteEdit();
    ASSERT_TRUE(window->IsInlineEditInProgress());
    // Answers No to saving, so the inline editor closes and the note keeps its old text.
    answers = {false};
    window->ui->textEdit_addFrameComment->setFocus(Qt::MouseFocusReason);
    // A window that is not active may get no focus event from setFocus(), so one is sent directly
    // as well. Even if both arrive, the question may be asked only once.
    QFocusEvent focus(QEvent::FocusIn, Qt::MouseFocusReason);
    QCoreApplication::sendEvent(window->ui->textEdit_addFrameComment, &focus);
    settle();
    ASSERT_EQ(1, asked.size());
    EXPECT_EQ("A frame note is currently being edited. / Do you want to save this note before "
              "editing the new note?",
              asked[0]);
    EXPECT_FALSE(window->IsInlineEditInProgress());
    EXPECT_EQ("old", note->text);
    window->hide();
}

TEST_F(CommentEntryTest, NotesTextEditShowsItsDefaultWhileEmpty) {
    NotesTextEdit edit;
    QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
    QCoreApplication::sendEvent(&edit, &out);
    // The default is real content and not a Qt placeholder, so toPlainText() returns it. It has to
    // be removed when the focus comes in, or typing would be added to it.
    EXPECT_EQ("Enter text here...", edit.toPlainText());
    QFocusEvent in(QEvent::FocusIn, Qt::OtherFocusReason);
    QCoreApplication::sendEvent(&edit, &in);
    EXPECT_TRUE(edit.toPlainText().isEmpty());
    QTest::keyClicks(&edit, "x");
    QTest::keyClick(&edit, Qt::Key_Return, Qt::AltModifier);
    EXPECT_EQ("x\n", edit.toPlainText());
}

namespace {

// Puts one empty on-screen text into the store and makes it the viewer's active entry.
// ScreenNotesTextEdit is never given the note; it finds it through that id.
class ScreenNotesTest : public CommentTest {
protected:
    void SetUp() override {
        CommentTest::SetUp();
        note = new DisplayStoreEntryScreenNote;
        note->id = "text-1";
        note->movieId = 1;
        note->frameNumber = 3;
        store()->AddDisplayEntry(note, true);
        viewer()->activeEntryId = "text-1";
    }
    DisplayStoreEntryScreenNote* note = nullptr;
};

} // namespace

TEST_F(ScreenNotesTest, TypingGoesIntoTheAnnotationAndTabOnEmptyDeletesIt) {
    ScreenNotesTextEdit edit;
    QTest::keyClicks(&edit, "Hi");
    EXPECT_EQ("Hi", note->text);
    // Shift+Left changes nothing.
    QTest::keyClick(&edit, Qt::Key_Left, Qt::ShiftModifier);
    // Had Shift+Left selected the "i", the "!" would have replaced it and left "H!".
    QTest::keyClicks(&edit, "!");
    EXPECT_EQ("Hi!", note->text);
    EXPECT_EQ(3, edit.textCursor().position());
    // The bar character is not accepted in an annotation's text.
    QTest::keyClick(&edit, Qt::Key_Bar);
    EXPECT_EQ("Hi!", note->text);

    // A composing string shows with its width before it is committed.
    QInputMethodEvent compose("ab", {});
    QCoreApplication::sendEvent(&edit, &compose);
    EXPECT_EQ("Hi!ab", note->text);
    QString ab = "ab";
    // The uncommitted text is already part of the note, and its width is kept apart until the
    // commit sets it back to 0.
    EXPECT_EQ(note->StringWidth(ab), note->preEditWidth);
    EXPECT_GT(note->preEditWidth, 0);
    QInputMethodEvent commit;
    commit.setCommitString("ab");
    QCoreApplication::sendEvent(&edit, &commit);
    EXPECT_EQ(0, note->preEditWidth);
    // The commit takes the place of the composed text; adding it again would give "Hi!abab".
    EXPECT_EQ("Hi!ab", note->text);

    // Tab with text keeps the annotation and ends the typing.
    QTest::keyClick(&edit, Qt::Key_Tab);
    EXPECT_TRUE(store()->DisplayStoreEntryExists("text-1"));
    EXPECT_TRUE(GetViewController()->activeEntryId.empty());

    // Tab on an empty one deletes it.
    edit.clear();
    // The first Tab cleared the active entry, so it is set again, and both the editor and the note
    // are emptied. The next Tab deletes the note, after which `note` may not be used.
    note->text.clear();
    GetViewController()->activeEntryId = "text-1";
    QTest::keyClick(&edit, Qt::Key_Tab);
    EXPECT_FALSE(store()->DisplayStoreEntryExists("text-1"));
}

TEST_F(CommentTest, ColourChooserTogglesAndSharesItsIcons) {
    Movie* movie = item("/media/shot.mov");
    makeCurrent(movie);
    NotesWindow* window = getNotesWindow();
    NoteColourWidget* chooser = window->ui->noteColourSelector;
    // The icons are static. The copy keeps the cache key from before a second chooser is built, so
    // equal keys show that the new chooser did not make the icons again.
    const QIcon wheel = NoteColourWidget::NoteColourWheel;
    NoteColourWidget second;
    EXPECT_EQ(wheel.cacheKey(), NoteColourWidget::NoteColourWheel.cacheKey());
    EXPECT_EQ(8, NoteColourWidget::NoteColourWidgetIcons.size());
    // The row opens with the wheel.
    auto* red = chooser->findChild<QPushButton*>("pushButton_Red");
    ASSERT_NE(nullptr, red);
    EXPECT_FALSE(red->isVisibleTo(chooser));
    chooser->on_pushButton_colorWheel_clicked();
    EXPECT_TRUE(red->isVisibleTo(chooser));

    // No comment is open yet, so choosing a colour also starts one. The colour goes to the note,
    // to the application state and to the window's swatch.
    red->click();
    DisplayStoreEntryNote* note = window->GetActiveNote();
    ASSERT_NE(nullptr, note);
    EXPECT_EQ("#cc2e3b", note->colour);
    EXPECT_EQ("#cc2e3b", GetApplicationState()->currentNoteColour);
    EXPECT_EQ("background-color:#cc2e3b", window->ui->noteColourWidget->styleSheet());
    EXPECT_EQ(NoteColourWidget::SelectedNoteColourWidgetIcons[1].cacheKey(),
              red->icon().cacheKey());
    // Clicking the chosen colour again takes it away: the note's colour becomes empty, the swatch
    // fully transparent and the button gets its unselected icon back.
    red->click();
    EXPECT_EQ("", note->colour);
    EXPECT_EQ("background-color:#00000000", window->ui->noteColourWidget->styleSheet());
    EXPECT_EQ(NoteColourWidget::NoteColourWidgetIcons[1].cacheKey(), red->icon().cacheKey());
}
