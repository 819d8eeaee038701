// The asset service's notifications as a new user meets them in the built program: signed in
// through the sign-in window, the bell counts the unread notifications, and a click on it opens
// the notifications window and marks them read on the service.

#include "tests/app/process/playerprocess.h"

#include "app/core/filehash.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>

#include <algorithm>

using namespace mirelo::processtest;

namespace {

//! The bell's red count badge at the top right of the main window; (-1, -1) when none shows.
QPoint badge(const QImage& window) {
    // The scan runs row by row from the top and from the right edge to the middle, so the hit is
    // the rightmost red pixel of the topmost red row. A null picture has no rows and gives (-1,
    // -1), as a picture without a badge does, so callers must rule out a null picture themselves.
    for (int y = 0; y < std::min(90, window.height()); ++y) {
        for (int x = window.width() - 1; x >= window.width() / 2; --x) {
            const QColor colour = window.pixelColor(x, y);
            // All three channels are tested: (220, 20, 20) counts, while white or orange fails on
            // green even though its red is high.
            if (colour.red() > 200 && colour.green() < 30 && colour.blue() < 30) {
                return {x, y};
            }
        }
    }
    return {-1, -1};
}

//! Whether the time display under the viewer shows a time: its digits stand over some rows,
//! while the placeholder's dashes and colons, shown while no frame is current, leave most empty.
bool showsTime(const QImage& window) {
    // The positions below are measured in a 1440 by 900 window. A 2880 by 1800 picture gives 2.0
    // for both factors, so the area grows with the window.
    const double sx = window.width() / 1440.0;
    const double sy = window.height() / 900.0;
    // At 1440 by 900 this covers x 85 to 164 and y 850 to 889. The intersection keeps the pixel
    // reads below inside the picture.
    const QRect area =
        QRect(int(85 * sx), int(850 * sy), int(80 * sx), int(40 * sy)).intersected(window.rect());
    int rows = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            // One pixel brighter than 153 is enough for its row, and the break goes on to the next
            // row. The count is thus of lit rows, not of lit pixels, and a wide dash adds no more
            // than a narrow digit does.
            if (qGray(window.pixel(x, y)) > 153) {
                ++rows;
                break;
            }
        }
    }
    // The limit scales with the height like the area does: 6 rows at 900, 12 at 1800.
    return rows >= int(6 * sy);
}

// The service's data for both tests: Ann, who signs in, three notifications sent by Bo, and one
// page of storages with nothing on it. The second test takes this object and replaces or adds
// keys, so a change here reaches both.
QJsonObject notificationsWorld() {
    QJsonObject ann{
        {"email", "ann@example.com"}, {"password", "pw"},     {"id", "U-ann"},
        {"app_id", "APP-1"},          {"token", "TOKEN-ANN"}, {"system_domain_id", "D-1"},
        {"first_name", "Ann"},        {"last_name", "Lee"}};
    QJsonArray notifications;
    // The three differ in their id alone. The first test looks for the badge's colour and does not
    // read the number in it, so another count here would not fail it.
    for (const char* id : {"n1", "n2", "n3"}) {
        notifications.append(QJsonObject{{"id", id},
                                         {"sender_id", "U-bo"},
                                         {"object_type", "assets"},
                                         {"object_id", "ASSET-1"},
                                         {"event_type", "comment"},
                                         {"sub_object_type", "comments"},
                                         {"date_created", "2026-01-01T10:00:00Z"},
                                         {"context", QJsonObject{{"asset_title", "Shot 010"}}}});
    }
    // The inner arrays are wrapped in QJsonValue so that each becomes one element, a page, of the
    // outer array. Without the wrap the braces could be taken as a copy of the inner array, and
    // the nesting would be lost.
    return QJsonObject{
        {"accounts", QJsonArray{ann}},
        {"roles", QJsonArray{"can_read_notifications"}},
        {"userPages", QJsonArray{QJsonValue(QJsonArray{QJsonObject{
                          {"id", "U-bo"}, {"first_name", "Bo"}, {"last_name", "Ek"}}})}},
        {"notifications", notifications},
        {"storagePages", QJsonArray{QJsonValue(QJsonArray{})}}};
}

} // namespace

class AssetCommentsProcess : public NewUserCase {};

// The steps depend on each other: the badge found in the settled picture gives the place to click,
// and the click leads to the request that marks the notifications read, a second reading of them
// and a bell without its badge.
TEST_F(AssetCommentsProcess, TheBellCountsTheUnreadAndAClickMarksThemRead) {
    for (const char* tool : {"xwininfo", "xprop", "import"}) {
        if (!mirelo::test::haveProgram(tool)) {
            MIRELO_SKIP_MISSING() << tool << " missing";
        }
    }
    // Declared before the player, so it is destroyed after it: the service is there for as long as
    // the program runs.
    LocalAssetService service(notificationsWorld());
    ASSERT_NE(0, service.port);
    PlayerProcess player({});
    ASSERT_TRUE(signInWithPassword(player, service, "ann@example.com", "pw"))
        << service.requests().join("\n").toStdString();
    // This first reading has to be in the log before the click, because the wait after the click
    // counts two readings, this one included.
    ASSERT_TRUE(waitFor(
        [&] { return !service.requests().filter("GET /API/users-notifications/").isEmpty(); },
        30000))
        << service.requests().join("\n").toStdString();
    const QString window = player.mainWindowId();
    // The count comes in after the notifications were read: a settled window that shows it.
    const QImage before = PlayerProcess::waitForPicture(
        window, [](const QImage& shot) { return -1 != badge(shot).x(); }, 30000,
        outputPath("notifications_bell_unread.png"));
    ASSERT_FALSE(before.isNull()) << "no unread count on the bell";
    // The place is taken from the same picture that passed the check. It is the upper right of the
    // badge, so the click goes 8 pixels left and 10 down from it: a badge found at (1300, 20) is
    // clicked at (1292, 30).
    const QPoint count = badge(before);
    ASSERT_NE(-1, count.x()) << "no unread count on the bell";

    // A click on the bell: the notifications window opens, and they are marked read.
    ASSERT_TRUE(PlayerProcess::click(window, count + QPoint(-8, 10)));
    const QString list = player.waitForWindow("Notifications", 20000);
    ASSERT_FALSE(list.isEmpty());
    // The first reading came with the sign-in, the second follows the marking. The copy of the log
    // is taken after both, so the lookup below works on a list that no longer changes.
    ASSERT_TRUE(waitFor(
        [&] { return service.requests().filter("GET /API/users-notifications/").size() >= 2; },
        20000))
        << service.requests().join("\n").toStdString();
    const QStringList requests = service.requests();
    // indexOf compares whole entries and gives -1 when the request was not made, hence the check
    // against 0. The entry right after it must be the new reading: with the PUT at 7, entry 8 is
    // compared. When nothing follows, value() gives an empty string and the comparison fails
    // without reading past the end.
    const int marked = requests.indexOf("PUT /API/users-notifications/v1/notifications/all/read/");
    ASSERT_LE(0, marked) << requests.join("\n").toStdString();
    EXPECT_EQ("GET /API/users-notifications/v1/notifications/", requests.value(marked + 1));
    QImage after;
    EXPECT_TRUE(waitFor(
        [&] {
            after = PlayerProcess::screenshot(window, outputPath("notifications_bell_read.png"));
            // The null check matters: badge() gives -1 for a null picture too, so a failed
            // screenshot would otherwise pass for a bell without a count.
            return !after.isNull() && -1 == badge(after).x();
        },
        10000))
        << "the count stayed on the bell";
    PlayerProcess::waitForStill(list, 20000, outputPath("notifications_window.png"));
    EXPECT_TRUE(service.requests().filter("REFUSED").isEmpty())
        << service.requests().join("\n").toStdString();
}

// A saved review of an asset handed to the running, signed-in program: the asset's comments
// come in with their drawings and the approval is read.
TEST_F(AssetCommentsProcess, AnAssetItemBringsItsCommentsAndApproval) {
    // ffmpeg is needed here in addition, since this test makes its own movie.
    for (const char* tool : {"xwininfo", "xprop", "import", "ffmpeg"}) {
        if (!mirelo::test::haveProgram(tool)) {
            MIRELO_SKIP_MISSING() << tool << " missing";
        }
    }
    mirelo::test::TempDir dir;
    const QString movie = QString::fromStdString((dir / "shot.mov").string());
    // Four seconds at 24 frames a second make 96 frames of plain blue, (32, 64, 160). The colour
    // matters later: the search for the drawing counts red pixels, and this blue is far from its
    // limits.
    ASSERT_EQ(0, QProcess::execute("ffmpeg", {"-v", "error", "-nostdin", "-y", "-f", "lavfi", "-i",
                                              "color=c=0x2040a0:s=640x360:r=24:d=4", "-c:v",
                                              "mjpeg", "-q:v", "2", movie}));
    // The buffer starts as zeros, so it reads as a terminated string whatever part of it is
    // filled. The result goes into the item's "hash" below.
    char hash[64] = {};
    GetShortHashForFile(movie.toUtf8().constData(), hash);
    QJsonObject world = notificationsWorld();
    // Pure red, so that its outline stands out from the movie's blue when the pixels are counted.
    const QJsonObject square{{"type", "RECTANGLE"},
                             {"color", "#FF0000"},
                             {"opacity", 1},
                             {"width", 0.008},
                             {"points", QJsonArray{QJsonObject{{"x", 0.3}, {"y", 0.3}},
                                                   QJsonObject{{"x", 0.7}, {"y", 0.7}}}}};
    // S1 lies at 1000 ms, which at 24 frames a second is frame 24, the item's last displayed
    // frame; S2 runs from 2000 to 2500 ms, frames 48 to 60. S1 alone has a drawing, and the test
    // later waits for the request that reads S1 by itself.
    world.insert(
        "comments",
        QJsonObject{
            {"ASSET-1",
             QJsonArray{QJsonObject{{"id", "S1"},
                                    {"asset_id", "ASSET-1"},
                                    {"version_id", "V1"},
                                    {"segment_text", "Sky too blue"},
                                    {"segment_color", "#ff0000"},
                                    {"time_start_milliseconds", 1000},
                                    {"time_end_milliseconds", 1000},
                                    {"user_first_name", "Bo"},
                                    {"user_last_name", "Ek"},
                                    {"has_drawing", true},
                                    {"drawing", QJsonObject{{"primitives", QJsonArray{square}},
                                                            {"version", 2}}}},
                        QJsonObject{{"id", "S2"},
                                    {"asset_id", "ASSET-1"},
                                    {"version_id", "V1"},
                                    {"segment_text", "Hold two frames longer"},
                                    {"time_start_milliseconds", 2000},
                                    {"time_end_milliseconds", 2500},
                                    {"user_first_name", "Cy"},
                                    {"user_last_name", "Do"}}}}});
    world.insert("approvals", QJsonObject{{"ASSET-1", "REQUESTED"}});
    // insert() replaces the value of a key that is already there, so this page with one writable
    // storage takes the place of the empty one.
    world.insert("storagePages", QJsonArray{QJsonValue(QJsonArray{
                                     QJsonObject{{"id", "P1"},
                                                 {"name", "Posters"},
                                                 {"method", "S3"},
                                                 {"purpose", "KEYFRAMES"},
                                                 {"default", true},
                                                 {"settings", QJsonObject{{"write", true}}}}})});
    // This replaces the whole list of roles as well, so the right to read notifications has to be
    // named again beside those for approvals and segments.
    world.insert("roles", QJsonArray{"can_read_notifications", "can_write_approval_request",
                                     "can_write_segments", "can_create_segments"});
    LocalAssetService service(world);
    ASSERT_NE(0, service.port);
    PlayerProcess player({});
    ASSERT_TRUE(signInWithPassword(player, service, "ann@example.com", "pw"))
        << service.requests().join("\n").toStdString();
    // The item is handed over after the program has asked for its storages, so it arrives in a
    // signed-in program that has got this far.
    ASSERT_TRUE(
        waitFor([&] { return !service.requests().filter("GET /API/files/v1/storages/").isEmpty(); },
                30000));

    // The asset and version ids tie the local movie to the comments and the approval above. Frame
    // 24 is one second in, where S1 and its drawing lie.
    const QJsonObject item{{"name", "shot.mov"},         {"filePath", movie},
                           {"sourceFilePath", movie},    {"hash", QString::fromLatin1(hash)},
                           {"lastDisplayedFrame", 24},   {"fps", 24},
                           {"mireloAssetId", "ASSET-1"}, {"mireloVersionId", "V1"}};
    const QString file = QString::fromStdString((dir / "review.mvs").string());
    {
        // The block closes the file, which writes out what is buffered, before the second start is
        // given its path.
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QJsonDocument(QJsonObject{{"groups", QJsonArray()}, {"movies", QJsonArray{item}}})
                      .toJson());
    }
    {
        // The second start must end by itself within 30 s. The requests awaited next show that the
        // program already running took the item over.
        PlayerProcess secondStart({file});
        ASSERT_TRUE(secondStart.waitForExit(30000));
    }
    ASSERT_TRUE(waitFor(
        [&] {
            return !service.requests()
                        .filter("GET /API/assets/v1/assets/ASSET-1/segments/S1/")
                        .isEmpty();
        },
        60000))
        << service.requests().join("\n").toStdString();
    const QStringList requests = service.requests();
    // The first filter also matches the request for S1 itself, so those are taken off: one list
    // and one request for S1 give 2 - 1 = 1. A list read twice would give 2 and fail.
    EXPECT_EQ(1, requests.filter("GET /API/assets/v1/assets/ASSET-1/segments/").size() -
                     requests.filter("/segments/S1/").size());
    EXPECT_EQ(
        1,
        requests.filter("GET /API/assets/v1/assets/ASSET-1/versions/V1/approvals/request/").size());
    EXPECT_TRUE(requests.filter("REFUSED").isEmpty()) << requests.join("\n").toStdString();
    // The item's frame is current (its time shown under the viewer) and the window at rest.
    const QString window = player.mainWindowId();
    const QImage loaded = PlayerProcess::waitForPicture(
        window, [](const QImage& shot) { return showsTime(shot); }, 60000,
        outputPath("asset_loaded.png"));
    ASSERT_FALSE(loaded.isNull()) << "the window did not settle with the item's time";
    const double sx = loaded.width() / 1440.0;
    const double sy = loaded.height() / 900.0;
    // Turns a place in a 1440 by 900 window into one in the actual window: at twice that size
    // (359, 869) becomes (718, 1738).
    auto at = [&](int x, int y) { return QPoint(int(x * sx), int(y * sy)); };

    // The side panel's "Comments": both comments listed.
    ASSERT_TRUE(PlayerProcess::click(window, at(1057, 92)));
    ASSERT_FALSE(
        PlayerProcess::waitForStill(window, 30000, outputPath("asset_comments.png")).isNull())
        << "the comments did not settle";

    // "Set Approval" → "Approve": the approval is set, then read again.
    const int before = static_cast<int>(service.requests().size());
    const QString approvals = clickForPopup(player, window, at(359, 869));
    ASSERT_FALSE(approvals.isEmpty()) << "no approval menu";
    PlayerProcess::screenshot(window, outputPath("asset_approval_menu.png"));
    // "\v" moves down one entry and "\n" chooses it, so one step down reaches the first entry.
    ASSERT_TRUE(typeKeys(approvals, "\v\n"));
    ASSERT_TRUE(waitFor(
        [&] {
            // The same request was already made when the item was loaded. Looking from `before` on
            // keeps that one from ending the wait at once.
            return service.requests().mid(before).contains(
                "GET /API/assets/v1/assets/ASSET-1/versions/V1/approvals/request/");
        },
        20000))
        << service.requests().mid(before).join("\n").toStdString();
    // The entry at `before` is the first request since the menu was opened. It must be the PUT, so
    // a reading made ahead of it would fail here.
    EXPECT_EQ("PUT /API/assets/v1/assets/ASSET-1/approvals/", service.requests().value(before));
    PlayerProcess::waitForStill(window, 20000, outputPath("asset_approved.png"));

    // Opening the first comment draws it on its frame: the red square over the blue picture.
    ASSERT_TRUE(PlayerProcess::click(window, at(888, 248)));
    QImage drawn;
    EXPECT_TRUE(waitFor(
        [&] {
            drawn = PlayerProcess::screenshot(window, outputPath("asset_comment_drawn.png"));
            int red = 0;
            // Every third pixel in both directions is looked at, over the viewer's area: about
            // 40,000 samples in a 1440 by 900 window, of which more than 50 must be red.
            for (int y = int(200 * sy); y < int(660 * sy); y += 3) {
                for (int x = int(20 * sx); x < int(800 * sx); x += 3) {
                    const QColor c = drawn.pixelColor(x, y);
                    // The limits are wider than those in badge(), yet the movie's blue, with a red
                    // of 32, stays well outside them.
                    red += c.red() > 190 && c.green() < 80 && c.blue() < 80 ? 1 : 0;
                }
            }
            return red > 50;
        },
        10000))
        << "no drawing on the frame";

    // The frame is saved (Alt+A), so the export gives its comment a poster frame.
    ASSERT_TRUE(PlayerProcess::pressKeys(window, {"Alt_L", "a"}));
    const QString saved = player.waitForWindow("Saved Frame", 20000);
    ASSERT_FALSE(saved.isEmpty()) << "the frame was not saved";
    // The window is at rest before it gets the Escape, and it must be gone before the clicks below
    // go to the main window.
    ASSERT_FALSE(PlayerProcess::waitForStill(saved, 20000).isNull());
    ASSERT_TRUE(PlayerProcess::pressKey(saved, "Escape"));
    ASSERT_TRUE(waitFor([&] { return player.windowWithTitle("Saved Frame").isEmpty(); }, 10000));

    // A comment written in the side panel goes to the service at once.
    const int live = static_cast<int>(service.requests().size());
    // The click puts the cursor in the comment box; the keys are sent to the main window and need
    // the box to have the focus.
    ASSERT_TRUE(PlayerProcess::click(window, at(1130, 674)));
    ASSERT_TRUE(typeKeys(window, "Looks good now"));
    // The text is in the box before its button is clicked.
    ASSERT_FALSE(PlayerProcess::waitForStill(window, 20000).isNull());
    ASSERT_TRUE(PlayerProcess::click(window, at(1407, 776)));
    ASSERT_TRUE(waitFor(
        [&] {
            return service.requests().mid(live).contains(
                "POST /API/assets/v1/assets/ASSET-1/segments/");
        },
        20000))
        << service.requests().mid(live).join("\n").toStdString();
    PlayerProcess::waitForStill(window, 20000, outputPath("asset_comment_written.png"));

    // "Integrations" → "Mirelo" → "Export": the publish window lists the item's notes.
    const QString integrations = clickForPopup(player, window, at(461, 10));
    ASSERT_FALSE(integrations.isEmpty()) << "no menu";
    // This picture, with no entry lit, is what the next one is compared with to tell that the keys
    // arrived.
    const QImage unlit =
        PlayerProcess::waitForStill(integrations, 10000, outputPath("asset_integrations_menu.png"));
    ASSERT_FALSE(unlit.isNull());
    // "Mirelo", the third entry, is lit before its submenu is opened.
    ASSERT_TRUE(typeKeys(integrations, "\v\v\v"));
    ASSERT_FALSE(PlayerProcess::waitForChange(integrations, unlit, 10000,
                                              outputPath("asset_integrations_menu_mirelo.png"))
                     .isNull())
        << "the keys did not reach the menu";
    // The pop-ups open so far are noted before the key is pressed, so that the submenu can be told
    // from the menu it belongs to.
    const QStringList menus = popupIds(player);
    ASSERT_TRUE(PlayerProcess::pressKeys(integrations, {"Right"}));
    const QString submenu = waitForPopup(player, menus, 10000);
    ASSERT_FALSE(submenu.isEmpty()) << "no submenu";
    ASSERT_FALSE(
        PlayerProcess::waitForStill(submenu, 10000, outputPath("asset_mirelo_menu.png")).isNull());
    const int exporting = static_cast<int>(service.requests().size());
    ASSERT_TRUE(typeKeys(submenu, "\v\n"));
    const QString publish = player.waitForWindow("Publish", 20000);
    // The picture of the whole display has to be taken before the assertion below, which ends the
    // test when it fails.
    if (publish.isEmpty()) {
        PlayerProcess::screenshot(PlayerProcess::rootWindowId(),
                                  outputPath("asset_no_publish_window.png"));
    }
    // The text after the assertion is evaluated on failure alone, so the windows are not listed in
    // a run that passes.
    ASSERT_FALSE(publish.isEmpty()) << "windows: " << [&] {
        QStringList titles;
        for (const QString& id : player.windowIds(1)) {
            titles << id + " \"" + PlayerProcess::windowTitle(id) + "\"";
        }
        return titles.join(", ").toStdString();
    }() << "\nrequests since: " << service.requests().mid(exporting).join("\n").toStdString();
    const QImage review =
        PlayerProcess::waitForStill(publish, 30000, outputPath("asset_publish_window.png"));
    ASSERT_FALSE(review.isNull()) << "the publish window did not settle";
    // The comment written in the side panel is already among these, so the wait below asks for two
    // more than the count at this point, not for two in all.
    const int posted =
        service.requests().filter("POST /API/assets/v1/assets/ASSET-1/segments/").size();
    // The button is found from the window's lower right corner, in plain pixels: in an 800 by 600
    // window the click goes to (750, 578).
    ASSERT_TRUE(PlayerProcess::click(publish, QPoint(review.width() - 50, review.height() - 22)));
    ASSERT_TRUE(waitFor(
        [&] {
            return service.requests()
                       .filter("POST /API/assets/v1/assets/ASSET-1/segments/")
                       .size() >= posted + 2;
        },
        20000))
        << service.requests().join("\n").toStdString();
    // The box that confirms the publishing, after the busy window: every request is done.
    const QString done = player.waitForWindow("Mirelo Player", 20000);
    // A missing box is noted without ending the test, so the requests are still checked; the
    // picture of the box below is therefore taken under a condition.
    EXPECT_FALSE(done.isEmpty()) << "no box after the publishing";
    // The saved frame went up as the poster of the two notes on its frame (created, put, closed)
    // before the notes were posted with it.
    QStringList chain;
    QStringList keyframeIds;
    // entries() is used in place of requests() because the bodies are needed for the keyframe ids.
    for (const QJsonObject& entry : service.entries()) {
        const QString path = entry.value("path").toString();
        const QString method = entry.value("method").toString();
        if (path.contains("/keyframes/") || path.startsWith("/storage/")) {
            // The ids in the paths are dropped and just the method and the kind are kept: a PUT to
            // a path below /storage/ becomes "PUT storage".
            chain << method + (path.startsWith("/storage/") ? " storage" : " keyframe");
        }
        if ("POST" == method && path.endsWith("/segments/")) {
            const QJsonObject body =
                QJsonDocument::fromJson(entry.value("body").toString().toUtf8()).object();
            // A body without the field adds an empty string, so the list has one entry for each
            // posted segment, the comment from the side panel included.
            keyframeIds << body.value("keyframe_id").toString();
        }
    }
    // Sorting makes the comparison independent of how the requests for the two notes were
    // interleaved. What is checked is their kind and number: three for each note, six in all.
    chain.sort();
    EXPECT_EQ(
        "PATCH keyframe, PATCH keyframe, POST keyframe, POST keyframe, PUT storage, PUT storage",
        chain.join(", ").toStdString())
        << service.requests().join("\n").toStdString();
    // Ids that begin with K are counted, and an empty one is not. The comment from the side panel
    // must therefore have gone up without such an id, and exactly the two exported notes with one.
    EXPECT_EQ(2, keyframeIds.filter(QRegularExpression("^K")).size())
        << keyframeIds.join(",").toStdString();

    if (!done.isEmpty()) {
        PlayerProcess::waitForStill(done, 10000, outputPath("asset_published_box.png"));
    }
    EXPECT_TRUE(service.requests().filter("REFUSED").isEmpty())
        << service.requests().join("\n").toStdString();
}
