/*
 * Checks how drawings pass between the local display store and a review session as JSON atoms. The
 * helpers build atoms as another participant would send them; sync() feeds them in, and entry()
 * then looks for the result in the display store. For the other direction the tests call the send
 * methods of review and read the captured messages. A received atom's key is the id of its store
 * entry, so using a key again within a test addresses the same drawing.
 */
#include "reviewsynctestsupport.h"

#include "tests/app/support/reviewsyncsent.h"

#include <cmath>

using ReviewDrafts = ReviewSyncTest;

namespace {

// Keeps the order of the list, which matters because an arrow takes its ends from the first and
// the last point.
QJsonArray points(std::initializer_list<std::pair<double, double>> list) {
    QJsonArray out;
    for (const auto& [x, y] : list) {
        out.append(QJsonObject{{"x", x}, {"y", y}});
    }
    return out;
}

// The defaults double as expected values: width 0.004 becomes a lineWidth of 4 (times 1000), and
// colour #102030 a red of 0x10.
QJsonObject shape(const char* type, const QJsonArray& at, double width = 0.004,
                  const char* colour = "#102030") {
    return QJsonObject{
        {"type", type},
        {"points", at},
        {"options", QJsonObject{{"color", colour}, {"width", width}, {"text", "Hi"}}},
        {"finished", true}};
}

// The key beside the value marks a single drawing; an atom without one carries a map of keys to
// shapes instead.
QJsonObject draft(const char* key, const QJsonObject& value) {
    QJsonObject out = ReviewSyncTest::atom("aggregatedDraftAnnotation", value);
    out["key"] = key;
    return out;
}

// Has no value at all, unlike a draft whose list of points is empty.
QJsonObject clearAtom(const char* key) {
    return QJsonObject{
        {"atom", "aggregatedDraftAnnotation"}, {"key", key}, {"last_set_timestamp", 0}};
}

// Overrides the true that shape() sets, since an unfinished stroke must stay without an end time.
QJsonObject laser(const char* key, const QJsonArray& at, bool finished) {
    QJsonObject value = shape("LASER", at);
    value["finished"] = finished;
    QJsonObject out = ReviewSyncTest::atom("laserAnnotation", value);
    out["key"] = key;
    return out;
}

// Gives null for an id the store does not hold, which the tests read as removed or never made.
DisplayStoreEntryBase* entry(const char* id) {
    return GetDisplayStore()->GetDisplayEntry(id);
}

} // namespace

TEST_F(ReviewDrafts, OwnDrawingsAreSentWholeUnderTheirUpperCaseKey) {
    follow();
    Movie* movie = item("/a.mov", "A", "A1");
    auto* pen = new DisplayStoreEntryLine(0);
    pen->id = "pen-a";
    // The second and third numbers of a point are sent as x and y; the first does not appear in
    // the message.
    pen->points = {{0.5F, 0.1F, 0.2F}, {1.0F, 0.3F, 0.4F}};
    // Sent divided by 1000, so 1500 goes out as 1.5.
    pen->lineWidth = 1500;
    pen->r = 255;
    auto* arrow = new DisplayStoreEntryArrow;
    arrow->id = "arrow-b";
    arrow->p1 = {1.0F, 0.1F, 0.1F};
    arrow->p2 = {1.0F, 0.9F, 0.8F};
    auto* beam = new DisplayStoreEntryLaser;
    beam->id = "laser-c";
    beam->points = {{1.0F, 0.5F, 0.5F}};

    review->SendDisplayEntry(pen, false);
    review->SendDisplayEntry(arrow, true);
    review->SendDisplayEntry(beam, false);
    // Also empties the capture, which the later check that a withdrawn laser stroke sends nothing
    // depends on.
    std::vector<QJsonObject> messages = takeSent();
    ASSERT_EQ(3U, messages.size());
    const QJsonObject penAtom = messages[0].value("data").toArray()[0].toObject();
    EXPECT_EQ("PEN-A", penAtom.value("key").toString());
    // The whole object is compared, so an extra field fails too. The points are float literals
    // because 0.1F widened to double differs from the double 0.1.
    EXPECT_EQ((QJsonObject{
                  {"type", "PENCIL"},
                  {"finished", false},
                  {"points", QJsonArray{QJsonObject{{"x", 0.1F}, {"y", 0.2F}},
                                        QJsonObject{{"x", 0.3F}, {"y", 0.4F}}}},
                  {"options", QJsonObject{{"color", "#ff0000"}, {"width", 1.5}, {"opacity", 1}}}}),
              penAtom.value("value").toObject());
    EXPECT_EQ(2, messages[1]
                     .value("data")
                     .toArray()[0]
                     .toObject()
                     .value("value")
                     .toObject()
                     .value("points")
                     .toArray()
                     .size());
    EXPECT_EQ("LASER", messages[2]
                           .value("data")
                           .toArray()[0]
                           .toObject()
                           .value("value")
                           .toObject()
                           .value("type")
                           .toString());
    EXPECT_TRUE(review->unconfirmedAtoms.empty()) << "drafts are never confirmed";

    // Withdrawing: a laser stroke sends nothing, others one clear atom each.
    review->SendClearAnnotation(beam);
    EXPECT_TRUE(sent.empty());
    review->SendClearAnnotations({pen, arrow});
    EXPECT_EQ((std::vector<std::string>{"clear PEN-A", "clear ARROW-B"}),
              ReviewSyncSent::atomsOf(sent));

    // The frame's own drawings, strokes as pens, for the bootstrap.
    for (DisplayStoreEntryBase* own : std::vector<DisplayStoreEntryBase*>{pen, arrow, beam}) {
        // Sending worked on entries outside the store; the aggregate covers the current frame, so
        // each entry first needs its movie and frame.
        own->movieId = movie->id;
        own->frameNumber = 0;
        GetDisplayStore()->AddDisplayEntry(own, false);
    }
    const QJsonObject drafts = review->GetAggregatedDraftAnnotations();
    // keys() returns sorted names, so the order in which the entries were added does not show.
    EXPECT_EQ((QStringList{"ARROW-B", "LASER-C", "PEN-A"}), drafts.keys());
    EXPECT_EQ("PENCIL", drafts.value("LASER-C").toObject().value("type").toString());
}

TEST_F(ReviewDrafts, ReceivedDraftsMakeOrChangeOthersEntriesOnTheFrameShown) {
    follow();
    Movie* movie = item("/a.mov", "A", "A1");
    media->frame = 12;

    // In doubles 1.001 * 1000 lands just below 1001, so truncating would give 1000.
    sync(QJsonArray{
        draft("K-ARROW", shape("ARROW", points({{0.1, 0.1}, {0.5, 0.5}, {0.9, 0.8}}), 1.001))});
    auto* arrow = dynamic_cast<DisplayStoreEntryArrow*>(entry("K-ARROW"));
    // The cast gives null for a missing entry and for one of another class; the assertion stops
    // the test before the pointer is used.
    ASSERT_TRUE(arrow);
    // Received entries have this flag false, while the user's own stroke in the next test has it
    // true.
    EXPECT_FALSE(arrow->toSave);
    EXPECT_EQ(12, arrow->frameNumber);
    EXPECT_EQ(movie->id, arrow->movieId);
    EXPECT_EQ(1001, arrow->lineWidth) << "rounded, not truncated";
    EXPECT_EQ(0x10, arrow->r);
    EXPECT_FLOAT_EQ(0.1F, arrow->p1.x);
    EXPECT_FLOAT_EQ(0.9F, arrow->p2.x) << "the last point wins";

    // The same key again updates the one entry: colour yes, width no.
    sync(QJsonArray{draft("K-ARROW", shape("ARROW", points({{0.2, 0.2}}), 0.5, "#ffffff"))});
    EXPECT_EQ(arrow, entry("K-ARROW"));
    EXPECT_EQ(255, arrow->r);
    EXPECT_EQ(1001, arrow->lineWidth);
    EXPECT_FLOAT_EQ(0.2F, arrow->p1.x);
    EXPECT_FLOAT_EQ(0.9F, arrow->p2.x);

    // A stroke, then the same stroke with no points: gone.
    sync(QJsonArray{draft("K-PEN", shape("PENCIL", points({{0.1, 0.1}, {0.2, 0.2}}), 1.5))});
    auto* pen = dynamic_cast<DisplayStoreEntryLine*>(entry("K-PEN"));
    ASSERT_TRUE(pen);
    EXPECT_EQ(2U, pen->points.size());
    EXPECT_EQ(1500, pen->lineWidth);
    sync(QJsonArray{draft("K-PEN", shape("PENCIL", QJsonArray()))});
    EXPECT_FALSE(entry("K-PEN"));

    // A text moves and changes words, keeping its colour and width.
    sync(QJsonArray{draft("K-TEXT", shape("TEXT", points({{0.3, 0.3}})))});
    auto* text = dynamic_cast<DisplayStoreEntryScreenNote*>(entry("K-TEXT"));
    ASSERT_TRUE(text);
    QJsonObject moved = shape("TEXT", points({{0.6, 0.7}}), 0.9, "#ffffff");
    // The options are replaced whole, because QJsonObject hands out nested objects by value.
    moved["options"] = QJsonObject{{"color", "#ffffff"}, {"width", 0.9}, {"text", "Bye"}};
    sync(QJsonArray{draft("K-TEXT", moved)});
    EXPECT_EQ("Bye", text->text);
    EXPECT_FLOAT_EQ(0.6F, text->anchor.x);
    // Unlike the arrow above, a text ignores the new colour; the width of 4 is still 0.004 * 1000
    // from the first draft.
    EXPECT_EQ(0x10, text->r);
    EXPECT_EQ(4, text->lineWidth);

    // A laser draft, an untyped one or one of another class's key change nothing.
    sync(QJsonArray{draft("K-LASER", shape("LASER", points({{0.1, 0.1}})))});
    EXPECT_FALSE(entry("K-LASER"));
    sync(QJsonArray{draft("K-ARROW", shape("PENCIL", points({{0.1, 0.1}})))});
    EXPECT_EQ(arrow, entry("K-ARROW"));
    // Had the LINE been applied to the arrow, its start would now be at 0.7.
    sync(QJsonArray{draft("K-ARROW", shape("LINE", points({{0.7, 0.7}})))});
    EXPECT_FLOAT_EQ(0.2F, arrow->p1.x);

    // A clear atom removes the entry; an empty key or an unknown one change nothing.
    sync(QJsonArray{clearAtom(""), clearAtom("nobody"), clearAtom("K-ARROW")});
    EXPECT_FALSE(entry("K-ARROW"));
    EXPECT_TRUE(entry("K-TEXT"));

    // A bootstrap value maps keys to shapes.
    sync(QJsonArray{atom("aggregatedDraftAnnotation",
                         QJsonObject{{"B1", shape("RECTANGLE", points({{0.1, 0.1}, {0.2, 0.2}}))},
                                     {"B2", shape("CROSS", points({{0.1, 0.1}, {0.2, 0.2}}))}})},
         "BOOTSTRAP");
    EXPECT_TRUE(dynamic_cast<DisplayStoreEntrySquare*>(entry("B1")));
    EXPECT_TRUE(dynamic_cast<DisplayStoreEntryCross*>(entry("B2")));
}

TEST_F(ReviewDrafts, NobodyElseRewritesOrRemovesTheUsersOwnDrawings) {
    follow();
    item("/a.mov", "A", "A1");
    auto* mine = new DisplayStoreEntryLine(0);
    mine->id = "MINE";
    mine->points = {{1.0F, 0.5F, 0.5F}};
    GetDisplayStore()->AddDisplayEntry(mine, false);
    auto* square = new DisplayStoreEntrySquare;
    square->id = "BOX";
    GetDisplayStore()->AddDisplayEntry(square, false);

    // Tries three ways to change the user's drawings: a stroke without points, a clear atom, and a
    // laser atom under a pen's key.
    sync(QJsonArray{draft("MINE", shape("PENCIL", QJsonArray())), clearAtom("BOX"),
                    laser("MINE", points({{0.1, 0.1}}), false)});
    // Asserted before mine is read again, since the pointer is only worth following while the
    // store still holds that entry.
    ASSERT_EQ(mine, entry("MINE"));
    EXPECT_EQ(1U, mine->points.size());
    EXPECT_TRUE(mine->toSave);
    EXPECT_TRUE(entry("BOX"));
}

TEST_F(ReviewDrafts, LaserStrokesOfOthersAreDrawnAndFade) {
    follow();
    item("/a.mov", "A", "A1");
    sync(QJsonArray{laser("L1", points({{0.1, 0.1}, {0.2, 0.2}}), false)});
    auto* beam = dynamic_cast<DisplayStoreEntryLaser*>(entry("L1"));
    ASSERT_TRUE(beam);
    // An end time of -1 means the stroke is still being drawn and does not fade yet.
    EXPECT_EQ(-1.0, beam->endTime);
    sync(QJsonArray{laser("L1", points({{0.1, 0.1}, {0.2, 0.2}, {0.3, 0.3}}), true)});
    // The points replace the earlier ones: 3 in the second message leave 3, not 2 + 3 = 5.
    EXPECT_EQ(3U, beam->points.size());
    EXPECT_NE(-1.0, beam->endTime) << "fading";

    // A laser atom naming an entry that is no laser stroke is ignored.
    sync(QJsonArray{draft("SQ", shape("RECTANGLE", points({{0.1, 0.1}, {0.2, 0.2}})))});
    sync(QJsonArray{laser("SQ", points({{0.5, 0.5}}), true)});
    EXPECT_TRUE(dynamic_cast<DisplayStoreEntrySquare*>(entry("SQ")));
}

TEST_F(ReviewDrafts, DraftsWithoutMediaWaitAndOnlyThoseOfTheFrameShownAreReplayed) {
    // The flags are set by hand here, with an item that has no media, so the drafts have to wait.
    review->connected = true;
    review->inSync = true;
    item("/a.mov", "A", "A1", false);
    // The time stands before the draft in the array, so D1 waits under 2.0 seconds and, from the
    // next message, D2 under 5.0.
    sync(QJsonArray{atom("targetTime", 2.0), draft("D1", shape("ARROW", points({{0.1, 0.1}})))});
    sync(QJsonArray{atom("targetTime", 5.0), draft("D2", shape("ARROW", points({{0.1, 0.1}})))});
    ASSERT_EQ(2U, review->pendingAnnotationObjects.size());
    EXPECT_FALSE(entry("D1"));

    item("/a2.mov", "A", "A1");
    // At 24 frames a second, frame 48 is 2.0 seconds, the time of D1.
    media->frame = 48;
    review->ReplayPendingAnnotationObject();
    EXPECT_TRUE(entry("D1"));
    EXPECT_FALSE(entry("D2"));
    // D2 is discarded by the replay too, not kept for a later frame.
    EXPECT_TRUE(review->pendingAnnotationObjects.empty());

    QJsonObject value = shape("LINE", QJsonArray());
    // The queue drops its oldest entries when full: of the keys 0 to 1002, the first three go and
    // "3" is at the front.
    for (int i = 0; i < 1003; ++i) {
        review->AddPendingAnnotationObject(value, std::to_string(i), 0.0F);
    }
    ASSERT_EQ(Reviziz::maxPending, review->pendingAnnotationObjects.size());
    EXPECT_EQ("3", review->pendingAnnotationObjects.front().key);
}

TEST_F(ReviewDrafts, AStrokeIsWrittenAsTheJsonWriterWritesIt) {
    follow();
    item("/a.mov", "A", "A1");
    DisplayStoreEntryLine pen(0);
    // The quote in the id must come out escaped in the key.
    pen.id = "p\"en";
    // Covers the awkward numbers: one written with an exponent, whole ones, and a NaN, which JSON
    // cannot express.
    pen.points = {{1.0F, 0.1F, 1e-5F}, {1.0F, 0.0F, 1.0F}, {1.0F, 0.333F, std::nanf("")}};
    review->SendDisplayEntry(&pen, true);
    ASSERT_EQ(1U, sent.size());
    const QByteArray text = QByteArray::fromStdString(sent[0]);
    const QJsonDocument parsed = QJsonDocument::fromJson(text);
    ASSERT_TRUE(parsed.isObject());
    // Parsing and writing again sorts the members and normalises the numbers, so equal bytes mean
    // the sent text already had that exact form.
    EXPECT_EQ(text, parsed.toJson(QJsonDocument::Compact));
    const QJsonObject value =
        parsed.object().value("data").toArray()[0].toObject().value("value").toObject();
    EXPECT_EQ(3, value.value("points").toArray().size());
    EXPECT_EQ(static_cast<double>(1e-5F),
              value.value("points").toArray()[0].toObject().value("y").toDouble());
    // isNull() is false for a missing member, so y must be present and null.
    EXPECT_TRUE(value.value("points").toArray()[2].toObject().value("y").isNull());
}
