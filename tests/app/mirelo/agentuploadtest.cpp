// Single files handed to the desktop upload agent (a local fake of its HTTP interface), its
// uploads mirrored into the playlist items, and the dialog shown when it does not answer.

#include "dialogtestsupport.h"
#include "mirelofakeservice.h"

#include "app/core/applicationstate.h"
#include "app/media/movie.h"
#include "app/mirelo/mirelo.h"
#include "app/mirelo/mireloagentnotrunningdialog.h"
#include "app/mirelo/mireloagentuploader.h"
#include "app/mirelo/mirelotask.h"
#include "app/playlist/playlistcontroller.h"
#include "tests/fakes/localservers.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include <unistd.h>

using mirelotest::waitFor;

namespace {

// Checks the agent uploader from both ends: the requests a local fake records, and the transfer
// fields they leave on playlist items. The fixture starts the fake, publishes its port in
// MIRELO_AGENT_PORT, and stops the uploader's own timer so that a poll comes from a direct call;
// one test swaps in an uploader that polls by itself. Text commands change how the fake answers
// while a test runs. The playlist, the service client and the uploader are shared by the whole
// process, hence the resets around each fixture test. Two plain tests at the end need no agent:
// one feeds socket tables to the listener check, the other clicks through the dialog.
class FakeAgent : public mirelo::test::PythonFake {
public:
    explicit FakeAgent(const QJsonObject& world) {
        // The default 0 of port is set before this body runs, so it does not overwrite the number
        // read here. The result holds one value for each name asked for, hence index 0 for PORT.
        port = start(MIRELO_AGENT_FAKE, world, {}, {"PORT"})[0];
    }
    int port = 0;
};

// The asset id an item carries while its upload has not yet given it a real one. The tests rely on
// the difference: a failed upload empties this id, whereas another id such as ASSET-KEPT stays on
// the item.
constexpr const char* kTemp = "MIRELO_FILE_PUBLISH_TEMP_ASSET_ID_a1b2c3d4e5f6";

class AgentUpload : public ::testing::Test {
protected:
    // The order matters: the port goes into the environment before a test makes the uploader send
    // anything, and the timer is stopped so that no poll of its own slips between the counting of
    // requests in poll(). If the assertion on the port fails, googletest skips the test body but
    // still runs TearDown, which finds agent set.
    void SetUp() override {
        ResetMireloForTests();
        ResetMireloTaskControllerForTests();
        ResetPlaylistControllerForTests();
        agent =
            std::make_unique<FakeAgent>(QJsonObject{{"requestId", "REQ-1"}, {"uploadId", "UP-1"}});
        ASSERT_NE(0, agent->port);
        qputenv("MIRELO_AGENT_PORT", QByteArray::number(agent->port));
        uploader = MireloAgentUploader::Get();
        uploader->statusTimer->stop();
        // The service's own headers must not reach the agent, even while signed in.
        MireloInstance()->appId = "APP-1";
        MireloInstance()->authToken = "TOKEN-ANN";
    }
    // The fake is asked for its deviations, the requests it did not expect, before it is
    // destroyed. TearDown uses agent without a null check, so a test that stops the agent has to
    // put another one in its place.
    void TearDown() override {
        EXPECT_EQ("", agent->deviations().toStdString());
        qunsetenv("MIRELO_AGENT_PORT");
        agent.reset();
        ResetMireloForTests();
        ResetMireloTaskControllerForTests();
        ResetPlaylistControllerForTests();
    }
    // Makes an item that looks as if its upload were already running (state 2). The upload id is
    // the key by which a poll finds the item; an empty one suits an item about to be registered.
    // An id is returned, and movie() looks the record up afresh, so a test holds no pointer across
    // the uploader's work.
    unsigned int item(const std::string& assetId, const std::string& uploadId) {
        Movie* movie = GetPlaylistController()->NewMovie("/media/" + uploadId + ".mov");
        movie->mireloAssetId = assetId;
        movie->mireloAgentUploadId = uploadId;
        movie->transferState = 2;
        return movie->id;
    }
    Movie* movie(unsigned int id) { return GetPlaylistController()->GetMovie(id); }
    //! One poll, answered.
    void poll() {
        // The fake records a request before the uploader has handled the answer. The growing count
        // therefore proves only that the poll arrived, and the wait for something that never
        // becomes true spends 100 ms on letting the reply take effect. A failed assertion here
        // leaves poll(), not the test that called it.
        const qsizetype before = agent->requests("GET /uploads").size();
        uploader->onStatusUpdateTimer();
        ASSERT_TRUE(waitFor([&] { return agent->requests("GET /uploads").size() > before; }));
        waitFor([] { return false; }, 100);
    }

    std::unique_ptr<FakeAgent> agent;
    MireloAgentUploader* uploader = nullptr;
};

} // namespace

TEST_F(AgentUpload, AFileIsRegisteredStartedAndShownAsUploading) {
    struct Case {
        const char* collection;
        const char* storage;
    };
    // The same fake serves both rounds, so its request counts add up: one lookup of the uploads of
    // REQ-1 and one PATCH of UP-1 for each round make the 2 checked after the loop.
    for (const Case& each : {Case{"C-1", "ST-1"}, Case{"", ""}}) {
        const unsigned int id = item(kTemp, "");
        uploader->UploadFileToCollection(id, "/media/shot 1.mov", each.collection, each.storage);
        ASSERT_TRUE(waitFor([&] { return "REQ-1" == movie(id)->mireloAgentUploadId; }));
        EXPECT_EQ("Starting Upload", movie(id)->transferStatusText.toStdString());
        EXPECT_EQ(2, movie(id)->transferState);
        EXPECT_EQ(0, movie(id)->transferProgress);
        // The fake's record is JSON whose body field holds the sent text as a string, so that text
        // has to be parsed a second time. last() picks the newest registration, which is this
        // round's.
        const QJsonObject sent =
            QJsonDocument::fromJson(
                agent->requests("POST /upload").last().value("body").toString().toUtf8())
                .object();
        QJsonObject expected{{"filePaths", QJsonArray{"/media/shot 1.mov"}},
                             {"targetAsset", QJsonObject{{"type", "newAsset"}}}};
        // Looks at the first character: for "" it is the terminator, so the second round expects
        // both destination keys to be absent rather than present and empty.
        if (*each.collection) {
            expected.insert("destinationCollectionId", each.collection);
            expected.insert("destinationStorageId", each.storage);
        }
        EXPECT_EQ(expected, sent);
    }
    EXPECT_EQ(2, agent->requests("GET /upload-requests/REQ-1/uploads").size());
    EXPECT_EQ(2, agent->requests("PATCH /uploads/UP-1").size());

    // A refused registration fails the item with its status.
    agent->commandRecorded("status 500");
    // The status command applies to the answers that follow until "status 0" lifts it. The failure
    // must also empty the temporary asset id, since no asset will come of this item.
    const unsigned int refused = item(kTemp, "");
    uploader->UploadFileToCollection(refused, "/media/x.mov", "", "");
    ASSERT_TRUE(waitFor([&] { return 7 == movie(refused)->transferState; }));
    EXPECT_EQ("Error, code 500", movie(refused)->transferStatusText.toStdString());
    EXPECT_TRUE(movie(refused)->transferStatusIsError);
    EXPECT_TRUE(movie(refused)->mireloAssetId.empty());
    agent->commandRecorded("status 0");
}

TEST_F(AgentUpload, PollsMirrorTheAgentsUploadsIntoTheirItems) {
    // The asset service the completed upload's asset is read from.
    mirelotest::FakeMireloService service(QJsonObject{
        {"accounts", QJsonArray{mirelotest::account("ann@example.com", "pass-1", "TOKEN-ANN")}}});
    ASSERT_NE(0, service.port);
    GetApplicationState()->mireloBaseUrl = service.baseUrl().toStdString();
    MireloInstance()->appId = "APP-1";
    MireloInstance()->authToken = "TOKEN-ANN";
    const auto linked = [&] {
        QStringList assets;
        for (const QJsonObject& entry : service.requests("GET /API/assets/v1/assets/")) {
            assets << entry.value("path").toString();
        }
        return assets;
    };
    // One item for each way an upload can end or stand, told apart by request id. The Real
    // variants already own an asset: completing must not link another one, and failing must not
    // take theirs away.
    const unsigned int uploading = item(kTemp, "REQ-A");
    const unsigned int empty = item(kTemp, "REQ-B");
    const unsigned int paused = item(kTemp, "REQ-C");
    const unsigned int completed = item(kTemp, "REQ-D");
    const unsigned int completedReal = item("ASSET-REAL", "REQ-E");
    const unsigned int failed = item(kTemp, "REQ-F");
    const unsigned int failedReal = item("ASSET-KEPT", "REQ-G");
    const unsigned int badAsset = item(kTemp, "REQ-H");
    // Builds one entry in the shape of the agent's list. The error object and the target asset are
    // present even when empty, so an empty message or asset id must not be taken for a failure or
    // a new asset.
    auto upload = [](const char* request, const char* status, QJsonArray chunks = {},
                     const char* asset = "", const char* error = "") {
        return QJsonObject{{"uploadRequestId", request},
                           {"state", QJsonObject{{"status", status},
                                                 {"chunks", chunks},
                                                 {"targetAsset", QJsonObject{{"assetId", asset}}}}},
                           {"error", QJsonObject{{"message", error}}}};
    };
    // Besides one entry for each item, the list holds two traps. REQ-OTHER matches no item and
    // must change nothing. The second REQ-A entry, queued and without chunks, comes after the one
    // with progress and must not set that item back to 0.
    const QJsonArray uploads{
        upload("REQ-A", "UPLOADING",
               QJsonArray{QJsonObject{{"size", 100}, {"uploaded", 50}},
                          QJsonObject{{"size", 300}, {"uploaded", 50}}}),
        upload("REQ-B", "UPLOADING"),
        upload("REQ-C", "PAUSED"),
        upload("REQ-D", "COMPLETED", {}, "ASSET-D"),
        upload("REQ-E", "COMPLETED", {}, "ASSET-E"),
        upload("REQ-F", "FAILED", {}, "", "Disk full"),
        upload("REQ-G", "FAILED", {}, "", "Disk full"),
        upload("REQ-H", "COMPLETED", {}, "../x"),
        upload("REQ-OTHER", "COMPLETED", {}, "ASSET-OTHER"),
        upload("REQ-A", "QUEUED"),
    };
    agent->commandRecorded(
        "uploads " + QString::fromUtf8(QJsonDocument(uploads).toJson(QJsonDocument::Compact)));
    movie(paused)->transferStatusText = "Uploading";
    movie(uploading)->transferStatusText = "Starting Upload";
    poll();
    EXPECT_TRUE(uploader->agentRunning);
    // Progress is summed over the chunks by bytes: (50 + 50) of (100 + 300) gives 25. Averaging
    // the two chunks' own shares would give about 33. REQ-B has no chunks, so its total is 0 and
    // the progress stays at 0.
    EXPECT_EQ(25, movie(uploading)->transferProgress);
    EXPECT_TRUE(movie(uploading)->transferStatusText.isEmpty());
    EXPECT_EQ(0, movie(empty)->transferProgress);
    EXPECT_EQ("Upload Paused", movie(paused)->transferStatusText.toStdString());
    EXPECT_EQ(2, movie(paused)->transferState);
    // The error flag is set on finished uploads too, so it does not tell success from failure; the
    // state does, 6 against 7. REQ-H completes like the others although its asset id is unusable.
    for (const unsigned int done : {completed, completedReal, badAsset}) {
        EXPECT_EQ(6, movie(done)->transferState);
        EXPECT_EQ(100, movie(done)->transferProgress);
        EXPECT_EQ("Upload Complete", movie(done)->transferStatusText.toStdString());
        EXPECT_TRUE(movie(done)->transferStatusIsError);
    }
    EXPECT_EQ(7, movie(failed)->transferState);
    EXPECT_EQ("Disk full", movie(failed)->transferStatusText.toStdString());
    EXPECT_TRUE(movie(failed)->mireloAssetId.empty());
    EXPECT_EQ(7, movie(failedReal)->transferState);
    EXPECT_TRUE(movie(failedReal)->transferStatusIsError);
    EXPECT_EQ("ASSET-KEPT", movie(failedReal)->mireloAssetId);
    // Only this program's upload links the new asset, once, and only by an id fit for a path.
    const QStringList once{"/API/assets/v1/assets/ASSET-D/"};
    EXPECT_TRUE(mirelotest::waitFor([&] { return !linked().isEmpty(); }));
    EXPECT_EQ(once, linked());
    // The agent goes on listing REQ-D as completed, so a second poll sees the same entry again.
    // The 300 ms give a wrong second read of the asset time to show up in the service's log.
    poll();
    mirelotest::waitFor([] { return false; }, 300);
    EXPECT_EQ(once, linked());

    // Requests to the agent carry none of the service's headers (the fake refuses them).
    for (const QJsonObject& entry : agent->entries("http")) {
        EXPECT_FALSE(entry.value("headers").toObject().contains("X-Request-Id"));
    }

    // An agent answering with an error, or none listening, counts as not running.
    agent->commandRecorded("status 503");
    poll();
    EXPECT_FALSE(uploader->agentRunning);
    agent->commandRecorded("status 0");
    poll();
    EXPECT_TRUE(uploader->agentRunning);
    // Picks a port that differs from the agent's own. The flag is read straight after the call,
    // without a wait: with no listener found, the handler itself has to clear it.
    qputenv("MIRELO_AGENT_PORT", QByteArray::number(agent->port == 1 ? 2 : 1));
    uploader->onStatusUpdateTimer();
    EXPECT_FALSE(uploader->agentRunning);
}

TEST_F(AgentUpload, AnAgentGoneLongerThanTheLimitEndsItsUploadsAsFailed) {
    // The limit shortened from 30 s; the uploader polls by itself each second, as the program's.
    delete MireloAgentUploader::instance;
    MireloAgentUploader::instance = new MireloAgentUploader(3000);
    // A shared_ptr calls its deleter even for a null pointer, which a unique_ptr would not do.
    // That makes it a scope guard: the short-limit uploader is removed on an early return from an
    // assertion as well.
    std::shared_ptr<void> restore(nullptr, [](void*) {
        delete MireloAgentUploader::instance;
        MireloAgentUploader::instance = nullptr;
    });
    MireloAgentUploader& watcher = *MireloAgentUploader::Get();
    const unsigned int id = item(kTemp, "REQ-A");
    agent->commandRecorded(R"(uploads [{"uploadRequestId":"REQ-A","state":{"status":"UPLOADING",)"
                           R"("chunks":[{"size":100,"uploaded":34}]}}])");
    ASSERT_TRUE(waitFor([&] { return 34 == movie(id)->transferProgress; }));

    // Away for less than the limit: the upload goes on once it is back.
    agent->commandRecorded("status 503");
    ASSERT_TRUE(waitFor([&] { return !watcher.agentRunning; }));
    // Long enough for at least one more of the polls, a second apart, to fail while the agent is
    // away.
    waitFor([] { return false; }, 1200);
    agent->commandRecorded("status 0");
    ASSERT_TRUE(waitFor([&] { return watcher.agentRunning; }));
    EXPECT_EQ(2, movie(id)->transferState);
    EXPECT_FALSE(movie(id)->transferStatusIsError);

    // Gone (the agent stopped): the row ends with the reason and can be cleared.
    agent.reset();
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(waitFor([&] { return 7 == movie(id)->transferState; }, 15000));
    // The last answered poll may lie up to a second before the clock starts, so the bound is 3000
    // - 1000 = 2000 rather than the full limit.
    EXPECT_GE(clock.elapsed(), 2000);
    EXPECT_EQ("Upload Error: the Mirelo Agent has not answered for 3 s",
              movie(id)->transferStatusText.toStdString());
    EXPECT_TRUE(movie(id)->transferStatusIsError);
    EXPECT_TRUE(movie(id)->mireloAgentUploadId.empty());
    // TearDown questions agent, which was emptied above, so another fake has to be in place by the
    // end.
    agent = std::make_unique<FakeAgent>(QJsonObject{{"requestId", "REQ-1"}, {"uploadId", "UP-1"}});
    qputenv("MIRELO_AGENT_PORT", QByteArray::number(agent->port));
}

TEST_F(AgentUpload, AListenerOfAnotherUserIsSentNothing) {
    if (0 != geteuid()) {
        MIRELO_SKIP_MISSING() << "another user's listener needs root";
    }
    QString error;
    if (!mirelo::test::LocalTestUser::ensure(error)) {
        MIRELO_SKIP_MISSING() << error.toStdString();
    }
    const quint16 port = mirelo::test::freePort();
    QProcess other;
    other.start("runuser",
                {"-u", mirelo::test::LocalTestUser::name, "--", "python3", "-m", "http.server",
                 "--bind", "127.0.0.1", QString::number(port), "--directory", "/tmp"});
    ASSERT_TRUE(other.waitForStarted());
    // The kernel's table writes ports as four upper-case hex digits after a colon: 6286 would be
    // sought as ":188E ". Waiting for that entry means the server really listens before the
    // uploader looks for it.
    const QString listening = QString(":%1 ").arg(port, 4, 16, QChar('0')).toUpper();
    ASSERT_TRUE(waitFor([&] {
        QFile table("/proc/net/tcp");
        return table.open(QIODevice::ReadOnly) &&
               QString::fromLatin1(table.readAll()).toUpper().contains(listening);
    }));
    qputenv("MIRELO_AGENT_PORT", QByteArray::number(port));
    // Set by hand so that the false below can only come from the poll. Both this check and the
    // refused upload are read without a wait, because the owner of the listener is examined before
    // anything is sent.
    uploader->agentRunning = true;
    uploader->onStatusUpdateTimer();
    EXPECT_FALSE(uploader->agentRunning);
    const unsigned int id = item(kTemp, "");
    uploader->UploadFileToCollection(id, "/media/secret.mov", "C-1", "");
    EXPECT_EQ(7, movie(id)->transferState);
    EXPECT_EQ("Error, code 404", movie(id)->transferStatusText.toStdString());
    waitFor([] { return false; }, 300);
    other.kill();
    // The process has to be over before its error output is judged. The server's start-up line
    // goes to standard output, so it does not disturb the comparison with an empty text.
    other.waitForFinished(3000);
    // http.server writes a line for every request it gets.
    EXPECT_EQ("", QString::fromUtf8(other.readAllStandardError()).trimmed().toStdString());
}

TEST(AgentListener, OnlyAListenerOfThisUserIsTheAgent) {
    const QString head = "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when "
                         "retrnsmt   uid  timeout inode\n";
    // The two-argument arg() fills %1 and %2 in one go, and the next one takes the lowest marker
    // left, %3, which is the uid column.
    auto row = [](const char* local, const char* state, unsigned int uid) {
        return QString("   0: %1 00000000:0000 %2 00000000:00000000 00:00000000 00000000  %3       "
                       " 0 1 1 0000000000000000 100 0 0 10 0\n")
            .arg(local, state)
            .arg(uid);
    };
    const unsigned int me = 1000;
    struct Case {
        QString tcp;
        QString tcp6;
        bool own;
    };
    // The port sought is 6286, hex 188E, and state 0A marks a listening socket. The answer is true
    // only if a matching listener belongs to the user and none belongs to someone else: in the row
    // with entries in both tables, the foreign IPv6 one outweighs the user's own IPv4 one. With no
    // match the answer is false.
    const Case cases[] = {
        {head + row("0100007F:188E", "0A", me), head, true},
        {head + row("00000000:188E", "0A", me), head, true},
        {head + row("0100007F:188E", "0A", 1234), head, false},
        {head + row("0100007F:188E", "01", me), head, false},   // a connection, not a listener
        {head + row("0100007F:188F", "0A", me), head, false},   // another port
        {head + row("0101A8C0:188E", "0A", 1234), head, false}, // not on loopback: nothing listens
        {head, head + row("00000000000000000000000000000000:188E", "0A", 1234), false},
        {head + row("0100007F:188E", "0A", me),
         head + row("0000000000000000FFFF00000100007F:188E", "0A", 1234), false},
        {head, head, false},
    };
    for (const Case& each : cases) {
        EXPECT_EQ(each.own, MireloAgentUploader::listenerIsOwn(each.tcp, each.tcp6, 6286, me))
            << each.tcp.toStdString() << each.tcp6.toStdString();
    }
}

TEST(AgentNotRunningDialog, RetryStoresTheChoiceAndCancelKeepsIt) {
    ApplicationState* state = GetApplicationState();
    // Cancel runs first and Retry last on purpose: the stored choice 1 left by the Retry round is
    // what the dialog opened after the loop must show.
    for (const bool retry : {false, true}) {
        state->mireloPreferredUploader = 0;
        MireloAgentNotRunningDialog dialog;
        EXPECT_EQ("Mirelo Agent Not Running", dialog.windowTitle().toStdString());
        auto* combo = dialog.findChild<QComboBox*>("comboBox_uploadType");
        ASSERT_TRUE(combo);
        EXPECT_EQ(0, combo->currentIndex());
        EXPECT_EQ("Embedded Uploader", combo->itemText(1).toStdString());
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        mirelotest::choose(combo, 1);
        if (retry) {
            mirelotest::windowShot(&dialog, "agentnotrunning.png");
        }
        QTest::mouseClick(
            dialog.findChild<QPushButton*>(retry ? "pushButton_Retry" : "pushButton_Cancel"),
            Qt::LeftButton);
        EXPECT_EQ(retry ? QDialog::Accepted : QDialog::Rejected, dialog.result());
        EXPECT_EQ(retry ? 1 : 0, state->mireloPreferredUploader);
    }
    // The dialog opens on the stored choice.
    MireloAgentNotRunningDialog again;
    EXPECT_EQ(1, again.findChild<QComboBox*>("comboBox_uploadType")->currentIndex());
    // The application state outlives this test, so the choice goes back to 0 for the tests that
    // follow.
    state->mireloPreferredUploader = 0;
}
