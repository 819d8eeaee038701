// Two players, each started from an empty home as a new user starts it, in one sync session on
// the local sync-session server and signed in to the strict local Flow site. The first adds a
// Flow playlist and a Flow sequence; the second shows them, owned by the first, and plays the
// sequence in cut order from its first cut frame. The first logs out: the second's items have
// no owner until it signs in and takes them, after which their links are read with its own
// token. The first, signed in again, draws and types a note on a version, exports it and
// publishes it: the site takes the status, the note and its annotated frame.
#include "tests/app/session/vexasessiontestsupport.h"
#include "tests/app/shotgun/flowfakesite.h"
#include "tests/app/support/peerprocess.h"

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <functional>
#include <iostream>

using flowtest::FlowFakeSite;
using flowtest::flowRef;
using mirelo::apptest::PeerProcess;

namespace {

constexpr int stepBoundMs = 60000;

QString shotPath(const QString& name) {
    QDir().mkpath(MIRELO_TEST_OUTPUT);
    return QString(MIRELO_TEST_OUTPUT) + "/" + name;
}

//! Project 12; playlist 5 of two versions; sequence 7 of shots 71, 72, 73 (cut orders 3, 1, 2,
//! each cut 1001 to 1100), each shot with one version whose movie starts at Flow frame 993.
QJsonObject flowWorld() {
    QJsonArray versions;
    QJsonObject movies;
    auto media = [&](int id, const QString& movie, const QJsonArray& colour) {
        movies.insert(movie, QJsonObject{{"colour", colour}});
        return QJsonObject{{"url", "$MOVIE:" + movie}, {"name", movie}};
    };
    for (int i = 0; i < 2; ++i) {
        const int id = 51 + i;
        versions.append(
            QJsonObject{{"id", id},
                        {"cached_display_name", QString("dailies_v%1").arg(id)},
                        {"image", ""},
                        {"project", flowRef("Project", 12)},
                        {"sg_status_list", "rev"},
                        {"sg_first_frame", 993},
                        {"playlists", QJsonArray{flowRef("Playlist", 5)}},
                        {"playlists.PlaylistVersionConnection.sg_sort_order", i},
                        {"sg_uploaded_movie_mp4.Attachment.id", id},
                        {"sg_uploaded_movie_mp4",
                         media(id, QString("v%1.mp4").arg(id), QJsonArray{40, 60 + 40 * i, 90})}});
    }
    QJsonArray shots;
    QJsonArray shotRefs;
    const int orders[] = {3, 1, 2};
    for (int i = 0; i < 3; ++i) {
        const int shot = 71 + i;
        shots.append(QJsonObject{{"id", shot},
                                 {"code", QString("sh%1").arg(shot)},
                                 {"project", flowRef("Project", 12)},
                                 {"sg_sequence.Sequence.id", 7},
                                 {"sg_cut_in", 1001},
                                 {"sg_cut_out", 1100},
                                 {"sg_cut_order", orders[i]}});
        shotRefs.append(QJsonObject{{"id", shot}, {"name", QString("sh%1").arg(shot)}});
        versions.append(
            QJsonObject{{"id", 700 + shot},
                        {"code", QString("sh%1_v1").arg(shot)},
                        {"cached_display_name", QString("sh%1_v1").arg(shot)},
                        {"image", ""},
                        {"created_at", "2024-03-05T10:00:00Z"},
                        {"project", flowRef("Project", 12)},
                        {"entity", QJsonObject{{"id", shot}, {"type", "Shot"}, {"name", "sh"}}},
                        {"sg_first_frame", 993},
                        {"sg_uploaded_movie_mp4.Attachment.id", 700 + shot},
                        {"sg_uploaded_movie_mp4", media(700 + shot, QString("sh%1.mp4").arg(shot),
                                                        QJsonArray{90 + 40 * i, 50, 40})}});
    }
    return QJsonObject{
        {"site", QJsonObject{{"version", QJsonArray{8, 40, 0}}}},
        {"statuses", QJsonObject{{"rev", "Revision"}, {"fin", "Final"}}},
        {"users", QJsonArray{QJsonObject{{"login", "ann"}, {"password", "PW-ANN-1"}},
                             QJsonObject{{"login", "ben"}, {"password", "PW-BEN-1"}}}},
        {"movies", movies},
        {"entities",
         QJsonObject{{"HumanUser", QJsonArray{}},
                     {"Group", QJsonArray{}},
                     {"Project", QJsonArray{QJsonObject{{"id", 12},
                                                        {"cached_display_name", "Show"},
                                                        {"image", ""},
                                                        {"archived", false},
                                                        {"is_template", false},
                                                        {"name", "Show"}}}},
                     {"Playlist", QJsonArray{QJsonObject{{"id", 5},
                                                         {"cached_display_name", "Dailies 5"},
                                                         {"project", flowRef("Project", 12)}}}},
                     {"Sequence", QJsonArray{QJsonObject{{"id", 7},
                                                         {"code", "sq7"},
                                                         {"image", ""},
                                                         {"description", ""},
                                                         {"project", flowRef("Project", 12)},
                                                         {"shots", shotRefs}}}},
                     {"Shot", shots},
                     {"Version", versions},
                     {"Note", QJsonArray{}},
                     {"Attachment", QJsonArray{}}}}};
}

//! One player: flow_peer on the test's display with a home, a user name and the test's
//! certificate authority of its own, nothing else set up.
class Player : public PeerProcess {
public:
    Player(const QString& user, const QString& caBundle, const QStringList& arguments)
        : PeerProcess(MIRELO_FLOW_PEER, arguments, identity(user, caBundle), stepBoundMs)
        , user(user) {}

    bool shows(const std::function<bool(const QJsonObject&)>& condition, const char* what) {
        return PeerProcess::shows(condition, stepBoundMs,
                                  user.toStdString() + " never showed " + what) >= 0;
    }
    //! The open message box's "TITLE | TEXT", its picture saved; waits for it to come up.
    QByteArray box(const QString& path) {
        QByteArray line;
        mirelo::test::waitUntil(
            [&] {
                line = command("box " + path.toUtf8());
                return line != "no box";
            },
            stepBoundMs);
        return line;
    }

    QString user;

private:
    static QProcessEnvironment identity(const QString& user, const QString& caBundle) {
        QProcessEnvironment environment;
        environment.insert("USER", user);
        environment.insert("CA_BUNDLE", caBundle);
        return environment;
    }
};

QJsonArray itemsOf(const QJsonObject& state) {
    return state.value("items").toArray();
}

//! The Flow version items (not the sequence item) and who owns each.
QStringList owners(const QJsonObject& state) {
    QStringList found;
    for (const QJsonValue& value : itemsOf(state)) {
        const QJsonObject item = value.toObject();
        if (-1 != item.value("version").toInt()) {
            found << QString::number(item.value("version").toInt()) + " " +
                         item.value("owner").toString();
        }
    }
    found.sort();
    return found;
}

QStringList ownedBy(const QString& owner) {
    QStringList expected;
    for (int version : {51, 52, 771, 772, 773}) {
        expected << QString::number(version) + " " + owner;
    }
    return expected;
}

//! The session token of a read's credentials.
QString tokenOf(const QJsonObject& call) {
    return call.value("params").toArray().at(0).toObject().value("session_token").toString();
}

//! A read of one version's media fields alone: a link refresh.
bool isLinkRead(const QJsonObject& call) {
    const QJsonObject query = call.value("params").toArray().at(1).toObject();
    const QJsonArray fields = query.value("return_fields").toArray();
    return "Version" == query.value("type").toString() && !fields.isEmpty() &&
           !fields.contains("project") && !fields.contains("entity") &&
           fields.at(0).toString().startsWith("sg_uploaded_movie");
}

} // namespace

TEST(FlowSessionPlayers, APlaylistAndASequenceAddedByOneAreOwnedByItThenTakenByTheOther) {
    mirelo::test::TestCertificates certificates;
    ASSERT_TRUE(certificates.valid());
    FlowFakeSite site(flowWorld(), certificates);
    ASSERT_NE(0, site.port);
    FakeVexaServer server(certificates);
    ASSERT_GT(server.port, 0);
    mirelo::test::HttpsTestServer webApi(certificates, confirmingSessionRegistration);
    ASSERT_TRUE(webApi.listening());
    const QByteArray servers = "servers " + QByteArray::number(server.port) +
                               " https://vexa.localhost:" + QByteArray::number(webApi.port());

    Player a("anna", certificates.caPath(), {"--at", "0"});
    Player b("ben", certificates.caPath(), {"--at", "720"});
    ASSERT_TRUE(a.started && b.started);
    ASSERT_TRUE(mirelo::test::waitUntil(
        [&] { return "ok" == a.command("ready") && "ok" == b.command("ready"); }, stepBoundMs));
    ASSERT_EQ("ok", a.command(servers));
    ASSERT_EQ("ok", b.command(servers));

    // A creates the session, B joins with the key A's share bar shows.
    ASSERT_EQ("ok", a.command("create anna account-pw"));
    ASSERT_TRUE(a.shows(
        [](const QJsonObject& s) {
            return s.value("inSession").toBool() && s.value("key").toString().contains('-');
        },
        "the created session's key"));
    const QString key = a.state().value("key").toString();
    ASSERT_EQ("ok", b.command("join " + key.toUtf8()));
    ASSERT_TRUE(b.shows([](const QJsonObject& s) { return s.value("inSession").toBool(); },
                        "the joined session"));

    // A signs in to Flow and adds playlist 5 and sequence 7 from the browser's cells.
    ASSERT_EQ("ok", a.command("signin " + site.siteUrl().toUtf8() + " ann PW-ANN-1"));
    ASSERT_TRUE(a.shows([](const QJsonObject& s) { return s.value("signedIn").toBool(); },
                        "signed in to Flow"));
    const QString memberA = a.state().value("member").toString();
    ASSERT_EQ("ok", a.command("projects"));
    ASSERT_TRUE(a.shows(
        [](const QJsonObject& s) { return QJsonArray{"Show"} == s.value("projects").toArray(); },
        "the project"));
    ASSERT_EQ("ok", a.command("add playlist 12 5 Dailies-5"));
    ASSERT_EQ("ok", a.command("sequences 12"));
    ASSERT_TRUE(a.shows([](const QJsonObject& s) { return 1 == s.value("sequences").toInt(); },
                        "the sequence"));
    ASSERT_EQ("ok", a.command("add sequence 7"));

    // B shows the two versions in a group named after the playlist, in its order, the three
    // shot versions and the sequence item, every version owned by A.
    auto complete = [](const QJsonObject& s) {
        for (const QJsonValue& value : itemsOf(s)) {
            const QJsonObject item = value.toObject();
            if ("sq7" == item.value("name").toString()) {
                return 3 == item.value("members").toArray().size();
            }
        }
        return false;
    };
    // The adder downloads its versions at once and hands their links to the session.
    auto mediaRequests = [&] {
        for (const QByteArray& line : site.transcriptText().split('\n')) {
            if (line.contains("/media/")) {
                std::cerr << line.left(300).toStdString() << "\n";
            }
        }
        return 0;
    };
    ASSERT_TRUE(a.shows(complete, "its sequence complete"))
        << (mediaRequests(), QJsonDocument(a.state()).toJson().toStdString());
    ASSERT_TRUE(
        b.shows([&](const QJsonObject& s) { return complete(s) && ownedBy(memberA) == owners(s); },
                "A's items, owned by A, and the sequence complete"))
        << (mediaRequests(), QJsonDocument(a.state()).toJson().toStdString());
    const QJsonObject shown = b.state();
    QStringList dailies;
    QJsonObject sequenceItem;
    int sequenceIndex = -1;
    for (int i = 0; i < itemsOf(shown).size(); ++i) {
        const QJsonObject item = itemsOf(shown).at(i).toObject();
        if (5 == item.value("playlist").toInt()) {
            dailies << item.value("name").toString();
            EXPECT_TRUE(item.value("groups").toArray().contains("Dailies-5"))
                << QJsonDocument(item).toJson().toStdString();
        }
        if ("sq7" == item.value("name").toString()) {
            sequenceItem = item;
            sequenceIndex = i;
        }
    }
    EXPECT_EQ((QStringList{"dailies_v51", "dailies_v52"}), dailies);
    // Members in cut order (shots 72, 73, 71), each trimmed to frames 1001 to 1100.
    QJsonArray expectedMembers;
    for (int version : {772, 773, 771}) {
        expectedMembers.append(QJsonObject{{"version", version}, {"in", 8}, {"out", 8}});
    }
    EXPECT_EQ(expectedMembers, sequenceItem.value("members").toArray());

    // B plays the sequence from its start, once its own downloads are read: the first shot's
    // frame 1001.
    ASSERT_TRUE(b.shows(
        [](const QJsonObject& s) {
            for (const QJsonValue& value : itemsOf(s)) {
                const QJsonObject item = value.toObject();
                if (-1 != item.value("version").toInt() && 116 != item.value("frames").toInt()) {
                    return false;
                }
            }
            return true;
        },
        "its movies downloaded and read"));
    ASSERT_EQ("ok", b.command("item " + QByteArray::number(sequenceIndex)));
    ASSERT_TRUE(b.shows(
        [&](const QJsonObject& s) {
            return sequenceIndex == s.value("current").toInt() && s.value("media").toBool();
        },
        "the sequence open"));
    const QString firstFrame = shotPath("flow_session_sequence_first_frame.png");
    ASSERT_EQ("ok", b.command("shot " + firstFrame.toUtf8()));
    EXPECT_FALSE(QImage(firstFrame).isNull());

    // A logs out: nobody owns B's items.
    ASSERT_EQ("ok", a.command("trigger actionLogout"));
    ASSERT_TRUE(b.shows([](const QJsonObject& s) { return ownedBy("NO_OWNER") == owners(s); },
                        "its items without owner"));

    // B signs in, takes them and refreshes: the link reads carry B's token.
    const int readsBefore = site.calls("read").size();
    ASSERT_EQ("ok", b.command("signin " + site.siteUrl().toUtf8() + " ben PW-BEN-1"));
    ASSERT_TRUE(b.shows([](const QJsonObject& s) { return s.value("signedIn").toBool(); },
                        "signed in to Flow"));
    const QString memberB = b.state().value("member").toString();
    ASSERT_EQ("ok", b.command("take"));
    EXPECT_EQ("Flow file ownership changes | 5 media item(s) changed ownership",
              b.box(shotPath("flow_session_take.png")).toStdString());
    ASSERT_TRUE(b.shows([&](const QJsonObject& s) { return ownedBy(memberB) == owners(s); },
                        "its items owned by itself"));
    ASSERT_TRUE(a.shows([&](const QJsonObject& s) { return ownedBy(memberB) == owners(s); },
                        "B as the owner"));
    ASSERT_EQ("ok", b.command("trigger actionReset_Transfer_URLs"));
    EXPECT_TRUE(b.box(shotPath("flow_session_refresh.png")).startsWith("Refresh URL'S | "));

    QString tokenA;
    QStringList linkTokens;
    auto readLinks = [&] {
        tokenA.clear();
        linkTokens.clear();
        const QList<QJsonObject> reads = site.calls("read");
        for (int i = 0; i < reads.size(); ++i) {
            if (i < readsBefore && tokenA.isEmpty()) {
                tokenA = tokenOf(reads[i]);
            }
            if (i >= readsBefore && isLinkRead(reads[i])) {
                linkTokens << tokenOf(reads[i]);
            }
        }
        return linkTokens.size() >= 10;
    };
    mirelo::test::waitUntil(readLinks, stepBoundMs);
    ASSERT_GE(linkTokens.size(), 10) << "five links at the take, five at the refresh";
    linkTokens.removeDuplicates();
    ASSERT_EQ(1, linkTokens.size());
    EXPECT_NE(tokenA, linkTokens[0]);
    EXPECT_FALSE(linkTokens[0].isEmpty());

    // A signs in again, opens version 51, types a note on its frame and draws across it;
    // "Flow" -> "Export" gives "Publish to Flow" that note, "Final" is chosen, Publish.
    ASSERT_EQ("ok", a.command("signin " + site.siteUrl().toUtf8() + " ann PW-ANN-1"));
    ASSERT_TRUE(a.shows([](const QJsonObject& s) { return s.value("signedIn").toBool(); },
                        "signed in to Flow again"));
    int dailies51 = -1;
    const QJsonArray itemsA = itemsOf(a.state());
    for (int i = 0; i < itemsA.size(); ++i) {
        if (51 == itemsA.at(i).toObject().value("version").toInt()) {
            dailies51 = i;
        }
    }
    ASSERT_NE(-1, dailies51);
    ASSERT_EQ("ok", a.command("item " + QByteArray::number(dailies51)));
    ASSERT_TRUE(a.shows(
        [&](const QJsonObject& s) {
            return dailies51 == s.value("current").toInt() && s.value("media").toBool();
        },
        "version 51 open"));
    ASSERT_EQ("ok", a.command("note The sky is too dark"));
    ASSERT_TRUE(
        a.shows([](const QJsonObject& s) { return 1 == s.value("notes").toInt(); }, "its note"));
    ASSERT_EQ("ok", a.command("draw 0.2 0.4 0.8 0.6"));
    ASSERT_TRUE(a.shows(
        [&](const QJsonObject& s) {
            return 1 == itemsOf(s).at(dailies51).toObject().value("annotated").toInt();
        },
        "its stroke"))
        << QJsonDocument(a.state()).toJson().toStdString();
    const QString noted = shotPath("flow_session_note_a.png");
    ASSERT_EQ("ok", a.command("shot " + noted.toUtf8()));
    const QList<QJsonObject> updatesBefore = site.calls("update");
    const QList<QJsonObject> createsBefore = site.calls("create");
    ASSERT_EQ("ok", a.command("trigger actionExportShotgun"));
    QByteArray chosen;
    ASSERT_TRUE(mirelo::test::waitUntil(
        [&] {
            chosen = a.command("status 0 fin");
            return "updating" != chosen && "no row" != chosen;
        },
        stepBoundMs))
        << chosen.toStdString();
    ASSERT_EQ("ok", chosen.toStdString());
    EXPECT_EQ("ok 1", a.command("publish").toStdString());
    const QByteArray closing = a.box(shotPath("flow_session_published.png"));

    EXPECT_EQ("Flow Notes", closing.left(closing.indexOf(" | ")).toStdString())
        << closing.toStdString() << site.transcriptText().toStdString();

    // At the site: the version's status, the note on version 51 and its frame's three steps.
    const QList<QJsonObject> updates = site.calls("update");
    ASSERT_EQ(updatesBefore.size() + 1, updates.size());
    const QJsonObject update = updates.last().value("params").toArray().at(1).toObject();
    EXPECT_EQ("Version", update.value("type").toString().toStdString());
    EXPECT_EQ(51, update.value("id").toInt());
    EXPECT_EQ(R"([{"field_name":"sg_status_list","value":"fin"}])",
              QJsonDocument(update.value("fields").toArray())
                  .toJson(QJsonDocument::Compact)
                  .toStdString());
    const QList<QJsonObject> creates = site.calls("create");
    ASSERT_EQ(createsBefore.size() + 1, creates.size());
    const QJsonObject create = creates.last().value("params").toArray().at(1).toObject();
    EXPECT_EQ("Note", create.value("type").toString().toStdString());
    QString content;
    for (const QJsonValue& field : create.value("fields").toArray()) {
        if ("content" == field.toObject().value("field_name").toString()) {
            content = field.toObject().value("value").toString();
        }
    }
    EXPECT_TRUE(content.contains("The sky is too dark")) << content.toStdString();
    QStringList steps;
    QString stored;
    for (const QJsonObject& entry : site.entries()) {
        if (entry.contains("upload")) {
            steps << entry.value("upload").toString();
            if ("upload_put" == entry.value("upload").toString()) {
                stored = entry.value("stored").toString();
            }
        }
    }
    EXPECT_EQ("upload_link_info,upload_put,upload_link_file", steps.join(",").toStdString());
    const QImage frame(stored);
    EXPECT_FALSE(frame.isNull()) << stored.toStdString();
    frame.save(shotPath("flow_session_uploaded_frame.png"));
    EXPECT_EQ("", site.deviations().toStdString());
}
