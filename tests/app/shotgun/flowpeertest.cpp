// The Flow client in the built player, started from an empty home as a new user starts it: a
// password sign-in with a two-factor code against the strict local Flow site, its projects, a
// playlist's versions and a version's notes, the host-id switch refused while signed in, and
// the logout.

#include "flowfakesite.h"

#include "tests/app/support/peerprocess.h"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

using flowtest::FlowFakeSite;
using flowtest::waitFor;
using mirelo::apptest::PeerProcess;

namespace {

// Makes the output folder on each call, because saving a picture does not create missing folders.
// mkpath also succeeds when the folder is already there, so repeated calls do no harm.
QString shotPath(const QString& name) {
    QDir().mkpath(MIRELO_TEST_OUTPUT);
    return QString(MIRELO_TEST_OUTPUT) + "/" + name;
}

//! The open message box's "TITLE | TEXT", its picture saved; waits for it to come up.
QByteArray box(PeerProcess& peer, const QString& path) {
    QByteArray line;
    // The result of the wait is dropped on purpose: after ten seconds without a box the last
    // answer, "no box", is returned, and the caller's comparison fails with that text in its
    // message. Each poll sends the command again with the same path.
    waitFor(
        [&] {
            line = peer.command("box " + path.toUtf8());
            return line != "no box";
        },
        10000);
    return line;
}

} // namespace

// The id-and-type pair by which the records below point at one another. Notes and attachments are
// reached through these pairs, so an id here has to match the record it is meant for, as 41 and 60
// do.
QJsonObject ref(const char* type, int id) {
    return QJsonObject{{"id", id}, {"type", type}};
}

//! Two projects; playlist 7 of project 12 holding two versions with media; a note with two
//! framed attachments on version 41.
QJsonObject browsed() {
    QJsonArray projects;
    // Gives ids 12 and 13 with the names "Show 0" and "Show 1". The test compares the names as an
    // ordered list, so the order of appending matters.
    for (int i = 0; i < 2; ++i) {
        projects.append(QJsonObject{{"id", 12 + i},
                                    {"cached_display_name", QString("Show %1").arg(i)},
                                    {"image", ""},
                                    {"archived", false},
                                    {"is_template", false},
                                    {"name", QString("Show %1").arg(i)}});
    }
    QJsonArray versions;
    // Both versions link to project 12 and playlist 7, which is what lets the command "versions 12
    // 7" bring back two rows.
    for (int id : {41, 42}) {
        versions.append(QJsonObject{{"id", id},
                                    {"cached_display_name", QString("shot_%1_v1").arg(id)},
                                    {"image", ""},
                                    {"project", ref("Project", 12)},
                                    {"playlists", QJsonArray{ref("Playlist", 7)}},
                                    {"created_at", "2024-03-05T10:00:00Z"},
                                    {"user", QJsonObject{{"name", "Ann"}}},
                                    {"sg_status_list", "rev"},
                                    {"sg_uploaded_movie.Attachment.id", id}});
    }
    QJsonArray attachments;
    // The frame number feeds the id, the file name and the seconds of the time: 12 gives
    // attachment 512, "annotation.12.png" and 11:00:12Z. A number used here therefore needs two
    // digits and has to stay below 60.
    for (int frame : {12, 30}) {
        attachments.append(QJsonObject{
            {"id", 500 + frame},
            {"this_file", QJsonObject{{"url", "https://files.example/file_serve/1"},
                                      {"name", QString("annotation.%1.png").arg(frame)}}},
            {"image", ""},
            {"created_at", QString("2024-03-05T11:00:%1Z").arg(frame)},
            {"created_by", QJsonObject{}},
            {"created_by.HumanUser.image", ""},
            {"attachment_links", QJsonArray{ref("Note", 60)}},
            {"attachment_links.Note.note_links", QJsonArray{ref("Version", 41)}}});
    }
    return QJsonObject{
        {"Project", projects},
        {"Version", versions},
        {"Note", QJsonArray{QJsonObject{{"id", 60},
                                        {"content", "Warmer key light"},
                                        {"created_at", "2024-03-05T11:00:00Z"},
                                        {"created_by", QJsonObject{{"name", "Ben"}}},
                                        {"created_by.HumanUser.image", ""},
                                        {"client_note", ""},
                                        {"note_links", QJsonArray{ref("Version", 41)}}}}},
        {"Attachment", attachments}};
}

// One player runs through the whole story, and each step builds on the state the one before left.
// "ok" answers the command itself; what the site sends back shows up later in the peer's state, so
// the requests are followed by a wait on that state before anything is compared.
TEST(FlowPeer, APasswordSignInWithACodeThenTheHostIdSwitchAndTheLogout) {
    // Declared before the site and the peer, which both use it, and so destroyed after them.
    mirelo::test::TestCertificates certificates;
    ASSERT_TRUE(certificates.valid());
    QJsonArray humans;
    // Three active people and the one group added below make the four users that the sign-in waits
    // for.
    for (int i = 0; i < 3; ++i) {
        humans.append(QJsonObject{
            {"id", 10 + i}, {"name", QString("Person %1").arg(i)}, {"sg_status_list", "act"}});
    }
    FlowFakeSite site(
        QJsonObject{
            {"site", QJsonObject{{"version", QJsonArray{8, 40, 0}}}},
            {"statuses", QJsonObject{{"rev", "Pending Review"}}},
            {"users", QJsonArray{QJsonObject{
                          {"login", "ann"}, {"password", "PW-SECRET-1"}, {"code", "123456"}}}},
            {"entities",
             [&] {
                 // browsed() holds no people or groups, so they are added here. The lambda is
                 // called on the spot, because insert cannot be written inside the initialiser.
                 QJsonObject entities = browsed();
                 entities.insert("HumanUser", humans);
                 entities.insert("Group", QJsonArray{QJsonObject{{"id", 1}, {"code", "Lighting"}}});
                 return entities;
             }()}},
        certificates);
    ASSERT_NE(0, site.port);
    QProcessEnvironment environment;
    // Hands the peer the test authority's certificate, since it runs as a process of its own and
    // connects to the site over TLS.
    environment.insert("CA_BUNDLE", certificates.caPath());
    PeerProcess peer(MIRELO_FLOW_PEER, {}, environment, 60000);
    ASSERT_TRUE(peer.started);

    EXPECT_EQ("ok", peer.command("signin " + site.siteUrl().toUtf8() + " ann PW-SECRET-1"));
    // The site's record of ann has a code as well as a password, so the password alone leads to
    // the prompt. The code is sent once the prompt is up.
    ASSERT_GE(peer.shows([](const QJsonObject& s) { return s.value("prompt").toBool(); }, 20000,
                         "the two-factor prompt"),
              0);
    EXPECT_EQ("ok", peer.command("code 123456"));
    // Waits for the session, the people and the statuses together. The state read just after is
    // then complete, and the checks on it need no waits of their own.
    ASSERT_GE(peer.shows(
                  [](const QJsonObject& s) {
                      return s.value("signedIn").toBool() &&
                             4 == s.value("users").toArray().size() &&
                             !s.value("statuses").toObject().isEmpty();
                  },
                  20000, "signed in with the people and the group"),
              0);
    const QJsonObject signedIn = peer.state();
    EXPECT_TRUE(signedIn.value("browser").toArray().contains("LoginSuccess true"));
    EXPECT_EQ("Pending Review", signedIn.value("statuses").toObject().value("rev").toString());
    EXPECT_EQ(16, signedIn.value("hostId").toString().size()) << "made from the site's address";

    EXPECT_EQ("ok", peer.command("projects"));
    ASSERT_GE(peer.shows(
                  [](const QJsonObject& s) {
                      return QJsonArray{"Show 0", "Show 1"} == s.value("projects").toArray();
                  },
                  20000, "the projects"),
              0);
    EXPECT_EQ("ok", peer.command("versions 12 7"));
    ASSERT_GE(
        peer.shows([](const QJsonObject& s) { return 2 == s.value("versions").toArray().size(); },
                   20000, "the playlist's versions"),
        0);
    EXPECT_EQ("ok", peer.command("version 12 41"));
    // Row 0 has to be version 41, the one the note links to. Until the note arrives the chain of
    // at(0) and toObject() yields empty values, so the condition is simply false and the wait goes
    // on.
    ASSERT_GE(peer.shows(
                  [](const QJsonObject& s) {
                      const QJsonArray notes =
                          s.value("versions").toArray().at(0).toObject().value("notes").toArray();
                      return 1 == notes.size() &&
                             2 == notes.at(0).toObject().value("frames").toArray().size();
                  },
                  20000, "the version's note with its two frames"),
              0);
    const QJsonObject note = peer.state()
                                 .value("versions")
                                 .toArray()
                                 .at(0)
                                 .toObject()
                                 .value("notes")
                                 .toArray()
                                 .at(0)
                                 .toObject();
    EXPECT_EQ("Warmer key light", note.value("content").toString());
    EXPECT_EQ("Ben", note.value("author").toString());
    // The client counts frames from zero: 12 and 30 in the file names become 11 and 29. The extra
    // parentheses keep the macro from splitting its arguments at the comma inside the braces.
    EXPECT_EQ((QJsonArray{11, 29}), note.value("frames").toArray());

    EXPECT_EQ("ok", peer.command("trigger actionRandomise_Flow_Host_Id"));
    const QString refusedShot = shotPath("flow_host_id_change_error.png");
    EXPECT_EQ("Flow Host Id Change Error | You cannot change the host Id whilst logged into Flow",
              box(peer, refusedShot).toStdString());
    // Loading the picture back shows that the peer really wrote a readable image, not just that
    // the box had the right text.
    EXPECT_FALSE(QImage(refusedShot).isNull());
    EXPECT_FALSE(peer.state().value("randomiseHostId").toBool());

    EXPECT_EQ("ok", peer.command("trigger actionLogout"));
    ASSERT_GE(peer.shows([](const QJsonObject& s) { return !s.value("signedIn").toBool(); }, 10000,
                         "signed out"),
              0);
    // The logout empties the host id as well, and the action refused above is now accepted: it
    // raises its other box and sets the flag.
    EXPECT_EQ("", peer.state().value("hostId").toString().toStdString());
    EXPECT_EQ("ok", peer.command("trigger actionRandomise_Flow_Host_Id"));
    EXPECT_EQ("Flow Host Id Change | Flow host Id will be randomised",
              box(peer, shotPath("flow_host_id_change.png")).toStdString());
    EXPECT_TRUE(peer.state().value("randomiseHostId").toBool());

    // Read after the last command, so that it covers the requests of the whole run.
    EXPECT_EQ("", site.deviations().toStdString());
    // The password went to the site, over TLS, and the second attempt carried the code.
    const QList<QJsonObject> tokens = site.calls("get_session_token");
    // Two attempts are expected: the one with the password that brought up the prompt, then the
    // one with the code. The assertion also guards the index used below.
    ASSERT_EQ(2, tokens.size());
    EXPECT_EQ("123456",
              tokens[1].value("params").toArray().at(0).toObject().value("auth_token").toString());
}
