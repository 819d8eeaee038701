/*
 * Checks how annotations travel between the members of a session. Entries write their commands
 * through the session object, a recorder catches the texts, and sent() parses them back into
 * command, id, item and arguments. The receiving side is fed by hand through
 * ReceiveDrawingCommand() or AddDisplayEntryFromObject() into a store of its own. One test joins
 * both halves and compares the two stores, and the last one follows the holding back of text
 * changes with a replaced clock and a running event loop.
 */
#include "tests/app/annotations/annotationtestsupport.h"

#include "app/session/vexa.h"
#include "tests/app/support/reviewsyncsent.h"
#include "tests/app/session/vexasentrecorder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>

#include <array>
#include <functional>
#include <memory>

namespace {

// Puts each test into a session with a known sender and records what is sent. The helpers build
// entries for item 3 and frame 7, while receive() delivers commands for item 5, so the two sides
// are easy to tell apart.
class SyncTest : public AnnotationTest {
protected:
    void SetUp() override {
        AnnotationTest::SetUp();
        ResetVexaForTests();
        // This id travels with the commands, and in a stroke start it is the fifth argument.
        vexa()->senderId = "42";
        // Without this flag the entries send nothing.
        vexa()->inSession = true;
    }
    void TearDown() override {
        ResetVexaForTests();
        AnnotationTest::TearDown();
    }
    static Vexa* vexa() { return GetVexa(); }
    //! The drawing commands sent so far, parsed back from their texts.
    std::vector<JSONParseResult> sent() const {
        std::vector<JSONParseResult> messages;
        for (std::size_t i = 0; i < recorder.texts.size(); ++i) {
            messages.push_back(recorder.message(i));
        }
        return messages;
    }
    VexaSentRecorder recorder;

    template <typename Entry>
    static Entry* made(Entry* entry, const std::string& id) {
        entry->id = id;
        entry->movieId = 3;
        entry->frameNumber = 7;
        entry->lineWidth = 4;
        // As hex digits these colour parts are 0a, 0b and 0c, so a swapped channel shows up in the
        // "#0a0b0c" that is sent.
        entry->r = 10;
        entry->g = 11;
        entry->b = 12;
        entry->timeStamp = 1000;
        return entry;
    }

    template <typename Quad>
    static Quad* shape(const std::string& id, float x1, float y1, float x2, float y2) {
        auto* quad = made(new Quad, id);
        LinePoint p1{1.0F, x1, y1};
        LinePoint p2{1.0F, x2, y2};
        quad->setP1(p1);
        quad->setP2(p2);
        return quad;
    }

    // Takes each point as x, y, pressure and reorders it for LinePoint, which has the pressure
    // first. The points are appended directly, so the minimum spacing of AddPointToLine does not
    // drop close ones.
    static DisplayStoreEntryLine* stroke(DisplayStoreEntryLine* line, const std::string& id,
                                         const std::vector<std::array<float, 3>>& points) {
        made(line, id);
        for (const auto& p : points) {
            line->points.push_back({p[2], p[0], p[1]});
        }
        return line;
    }

    static bool receive(DisplayStore& store, const std::string& command,
                        std::vector<std::string> args, const std::string& id = "peer_1") {
        return store.ReceiveDrawingCommand(command, id, 5, 1234, args);
    }
};

// The twelve arguments of a shape: frame, colour, the two corners, sender, line width, field of
// view, the two rotations and the layer. The width can be replaced to test a value that the checks
// refuse.
std::vector<std::string> shapeArgs(const std::string& width = "3") {
    return {"9", "#102030", "0.1", "0.2", "0.7", "0.8", "77", width, "60", "10", "20", "1"};
}

// The ten arguments of a stroke start, without the optional eleventh for the pressure. The width
// "5.9" is there to show that the fraction is cut off, not rounded.
std::vector<std::string> strokeStartArgs() {
    return {"9", "#102030", "0.25", "0.5", "77", "5.9", "60", "10", "20", "1"};
}

TEST_F(SyncTest, TheSendersWriteTheEnvelopesOfTheTable) {
    std::unique_ptr<DisplayStoreEntryLine> pencil(stroke(new DisplayStoreEntryLine(0), "p",
                                                         {{0.1F, 0.1F, 0.5F},
                                                          {0.2F, 0.2F, 1.0F},
                                                          {0.3F, 0.3F, 1.0F},
                                                          {0.4F, 0.4F, 1.0F},
                                                          {0.5F, 0.5F, 1.0F}}));
    pencil->SendObject();
    // Five points give one start command, which carries the first point, and four "Line" commands.
    // SendObject() adds no end command.
    ASSERT_EQ(5U, sent().size());
    const JSONParseResult start = sent()[0];
    EXPECT_EQ("LineStartV2", start.command);
    EXPECT_EQ("list", start.type);
    EXPECT_EQ("p", start.commandId);
    EXPECT_EQ(3, start.syncObjectId);
    // The value is the string "false", not a JSON boolean, and the receiver depends on that form.
    EXPECT_NE(std::string::npos, recorder.texts[0].find(R"({"includeMe":"false"})"));
    EXPECT_EQ(1000, start.timeStamp);
    // The order is frame, colour, x, y, sender, width, field of view, both rotations, layer and
    // pressure. A stroke without a camera direction still sends -99999 for each rotation.
    EXPECT_EQ((std::vector<std::string>{"7", "#0a0b0c", "0.1", "0.1", "42", "4", "90", "-99999",
                                        "-99999", "0", "0.5"}),
              start.args);
    for (size_t i = 1; i < 5; ++i) {
        EXPECT_EQ("Line", sent()[i].command);
        EXPECT_EQ(7U, sent()[i].args.size());
    }
    recorder.clear();

    // The square puts corner 1 top left; the circle keeps its centre.
    std::unique_ptr<DisplayStoreEntrySquare> square(
        shape<DisplayStoreEntrySquare>("s", 0.8F, 0.2F, 0.1F, 0.6F));
    square->SendObject();
    std::unique_ptr<DisplayStoreEntryCircle> circle(
        shape<DisplayStoreEntryCircle>("c", 0.5F, 0.5F, 0.3F, 0.3F));
    circle->SendObject();
    const std::vector<JSONParseResult> shapes = sent();
    ASSERT_EQ(2U, shapes.size());
    EXPECT_EQ("SquareV2", shapes[0].command);
    EXPECT_EQ("single", shapes[0].type);
    EXPECT_EQ((std::vector<std::string>{"0.1", "0.2", "0.8", "0.6"}),
              std::vector<std::string>(shapes[0].args.begin() + 2, shapes[0].args.begin() + 6));
    EXPECT_EQ(12U, shapes[0].args.size());
    EXPECT_EQ((std::vector<std::string>{"0.5", "0.5", "0.3", "0.3"}),
              std::vector<std::string>(shapes[1].args.begin() + 2, shapes[1].args.begin() + 6));
    // Sending must leave the circle itself as it was.
    EXPECT_FLOAT_EQ(0.5F, circle->p1.x);
    recorder.clear();

    // Six significant digits, as a stream writes them.
    pencil->SendLine(0.123456789F, 0.00001F, 1.0F);
    ASSERT_EQ(1U, sent().size());
    // The seventh digit is rounded away, and the small y value switches to exponent form, so a
    // receiver has to be able to parse both.
    EXPECT_EQ("0.123457", sent()[0].args[2]);
    EXPECT_EQ("1e-05", sent()[0].args[3]);
    EXPECT_EQ("1", sent()[0].args[6]);
    recorder.clear();

    // The command follows the kind of stroke and of shape.
    std::unique_ptr<DisplayStoreEntryEraser> eraser(new DisplayStoreEntryEraser);
    std::unique_ptr<DisplayStoreEntryLaser> laser(new DisplayStoreEntryLaser);
    // The casts give the list one element type, as the three pointers have different classes.
    for (DisplayStoreEntryLine* line :
         {pencil.get(), static_cast<DisplayStoreEntryLine*>(eraser.get()),
          static_cast<DisplayStoreEntryLine*>(laser.get())}) {
        line->SendLineStart(0.5F, 0.5F, 1.0F);
        line->SendLine(0.5F, 0.5F, 1.0F);
        line->SendLineEnd();
    }
    std::unique_ptr<DisplayStoreEntryQuad> quads[] = {
        std::unique_ptr<DisplayStoreEntryQuad>(shape<DisplayStoreEntryEllipse>("e", 0, 0, 1, 1)),
        std::unique_ptr<DisplayStoreEntryQuad>(shape<DisplayStoreEntryArrow>("a", 0, 0, 1, 1)),
        std::unique_ptr<DisplayStoreEntryQuad>(
            shape<DisplayStoreEntryStraightLine>("l", 0, 0, 1, 1)),
        std::unique_ptr<DisplayStoreEntryQuad>(shape<DisplayStoreEntryCross>("x", 0, 0, 1, 1))};
    for (auto& quad : quads) {
        quad->SendObject();
    }
    std::vector<std::string> names;
    for (const auto& command : sent()) {
        names.push_back(command.command + ":" + command.type);
    }
    // The names are not regular: the laser has "V2" in all three of its commands, pencil and
    // eraser just in the start, and the cross has none. Point and start commands are of type
    // "list", ends and shapes of type "single".
    EXPECT_EQ((std::vector<std::string>{"LineStartV2:list", "Line:list", "LineEnd:single",
                                        "EraserStartV2:list", "Eraser:list", "EraserEnd:single",
                                        "LaserStartV2:list", "LaserV2:list", "LaserEndV2:single",
                                        "EllipseV2:single", "ArrowV2:single",
                                        "StraightLineV2:single", "Cross:single"}),
              names);
}

TEST_F(SyncTest, OutsideASessionNothingIsSentButShapesStillOrderTheirCorners) {
    vexa()->inSession = false;
    std::unique_ptr<DisplayStoreEntrySquare> square(
        shape<DisplayStoreEntrySquare>("s", 0.8F, 0.2F, 0.1F, 0.6F));
    // The corners are put in order before the session is asked for, so a local drawing ends up
    // with the same corners as one that was sent.
    square->SendObject();
    std::unique_ptr<DisplayStoreEntryLine> pencil(
        stroke(new DisplayStoreEntryLine(0), "p", {{0.1F, 0.1F, 1.0F}, {0.2F, 0.2F, 1.0F}}));
    pencil->SendObject();
    pencil->SendLineStart(0.1F, 0.1F, 1.0F);
    pencil->SendLine(0.1F, 0.1F, 1.0F);
    pencil->SendLineEnd();
    EXPECT_TRUE(sent().empty());
    EXPECT_FLOAT_EQ(0.1F, square->p1.x);
    EXPECT_FLOAT_EQ(0.2F, square->p1.y);
    EXPECT_FLOAT_EQ(0.8F, square->p2.x);
    EXPECT_FLOAT_EQ(0.6F, square->p2.y);
}

TEST_F(SyncTest, ReceivedCommandsMakeTheEntriesOfTheirRows) {
    // A store of its own keeps the received entries apart from the shared one.
    DisplayStore store;
    // Start commands: the pressure comes only with eleven arguments and never to an eraser.
    std::vector<std::string> args = strokeStartArgs();
    EXPECT_TRUE(receive(store, "LineStartV2", args, "ten"));
    // The eleventh argument is the pressure of the first point. The same list then goes to an
    // eraser, which has to ignore it.
    args.push_back("0.25");
    EXPECT_TRUE(receive(store, "LineStartV2", args, "eleven"));
    EXPECT_TRUE(receive(store, "EraserStartV2", args, "eraser"));
    auto* ten = dynamic_cast<DisplayStoreEntryLine*>(store.GetDisplayEntry("ten"));
    auto* eleven = dynamic_cast<DisplayStoreEntryLine*>(store.GetDisplayEntry("eleven"));
    auto* eraser = dynamic_cast<DisplayStoreEntryEraser*>(store.GetDisplayEntry("eraser"));
    ASSERT_TRUE(ten && eleven && eraser);
    EXPECT_FLOAT_EQ(1.0F, ten->points[0].pressure);
    EXPECT_FLOAT_EQ(0.25F, eleven->points[0].pressure);
    EXPECT_FLOAT_EQ(1.0F, eraser->points[0].pressure);
    EXPECT_EQ(999, eraser->typeCode);
    EXPECT_EQ(5, ten->lineWidth); // "5.9"
    EXPECT_EQ(9, ten->frameNumber);
    EXPECT_EQ(5U, ten->movieId);
    EXPECT_EQ(1234, ten->timeStamp);
    EXPECT_EQ(60, ten->fieldOfView);
    EXPECT_FLOAT_EQ(10.0F, ten->xRotation);
    EXPECT_EQ(1, ten->layer);
    EXPECT_EQ(0x10, ten->r);
    EXPECT_EQ(0x30, ten->b);

    // Points: "Line" takes a pressure from its seventh argument, "Eraser" never.
    EXPECT_TRUE(receive(store, "Line", {"9", "#102030", "0.5", "0.5", "77", "5"}, "ten"));
    EXPECT_TRUE(receive(store, "Line", {"9", "#102030", "0.6", "0.6", "77", "5", "0.5"}, "ten"));
    EXPECT_TRUE(
        receive(store, "Eraser", {"9", "#102030", "0.6", "0.6", "77", "5", "0.5"}, "eraser"));
    // The three points are the one from the start command and the two added above.
    ASSERT_EQ(3U, ten->points.size());
    EXPECT_FLOAT_EQ(1.0F, ten->points[1].pressure);
    EXPECT_FLOAT_EQ(0.5F, ten->points[2].pressure);
    EXPECT_FLOAT_EQ(1.0F, eraser->points[1].pressure);
    // The end of a stroke needs no arguments.
    EXPECT_TRUE(receive(store, "LineEnd", {}, "ten"));

    // Shapes, a cross among them, and the first of two with one id kept.
    const struct {
        const char* command;
        int type;
    } shapes[] = {{"CircleV2", 998}, {"SquareV2", 2},       {"EllipseV2", 8},
                  {"ArrowV2", 1},    {"StraightLineV2", 6}, {"Cross", 10}};
    for (const auto& row : shapes) {
        SCOPED_TRACE(row.command);
        EXPECT_TRUE(receive(store, row.command, shapeArgs(), row.command));
        auto* quad = dynamic_cast<DisplayStoreEntryQuad*>(store.GetDisplayEntry(row.command));
        ASSERT_TRUE(quad);
        EXPECT_EQ(row.type, quad->typeCode);
        EXPECT_FLOAT_EQ(0.1F, quad->p1.x);
        EXPECT_FLOAT_EQ(0.8F, quad->p2.y);
        EXPECT_EQ(3, quad->lineWidth);
        EXPECT_EQ(60, quad->fieldOfView);
    }
    const size_t count = store.entries.size();
    // A repeated id is not an error: the command counts as handled, but the first entry stays and
    // keeps its width of 3 instead of 9.
    EXPECT_TRUE(receive(store, "SquareV2", shapeArgs("9"), "SquareV2"));
    EXPECT_EQ(count, store.entries.size());
    EXPECT_EQ(3, store.GetDisplayEntry("SquareV2")->lineWidth);

    // A short list, an unknown command and a peer's entry that fails the checks change nothing.
    EXPECT_FALSE(receive(store, "SquareV2", {"9", "#102030", "0.1"}, "short"));
    EXPECT_FALSE(receive(store, "LineStartV2", {"9"}, "short"));
    EXPECT_FALSE(receive(store, "Line", {"9", "#102030"}, "ten"));
    EXPECT_FALSE(receive(store, "NoSuchCommand", {}, "x"));
    EXPECT_TRUE(receive(store, "SquareV2", shapeArgs("100000"), "tooWide"));
    EXPECT_EQ(nullptr, store.GetDisplayEntry("short"));
    EXPECT_EQ(nullptr, store.GetDisplayEntry("tooWide"));
    // The "Line" command with two arguments must not have added a point to the existing stroke.
    EXPECT_EQ(3U, ten->points.size());

    // Text annotations.
    EXPECT_TRUE(receive(store, "ScreenNoteCreate",
                        {"9", "#ff0000", "0.3", "0.4", "60", "1", "2", "0", "Hi", "20", "serif"},
                        "note"));
    auto* note = dynamic_cast<DisplayStoreEntryScreenNote*>(store.GetDisplayEntry("note"));
    ASSERT_TRUE(note);
    EXPECT_EQ("Hi", note->text);
    EXPECT_EQ(20, note->fontSize);
    EXPECT_EQ("serif", note->fontFamily);
    EXPECT_TRUE(receive(store, "ScreenNoteUpdateText", {"77", "9", "Hello"}, "note"));
    EXPECT_EQ("Hello", note->text);
    // This update replaces colour, anchor, size and font together, and leaves the text to the
    // command above.
    EXPECT_TRUE(receive(store, "ScreenNoteUpdatePosFontAndColour",
                        {"77", "9", "#00ff00", "0.6", "0.7", "10", "mono"}, "note"));
    EXPECT_FLOAT_EQ(0.6F, note->anchor.x);
    EXPECT_EQ(10, note->fontSize);
    EXPECT_EQ(255, note->g);
}

TEST_F(SyncTest, ReplayedObjectsFollowTheKeyTable) {
    DisplayStore store;
    // Replays one stored object for item 5; the id of the item comes from the call, not from the
    // JSON.
    auto replay = [&store](const char* json) {
        std::string text(json);
        store.AddDisplayEntryFromObject(5, text);
    };
    // When both ids are present, "commandId" names the entry. The time is larger than a signed
    // 32-bit integer can hold, and the pressures are sent to show that an eraser drops them.
    replay(R"({"type":"Eraser","id":"a","commandId":"e","timeStamp":3000000000,)"
           R"("clickX":[0.1,0.2,0.3],"clickY":[0.1,0.2,0.3],"pressure":[0.1,0.2,0.3]})");
    auto* eraser = dynamic_cast<DisplayStoreEntryEraser*>(store.GetDisplayEntry("e"));
    ASSERT_TRUE(eraser);
    EXPECT_EQ(nullptr, store.GetDisplayEntry("a"));
    ASSERT_EQ(3U, eraser->points.size());
    for (const LinePoint& p : eraser->points) {
        EXPECT_FLOAT_EQ(1.0F, p.pressure);
    }
    EXPECT_EQ(3000000000LL, eraser->timeStamp);
    EXPECT_EQ(5U, eraser->movieId);

    replay(R"({"type":"Line","id":"l","timeStamp":1.5,"lineWidth":6,"colour":"#0a0b0c",)"
           R"("clickX":[0.1,0.2],"clickY":[0.1,0.2],"pressure":[0.5]})");
    auto* line = dynamic_cast<DisplayStoreEntryLine*>(store.GetDisplayEntry("l"));
    ASSERT_TRUE(line);
    // A time stamp with a fraction is not cut to 1 but read as 0.
    EXPECT_EQ(0, line->timeStamp);
    ASSERT_EQ(2U, line->points.size());
    // One pressure for two points makes the whole list unusable here, so even the first point gets
    // 1. The session reader differs: it uses the values it has.
    EXPECT_FLOAT_EQ(1.0F, line->points[0].pressure);
    EXPECT_EQ(6, line->lineWidth);
    EXPECT_EQ(11, line->g);

    // With x and y lists of different lengths the stroke is created but stays without points,
    // where the session reader would keep the part that matches.
    replay(R"({"type":"Line","id":"uneven","clickX":[0.1,0.2],"clickY":[0.1]})");
    ASSERT_TRUE(dynamic_cast<DisplayStoreEntryLine*>(store.GetDisplayEntry("uneven")));
    EXPECT_TRUE(
        dynamic_cast<DisplayStoreEntryLine*>(store.GetDisplayEntry("uneven"))->points.empty());

    // This form has key names of its own, such as "frameNum" and "camera360Fov", which differ from
    // those of the session records.
    replay(R"({"type":"Square","id":"s","x1":0.1,"y1":0.2,"x2":0.3,"y2":0.4,"frameNum":12,)"
           R"("camera360Fov":70,"camera360Xrot":5,"layer":2})");
    auto* square = dynamic_cast<DisplayStoreEntrySquare*>(store.GetDisplayEntry("s"));
    ASSERT_TRUE(square);
    EXPECT_FLOAT_EQ(0.3F, square->p2.x);
    EXPECT_EQ(12, square->frameNumber);
    EXPECT_EQ(70, square->fieldOfView);
    EXPECT_EQ(2, square->layer);
    EXPECT_TRUE(square->toSave);

    replay(R"({"type":"ScreenNote","id":"n","x1":0.4,"note":"Hi","font":"serif","fontsize":20})");
    auto* note = dynamic_cast<DisplayStoreEntryScreenNote*>(store.GetDisplayEntry("n"));
    ASSERT_TRUE(note);
    // A text note takes its anchor from "x1", the key that holds the first corner of a shape.
    EXPECT_FLOAT_EQ(0.4F, note->anchor.x);
    EXPECT_EQ("Hi", note->text);
    EXPECT_EQ(20, note->fontSize);

    const size_t count = store.entries.size();
    replay(R"({"type":"Square","id":"s","x1":0.9})"); // a duplicate is dropped
    EXPECT_EQ(count, store.entries.size());
    EXPECT_FLOAT_EQ(0.1F, square->p1.x);
    // Neither text that is not JSON nor an unknown type is ignored: each leaves a null entry in
    // the store, the second one under the id it came with.
    replay("no json at all");
    replay(R"({"type":"Hexagon","id":"h"})");
    EXPECT_TRUE(dynamic_cast<DisplayStoreEntryNull*>(store.GetDisplayEntry("")));
    EXPECT_TRUE(dynamic_cast<DisplayStoreEntryNull*>(store.GetDisplayEntry("h")));
}

//! Each entry of the store drawn alone onto a transparent image.
QImage drawn(DisplayStore& store) {
    QImage image(200, 200, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QImage scratch(image.size(), QImage::Format_ARGB32);
    QPainter painter(&image);
    // Item 3 and frame 7 are the ones made() gives to the entries; with others the frame would not
    // match.
    store.Render(&painter, &scratch, 3, 7, false, 0, 1.0F);
    return image;
}

// Turns an entry into its session record, so that two entries can be compared in all the fields a
// session keeps with a single check.
QByteArray sessionForm(DisplayStoreEntryBase* entry) {
    QJsonObject record;
    entry->saveSessionWrite(record);
    return QJsonDocument(record).toJson(QJsonDocument::Compact);
}

TEST_F(SyncTest, WhatOneStoreSendsTheOtherBuildsAgain) {
    // The movie covers the 200 by 200 image of drawn(), so fractions map straight to its pixels.
    GetAnnotationHooks()->movieRect = QRectF(0.0, 0.0, 200.0, 200.0);
    DisplayStore a;
    // The coordinates in this test have at most three decimals, so six significant digits carry
    // them over without loss and the records can match exactly.
    a.AddDisplayEntry(stroke(new DisplayStoreEntryLine(0), "pencil",
                             {{0.125F, 0.25F, 0.5F}, {0.5F, 0.25F, 1.0F}, {0.75F, 0.5F, 1.0F}}),
                      false);
    a.AddDisplayEntry(
        stroke(new DisplayStoreEntryEraser, "eraser", {{0.5F, 0.125F, 1.0F}, {0.5F, 0.75F, 1.0F}}),
        false);
    // The corners run from right to left. Sending puts them in order in this store too, so the
    // comparison has to come after it.
    a.AddDisplayEntry(shape<DisplayStoreEntrySquare>("square", 0.75F, 0.125F, 0.25F, 0.5F), false);
    a.AddDisplayEntry(shape<DisplayStoreEntryCircle>("circle", 0.5F, 0.5F, 0.625F, 0.625F), false);
    a.AddDisplayEntry(shape<DisplayStoreEntryEllipse>("ellipse", 0.125F, 0.625F, 0.375F, 0.875F),
                      false);
    a.AddDisplayEntry(shape<DisplayStoreEntryArrow>("arrow", 0.875F, 0.125F, 0.625F, 0.375F),
                      false);
    a.AddDisplayEntry(shape<DisplayStoreEntryStraightLine>("line", 0.125F, 0.125F, 0.875F, 0.875F),
                      false);
    a.AddDisplayEntry(shape<DisplayStoreEntryCross>("cross", 0.625F, 0.875F, 0.875F, 0.625F),
                      false);
    a.SendDisplayStore(3);
    for (DisplayStoreEntryBase* entry : a.entries) {
        if (auto* line = dynamic_cast<DisplayStoreEntryLine*>(entry)) {
            // Sending a store does not finish its strokes, so the end commands are sent here, for
            // pencil and eraser.
            line->SendLineEnd();
        }
    }
    DisplayStore b;
    for (const JSONParseResult& command : sent()) {
        // The commands are delivered in the order sent, as a point needs the stroke that its start
        // command created.
        EXPECT_TRUE(b.ReceiveDrawingCommand(command.command, command.commandId,
                                            static_cast<unsigned int>(command.syncObjectId),
                                            command.timeStamp, command.args))
            << command.command;
    }
    ASSERT_EQ(a.entries.size(), b.entries.size());
    for (DisplayStoreEntryBase* entry : a.entries) {
        SCOPED_TRACE(entry->id);
        DisplayStoreEntryBase* copy = b.GetDisplayEntry(entry->id);
        ASSERT_TRUE(copy);
        EXPECT_EQ(sessionForm(entry), sessionForm(copy));
    }
    const QImage first = drawn(a);
    EXPECT_EQ(first, drawn(b));
    // Two blank images would also be equal. The straight line runs along the diagonal and was
    // added after the eraser, so the centre pixel must have some alpha.
    EXPECT_NE(0, first.pixel(100, 100) >> 24); // something was drawn
}

// Runs the event loop until the condition holds, so that timers can fire while the test waits.
// Returns false once the timeout has passed; the condition is tested first, so one that already
// holds succeeds at once.
bool waitFor(const std::function<bool()>& condition, int timeoutMs = 5000) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

TEST_F(SyncTest, TextChangesWithinOneSecondAreHandedOnOnceWithTheLatestText) {
    ReviewSyncSent review;
    // The notes made below belong to item 3, so that item is made the current one.
    GetMediaController()->currentMovieId = 3;
    DisplayStore* store = GetDisplayStore();
    int64_t second = 500;
    // The clock stands still at 500, so all changes in this test fall into the same second. The
    // lambda refers to a local variable, which is why the hook is taken out again at the end.
    store->wholeSecondClock = [&second] { return second; };
    auto* note = made(new DisplayStoreEntryScreenNote, "note");
    store->AddDisplayEntry(note, false);
    note->textSendTime = 500; // handed on already in this second
    const size_t before = review.texts.size();
    for (const char* text : {"a", "ab", "abc"}) {
        QString value(text);
        note->SetNote(value);
        store->UpdateScreenNoteText(note);
    }
    EXPECT_EQ(before, review.texts.size());
    // The three changes are held, not lost: the flag stays set until the latest text is handed on.
    EXPECT_TRUE(note->textPending);
    // The held update is released by the event loop, although the replaced clock never moves on.
    ASSERT_TRUE(waitFor([&] { return !note->textPending; }));
    // Three changes result in one message.
    ASSERT_EQ(before + 1, review.texts.size());
    EXPECT_EQ("draft NOTE", review.atoms().back());
    EXPECT_EQ("abc", note->text);

    // A held update whose annotation is gone sends nothing.
    store->UpdateScreenNoteText(note);
    EXPECT_TRUE(note->textPending);
    store->RemoveDisplayEntry("note");
    QElapsedTimer timer;
    timer.start();
    // The condition is the waiting time itself: 700 ms of running events give a held update the
    // chance to fire, which it must not do after the removal.
    waitFor([&] { return timer.elapsed() > 700; }, 2000);
    EXPECT_EQ(before + 1, review.texts.size());

    // Without a session every change is handed on at once.
    vexa()->inSession = false;
    auto* other = made(new DisplayStoreEntryScreenNote, "other");
    store->AddDisplayEntry(other, false);
    store->UpdateScreenNoteText(other);
    store->UpdateScreenNoteText(other);
    // The count is one from the held update above and two from here, since outside a session
    // neither change is held back even within the same second.
    EXPECT_EQ(before + 3, review.texts.size());
    store->wholeSecondClock = nullptr;
}

} // namespace
