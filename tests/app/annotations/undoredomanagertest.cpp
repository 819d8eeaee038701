/*
 * Exercises the undo/redo history together with the annotation store, the viewer and the review
 * messages. A drawn shape enters the store first and the history second, as a step of type 1,
 * while a removal is recorded as type 0. Undo takes back the newest step, moves it to the redo
 * stack and ends the viewer's editing by emptying activeEntryId. The tests mostly compare the ids
 * left in the store, in its own order. After an undo or redo they look an entry up again by id,
 * because a pointer held from before need not be the object stored now.
 */
#include "tests/app/annotations/annotationtestsupport.h"

#include "app/media/movie.h"
#include "tests/app/support/reviewsyncsent.h"

using UndoRedo = AnnotationTest;

namespace {

std::vector<std::string> ids() {
    std::vector<std::string> out;
    for (DisplayStoreEntryBase* e : GetDisplayStore()->Annotations()) {
        out.push_back(e->id);
    }
    return out;
}

//! Draws a finished shape as the viewer does: into the store, then into the history.
DisplayStoreEntryBase* draw(DisplayStoreEntryBase* entry) {
    GetDisplayStore()->AddDisplayEntry(entry, true);
    std::vector<DisplayStoreEntryBase*> list = {entry};
    // The 1 records an addition, so undoing the step removes the entry. A cleared frame is
    // recorded with 0 instead, and its undo puts the entries back.
    GetUndoRedoManager()->addTask(1, list);
    return entry;
}

} // namespace

TEST_F(UndoRedo, AddedShapesGoAndComeBackWithTheirLatestShape) {
    ReviewSyncSent review;
    GetMediaController()->currentMovieId = 1;
    ViewController* view = viewer();
    UndoRedoManager* history = GetUndoRedoManager();
    DisplayStoreEntryBase* rect = draw(square("rect", 0.1F, 0.1F, 0.3F, 0.3F));
    view->activeEntryId = "rect";

    // Moving the rectangle refreshes its recorded copy.
    LinePoint delta{1.0F, 0.2F, 0.1F};
    // The second field of the delta is x: the corner starts at 0.1 and moves by 0.2, which gives
    // the 0.3 expected after the redo.
    rect->updateWithDelta(delta, 1);
    history->updateTask(rect);

    history->undo();
    EXPECT_TRUE(ids().empty());
    ASSERT_EQ(1U, history->redoStack.size());
    // A step turns its type round as it changes stacks: recorded as 1, it waits here as 0 and is 1
    // again once redone.
    EXPECT_EQ(0, history->redoStack.back()->type);
    // The undo's message stands alone in the list, so neither the drawing nor the move above has
    // added one.
    EXPECT_EQ((std::vector<std::string>{"clear RECT"}), review.atoms());
    EXPECT_TRUE(view->activeEntryId.empty()) << "the viewer's editing ends";

    history->redo();
    ASSERT_EQ((std::vector<std::string>{"rect"}), ids());
    auto* back = dynamic_cast<DisplayStoreEntrySquare*>(store()->GetDisplayEntry("rect"));
    ASSERT_TRUE(back);
    EXPECT_NEAR(0.3F, back->p1.x, 1e-6) << "redone at the moved position";
    EXPECT_TRUE(store()->IsEntryActive(back) || store()->ActiveEntries().empty());
    EXPECT_EQ("finished RECT", review.atoms().back());
    EXPECT_EQ(1, history->undoStack.back()->type);
    EXPECT_TRUE(store()->changed);
}

// With A and B drawn, the first undo leaves B waiting for redo. Drawing C does not empty the redo
// stack, so the redo appends B behind C and the store reads A, C, B. The two undos then remove B
// and C in that order, since a redone step becomes the newest one again.
TEST_F(UndoRedo, StepsUndoInReverseAndRedoSurvivesNewDrawings) {
    UndoRedoManager* history = GetUndoRedoManager();
    draw(square("A", 0.1F, 0.1F, 0.3F, 0.3F));
    draw(square("B", 0.1F, 0.1F, 0.3F, 0.3F));
    history->undo();
    EXPECT_EQ((std::vector<std::string>{"A"}), ids());
    draw(square("C", 0.1F, 0.1F, 0.3F, 0.3F));
    history->redo();
    EXPECT_EQ((std::vector<std::string>{"A", "C", "B"}), ids());
    history->undo();
    history->undo();
    EXPECT_EQ((std::vector<std::string>{"A"}), ids());
}

TEST_F(UndoRedo, ClearingAFrameIsOneStep) {
    UndoRedoManager* history = GetUndoRedoManager();
    for (const char* id : {"x", "y", "z"}) {
        store()->AddDisplayEntry(square(id, 0.1F, 0.1F, 0.3F, 0.3F), false);
    }
    // This square lies on frame 11, so the query for movie 1, frame 10 leaves it out and both undo
    // and redo must leave it alone.
    store()->AddDisplayEntry(square("other", 0.1F, 0.1F, 0.3F, 0.3F, 1, 11), false);
    std::vector<DisplayStoreEntryBase*> cleared = store()->AnnotationsOnMovieAndFrame(1, 10);
    // The step is recorded before the removals, while the pointers from the query still stand for
    // stored entries.
    history->addTask(0, cleared);
    store()->Lock();
    for (const char* id : {"x", "y", "z"}) {
        store()->RemoveDisplayEntry(id);
    }
    store()->UnLock();
    EXPECT_EQ((std::vector<std::string>{"other"}), ids());

    history->undo();
    // The restored entries go behind "other", in the order in which they were recorded.
    EXPECT_EQ((std::vector<std::string>{"other", "x", "y", "z"}), ids());
    history->redo();
    EXPECT_EQ((std::vector<std::string>{"other"}), ids());
    // The Lock and UnLock above cancel out, so a count other than zero would mean that undo or
    // redo left the store locked.
    EXPECT_EQ(0, store()->lockCount);
}

TEST_F(UndoRedo, EmptyStepsStillEndTheViewersEditingAndMediaChangesForgetAll) {
    ViewController* view = viewer();
    UndoRedoManager* history = GetUndoRedoManager();
    DisplayStoreEntrySelect select;
    // The selection entry is a local of this test. The history leaves it out, so the step is
    // pushed with an empty entry list.
    std::vector<DisplayStoreEntryBase*> list = {&select};
    history->addTask(0, list);
    ASSERT_EQ(1U, history->undoStack.size());
    EXPECT_TRUE(history->undoStack.back()->entries.empty());
    view->activeEntryId = "edited";
    history->undo();
    EXPECT_TRUE(view->activeEntryId.empty());
    view->activeEntryId = "edited";
    history->undo(); // nothing left: still resets the viewer
    EXPECT_TRUE(view->activeEntryId.empty());

    draw(square("a", 0.1F, 0.1F, 0.3F, 0.3F));
    // What loading another media item does to the history.
    history->clear();
    EXPECT_TRUE(history->undoStack.empty());
    EXPECT_TRUE(history->redoStack.empty());
    history->undo();
    // Clearing forgets the steps, not the drawings: "a" stays in the store and the undo finds
    // nothing to remove.
    EXPECT_EQ((std::vector<std::string>{"a"}), ids());
}

TEST_F(UndoRedo, ANoteThumbnailIsKeptWhileTheViewerHasNoFrameToRender) {
    // The viewer renders a new thumbnail only of a frame it shows (the window tests see that);
    // here it has none, so the note keeps the thumbnail it had.
    viewer();
    GetMediaController()->currentMovieId = 1;
    auto* note = new DisplayStoreEntryNote;
    note->movieId = 1;
    note->frameNumber = 0;
    note->thumbnail = QImage(4, 4, QImage::Format_ARGB32);
    store()->AddNote(note);
    // The square shares movie 1 and frame 0 with the note, so its undo concerns the very frame the
    // note belongs to.
    draw(square("a", 0.1F, 0.1F, 0.3F, 0.3F, 1, 0));
    GetUndoRedoManager()->undo();
    EXPECT_EQ(QSize(4, 4), note->thumbnail.size());
    EXPECT_TRUE(ids().empty());
}

TEST_F(UndoRedo, ATextAnnotationClosedThroughItsBoxComesBack) {
    auto* text = new DisplayStoreEntryScreenNote;
    text->id = "text";
    text->movieId = 1;
    text->frameNumber = 10;
    text->r = 255;
    QString words = "Hello";
    text->SetNote(words);
    text->anchor = {1.0F, 0.5F, 0.5F};
    store()->AddDisplayEntry(text, false);
    ViewController* view = viewer();
    // Held by reference, so the checks below see what the click handling writes into the viewer.
    std::string& active = view->activeEntryId;
    active = "text";

    // Lay the text out, then press its close box (left of the box, at its top).
    float x = text->anchor.x;
    float y = text->anchor.y;
    // This has to run before the points are built, because they use the widths it lays out. The
    // points divide by 1000 to get back from layout units to the fractions that anchors use.
    text->SetUpPos(x, y);
    LinePoint close{1.0F, (x - text->wWidth / 2 - 8 + 10) / 1000.0F, (y - 8 + 10) / 1000.0F};
    // Inside the box right of the end of the text, clear of the close box.
    LinePoint inside{1.0F, (x + text->textWidth + text->wWidth / 2 - 1) / 1000.0F,
                     (y + 4) / 1000.0F};
    DisplayStoreEntryScreenNote* hit = nullptr;
    // False with hit set means the click landed in the text box; true means the close box was
    // pressed. The cursor index 5 is the length of "Hello".
    EXPECT_FALSE(store()->CheckScreenNoteAtPoint(1, 10, inside, &hit));
    EXPECT_EQ(text, hit);
    EXPECT_EQ(5, text->cursorIndex) << "a click right of the text puts the cursor at its end";

    // Pressing the close box ends the editing, removes the entry and records the step by itself:
    // the undo below works without an addTask here.
    EXPECT_TRUE(store()->CheckScreenNoteAtPoint(1, 10, close, &hit));
    EXPECT_TRUE(active.empty());
    EXPECT_TRUE(ids().empty());
    GetUndoRedoManager()->undo();
    ASSERT_EQ((std::vector<std::string>{"text"}), ids());
    auto* back = dynamic_cast<DisplayStoreEntryScreenNote*>(store()->GetDisplayEntry("text"));
    ASSERT_TRUE(back);
    EXPECT_EQ("Hello", back->text);
    EXPECT_FLOAT_EQ(0.5F, back->anchor.x);

    // Not being edited: no close box, the click falls through to the text box.
    active = "another";
    EXPECT_FALSE(store()->CheckScreenNoteAtPoint(1, 10, close, &hit));
    EXPECT_TRUE(store()->DisplayStoreEntryExists("text"));
}

TEST_F(UndoRedo, ATextAnnotationClosedOnAFlippedItemComesBackWhereItWasDrawn) {
    Movie* movie = GetPlaylistController()->NewMovie("/shot.mov");
    movie->flipped = true;
    auto* text = new DisplayStoreEntryScreenNote;
    text->id = "text";
    text->movieId = movie->id;
    text->frameNumber = 10;
    QString words = "Hi";
    text->SetNote(words);
    text->anchor = {1.0F, 0.25F, 0.25F};
    store()->AddDisplayEntry(text, false);
    viewer()->activeEntryId = "text";
    ReviewSyncSent review;
    GetMediaController()->currentMovieId = movie->id;

    // On the flipped view the annotation shows at y = 1 - 0.25: its close box is there.
    text->flip();
    float x = text->anchor.x;
    float y = text->anchor.y;
    text->SetUpPos(x, y);
    text->flip();
    LinePoint close{1.0F, (x - text->wWidth / 2 - 8 + 10) / 1000.0F, (y - 8 + 10) / 1000.0F};
    DisplayStoreEntryScreenNote* hit = nullptr;
    ASSERT_TRUE(store()->CheckScreenNoteAtPoint(movie->id, 10, close, &hit));
    EXPECT_EQ((std::vector<std::string>{"clear TEXT"}), review.atoms());
    GetUndoRedoManager()->undo();
    auto* back = dynamic_cast<DisplayStoreEntryScreenNote*>(store()->GetDisplayEntry("text"));
    ASSERT_TRUE(back);
    // The entry comes back in unflipped coordinates; a value of 0.75 would mean that the flip for
    // display had leaked into the recorded copy.
    EXPECT_FLOAT_EQ(0.25F, back->anchor.y);
    EXPECT_FALSE(back->verticalMirror);

    // Typing in it sends the text as an unfinished draft while the review is connected.
    back->UpdateObjectText();
    EXPECT_EQ("draft TEXT", review.atoms().back());
}
