/*
 * Paints annotation entries through the store and checks the result pixel by pixel. Helpers build
 * entries for item 1 on frame 10, AddDisplayEntry hands them to the store, render() paints into
 * the fixture's image and at() reads it back. Entry coordinates are fractions of the picture, so
 * on this image 0.5 is pixel 100. Painting adds to what the image already holds, so a test that
 * draws several scenes resets the store and clears the image in between. The later tests call the
 * store's drawing passes directly, to cover the viewer's two layers and sequences.
 */
#include "tests/app/annotations/annotationtestsupport.h"

#include "app/media/movie.h"

#include <QDir>
#include <QPainter>

#include <memory>

namespace {

//! Annotations drawn onto a transparent 200 by 200 image, one tool width a pixel.
class Drawing : public AnnotationTest {
protected:
    void SetUp() override {
        AnnotationTest::SetUp();
        // Makes the picture fill the image exactly from its origin, so a fraction times 200 is the
        // pixel to test.
        GetAnnotationHooks()->movieRect = QRectF(0.0, 0.0, 200.0, 200.0);
        image = QImage(200, 200, QImage::Format_ARGB32);
        // A new QImage holds undefined pixels; without this the checks for alpha 0 would mean
        // nothing.
        image.fill(Qt::transparent);
    }

    // Draws item 1, frame 10, matching what the helpers below set. The painter ends when the
    // function returns, so the image can be read straight afterwards. It does not clear the image
    // first.
    void render(bool ghosting = false, bool layered = false) {
        QImage scratch(image.size(), QImage::Format_ARGB32);
        QPainter painter(&image);
        store()->Render(&painter, layered ? &scratch : nullptr, 1, 10, ghosting, 0, 1.0F);
    }

    QColor at(int x, int y) const { return image.pixelColor(x, y); }

    // The pictures are for looking at; no check reads them back.
    void save(const char* name) const {
        const QString folder = QStringLiteral(MIRELO_TEST_OUTPUT_DIR);
        QDir().mkpath(folder);
        image.save(folder + "/" + name + ".png");
    }

    QImage image;
};

// Kind 1 makes an eraser, 2 a laser and anything else a pencil. The caller owns the entry until it
// is added to the store.
DisplayStoreEntryLine* line(const std::string& id, int kind, std::vector<QPointF> points, int width,
                            QColor colour, int frame = 10) {
    DisplayStoreEntryLine* entry = nullptr;
    if (kind == 1) {
        entry = new DisplayStoreEntryEraser;
    } else if (kind == 2) {
        entry = new DisplayStoreEntryLaser;
    } else {
        entry = new DisplayStoreEntryLine(0);
    }
    entry->id = id;
    entry->movieId = 1;
    entry->frameNumber = frame;
    entry->lineWidth = width;
    entry->r = colour.red();
    entry->g = colour.green();
    entry->b = colour.blue();
    for (const QPointF& p : points) {
        entry->points.push_back({1.0F, static_cast<float>(p.x()), static_cast<float>(p.y())});
    }
    return entry;
}

// Works for entry classes that have setP1 and setP2. It returns the concrete type, so a test can
// change further fields, such as toSave, before adding the entry.
template <typename T>
T* shape(const std::string& id, float x1, float y1, float x2, float y2, int width, QColor c) {
    auto* entry = new T;
    entry->id = id;
    entry->movieId = 1;
    entry->frameNumber = 10;
    entry->lineWidth = width;
    entry->r = c.red();
    entry->g = c.green();
    entry->b = c.blue();
    LinePoint a{1.0F, x1, y1};
    LinePoint b{1.0F, x2, y2};
    entry->setP1(a);
    entry->setP2(b);
    return entry;
}

} // namespace

TEST_F(Drawing, PencilStrokesAreDrawnWholeWhateverTheirPointCount) {
    // Strokes of 2 to 6 points across the image: each reaches from its first to its last
    // point, and nothing is drawn beyond them.
    for (int n = 2; n <= 6; ++n) {
        ResetDisplayStoreForTests();
        image.fill(Qt::transparent);
        std::vector<QPointF> points;
        for (int i = 0; i < n; ++i) {
            // The points are spread evenly from 0.1 to 0.9: with n = 5 they are 0.1, 0.3, 0.5, 0.7
            // and 0.9. As n starts at 2, the divisor is never 0.
            points.emplace_back(0.1 + 0.8 * i / (n - 1), 0.5);
        }
        store()->AddDisplayEntry(line("p", 0, points, 6, Qt::red), false);
        render();
        // The stroke runs from pixel 20 to 180, so 22 and 178 lie just inside its ends.
        for (int x : {22, 60, 100, 140, 178}) {
            EXPECT_EQ(QColor(Qt::red), at(x, 100)) << n << " points, x " << x;
        }
        // At width 6 the stroke reaches 3 pixels to either side of y 100, so 95 is clear. Likewise
        // 14 and 186 are 6 pixels beyond the ends, out of reach of a rounded cap.
        EXPECT_EQ(0, at(100, 95).alpha()) << n;
        EXPECT_EQ(0, at(186, 100).alpha()) << n << " nothing past the last point";
        EXPECT_EQ(0, at(14, 100).alpha()) << n << " nothing before the first point";
        if (n == 4) {
            save("pencil-4-points");
        }
    }
}

TEST_F(Drawing, ArrowsHaveAFilledHeadAtTheirEnd) {
    store()->AddDisplayEntry(
        shape<DisplayStoreEntryArrow>("a", 0.1F, 0.5F, 0.9F, 0.5F, 4, QColor(0, 0, 255)), false);
    render();
    save("arrow");
    EXPECT_EQ(QColor(0, 0, 255), at(100, 100)) << "shaft";
    // Width 4 covers y 98 to 102. The same height, 104, is painted at x 172 below, so the two
    // checks together show the arrow widening into its head.
    EXPECT_EQ(0, at(100, 104).alpha()) << "the shaft is as wide as the line";
    EXPECT_EQ(QColor(0, 0, 255), at(172, 104)) << "head";
    EXPECT_EQ(QColor(0, 0, 255), at(172, 96)) << "head";
    // The tip is at x 180. Eight pixels before it the head covers 4 pixels either side of the
    // shaft's middle but not 10.
    EXPECT_EQ(0, at(172, 110).alpha());
    EXPECT_EQ(0, at(190, 100).alpha());

    // A thumbnail draws a head a ninth of the size.
    ResetDisplayStoreForTests();
    image.fill(Qt::transparent);
    viewer()->thumbnailMode = true;
    store()->AddDisplayEntry(
        shape<DisplayStoreEntryArrow>("a", 0.1F, 0.5F, 0.9F, 0.5F, 4, QColor(0, 0, 255)), false);
    render();
    // The spot that was inside the full-size head is now clear.
    EXPECT_EQ(0, at(172, 104).alpha());
}

TEST_F(Drawing, ShapesAreStrokedInTheBrightnessOfTheirTarget) {
    store()->annotationBrightness = 50;
    store()->AddDisplayEntry(
        shape<DisplayStoreEntrySquare>("s", 0.2F, 0.2F, 0.8F, 0.8F, 4, QColor(200, 101, 0)), false);
    render();
    // At 50 percent 200 becomes 100 and 101 becomes 50, so the half is cut off and not rounded up.
    // The square's edges lie at 0.2 * 200 = 40 and 160.
    EXPECT_EQ(QColor(100, 50, 0), at(40, 100)) << "left edge";
    EXPECT_EQ(QColor(100, 50, 0), at(160, 100)) << "right edge";
    EXPECT_EQ(0, at(100, 100).alpha()) << "not filled";

    // Each shape paints its own outline.
    store()->annotationBrightness = 100;
    struct Case {
        const char* name;
        DisplayStoreEntryBase* entry;
        QPoint painted;
        QPoint clear;
    };
    // Painted and clear pixels follow from the corners. The ellipse fills the box 40 to 160 by 40
    // to 120, so (40, 80) is its leftmost point. The cross has diagonals that meet at (80, 80); a
    // plus sign would also paint (80, 60). The circle takes its first point as centre and its
    // second as a point on the rim: radius 20, top at (100, 80).
    const Case cases[] = {
        {"straight line",
         shape<DisplayStoreEntryStraightLine>("l", 0.1F, 0.1F, 0.9F, 0.1F, 4, Qt::green),
         {100, 20},
         {100, 26}},
        {"ellipse",
         shape<DisplayStoreEntryEllipse>("e", 0.2F, 0.2F, 0.8F, 0.6F, 4, Qt::green),
         {40, 80},
         {100, 80}},
        {"cross",
         shape<DisplayStoreEntryCross>("x", 0.2F, 0.2F, 0.6F, 0.6F, 4, Qt::green),
         {80, 80},
         {80, 60}},
        {"circle",
         shape<DisplayStoreEntryCircle>("c", 0.5F, 0.5F, 0.6F, 0.5F, 4, Qt::green),
         {100, 80},
         {100, 100}},
    };
    for (const Case& c : cases) {
        ResetDisplayStoreForTests();
        image.fill(Qt::transparent);
        // The entries were built before the loop and each is added once, after the reset, so
        // clearing the store does not touch those still waiting.
        store()->AddDisplayEntry(c.entry, false);
        render();
        EXPECT_EQ(QColor(Qt::green), at(c.painted.x(), c.painted.y())) << c.name;
        EXPECT_EQ(0, at(c.clear.x(), c.clear.y()).alpha()) << c.name;
    }
}

TEST_F(Drawing, ErasersEraseOnlyTheStrokesOfTheirOwnFrame) {
    ApplicationState* state = GetApplicationState();
    // One frame back and none ahead: frame 9 shows as a ghost behind frame 10.
    state->preNumGhostFrames = 1;
    state->postNumGhostFrames = 0;
    store()->AddDisplayEntry(line("ghost", 0, {{0.1, 0.3}, {0.9, 0.3}}, 6, Qt::red, 9), false);
    store()->AddDisplayEntry(line("own", 0, {{0.1, 0.7}, {0.9, 0.7}}, 6, Qt::blue), false);
    // Runs down x 100 and crosses both strokes, the ghost at y 60 and the frame's own at y 140. It
    // is white so that a pixel painted over instead of erased would show.
    store()->AddDisplayEntry(line("eraser", 1, {{0.5, 0.1}, {0.5, 0.9}}, 10, Qt::white), false);
    render(true, true);
    save("eraser-ghosting");
    EXPECT_EQ(QColor(Qt::blue), at(60, 140));
    EXPECT_EQ(0, at(100, 140).alpha()) << "the frame's own stroke is erased";
    EXPECT_GE(at(100, 60).red(), 250) << "the ghost frame's stroke stays";
    // Half of 255 is 127; the margin of 2 allows for rounding in blending. The value at x 60, away
    // from the eraser, must be the same.
    EXPECT_NEAR(127, at(100, 60).alpha(), 2) << "at the ghost's opacity";
    EXPECT_NEAR(127, at(60, 60).alpha(), 2);
}

TEST_F(Drawing, PublishedDrawingsFadeWhileLocalEditsArePending) {
    DisplayStoreEntrySquare* published =
        shape<DisplayStoreEntrySquare>("pub", 0.1F, 0.1F, 0.4F, 0.4F, 4, Qt::red);
    published->toSave = false;
    store()->AddDisplayEntry(published, false);
    store()->AddDisplayEntry(
        shape<DisplayStoreEntrySquare>("new", 0.6F, 0.6F, 0.9F, 0.9F, 4, Qt::red), false);
    // Sets the field directly, which leaves the store's changed flag alone.
    store()->hasMireloAnnotationsToSave = true;
    render();
    // (20, 50) is on the published square's left edge, which drops to half opacity; (120, 150) is
    // on the left edge of the new one, which stays opaque.
    EXPECT_NEAR(127, at(20, 50).alpha(), 2);
    EXPECT_EQ(255, at(120, 150).alpha());
}

TEST_F(Drawing, ViewerPassesDrawActiveEntriesAndTextOnTop) {
    DisplayStoreEntrySquare* settled =
        shape<DisplayStoreEntrySquare>("settled", 0.1F, 0.1F, 0.9F, 0.9F, 4, Qt::red);
    store()->AddDisplayEntry(settled, false);
    auto* text = new DisplayStoreEntryScreenNote;
    text->id = "text";
    text->movieId = 1;
    text->frameNumber = 10;
    text->r = 255;
    text->g = 255;
    text->b = 0;
    text->fontSize = 30;
    QString words = "Note";
    text->SetNote(words);
    text->anchor = {1.0F, 0.3F, 0.3F};
    store()->AddDisplayEntry(text, false);
    DisplayStoreEntryLine* active = line("active", 0, {{0.1, 0.5}, {0.9, 0.5}}, 6, Qt::blue);
    // The second argument makes the stroke the active entry, which moves it from the first pass to
    // the second.
    store()->AddDisplayEntry(active, true);

    QImage overlay(image.size(), QImage::Format_ARGB32);
    overlay.fill(Qt::transparent);
    QImage scratch(image.size(), QImage::Format_ARGB32);
    {
        // The braces end the painter before the overlay is read and copied.
        QPainter painter(&overlay);
        store()->DrawInActiveEntries(&painter, &scratch, 1, 10, 1.0F);
    }
    EXPECT_EQ(QColor(Qt::red), overlay.pixelColor(20, 100));
    // The text's box covers this spot in the final picture, so alpha 0 here also shows that the
    // text is left to the second pass.
    EXPECT_EQ(0, overlay.pixelColor(100, 100).alpha()) << "the active stroke is not cached";
    image = overlay;
    {
        QPainter painter(&image);
        store()->DrawActiveEntries(&painter, &scratch, 1, 10, 1.0F);
    }
    save("viewer-passes");
    EXPECT_EQ(QColor(Qt::blue), at(30, 100));
    EXPECT_NE(QColor(Qt::blue), at(100, 100)) << "the text annotation lies over the stroke";
    // The text annotation: its dark box and yellow letters.
    int yellow = 0;
    int box = 0;
    for (int y = 60; y < 110; ++y) {
        for (int x = 50; x < 140; ++x) {
            const QColor c = at(x, y);
            // Loose limits, because smoothed letter edges mix colours. The blue stroke and the red
            // square match neither test: the stroke has too much blue, the square has no green and
            // too much red.
            if (c.red() > 200 && c.green() > 200 && c.blue() < 60) {
                ++yellow;
            } else if (c.alpha() > 100 && c.red() < 60 && c.green() < 60 && c.blue() < 60) {
                ++box;
            }
        }
    }
    EXPECT_GT(yellow, 20);
    EXPECT_GT(box, 200);
}

TEST_F(Drawing, SequenceFramesShowTheirSourceItemsDrawings) {
    PlaylistController* playlist = GetPlaylistController();
    auto member = [&](const std::string& path) {
        Movie* movie = playlist->NewMovie(path);
        movie->filePath = path;
        movie->fps = 24.0F;
        movie->totalNumberFrames = 48;
        return movie;
    };
    Movie* a = member("/a.mov");
    Movie* b = member("/b.mov");
    // Only the second member is mirrored, so the result shows whether the flag is taken from the
    // member that the sequence frame falls in.
    b->flopped = true;
    Movie* sequence = playlist->NewMovie("");
    sequence->fps = 24.0F;
    sequence->sequenceMembers = {a->id, b->id};
    GetMediaController()->currentMovieId = sequence->id;

    // A short stroke at the left of frame 5 of the second member: sequence frame 53.
    DisplayStoreEntryLine* stroke = line("s", 0, {{0.1, 0.5}, {0.3, 0.5}}, 6, Qt::red, 5);
    stroke->movieId = b->id;
    store()->AddDisplayEntry(stroke, false);
    // The first member fills sequence frames 0 to 47, so frame 5 of the second is 48 + 5 = 53.
    EXPECT_EQ((std::vector<int>{53}),
              store()->GetAnnotatedFramesOnMovie(sequence->id, false, false));
    EXPECT_TRUE(store()->FrameIsAnnotatedForRender(sequence->id, 53));

    QPainter painter(&image);
    store()->Render(&painter, nullptr, sequence->id, 53, false, 0, 1.0F);
    // This painter lives to the end of the test, so it must be ended by hand before the image is
    // read and another painter opens on it.
    painter.end();
    // Mirrored, 0.1 to 0.3 becomes 0.7 to 0.9, pixels 140 to 180 with 160 in the middle.
    // Unmirrored, the middle would be 40.
    EXPECT_EQ(QColor(Qt::red), at(160, 100)) << "mirrored as its source item is";
    EXPECT_EQ(0, at(40, 100).alpha());
    // Drawing must not leave the stored points mirrored, or the next drawing of the same stroke
    // would flip it back.
    EXPECT_FLOAT_EQ(0.1F, stroke->points[0].x) << "and mirrored back";

    // The ghost of the frame before shows it too, behind sequence frame 54.
    GetApplicationState()->preNumGhostFrames = 1;
    GetApplicationState()->postNumGhostFrames = 0;
    image.fill(Qt::transparent);
    QImage scratch(image.size(), QImage::Format_ARGB32);
    QPainter ghost(&image);
    store()->Render(&ghost, &scratch, sequence->id, 54, true, 0, 1.0F);
    ghost.end();
    // Frame 54 has no drawing of its own, so the half opacity comes from the ghost of 53 alone,
    // which is mirrored as well.
    EXPECT_NEAR(127, at(160, 100).alpha(), 2);
}

TEST_F(Drawing, EditedTextShowsItsCloseBoxAndCaretInItsOwnColour) {
    store()->annotationBrightness = 50;
    auto* text = new DisplayStoreEntryScreenNote;
    text->id = "text";
    text->movieId = 1;
    text->frameNumber = 10;
    text->r = 200;
    text->g = 101;
    text->b = 0;
    // Letters whose strokes are several pixels wide, and the caret after them: the count of
    // pixels wholly inside the letters does not hang on which font the machine gives for the
    // family (two sans fonts of 11 pixels gave 16 and 2 such pixels), nor on the caret.
    text->fontSize = 120;
    QString words = "Ink";
    text->SetNote(words);
    text->cursorIndex = static_cast<int>(words.size());
    text->anchor = {1.0F, 0.3F, 0.3F};
    store()->AddDisplayEntry(text, false);
    // Marks the text as the one being edited, though it was added as an inactive entry.
    viewer()->activeEntryId = "text";
    ASSERT_EQ(QSize(20, 20), DisplayStoreEntryScreenNote::closeImage.size());
    EXPECT_GT(DisplayStoreEntryScreenNote::closeImage.pixelColor(10, 10).alpha(), 0);

    render();
    save("text-edited");
    int scaled = 0;
    int caret = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = at(x, y);
            // Exact colours count only fully covered pixels and keep the two apart: letters are
            // dimmed from (200, 101, 0) to (100, 50, 0), the caret is not.
            scaled += c == QColor(100, 50, 0) ? 1 : 0;
            caret += c == QColor(200, 101, 0) ? 1 : 0;
        }
    }
    EXPECT_GT(scaled, 100) << "the letters in the output brightness";
    EXPECT_GT(caret, 100) << "the caret in the annotation's own colour";
    // The close box sits at the top left corner of the text box, at half opacity.
    float x = text->anchor.x;
    float y = text->anchor.y;
    // Turns the anchor's fractions into image pixels in place: x becomes the middle of the text
    // box and y its top. Half of wWidth therefore leads to the left edge, and the close image
    // starts 8 pixels up and left of that corner. The point read is 10 across and 3 down inside
    // it.
    text->SetUpPos(x, y);
    const QColor close =
        at(static_cast<int>(x - text->wWidth / 2 - 8) + 10, static_cast<int>(y - 8) + 3);
    EXPECT_GT(close.alpha(), 0);
}
