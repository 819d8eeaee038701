/*
 * Exercises single annotation entries directly: how strokes, two-corner shapes and notes keep
 * their bounding boxes, handles, mirroring, copies and cached texts or images in step with their
 * data. Positions are fractions of the picture, so the pixel rules are checked with small offsets.
 * Much of the work needs no store; copying, note images and the eraser's effect go through the
 * fixture's store(), and visibility depends on the shared application state and compare
 * controller, which the test sets step by step. Entries wrapped in a unique_ptr belong to the
 * test, the ones handed to the store do not.
 */
#include "tests/app/annotations/annotationtestsupport.h"

#include <QPainter>

#include <cmath>
#include <memory>

using Entries = AnnotationTest;

TEST_F(Entries, StrokePointsAreSpacedOutAndWidenTheBox) {
    DisplayStoreEntryLine line(0);
    // An empty stroke has an inverted box, reaching from 1 back to 0, and the first point replaces
    // it with a box of no size at that point.
    EXPECT_EQ(QRectF(1.0, 1.0, -1.0, -1.0), line.boundingBox);
    EXPECT_TRUE(line.AddPointToLine(0.25F, 0.5F, 1.0F));
    EXPECT_EQ(QRectF(0.25, 0.5, 0.0, 0.0), line.boundingBox);
    // The second point lies right of and above the first, so the box has to grow both ways: x from
    // 0.25 to 0.75 and y from 0.25 to 0.5. These fractions are exact in binary, which is why the
    // boxes can be compared without a tolerance.
    EXPECT_TRUE(line.AddPointToLine(0.75F, 0.25F, 0.5F));
    EXPECT_EQ(QRectF(0.25, 0.25, 0.5, 0.25), line.boundingBox);

    // The 2nd to 10th points need more than 1 pixel from the last one, later ones more than 5
    // (a pixel is 0.001 here); a point at exactly the threshold is dropped.
    DisplayStoreEntryLine spaced(0);
    float x = 0.1F;
    ASSERT_TRUE(spaced.AddPointToLine(x, 0.5F, 1.0F));
    EXPECT_FALSE(spaced.AddPointToLine(x + 0.0009F, 0.5F, 1.0F));
    for (int i = 0; i < 9; ++i) {
        // A step of 1.5 pixels passes the early limit of 1 but not the later one of 5. Nine steps
        // after the first point fill the stroke to ten, and x stays equal to the last point kept.
        x += 0.0015F;
        EXPECT_TRUE(spaced.AddPointToLine(x, 0.5F, 1.0F)) << i;
    }
    ASSERT_EQ(10U, spaced.points.size());
    EXPECT_FALSE(spaced.AddPointToLine(x + 0.004F, 0.5F, 1.0F));
    // The distance is taken from the last point kept, not from the one just dropped. From x this
    // is 6 pixels and passes; from the dropped point it would be 2 and fail.
    EXPECT_TRUE(spaced.AddPointToLine(x + 0.006F, 0.5F, 1.0F));
    EXPECT_EQ(11U, spaced.points.size());
}

TEST_F(Entries, EraserPointsMarkTheSettledDrawingsChanged) {
    DisplayStoreEntryEraser eraser;
    DisplayStoreEntrySquare* other = square("a", 0.1F, 0.1F, 0.2F, 0.2F);
    store()->AddDisplayEntry(other, true);
    // The flag is cleared after the square went in, so that the eraser's point alone can set it
    // again.
    store()->changed = false;
    eraser.AddPointToLine(0.5F, 0.5F, 1.0F);
    EXPECT_TRUE(store()->changed);
    // The square was added as an active entry, and no active one is left once the eraser has its
    // point.
    EXPECT_TRUE(store()->ActiveEntries().empty());
}

TEST_F(Entries, StrokeLengthCountsEverySegment) {
    DisplayStoreEntryLine line(0);
    EXPECT_EQ(0.0F, line.GetLength());
    // Assigning the points directly goes around AddPointToLine and its spacing rule. A LinePoint
    // lists pressure first, then x and y.
    line.points = {{1.0F, 0.0F, 0.0F}};
    EXPECT_EQ(0.0F, line.GetLength());
    // Two points 5 pixels apart make a stroke the viewer keeps (longer than 3 pixels).
    line.points.push_back({1.0F, 0.003F, 0.004F});
    EXPECT_FLOAT_EQ(5.0F, line.GetLength());
    // The second segment adds 10 pixels to the first 5. The straight distance from the first point
    // to the last would be about 14.3, so 15 shows that segments are summed.
    line.points.push_back({1.0F, 0.003F, 0.014F});
    EXPECT_FLOAT_EQ(15.0F, line.GetLength());
}

TEST_F(Entries, QuadBoxesAndHandlesMoveTheRightCorners) {
    // The corners run from right to left, so the box starts at corner 1 and has the negative width
    // 0.2 - 0.8 = -0.6. The box of a shape is not normalised.
    std::unique_ptr<DisplayStoreEntrySquare> quad(square("q", 0.8F, 0.2F, 0.2F, 0.6F));
    EXPECT_NEAR(0.8, quad->boundingBox.x(), 1e-6);
    EXPECT_NEAR(0.2, quad->boundingBox.y(), 1e-6);
    EXPECT_NEAR(-0.6, quad->boundingBox.width(), 1e-6);
    EXPECT_NEAR(0.4, quad->boundingBox.height(), 1e-6);

    // A handle number and the corners expected after that handle is dragged by 0.1 both ways.
    struct Case {
        int handle;
        float p1x, p1y, p2x, p2y;
    };
    // The shape starts at (0.2, 0.2) and (0.5, 0.5). Handle 1 moves both corners, 2 the first and
    // 5 the second. Handles 3 and 4 each mix the corners: 3 moves the first y and the second x, 4
    // the first x and the second y. Number 7 moves nothing.
    const Case cases[] = {
        {1, 0.3F, 0.3F, 0.6F, 0.6F}, {2, 0.3F, 0.3F, 0.5F, 0.5F}, {3, 0.2F, 0.3F, 0.6F, 0.5F},
        {4, 0.3F, 0.2F, 0.5F, 0.6F}, {5, 0.2F, 0.2F, 0.6F, 0.6F}, {7, 0.2F, 0.2F, 0.5F, 0.5F},
    };
    for (const Case& c : cases) {
        std::unique_ptr<DisplayStoreEntrySquare> s(square("s", 0.2F, 0.2F, 0.5F, 0.5F));
        // A path is planted so that clearing it can be seen. Even handle 7, which leaves the
        // corners alone, has to drop it.
        s->cachedPath.addRect(0, 0, 1, 1);
        LinePoint delta{1.0F, 0.1F, 0.1F};
        s->updateWithDelta(delta, c.handle);
        EXPECT_NEAR(c.p1x, s->p1.x, 1e-6) << c.handle;
        EXPECT_NEAR(c.p1y, s->p1.y, 1e-6) << c.handle;
        EXPECT_NEAR(c.p2x, s->p2.x, 1e-6) << c.handle;
        EXPECT_NEAR(c.p2y, s->p2.y, 1e-6) << c.handle;
        EXPECT_TRUE(s->cachedPath.isEmpty()) << c.handle;
        EXPECT_NEAR(s->p2.x - s->p1.x, s->boundingBox.width(), 1e-6) << c.handle;
    }

    DisplayStoreEntryLine line(0);
    line.AddPointToLine(0.1F, 0.1F, 1.0F);
    line.AddPointToLine(0.3F, 0.2F, 1.0F);
    LinePoint delta{1.0F, 0.1F, 0.2F};
    // A stroke has no corners to drag, so handle 4 shifts it whole: x by 0.1, y by 0.2, while the
    // height of the box stays 0.1.
    line.updateWithDelta(delta, 4);
    EXPECT_NEAR(0.4F, line.points[1].x, 1e-6);
    EXPECT_NEAR(0.3, line.boundingBox.y(), 1e-6);
    EXPECT_NEAR(0.1, line.boundingBox.height(), 1e-6);
}

TEST_F(Entries, MirroringTwiceGivesBackEveryShape) {
    std::unique_ptr<DisplayStoreEntrySquare> quad(square("q", 0.1F, 0.2F, 0.4F, 0.7F));
    DisplayStoreEntryLine line(0);
    line.AddPointToLine(0.1F, 0.2F, 1.0F);
    line.AddPointToLine(0.3F, 0.6F, 1.0F);
    DisplayStoreEntryScreenNote note;
    note.anchor = {1.0F, 0.25F, 0.75F};

    // Mirroring replaces a coordinate c by 1 - c: flip() does so for y, here 0.2 to 0.8, and
    // flop() for x.
    quad->flip();
    EXPECT_NEAR(0.8F, quad->p1.y, 1e-6);
    line.flop();
    EXPECT_NEAR(0.9F, line.points[0].x, 1e-6);
    EXPECT_NEAR(0.9, line.boundingBox.x(), 1e-6);
    // The box is mirrored from its starting edge, so it begins at 0.9 and runs back to 0.7 with a
    // negative width.
    EXPECT_NEAR(-0.2, line.boundingBox.width(), 1e-6);
    note.flip();
    // A text note also remembers that it is mirrored, besides moving its anchor; the second flip()
    // must undo both.
    EXPECT_TRUE(note.verticalMirror);
    EXPECT_NEAR(0.25F, note.anchor.y, 1e-6);

    quad->flip();
    line.flop();
    note.flip();
    EXPECT_NEAR(0.2F, quad->p1.y, 1e-6);
    EXPECT_NEAR(0.1F, line.points[0].x, 1e-6);
    EXPECT_NEAR(0.1, line.boundingBox.x(), 1e-6);
    EXPECT_FALSE(note.verticalMirror);
    EXPECT_NEAR(0.75F, note.anchor.y, 1e-6);
}

TEST_F(Entries, FrameRangeAndCameraViewDecideVisibility) {
    DisplayStoreEntryNull entry;
    entry.frameNumber = 10;
    // A duration of 2 covers three frames, as the start frame and frame 10 + 2 both count.
    entry.frameDuration = 2;
    for (int frame : {10, 11, 12}) {
        EXPECT_TRUE(entry.inFrameDuration(frame)) << frame;
    }
    EXPECT_FALSE(entry.inFrameDuration(9));
    EXPECT_FALSE(entry.inFrameDuration(13));

    ApplicationState* state = GetApplicationState();
    DisplayStoreEntryNull drawing360;
    // Giving an entry rotations ties it to one camera direction of the 360 view. Its field of view
    // stays at the default of 90.
    drawing360.xRotation = 10.0F;
    drawing360.yRotation = 20.0F;
    struct Case {
        bool view360;
        int fov;
        float x;
        bool veto;
    };
    // A rotation off by 0.0005 still matches and one off by 0.002 does not. Another field of view,
    // or a flat view, hides the drawing even at the exact rotation.
    const Case cases[] = {{true, 90, 10.0005F, false},
                          {true, 90, 10.002F, true},
                          {true, 60, 10.0F, true},
                          {false, 90, 10.0F, true}};
    for (const Case& c : cases) {
        state->video360Enabled = c.view360;
        state->video360FOV = c.fov;
        EXPECT_EQ(c.veto, drawing360.VetoRender(c.x, 20.0F, 0)) << c.x << " " << c.fov;
    }
    // An entry without rotations behaves the other way round: it shows in the flat view and is
    // hidden in the 360 view.
    DisplayStoreEntryNull flat;
    state->video360Enabled = false;
    EXPECT_FALSE(flat.VetoRender(0.0F, 0.0F, 0));
    EXPECT_TRUE(flat.VetoRender(0.0F, 0.0F, 1)) << "another layer";
    state->video360Enabled = true;
    EXPECT_TRUE(flat.VetoRender(0.0F, 0.0F, 0));
    // The 360 view is switched off again so that compare mode is the one thing left that can hide
    // the flat entry.
    state->video360Enabled = false;
    // While compare shows B beside A.
    CompareController* compare = GetCompareController();
    compare->compareEnabled->setIfChanged(true);
    vl::timeline::CompareOptions wipe = compare->compareOptions->get();
    wipe.mode = vl::timeline::CompareMode::Wipe;
    compare->compareOptions->setIfChanged(wipe);
    ASSERT_TRUE(compare->InCompareMode());
    EXPECT_TRUE(flat.VetoRender(0.0F, 0.0F, 0));
}

TEST_F(Entries, DeepCopiesAreNewLocalDrawingsOfTheSameShape) {
    std::vector<std::unique_ptr<DisplayStoreEntryBase>> originals;
    originals.emplace_back(new DisplayStoreEntryLine(0));
    originals.emplace_back(new DisplayStoreEntryEraser);
    originals.emplace_back(new DisplayStoreEntryLaser);
    originals.emplace_back(new DisplayStoreEntryStraightLine);
    originals.emplace_back(new DisplayStoreEntryArrow);
    originals.emplace_back(new DisplayStoreEntryCross);
    originals.emplace_back(new DisplayStoreEntrySquare);
    originals.emplace_back(new DisplayStoreEntryEllipse);
    originals.emplace_back(new DisplayStoreEntryCircle);
    originals.emplace_back(new DisplayStoreEntryScreenNote);
    for (auto& original : originals) {
        // The common fields get values of their own, so that a field left out of the copy shows up
        // as a difference.
        original->id = "id-" + original->TypeString();
        original->frameNumber = 4;
        original->frameDuration = 5;
        original->movieId = 7;
        original->lineWidth = 8;
        original->r = 1;
        original->g = 2;
        original->b = 3;
        original->layer = 2;
        original->timeStamp = 1234;
        original->xRotation = 1.5F;
        // These two must not carry over: the copy is due to be saved and has no segment id,
        // whatever the original holds.
        original->toSave = false;
        original->mireloSegmentId = "segment";
        // Eraser and laser are strokes too and take this branch, while the straight line is a
        // two-corner shape.
        if (auto* line = dynamic_cast<DisplayStoreEntryLine*>(original.get())) {
            line->points = {{0.5F, 0.1F, 0.2F}, {0.7F, 0.3F, 0.4F}};
        } else if (auto* quad = dynamic_cast<DisplayStoreEntryQuad*>(original.get())) {
            LinePoint a{1.0F, 0.1F, 0.2F};
            LinePoint b{1.0F, 0.3F, 0.4F};
            quad->setP1(a);
            quad->setP2(b);
        } else if (auto* note = dynamic_cast<DisplayStoreEntryScreenNote*>(original.get())) {
            note->text = "hello";
            note->anchor = {1.0F, 0.3F, 0.4F};
        }
        // The caller owns the returned copy. It keeps the id of the original.
        std::unique_ptr<DisplayStoreEntryBase> copy(store()->CopyDisplayObject(original.get()));
        ASSERT_TRUE(copy) << original->TypeString();
        const std::string what = original->TypeString();
        EXPECT_EQ(original->TypeString(), copy->TypeString());
        EXPECT_EQ(original->typeCode, copy->typeCode) << what;
        EXPECT_EQ(original->id, copy->id) << what;
        EXPECT_EQ(5, copy->frameDuration) << what;
        EXPECT_EQ(7U, copy->movieId) << what;
        EXPECT_EQ(8, copy->lineWidth) << what;
        EXPECT_EQ(2, copy->layer) << what;
        EXPECT_EQ(1234, copy->timeStamp) << what;
        EXPECT_EQ(1.5F, copy->xRotation) << what;
        EXPECT_EQ(original->boundingBox, copy->boundingBox) << what;
        EXPECT_TRUE(copy->toSave) << what;
        EXPECT_TRUE(copy->mireloSegmentId.empty()) << what;
        if (auto* line = dynamic_cast<DisplayStoreEntryLine*>(copy.get())) {
            ASSERT_EQ(2U, line->points.size()) << what;
            EXPECT_EQ(0.7F, line->points[1].pressure) << what;
            EXPECT_EQ(dynamic_cast<DisplayStoreEntryLine*>(original.get())->kind, line->kind);
        } else if (auto* quad = dynamic_cast<DisplayStoreEntryQuad*>(copy.get())) {
            EXPECT_EQ(0.3F, quad->p2.x) << what;
        } else if (auto* note = dynamic_cast<DisplayStoreEntryScreenNote*>(copy.get())) {
            EXPECT_EQ("hello", note->text);
            EXPECT_EQ(0.4F, note->anchor.y);
        }
    }
    DisplayStoreEntrySelect select;
    DisplayStoreEntryNull null;
    // Selections and null entries have no copy, and a null pointer is answered with null as well.
    EXPECT_EQ(nullptr, store()->CopyDisplayObject(&select));
    EXPECT_EQ(nullptr, store()->CopyDisplayObject(&null));
    EXPECT_EQ(nullptr, store()->CopyDisplayObject(nullptr));
}

TEST_F(Entries, NoteThumbnailsAreScaledOncePerSize) {
    DisplayStoreEntryNote note;
    EXPECT_TRUE(note.getThumbnail(100, 50).isNull());
    note.thumbnail = QImage(400, 100, QImage::Format_ARGB32);
    note.thumbnail.fill(Qt::red);
    const QImage& first = note.getThumbnail(100, 50);
    // A 400 by 100 image must shrink by 4 to fit the width of 100, which gives a height of 25; the
    // aspect ratio is kept.
    EXPECT_EQ(QSize(100, 25), first.size());
    const QImage& second = note.getThumbnail(100, 50);
    // Equal addresses show that the second call returns the cached image and does not scale again.
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(1U, note.scaledThumbnails.size());
    // When the size already fits, the thumbnail itself is returned and nothing is added to the
    // cache.
    EXPECT_EQ(&note.thumbnail, &note.getThumbnail(400, 100));

    store()->notes.push_back(new DisplayStoreEntryNote);
    store()->notes.back()->movieId = 1;
    store()->notes.back()->frameNumber = 3;
    store()->notes.back()->getThumbnail(10, 10);
    QImage image(20, 20, QImage::Format_ARGB32);
    // The note is found by item 1 and frame 3. Scaled copies of the former image must go, or the
    // old picture would still be shown.
    store()->SetImageForNote(1, 3, image);
    EXPECT_TRUE(store()->notes.back()->scaledThumbnails.empty());
    EXPECT_EQ(QSize(20, 20), store()->notes.back()->thumbnail.size());
}

TEST_F(Entries, TimeStampTextFollowsUpdates) {
    DisplayStoreEntryNull entry;
    entry.timeStamp = 0;
    const std::string first = entry.DisplayTimeStamp();
    EXPECT_EQ(19U, first.size());
    entry.timeStamp = 86400 * 400;
    EXPECT_EQ(first, entry.DisplayTimeStamp()) << "the text is kept until an update";
    entry.UpdateTimeStamp();
    EXPECT_NE(first, entry.DisplayTimeStamp());
    // The update replaces the assigned 34560000 with a far later time as well as renewing the
    // text.
    EXPECT_GT(entry.timeStamp, 1600000000);
}

TEST_F(Entries, ArrowTransformTurnsTheAxisOntoTheArrow) {
    DisplayStoreEntryArrow arrow;
    // The arrow points straight along +y with a length of 10, so the local axis point (10, 0) has
    // to land on its end at (10, 30).
    const QTransform t = arrow.transformForStartPoint(QPoint(10, 20), QPoint(10, 30), 10.0F);
    const QPointF tip = t.map(QPointF(10.0, 0.0));
    EXPECT_NEAR(10.0, tip.x(), 1e-6);
    EXPECT_NEAR(30.0, tip.y(), 1e-6);
    // With start and end in one place there is no direction to turn to, and the path comes back
    // empty.
    EXPECT_TRUE(arrow.bezierPathWithArrowFromPoint(QPoint(5, 5), QPoint(5, 5), 3, 3).isEmpty());
}
