// The asset service's notifications as a new user meets them in the built program: signed in
// through the sign-in window, the bell counts the unread notifications, and a click on it opens
// the notifications window and marks them read on the service.

#include "tests/app/process/playerprocess.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QThread>

#include <algorithm>

using namespace mirelo::processtest;

namespace {

QString shot(const QString& name) {
    QDir().mkpath(MIRELO_TEST_OUTPUT);
    return QString(MIRELO_TEST_OUTPUT) + "/" + name;
}

//! The bell's red count badge at the top right of the main window; (-1, -1) when none shows.
QPoint badge(const QImage& window) {
    for (int y = 0; y < std::min(90, window.height()); ++y) {
        for (int x = window.width() - 1; x >= window.width() / 2; --x) {
            const QColor colour = window.pixelColor(x, y);
            if (colour.red() > 200 && colour.green() < 30 && colour.blue() < 30) {
                return {x, y};
            }
        }
    }
    return {-1, -1};
}

QJsonObject notificationsWorld() {
    QJsonObject ann{
        {"email", "ann@example.com"}, {"password", "pw"},     {"id", "U-ann"},
        {"app_id", "APP-1"},          {"token", "TOKEN-ANN"}, {"system_domain_id", "D-1"},
        {"first_name", "Ann"},        {"last_name", "Lee"}};
    QJsonArray notifications;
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
    return QJsonObject{
        {"accounts", QJsonArray{ann}},
        {"roles", QJsonArray{"can_read_notifications"}},
        {"userPages", QJsonArray{QJsonArray{
                          QJsonObject{{"id", "U-bo"}, {"first_name", "Bo"}, {"last_name", "Ek"}}}}},
        {"notifications", notifications},
        {"storagePages", QJsonArray{QJsonArray{}}}};
}

} // namespace

class AssetCommentsProcess : public ::testing::Test {
protected:
    void SetUp() override { emptyHome(); }
};

TEST_F(AssetCommentsProcess, TheBellCountsTheUnreadAndAClickMarksThemRead) {
    for (const char* tool : {"xwininfo", "xprop", "import"}) {
        if (!mirelo::test::haveProgram(tool)) {
            MIRELO_SKIP_MISSING() << tool << " missing";
        }
    }
    LocalAssetService service(notificationsWorld());
    ASSERT_NE(0, service.port);
    PlayerProcess player({});
    ASSERT_TRUE(signInWithPassword(player, service, "ann@example.com", "pw"))
        << service.requests().join("\n").toStdString();
    ASSERT_TRUE(waitFor(
        [&] { return !service.requests().filter("GET /API/users-notifications/").isEmpty(); },
        30000))
        << service.requests().join("\n").toStdString();
    QThread::msleep(1500);
    const QString window = player.mainWindowId();
    const QImage before = PlayerProcess::screenshot(window, shot("notifications_bell_unread.png"));
    ASSERT_FALSE(before.isNull());
    const QPoint count = badge(before);
    ASSERT_NE(-1, count.x()) << "no unread count on the bell";

    // A click on the bell: the notifications window opens, and they are marked read.
    ASSERT_TRUE(PlayerProcess::click(window, count + QPoint(-8, 10)));
    QString list;
    ASSERT_TRUE(waitFor(
        [&] {
            list = player.windowWithTitle("Notifications");
            return !list.isEmpty();
        },
        20000));
    ASSERT_TRUE(waitFor(
        [&] { return service.requests().filter("GET /API/users-notifications/").size() >= 2; },
        20000))
        << service.requests().join("\n").toStdString();
    const QStringList requests = service.requests();
    const int marked = requests.indexOf("PUT /API/users-notifications/v1/notifications/all/read/");
    ASSERT_LE(0, marked) << requests.join("\n").toStdString();
    EXPECT_EQ("GET /API/users-notifications/v1/notifications/", requests.value(marked + 1));
    QImage after;
    EXPECT_TRUE(waitFor(
        [&] {
            after = PlayerProcess::screenshot(window, shot("notifications_bell_read.png"));
            return !after.isNull() && -1 == badge(after).x();
        },
        10000))
        << "the count stayed on the bell";
    QThread::msleep(500);
    PlayerProcess::screenshot(list, shot("notifications_window.png"));
    EXPECT_TRUE(service.requests().filter("REFUSED").isEmpty())
        << service.requests().join("\n").toStdString();
}
