// The Flow browser as a new user meets it in the built program, against the strict local Flow
// site: "Flow" → "Browse" from the menu bar; the site, "API Key", the script's name and key
// typed into the sign-in panel; the projects, a project's playlists, a playlist's versions and
// a version with its note, author and frames; Back into the choice and a sequence's shots;
// "Take Ownership Of Files", "Logout", a "Legacy" sign-in through the two-factor prompt and a
// "Desktop App" sign-in from the desktop app's file; and in a case of its own the "Autodesk ID"
// sign-in through the site's web pages in the "Login" web window. Each step is checked in the
// site's transcript.

#include "tests/app/process/playerprocess.h"
#include "tests/app/shotgun/flowfakesite.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QProcess>

#include <cmath>

using namespace mirelo::processtest;
using flowtest::flowRef;

namespace {

//! The shots' colours, by shot: what a frame of each shows.
const QColor shotColours[] = {QColor(200, 40, 40), QColor(40, 200, 40), QColor(40, 40, 200)};

//! Half the colour.
QColor darker(const QColor& colour) {
    return QColor(colour.red() / 2, colour.green() / 2, colour.blue() / 2);
}

//! The versions' movies: 24 frames from Flow frame 1001 for the playlist's, each shot's two takes
//! from 993 in the shot's colour (the older take darker).
QJsonObject movies() {
    QJsonObject made;
    for (int id : {41, 42}) {
        made.insert(
            QString("v%1.mp4").arg(id),
            QJsonObject{{"first", 1001}, {"frames", 24}, {"colour", QJsonArray{90, 90, 40}}});
    }
    for (int i = 0; i < 3; ++i) {
        for (int take = 0; take < 2; ++take) {
            // The older take in a darker shade of the shot's colour.
            const QColor c = take ? shotColours[i] : darker(shotColours[i]);
            made.insert(QString("sh%1_v%2.mp4").arg(i).arg(take),
                        QJsonObject{{"first", 993},
                                    {"frames", 48},
                                    {"colour", QJsonArray{c.red(), c.green(), c.blue()}}});
        }
    }
    return made;
}

//! The share of the picture's pixels near the colour.
double shareOf(const QImage& image, const QColor& colour) {
    if (image.isNull()) {
        return 0;
    }
    qint64 near = 0;
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2) {
            const QColor p = image.pixelColor(x, y);
            if (std::abs(p.red() - colour.red()) + std::abs(p.green() - colour.green()) +
                    std::abs(p.blue() - colour.blue()) <
                40) {
                ++near;
            }
        }
    }
    return double(near) / (double(image.width() / 2) * double(image.height() / 2));
}

//! Whether the site served the movie's bytes.
bool served(const flowtest::FlowFakeSite& site, const QString& movie) {
    for (const QJsonObject& entry : site.entries()) {
        if (entry.value("method").toString() == "GET" &&
            entry.value("path").toString() == "/media/" + movie &&
            (entry.value("status").toInt() == 200 || entry.value("status").toInt() == 206)) {
            return true;
        }
    }
    return false;
}

//! Two projects; three playlists of the first, the first holding two versions, the first of
//! them with a note of two frames; a sequence of three shots with two versions each; a user
//! whose password sign-in asks for a code, and the desktop app's token.
QJsonObject flowWorld() {
    const QJsonArray projects = flowtest::browsedProjects();
    const QJsonArray playlists = flowtest::browsedPlaylists();
    QJsonArray versions;
    for (int id : {41, 42}) {
        QJsonObject version = flowtest::browsedVersion(id, "Ann");
        version["sg_uploaded_movie"] = QJsonObject{{"url", QString("$MOVIE:v%1.mp4").arg(id)}};
        version["sg_first_frame"] = 1001;
        versions.append(version);
    }
    QJsonArray shots;
    QJsonArray shotRefs;
    for (int i = 0; i < 3; ++i) {
        shots.append(QJsonObject{{"id", 30 + i},
                                 {"code", QString("sh%1").arg(i)},
                                 {"image", ""},
                                 {"project", flowRef("Project", 12)},
                                 {"sg_sequence.Sequence.id", 20},
                                 {"sg_cut_in", 1001},
                                 {"sg_cut_out", 1024},
                                 {"sg_cut_order", 3 - i}});
        shotRefs.append(QJsonObject{{"id", 30 + i}, {"name", QString("sh%1").arg(i)}});
        for (int take = 0; take < 2; ++take) {
            versions.append(QJsonObject{
                {"id", 300 + 10 * i + take},
                {"cached_display_name", QString("sh%1_v%2").arg(i).arg(take)},
                {"code", QString("sh%1_v%2").arg(i).arg(take)},
                {"created_at", QString("2024-03-0%1T10:00:00Z").arg(take + 1)},
                {"project", flowRef("Project", 12)},
                {"entity", QJsonObject{{"id", 30 + i}, {"type", "Shot"}, {"name", "sh"}}},
                {"sg_uploaded_movie.Attachment.id", 300 + 10 * i + take},
                {"sg_uploaded_movie",
                 QJsonObject{{"url", QString("$MOVIE:sh%1_v%2.mp4").arg(i).arg(take)}}},
                {"sg_first_frame", 993}});
        }
    }
    QJsonArray attachments;
    for (int frame : {12, 42}) {
        attachments.append(QJsonObject{
            {"id", 500 + frame},
            {"this_file",
             QJsonObject{{"url", QString("$SITE/file_serve/attachment/%1").arg(500 + frame)},
                         {"name", QString("annotation.%1.png").arg(frame)}}},
            {"image", QString("$SITE/images/frame%1.png?sig=S").arg(frame)},
            {"created_at", QString("2024-03-05T11:00:%1Z").arg(frame)},
            {"created_by", QJsonObject{}},
            {"created_by.HumanUser.image", ""},
            {"attachment_links", QJsonArray{flowRef("Note", 60)}},
            {"attachment_links.Note.note_links", QJsonArray{flowRef("Version", 41)}}});
    }
    const QJsonArray notes{QJsonObject{{"id", 60},
                                       {"content", "Warmer key light on the left, please."},
                                       {"created_at", "2024-03-05T11:00:00Z"},
                                       {"created_by", QJsonObject{{"name", "Ben Okafor"}}},
                                       {"created_by.HumanUser.image", "$SITE/images/ben.png?sig=S"},
                                       {"client_note", ""},
                                       {"note_links", QJsonArray{flowRef("Version", 41)}}}};
    const QJsonArray sequences{QJsonObject{{"id", 20},
                                           {"code", "sq1"},
                                           {"image", ""},
                                           {"project", flowRef("Project", 12)},
                                           {"shots", shotRefs}}};
    return QJsonObject{
        {"site", QJsonObject{{"version", QJsonArray{8, 40, 0}}}},
        {"scripts", QJsonArray{QJsonObject{{"name", "review"}, {"key", "KEY-SECRET-1"}}}},
        {"users", QJsonArray{QJsonObject{
                      {"login", "ann"}, {"password", "PW-SECRET-1"}, {"code", "123456"}}}},
        {"issuedTokens", QJsonArray{"DESKTOP-TOKEN-1"}},
        {"statuses", QJsonObject{{"rev", "Pending Review"}}},
        {"images", QJsonObject{{"show0.png", QJsonArray{200, 120, 40}},
                               {"show1.png", QJsonArray{40, 120, 200}},
                               {"ben.png", QJsonArray{90, 160, 90}},
                               {"frame12.png", QJsonArray{160, 60, 60}},
                               {"frame42.png", QJsonArray{60, 60, 160}}}},
        {"attachments",
         QJsonObject{{"512", QJsonArray{160, 60, 60}}, {"542", QJsonArray{60, 60, 160}}}},
        {"movies", movies()},
        {"entities", QJsonObject{{"HumanUser", QJsonArray{}},
                                 {"Group", QJsonArray{}},
                                 {"Project", projects},
                                 {"Playlist", playlists},
                                 {"Version", versions},
                                 {"Note", notes},
                                 {"Attachment", attachments},
                                 {"Sequence", sequences},
                                 {"Shot", shots}}}};
}

//! The queries of the site's "read" calls of one entity type, in order.
QList<QJsonObject> readsOf(const flowtest::FlowFakeSite& site, const QString& type) {
    QList<QJsonObject> found;
    for (const QJsonObject& read : site.calls("read")) {
        const QJsonObject query = read.value("params").toArray().at(1).toObject();
        if (query.value("type").toString() == type) {
            found << query;
        }
    }
    return found;
}

//! The first value of the query's condition on `path`, or null.
QJsonValue conditionValue(const QJsonObject& query, const QString& path) {
    for (const QJsonValue& condition :
         query.value("filters").toObject().value("conditions").toArray()) {
        if (condition.toObject().value("path").toString() == path) {
            return condition.toObject().value("values").toArray().at(0);
        }
    }
    return QJsonValue();
}

//! The session token of a call's credentials.
QString tokenOf(const QJsonObject& call) {
    return call.value("params").toArray().at(0).toObject().value("session_token").toString();
}

//! The middle of the list's row (rows are 106 pixels high below the 49 of the bar).
QPoint row(int index) {
    return QPoint(300, 102 + 106 * index);
}

//! How many rows, from the first, the browser's list shows with the light text of a control at
//! their right ("Add To Session", a shot's version list); none while the list waits for the
//! site's answer.
int rowsWithControls(const QImage& shot) {
    int rows = 0;
    for (; row(rows).y() + 50 < shot.height(); ++rows) {
        int light = 0;
        for (int y = row(rows).y() - 50; y < row(rows).y() + 50; ++y) {
            for (int x = shot.width() - 160; x < shot.width() - 10; ++x) {
                light += qGray(shot.pixel(x, y)) > 150 ? 1 : 0;
            }
        }
        if (light < 15) {
            break;
        }
    }
    return rows;
}

//! The light pixels in the middle third of the picture, the rows a message is written in.
int lightInTheMiddle(const QImage& shot) {
    int light = 0;
    for (int y = shot.height() / 3; y < shot.height() * 2 / 3; ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            light += qGray(shot.pixel(x, y)) > 150 ? 1 : 0;
        }
    }
    return light;
}

class FlowProcess : public ::testing::Test {
protected:
    void SetUp() override {
        emptyHome();
        for (const char* tool : {"xwininfo", "xprop", "import"}) {
            if (!mirelo::test::haveProgram(tool)) {
                MIRELO_SKIP_MISSING() << tool << " missing";
            }
        }
        // Made after the home is emptied, which takes the temporary folder with it.
        certificates = std::make_unique<mirelo::test::TestCertificates>();
        ASSERT_TRUE(certificates->valid());
        site = std::make_unique<flowtest::FlowFakeSite>(flowWorld(), *certificates);
        ASSERT_NE(0, site->port);
    }
    void TearDown() override {
        if (site) {
            EXPECT_EQ("", site->deviations().toStdString());
        }
    }
    //! The program started as a new user starts it, the release notes closed.
    void start() {
        qputenv("CA_BUNDLE", certificates->caPath().toLocal8Bit());
        player = std::make_unique<PlayerProcess>(QStringList{});
        qunsetenv("CA_BUNDLE");
        ASSERT_TRUE(waitFor([&] { return !player->mainWindowId().isEmpty(); }, 60000))
            << "no main window";
        ASSERT_TRUE(closeReleaseNotesIfShown(*player));
        ASSERT_TRUE(settled(player->mainWindowId())) << "the main window does not settle";
    }
    //! Waits for the window titled so; its id, empty after the time.
    QString window(const QString& title, int timeoutMs = 20000) {
        return player->waitForWindow(title, timeoutMs);
    }
    //! Waits until the site has answered `count` reads of the type.
    bool reads(const QString& type, int count) {
        return waitFor([&] { return readsOf(*site, type).size() >= count; }, 20000);
    }
    //! Waits until the window's picture holds still, laid out and drawn for the input meant for
    //! it; false after the time.
    bool settled(const QString& windowId) {
        return !PlayerProcess::waitForStill(windowId, 30000).isNull();
    }
    //! Waits until the browser's list shows `count` rows with their controls, the site's answer
    //! in them, its picture saved under `name`; false after the time.
    bool listShows(const QString& browser, int count, const QString& name) {
        return waitFor(
            [&] {
                return count ==
                       rowsWithControls(PlayerProcess::screenshot(browser, outputPath(name)));
            },
            30000);
    }
    //! Waits until the browser's projects show both pictures the site serves for them, saved
    //! under `name`; false after the time.
    bool projectPicturesShown(const QString& browser, const QString& name) {
        return waitFor(
            [&] {
                const QImage shot = PlayerProcess::screenshot(browser, outputPath(name));
                return shareOf(shot, QColor(200, 120, 40)) > 0.02 &&
                       shareOf(shot, QColor(40, 120, 200)) > 0.02;
            },
            60000);
    }
    //! Double-clicks the window's point and waits for the browser's title to become `title`.
    QString doubleClickInto(const QString& browser, const QPoint& point, const QString& title) {
        PlayerProcess::doubleClick(browser, point);
        return window(title);
    }

    std::unique_ptr<mirelo::test::TestCertificates> certificates;
    std::unique_ptr<flowtest::FlowFakeSite> site;
    std::unique_ptr<PlayerProcess> player;
};

} // namespace

TEST_F(FlowProcess, ANewUserBrowsesFlowAndSignsInWithAKeyAPasswordAndTheDesktopApp) {
    ASSERT_NO_FATAL_FAILURE(start());
    QString browser = openFlowMenuEntry(*player, 0, "Flow");
    ASSERT_FALSE(browser.isEmpty()) << "\"Flow\" → \"Browse\" showed no browser window";
    ASSERT_TRUE(settled(browser));

    // The site; the style "API Key"; its name and key; Login.
    ASSERT_TRUE(typeKeys(browser, "^a" + site->siteUrl() + "\t\v\treview\tKEY-SECRET-1"));
    PlayerProcess::waitForStill(browser, 10000, outputPath("flow_sign_in_typed.png"));
    ASSERT_TRUE(typeKeys(browser, "\t "));
    browser = window("Flow - Projects", 30000);
    ASSERT_FALSE(browser.isEmpty()) << "no projects view";
    ASSERT_TRUE(reads("Project", 1));
    EXPECT_TRUE(projectPicturesShown(browser, "flow_projects.png")) << "no project's picture";
    EXPECT_FALSE(PlayerProcess::screenshot(browser, outputPath("flow_projects.png")).isNull());
    const QList<QJsonObject> tokens = site->calls("get_session_token");
    ASSERT_EQ(1, tokens.size());
    EXPECT_EQ("review", tokens[0]
                            .value("params")
                            .toArray()
                            .at(0)
                            .toObject()
                            .value("script_name")
                            .toString()
                            .toStdString());

    // The first project, its playlists, the first playlist's versions.
    browser = doubleClickInto(browser, row(0), "Flow - Versions, Playlists, or Sequences");
    ASSERT_FALSE(browser.isEmpty()) << "no choice after the project";
    ASSERT_FALSE(
        PlayerProcess::waitForStill(browser, 30000, outputPath("flow_choice.png")).isNull())
        << "the choice does not settle";
    browser = doubleClickInto(browser, row(1), "Flow - Playlists");
    ASSERT_FALSE(browser.isEmpty());
    ASSERT_TRUE(reads("Playlist", 1));
    EXPECT_EQ(flowRef("Project", 12), conditionValue(readsOf(*site, "Playlist").last(), "project"));
    ASSERT_TRUE(listShows(browser, 3, "flow_playlists.png")) << "the playlists are not shown";
    browser = doubleClickInto(browser, row(0), "Flow - Versions");
    ASSERT_FALSE(browser.isEmpty());
    ASSERT_TRUE(reads("Version", 1));
    EXPECT_EQ(flowRef("Playlist", 7),
              conditionValue(readsOf(*site, "Version").last(), "playlists"));
    ASSERT_TRUE(listShows(browser, 2, "flow_playlist_versions.png"))
        << "the playlist's versions are not shown";
    const int width =
        PlayerProcess::screenshot(browser, outputPath("flow_playlist_versions.png")).width();
    ASSERT_GT(width, 200);

    // "Add To Session" on the first version: it is read for its media, which downloads and
    // plays.
    const int addReads = readsOf(*site, "Version").size();
    PlayerProcess::click(browser, QPoint(width - 58, row(0).y()));
    ASSERT_TRUE(waitFor([&] { return served(*site, "v41.mp4"); }, 30000)) << "no download";
    const QList<QJsonObject> added = readsOf(*site, "Version").mid(addReads);
    ASSERT_FALSE(added.isEmpty());
    EXPECT_EQ(41, conditionValue(added[0], "id").toInt());
    ASSERT_TRUE(waitFor([] { return readEngineLog().contains("First frame shown"); }, 60000))
        << "the version does not play";
    QImage playing;
    waitFor(
        [&] {
            playing = PlayerProcess::screenshot(player->mainWindowId(),
                                                outputPath("flow_version_playing.png"));
            return shareOf(playing, QColor(90, 90, 40)) > 0.05;
        },
        30000);
    EXPECT_GT(shareOf(playing, QColor(90, 90, 40)), 0.05) << "its frame is not shown";
    // The playing main window came up over the browser: "Flow" → "Browse" raises it again.
    browser = openFlowMenuEntry(*player, 0, "Flow - Versions");
    ASSERT_FALSE(browser.isEmpty());
    ASSERT_TRUE(settled(browser));

    // A version opened: it is read again with its note and the note's frames.
    const int versionReads = readsOf(*site, "Version").size();
    browser = doubleClickInto(browser, row(0), "Flow - Version");
    ASSERT_FALSE(browser.isEmpty()) << "no version view";
    ASSERT_TRUE(reads("Attachment", 1));
    const QList<QJsonObject> versionRead = readsOf(*site, "Version").mid(versionReads);
    ASSERT_FALSE(versionRead.isEmpty());
    EXPECT_EQ(41, conditionValue(versionRead[0], "id").toInt());
    EXPECT_EQ(flowRef("Version", 41), conditionValue(readsOf(*site, "Note").last(), "note_links"));
    // The note's author and its frames, whose pictures the site serves after the reads.
    QImage version;
    EXPECT_TRUE(waitFor(
        [&] {
            version =
                PlayerProcess::screenshot(browser, outputPath("flow_process_version_view.png"));
            return shareOf(version, QColor(90, 160, 90)) > 0.002 &&
                   shareOf(version, QColor(160, 60, 60)) > 0.01 &&
                   shareOf(version, QColor(60, 60, 160)) > 0.01;
        },
        30000))
        << "the note's author or frames are not shown";
    ASSERT_FALSE(version.isNull());
    // The second frame, double-clicked, opens the frame viewer on its full picture, which the
    // site serves only with its session cookie.
    const QString frame = [&] {
        PlayerProcess::doubleClick(browser, QPoint(361, 248));
        return window("Frame 42", 10000);
    }();
    ASSERT_FALSE(frame.isEmpty()) << "no frame viewer";
    ASSERT_TRUE(waitFor(
        [&] {
            for (const QJsonObject& entry : site->entries()) {
                if (entry.value("path").toString() == "/file_serve/attachment/542" &&
                    entry.value("status").toInt() == 200) {
                    return true;
                }
            }
            return false;
        },
        10000))
        << "the full picture was not fetched";
    // The viewer asks the cache again every two seconds until the picture is there.
    EXPECT_TRUE(waitFor(
        [&] {
            return shareOf(PlayerProcess::screenshot(frame,
                                                     outputPath("flow_process_frame_viewer.png")),
                           QColor(60, 60, 160)) > 0.3;
        },
        8000))
        << "the frame viewer does not show the full picture";
    PlayerProcess::pressKeys(frame, {"Escape"});
    ASSERT_TRUE(waitFor([&] { return player->windowWithTitle("Frame 42").isEmpty(); }, 5000));

    // Back to the versions (read again), the playlists (read again) and the choice.
    const int playlistReads = readsOf(*site, "Playlist").size();
    const int listReads = readsOf(*site, "Version").size();
    const QPoint back(18, 26);
    PlayerProcess::click(browser, back);
    browser = window("Flow - Versions");
    ASSERT_FALSE(browser.isEmpty()) << "Back left no version list";
    ASSERT_TRUE(reads("Version", listReads + 1));
    EXPECT_EQ(flowRef("Playlist", 7), conditionValue(readsOf(*site, "Version").last(), "playlists"))
        << "not the playlist left";
    ASSERT_TRUE(settled(browser));
    PlayerProcess::click(browser, back);
    browser = window("Flow - Playlists");
    ASSERT_FALSE(browser.isEmpty());
    ASSERT_TRUE(reads("Playlist", playlistReads + 1));
    ASSERT_TRUE(settled(browser));
    PlayerProcess::click(browser, back);
    browser = window("Flow - Versions, Playlists, or Sequences");
    ASSERT_FALSE(browser.isEmpty());

    // The sequences of the project, and the shots of the first in their cut.
    ASSERT_TRUE(settled(browser));
    browser = doubleClickInto(browser, row(2), "Flow - Sequences");
    ASSERT_FALSE(browser.isEmpty());
    ASSERT_TRUE(reads("Sequence", 1));
    ASSERT_TRUE(listShows(browser, 1, "flow_sequences.png")) << "the sequence is not shown";
    // "Add To Session": each shot's cut and newest take are read and downloaded, and the
    // sequence item plays them in cut order, the third shot first.
    PlayerProcess::click(browser, QPoint(width - 58, row(0).y()));
    ASSERT_TRUE(waitFor(
        [&] {
            return served(*site, "sh0_v1.mp4") && served(*site, "sh1_v1.mp4") &&
                   served(*site, "sh2_v1.mp4");
        },
        60000))
        << "the shots' newest takes were not downloaded";
    // The sequence item follows the version in the playlist once it holds its shots, each take
    // opened by the engine (a timeline of 48 frames): "Next Movie in Playlist".
    ASSERT_TRUE(waitFor(
        [&] { return player->engineLog().count("Time range: 0.000000/48.000000/24.000000") >= 3; },
        30000))
        << "the shots' takes were not opened";
    PlayerProcess::pressKeys(player->mainWindowId(), {"Next"});
    QImage sequence;
    waitFor(
        [&] {
            sequence = PlayerProcess::screenshot(player->mainWindowId(),
                                                 outputPath("flow_sequence_playing.png"));
            return shareOf(sequence, shotColours[2]) > 0.05 &&
                   shareOf(sequence, shotColours[0]) < 0.01;
        },
        20000);
    EXPECT_GT(shareOf(sequence, shotColours[2]), 0.05) << "not the first shot of the cut";
    EXPECT_LT(shareOf(sequence, shotColours[0]), 0.01);
    // Its last frame is the last shot of the cut, the first shot of the sequence.
    PlayerProcess::pressKeys(player->mainWindowId(), {"End"});
    EXPECT_TRUE(waitFor(
        [&] {
            const QImage last = PlayerProcess::screenshot(
                player->mainWindowId(), outputPath("flow_sequence_last_frame.png"));
            return shareOf(last, shotColours[0]) > 0.05 && shareOf(last, shotColours[2]) < 0.01;
        },
        10000))
        << "the sequence does not end on the last shot of the cut";
    browser = openFlowMenuEntry(*player, 0, "Flow - Sequences");
    ASSERT_FALSE(browser.isEmpty());
    ASSERT_TRUE(settled(browser));
    browser = doubleClickInto(browser, row(0), "Flow - Shots");
    ASSERT_FALSE(browser.isEmpty());
    // The shots of the sequence (the reads of each shot's cut name no sequence).
    ASSERT_TRUE(waitFor(
        [&] {
            for (const QJsonObject& query : readsOf(*site, "Shot")) {
                if (20 == conditionValue(query, "sg_sequence.Sequence.id").toInt()) {
                    return true;
                }
            }
            return false;
        },
        20000))
        << "the sequence's shots were not read";
    ASSERT_TRUE(listShows(browser, 3, "flow_shots.png")) << "the shots are not shown";
    // The first shot's row plays its newest take; its combo switches to the older one, which is
    // read and downloaded.
    const int takeReads = readsOf(*site, "Version").size();
    const QString takeList = clickForPopup(*player, browser, QPoint(width - 90, row(0).y() + 29),
                                           outputPath("flow_shot_versions.png"));
    ASSERT_FALSE(takeList.isEmpty()) << "no version list";
    // Return once the list has moved to the older take.
    const QImage newestChosen = PlayerProcess::waitForStill(takeList, 10000);
    ASSERT_FALSE(newestChosen.isNull()) << "the version list does not settle";
    PlayerProcess::pressKeys(browser, {"Down"});
    ASSERT_TRUE(waitFor(
        [&] {
            const QImage now = PlayerProcess::waitForStill(takeList, 10000);
            return changedShare(newestChosen, now, now.rect()) > 0.01;
        },
        10000))
        << "Down did not move in the version list";
    PlayerProcess::pressKeys(browser, {"Return"});
    ASSERT_TRUE(waitFor([&] { return served(*site, "sh0_v0.mp4"); }, 30000))
        << "the older take was not downloaded";
    const QList<QJsonObject> takes = readsOf(*site, "Version").mid(takeReads);
    ASSERT_FALSE(takes.isEmpty());
    EXPECT_EQ(300, conditionValue(takes[0], "id").toInt());
    // The sequence item now ends on the older take.
    EXPECT_TRUE(waitFor(
        [&] {
            PlayerProcess::pressKeys(player->mainWindowId(), {"End"});
            const QImage last = PlayerProcess::screenshot(
                player->mainWindowId(), outputPath("flow_sequence_switched_take.png"));
            return shareOf(last, darker(shotColours[0])) > 0.05;
        },
        20000))
        << "the sequence does not play the chosen take";

    // "Take Ownership Of Files" shows its table; then "Logout".
    const QString ownership = openFlowMenuEntry(*player, 4, "Flow File Ownership");
    ASSERT_FALSE(ownership.isEmpty());
    EXPECT_FALSE(
        PlayerProcess::waitForStill(ownership, 30000, outputPath("flow_ownership_dialog.png"))
            .isNull());
    PlayerProcess::pressKeys(ownership, {"Escape"});
    ASSERT_TRUE(
        waitFor([&] { return player->windowWithTitle("Flow File Ownership").isEmpty(); }, 5000));
    openFlowMenuEntry(*player, 5, "Flow");
    ASSERT_TRUE(waitFor([&] { return player->windowWithTitle("Flow - Shots").isEmpty(); }, 5000))
        << "the logout left the browser";

    // "Legacy": user and password, then the two-factor code the site asks for.
    browser = openFlowMenuEntry(*player, 0, "Flow");
    ASSERT_FALSE(browser.isEmpty());
    ASSERT_TRUE(settled(browser));
    ASSERT_TRUE(typeKeys(browser, "\t\v\t^aann\t^aPW-SECRET-1\t "));
    const QString prompt = window("Flow Two Factor Authentication");
    ASSERT_FALSE(prompt.isEmpty()) << "no two-factor prompt";
    PlayerProcess::waitForStill(prompt, 30000, outputPath("flow_two_factor.png"));
    ASSERT_TRUE(typeKeys(prompt, "123456\n"));
    ASSERT_TRUE(waitFor([&] { return 3 == site->calls("get_session_token").size(); }, 20000));
    ASSERT_FALSE(window("Flow - Projects").isEmpty());
    const QJsonObject withCode =
        site->calls("get_session_token").at(2).value("params").toArray().at(0).toObject();
    EXPECT_EQ("ann", withCode.value("user_login").toString().toStdString());
    EXPECT_EQ("123456", withCode.value("auth_token").toString().toStdString());

    // "Logout"; then "Desktop App" with the desktop app's sign-in for this host.
    openFlowMenuEntry(*player, 5, "Flow");
    ASSERT_TRUE(
        waitFor([&] { return player->windowWithTitle("Flow - Projects").isEmpty(); }, 5000));
    const QString folder = QDir::homePath() + "/.shotgun/127.0.0.1";
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile file(folder + "/authentication.yml");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("login: ann\ncurrent_user: ann\nsession_token: DESKTOP-TOKEN-1\n");
    file.close();
    const int peopleReads = readsOf(*site, "HumanUser").size();
    browser = openFlowMenuEntry(*player, 0, "Flow");
    ASSERT_FALSE(browser.isEmpty());
    ASSERT_TRUE(settled(browser));
    ASSERT_TRUE(typeKeys(browser, "\t\v\t "));
    ASSERT_FALSE(window("Flow - Projects").isEmpty()) << "the desktop app's sign-in failed";
    ASSERT_TRUE(reads("HumanUser", peopleReads + 1));
    bool desktopToken = false;
    for (const QJsonObject& read : site->calls("read")) {
        desktopToken = desktopToken || tokenOf(read) == "DESKTOP-TOKEN-1";
    }
    EXPECT_TRUE(desktopToken) << "the desktop app's token was not used";
    EXPECT_EQ(3, site->calls("get_session_token").size()) << "no token asked for";
    EXPECT_EQ(QProcess::Running, player->process().state());
}

TEST_F(FlowProcess, ANewUserSignsInThroughTheSitesWebPages) {
    if (!mirelo::test::haveProgram("certutil")) {
        MIRELO_SKIP_MISSING() << "certutil missing";
    }
    // The web window trusts the user's certificate store, as a browser does: the test's
    // authority goes into the new user's store.
    const QString store = QDir::homePath() + "/.pki/nssdb";
    ASSERT_TRUE(QDir().mkpath(store));
    ASSERT_EQ(0, QProcess::execute("certutil", {"-N", "-d", "sql:" + store, "--empty-password"}));
    ASSERT_EQ(0, QProcess::execute("certutil", {"-A", "-d", "sql:" + store, "-n", "flow test", "-t",
                                                "C,,", "-i", certificates->caPath()}));
    ASSERT_NO_FATAL_FAILURE(start());
    QString browser = openFlowMenuEntry(*player, 0, "Flow");
    ASSERT_FALSE(browser.isEmpty());
    ASSERT_TRUE(settled(browser));
    // The site, the first style "Autodesk ID" as it stands, Login.
    ASSERT_TRUE(typeKeys(browser, "^a" + site->siteUrl() + "\t\t "));
    browser = window("Flow - Projects", 60000);
    ASSERT_FALSE(browser.isEmpty()) << "the web sign-in did not end on the projects";
    ASSERT_TRUE(reads("Project", 1));
    EXPECT_TRUE(projectPicturesShown(browser, "flow_web_sign_in_projects.png"))
        << "no project's picture";
    EXPECT_FALSE(
        PlayerProcess::screenshot(browser, outputPath("flow_web_sign_in_projects.png")).isNull());
    EXPECT_TRUE(player->windowWithTitle("Login").isEmpty()) << "the web window stays open";

    // The pages: "/auth/renew" sets the Secure session cookie and leads to "/auth/landing";
    // the session it issued is what the people are read with, and no token is asked for.
    QStringList pages;
    QString landingCookie;
    for (const QJsonObject& entry : site->entries()) {
        if (entry.value("method").toString() == "GET" &&
            entry.value("path").toString().startsWith("/auth/")) {
            pages << entry.value("path").toString();
            if (entry.value("path").toString() == "/auth/landing") {
                landingCookie = entry.value("headers").toObject().value("Cookie").toString();
            }
        }
    }
    EXPECT_EQ((QStringList{"/auth/renew", "/auth/landing"}), pages);
    EXPECT_TRUE(site->calls("get_session_token").isEmpty());
    const QList<QJsonObject> reads = site->calls("read");
    ASSERT_FALSE(reads.isEmpty());
    EXPECT_FALSE(tokenOf(reads[0]).isEmpty());
    EXPECT_EQ("_session_id=" + tokenOf(reads[0]), landingCookie)
        << "the people are not read with the session the pages set";
    EXPECT_EQ(QProcess::Running, player->process().state());
}

// A web engine that cannot start (its helper process missing) would end the process it runs
// in: the "Login" web window asks a process of its own first, says it could not load the page,
// and the player lives on.
TEST_F(FlowProcess, ANewUserWhoseWebEngineCannotStartSeesTheLoginWindowSayItAndThePlayerLives) {
    QTemporaryDir folder;
    qputenv("QTWEBENGINEPROCESS_PATH", QDir(folder.path()).filePath("no-such-helper").toUtf8());
    start();
    qunsetenv("QTWEBENGINEPROCESS_PATH");
    ASSERT_FALSE(HasFatalFailure());
    QString browser = openFlowMenuEntry(*player, 0, "Flow");
    ASSERT_FALSE(browser.isEmpty());
    ASSERT_TRUE(settled(browser));
    ASSERT_TRUE(typeKeys(browser, "^a" + site->siteUrl() + "\t\t "));
    const QString login = window("Login", 30000);
    ASSERT_FALSE(login.isEmpty()) << "no web window";
    ASSERT_TRUE(
        waitFor([] { return readEngineLog().contains("The web engine could not start"); }, 60000))
        << readEngineLog().right(3000).toStdString();
    // The window shows the message: light text in the middle of its dark panel.
    QImage shot;
    waitFor(
        [&] {
            shot = PlayerProcess::screenshot(login, outputPath("flow_web_engine_fails.png"));
            return lightInTheMiddle(shot) > 200;
        },
        30000);
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(readEngineLog().contains("the web form \"Login\" loads no page"));
    EXPECT_GT(lightInTheMiddle(shot), 200) << "no text in the window";
    EXPECT_EQ(QProcess::Running, player->process().state()) << "the player ended";
    EXPECT_FALSE(player->mainWindowId().isEmpty());
    for (const QJsonObject& entry : site->entries()) {
        EXPECT_FALSE(entry.value("path").toString().startsWith("/auth/"))
            << "a page was loaded: " << entry.value("path").toString().toStdString();
    }
}
