// Versions, lists and reviews of the tracking service added to the real playlist and kept in
// step with it; the hosted link and the credentials only where it is fetched.

#include "orvanefakeservice.h"

#include "app/core/applicationhooks.h"
#include "app/core/applicationstate.h"
#include "app/core/filetransferaccount.h"
#include "app/dialogs/messageboxes.h"
#include "app/media/movie.h"
#include "app/orvane/orvane.h"
#include "app/orvane/orvanebrowserdialog.h"
#include "app/orvane/orvanehelper.h"
#include "app/orvane/orvanetask.h"
#include "app/core/filelog.h"
#include "app/playlist/playlistcontroller.h"
#include "app/playlist/playlisthooks.h"
#include "app/session/vexacontroller.h"
#include "tests/app/session/vexasentrecorder.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <algorithm>

#include <memory>

using orvanetest::FakeOrvaneService;
using orvanetest::spin;
using orvanetest::user;
using orvanetest::waitFor;

namespace orvaneaddtest {

// The number fills the last twelve digits in decimal, so uuid(7) ends in 000000000007 and the
// result has the usual 36 characters. A test can therefore tell from an address which version it
// belongs to.
QString uuid(int n) {
    return QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0'));
}

// A version as the service would describe it, with two files: the original under uuid(100000 + n)
// and its MP4 encoding under uuid(n). The encoding's metadata names the original as its source and
// carries the frame rate. The two number ranges stay apart for the counts used here, so a link
// shows which of the files was chosen.
QJsonObject hostedVersion(int n, const QString& listId) {
    const QString id = QStringLiteral("V-%1").arg(n);
    return QJsonObject{
        {"id", id},
        {"lists", QJsonArray{QJsonObject{{"id", listId}}}},
        {"_link",
         QJsonArray{QJsonObject{{"type", "AssetVersion"}, {"name", QStringLiteral("v%1").arg(n)}}}},
        {"components",
         QJsonArray{
             QJsonObject{{"id", "C-main-" + id},
                         {"name", "main"},
                         {"component_locations",
                          QJsonArray{QJsonObject{
                              {"resource_identifier", uuid(100000 + n)},
                              {"location", QJsonObject{{"id", "L-srv"}, {"label", "Server"}}}}}}},
             QJsonObject{
                 {"id", "C-mp4-" + id},
                 {"name", "orvanereview-mp4"},
                 {"metadata", QJsonArray{QJsonObject{{"key", "source_component_id"},
                                                     {"value", uuid(100000 + n)}},
                                         QJsonObject{{"key", "frameRate"}, {"value", 24}}}},
                 {"component_locations",
                  QJsonArray{QJsonObject{
                      {"resource_identifier", uuid(n)},
                      {"location", QJsonObject{{"id", "L-srv"}, {"label", "Server"}}}}}}}}}};
}

// The client, the playlist and the application state are shared by the whole process, so the
// fixture resets them before and after each test. The window is kept for its counter of refreshes,
// which is how the tests learn that a reply has been handled.
class OrvaneAdd : public ::testing::Test {
protected:
    void SetUp() override {
        reset();
        MessageBoxes::SetRecordingForTests(true);
        // Has to come after reset(), which clears the hooks. Titles and texts are gathered in one
        // list for tests that look for a message.
        GetApplicationHooks().showMessage = [this](const QString& title, const QString& text) {
            boxes << title << text;
        };
        window = std::make_unique<OrvaneBrowserDialog>();
    }
    void TearDown() override {
        if (fake) {
            // Any deviation the fake service noted fails the test, even where the test's own
            // checks passed. It must be read while the fake still exists.
            EXPECT_EQ("", fake->deviations().toStdString());
        }
        MessageBoxes::SetRecordingForTests(false);
        // The window goes first, then the shared objects, and the service last, so that the client
        // is reset while the server it talks to is still there.
        window.reset();
        reset();
        fake.reset();
    }
    static void reset() {
        ResetOrvaneTaskControllerForTests();
        ResetOrvaneForTests();
        ResetPlaylistControllerForTests();
        ResetPlaylistHooksForTests();
        ResetApplicationHooksForTests();
        ResetApplicationStateForTests();
    }
    // Brings up the service with one user and points the application at it. The same key goes to
    // both sides, so a key damaged on its way no longer matches the user's. Call it before using
    // client, which is null until then.
    void start(const QJsonObject& entities, const QString& key = "KEY-1",
               const QJsonObject& files = {}) {
        GetApplicationHooks().showMessage = [this](const QString& title, const QString& text) {
            boxes << title << text;
        };
        fake = std::make_unique<FakeOrvaneService>(
            QJsonObject{{"users", QJsonArray{user("U-1", "ann", key)}},
                        {"entities", entities},
                        {"files", files}});
        // The address put into the state below contains the port, so the service must be listening
        // first.
        ASSERT_NE(0, fake->port);
        ApplicationState* state = GetApplicationState();
        state->orvaneUrl = fake->baseUrl().toStdString();
        state->orvaneUser = "ann";
        state->orvaneApiKey = key.toStdString();
        // Fetched only after the address, user and key are in place. The fixture does not own it,
        // and the pointer must not be used after reset().
        client = OrvaneInstance();
    }
    // The count runs from the creation of the window, not from the last call, so a test asks for
    // 1, 2, 3 and so on as its requests add up.
    bool answered(int refreshes) {
        return waitFor([&] { return window->userInterfaceUpdates >= refreshes; });
    }
    // Version ids in playlist order, so one comparison checks content, order and number together.
    static QStringList items() {
        QStringList found;
        PlaylistController* playlist = GetPlaylistController();
        for (unsigned int i = 0; i < playlist->GetNumberOfMovies(); ++i) {
            found << QString::fromStdString(
                playlist->GetMoviePlaylistPosition(i)->orvaneAssetVersionId);
        }
        return found;
    }

    std::unique_ptr<FakeOrvaneService> fake;
    std::unique_ptr<OrvaneBrowserDialog> window;
    Orvane* client = nullptr;
    QStringList boxes;
};

} // namespace orvaneaddtest

using orvaneaddtest::hostedVersion;
using orvaneaddtest::OrvaneAdd;
using orvaneaddtest::uuid;

TEST_F(OrvaneAdd, AListOfThreeHundredInOneRequestInOrderAndTheKeyOnlyWhereFetched) {
    QJsonArray versions;
    QStringList expected;
    // Counting down puts V-300 first, an order that sorting by id or number would not produce, so
    // the check proves that the service's own order is kept.
    for (int n = 300; n >= 1; --n) {
        versions.append(hostedVersion(n, "L-1"));
        expected << QStringLiteral("V-%1").arg(n);
    }
    // Each sign in the key means something in an address: & ends a parameter, + can be read as a
    // blank and # starts the fragment. Any step that forgets to encode it changes the key.
    const QString key = "a&b+c#d";
    start({{"AssetVersion", versions}}, key);
    QString list = "L-1";
    client->setupMoviesAndAddToKorvalaForList(list, true);
    ASSERT_TRUE(answered(1));
    // The whole list must come from a single query, not from one per version or per page.
    EXPECT_EQ(1, fake->requests("POST /api").size());
    EXPECT_EQ(expected, items());

    Movie* first = GetPlaylistController()->GetMoviePlaylistPosition(0);
    const QUrl link(QString::fromStdString(first->sourceFilePath));
    // uuid(300) is the MP4 encoding; the original would be uuid(100300). The stored link names the
    // component but neither the user nor the key.
    EXPECT_EQ(fake->baseUrl() + "/component/get?id=" + uuid(300), link.toString());
    EXPECT_EQ(QString::fromStdString(first->orvaneListId), list);
    EXPECT_FLOAT_EQ(24.0F, first->sequenceFrameRate);
    // The first and last items stand for the list. An item may have no transfer account, so that
    // is tested before its address is read.
    for (Movie* movie : {first, GetPlaylistController()->GetMoviePlaylistPosition(299)}) {
        EXPECT_EQ(std::string::npos, movie->sourceFilePath.find("apiKey"));
        if (movie->fileTransferAccount) {
            EXPECT_FALSE(movie->fileTransferAccount->url.toString().contains("apiKey"));
        }
    }
    // Where it is fetched the key arrives whole, and the service accepts the address.
    const QUrl fetched = OrvaneAuthorisedUrl(link);
    // Full decoding undoes the percent signs. Had the & gone out unencoded, the value would end
    // after "a".
    EXPECT_EQ(key, QUrlQuery(fetched).queryItemValue("apiKey", QUrl::FullyDecoded));
    EXPECT_EQ("ann", QUrlQuery(fetched).queryItemValue("username"));
    EXPECT_EQ(QUrl("https://elsewhere.example/component/get?id=1"),
              OrvaneAuthorisedUrl(QUrl("https://elsewhere.example/component/get?id=1")))
        << "another host gets no credentials";
}

TEST_F(OrvaneAdd, AReviewIsAddedInItsOrderAndUpdatesFollowTheService) {
    const auto object = [](int order, int n) {
        return QJsonObject{{"sort_order", order}, {"asset_version", hostedVersion(n, "none")}};
    };
    const auto review = [](const QJsonArray& objects) {
        return QJsonObject{
            {"ReviewSession",
             QJsonArray{QJsonObject{{"id", "RS-1"}, {"review_session_objects", objects}}}}};
    };
    // Sent as 3, 1, 2 and expected as 1, 2, 3, so sort_order decides and not the place in the
    // reply.
    start(review({object(3, 3), object(1, 1), object(2, 2)}));
    QString id = "RS-1";
    client->setupMoviesAndAddToKorvalaForReview(id, true);
    ASSERT_TRUE(answered(1));
    EXPECT_EQ((QStringList{"V-1", "V-2", "V-3"}), items());

    // Update mode, removing what left the review: V-2 is gone from the service.
    GetApplicationState()->orvanePlaylistUpdateMode = 1;
    fake->command("entities " + QString::fromUtf8(QJsonDocument(review({object(1, 1), object(3, 3),
                                                                        object(4, 4)}))
                                                      .toJson(QJsonDocument::Compact)));
    // The second argument is false for an update and true when the user adds the review. The
    // update keeps V-1 and V-3, brings in V-4, and takes out V-2 with a message.
    client->setupMoviesAndAddToKorvalaForReview(id, false);
    ASSERT_TRUE(answered(2));
    EXPECT_EQ((QStringList{"V-1", "V-3", "V-4"}), items());
    EXPECT_TRUE(boxes.join("\n").contains("removed from its original orvane review"));

    // A version the user took out stays out in an update and comes back when the user adds.
    GetPlaylistController()->RemoveMovie(GetPlaylistController()->GetMoviePlaylistPosition(0)->id,
                                         false);
    client->setupMoviesAndAddToKorvalaForReview(id, false);
    ASSERT_TRUE(answered(3));
    EXPECT_EQ((QStringList{"V-3", "V-4"}), items());

    // An error reply removes nothing; an empty "data" removes every item of the review.
    fake->command("fault POST /api 500");
    client->setupMoviesAndAddToKorvalaForReview(id, false);
    // A failed request counts as a refresh too. Waiting for it matters, since the unchanged
    // playlist below would otherwise prove nothing about how the error was handled.
    ASSERT_TRUE(answered(4));
    EXPECT_EQ((QStringList{"V-3", "V-4"}), items());
    // A valid reply without the review, unlike the error above, says that nothing is left in it,
    // so V-3 and V-4 both go.
    fake->command("entities {\"ReviewSession\": []}");
    client->setupMoviesAndAddToKorvalaForReview(id, false);
    ASSERT_TRUE(answered(5));
    EXPECT_TRUE(items().isEmpty());

    fake->command(
        "entities " +
        QString::fromUtf8(QJsonDocument(review({object(1, 1)})).toJson(QJsonDocument::Compact)));
    // V-1 is the version taken out by hand earlier. Passing true lifts that exclusion, which an
    // update respects.
    client->setupMoviesAndAddToKorvalaForReview(id, true);
    ASSERT_TRUE(answered(6));
    EXPECT_EQ(QStringList{"V-1"}, items()) << "the user's own add brings it back";
}

TEST_F(OrvaneAdd, AnOriginalFileTheServiceCannotSeeFallsBackToItsEncoding) {
    // The version names its original file, but the empty Component table means that a query for
    // that file finds nothing.
    start({{"AssetVersion", QJsonArray{hostedVersion(7, "L-1")}}, {"Component", QJsonArray{}}});
    // With this setting the client wants the original and first asks the service whether it can
    // see it.
    GetApplicationState()->orvaneComponentType = 3;
    QString list = "L-1";
    client->setupMoviesAndAddToKorvalaForList(list, true);
    ASSERT_TRUE(waitFor([] { return GetPlaylistController()->GetNumberOfMovies() == 1; }));
    // The first expression is the query for the list and is skipped. The second must ask for the
    // original, uuid(100007), and no further one may follow.
    EXPECT_EQ(QStringList{"select id from Component where id is " + uuid(100007)},
              fake->expressions().mid(1));
    // uuid(7) is the encoding, used because the original was not found.
    EXPECT_EQ((fake->baseUrl() + "/component/get?id=" + uuid(7)).toStdString(),
              GetPlaylistController()->GetMoviePlaylistPosition(0)->sourceFilePath);

    QString bad = "L 1";
    client->setupMoviesAndAddToKorvalaForList(bad, true);
    // There is no reply to wait for when nothing is sent, so the event loop runs for a moment to
    // let an unwanted request show itself.
    spin(200);
    // The two are the list's query and the component's query from the first half of the test; the
    // bad id must not add a third.
    EXPECT_EQ(2, fake->requests("POST /api").size()) << "an id with a blank sends nothing";
}

TEST_F(OrvaneAdd, ANewSessionAndThePlaylistsRefreshAskTheClientAndTheKeyStaysOut) {
    // Returns only the array and not a whole entities object, since this test serves a list and a
    // review side by side.
    const auto review = [](const QJsonArray& objects) {
        return QJsonArray{QJsonObject{{"id", "RS-1"}, {"review_session_objects", objects}}};
    };
    const auto object = [](int order, int n) {
        return QJsonObject{{"sort_order", order}, {"asset_version", hostedVersion(n, "none")}};
    };
    QTemporaryDir storage;
    const QString stored = storage.filePath("movie.mov");
    QFile file(stored);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("movie");
    // Closed before the service starts, so that the content is on disk when a download reads it.
    // One file serves all three ids, as only the requests matter here.
    file.close();
    const QString key = "a&b+c#d";
    start({{"AssetVersion", QJsonArray{hostedVersion(1, "L-1")}},
           {"ReviewSession", review({object(1, 3)})}},
          key, {{uuid(1), stored}, {uuid(3), stored}, {uuid(5), stored}});
    ApplicationState* state = GetApplicationState();
    // Logging is switched on so that the search for the key at the end has something to search.
    // The old log is removed first, because text from an earlier run could hide or fake a result.
    state->orvaneEnableLogging = true;
    const QString logPath = FileLog::GetLogFolder() + "/Mirelo Player/orvane.txt";
    QFile::remove(logPath);
    QString list = "L-1";
    QString reviewId = "RS-1";
    client->setupMoviesAndAddToKorvalaForList(list, true);
    // The list is finished before the review is asked for, which fixes the order V-1, V-3.
    ASSERT_TRUE(answered(1));
    client->setupMoviesAndAddToKorvalaForReview(reviewId, true);
    ASSERT_TRUE(answered(2));
    ASSERT_EQ((QStringList{"V-1", "V-3"}), items());
    // The component addresses asked for, the key whole in each; a download also fetches the
    // storage's file the address leads to, a resolution does not.
    const auto fetched = [&] {
        QStringList ids;
        for (const QJsonObject& entry : fake->requests("GET /component/get")) {
            const QJsonObject values = entry.value("queryValues").toObject();
            EXPECT_EQ(key, values.value("apiKey").toString()) << "the key arrives whole";
            ids << values.value("id").toString();
        }
        ids.sort();
        ids.removeDuplicates();
        return ids;
    };
    // A link's resolutions: the plain requests of the link, not the pictures the version views
    // ask of the same path (they carry a size) nor the downloads it leads to (they ask for a
    // range). A download is not counted by subtraction: on a loaded machine Qt's HTTP layer
    // now and then sends a download's request a second time on its kept-alive connection,
    // and the file is still fetched once.
    const auto resolutions = [&] {
        qsizetype links = 0;
        for (const QJsonObject& entry : fake->requests("GET /component/get")) {
            const bool picture = entry.value("queryValues").toObject().contains("size");
            const bool download = entry.value("headers").toObject().contains("Range");
            links += picture || download ? 0 : 1;
        }
        return links;
    };
    // Only for the failure message: each request as one line of its query values and its Range
    // header, the things that the count above sorts by.
    const auto linkRequests = [&] {
        QStringList lines;
        for (const QJsonObject& entry : fake->requests("GET /component/get")) {
            QJsonObject line = entry.value("queryValues").toObject();
            line.insert("Range", entry.value("headers").toObject().value("Range"));
            lines << QJsonDocument(line).toJson(QJsonDocument::Compact);
        }
        return lines.join("\n").toStdString();
    };
    // Holds once the first two items have a local file. The playlist must contain at least two
    // items, which was asserted above.
    const auto downloaded = [] {
        for (int i = 0; i < 2; ++i) {
            if (GetPlaylistController()->GetMoviePlaylistPosition(i)->filePath.empty()) {
                return false;
            }
        }
        return true;
    };

    // A session made with the hosted items: each is named without the key, and its link is
    // resolved again where the key is added (then the item downloads from where it leads).
    VexaSentRecorder sent;
    GetVexaController()->SessionCreated("ab12");
    int added = 0;
    for (std::size_t i = 0; i < sent.texts.size(); ++i) {
        // Searching backwards from position 0 can only match at the start, so this is a test for
        // the prefix. One such message is expected for each of the two items, while the search for
        // the key covers every text sent.
        added += 0 == sent.message(i).command.rfind("SvrAddSyncObject", 0) ? 1 : 0;
        EXPECT_EQ(std::string::npos, sent.texts[i].find("apiKey")) << sent.texts[i];
    }
    EXPECT_EQ(2, added);
    ASSERT_TRUE(waitFor(downloaded)) << fake->requests("GET").size();
    // A file path in the playlist does not show how often the file was fetched, so the requests
    // for the stored files are counted as well: one for each item.
    ASSERT_TRUE(waitFor([&] { return 2 == fake->requests("GET /files/").size(); }));
    EXPECT_TRUE(waitFor([&] { return 2 == resolutions(); })) << resolutions() << "\n"
                                                             << linkRequests();
    EXPECT_EQ((QStringList{uuid(1), uuid(3)}), fetched());
    const QByteArray session = GetVexaController()->SaveSessionToText();
    // An empty text would pass the two searches below without proving anything.
    EXPECT_FALSE(session.isEmpty());
    EXPECT_FALSE(session.contains("apiKey"));
    EXPECT_FALSE(session.contains(key.toUtf8()));

    // The refresh: the list's and the review's queries in update mode (a version new on the
    // service comes in), and each hosted link resolved again.
    fake->command(
        "entities " +
        QString::fromUtf8(
            QJsonDocument(QJsonObject{{"AssetVersion", QJsonArray{hostedVersion(1, "L-1"),
                                                                  hostedVersion(5, "L-1")}},
                                      {"ReviewSession", review({object(1, 3)})}})
                .toJson(QJsonDocument::Compact)));
    // Remembers how many queries there were, so that mid() below leaves just those of the refresh.
    const int queries = fake->requests("POST /api").size();
    // Two queries, for the list and the review, plus the links of the two items already in the
    // playlist make four.
    EXPECT_EQ(4, GetPlaylistController()->UpdateIntegrationFilesNow());
    // Two refreshes came from the adds above, and each of the two queries brings one more.
    ASSERT_TRUE(answered(4));
    const QStringList expressions = fake->expressions().mid(queries);
    ASSERT_EQ(2, expressions.size());
    // The two queries travel at once, so they may arrive in either order.
    const auto asked = [&](const char* tail) {
        return std::any_of(expressions.begin(), expressions.end(),
                           [tail](const QString& text) { return text.endsWith(tail); });
    };
    EXPECT_TRUE(asked("from AssetVersion where lists.id is L-1"))
        << expressions.join("\n").toStdString();
    EXPECT_TRUE(asked("from ReviewSession where id is RS-1"))
        << expressions.join("\n").toStdString();
    EXPECT_EQ((QStringList{"V-1", "V-3", "V-5"}), items());
    // A running total: two resolutions from the session and two from the refresh.
    ASSERT_TRUE(waitFor([&] { return 4 == resolutions(); })) << resolutions();

    QFile log(logPath);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray logged = log.readAll();
    EXPECT_FALSE(logged.isEmpty());
    EXPECT_FALSE(logged.contains(key.toUtf8()));
    // The key could also reach the log inside an address, where it would read a%26b%2Bc%23d and
    // the plain search would miss it.
    EXPECT_FALSE(logged.contains(QUrl::toPercentEncoding(key)));
}
