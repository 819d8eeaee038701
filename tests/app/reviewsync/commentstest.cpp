/*
 * Follows comments and their drawings through the review in both directions: a local selection
 * goes out as atoms, a received one highlights notes and puts their drawings into the display
 * store. Notes are the link, since messages name segments while the notes window holds note ids.
 * When the item has no media yet, selections and in/out times are kept and applied later. The
 * display store, the notes window and the media are shared, so the helpers fill or count them and
 * the checks read them back after a message.
 */
#include "reviewsynctestsupport.h"

#include "app/annotations/noteswindow.h"

#include <QRegularExpression>

using ReviewComments = ReviewSyncTest;

namespace {

//! A comment with its segment and drawings, on frame 48 of the item.
DisplayStoreEntryNote* comment(unsigned int movieId, const char* noteId, const char* segmentId,
                               const QJsonArray& drawings) {
    auto* note = new DisplayStoreEntryNote;
    note->id = noteId;
    note->mireloSegmentId = segmentId;
    note->movieId = movieId;
    note->frameNumber = 48;
    note->annotations = drawings;
    GetDisplayStore()->AddNote(note);
    return note;
}

// Adds a text to whatever type is asked for, so the sending test can show that the text is passed
// on for TEXT alone.
QJsonObject drawing(const char* type) {
    return QJsonObject{
        {"type", type},       {"points", QJsonArray{QJsonObject{{"x", 0.1}, {"y", 0.2}}}},
        {"color", "#ff0000"}, {"width", 0.004},
        {"opacity", 1},       {"text", "hi"}};
}

int linkedDrawings(const std::string& segmentId) {
    int count = 0;
    for (DisplayStoreEntryBase* entry : GetDisplayStore()->Annotations()) {
        // The && binds tighter than ?:, so an entry counts when both tests hold: it is not to be
        // saved and it belongs to the segment. Drawings with toSave set stay out of the count.
        count += !entry->toSave && entry->mireloSegmentId == segmentId ? 1 : 0;
    }
    return count;
}

} // namespace

TEST_F(ReviewComments, ASelectionSendsTheTimeTheIdsAndTheFirstCommentsDrawings) {
    follow();
    Movie* movie = item("/a.mov", "A", "A1");
    // Of the four drawings two should survive: the laser and the object without a type are
    // dropped, without stopping the text that comes after them.
    comment(movie->id, "n1", "S1",
            QJsonArray{drawing("PENCIL"), drawing("LASER"), QJsonObject{{"points", QJsonArray()}},
                       drawing("TEXT")});
    comment(movie->id, "n2", "S2", QJsonArray{drawing("ARROW")});
    // Frame 48 at 24 fps gives the 2.0 s expected for the time and for both ends of the segment's
    // range.
    review->SendSelectedSegmentIds({"S1", "S2"}, 48);
    const std::vector<QJsonObject> messages = takeSent();
    ASSERT_EQ(1U, messages.size());
    const QJsonArray data = messages[0].value("data").toArray();
    ASSERT_EQ(3, data.size());
    EXPECT_EQ("targetTime", data[0].toObject().value("atom").toString());
    EXPECT_EQ(2.0, data[0].toObject().value("value").toDouble());
    EXPECT_EQ((QJsonArray{"S1", "S2"}), data[1].toObject().value("value").toArray());
    const QJsonObject segment = data[2].toObject().value("value").toObject();
    // The combined id joins the selected ids with an underscore in the order given, while the
    // drawings come from S1 alone, so the arrow of S2 must not appear.
    EXPECT_EQ("S1_S2", segment.value("id").toString());
    EXPECT_EQ("comment", segment.value("type").toString());
    EXPECT_EQ((QJsonObject{{"start", 2.0}, {"end", 2.0}}), segment.value("range").toObject());
    const QJsonObject drawings = segment.value("annotation").toObject();
    ASSERT_EQ(2, drawings.size()) << "the pen and the text; no laser, nothing untyped";
    // Lower case hex in groups of 8, 4, 4, 4 and 12, without the braces that QUuid's plain
    // toString() adds.
    const QRegularExpression uuid("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$");
    QStringList types;
    for (auto it = drawings.begin(); it != drawings.end(); ++it) {
        EXPECT_TRUE(uuid.match(it.key()).hasMatch()) << it.key().toStdString();
        const QJsonObject shape = it.value().toObject();
        types << shape.value("type").toString();
        EXPECT_EQ("#ff0000", shape.value("options").toObject().value("color").toString());
        EXPECT_EQ("TEXT" == shape.value("type").toString(),
                  shape.value("options").toObject().contains("text"));
    }
    // The drawings are keyed by generated ids, so their order in the object can change from run to
    // run; sorting makes the comparison stable.
    types.sort();
    EXPECT_EQ((QStringList{"PENCIL", "TEXT"}), types);

    // A first id that names no comment sends no drawings.
    review->SendSelectedSegmentIds({"nothing"}, 48);
    EXPECT_TRUE(takeSent()[0]
                    .value("data")
                    .toArray()[2]
                    .toObject()
                    .value("value")
                    .toObject()
                    .value("annotation")
                    .toObject()
                    .isEmpty());
    // An empty selection sends no message at all, not even the time. The takeSent() above emptied
    // the list, so it must still be empty.
    review->SendSelectedSegmentIds({}, 48);
    EXPECT_TRUE(sent.empty());
}

TEST_F(ReviewComments, AReceivedSelectionHighlightsAndShowsTheDrawingsOnce) {
    follow();
    GetApplicationState()->preferredNoteUI = 1;
    Movie* movie = item("/a.mov", "A", "A1");
    comment(movie->id, "n1", "S1", QJsonArray{drawing("RECTANGLE"), drawing("LINE")});
    comment(movie->id, "n2", "S2", QJsonArray{drawing("ARROW")});
    // A reference, not a copy, so the checks see the list as the latest message left it.
    std::vector<QString>& highlighted = getNotesWindow()->highlightedNoteIds;

    // The unknown id in the middle is skipped and does not stop S2 from being found.
    sync(QJsonArray{atom("selectedSegmentIds", QJsonArray{"S1", "missing", "S2"})});
    EXPECT_EQ((std::vector<QString>{"n1", "n2"}), highlighted);
    EXPECT_EQ(2, linkedDrawings("S1"));
    EXPECT_EQ(1, linkedDrawings("S2"));

    // Selected again: the same drawings, not twice as many.
    sync(QJsonArray{atom("selectedSegmentIds", QJsonArray{"S1"})});
    EXPECT_EQ((std::vector<QString>{"n1"}), highlighted);
    // S1 has two drawings, so inserting them a second time would make this 4.
    EXPECT_EQ(2, linkedDrawings("S1"));

    // Receiving an empty selection does have an effect: it clears the highlight, whereas sending
    // one does nothing.
    sync(QJsonArray{atom("selectedSegmentIds", QJsonArray())});
    EXPECT_TRUE(highlighted.empty());
}

TEST_F(ReviewComments, ASelectionWithoutMediaIsReplayedOnlyOnItsFrame) {
    follow();
    GetApplicationState()->preferredNoteUI = 1;
    Movie* movie = item("/a.mov", "A", "A1", false);
    comment(movie->id, "n1", "S1", QJsonArray());
    sync(QJsonArray{atom("targetTime", 2.0), atom("selectedSegmentIds", QJsonArray{"S1"})});
    // The same segment at another time is a separate entry, so both wait; the time decides later
    // which one fits the frame.
    sync(QJsonArray{atom("targetTime", 1.0), atom("selectedSegmentIds", QJsonArray{"S1"})});
    ASSERT_EQ(2U, review->pendingSegmentObjects.size());
    EXPECT_FLOAT_EQ(2.0F, review->pendingSegmentObjects[0].time);

    item("/a2.mov", "A", "A1")->fps = 24.0F;
    // 48 / 24 = 2.0 s matches the first entry and not the one at 1.0 s, yet the replay empties the
    // whole list.
    media->frame = 48;
    review->ReplayPendingSegmentObject();
    EXPECT_EQ((std::vector<QString>{"n1"}), getNotesWindow()->highlightedNoteIds);
    EXPECT_TRUE(review->pendingSegmentObjects.empty());

    // The list keeps the newest thousand.
    QJsonArray ids{"S1"};
    for (int i = 0; i < 1005; ++i) {
        review->AddPendingSegmentObject(ids, static_cast<float>(i));
    }
    // 1005 entries went in with times 0 to 1004; the oldest five, 0 to 4, fell out, so the front
    // one is 5.
    ASSERT_EQ(Reviziz::maxPending, review->pendingSegmentObjects.size());
    EXPECT_FLOAT_EQ(5.0F, review->pendingSegmentObjects.front().time);
}

TEST_F(ReviewComments, TheCurrentSegmentSetsOrClearsTheInAndOutPoints) {
    follow();
    item("/a.mov", "A", "A1", true, 200, 25.0);
    QJsonObject range = atom("currentSegment", QJsonObject{{"start", 1.0}, {"end", 3.0}});
    // With this key the value itself is the range, with start and end directly in it. At 25 fps,
    // 1.0 s and 3.0 s become frames 25 and 75.
    range["key"] = "range";
    sync(QJsonArray{range});
    EXPECT_EQ(25, media->in);
    EXPECT_EQ(75, media->out);
    sync(QJsonArray{atom("currentSegment", QJsonObject{{"editing", true}})});
    EXPECT_EQ(-1, media->in) << "a selection or editing mark clears the range";

    QJsonObject equal = atom("currentSegment", QJsonObject{{"start", 2.0}, {"end", 2.0}});
    equal["key"] = "range";
    // The previous step left the point at -1, so it is set first; otherwise the check would pass
    // without the message doing anything.
    media->in = 3;
    sync(QJsonArray{equal});
    EXPECT_EQ(-1, media->in);

    // Without media the times wait on the item.
    Movie* waiting = item("/b.mov", "B", "B1", false);
    // The times stay in seconds here; turning them into frames is left until there is media.
    sync(QJsonArray{range});
    EXPECT_FLOAT_EQ(1.0F, waiting->pendingInSeconds);
    EXPECT_FLOAT_EQ(3.0F, waiting->pendingOutSeconds);

    // A bootstrap's segment carries drafts too.
    item("/c.mov", "C", "C1", true, 200, 25.0);
    const QJsonObject shape{{"type", "LINE"},
                            {"points", QJsonArray{QJsonObject{{"x", 0.1}, {"y", 0.1}},
                                                  QJsonObject{{"x", 0.4}, {"y", 0.4}}}},
                            {"options", QJsonObject{{"color", "#00ff00"}, {"width", 0.002}}}};
    // Here the range sits one level deeper, under its own name beside the drawings, and no key is
    // set. The editing mark, which came with a cleared range above, does not clear it when a range
    // is given too.
    sync(QJsonArray{atom("currentSegment",
                         QJsonObject{{"editing", true},
                                     {"range", QJsonObject{{"start", 1.0}, {"end", 2.0}}},
                                     {"annotation", QJsonObject{{"K1", shape}, {"K2", shape}}}})},
         "BOOTSTRAP");
    EXPECT_EQ(25, media->in);
    EXPECT_EQ(50, media->out);
    // The store ids are the keys of the annotation object, so two equal shapes remain two entries.
    EXPECT_TRUE(GetDisplayStore()->GetDisplayEntry("K1"));
    EXPECT_TRUE(GetDisplayStore()->GetDisplayEntry("K2"));
}
