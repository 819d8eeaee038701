/*
 * Checks the messages of a review session in both directions: the exact text each sender produces,
 * and what the dispatcher does with received commands, timestamps, modes, errors and bootstrap
 * requests. Tests call senders on review and look at sent, or pass text and objects to receive()
 * and look at the movie, the users or the message boxes. Much of it hangs on three pieces of
 * state: inSync, which gates sending and applying; commandTimeStamp, which follows the server; and
 * unconfirmedAtoms, which holds sent changes until their echo. Command ids are numbered in sending
 * order, so moving a call changes the expected texts.
 */
#include "reviewsynctestsupport.h"

#include <QtGlobal>

#include <limits>

using ReviewMessages = ReviewSyncTest;

namespace {

// Kept in a static because a Qt message handler is a plain function and cannot capture a local
// list. The lines outlive a test, so clear them before use.
std::vector<QString>& debugLines() {
    static std::vector<QString> lines;
    return lines;
}

// Messages of other types are swallowed while this handler is installed.
void keepDebug(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (QtDebugMsg == type) {
        debugLines().push_back(text);
    }
}

} // namespace

TEST_F(ReviewMessages, EverySendVariantHasItsExactText) {
    follow();
    Movie* movie = item("/a.mov", "A", "A1");
    // At 25 frames a second the in and out points 25 and 50 become the start 1 and end 2 of the
    // range, in seconds.
    movie->fps = 25.0F;
    // Goes out as the message's timestamp. Only the flip repeats it as last_set_timestamp; the
    // other cases send 0 there, and the version message has no timestamp at all.
    review->commandTimeStamp = 12;
    QString version = "V2";
    struct Case {
        std::function<void()> send;
        std::string text;
    };
    // The order is part of the expectation: the cases draw id-1 to id-4 in turn, and the last one
    // sends a second message under id-5.
    const std::vector<Case> cases = {
        {[&] { review->SendFlipped(true); },
         R"({"command":"SYNC","command_id":"id-1","data":[{"atom":"flip","last_set_timestamp":12,"value":true}],"timestamp":12})"},
        {[&] { review->SendCurrentVersionId(version); },
         R"({"command":"SYNC","command_id":"id-2","data":[{"action":"SET","atom":"currentVersionId","last_set_timestamp":0,"value":"V2"}]})"},
        {[&] { review->SendInOutPoint(25, 50); },
         R"({"command":"SYNC","command_id":"id-3","data":[{"atom":"currentSegment","key":"range","last_set_timestamp":0,"value":{"end":2,"start":1}},{"atom":"targetTime","last_set_timestamp":0,"value":0}],"timestamp":12})"},
        {[&] { review->SendClearSelectedSegments(); },
         R"({"command":"SYNC","command_id":"id-4","data":[{"atom":"selectedSegmentIds","last_set_timestamp":0,"value":[]}],"timestamp":12})"},
    };
    for (const Case& c : cases) {
        // Cleared before each case, so front() is that case's first message; what the last case
        // sent remains for the check after the loop.
        sent.clear();
        c.send();
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(c.text, sent.front());
    }
    EXPECT_EQ(
        R"({"command":"SYNC","command_id":"id-5","data":[{"atom":"currentSegment","last_set_timestamp":0,"value":{"editing":true}}],"timestamp":12})",
        sent.back());
    // The recording senders wait for their echoes: flip and the two clears.
    ASSERT_EQ(3U, review->unconfirmedAtoms.size());
    EXPECT_EQ("flip", review->unconfirmedAtoms["id-1"].name);
    EXPECT_EQ("currentSegment", review->unconfirmedAtoms["id-5"].name);

    // Nothing at all while not following: no id is drawn either.
    review->inSync = false;
    sent.clear();
    review->SendFlipped(false);
    review->SendTargetTime(1.0);
    EXPECT_TRUE(sent.empty());
    // Five ids were used, so the counter stands at the sixth; the two refused sends did not move
    // it.
    EXPECT_EQ(6U, review->commandCounter);
}

TEST_F(ReviewMessages, TheDispatcherAppliesOthersChangesAndOnlyConfirmsItsOwn) {
    follow();
    Movie* movie = item("/a.mov", "A", "A1");
    review->commandTimeStamp = 9;

    // An echo confirms and applies nothing, atoms or not.
    review->unconfirmedAtoms["id-7"] = Atom{"flip"};
    receive(QJsonObject{{"command", "SYNC"},
                        {"command_id", "id-7"},
                        {"data", QJsonArray{atom("flop", true)}},
                        {"timestamp", 10}});
    EXPECT_TRUE(review->unconfirmedAtoms.empty());
    EXPECT_FALSE(movie->flopped);

    // While an own flip waits for its echo, received flips are ignored; the flop is not.
    review->SendFlipped(false);
    // The block goes by the name of the atom: both arrive in one message, yet only the flip is
    // held back.
    sync(QJsonArray{atom("flip", true), atom("flop", true)});
    EXPECT_FALSE(movie->flipped);
    EXPECT_TRUE(movie->flopped);

    // A gap is logged once, and the counter follows the server.
    debugLines().clear();
    // The handler is global to the process, so the previous one is put back before the
    // expectations run.
    QtMessageHandler previous = qInstallMessageHandler(keepDebug);
    // From 13 to 15 the stamp 14 is missing; the message is still accepted, as the counter ends at
    // 15.
    for (int stamp : {12, 13, 15}) {
        receive(QJsonObject{{"command", "SYNC"}, {"data", QJsonArray()}, {"timestamp", stamp}});
    }
    qInstallMessageHandler(previous);
    EXPECT_EQ((std::vector<QString>{"Missing Messages"}), debugLines());
    EXPECT_EQ(15, review->commandTimeStamp);

    // Not following: a "SYNC" changes nothing, not even the counter.
    review->inSync = false;
    receive(QJsonObject{
        {"command", "SYNC"}, {"data", QJsonArray{atom("flop", false)}}, {"timestamp", 16}});
    EXPECT_TRUE(movie->flopped);
    EXPECT_EQ(15, review->commandTimeStamp);

    // Not a JSON object, or an unknown command: ignored, yet counted as traffic.
    review->inSync = true;
    // Moves the clock on first, so that a receive time left from earlier traffic would differ.
    clock += 30;
    for (const char* text : {"[1,2]", "{\"command\":\"PONG\"}", "\xff\xfe{", ""}) {
        receive(text);
    }
    EXPECT_EQ(clock, review->lastReceiveTime);
    // Passing here just means that the call returns on a null payload.
    review->OnDataCallback(nullptr);
}

TEST_F(ReviewMessages, TimestampsOutsideInt64DropTheMessage) {
    follow();
    Movie* movie = item("/a.mov", "A", "A1");
    review->commandTimeStamp = 9;
    // Whole numbers no 64-bit counter holds: the message is dropped, atoms and counter alike.
    for (const char* stamp : {"3.7e36", "-3.7e36", "9223372036854775808", "1e400"}) {
        receive(std::string(R"({"command":"SYNC","timestamp":)") + stamp +
                R"(,"data":[{"atom":"flop","value":true,"last_set_timestamp":0}]})");
        EXPECT_FALSE(movie->flopped) << stamp;
        EXPECT_EQ(9, review->commandTimeStamp) << stamp;
    }
    // The ends of int64 are timestamps; a gap from the largest is no overflow.
    receive(R"({"command":"SYNC","timestamp":-9223372036854775808,"data":[]})");
    EXPECT_EQ(std::numeric_limits<int64_t>::min(), review->commandTimeStamp);
    review->commandTimeStamp = std::numeric_limits<int64_t>::max();
    // 5 is far below the stored maximum and is still taken over, so the counter can move
    // backwards. The atom also applies without a last_set_timestamp.
    receive(R"({"command":"SYNC","timestamp":5,"data":[{"atom":"flop","value":true}]})");
    EXPECT_TRUE(movie->flopped);
    EXPECT_EQ(5, review->commandTimeStamp);
    // A mode message with such a timestamp keeps its mode but not the timestamp.
    receive(
        R"({"command":"SET_MODE","timestamp":3.7e36,"data":{"mode":"ONLINE","client_id":"c1","user_id":"u-1"}})");
    EXPECT_EQ(5, review->commandTimeStamp);
    EXPECT_EQ("ONLINE", review->GetUser("c1").mode);
}

TEST_F(ReviewMessages, ModeMessagesNameParticipantsAndServerErrorsStopFollowing) {
    Mirelo* mirelo = MireloInstance();
    mirelo->userId = "u-me";
    mirelo->userDisplayName = "Me Myself";
    mirelo->knownUsers["u-kim"] = "Kim";
    follow();
    struct Case {
        const char* client;
        const char* user;
        QString name;
    };
    // One case for each source of a name: the user's own id, a guest id with its prefix cut off,
    // the table of known users, and the fallback.
    const std::vector<Case> cases = {
        {"c1", "u-me", "Me Myself"},
        {"c2", "guest_bob@example.com", "bob@example.com"},
        {"c3", "u-kim", "Kim"},
        {"c4", "u-who", "Unknown"},
    };
    for (const Case& c : cases) {
        receive(QJsonObject{
            {"command", "SET_MODE"},
            {"timestamp", 4},
            {"data",
             QJsonObject{{"mode", "ONLINE"}, {"client_id", c.client}, {"user_id", c.user}}}});
        EXPECT_EQ(c.name, review->GetUser(c.client).name) << c.user;
    }
    EXPECT_EQ(4, review->commandTimeStamp);
    // A known participant keeps its first name; only the mode changes.
    receive(QJsonObject{
        {"command", "SET_MODE"},
        {"data", QJsonObject{{"mode", "SYNC"}, {"client_id", "c3"}, {"user_id", "u-other"}}}});
    EXPECT_EQ("Kim", review->GetUser("c3").name);
    EXPECT_EQ("SYNC", review->GetUser("c3").mode);

    // An error needs a code and a message.
    receive(QJsonObject{{"command", "SET_MODE"},
                        {"error", QJsonObject{{"code", "boom"}, {"message", ""}}}});
    EXPECT_TRUE(review->inSync);
    EXPECT_TRUE(boxes.empty());
    sent.clear();
    // This code has a title and text of its own; the server's "full" is not shown. Other codes, as
    // below, show the server's message under a general title.
    receive(
        QJsonObject{{"command", "SET_MODE"},
                    {"error", QJsonObject{{"code", "sync_limit_exceeded"}, {"message", "full"}}}});
    EXPECT_EQ((std::vector<QString>{"This review session is full | This sync session has "
                                    "reached the maximum number of participants. You'll be "
                                    "able to join once there's space."}),
              boxes);
    EXPECT_FALSE(review->inSync);
    EXPECT_TRUE(review->connected) << "still present, only not following";
    EXPECT_TRUE(sent.empty());
    // The error before has ended following, so it is switched on again by hand.
    review->inSync = true;
    receive(QJsonObject{{"command", "SET_MODE"},
                        {"error", QJsonObject{{"code", "other"}, {"message", "Gone away"}}}});
    EXPECT_EQ("Connection Error | Gone away", boxes.back());
}

TEST_F(ReviewMessages, ADatalessBootstrapIsAnsweredWithOrWithoutMedia) {
    follow();
    item("/a.mov", "A", "A1", false);
    // Without data the command is a request for the state, not a state to apply.
    receive(R"({"command":"BOOTSTRAP"})");
    EXPECT_EQ(1U, takeSent().size()) << "a reviewer asking while the media loads is answered";
    item("/b.mov", "B", "B1");
    receive(R"({"command":"BOOTSTRAP"})");
    ASSERT_EQ(1U, sent.size());
    const QJsonObject answer = takeSent().front();
    EXPECT_EQ("BOOTSTRAP", answer.value("command").toString());
    // With no id, the answer has nothing an echo could be matched by.
    EXPECT_FALSE(answer.contains("command_id"));
}
