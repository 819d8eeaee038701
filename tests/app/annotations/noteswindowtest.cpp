// The comments window: the refresh throttle, the version menu, new comments, replies, edits,
// cancel and the place of the window.

#include "tests/app/annotations/commenttestsupport.h"

#include "app/annotations/notetextedit.h"

#include "ui_framenotescell.h"
#include "ui_noteswindow.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QScrollBar>
#include <QTest>

namespace {

// Drives the comments window with typed keys, direct slot calls and store changes, then checks the
// notes in the store, the cells on screen and the refresh counter. One movie is made current for
// each test, and the window takes its refresh time from a hand-moved millisecond counter instead
// of real time. Most tests therefore change the store, advance that counter by a second, ask for
// an update and then read the cells. Live changes and scrolling go another way: they are applied
// when the event loop runs, so those tests let it settle before looking.
class NotesWindowTest : public CommentTest {
protected:
    void SetUp() override {
        CommentTest::SetUp();
        GetApplicationState()->preferredNoteUI = 1;
        movie = item("/media/shot.mov");
        media = makeCurrent(movie);
        window = getNotesWindow();
        // The lambda reads the fixture's counter at each call, so a test moves the window's time
        // by changing now. It is set before show(), so a refresh caused by showing already uses
        // this clock.
        window->refreshClock = [this] { return now; };
        window->show();
    }
    void TearDown() override {
        window->hide();
        CommentTest::TearDown();
    }

    //! Types a comment into the entry box and presses Return.
    void post(const QString& text) {
        // The first key typed starts a draft (editMode becomes 1) and Return submits it, which
        // brings editMode back to 0. The store has the note on return; tests that read its cell
        // refresh the window first.
        QTest::keyClicks(window->ui->textEdit_addFrameComment, text);
        QTest::keyClick(window->ui->textEdit_addFrameComment, Qt::Key_Return);
    }

    //! Lets the next refresh run at once.
    void nextSecond() { now += 1000; }

    // Asks the store, not the window, so a posted comment is found before any refresh has given it
    // a cell. The pointers are to the store's own notes: a test can change a field through them
    // and see it shown at the next refresh.
    std::vector<DisplayStoreEntryNote*> listed() {
        QString all;
        return store()->GetMireloNotes(movie->id, all);
    }

    Movie* movie = nullptr;
    CommentMedia* media = nullptr;
    NotesWindow* window = nullptr;
    // Milliseconds. Tests depend on differences between readings, not on the starting value.
    int64_t now = 50000;
};

} // namespace

TEST_F(NotesWindowTest, RefreshesAtMostOnceASecond) {
    // Counts are compared with this starting value, so refreshes made during set-up do not matter.
    const int before = window->refreshCount;
    window->updateUserInterface();
    EXPECT_EQ(before + 1, window->refreshCount);
    now += 10;
    window->updateUserInterface();
    EXPECT_EQ(before + 1, window->refreshCount);
    EXPECT_TRUE(window->refreshPending);
    EXPECT_TRUE(window->deferredRefresh.isActive());
    // The last refresh was 10 ms ago, so the timer is set for the rest of the second: 1000 - 10 =
    // 990.
    EXPECT_EQ(990, window->deferredRefresh.interval());
    now += 100;
    window->updateUserInterface();
    // Now 110 ms have passed, which would leave 890. The interval stays at 990 because a request
    // made while one is pending does not set the timer again.
    EXPECT_EQ(990, window->deferredRefresh.interval());
    // The timer's refresh: one for the burst.
    now += 890;
    // Called directly, because the timer runs on real time while the window's clock is moved by
    // hand. By now 10 + 100 + 890 = 1000 ms have passed since the first refresh.
    window->runDeferredRefresh();
    EXPECT_EQ(before + 2, window->refreshCount);
    EXPECT_FALSE(window->refreshPending);
    // The deferred refresh starts a second of its own, so the clock has to move on again before an
    // update runs at once.
    nextSecond();
    window->updateUserInterface();
    EXPECT_EQ(before + 3, window->refreshCount);
}

TEST_F(NotesWindowTest, TheVersionMenuOffersActiveVersionsNewestFirst) {
    movie->mireloVersions = {
        {"id-1", "", "v1", "ACTIVE"}, {"id-2", "", "v2", "DELETED"}, {"id-3", "", "v3", "ACTIVE"}};
    // The movie's own version is the deleted one. It is left out of the menu but still names the
    // button.
    movie->mireloVersionId = "id-2";
    window->UpdateMireloVersionsMenu();
    QStringList offered;
    for (QAction* action : window->ui->toolButton_versions->menu()->actions()) {
        offered << action->text();
    }
    EXPECT_EQ(QStringList({"v3", "v1", "All"}), offered);
    EXPECT_EQ("v2", window->ui->toolButton_versions->text());

    auto* old = new DisplayStoreEntryNote;
    old->movieId = movie->id;
    old->mireloSegmentId = "s1";
    old->versionId = "id-1";
    store()->AddNote(old);
    auto* current = new DisplayStoreEntryNote;
    current->movieId = movie->id;
    current->mireloSegmentId = "s3";
    current->versionId = "id-3";
    store()->AddNote(current);
    // Action 0 is v3, as the list checked above shows, so of the two notes just the one with id-3
    // keeps a cell.
    window->ui->toolButton_versions->menu()->actions()[0]->trigger();
    nextSecond();
    window->updateUserInterface();
    EXPECT_EQ("v3", window->ui->toolButton_versions->text());
    EXPECT_EQ(1U, window->cells().size());
    window->ui->toolButton_versions->menu()->actions()[2]->trigger();
    nextSecond();
    window->updateUserInterface();
    EXPECT_EQ("ALL", window->ui->toolButton_versions->text());
    EXPECT_EQ(2U, window->cells().size());
    // A search in capitals finds the same letters in lower case.
    current->text = "needs more contrast";
    // "All" is still chosen, so both notes could be listed and the search text alone removes the
    // other.
    window->ui->lineEdit_search->setText("CONTRAST");
    nextSecond();
    window->updateUserInterface();
    ASSERT_EQ(1U, window->cells().size());
    EXPECT_EQ(current->id, window->cells()[0]->noteId);
}

TEST_F(NotesWindowTest, ACommentIsPostedRepliedToEditedAndMoved) {
    GetApplicationState()->timeCodeStyle = 0;
    GetApplicationState()->frameCountFirstFrame = 1;
    media->frame = 10;
    post("First note");
    std::vector<DisplayStoreEntryNote*> notes = listed();
    ASSERT_EQ(1U, notes.size());
    DisplayStoreEntryNote* first = notes[0];
    // A copy of the id, compared at the end of the reply steps to show that replying did not give
    // the first note a new one.
    const QString firstId = first->id;
    EXPECT_EQ("First note", first->text);
    EXPECT_EQ(10, first->frameNumber);
    EXPECT_TRUE(first->mireloSegmentId.startsWith("MIRELO_NOTE_TEMP_ID_"));
    // The prefix has 20 characters, so 12 more follow it.
    EXPECT_EQ(32, first->mireloSegmentId.size());
    EXPECT_EQ(0, window->editMode);
    nextSecond();
    window->updateUserInterface();
    ASSERT_EQ(1U, window->cells().size());
    // Frames are stored from 0 and shown from frameCountFirstFrame: 10 + 1 = 11.
    EXPECT_EQ("Frame: 11", window->cells()[0]->ui->frameNumber->text());

    // A reply opens its cell's editor and is posted with Return there.
    QString parent = first->id;
    nextSecond();
    window->SetupFrameNoteReply(parent);
    FrameNotesCell* replyCell = window->InlineEditInProgressCell();
    ASSERT_NE(nullptr, replyCell);
    QTest::keyClicks(replyCell->ui->textEdit_addFrameComment, "A reply");
    QTest::keyClick(replyCell->ui->textEdit_addFrameComment, Qt::Key_Return);
    notes = listed();
    ASSERT_EQ(2U, notes.size());
    EXPECT_EQ("A reply", notes[1]->text);
    // A reply points to its parent by the segment id, not by the note id that was passed to
    // SetupFrameNoteReply.
    EXPECT_EQ(first->mireloSegmentId, notes[1]->parentId);
    EXPECT_FALSE(notes[1]->unsentReply);
    EXPECT_FALSE(window->IsInlineEditInProgress());
    // The first note kept its id all along.
    EXPECT_EQ(first, store()->GetNote(parent));
    EXPECT_EQ(firstId, first->id);

    // An edit with a new in/out range moves the comment.
    nextSecond();
    window->updateUserInterface();
    window->SetupFrameNoteForEdit(parent, 2);
    FrameNotesCell* editCell = window->InlineEditInProgressCell();
    ASSERT_NE(nullptr, editCell);
    EXPECT_EQ(2, window->editMode);
    EXPECT_EQ("First note", editCell->ui->textEdit_addFrameComment->toPlainText());
    // The range is set while the editor is open. On submit its start becomes the note's frame, 20,
    // and its length the duration, 30 - 20 = 10; the playhead's frame 10 is not used.
    GetMediaController()->SetInOutPoint(20, 30);
    editCell->ui->textEdit_addFrameComment->setPlainText("First note, moved");
    editCell->submitNoteEdit();
    EXPECT_EQ(20, first->frameNumber);
    EXPECT_EQ(10, first->frameDuration);
    EXPECT_EQ("First note, moved", first->text);
}

TEST_F(NotesWindowTest, AnEmptiedCommentPostsNothingAndCancelAsks) {
    NoteTextEdit* box = window->ui->textEdit_addFrameComment;
    QTest::keyClicks(box, "x");
    EXPECT_EQ(1, window->editMode);
    QTest::keyClick(box, Qt::Key_Backspace);
    // The draft exists but its text is gone, so the button drops it: no note is left, no edit is
    // active and the user is not asked.
    window->on_pushbutton_addFrameComment_clicked();
    EXPECT_EQ(0, store()->NumberOfNotes());
    EXPECT_EQ(0, window->editMode);
    EXPECT_TRUE(window->activeNoteId.isEmpty());

    QTest::keyClicks(box, "keep me");
    // The answer for the next question. With "no" the text and the draft must both survive, so
    // that a second cancel still has something to drop.
    answers = {false};
    window->on_pushbutton_cancelFrameComment_clicked();
    ASSERT_EQ(1, asked.size());
    EXPECT_EQ("Cancelling Note Edit / Are you sure you want to cancel this note edit? Any "
              "changes that have been made to the note will be lost.",
              asked[0]);
    EXPECT_EQ("keep me", box->toPlainText());
    EXPECT_FALSE(window->activeNoteId.isEmpty());
    answers = {true};
    window->on_pushbutton_cancelFrameComment_clicked();
    EXPECT_TRUE(window->activeNoteId.isEmpty());
    EXPECT_TRUE(box->toPlainText().isEmpty());
}

TEST_F(NotesWindowTest, SubmittingKeepsTheUsersDrawingsOnOtherFrames) {
    // The last argument is the frame: this drawing is on frame 40, away from the comment, while
    // the next one is on frame 0, where the comment is posted.
    store()->AddDisplayEntry(square("elsewhere", 0.1F, 0.1F, 0.2F, 0.2F, movie->id, 40), false);
    store()->AddDisplayEntry(square("draft", 0.1F, 0.1F, 0.2F, 0.2F, movie->id, 0), false);
    post("with a drawing");
    std::vector<DisplayStoreEntryNote*> notes = listed();
    ASSERT_EQ(1U, notes.size());
    // The drawing on the comment's frame moves into the note, so it is found among the annotations
    // and no longer as an entry of its own.
    EXPECT_EQ(1, notes[0]->annotations.size());
    EXPECT_FALSE(store()->DisplayStoreEntryExists("draft"));
    EXPECT_TRUE(store()->DisplayStoreEntryExists("elsewhere"));
    QJsonArray saved;
    store()->saveSessionWrite(saved, movie->id);
    EXPECT_EQ(1, saved.size());
}

TEST_F(NotesWindowTest, TheWindowKeepsItsPlaceAndPaneHeight) {
    window->resize(700, 640);
    window->move(120, 90);
    const QRect place = window->geometry();
    window->hide();
    // A size set while the window is hidden must not replace the one it had when it was hidden;
    // show() brings back 700 by 640.
    window->resize(300, 300);
    window->show();
    EXPECT_EQ(place.size(), window->size());
    GetApplicationState()->notesWindowFrameNoteEditHeight = 120;
    window->resize(928, 939);
    // The new size has to reach the layout before the refresh divides the splitter by the stored
    // height.
    settle();
    nextSecond();
    window->updateUserInterface();
    EXPECT_EQ(120, window->ui->splitter_frameNotes->sizes().value(1));
    // The slot's arguments are not what is stored: the state must end up with the pane's actual
    // height as the splitter reports it.
    window->on_splitter_frameNotes_splitterMoved(0, 1);
    EXPECT_EQ(window->ui->splitter_frameNotes->sizes().value(1),
              GetApplicationState()->notesWindowFrameNoteEditHeight);
}

TEST_F(NotesWindowTest, AReplyIsInternalExactlyWhenItsParentIs) {
    for (const bool internal : {true, false}) {
        SCOPED_TRACE(internal ? "internal parent" : "public parent");
        auto* parent = new DisplayStoreEntryNote;
        parent->movieId = movie->id;
        parent->mireloSegmentId = internal ? "seg-internal" : "seg-public";
        parent->internal = internal;
        store()->AddNote(parent);
        QString parentId = parent->id;
        window->SetupFrameNoteReply(parentId);
        // The reply is in the store as soon as its editor opens, before anything is typed, so the
        // flag can be checked on the draft.
        DisplayStoreEntryNote* reply = store()->GetNote(window->activeNoteId);
        ASSERT_NE(nullptr, reply);
        EXPECT_EQ(parent->mireloSegmentId, reply->parentId);
        EXPECT_EQ(internal, reply->internal);
    }
}

TEST_F(NotesWindowTest, ShownAgesFollowTheClockWithoutARebuildOfTheList) {
    QDateTime clockNow = QDateTime::currentDateTimeUtc();
    // Captured by reference, so moving clockNow later changes what the cells read.
    FrameNotesCell::clock = [&clockNow] { return clockNow; };
    // Ages are renewed on a real timer; a short interval keeps the wait below brief.
    window->ageRefreshMs = 50;
    post("ageing");
    std::vector<DisplayStoreEntryNote*> notes = listed();
    ASSERT_EQ(1U, notes.size());
    notes[0]->creationTime = clockNow.addSecs(-11);
    nextSecond();
    window->updateUserInterface();
    std::vector<FrameNotesCell*> cells = window->cells();
    ASSERT_EQ(1U, cells.size());
    EXPECT_EQ("11 seconds ago", cells[0]->ui->label_noteAge->text());
    const int rebuilds = window->refreshCount;
    clockNow = clockNow.addSecs(120);
    // The note is now 11 + 120 = 131 s old, which is shown as 2 full minutes. No update is
    // requested, so the label has to change by itself.
    EXPECT_TRUE(mirelo::test::waitUntil(
        [&] { return "2 minutes ago" == cells[0]->ui->label_noteAge->text(); }, 20000))
        << cells[0]->ui->label_noteAge->text().toStdString();
    EXPECT_EQ(rebuilds, window->refreshCount) << "the age changed without a rebuild";
}

TEST_F(NotesWindowTest, LiveChangesTouchOnlyTheirOwnCells) {
    GetApplicationState()->mireloNotesSortOrder = 0; // by creation time
    const QDateTime start = QDateTime::currentDateTimeUtc().addDays(-1);
    // The minutes set the order in the list; 0, 2 and 4 leave room for a note at minute 1 between
    // the first two.
    auto add = [&](const QString& text, int minutes) {
        auto* note = new DisplayStoreEntryNote;
        note->movieId = movie->id;
        note->mireloSegmentId = "seg-" + text;
        note->text = text;
        note->creationTime = start.addSecs(60 * minutes);
        store()->AddNote(note);
        return note;
    };
    add("first", 0);
    DisplayStoreEntryNote* second = add("second", 2);
    DisplayStoreEntryNote* third = add("third", 4);
    nextSecond();
    window->updateUserInterface();
    const std::vector<FrameNotesCell*> before = window->cells();
    ASSERT_EQ(3U, before.size());
    const int rebuilds = window->refreshCount;

    // A burst: a new comment between the first two, a changed one, a removed one.
    const QString added = add("between", 1)->id;
    second->text = "second, changed";
    QString gone = third->id;
    store()->RemoveNote(gone);
    window->NoteChangedLive(added);
    window->NoteChangedLive(second->id);
    // This id is no longer in the store. The same call reports new, changed and removed notes, and
    // the window finds out which it is when it applies them.
    window->NoteChangedLive(gone);
    EXPECT_EQ(3U, window->cells().size()) << "applied at once, not gathered";
    settle(60);

    const std::vector<FrameNotesCell*> after = window->cells();
    ASSERT_EQ(3U, after.size());
    EXPECT_EQ(rebuilds, window->refreshCount) << "the list was rebuilt";
    // Widget pointers are compared, not just ids: the first cell stays, and the second one moves
    // to index 2 to make room but is the same widget with new text.
    EXPECT_EQ(before[0], after[0]);
    EXPECT_EQ(added, after[1]->noteId);
    EXPECT_EQ(before[1], after[2]);
    EXPECT_EQ(second->id, after[2]->noteId);
    EXPECT_TRUE(after[2]->ui->label_noteText->text().contains("second, changed"))
        << after[2]->ui->label_noteText->text().toStdString();
}

TEST_F(NotesWindowTest, AHiddenWindowIsRebuiltOnlyWhenShownAgain) {
    nextSecond();
    window->updateUserInterface();
    window->hide();
    const int rebuilds = window->refreshCount;
    auto* note = new DisplayStoreEntryNote;
    note->movieId = movie->id;
    note->mireloSegmentId = "seg-while-hidden";
    store()->AddNote(note);
    // A full second passes, so it is the hidden state and not the throttle that holds the refresh
    // back.
    nextSecond();
    window->updateUserInterface();
    window->NoteChangedLive(note->id);
    settle(60);
    EXPECT_EQ(rebuilds, window->refreshCount);
    EXPECT_TRUE(window->cells().empty());

    nextSecond();
    window->show();
    settle();
    // One rebuild covers both the update and the live change that came while the window was
    // hidden.
    EXPECT_EQ(rebuilds + 1, window->refreshCount);
    ASSERT_EQ(1U, window->cells().size());
    EXPECT_EQ(note->id, window->cells()[0]->noteId);
}

TEST_F(NotesWindowTest, TheSecondBetweenRefreshesCountsFromTheEndOfASlowOne) {
    auto* note = new DisplayStoreEntryNote;
    note->movieId = movie->id;
    note->mireloSegmentId = "seg-slow";
    store()->AddNote(note);
    // Each cell's fill reads the age clock: here it takes 1.5 s.
    FrameNotesCell::clock = [this] {
        now += 1500;
        return QDateTime::currentDateTimeUtc();
    };
    nextSecond();
    window->updateUserInterface();
    const int rebuilds = window->refreshCount;
    // The clock has not moved since the refresh ended. Counted from its start, over a second would
    // have passed and this call would run; counted from its end, none has, so it waits.
    window->updateUserInterface();
    EXPECT_EQ(rebuilds, window->refreshCount) << "a slow refresh let the next one run at once";
    EXPECT_TRUE(window->refreshPending);
}

TEST_F(NotesWindowTest, ALongListMakesCellsOnlyAroundTheViewAndReusesThemAsItScrolls) {
    GetApplicationState()->mireloNotesSortOrder = 0;
    window->resize(600, 700);
    const QDateTime start = QDateTime::currentDateTimeUtc().addDays(-2);
    std::vector<QString> ids;
    for (int i = 0; i < 1000; ++i) {
        auto* note = new DisplayStoreEntryNote;
        note->movieId = movie->id;
        note->mireloSegmentId = QString("seg-%1").arg(i);
        note->text = QString("comment %1").arg(i);
        // One second apart, so the order by creation time is the order of ids.
        note->creationTime = start.addSecs(i);
        store()->AddNote(note);
        ids.push_back(note->id);
    }
    nextSecond();
    window->updateUserInterface();
    settle();
    std::vector<FrameNotesCell*> cells = window->cells();
    // The number of cells is fixed by WindowCells, not by the 1000 notes.
    ASSERT_EQ(CommentActions::WindowCells, cells.size());
    EXPECT_EQ(ids.front(), cells.front()->noteId);

    // At the bottom the last notes have cells, and no more cells were made.
    QScrollBar* bar = window->ui->scrollArea->verticalScrollBar();
    // The scroll range can change as cells are filled at the new place, so the jump to the end is
    // repeated until it holds.
    for (int turn = 0; turn < 5; ++turn) {
        bar->setValue(bar->maximum());
        settle();
    }
    cells = window->cells();
    ASSERT_EQ(CommentActions::WindowCells, cells.size());
    EXPECT_EQ(ids.back(), cells.back()->noteId);
    QDir().mkpath(MIRELO_TEST_OUTPUT);
    EXPECT_TRUE(window->grab().toImage().save(QString(MIRELO_TEST_OUTPUT) +
                                              "/notes_window_long_list_bottom.png"));

    // A note far from the view is brought to by its cell.
    QString middle = ids[500];
    // Note 500 is far from the cells now at the bottom, so they have to be given to other notes
    // before it can have one; their number stays the same.
    window->ScrollToFrameNote(middle, 0);
    settle();
    ASSERT_NE(nullptr, window->GetWidgetForFrameNote(middle));
    EXPECT_EQ(CommentActions::WindowCells, window->cells().size());
}
