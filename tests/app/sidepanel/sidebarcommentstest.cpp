/*
 * Checks how the side panel's comments are listed, drafted, answered, posted and cancelled. A
 * draft opened by typing, a colour or a drawing lives in the panel's pendingNote and reaches the
 * store only when submitted, while a reply is in the store from the start. Tests act on the form
 * or call the panel, then compare its edit state with the store. Questions are answered from a
 * queue that is filled before the step that asks. Where posting itself is tested, a local HTTPS
 * server plays the service and records the requests.
 */
#include "tests/app/sidepanel/sidebartestsupport.h"

#include "app/annotations/displaystoreentry.h"
#include "app/core/applicationstate.h"
#include "tests/fakes/httpstestserver.h"

#include <QRegularExpression>
#include <QTextEdit>

#include <functional>

class SidebarComments : public SidebarTest {
protected:
    void SetUp() override {
        SidebarTest::SetUp();
        viewer();
        movie = item("/media/shot.mov");
        movie->mireloAssetId = "asset-1";
        media = makeCurrent(movie);
        media->frame = 10;
        Mirelo* mirelo = MireloInstance();
        mirelo->userId = "user-1";
        mirelo->userPhotoUrl = "https://127.0.0.1/user-1.png";
        // Deferred rebuilds are kept here instead of waiting for a timer.
        panel->startDeferredNotesRefresh = [this](int ms, std::function<void()> refresh) {
            deferredDelays.push_back(ms);
            deferred.push_back(std::move(refresh));
        };
        panel->SetSidebarView(2);
        // Opening the comments view can itself ask for a rebuild. Its closure is dropped here, so
        // the pending flag must be cleared with it, or it would stand for a refresh that can no
        // longer run.
        deferredDelays.clear();
        deferred.clear();
        panel->notesRefreshPending = false;
    }

    QTextEdit* entryBox() const { return form()->textEdit_addFrameComment; }

    //! A comment of the service on the item's frame.
    DisplayStoreEntryNote* storedComment(const QString& text, int frame, const QString& segment) {
        auto* note = new DisplayStoreEntryNote;
        note->movieId = movie->id;
        note->frameNumber = frame;
        note->text = text;
        note->mireloSegmentId = segment;
        note->creationTime = QDateTime::currentDateTime();
        store()->AddNote(note);
        return note;
    }

    Movie* movie = nullptr;
    CommentMedia* media = nullptr;
    std::vector<int> deferredDelays;
    std::vector<std::function<void()>> deferred;
};

// The expected questions hold the box's title and its text joined by a slash, the form in which
// they are recorded in asked, and are compared whole.
const QString editQuestion =
    "A frame note is currently being edited. / Do you want to save this note before editing the "
    "new note?";
const QString replyQuestion =
    "A frame note is currently being edited. / Do you want to save this note before creating a "
    "new reply?";
const QString cancelQuestion =
    "Cancelling Note Edit / Are you sure you want to cancel this note edit? Any changes that have "
    "been made to the note will be lost.";

TEST_F(SidebarComments, TenRefreshesInOneTurnGiveOneRebuildNowAndOneDeferred) {
    // A second after the last rebuild.
    panel->notesRefreshClock.invalidate();
    const int before = panel->notesRebuilds;
    // The first call rebuilds at once, the second defers a rebuild, and the other eight are
    // covered by the one already waiting. So the count rises by one here and by one more when the
    // kept closure runs.
    for (int i = 0; i < 10; ++i) {
        panel->UpdateUserInterfaceNotes();
    }
    EXPECT_EQ(panel->notesRebuilds, before + 1);
    ASSERT_EQ(deferred.size(), 1U);
    EXPECT_GT(deferredDelays[0], 0);
    EXPECT_LE(deferredDelays[0], 1000);
    deferred[0]();
    EXPECT_EQ(panel->notesRebuilds, before + 2);
    EXPECT_FALSE(panel->notesRefreshPending);

    // The sort order rebuilds at once, however soon after the last.
    form()->comboBox_noteSortOrder->setCurrentIndex(1);
    EXPECT_EQ(panel->notesRebuilds, before + 3);
    EXPECT_EQ(GetApplicationState()->mireloNotesSortOrder, 1);
}

TEST_F(SidebarComments, TheListHoldsOneCellPerCommentAndTheSubmitButtonNoToolTip) {
    storedComment("first", 3, "seg-1");
    storedComment("second", 7, "seg-2");
    // Calling the Impl method rebuilds on the spot, so the cells can be counted without running a
    // deferred refresh.
    panel->UpdateUserInterfaceNotesImpl();
    EXPECT_EQ(panel->cells().size(), 2U);
    EXPECT_TRUE(form()->pushbutton_addFrameComment->toolTip().isEmpty());
    // The search narrows the list by the comment's text: "sec" is found in "second" but not in
    // "first".
    form()->lineEdit_noteSearch->setText("sec");
    panel->UpdateUserInterfaceNotesImpl();
    EXPECT_EQ(panel->cells().size(), 1U);
}

TEST_F(SidebarComments, TypingStartsANewCommentOnTheRangeAndKeepsTheHighlights) {
    // With a range set, the comment starts at its in point and not at the current frame 10: frame
    // 5, with a duration of 20 - 5 = 15.
    media->in = 5;
    media->out = 20;
    GetApplicationState()->currentNoteColour = "#ff0000";
    panel->highlightedNoteIds = {"picked"};
    entryBox()->setPlainText("hello");
    ASSERT_NE(panel->pendingNote, nullptr);
    DisplayStoreEntryNote* note = panel->pendingNote;
    EXPECT_EQ(panel->editMode, 1);
    EXPECT_EQ(panel->activeNoteId, note->id);
    EXPECT_EQ(note->colour, "#ff0000");
    EXPECT_EQ(note->authorUserId, "user-1");
    EXPECT_EQ(note->movieId, movie->id);
    EXPECT_EQ(note->frameNumber, 5);
    EXPECT_EQ(note->frameDuration, 15);
    EXPECT_EQ(panel->highlightedNoteIds, std::vector<QString>{"picked"});
    // Opening the draft from the box's own text change must not wipe the text that caused it.
    EXPECT_EQ(entryBox()->toPlainText(), "hello");
    EXPECT_EQ(store()->NumberOfNotes(), 0) << "not in the store before it is submitted";
}

TEST_F(SidebarComments, ADrawingOpensOneNewCommentAndKeepsTheHighlights) {
    panel->highlightedNoteIds = {"picked"};
    panel->OpenNoteEditorIfNoneActive();
    ASSERT_NE(panel->pendingNote, nullptr);
    DisplayStoreEntryNote* note = panel->pendingNote;
    EXPECT_EQ(panel->editMode, 1);
    EXPECT_EQ(panel->highlightedNoteIds, std::vector<QString>{"picked"});
    // A second drawing while that comment is open starts no other.
    panel->OpenNoteEditorIfNoneActive();
    EXPECT_EQ(panel->pendingNote, note);
}

TEST_F(SidebarComments, AColourStartsACommentAndBlackMeansNoColour) {
    panel->highlightedNoteIds = {"picked"};
    // A colour opens a draft as typing does, but here the highlight moves to the new comment
    // instead of staying on the earlier pick.
    panel->noteColourChanged(QColor("#00ff00"));
    ASSERT_NE(panel->pendingNote, nullptr);
    EXPECT_EQ(panel->pendingNote->colour, "#00ff00");
    EXPECT_EQ(GetApplicationState()->currentNoteColour, "#00ff00");
    EXPECT_EQ(panel->highlightedNoteIds, std::vector<QString>{panel->activeNoteId});
    EXPECT_EQ(form()->noteColourWidget->styleSheet(), "background-color:#00ff00");

    // The draft is still open, so this changes its colour rather than starting another. Black is
    // stored as an empty colour, both on the note and as the colour for the next one, and the
    // swatch becomes fully transparent.
    panel->noteColourChanged(QColor(Qt::black));
    EXPECT_TRUE(panel->pendingNote->colour.isEmpty());
    EXPECT_TRUE(GetApplicationState()->currentNoteColour.isEmpty());
    EXPECT_EQ(form()->noteColourWidget->styleSheet(), "background-color:#00000000");
}

TEST_F(SidebarComments, AReplyWaitsInTheStoreAfterItsParentWithATemporaryId) {
    DisplayStoreEntryNote* parent = storedComment("parent", 12, "seg-parent");
    storedComment("later", 30, "seg-later");
    QString parentId = parent->id;
    panel->SetupFrameNoteReply(parentId);
    DisplayStoreEntryNote* reply = store()->GetNote(panel->activeNoteId);
    // The reply can be looked up in the store straight away, unlike a new comment, which waits in
    // pendingNote. Until the service names it, it carries a made-up segment id of a fixed prefix
    // and 12 letters or digits.
    ASSERT_NE(reply, nullptr);
    EXPECT_TRUE(QRegularExpression("^MIRELO_NOTE_TEMP_ID_[A-Za-z0-9]{12}$")
                    .match(reply->mireloSegmentId)
                    .hasMatch())
        << reply->mireloSegmentId.toStdString();
    // The link to the parent is the parent's segment id, not its local id, and the frame is copied
    // from the parent.
    EXPECT_EQ(reply->parentId, "seg-parent");
    EXPECT_EQ(reply->frameNumber, 12);
    EXPECT_EQ(panel->editMode, 0);
    const std::vector<DisplayStoreEntryNote*> notes = store()->GetNotes(movie->id);
    auto at = std::find(notes.begin(), notes.end(), parent);
    ASSERT_NE(at, notes.end());
    // The second comment, on frame 30, gives the order meaning: the reply has to come between it
    // and the parent. This check also keeps the next line from reading past the end.
    ASSERT_NE(at + 1, notes.end());
    EXPECT_EQ(*(at + 1), reply);
}

TEST_F(SidebarComments, EachQuestionSavesOnYesAndDropsOnNo) {
    DisplayStoreEntryNote* other = storedComment("other", 40, "seg-other");
    QString otherId = other->id;
    struct Case {
        const char* name;
        const QString* question;
        bool yes;
        std::function<void(Sidebar*)> act;
    };
    const std::vector<Case> cases = {
        {"edit another", &editQuestion, true,
         [&otherId](Sidebar* p) { p->SetupFrameNoteForEdit(otherId, 2); }},
        {"edit another", &editQuestion, false,
         [&otherId](Sidebar* p) { p->SetupFrameNoteForEdit(otherId, 2); }},
        {"reply", &replyQuestion, true,
         [&otherId](Sidebar* p) { p->SetupFrameNoteReply(otherId); }},
        {"reply", &replyQuestion, false,
         [&otherId](Sidebar* p) { p->SetupFrameNoteReply(otherId); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.yes ? " yes" : " no"));
        // Closes the edit or reply the case before left open; otherwise the typing below would
        // change that one instead of opening a draft.
        panel->ResetFrameNoteUI();
        // Counted afresh for each case, as drafts saved by earlier cases are in the store too.
        const int notesBefore = store()->NumberOfNotes();
        entryBox()->setPlainText(QString("draft %1").arg(c.yes));
        ASSERT_NE(panel->pendingNote, nullptr);
        asked.clear();
        answers = {c.yes};
        c.act(panel.get());
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked[0], *c.question);
        // Yes posts the draft first; no drops it. A reply is added to the store either way.
        const int replies = c.question == &replyQuestion ? 1 : 0;
        // For a reply, yes adds two notes, the draft and the reply, and no adds one. For an edit,
        // yes adds one and no adds none, since the other comment is already stored.
        EXPECT_EQ(store()->NumberOfNotes(), notesBefore + (c.yes ? 1 : 0) + replies);
        EXPECT_EQ(panel->pendingNote, nullptr);
    }

    // Cancel: no keeps the edit, yes ends it.
    panel->ResetFrameNoteUI();
    // The text matters: a draft without any is cancelled with no question.
    entryBox()->setPlainText("changed");
    asked.clear();
    answers = {false};
    panel->on_pushbutton_cancelFrameComment_clicked();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0], cancelQuestion);
    EXPECT_NE(panel->pendingNote, nullptr);
    answers = {true};
    panel->on_pushbutton_cancelFrameComment_clicked();
    EXPECT_EQ(panel->pendingNote, nullptr);
    EXPECT_EQ(panel->editMode, 0);
}

TEST_F(SidebarComments, SubmittingANewCommentHandsItToTheStoreAndTheService) {
    mirelo::test::HttpsTestServer service([](const mirelo::test::HttpRequest&) {
        return mirelo::test::HttpResponse{201, "application/json", R"({"id":"seg-new"})"};
    });
    // Must be set before the submit, so that the post goes to the local server.
    GetApplicationState()->mireloBaseUrl = service.url("").toStdString();
    // Frame 10 is the current frame, which makes this square part of the draft that the typing
    // opens.
    store()->AddDisplayEntry(square("stroke", 0.1F, 0.1F, 0.4F, 0.4F, movie->id, 10), false);
    entryBox()->setPlainText("looks good");
    ASSERT_NE(panel->pendingNote, nullptr);
    // Taken before the submit ends the edit. The note keeps this local id in the store, while its
    // segment id changes once the service answers.
    QString id = panel->activeNoteId;
    panel->on_pushbutton_addFrameComment_clicked();
    DisplayStoreEntryNote* note = store()->GetNote(id);
    ASSERT_NE(note, nullptr) << "the store owns the note";
    EXPECT_EQ(note->text, "looks good");
    EXPECT_EQ(panel->pendingNote, nullptr);
    // The note is in the store as soon as the click returns, but the request goes out later. The
    // test waits first for the request, then for the answer's id to reach the note.
    ASSERT_TRUE(mirelo::test::waitUntil([&] { return !service.requests().isEmpty(); }, 5000));
    EXPECT_EQ("POST /API/assets/v1/assets/asset-1/segments/",
              service.requests()[0].method + " " + service.requests()[0].path);
    ASSERT_TRUE(mirelo::test::waitUntil([&] { return "seg-new" == note->mireloSegmentId; }, 5000));
    // The drawing stays on screen, now as the comment's, under the id the service gave it; no
    // draft is left.
    const std::vector<DisplayStoreEntryBase*> shown = store()->AnnotationsOnMovie(movie->id);
    ASSERT_EQ(1U, shown.size());
    EXPECT_EQ("seg-new", shown[0]->mireloSegmentId);
    EXPECT_FALSE(store()->DisplayStoreEntryExists("stroke")) << "the draft went into the comment";
    EXPECT_EQ(panel->editMode, 0);
    EXPECT_TRUE(entryBox()->toPlainText().isEmpty());
}

TEST_F(SidebarComments, CancellingAnUnchangedCommentAsksNothingAndAnEmptySubmitPostsNothing) {
    mirelo::test::HttpsTestServer service([](const mirelo::test::HttpRequest&) {
        return mirelo::test::HttpResponse{201, "application/json", R"({"id":"seg-new"})"};
    });
    GetApplicationState()->mireloBaseUrl = service.url("").toStdString();
    // A colour alone opens a draft but doesn't count as a change worth asking about, nor as
    // content worth posting.
    panel->noteColourChanged(QColor("#0000ff"));
    ASSERT_NE(panel->pendingNote, nullptr);
    asked.clear();
    panel->on_pushbutton_cancelFrameComment_clicked();
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(panel->pendingNote, nullptr);

    panel->noteColourChanged(QColor("#0000ff"));
    panel->on_pushbutton_addFrameComment_clicked();
    EXPECT_EQ(panel->pendingNote, nullptr);
    EXPECT_EQ(store()->NumberOfNotes(), 0);
    // The condition never holds, so this spends the full 50 ms and gives a request sent late the
    // time to show up before the list is found empty.
    mirelo::test::waitUntil([] { return false; }, 50);
    EXPECT_TRUE(service.requests().isEmpty());
}

TEST_F(SidebarComments, PostingOrCancellingKeepsTheUsersDrawingsOnOtherFrames) {
    const std::vector<std::pair<const char*, std::function<void(Sidebar*)>>> cases = {
        {"post", [](Sidebar* p) { p->on_pushbutton_addFrameComment_clicked(); }},
        {"cancel", [](Sidebar* p) { p->CancelNoteEdit(); }},
    };
    for (const auto& [name, act] : cases) {
        SCOPED_TRACE(name);
        // Only the frame tells the two squares apart: 40 is away from the draft, 10 is the current
        // frame. Posting moves the square on 10 into the comment and cancelling drops it, so its
        // id is gone either way.
        store()->AddDisplayEntry(square("elsewhere", 0.1F, 0.1F, 0.2F, 0.2F, movie->id, 40), false);
        store()->AddDisplayEntry(square("draft", 0.1F, 0.1F, 0.2F, 0.2F, movie->id, 10), false);
        entryBox()->setPlainText("with a drawing");
        ASSERT_NE(panel->pendingNote, nullptr);
        act(panel.get());
        EXPECT_EQ(panel->pendingNote, nullptr);
        EXPECT_FALSE(store()->DisplayStoreEntryExists("draft"));
        EXPECT_TRUE(store()->DisplayStoreEntryExists("elsewhere"));
        // The next case adds a square under the same id, so this one is taken out first.
        store()->RemoveDisplayEntry("elsewhere");
    }
}

TEST_F(SidebarComments, EveryRebuildGivesTheEntryPaneItsStoredHeight) {
    // The stored height has to be in place before the rebuild, which is what applies it to the
    // splitter's second pane.
    GetApplicationState()->sidebarFrameNoteEditHeight = 120;
    settle();
    panel->UpdateUserInterfaceNotesImpl();
    EXPECT_EQ(form()->splitter_frameNotes->sizes().value(1), 120);
}
