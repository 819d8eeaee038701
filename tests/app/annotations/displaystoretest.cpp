/*
 * Drives the display store through its public calls: shapes, pen strokes, laser strokes, notes and
 * markers go in, and are then hit tested, ordered, listed by frame and removed. The helpers build
 * heap objects and hand the raw pointers to the store, which owns what it accepts and frees what
 * it refuses. A test may therefore use such a pointer only while the store still holds the object,
 * and checks removals by id. Expected counts and orders assume that each test starts with an empty
 * store.
 */
#include "tests/app/annotations/annotationtestsupport.h"

#include "app/media/movie.h"

#include <memory>

using Store = AnnotationTest;

namespace {

// Builds any shape that is defined by two points, on movie 1, frame 10. The points are passed on
// unsorted, so a case can draw a square from its far corner back to its near one. The caller must
// give the result to the store or free it.
template <typename T>
T* quadShape(const std::string& id, float x1, float y1, float x2, float y2) {
    auto* entry = new T;
    entry->id = id;
    entry->movieId = 1;
    entry->frameNumber = 10;
    entry->lineWidth = 10; // 10 pixels: reaches 0.005 either side of the stroke
    // A LinePoint starts with the pressure, followed by x and y, whereas AddPointToLine in
    // stroke() takes the pressure last.
    LinePoint a{1.0F, x1, y1};
    LinePoint b{1.0F, x2, y2};
    entry->setP1(a);
    entry->setP2(b);
    return entry;
}

// Builds a freehand entry point by point. Only kind 1 makes an eraser; any other value goes to the
// plain line's constructor.
DisplayStoreEntryLine* stroke(const std::string& id, std::vector<LinePoint> points, int kind = 0) {
    DisplayStoreEntryLine* line =
        kind == 1 ? new DisplayStoreEntryEraser : new DisplayStoreEntryLine(kind);
    line->id = id;
    line->movieId = 1;
    line->frameNumber = 10;
    line->lineWidth = 10;
    for (const LinePoint& p : points) {
        line->AddPointToLine(p.x, p.y, p.pressure);
    }
    return line;
}

// The parent is named by its mireloSegmentId, not by its id. An empty parent makes a top-level
// comment, and an empty segment makes what these tests call a local one.
DisplayStoreEntryNote* note(int frame, const QString& segment = QString(),
                            const QString& parent = QString(), unsigned int movie = 1) {
    auto* n = new DisplayStoreEntryNote;
    n->movieId = movie;
    n->frameNumber = frame;
    n->mireloSegmentId = segment;
    n->parentId = parent;
    return n;
}

} // namespace

TEST_F(Store, RefusedEntriesAreFreedAndActivationIsExclusive) {
    DisplayStoreEntrySquare* a = square("a", 0.1F, 0.1F, 0.2F, 0.2F);
    DisplayStoreEntrySquare* b = square("b", 0.1F, 0.1F, 0.2F, 0.2F);
    EXPECT_TRUE(store()->AddDisplayEntry(a, true));
    EXPECT_TRUE(store()->AddDisplayEntry(b, false));
    // The same id again: refused, and the refused object is the store's to free (the
    // sanitizer build finds a leak or a double free here).
    EXPECT_FALSE(store()->AddDisplayEntry(square("a", 0.5F, 0.5F, 0.6F, 0.6F), false));
    ASSERT_EQ(2U, store()->Annotations().size());
    EXPECT_EQ(a, store()->GetDisplayEntry("a"));
    // Offering the same pointer again succeeds without a second entry. Treating it as a duplicate
    // id would free an object that is still in the list. The false here does not deactivate it
    // either, as the check on a below shows.
    EXPECT_TRUE(store()->AddDisplayEntry(a, false)) << "the held object itself stays held";
    EXPECT_EQ(2U, store()->Annotations().size());

    // The flag is cleared by hand before each step, so that the next check sees the effect of that
    // step alone.
    store()->changed = false;
    EXPECT_TRUE(store()->IsEntryActive(a));
    store()->SetActiveEntry(b);
    EXPECT_TRUE(store()->changed);
    EXPECT_FALSE(store()->IsEntryActive(a));
    EXPECT_TRUE(store()->IsEntryActive(b));
    store()->changed = false;
    // Activating the entry that is already active is not a change, so the flag has to stay false.
    store()->SetActiveEntry(b);
    EXPECT_FALSE(store()->changed);
    EXPECT_EQ(1U, store()->ActiveEntries().size());

    // Removing an entry must also take it off the active list, which would otherwise keep a
    // pointer to something the store no longer holds. The list ends up empty because activating b
    // had already displaced a.
    store()->RemoveDisplayEntry("b");
    EXPECT_TRUE(store()->ActiveEntries().empty());
    EXPECT_FALSE(store()->DisplayStoreEntryExists("b"));
    // An unknown id is ignored, and a stays as the one remaining entry.
    store()->RemoveDisplayEntry("nothing");
    EXPECT_EQ(1U, store()->Annotations().size());
}

TEST_F(Store, EveryShapeIsHitInsideAndOnItsStrokeButNotOutside) {
    // Each shape on its own, hit tested inside its box, on its edge within half the stroke
    // width (0.005), and just outside that reach.
    struct Case {
        const char* name;
        // A factory rather than a finished object, because the entry may only be made after the
        // store has been reset for its case.
        std::function<DisplayStoreEntryBase*()> make;
        QPointF inside;
        QPointF onEdge;
        QPointF outside;
    };
    // The square's right edge is at 0.4, so its reach ends at 0.405: x = 0.404 hits and 0.407
    // misses. Drawn backwards, its top edge is still 0.2, with the reach ending at 0.195. A
    // horizontal or vertical line has a box with no height or width, so the stroke's reach alone
    // gives it a thickness that can be hit.
    const std::vector<Case> cases = {
        {"square",
         [] { return quadShape<DisplayStoreEntrySquare>("s", 0.2F, 0.2F, 0.4F, 0.5F); },
         {0.3, 0.3},
         {0.404, 0.3},
         {0.407, 0.3}},
        {"square drawn backwards",
         [] { return quadShape<DisplayStoreEntrySquare>("s", 0.4F, 0.5F, 0.2F, 0.2F); },
         {0.3, 0.3},
         {0.3, 0.196},
         {0.3, 0.193}},
        {"ellipse",
         [] { return quadShape<DisplayStoreEntryEllipse>("e", 0.2F, 0.2F, 0.4F, 0.5F); },
         {0.3, 0.35},
         {0.196, 0.35},
         {0.19, 0.35}},
        {"circle",
         [] { return quadShape<DisplayStoreEntryCircle>("c", 0.2F, 0.2F, 0.4F, 0.5F); },
         {0.3, 0.35},
         {0.3, 0.504},
         {0.3, 0.51}},
        {"cross",
         [] { return quadShape<DisplayStoreEntryCross>("x", 0.2F, 0.2F, 0.4F, 0.5F); },
         {0.25, 0.45},
         {0.2, 0.2},
         {0.1, 0.1}},
        {"arrow",
         [] { return quadShape<DisplayStoreEntryArrow>("a", 0.2F, 0.2F, 0.6F, 0.4F); },
         {0.4, 0.3},
         {0.604, 0.4},
         {0.61, 0.4}},
        {"horizontal straight line",
         [] { return quadShape<DisplayStoreEntryStraightLine>("l", 0.2F, 0.3F, 0.6F, 0.3F); },
         {0.4, 0.3},
         {0.4, 0.304},
         {0.4, 0.307}},
        {"vertical straight line",
         [] { return quadShape<DisplayStoreEntryStraightLine>("l", 0.5F, 0.1F, 0.5F, 0.9F); },
         {0.5, 0.5},
         {0.496, 0.5},
         {0.493, 0.5}},
        {"pencil",
         [] {
             // The stroke runs through (0.3, 0.2), so the inside point (0.3, 0.3) is not on the
             // line itself. It hits because the whole box around the points counts, here 0.1 to
             // 0.5 by 0.1 to 0.4.
             return stroke("p", {{1.0F, 0.1F, 0.1F}, {1.0F, 0.3F, 0.2F}, {1.0F, 0.5F, 0.4F}});
         },
         {0.3, 0.3},
         {0.504, 0.4},
         {0.51, 0.4}},
        {"eraser",
         [] {
             // The box is 0.1 to 0.3 both ways, so (0.096, 0.2) hits at the box's left edge
             // although the diagonal stroke is not near that point.
             return stroke("r", {{1.0F, 0.1F, 0.1F}, {1.0F, 0.3F, 0.3F}}, 1);
         },
         {0.2, 0.2},
         {0.096, 0.2},
         {0.09, 0.2}},
    };
    for (const Case& c : cases) {
        // Several cases reuse an id, such as "s" and "l". Without the reset the second one would
        // be refused and freed, and entry would point at freed memory.
        ResetDisplayStoreForTests();
        DisplayStoreEntryBase* entry = c.make();
        store()->AddDisplayEntry(entry, false);
        EXPECT_EQ(entry, store()->GetAnnotationAtPoint(1, 10, c.inside, false, false)) << c.name;
        EXPECT_EQ(entry, store()->GetAnnotationAtPoint(1, 10, c.onEdge, false, false)) << c.name;
        EXPECT_EQ(nullptr, store()->GetAnnotationAtPoint(1, 10, c.outside, false, false)) << c.name;
        EXPECT_EQ(nullptr, store()->GetAnnotationAtPoint(2, 10, c.inside, false, false))
            << c.name << " on another item";
    }
}

// The smallest entry under the point wins, then the one added later. Entries that are not to be
// saved, or whose frame range does not cover the frame, do not take part.
TEST_F(Store, HitTestsPickTheSmallestEditableEntryInRange) {
    DisplayStoreEntrySquare* big =
        quadShape<DisplayStoreEntrySquare>("big", 0.1F, 0.1F, 0.9F, 0.9F);
    DisplayStoreEntrySquare* small =
        quadShape<DisplayStoreEntrySquare>("small", 0.4F, 0.4F, 0.6F, 0.6F);
    DisplayStoreEntrySquare* twin =
        quadShape<DisplayStoreEntrySquare>("twin", 0.4F, 0.4F, 0.6F, 0.6F);
    // The small square goes in first, so that big lies above it. A lookup that simply took the
    // topmost entry would return big.
    store()->AddDisplayEntry(small, false);
    store()->AddDisplayEntry(big, false);
    const QPointF centre(0.5, 0.5);
    EXPECT_EQ(small, store()->GetAnnotationAtPoint(1, 10, centre, false, false));
    store()->AddDisplayEntry(twin, false);
    EXPECT_EQ(twin, store()->GetAnnotationAtPoint(1, 10, centre, false, false)) << "upper twin";
    // Both small squares have to be ruled out before big can win, and they stay ruled out for the
    // frame range checks below.
    twin->toSave = false;
    small->toSave = false;
    EXPECT_EQ(big, store()->GetAnnotationAtPoint(1, 10, centre, false, false));

    // The duration counts frames after the first one: from frame 10 with duration 5 the entry
    // reaches frame 15 inclusive, and 16 is past it.
    big->frameDuration = 5;
    EXPECT_EQ(big, store()->GetAnnotationAtPoint(1, 15, centre, false, false));
    EXPECT_EQ(nullptr, store()->GetAnnotationAtPoint(1, 16, centre, false, false));

    // A mirrored view finds the shape where it is drawn, and leaves it as it was.
    DisplayStoreEntrySquare* corner =
        quadShape<DisplayStoreEntrySquare>("corner", 0.05F, 0.05F, 0.15F, 0.15F);
    store()->AddDisplayEntry(corner, false);
    // Mirrored both ways, (0.9, 0.9) becomes (0.1, 0.1), the middle of corner. That point is also
    // on the edge of big, so corner wins by its smaller size.
    EXPECT_EQ(corner, store()->GetAnnotationAtPoint(1, 10, QPointF(0.9, 0.9), true, true));
    // The stored coordinates must not keep the mirroring, or the shape would move with each hit
    // test.
    EXPECT_FLOAT_EQ(0.05F, corner->p1.x);
}

TEST_F(Store, EndedLasersFadeAndAreFreedWhenGone) {
    ReviewSyncSent review;
    GetMediaController()->currentMovieId = 1;
    // A negative endedAgo gives the end time -1, which marks a stroke still being drawn. Otherwise
    // the end is set back from the laser's own timer, so the age is measured on the same clock.
    auto makeLaser = [](const std::string& id, int frame, double endedAgo) {
        auto* laser = new DisplayStoreEntryLaser;
        laser->id = id;
        laser->movieId = 1;
        laser->frameNumber = frame;
        laser->endTime = endedAgo < 0 ? -1.0 : laser->timer.getNowInMilliSec() - endedAgo;
        return laser;
    };
    // Ended 200 ms ago: a quarter of the opacity is left, less the time this test takes to get
    // to the update (at most 0.2 of it on a busy machine).
    DisplayStoreEntryLaser* fading = makeLaser("fading", 10, 200.0);
    store()->AddDisplayEntry(fading, false);
    store()->AddDisplayEntry(makeLaser("faded", 10, 400.0), false);
    // This one ended just now and has hardly faded, but it is on frame 11 while the update is for
    // frame 10, so it is removed. The next one is on frame 11 too and survives because it has not
    // ended.
    store()->AddDisplayEntry(makeLaser("elsewhere", 11, 0.0), false);
    store()->AddDisplayEntry(makeLaser("drawing", 11, -1.0), false);
    store()->changed = false;

    EXPECT_TRUE(store()->UpdateLasers(1, 10));
    // Opacity only falls with time, so 0.25 is the upper bound, with a small margin for rounding.
    // The lower bound is that quarter less the 0.2 allowed for delay.
    EXPECT_LE(fading->fadeOpacity, 0.25F + 1e-4F);
    EXPECT_GT(fading->fadeOpacity, 0.05F);
    EXPECT_TRUE(store()->changed);
    EXPECT_TRUE(store()->DisplayStoreEntryExists("fading"));
    EXPECT_FALSE(store()->DisplayStoreEntryExists("faded"));
    EXPECT_FALSE(store()->DisplayStoreEntryExists("elsewhere"));
    EXPECT_TRUE(store()->DisplayStoreEntryExists("drawing")) << "still being drawn";
    EXPECT_TRUE(review.texts.empty()) << "a laser stroke is withdrawn without a message";

    // Unlike the update, this also takes the stroke that is still being drawn, along with the
    // fading one.
    store()->ClearLasers();
    EXPECT_TRUE(store()->Annotations().empty());
    // With no lasers left there is nothing to update, and the call reports that by returning
    // false.
    EXPECT_FALSE(store()->UpdateLasers(1, 10));
}

// Notes are kept sorted as they are added, so the insertions here are deliberately out of frame
// order.
TEST_F(Store, NotesGoInFrameOrderAndRepliesAfterTheirParent) {
    DisplayStoreEntryNote* five = note(5, "seg-5");
    DisplayStoreEntryNote* ten = note(10);
    ASSERT_TRUE(store()->AddNote(ten));
    ASSERT_TRUE(store()->AddNote(five));
    EXPECT_TRUE(five->creationTime.isValid());
    EXPECT_EQ(Qt::UTC, five->creationTime.timeSpec());
    DisplayStoreEntryNote* tenToo = note(10);
    DisplayStoreEntryNote* seven = note(7);
    store()->AddNote(tenToo);
    store()->AddNote(seven);
    // A reply is dated when it is made, as a note is, and goes after the replies already
    // under its comment.
    DisplayStoreEntryNote* reply = note(20, "seg-r", "seg-5");
    EXPECT_TRUE(store()->AddNote(reply));
    EXPECT_TRUE(reply->creationTime.isValid()) << "a reply gets its creation time";
    EXPECT_GE(reply->creationTime, five->creationTime);
    DisplayStoreEntryNote* later = note(20, "seg-r2", "seg-5");
    EXPECT_TRUE(store()->AddNote(later));
    EXPECT_FALSE(store()->AddNote(note(3, "x", "no-parent"))) << "refused and freed";
    // The replies are on frame 20 but stand before seven, because a reply is placed by its parent
    // and not by its own frame. Of the two notes on frame 10, the one added first stays first.
    EXPECT_EQ((std::vector<DisplayStoreEntryNote*>{five, reply, later, seven, ten, tenToo}),
              store()->notes);

    EXPECT_EQ(five, store()->GetNote(five->id));
    // Two notes are on this frame, and the lookup by movie and frame gives the first in the list.
    EXPECT_EQ(ten, store()->GetNote(1, 10));
    EXPECT_EQ(10, store()->GetFrameForNoteId(ten->id));
    EXPECT_EQ(1, store()->GetMovieForNoteId(ten->id));
    QString empty;
    EXPECT_EQ(-1, store()->GetMovieForNoteId(empty));
    unsigned int movie = 0;
    int frame = 0;
    QString missing = "missing";
    // For an unknown id the last two arguments are the fallbacks, and they replace the zeros set
    // above.
    store()->GetMovieAndFrameForNoteId(missing, movie, frame, 42, 43);
    EXPECT_EQ(42U, movie);
    EXPECT_EQ(43, frame);
    // Each frame is listed once, though frames 10 and 20 have two notes each. Replies count with
    // their own frame.
    EXPECT_EQ((std::vector<int>{5, 7, 10, 20}), store()->GetNotatedFrames(1));
    store()->RemoveNote(seven->id);
    EXPECT_EQ(5, store()->NumberOfNotes());
}

// A comment and its drawings belong together through an equal mireloSegmentId, not just through
// the frame. Drawings without a segment belong jointly to the local comments of their frame.
TEST_F(Store, DeletingACommentDeletesOnlyItsOwnDrawings) {
    // Two asset-service comments on frame 10, each with a drawing, and a local drawing.
    DisplayStoreEntryNote* first = note(10, "seg-1");
    DisplayStoreEntryNote* second = note(10, "seg-2");
    store()->AddNote(first);
    store()->AddNote(second);
    DisplayStoreEntrySquare* a = square("a", 0.1F, 0.1F, 0.2F, 0.2F);
    a->mireloSegmentId = "seg-1";
    DisplayStoreEntrySquare* b = square("b", 0.1F, 0.1F, 0.2F, 0.2F);
    b->mireloSegmentId = "seg-2";
    store()->AddDisplayEntry(a, false);
    store()->AddDisplayEntry(b, false);
    store()->AddDisplayEntry(square("local", 0.1F, 0.1F, 0.2F, 0.2F), false);

    // The id is copied because the note is gone after the removal, while the id is still needed to
    // look it up below.
    QString firstId = first->id;
    EXPECT_EQ((std::vector<std::string>{"a"}), store()->RemoveNoteAndItsDrawings(firstId));
    EXPECT_FALSE(store()->DisplayStoreEntryExists("a"));
    EXPECT_TRUE(store()->DisplayStoreEntryExists("b"));
    EXPECT_TRUE(store()->DisplayStoreEntryExists("local"));
    EXPECT_EQ(nullptr, store()->GetNote(firstId));

    // Two local comments share the frame's local drawings: deleting one keeps them; deleting
    // the last one takes them.
    DisplayStoreEntryNote* localOne = note(10);
    DisplayStoreEntryNote* localTwo = note(10);
    store()->AddNote(localOne);
    store()->AddNote(localTwo);
    QString oneId = localOne->id;
    QString twoId = localTwo->id;
    EXPECT_TRUE(store()->RemoveNoteAndItsDrawings(oneId).empty());
    EXPECT_TRUE(store()->DisplayStoreEntryExists("local"));
    // The comment with segment "seg-2" is still on this frame, but it does not keep the local
    // drawing alive. Only another local comment would.
    EXPECT_EQ((std::vector<std::string>{"local"}), store()->RemoveNoteAndItsDrawings(twoId));
    EXPECT_TRUE(store()->DisplayStoreEntryExists("b"));
}

TEST_F(Store, AnnotatedFramesWrapAndCountNotesAndMarkersAsAsked) {
    // Unsorted on purpose: the frame lookups must not depend on the order in which entries were
    // added.
    for (int frame : {15, 3, 8}) {
        store()->AddDisplayEntry(
            square("f" + std::to_string(frame), 0.1F, 0.1F, 0.2F, 0.2F, 1, frame), false);
    }
    // The search is strictly after the given frame, so 8 leads to 15, and 15 wraps round to 3. The
    // start need not be annotated: nothing follows 20, so it wraps to 3 as well.
    EXPECT_EQ(15, store()->GetNextAnnotatedFrame(1, 8));
    EXPECT_EQ(3, store()->GetNextAnnotatedFrame(1, 15));
    EXPECT_EQ(3, store()->GetNextAnnotatedFrame(1, 20));
    EXPECT_EQ(15, store()->GetPreviousAnnotatedFrame(1, 3));
    // A movie with no annotated frame has nowhere to wrap to and gives -1.
    EXPECT_EQ(-1, store()->GetNextAnnotatedFrame(2, 3));
    EXPECT_EQ(-1, store()->GetPreviousAnnotatedFrame(2, 3));

    store()->AddNote(note(30));
    store()->AddNote(note(40, "seg"));
    store()->AddMarker(1, 50);
    // The second argument asks for notes and the third for markers. The note on frame 40 is listed
    // even without asking because it has a segment, while the local note on frame 30 needs the
    // flag.
    EXPECT_EQ((std::vector<int>{3, 8, 15, 40}),
              store()->GetAnnotatedFramesOnMovie(1, false, false));
    EXPECT_EQ((std::vector<int>{3, 8, 15, 30, 40}),
              store()->GetAnnotatedFramesOnMovie(1, true, false));
    EXPECT_EQ((std::vector<int>{3, 8, 15, 40, 50}),
              store()->GetAnnotatedFramesOnMovie(1, false, true));
    EXPECT_EQ((std::vector<int>{30}), store()->GetAnnotatedFramesOnMovieForFrame(1, 30, true));
    EXPECT_TRUE(store()->GetAnnotatedFramesOnMovieForFrame(1, 30, false).empty());
    EXPECT_TRUE(store()->FrameIsAnnotated(1, 30, true));
    EXPECT_FALSE(store()->FrameIsAnnotated(1, 30, false));

    store()->AddDisplayEntry(square("other", 0.1F, 0.1F, 0.2F, 0.2F, 2, 8), false);
    // The total is of distinct frame numbers with drawings: 3, 8 and 15. The notes on 30 and 40
    // and the marker on 50 add nothing to it.
    EXPECT_EQ(3, store()->NumberOfAnnotedFrames()) << "frame 8 of two items counts once";
    EXPECT_EQ(3U, store()->NumberOfAnnotedFramesOnMovie(1));
    EXPECT_EQ((std::vector<unsigned int>{1, 2}), store()->GetAnnotatedMovies(false));
}

TEST_F(Store, ANotesDrawingsCountForItsFrameAndAreHeldUntilItsCellShowsThem) {
    // A posted note holds the drawing it took off its frame; the store has no drawing there.
    std::unique_ptr<DisplayStoreEntrySquare> drawn(square("drawn", 0.1F, 0.2F, 0.3F, 0.4F, 1, 25));
    const std::string segment = "MIRELO_NOTE_TEMP_ID_abcdef123456";
    DisplayStoreEntryNote* holding = note(25, QString::fromStdString(segment));
    holding->frameDuration = 3;
    // The note gets a JSON copy. The original never enters the store, so the test owns it and can
    // compare against it later.
    holding->annotations.append(drawn->getMireloJsonObject());
    store()->AddNote(holding);
    store()->AddNote(note(30));
    store()->AddDisplayEntry(square("upper", 0.5F, 0.5F, 0.6F, 0.6F, 2, 25), false);
    store()->Annotations().back()->layer = 2;
    // Frame 25 counts through the held drawing alone. The note on frame 30 holds none, so it
    // appears only when notes are asked for.
    EXPECT_EQ((std::vector<int>{25}), store()->GetAnnotatedNormalFramesOnMovie(1, false));
    EXPECT_EQ((std::vector<int>{25, 30}), store()->GetAnnotatedNormalFramesOnMovie(1, true));
    // Movie 1 has no entry in the store at all and is listed because of what its note holds.
    EXPECT_EQ((std::vector<unsigned int>{1, 2}), store()->GetAnnotatedMovies(false));
    EXPECT_EQ((std::vector<int>{25}), store()->GetAnnotatedFramesOnMovieForFrame(1, 25, false));
    EXPECT_TRUE(store()->GetAnnotatedFramesOnMovieForFrame(1, 30, false).empty());
    EXPECT_EQ((std::vector<int>{0}), store()->GetAnnotatedLayersOnFrame(1, 25));
    EXPECT_EQ((std::vector<int>{2}), store()->GetAnnotatedLayersOnFrame(2, 25));
    GetApplicationState()->video360Enabled = true;
    EXPECT_TRUE(store()->GetAnnotatedLayersOnFrame(1, 25).empty()) << "never a 360 drawing";
    // The mode is application-wide, so it is switched back before the remaining checks of this
    // test.
    GetApplicationState()->video360Enabled = false;

    // Held: made as the note's cell makes them, owned by the caller.
    std::vector<std::unique_ptr<DisplayStoreEntryBase>> held =
        store()->HeldNoteDrawingsOnFrame(1, 25);
    ASSERT_EQ(1U, held.size());
    auto* shape = dynamic_cast<DisplayStoreEntrySquare*>(held[0].get());
    ASSERT_NE(nullptr, shape);
    // The comparison is exact: the coordinates must come through the JSON round trip unchanged.
    EXPECT_EQ(drawn->p1.x, shape->p1.x);
    EXPECT_EQ(drawn->p1.y, shape->p1.y);
    EXPECT_EQ(drawn->p2.x, shape->p2.x);
    EXPECT_EQ(drawn->p2.y, shape->p2.y);
    EXPECT_EQ(drawn->lineWidth, shape->lineWidth);
    EXPECT_EQ(25, shape->frameNumber);
    // Neither the duration nor the segment was set on the original drawing, so both must have been
    // taken from the note.
    EXPECT_EQ(3, shape->frameDuration);
    EXPECT_EQ(segment, shape->mireloSegmentId);
    EXPECT_FALSE(shape->toSave);
    EXPECT_TRUE(store()->HeldNoteDrawingsOnFrame(1, 30).empty());
    EXPECT_EQ(1U, store()->Annotations().size()) << "nothing was added to the store";

    // Put on the frame by the note's cell, the drawings are the store's and no longer held.
    store()->AddCommentDrawings(holding->annotations, 1, 25, 3, segment, false);
    EXPECT_TRUE(store()->HeldNoteDrawingsOnFrame(1, 25).empty());
    // Once its drawings are off the frame, the note counts as holding them again, so they are
    // neither lost nor present twice.
    store()->RemoveCommentDrawings(1, 25, false);
    EXPECT_EQ(1U, store()->HeldNoteDrawingsOnFrame(1, 25).size());
}

// A drawing also counts on the frames where it shows as a ghost. With two ghost frames each way,
// the one on frame 12 covers 10 to 14, and the one on frame 0 reaches frame 2 but not 3.
TEST_F(Store, GhostFramesCountForRendering) {
    ApplicationState* state = GetApplicationState();
    state->preNumGhostFrames = 2;
    state->postNumGhostFrames = 2;
    store()->AddDisplayEntry(square("a", 0.1F, 0.1F, 0.2F, 0.2F, 1, 12), false);
    store()->AddDisplayEntry(square("b", 0.1F, 0.1F, 0.2F, 0.2F, 3, 0), false);
    for (int frame = 8; frame <= 16; ++frame) {
        EXPECT_EQ(frame >= 10 && frame <= 14, store()->FrameIsAnnotatedForRender(1, frame))
            << frame;
    }
    EXPECT_TRUE(store()->FrameIsAnnotatedForRender(3, 2));
    EXPECT_FALSE(store()->FrameIsAnnotatedForRender(3, 3));
}

TEST_F(Store, CamerasAndLayersOfAFrame) {
    auto add = [](const std::string& id, float x, float y, int fov, int layer) {
        DisplayStoreEntrySquare* s = square(id, 0.1F, 0.1F, 0.2F, 0.2F);
        s->xRotation = x;
        s->yRotation = y;
        s->fieldOfView = fov;
        s->layer = layer;
        GetDisplayStore()->AddDisplayEntry(s, false);
    };
    // The x rotations of a and b differ by only 0.0005, so they share one camera with a count of
    // 2. The other field of view gives c a camera of its own, and d, at -99999, yields none.
    add("a", 10.0F, 20.0F, 90, 0);
    add("b", 10.0005F, 20.0F, 90, 2);
    add("c", 10.0F, 20.0F, 60, 0);
    add("d", -99999.0F, -99999.0F, 90, 1);
    const auto cameras = store()->GetUniqueCameraSettingsOnFrame(1, 10);
    ASSERT_EQ(2U, cameras.size());
    EXPECT_EQ(2, cameras[0].count);
    EXPECT_EQ(60, cameras[1].fieldOfView);
    // Layers come in the order they are first met, not sorted, and the second entry on layer 0
    // adds nothing.
    EXPECT_EQ((std::vector<int>{0, 2, 1}), store()->GetAnnotatedLayersOnFrame(1, 10));
    GetApplicationState()->video360Enabled = true;
    // In 360 mode d is left out, and layer 1 goes with it.
    EXPECT_EQ((std::vector<int>{0, 2}), store()->GetAnnotatedLayersOnFrame(1, 10));
}

TEST_F(Store, RemovingAnItemKeepsItsMarkersAndClearEmptiesAll) {
    store()->AddDisplayEntry(square("a", 0.1F, 0.1F, 0.2F, 0.2F, 1, 3), false);
    store()->AddDisplayEntry(square("b", 0.1F, 0.1F, 0.2F, 0.2F, 2, 3), false);
    store()->AddNote(note(3));
    store()->AddMarker(1, 3);
    store()->AddMarker(1, 3);
    store()->AddMarker(1, 4);
    // One removal is enough after two additions, which shows that the second addition had no
    // effect. The marker is then put back so that the removal of the movie's entries can be tested
    // against it.
    store()->RemoveMarker(1, 3);
    EXPECT_FALSE(store()->HasMarker(1, 3)) << "a second marker on a frame is not added";
    store()->AddMarker(1, 3);
    EXPECT_TRUE(store()->HasMarker(1, 4));
    store()->RemoveMarker(1, 4);
    EXPECT_FALSE(store()->HasMarker(1, 4));

    store()->RemoveDisplayEntryForMovie(1);
    EXPECT_FALSE(store()->DisplayStoreEntryExists("a"));
    EXPECT_TRUE(store()->DisplayStoreEntryExists("b"));
    EXPECT_EQ(0, store()->NumberOfNotes());
    EXPECT_TRUE(store()->HasMarkers(1));

    store()->AddMarker(2, 9);
    store()->RemoveAllMarkersOnMovie(2);
    EXPECT_FALSE(store()->HasMarkers(2));
    std::vector<DisplayStoreEntryBase*> list = {store()->GetDisplayEntry("b")};
    // The undo task is given a pointer to b. Clear must empty the undo stack along with the
    // entries, or undoing would reach an entry the store has dropped.
    GetUndoRedoManager()->addTask(1, list);
    store()->hasMireloAnnotationsToSave = true;
    store()->Clear();
    EXPECT_TRUE(store()->Annotations().empty());
    EXPECT_FALSE(store()->HasMarkers());
    EXPECT_FALSE(store()->hasMireloAnnotationsToSave);
    EXPECT_TRUE(GetUndoRedoManager()->undoStack.empty());
    EXPECT_TRUE(store()->changed);
}

TEST_F(Store, DrawingOrderMovesEntriesToTheEnds) {
    for (const char* id : {"a", "b", "c"}) {
        store()->AddDisplayEntry(square(id, 0.1F, 0.1F, 0.2F, 0.2F), false);
    }
    std::string a = "a";
    std::string c = "c";
    // The end of the list is the top. From a, b, c, raising a gives b, c, a, and pushing c down
    // gives c, b, a.
    store()->RaiseAnnotationToTop(a);
    store()->PushAnnotationToBottom(c);
    std::vector<std::string> ids;
    for (DisplayStoreEntryBase* e : store()->Annotations()) {
        ids.push_back(e->id);
    }
    EXPECT_EQ((std::vector<std::string>{"c", "b", "a"}), ids);
    store()->GetDisplayEntry("b")->timeStamp = 77;
    // The result is the latest time stamp among the movie's entries, and a movie without entries
    // gives 0.
    EXPECT_EQ(77, store()->GetMoviesLastModifiedTime(1));
    EXPECT_EQ(0, store()->GetMoviesLastModifiedTime(5));
}
