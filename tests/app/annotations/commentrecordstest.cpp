// Drawing records of asset-service comments, both ways, and the store's comment queries.

#include "tests/app/annotations/commenttestsupport.h"
#include "tests/app/support/logrecorder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include <memory>

namespace {

// Text that does not parse yields an empty object instead of an error, so a mistyped record
// literal shows up later as a record without a type.
QJsonObject json(const char* text) {
    return QJsonDocument::fromJson(text).object();
}

// QJsonObject keeps its keys sorted, so the expected strings list them alphabetically and do not
// depend on the order in which a class inserts them.
QString compact(const QJsonObject& object) {
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

class CommentRecordsTest : public CommentTest {};

} // namespace

// Compares whole serialised records, so an added, dropped or renamed key fails as surely as a
// wrong value. The five two-point shapes must differ in their type word alone.
TEST_F(CommentRecordsTest, EachClassWritesItsRecord) {
    auto* line = new DisplayStoreEntryStraightLine;
    auto* arrow = new DisplayStoreEntryArrow;
    auto* ellipse = new DisplayStoreEntryEllipse;
    auto* cross = new DisplayStoreEntryCross;
    auto* square = new DisplayStoreEntrySquare;
    std::vector<std::pair<DisplayStoreEntryQuad*, const char*>> quads = {{line, "LINE"},
                                                                         {arrow, "ARROW"},
                                                                         {ellipse, "ELLIPSE"},
                                                                         {cross, "CROSS"},
                                                                         {square, "RECTANGLE"}};
    for (auto& [quad, type] : quads) {
        SCOPED_TRACE(type);
        quad->r = 255;
        quad->g = 16;
        quad->b = 1;
        quad->lineWidth = 4;
        // Corners as held, not reordered: corner 1 is the lower right one.
        LinePoint a{1.0F, 0.75F, 0.5F};
        // The coordinates here are sums of powers of two. They pass from float to double without
        // rounding and print as short decimals; 0.1F would print a long tail.
        LinePoint b{1.0F, 0.25F, 0.125F};
        quad->setP1(a);
        quad->setP2(b);
        // Red 255, green 16 and blue 1 must give #ff1001: lower-case hex with each channel padded
        // to two digits. The width pairs in this test, 4 with 0.005 and 1 with 0.002, both fit
        // (lineWidth + 1) / 1000.
        EXPECT_EQ(QString(R"({"color":"#ff1001","opacity":1,"points":[{"x":0.75,"y":0.5},)"
                          R"({"x":0.25,"y":0.125}],"type":"%1","version":2,"width":0.005})")
                      .arg(type),
                  compact(quad->getMireloJsonObject()));
        delete quad;
    }

    DisplayStoreEntryLine pencil(0);
    pencil.lineWidth = 4;
    pencil.points = {{0.5F, 0.25F, 0.5F}, {1.0F, 0.5F, 0.75F}};
    DisplayStoreEntryLaser laser;
    laser.lineWidth = 4;
    laser.points = pencil.points;
    const QString stroke = R"({"color":"#000000","opacity":1,"points":[{"x":0.25,"y":0.5},)"
                           R"({"x":0.5,"y":0.75}],"type":"PENCIL","version":2,"width":0.005})";
    EXPECT_EQ(stroke, compact(pencil.getMireloJsonObject()));
    // A laser stroke is written as a PENCIL, so its class is lost in the record and cannot be
    // restored on reading.
    EXPECT_EQ(stroke, compact(laser.getMireloJsonObject()));

    // A text has one point, its anchor, and is the one class here whose record carries a text key.
    DisplayStoreEntryScreenNote text;
    text.lineWidth = 1;
    text.text = "Hi";
    text.anchor = {1.0F, 0.5F, 0.25F};
    EXPECT_EQ(R"({"color":"#000000","opacity":1,"points":[{"x":0.5,"y":0.25}],"text":"Hi",)"
              R"("type":"TEXT","version":2,"width":0.002})",
              compact(text.getMireloJsonObject()));

    DisplayStoreEntryCircle circle;
    DisplayStoreEntryEraser eraser;
    // The eraser is given points so that its empty record comes from its class and not from having
    // nothing to write.
    eraser.points = pencil.points;
    EXPECT_TRUE(circle.getMireloJsonObject().isEmpty());
    EXPECT_TRUE(eraser.getMireloJsonObject().isEmpty());
}

// Version 2 points are already fractions of the picture. A record without a version key counts as
// version 1, whose points are pixels and must be divided by the item's size; with no size to
// divide by, no entry is made.
TEST_F(CommentRecordsTest, RecordsAreReadByVersionAgainstTheProxyOrImageSize) {
    Movie* proxy = item("/media/proxy.mov");
    proxy->mireloProxyWidth = 1920;
    proxy->mireloProxyHeight = 1080;
    Movie* image = item("/media/image.mov");
    image->width = 960;
    image->height = 540;
    Movie* none = item("/media/none.mov");
    // item() gives a new item a size of 1920 by 1080, so both sides must be zeroed to reach the
    // case without a size.
    none->width = 0;
    none->height = 0;
    struct Case {
        const char* name;
        unsigned int movie;
        const char* record;
        bool read;
        float x1, y1, x2, y2;
    };
    // On 1920 by 1080 the points become (960/1920, 540/1080) = (0.5, 0.5) and (1, 0). On 960 by
    // 540 the same record gives (1, 1) and (2, 0), so values above 1 are kept, not clamped.
    const char* version1 =
        R"({"type":"LINE","color":"#cc2e3b","width":0.005,"points":[{"x":960,"y":540},{"x":1920,"y":0}]})";
    // Id 999 belongs to none of the three items made above. The rectangle with three points still
    // yields an entry, but none of its points are taken: both corners stay at 0, not at 0.1 and
    // 0.2.
    const std::vector<Case> cases = {
        {"version 2 as written", proxy->id,
         R"({"type":"LINE","width":0.005,"version":2,"points":[{"x":0.5,"y":0.25},{"x":1,"y":0}]})",
         true, 0.5F, 0.25F, 1.0F, 0.0F},
        {"version 1 on the proxy", proxy->id, version1, true, 0.5F, 0.5F, 1.0F, 0.0F},
        {"version 1 on the image size", image->id, version1, true, 1.0F, 1.0F, 2.0F, 0.0F},
        {"version 1 without a size is skipped", none->id, version1, false, 0, 0, 0, 0},
        {"version 1 on an id the playlist lacks", 999, version1, false, 0, 0, 0, 0},
        {"a rectangle with three points keeps its corners", proxy->id,
         R"({"type":"RECTANGLE","version":2,"points":[{"x":0.1,"y":0.1},{"x":0.2,"y":0.2},{"x":0.3,"y":0.3}]})",
         true, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QJsonObject record = json(c.record);
        // Made anew for each case, so a message logged for one record cannot satisfy the check for
        // another.
        mirelo::test::LogRecorder logs;
        DisplayStoreEntryBase* entry =
            DisplayStore::MakeEntryFromMireloRecord(record, c.movie, 12, 3);
        if (!c.read) {
            EXPECT_EQ(nullptr, entry);
            // A skipped record is named in the program's log, not through Qt's messages.
            if (c.movie == none->id) {
                EXPECT_TRUE(
                    logs.engineHas(QString("A version-1 drawing record on item %1 was skipped")
                                       .arg(c.movie)
                                       .toStdString()));
            }
            // The streamed part is evaluated only when the expectation fails, that is when there
            // is a message, so front() is not called on an empty list.
            EXPECT_TRUE(logs.qtMessages().empty()) << logs.qtMessages().front().toStdString();
            continue;
        }
        // A fatal assertion leaves the test here, which keeps the checks below from following a
        // null pointer.
        ASSERT_NE(nullptr, entry);
        auto* quad = dynamic_cast<DisplayStoreEntryQuad*>(entry);
        ASSERT_NE(nullptr, quad);
        EXPECT_FLOAT_EQ(c.x1, quad->p1.x);
        EXPECT_FLOAT_EQ(c.y1, quad->p1.y);
        EXPECT_FLOAT_EQ(c.x2, quad->p2.x);
        EXPECT_FLOAT_EQ(c.y2, quad->p2.y);
        EXPECT_EQ(c.movie, entry->movieId);
        // Frame and duration come from the last two arguments of the factory call; the records
        // themselves hold neither.
        EXPECT_EQ(12, entry->frameNumber);
        EXPECT_EQ(3, entry->frameDuration);
        // The records carry no id, so a non-empty one must have been supplied while the entry was
        // made.
        EXPECT_FALSE(entry->id.empty());
        // The factory hands over a bare pointer that the caller owns until it gives the entry to a
        // store.
        delete entry;
    }
}

// Takes a laser stroke through write, read and write again, then reads a text twice into one
// object, and ends with input that must leave nothing behind.
TEST_F(CommentRecordsTest, ClassesComeBackAsWrittenWithTheirWidth) {
    Movie* movie = item("/media/shot.mov");
    DisplayStoreEntryLaser laser;
    laser.lineWidth = 4;
    laser.r = 0xcc;
    laser.g = 0x2e;
    laser.b = 0x3b;
    laser.points = {{1.0F, 0.1F, 0.2F}, {1.0F, 0.3F, 0.4F}, {1.0F, 0.5F, 0.1F}};
    QJsonObject record = laser.getMireloJsonObject();
    EXPECT_DOUBLE_EQ(0.005, record["width"].toDouble());
    std::unique_ptr<DisplayStoreEntryBase> back(
        DisplayStore::MakeEntryFromMireloRecord(record, movie->id, 4, 0));
    auto* pencil = dynamic_cast<DisplayStoreEntryLine*>(back.get());
    ASSERT_NE(nullptr, pencil);
    // The exact class matters: the stroke was drawn as a laser but returns as a plain pencil line
    // of kind 0.
    EXPECT_EQ(nullptr, dynamic_cast<DisplayStoreEntryLaser*>(back.get()));
    EXPECT_EQ(0, pencil->kind);
    EXPECT_EQ(4, pencil->lineWidth);
    EXPECT_EQ(0xcc, pencil->r);
    EXPECT_EQ(0x3b, pencil->b);
    ASSERT_EQ(3U, pencil->points.size());
    EXPECT_FLOAT_EQ(0.3F, pencil->points[1].x);
    // The x values run from 0.1 to 0.5, so the box starts at 0.1 and is 0.4 wide. Reading a record
    // must therefore rebuild the bounding box, not just the points.
    EXPECT_NEAR(0.1, pencil->boundingBox.x(), 1e-6);
    EXPECT_NEAR(0.4, pencil->boundingBox.width(), 1e-6);
    // Out and back again keeps the width.
    QJsonObject again = pencil->getMireloJsonObject();
    // Width 4 goes to 0.005, back to 4 and to 0.005 again. If reading and writing were not exact
    // inverses, a drawing would get thicker or thinner with each round trip.
    EXPECT_EQ(record, again);

    // A text of two points keeps its anchor; its font size becomes 20.
    QJsonObject text = json(
        R"({"type":"TEXT","text":"note","version":2,"width":0.001,"points":[{"x":0.1,"y":0.1},{"x":0.2,"y":0.2}]})");
    std::unique_ptr<DisplayStoreEntryBase> readText(
        DisplayStore::MakeEntryFromMireloRecord(text, movie->id, 4, 0));
    auto* screenNote = dynamic_cast<DisplayStoreEntryScreenNote*>(readText.get());
    ASSERT_NE(nullptr, screenNote);
    EXPECT_EQ("note", screenNote->text);
    EXPECT_EQ(20, screenNote->fontSize);
    EXPECT_FLOAT_EQ(0.0F, screenNote->anchor.x);
    // The (lineWidth + 1) / 1000 pattern would turn 0.001 into width 0; the text is expected to
    // have width 1.
    EXPECT_EQ(1, screenNote->lineWidth);
    // With exactly one point the same object accepts the anchor, which shows that the earlier
    // refusal was about the number of points.
    text["points"] = QJsonArray{QJsonObject{{"x", 0.25}, {"y", 0.75}}};
    screenNote->setMireloJsonObject(text, static_cast<int>(movie->id), 4, 0);
    EXPECT_FLOAT_EQ(0.25F, screenNote->anchor.x);
    EXPECT_FLOAT_EQ(0.75F, screenNote->anchor.y);

    // Types no class reads, and the eraser and circle, read nothing.
    QJsonObject unknown = json(R"({"type":"CIRCLE","version":2})");
    EXPECT_EQ(nullptr, DisplayStore::MakeEntryFromMireloRecord(unknown, movie->id, 4, 0));
    DisplayStoreEntryEraser eraser;
    eraser.setMireloJsonObject(record, static_cast<int>(movie->id), 4, 0);
    // The record passed in is the valid three-point pencil one from above, so the eraser ignores
    // it because of its own class. It does not even take an id.
    EXPECT_TRUE(eraser.points.empty());
    EXPECT_TRUE(eraser.id.empty());
}

// Frame 10 holds the draft "a" and the published "c"; frame 11 holds the draft "b". Replacing by
// segment must touch "c" and leave both drafts alone.
TEST_F(CommentRecordsTest, DraftsOfAFramePublishAndAreReplacedBySegment) {
    DisplayStore* store = GetDisplayStore();
    store->AddDisplayEntry(square("a", 0.1F, 0.1F, 0.2F, 0.2F, 1, 10), false);
    store->AddDisplayEntry(square("b", 0.1F, 0.1F, 0.2F, 0.2F, 1, 11), false);
    auto* published = square("c", 0.1F, 0.1F, 0.2F, 0.2F, 1, 10);
    // With toSave off the entry counts as published, so the array for frame 10 holds one record,
    // that of "a", although two entries lie on the frame.
    published->toSave = false;
    published->mireloSegmentId = "seg";
    store->AddDisplayEntry(published, false);
    EXPECT_TRUE(store->HasMireloAnnotationsToSaveForMovieAndFrame(1, 10));
    EXPECT_FALSE(store->HasMireloAnnotationsToSaveForMovieAndFrame(1, 12));
    EXPECT_EQ(1, store->GetMireloAnnotationJsonArrayForMovieAndFrame(1, 10).size());
    std::string none;
    // A blank segment id selects nothing, even though frame 10 has entries; otherwise unpublished
    // drawings could be taken for those of a comment.
    EXPECT_TRUE(store->AnnotationsOnMovieFrameAndSegmentId(1, 10, none).empty());

    auto* fresh = square("d", 0.3F, 0.3F, 0.4F, 0.4F, 1, 10);
    // The id set here does not survive: the replacement stamps the entry with the segment id it is
    // called with.
    fresh->mireloSegmentId = "REPLACEME_SEGMENTID";
    store->ReplaceAnnotationsForSegmentId({fresh}, "seg");
    // "c" is removed and "d" is appended, leaving a, b, d. The store holds the new entry from then
    // on, so the test does not delete it.
    ASSERT_EQ(3U, store->entries.size());
    EXPECT_EQ("d", store->entries[2]->id);
    EXPECT_EQ("seg", store->entries[2]->mireloSegmentId);
    // No new entries: the comment's drawings go.
    store->ReplaceAnnotationsForSegmentId({}, "seg");
    // An empty list still removes "d", the segment's current drawing, and leaves the two drafts.
    EXPECT_EQ(2U, store->entries.size());
}

namespace {

//! A comment with its segment id, version and creation time.
DisplayStoreEntryNote* comment(const QString& segment, const QString& parent, int frame,
                               const QString& version, int secondsOld, const QString& text) {
    auto* note = new DisplayStoreEntryNote;
    // The notes are tied to item 1, so tests that look at the playlist item make it first, before
    // any other.
    note->movieId = 1;
    note->frameNumber = frame;
    note->mireloSegmentId = segment;
    note->parentId = parent;
    note->versionId = version;
    note->text = text;
    // Times count back from a fixed instant, so a larger secondsOld means an older note: 300 sorts
    // before 90 whatever the clock says.
    note->creationTime = QDateTime(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC).addSecs(-secondsOld);
    return note;
}

// A note without a segment id would appear as an empty string, so a local note that slips into a
// result breaks the comparison.
QStringList segments(const std::vector<DisplayStoreEntryNote*>& notes) {
    QStringList out;
    for (DisplayStoreEntryNote* note : notes) {
        out << note->mireloSegmentId;
    }
    return out;
}

} // namespace

// A11 is newer than A2 (70 against 80 seconds old) yet must come before it, because a reply's own
// replies are listed before its next sibling.
TEST_F(CommentRecordsTest, CommentsAndRepliesComeDepthFirstBySortVersionAndSearch) {
    item("/media/shot.mov");
    DisplayStore* store = GetDisplayStore();
    // Two versions; A (v1, frame 30, oldest) with replies A1 (and its reply A11) and A2,
    // B (v2, frame 5), C (v1, frame 10, newest), and a local note without segment id.
    store->AddNote(comment("A", "", 30, "v1", 300, "About the sky"));
    store->AddNote(comment("B", "", 5, "v2", 200, "xABCy"));
    store->AddNote(comment("C", "", 10, "v1", 100, "later"));
    store->AddNote(comment("A1", "A", 30, "v1", 90, "abc here"));
    store->AddNote(comment("A2", "A", 30, "v1", 80, "second reply"));
    store->AddNote(comment("A11", "A1", 30, "v1", 70, "deep"));
    auto* local = new DisplayStoreEntryNote;
    local->movieId = 1;
    local->frameNumber = 30;
    // This note shares item 1 and frame 30 with A but has no segment id, so it must stay out of
    // the lists below, including the one for frame 30.
    store->AddNote(local);

    QString all;
    QString v1 = "v1";
    QString none;
    // Order 0 sorts top-level comments oldest first: A (300), B (200), C (100).
    GetApplicationState()->mireloNotesSortOrder = 0;
    EXPECT_EQ(QStringList({"A", "A1", "A11", "A2", "B", "C"}),
              segments(store->GetMireloNotes(1, all)));
    // Order 1 sorts them by frame: B (5), C (10), A (30). Replies keep following their parent.
    GetApplicationState()->mireloNotesSortOrder = 1;
    EXPECT_EQ(QStringList({"B", "C", "A", "A1", "A11", "A2"}),
              segments(store->GetMireloNotes(1, all)));
    EXPECT_EQ(QStringList({"C", "A", "A1", "A11", "A2"}), segments(store->GetMireloNotes(1, v1)));
    // A frame's comments, each with its replies oldest first.
    EXPECT_EQ(QStringList({"A", "A1", "A11", "A2"}), segments(store->GetMireloNotes(1, 30)));

    // Search: each note on its own, ignoring case.
    QString abc = "ABC";
    // The text may match in the middle of a word, as in "xABCy". A1 is listed without its parent
    // A, whose own text does not match.
    EXPECT_EQ(QStringList({"B", "A1"}), segments(store->GetMireloNotes(1, abc, all)));
    QString sky = "sky";
    EXPECT_EQ(QStringList({"A"}), segments(store->GetMireloNotes(1, sky, v1)));

    // A sub-clip is filtered by version like any other item.
    GetPlaylistController()->GetMovie(1)->mireloType = "SUBCLIP";
    QString v9 = "v9";
    EXPECT_EQ(0U, store->GetMireloNotes(1, v9).size());
    EXPECT_EQ(QStringList({"C", "A", "A1", "A11", "A2"}), segments(store->GetMireloNotes(1, v1)));

    // Replies take their parent's frame in the list.
    DisplayStoreEntryNote* moved = comment("M", "", 40, "v1", 10, "m");
    store->AddNote(moved);
    DisplayStoreEntryNote* movedReply = comment("M1", "M", 99, "v1", 5, "m1");
    store->AddNote(movedReply);
    // Called for its side effect, so the result is dropped: building the list writes the parent's
    // frame 40 over the 99 that M1 was given.
    store->GetMireloNotes(1, all);
    EXPECT_EQ(40, movedReply->frameNumber);
}

// Unlike the notes above, R1 to R3 are stamped by AddNote with the current time, which must lie
// between the instant before the loop and the instant after each call.
TEST_F(CommentRecordsTest, AReplyGetsItsTimeWhenMadeAndRepliesListOldestFirst) {
    item("/media/shot.mov");
    DisplayStore* store = GetDisplayStore();
    store->AddNote(comment("P", "", 12, "v1", 600, "the comment"));
    // Replies made here carry no time; one from the service keeps its own.
    const QDateTime before = QDateTime::currentDateTimeUtc();
    for (const char* segment : {"R1", "R2", "R3"}) {
        DisplayStoreEntryNote* reply = comment(segment, "P", 12, "v1", 0, segment);
        reply->creationTime = QDateTime();
        ASSERT_TRUE(store->AddNote(reply));
        EXPECT_GE(reply->creationTime, before) << segment;
        EXPECT_LE(reply->creationTime, QDateTime::currentDateTimeUtc()) << segment;
        // Times are kept in milliseconds; the pause stops two replies from sharing one, which
        // would leave their order undecided.
        QThread::msleep(5);
    }
    // Added last but listed first among the replies, so the list goes by time and not by order of
    // insertion.
    store->AddNote(comment("R0", "P", 12, "v1", 300, "older, from the service"));
    QString all;
    // The sort setting orders top-level comments; replies must stay oldest first under both
    // values.
    for (int order : {0, 1}) {
        GetApplicationState()->mireloNotesSortOrder = order;
        EXPECT_EQ(QStringList({"P", "R0", "R1", "R2", "R3"}),
                  segments(store->GetMireloNotes(1, all)))
            << "sort order " << order;
    }
    EXPECT_EQ(QStringList({"P", "R0", "R1", "R2", "R3"}), segments(store->GetMireloNotes(1, 12)));
}

// Collecting replies calls for following each one to its own replies, so a loop in the parent ids
// would never end unless a note already collected is left out.
TEST_F(CommentRecordsTest, AReplyChainBackToItselfEnds) {
    std::vector<DisplayStoreEntryNote*> candidates = {
        comment("S", "S", 3, "", 0, "its own parent"),
        comment("T", "U", 3, "", 0, "t"),
        comment("U", "T", 3, "", 0, "u"),
    };
    std::vector<DisplayStoreEntryNote*> out;
    QString self = "S";
    GetDisplayStore()->AddMireloNotesForParentId(self, 7, candidates, out);
    EXPECT_EQ(QStringList({"S"}), segments(out));
    out.clear();
    QString t = "T";
    GetDisplayStore()->AddMireloNotesForParentId(t, 7, candidates, out);
    // T's reply is U and U's reply is T; the next step would bring U again and stops. Each note is
    // listed once, even the one the search began from.
    EXPECT_EQ(QStringList({"U", "T"}), segments(out));
    // These notes were never added to the store, so the test frees them, going through candidates,
    // where each occurs once.
    for (DisplayStoreEntryNote* note : candidates) {
        delete note;
    }
}

// The imported note has a segment id and the local one has none; that difference decides which of
// them ClearMireloNotes removes.
TEST_F(CommentRecordsTest, ImportedCommentsClearAndVisibilityResets) {
    DisplayStore* store = GetDisplayStore();
    DisplayStoreEntryNote* imported = comment("X", "", 1, "", 0, "x");
    imported->drawingsVisibility = 2;
    imported->timelineShown = true;
    store->AddNote(imported);
    auto* local = new DisplayStoreEntryNote;
    local->movieId = 1;
    local->drawingsVisibility = 1;
    store->AddNote(local);
    store->ResetAllMireloAnnotationVisibilityFlags(1);
    EXPECT_EQ(1, imported->drawingsVisibility);
    EXPECT_FALSE(imported->timelineShown);
    QString segment = "X";
    // The same pointer comes back, so the store keeps the note it was given and not a copy.
    EXPECT_EQ(imported, store->GetMireloNote(segment));
    store->ClearMireloNotes();
    EXPECT_EQ(nullptr, store->GetMireloNote(segment));
    EXPECT_EQ(1, store->NumberOfNotes());

    store->changed = false;
    store->SetHasMireloAnnotationsToSave(true);
    EXPECT_TRUE(store->changed);
    store->changed = false;
    store->SetHasMireloAnnotationsToSave(true);
    // Setting the flag to the value it already has must not mark the store as changed; only the
    // real switch above does.
    EXPECT_FALSE(store->changed);
}
