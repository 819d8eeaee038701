// A version's note frames as a new user opens them in the built program: signed in to the
// strict local Flow site through the panel, the project, "Versions", then a double click on the
// version opens its view with its notes and their frames. A double click on a frame opens the
// frame viewer, which shows the attachment the site serves only to its signed-in session; an
// attachment the site refuses ends with "Could not load the frame" and is not asked for again.

#include "tests/app/process/playerprocess.h"
#include "tests/app/shotgun/flowfakesite.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QJsonArray>

#include <functional>

using namespace mirelo::processtest;
using flowtest::flowRef;

namespace {

// The thumbnails of the two frames (the cells show these) and the first frame itself, which
// only the viewer asks for.
const QColor firstThumbnail(200, 120, 40);
const QColor secondThumbnail(40, 120, 200);
const QColor firstFrame(30, 200, 90);

QJsonArray rgb(const QColor& colour) {
    return QJsonArray{colour.red(), colour.green(), colour.blue()};
}

QJsonObject framesWorld() {
    const QJsonObject user{{"id", 5}, {"name", "Ann"}, {"type", "HumanUser"}};
    const QJsonObject version{
        {"id", 42},
        {"cached_display_name", "sh010_comp_v042"},
        {"code", "sh010_comp_v042"},
        {"image", ""},
        {"project", flowRef("Project", 12)},
        {"entity", QJsonObject{{"id", 7}, {"name", "sh010"}, {"type", "Shot"}}},
        {"created_at", "2024-03-05T10:00:00Z"},
        {"created_by", user},
        {"created_by.HumanUser.image", ""},
        {"user", user},
        {"sg_status_list", "rev"},
        {"description", "comp"},
        {"sg_first_frame", 993},
        {"sg_uploaded_movie",
         QJsonObject{{"url", "$MOVIE:v42.mp4"}, {"name", "v42.mp4"}, {"link_type", "upload"}}},
        {"sg_uploaded_movie.Attachment.id", 142}};
    QJsonArray notes;
    QJsonArray attachments;
    for (int i = 0; i < 2; ++i) {
        notes.append(QJsonObject{{"id", 60 + i},
                                 {"content", QString("Look at frame %1").arg(1001 + i)},
                                 {"created_at", QString("2024-03-0%1T10:00:00Z").arg(i + 1)},
                                 {"created_by", user},
                                 {"created_by.HumanUser.image", ""},
                                 {"client_note", false},
                                 {"note_links", QJsonArray{flowRef("Version", 42)}}});
        attachments.append(QJsonObject{
            {"id", 500 + i},
            {"this_file",
             QJsonObject{{"url", QString("$SITE/file_serve/attachment/%1").arg(500 + i)},
                         {"name", QString("sh010.%1.png").arg(1000 + i)}}},
            {"image", QString("$SITE/images/thumb%1.png").arg(500 + i)},
            {"created_at", "2024-03-01T10:00:00Z"},
            {"created_by", QJsonObject{}},
            {"created_by.HumanUser.image", ""},
            {"attachment_links", QJsonArray{flowRef("Note", 60 + i)}},
            {"attachment_links.Note.note_links", QJsonArray{flowRef("Version", 42)}}});
    }
    return QJsonObject{
        {"site", QJsonObject{{"version", QJsonArray{8, 40, 0}}}},
        {"scripts", QJsonArray{QJsonObject{{"name", "review"}, {"key", "KEY-SECRET-1"}}}},
        {"statuses", QJsonObject{{"ip", "In Progress"}, {"rev", "Revision"}, {"fin", "Final"}}},
        {"movies", QJsonObject{{"v42.mp4", QJsonObject{{"first", 993}, {"frames", 24}}}}},
        {"images", QJsonObject{{"thumb500.png", rgb(firstThumbnail)},
                               {"thumb501.png", rgb(secondThumbnail)}}},
        {"attachments", QJsonObject{{"500", rgb(firstFrame)}, {"501", "refused"}}},
        {"entities",
         QJsonObject{{"HumanUser", QJsonArray{QJsonObject{
                                       {"id", 5}, {"name", "Ann"}, {"sg_status_list", "act"}}}},
                     {"Group", QJsonArray{}},
                     {"Project", QJsonArray{QJsonObject{{"id", 12},
                                                        {"cached_display_name", "Show"},
                                                        {"image", ""},
                                                        {"archived", false},
                                                        {"is_template", false},
                                                        {"name", "Show"}}}},
                     {"Version", QJsonArray{version}},
                     {"Note", notes},
                     {"Attachment", attachments}}}};
}

bool near(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) < 12 && std::abs(a.green() - b.green()) < 12 &&
           std::abs(a.blue() - b.blue()) < 12;
}

//! The middle of the pixels of this colour in the picture; (-1, -1) when it holds none.
QPoint middleOf(const QImage& picture, const QColor& colour) {
    long x = 0;
    long y = 0;
    long count = 0;
    for (int row = 0; row < picture.height(); ++row) {
        for (int column = 0; column < picture.width(); ++column) {
            if (near(picture.pixelColor(column, row), colour)) {
                x += column;
                y += row;
                ++count;
            }
        }
    }
    return count < 200 ? QPoint(-1, -1) : QPoint(int(x / count), int(y / count));
}

//! The site's answers to the attachment's file, in order.
QList<QJsonObject> servedFile(const flowtest::FlowFakeSite& site, int attachment) {
    QList<QJsonObject> found;
    for (const QJsonObject& entry : site.entries()) {
        if (entry.value("path").toString() ==
            QString("/file_serve/attachment/%1").arg(attachment)) {
            found << entry;
        }
    }
    return found;
}

class FlowFramesProcess : public NewUserCase {};

} // namespace

TEST_F(FlowFramesProcess, ANewUserOpensANotesFrameWithTheSitesSessionAndARefusedOneSaysSoOnce) {
    for (const char* tool : {"xwininfo", "xprop", "import", "ffmpeg"}) {
        if (!mirelo::test::haveProgram(tool)) {
            MIRELO_SKIP_MISSING() << tool << " missing";
        }
    }
    mirelo::test::TestCertificates certificates;
    ASSERT_TRUE(certificates.valid());
    flowtest::FlowFakeSite site(framesWorld(), certificates);
    ASSERT_NE(0, site.port);
    qputenv("CA_BUNDLE", certificates.caPath().toLocal8Bit());
    PlayerProcess player({});
    qunsetenv("CA_BUNDLE");
    ASSERT_TRUE(waitFor([&] { return !player.mainWindowId().isEmpty(); }, 60000))
        << "no main window";
    ASSERT_TRUE(closeReleaseNotesIfShown(player));
    ASSERT_FALSE(PlayerProcess::waitForStill(player.mainWindowId(), 30000).isNull())
        << "the main window never settled";

    // Signed in through the panel: the site, "API Key", the script's name and key, Login.
    const QString browser = openFlowMenuEntry(player, 0, "Flow");
    ASSERT_FALSE(browser.isEmpty());
    ASSERT_FALSE(PlayerProcess::waitForStill(browser, 30000).isNull()) << "no sign-in panel";
    ASSERT_TRUE(typeKeys(browser, "^a" + site.siteUrl() + "\t\v\treview\tKEY-SECRET-1\t "));
    ASSERT_TRUE(
        waitFor([&] { return player.windowWithTitle("Flow - Projects") != QString(); }, 30000))
        << "no projects view";

    // The project, "Versions", then a double click on the version: its view. Each list is
    // clicked once its row is drawn: the project's and the version's name (below the sign-in
    // panel's busy dashes, and above where the choice's rows have theirs).
    const QString window = player.windowWithTitle("Flow - Projects");
    ASSERT_FALSE(
        PlayerProcess::waitForPicture(
            window,
            [](const QImage& shot) { return lightPixels(shot, QRect(160, 98, 300, 12), 200) > 10; },
            30000)
            .isNull())
        << "the project was not listed";
    ASSERT_TRUE(PlayerProcess::doubleClick(window, QPoint(300, 100)));
    ASSERT_TRUE(waitFor(
        [&] {
            return !player.windowWithTitle("Flow - Versions, Playlists, or Sequences").isEmpty();
        },
        10000));
    ASSERT_FALSE(PlayerProcess::waitForStill(window, 30000).isNull()) << "no choice of lists";
    ASSERT_TRUE(PlayerProcess::doubleClick(window, QPoint(300, 100)));
    ASSERT_TRUE(
        waitFor([&] { return !player.windowWithTitle("Flow - Versions").isEmpty(); }, 10000));
    ASSERT_FALSE(
        PlayerProcess::waitForPicture(
            window,
            [](const QImage& shot) { return lightPixels(shot, QRect(160, 58, 300, 16), 200) > 20; },
            30000, outputPath("flow_frames_versions.png"))
            .isNull())
        << "the version was not listed";
    ASSERT_TRUE(PlayerProcess::doubleClick(window, QPoint(250, 101)));
    ASSERT_TRUE(waitFor([&] { return !player.windowWithTitle("Flow - Version").isEmpty(); }, 10000))
        << "no version view";

    // The notes come with their frames' thumbnails.
    QImage view;
    QPoint first(-1, -1);
    QPoint second(-1, -1);
    waitFor(
        [&] {
            view = PlayerProcess::screenshot(window, outputPath("flow_frames_version.png"));
            first = middleOf(view, firstThumbnail);
            second = middleOf(view, secondThumbnail);
            return first.x() >= 0 && second.x() >= 0;
        },
        30000);
    ASSERT_GE(first.x(), 0) << "no thumbnail of the first frame";
    ASSERT_GE(second.x(), 0) << "no thumbnail of the second frame";

    // The newer note's frame, which the site refuses: the message, once, and no further asking.
    QStringList before = player.windowIds();
    ASSERT_TRUE(PlayerProcess::doubleClick(window, second));
    const QString refused = newWindow(player, before, 15000);
    ASSERT_FALSE(refused.isEmpty()) << "no frame viewer";
    ASSERT_TRUE(waitFor([&] { return !servedFile(site, 501).isEmpty(); }, 15000));
    EXPECT_EQ(403, servedFile(site, 501).at(0).value("status").toInt());
    const QImage message = PlayerProcess::waitForPicture(
        refused, [](const QImage& shot) { return lightPixels(shot, shot.rect(), 200) > 50; }, 30000,
        outputPath("flow_frames_refused.png"));
    ASSERT_FALSE(message.isNull()) << "no text on the viewer";
    EXPECT_GT(lightPixels(message, message.rect(), 200), 50) << "no text on the viewer";
    // The viewer asked every 2 s before: three intervals pass without a second request.
    EXPECT_FALSE(waitFor([&] { return servedFile(site, 501).size() > 1; }, 6500));
    ASSERT_TRUE(PlayerProcess::pressKey(refused, "Escape"));
    ASSERT_TRUE(waitFor([&] { return !player.windowIds().contains(refused); }, 10000));

    // The older note's frame: the viewer shows the attachment, fetched with the site's session.
    // (The list may have scrolled to the note last clicked.)
    view = PlayerProcess::waitForStill(window, 30000, outputPath("flow_frames_version_again.png"));
    ASSERT_FALSE(view.isNull()) << "the version's view never settled";
    first = middleOf(view, firstThumbnail);
    ASSERT_GE(first.x(), 0) << "the older note's thumbnail went";
    before = player.windowIds();
    ASSERT_TRUE(PlayerProcess::doubleClick(window, first));
    const QString viewer = newWindow(player, before, 15000);
    ASSERT_FALSE(viewer.isEmpty()) << "no frame viewer";
    QImage shown;
    waitFor(
        [&] {
            shown = PlayerProcess::screenshot(viewer, outputPath("flow_frames_viewer.png"));
            return !shown.isNull() &&
                   near(shown.pixelColor(shown.width() / 2, shown.height() / 2), firstFrame);
        },
        20000);
    ASSERT_FALSE(shown.isNull());
    EXPECT_TRUE(near(shown.pixelColor(shown.width() / 2, shown.height() / 2), firstFrame))
        << "the viewer does not show the attachment";
    const QList<QJsonObject> served = servedFile(site, 500);
    ASSERT_EQ(1, served.size());
    EXPECT_EQ(200, served[0].value("status").toInt());
    EXPECT_TRUE(
        served[0].value("headers").toObject().value("Cookie").toString().contains("_session_id="))
        << "the attachment was asked for without the session";
    ASSERT_TRUE(PlayerProcess::pressKey(viewer, "Escape"));
    ASSERT_TRUE(waitFor([&] { return !player.windowIds().contains(viewer); }, 10000));

    EXPECT_EQ("", site.deviations().toStdString());
    EXPECT_EQ(QProcess::Running, player.process().state());
}
