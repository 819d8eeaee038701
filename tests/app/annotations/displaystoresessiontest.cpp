/*
 * Checks the JSON records in which a session keeps annotations, notes and markers. The tests fill
 * the store, write the records of one item, reset the store and read them back, usually under
 * another item id; the id passed to the read wins over the one in the record. Damaged entry
 * records are fed in directly to show that each is dropped alone while its neighbours load. Text
 * parsing to find a record's type is covered at the end.
 */
#include "tests/app/annotations/annotationtestsupport.h"

#include <QJsonDocument>
#include <QTimeZone>

#include <cmath>
#include <limits>

using SessionRecords = AnnotationTest;

namespace {

// Sets the fields shared by the entry kinds to values that differ from one another, so that
// mixed-up keys are noticed.
void fillCommon(DisplayStoreEntryBase* e, const std::string& id) {
    e->id = id;
    e->movieId = 4;
    e->frameNumber = 12;
    e->frameDuration = 3;
    e->lineWidth = 8;
    e->r = 10;
    e->g = 20;
    e->b = 30;
    e->layer = 2;
    // JSON numbers are doubles here, and 2^53 - 1 is the top of the range in which a double holds
    // each integer exactly. A detour through a 32-bit integer or a float would change it.
    e->timeStamp = (int64_t{1} << 53) - 1;
}

// Makes a filled shape of the given two-corner kind for the store to take over. The corners are
// exact binary fractions, so they can be compared with EXPECT_EQ after the round trip.
template <typename T>
T* quadOf(const std::string& id) {
    auto* e = new T;
    fillCommon(e, id);
    LinePoint a{1.0F, 0.125F, 0.25F};
    LinePoint b{1.0F, 0.75F, 0.875F};
    e->setP1(a);
    e->setP2(b);
    return e;
}

QJsonArray writeMovie(unsigned int movie) {
    QJsonArray array;
    GetDisplayStore()->saveSessionWrite(array, movie);
    return array;
}

} // namespace

TEST_F(SessionRecords, EveryEntryKindComesBackWithEveryKey) {
    store()->AddDisplayEntry(quadOf<DisplayStoreEntryStraightLine>("straight"), false);
    store()->AddDisplayEntry(quadOf<DisplayStoreEntryArrow>("arrow"), false);
    store()->AddDisplayEntry(quadOf<DisplayStoreEntryEllipse>("ellipse"), false);
    store()->AddDisplayEntry(quadOf<DisplayStoreEntryCross>("cross"), false);
    store()->AddDisplayEntry(quadOf<DisplayStoreEntrySquare>("square"), false);
    DisplayStoreEntryCircle* circle = quadOf<DisplayStoreEntryCircle>("circle");
    // The circle is the one entry with a camera direction, which lets the test see that the camera
    // keys are written for it and left out elsewhere.
    circle->xRotation = 12.5F;
    circle->yRotation = -3.25F;
    circle->fieldOfView = 60;
    store()->AddDisplayEntry(circle, false);
    for (int kind : {0, 1}) {
        DisplayStoreEntryLine* line =
            kind == 1 ? new DisplayStoreEntryEraser : new DisplayStoreEntryLine(0);
        fillCommon(line, kind == 1 ? "eraser" : "pencil");
        line->points = {{0.5F, 0.1F, 0.2F}, {0.75F, 0.3F, 0.4F}, {1.0F, 0.5F, 0.25F}};
        store()->AddDisplayEntry(line, false);
    }
    auto* text = new DisplayStoreEntryScreenNote;
    fillCommon(text, "text");
    text->text = "two\nlines";
    text->anchor = {1.0F, 0.375F, 0.625F};
    text->fontFamily = "DejaVu Sans";
    text->fontSize = 22;
    store()->AddDisplayEntry(text, false);
    // Lasers and selections have no record.
    auto* laser = new DisplayStoreEntryLaser;
    fillCommon(laser, "laser");
    store()->AddDisplayEntry(laser, false);

    const QJsonArray written = writeMovie(4);
    // Ten entries went in and the laser is left out, so nine records remain, in the order in which
    // the entries were added.
    ASSERT_EQ(9, written.size());
    const QStringList types = {"StraightLine", "Arrow", "Ellipse", "Cross",     "Square",
                               "Circle",       "Line",  "Eraser",  "ScreenNote"};
    for (qsizetype i = 0; i < written.size(); ++i) {
        const QJsonObject o = written[i].toObject();
        EXPECT_EQ(types[i], o.value("type").toString());
        for (const char* key : {"id", "frameNumber", "frameDuration", "movieId", "lineWidth", "r",
                                "g", "b", "layer", "timeStamp"}) {
            EXPECT_TRUE(o.contains(key)) << key << " of " << types[i].toStdString();
        }
        // The camera keys appear exactly when an entry has rotations; a flat entry gets its
        // defaults back from their absence.
        EXPECT_EQ(types[i] == "Circle", o.contains("xrot"));
        EXPECT_EQ(types[i] == "Circle", o.contains("fov"));
    }
    EXPECT_EQ(0.125, written[0].toObject().value("x1").toDouble());
    // A stroke is stored as parallel lists, one number per point in each; record 6 is the pencil
    // with three points.
    EXPECT_EQ(3, written[6].toObject().value("pressure").toArray().size());
    EXPECT_EQ("two\nlines", written[8].toObject().value("note").toString());

    // Through the text form of the file and back into a store, as another item.
    const QByteArray file = QJsonDocument(written).toJson();
    ResetDisplayStoreForTests();
    // The records still say item 4, but they are read for item 9, and the entries must belong to
    // 9.
    store()->saveSessionRead(QJsonDocument::fromJson(file).array(), 9);
    const auto back = store()->Annotations();
    ASSERT_EQ(9U, back.size());
    for (DisplayStoreEntryBase* e : back) {
        const std::string what = e->id;
        EXPECT_EQ(9U, e->movieId) << what;
        EXPECT_EQ(12, e->frameNumber) << what;
        EXPECT_EQ(3, e->frameDuration) << what;
        EXPECT_EQ(8, e->lineWidth) << what;
        EXPECT_EQ(10, e->r) << what;
        EXPECT_EQ(20, e->g) << what;
        EXPECT_EQ(30, e->b) << what;
        EXPECT_EQ(2, e->layer) << what;
        EXPECT_EQ((int64_t{1} << 53) - 1, e->timeStamp) << what;
    }
    // The name of the kind in a record, "StraightLine", is not the display name from TypeString(),
    // which has a space.
    EXPECT_EQ("Straight Line", back[0]->TypeString());
    EXPECT_EQ(1, back[1]->typeCode);
    auto* circleBack = dynamic_cast<DisplayStoreEntryCircle*>(back[5]);
    ASSERT_TRUE(circleBack);
    EXPECT_EQ(12.5F, circleBack->xRotation);
    EXPECT_EQ(-3.25F, circleBack->yRotation);
    EXPECT_EQ(60, circleBack->fieldOfView);
    EXPECT_EQ(0.875F, circleBack->p2.y);
    // The box is rebuilt on reading: 0.75 - 0.125 = 0.625.
    EXPECT_NEAR(0.625, circleBack->boundingBox.width(), 1e-6);
    auto* square = dynamic_cast<DisplayStoreEntrySquare*>(back[4]);
    ASSERT_TRUE(square);
    // -99999 is the rotation of an entry that has no camera direction.
    EXPECT_EQ(-99999.0F, square->xRotation);
    EXPECT_EQ(90, square->fieldOfView);
    auto* pencil = dynamic_cast<DisplayStoreEntryLine*>(back[6]);
    ASSERT_TRUE(pencil);
    EXPECT_EQ(0, pencil->kind);
    ASSERT_EQ(3U, pencil->points.size());
    EXPECT_EQ(0.75F, pencil->points[1].pressure);
    EXPECT_EQ(0.4F, pencil->points[1].y);
    // The y values are 0.2, 0.4 and 0.25, so the rebuilt box starts at 0.2 and is 0.2 high.
    EXPECT_NEAR(0.2, pencil->boundingBox.y(), 1e-6);
    EXPECT_NEAR(0.2, pencil->boundingBox.height(), 1e-6);
    auto* eraser = dynamic_cast<DisplayStoreEntryEraser*>(back[7]);
    ASSERT_TRUE(eraser);
    EXPECT_EQ(1, eraser->kind);
    EXPECT_EQ(999, eraser->typeCode);
    auto* textBack = dynamic_cast<DisplayStoreEntryScreenNote*>(back[8]);
    ASSERT_TRUE(textBack);
    EXPECT_EQ("two\nlines", textBack->text);
    EXPECT_EQ(0.625F, textBack->anchor.y);
    EXPECT_EQ("DejaVu Sans", textBack->fontFamily);
    EXPECT_EQ(22, textBack->fontSize);
    // Reading marks the store as changed, and what was read counts as settled, not as being drawn.
    EXPECT_TRUE(store()->changed);
    EXPECT_TRUE(store()->ActiveEntries().empty());

    // The same file written again is the same file.
    EXPECT_EQ(QJsonDocument(written).toJson(),
              QJsonDocument(writeMovie(9)).toJson().replace("\"movieId\": 9", "\"movieId\": 4"));
}

TEST_F(SessionRecords, BadRecordsAreSkippedAndTheRestLoads) {
    // Most records here break a single rule: a coordinate that is infinite or far outside the
    // picture, a colour part above 255, a huge line width, a negative font size, a pressure of 7,
    // a kind without a record. The array goes in without passing through text, since JSON text has
    // no way to write infinity.
    const QJsonArray records = {
        QJsonObject{{"type", "Square"},
                    {"id", "good-1"},
                    {"x1", 0.1},
                    {"y1", 0.1},
                    {"x2", 0.2},
                    {"y2", 0.2},
                    {"lineWidth", 4}},
        QJsonObject{{"type", "Square"},
                    {"id", "nan"},
                    {"x1", 0.1},
                    {"y1", 0.1},
                    {"x2", std::numeric_limits<double>::infinity()},
                    {"y2", 0.2}},
        QJsonObject{{"type", "Square"}, {"id", "far"}, {"x1", 1.0e30}},
        QJsonObject{{"type", "Cross"}, {"id", "colour"}, {"r", 300}},
        QJsonObject{{"type", "Arrow"}, {"id", "width"}, {"lineWidth", 1000000}},
        QJsonObject{{"type", "ScreenNote"}, {"id", "font"}, {"fontSize", -4}},
        QJsonObject{{"type", "Line"},
                    {"id", "pressure"},
                    {"xpos", QJsonArray{0.1}},
                    {"ypos", QJsonArray{0.1}},
                    {"pressure", QJsonArray{7.0}}},
        QJsonObject{{"type", "Laser"}, {"id", "laser"}},
        QJsonObject{},
        QJsonValue("not an object"),
        QJsonObject{{"type", "Square"}, {"id", "good-1"}}, // the id is taken already
        QJsonObject{{"type", "Line"},
                    {"id", "good-2"},
                    {"xpos", QJsonArray{0.1, 0.2, 0.3}},
                    {"ypos", QJsonArray{0.5, 0.6}},
                    {"pressure", QJsonArray{0.5}}},
    };
    store()->saveSessionRead(records, 3);
    std::vector<std::string> ids;
    for (DisplayStoreEntryBase* e : store()->Annotations()) {
        ids.push_back(e->id);
    }
    // Two of the twelve records survive. The second "good-1" is dropped for its id alone, although
    // its kind is known.
    EXPECT_EQ((std::vector<std::string>{"good-1", "good-2"}), ids);
    // The lists have lengths 3, 2 and 1. The stroke gets as many points as both coordinate lists
    // can supply, here 2, and uneven lists do not reject the record.
    auto* line = dynamic_cast<DisplayStoreEntryLine*>(store()->GetDisplayEntry("good-2"));
    ASSERT_TRUE(line);
    ASSERT_EQ(2U, line->points.size()) << "no point is read past the end of \"ypos\"";
    EXPECT_EQ(0.5F, line->points[0].pressure);
    EXPECT_EQ(1.0F, line->points[1].pressure) << "a short pressure list reads as 1";
    auto* square = dynamic_cast<DisplayStoreEntrySquare*>(store()->GetDisplayEntry("good-1"));
    ASSERT_TRUE(square);
    EXPECT_EQ(0, square->frameNumber) << "missing keys read as their defaults";
    EXPECT_EQ(-99999.0F, square->yRotation);
}

TEST_F(SessionRecords, NotesKeepTheirDateAndBelongToTheItemRead) {
    auto* note = new DisplayStoreEntryNote;
    note->movieId = 2;
    note->frameNumber = 7;
    note->frameDuration = 2;
    note->text = "fix the sky";
    note->colour = "#ff8800";
    // A time in UTC makes the written text the same in whatever time zone the test runs.
    note->creationTime = QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9), QTimeZone::utc());
    note->mireloSegmentId = "seg";
    note->parentId = "";
    note->authorUserName = "Ana";
    note->annotations = QJsonArray{QJsonObject{{"type", "PENCIL"}}};
    note->assetId = "asset";
    note->internal = true;
    store()->AddNote(note);
    auto* reply = new DisplayStoreEntryNote;
    reply->movieId = 2;
    reply->frameNumber = 7;
    // A reply names its parent by the parent's segment id, not by the note's own id.
    reply->parentId = "seg";
    reply->mireloSegmentId = "seg-reply";
    store()->AddNote(reply);

    QJsonArray written;
    store()->saveSessionNoteWrite(written, 2);
    ASSERT_EQ(2, written.size());
    const QJsonObject o = written[0].toObject();
    // The text carries no time zone. Reading takes it as UTC again, as the comparison after the
    // read shows.
    EXPECT_EQ("2024-03-05 14:07:09", o.value("creationTime").toString());
    // Some keys differ from the member names: the text is stored as "note2" and the author as
    // "mireloUserName". Renaming a key would leave older sessions unread.
    EXPECT_EQ("fix the sky", o.value("note2").toString());
    EXPECT_EQ("#ff8800", o.value("colour").toString());
    EXPECT_EQ("Ana", o.value("mireloUserName").toString());
    EXPECT_TRUE(o.value("mireloIsInternal").toBool());
    EXPECT_EQ("seg", written[1].toObject().value("mireloParentId").toString());

    ResetDisplayStoreForTests();
    // Read back in the written order, the reply finds its parent.
    store()->saveSessionNoteRead(written, 5);
    ASSERT_EQ(2, store()->NumberOfNotes());
    DisplayStoreEntryNote* back = store()->notes[0];
    // As with drawings, the item id given to the read replaces the 2 in the record.
    EXPECT_EQ(5U, back->movieId);
    EXPECT_EQ(7, back->frameNumber);
    EXPECT_EQ(2, back->frameDuration);
    EXPECT_EQ(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9), QTimeZone::utc()), back->creationTime);
    EXPECT_EQ("seg", back->mireloSegmentId);
    EXPECT_EQ("asset", back->assetId);
    EXPECT_EQ(1, back->annotations.size());
    EXPECT_TRUE(back->internal);
    EXPECT_EQ("seg-reply", store()->notes[1]->mireloSegmentId);

    // A record without an id gets a new one; without a date, none.
    ResetDisplayStoreForTests();
    store()->saveSessionNoteRead(QJsonArray{QJsonObject{{"note2", "x"}, {"movieId", 77}}}, 6);
    ASSERT_EQ(1, store()->NumberOfNotes());
    EXPECT_TRUE(store()->notes[0]->id.startsWith('{'));
    // The new id is a UUID in braces: 36 characters and the two braces make 38.
    EXPECT_EQ(38, store()->notes[0]->id.size());
    EXPECT_EQ(6U, store()->notes[0]->movieId);
}

TEST_F(SessionRecords, MarkersAndTypesOfRecords) {
    store()->saveSessionMarkersRead(
        QJsonArray{QJsonObject{{"frameNumber", 4}, {"movieId", 99}}, QJsonObject{}}, 3);
    QJsonArray written;
    store()->saveSessionMarkersWrite(written, 3);
    EXPECT_EQ((QJsonArray{QJsonObject{{"frameNumber", 4}, {"movieId", 3}},
                          QJsonObject{{"frameNumber", 0}, {"movieId", 3}}}),
              written);
    QJsonArray none;
    // Nothing was kept under the id found in the record, so writing item 99 adds nothing to the
    // array.
    store()->saveSessionMarkersWrite(none, 99);
    EXPECT_TRUE(none.isEmpty());

    std::string arrow = R"({"type": "Arrow", "x1": 0})";
    std::string numeric = R"({"type": 4})";
    std::string broken = R"({"type": )";
    std::string list = R"(["type"])";
    EXPECT_EQ("Arrow", store()->GetTypeFromJSON(arrow));
    // A type that is not a string, text that does not parse and a top level that is not an object
    // all give an empty type, not an error.
    EXPECT_EQ("", store()->GetTypeFromJSON(numeric));
    EXPECT_EQ("", store()->GetTypeFromJSON(broken));
    EXPECT_EQ("", store()->GetTypeFromJSON(list));
}
