// Publishing to the tracking service as a new user does in the built program: a session with a
// version of the service, a stroke drawn and a note typed on it, "Orvane" → "Application UI" →
// "Export", the sign-in through the web browser that the export asks for, the note edited in the
// publish window and published; the local service's transcript holds the publish.

#include "tests/app/process/playerprocess.h"
#include "tests/app/support/apptestsupport.h"

#include "app/core/filehash.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

using namespace mirelo::processtest;

namespace {

//! The world: ann (who signs in on the credential page), version V-1 of project P-1 with two
//! workflow statuses.
QJsonObject publishWorld() {
    const QJsonObject schema{
        {"id", "S-1"},
        {"_version_workflow",
         QJsonObject{{"statuses", QJsonArray{QJsonObject{{"id", "ST-1"}, {"name", "Pending"}},
                                             QJsonObject{{"id", "ST-2"}, {"name", "Approved"}}}}}}};
    const QJsonObject version{
        {"id", "V-1"},
        {"project_id", "P-1"},
        {"status", QJsonObject{{"id", "ST-1"}, {"name", "Pending"}}},
        {"_link", QJsonArray{QJsonObject{{"type", "Project"}, {"id", "P-1"}, {"name", "Show"}},
                             QJsonObject{{"type", "AssetVersion"}, {"name", "v001"}}}}};
    return QJsonObject{
        {"users", QJsonArray{QJsonObject{{"id", "U-1"},
                                         {"username", "ann"},
                                         {"api_key", "K&+#1"},
                                         {"password", "pw"},
                                         {"first_name", "Ann"},
                                         {"last_name", "Lee"}}}},
        {"entities",
         QJsonObject{{"User", QJsonArray{QJsonObject{{"id", "U-1"}, {"username", "ann"}}}},
                     {"AssetVersion", QJsonArray{version}},
                     {"Project", QJsonArray{QJsonObject{{"id", "P-1"},
                                                        {"full_name", "Show"},
                                                        {"status", "active"},
                                                        {"project_schema", schema}}}}}}};
}

//! The created entities of the publish, "TYPE" in the order sent, and the created notes' texts.
void publishedWrites(const LocalTrackingService& service, QStringList& kinds, QStringList& notes) {
    for (const QJsonObject& entry : service.entries()) {
        if (entry.value("path").toString() != "/api") {
            continue;
        }
        for (const QJsonValue& value :
             QJsonDocument::fromJson(entry.value("body").toString().toUtf8()).array()) {
            const QJsonObject operation = value.toObject();
            if (operation.value("action").toString() != "create") {
                continue;
            }
            const QString kind = operation.value("entity_type").toString();
            kinds << kind;
            if ("Note" == kind) {
                notes << operation.value("entity_data").toObject().value("content").toString();
            }
        }
    }
}

} // namespace

TEST(OrvanePublishProcess, ADrawnAndTypedNoteIsEditedInThePublishWindowAndPublished) {
    for (const char* tool : {"ffmpeg", "xwininfo", "xprop", "import", "xdg-open"}) {
        if (!mirelo::test::haveProgram(tool)) {
            MIRELO_SKIP_MISSING() << tool << " missing";
        }
    }
    emptyHome();
    LocalTrackingService service(publishWorld());
    ASSERT_NE(0, service.port);
    QTemporaryDir media;
    const QString movie = media.filePath("v001.mov");
    ASSERT_TRUE(makeMovie(movie, "640x360", 3));
    // The session a colleague sent: the service's version V-1 as a local file.
    char hash[64] = {};
    GetShortHashForFile(movie.toUtf8().constData(), hash);
    const QJsonObject item{{"name", "v001.mov"},
                           {"filePath", movie},
                           {"sourceFilePath", movie},
                           {"hash", QString::fromLatin1(hash)},
                           {"lastDisplayedFrame", 0},
                           {"orvaneAssetVersionId", "V-1"},
                           {"orvaneUrl", service.address()}};
    const QString session = media.filePath("review.mvs");
    {
        QFile file(session);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(
            QJsonDocument(QJsonObject{{"groups", QJsonArray()}, {"movies", QJsonArray{item}}})
                .toJson());
    }
    const QString browserLog = service.dir.filePath("browser.txt");
    qputenv("BROWSER", MIRELO_BROWSER_FAKE);
    qputenv("BROWSER_LOG", browserLog.toUtf8());
    qputenv("ORVANE_BROWSER_USER", "ann");
    qputenv("ORVANE_BROWSER_PASSWORD", "pw");
    PlayerProcess player({session});
    for (const char* name :
         {"BROWSER", "BROWSER_LOG", "ORVANE_BROWSER_USER", "ORVANE_BROWSER_PASSWORD"}) {
        qunsetenv(name);
    }
    QString window;
    ASSERT_TRUE(waitFor(
        [&] {
            window = player.mainWindowId();
            return !window.isEmpty();
        },
        60000))
        << "no main window";
    ASSERT_TRUE(closeReleaseNotesIfShown(player));
    ASSERT_TRUE(
        waitFor([] { return readEngineLog().contains("Mirelo Player: First frame shown"); }, 60000))
        << readEngineLog().toStdString();
    window = player.mainWindowId();
    const QImage loaded =
        PlayerProcess::waitForStill(window, 20000, outputPath("orvane_publish_loaded.png"));
    ASSERT_FALSE(loaded.isNull());
    const double sx = loaded.width() / 1440.0;
    const double sy = loaded.height() / 900.0;
    auto at = [&](int x, int y) { return QPoint(int(x * sx), int(y * sy)); };

    // The strip's comments button opens the side panel's "Comments": a note typed on the
    // frame and posted.
    ASSERT_TRUE(PlayerProcess::click(window, at(1229, 869)));
    ASSERT_FALSE(
        PlayerProcess::waitForStill(window, 20000, outputPath("orvane_publish_comments.png"))
            .isNull())
        << "the comments did not settle";
    // The keys reach the program before the click that follows them.
    ASSERT_TRUE(PlayerProcess::click(window, at(1130, 727)));
    ASSERT_TRUE(typeKeys(window, "Too dark"));
    ASSERT_TRUE(PlayerProcess::click(window, at(1407, 776)));
    PlayerProcess::waitForStill(window, 20000, outputPath("orvane_publish_note_typed.png"));

    // Then a stroke across the picture with the brush a new user starts with: drawn after the
    // post, it is the frame's own drawing, not the comment's.
    const QImage before =
        PlayerProcess::waitForStill(window, 20000, outputPath("orvane_publish_undrawn.png"));
    ASSERT_FALSE(before.isNull());
    const QRect viewer(before.width() / 4, before.height() / 4, before.width() / 2,
                       before.height() / 4);
    ASSERT_TRUE(PlayerProcess::drag(window, QPoint(before.width() / 3, before.height() * 3 / 8),
                                    QPoint(before.width() * 2 / 3, before.height() * 3 / 8)));
    const QImage drawn = PlayerProcess::waitForShot(
        window, [&](const QImage& shot) { return changedShare(before, shot, viewer) > 0.002; },
        10000, outputPath("orvane_publish_drawn.png"));
    ASSERT_GT(changedShare(before, drawn, viewer), 0.002) << "no stroke on the viewer";

    // "Integrations" → "Orvane" → "Application UI" → "Export".
    for (const QPoint& entry : {QPoint(461, 10), QPoint(490, 34), QPoint(597, 34)}) {
        ASSERT_FALSE(clickForPopup(player, window, entry).isEmpty()) << entry.x();
    }
    ASSERT_TRUE(typeKeys(window, "\v\v\v"));
    PlayerProcess::screenshot("root", outputPath("orvane_publish_menu.png"));
    ASSERT_TRUE(typeKeys(window, "\n"));

    // Not signed in yet: the sign-in, then the export goes on.
    ASSERT_TRUE(signInToTrackingService(player, service.address(),
                                        outputPath("orvane_publish_sign_in.png")))
        << service.summary().toStdString() << "\nthe browser opened:\n"
        << mirelo::apptest::readTextFile(browserLog).toStdString();
    QString publish;
    ASSERT_TRUE(waitFor(
        [&] {
            publish = player.windowWithTitle("Export Notes And Annotations to orvane");
            return !publish.isEmpty();
        },
        30000))
        << service.summary().toStdString();
    const QImage table =
        PlayerProcess::waitForStill(publish, 30000, outputPath("orvane_publish_window.png"));
    ASSERT_FALSE(table.isNull());

    // The note's edit button, "Edit note", the text replaced, "Save".
    const QString editMenu = clickForPopup(player, publish, QPoint(table.width() - 34, 26));
    ASSERT_FALSE(editMenu.isEmpty());
    PlayerProcess::screenshot("root", outputPath("orvane_publish_edit_menu.png"));
    ASSERT_TRUE(typeKeys(editMenu, "\v\n"));
    QString editor;
    ASSERT_TRUE(waitFor(
        [&] {
            editor = player.windowWithTitle("Edit Note");
            return !editor.isEmpty();
        },
        10000))
        << "no note editor";
    ASSERT_FALSE(PlayerProcess::waitForStill(editor, 20000).isNull())
        << "the editor did not settle";
    ASSERT_TRUE(PlayerProcess::click(editor, QPoint(345, 100)));
    ASSERT_TRUE(typeKeys(editor, "^aToo dark, lift the shadows"));
    const QImage editing =
        PlayerProcess::waitForStill(editor, 20000, outputPath("orvane_publish_edit.png"));
    ASSERT_FALSE(editing.isNull());
    ASSERT_TRUE(PlayerProcess::click(editor, QPoint(editing.width() - 50, editing.height() - 22)));
    ASSERT_TRUE(waitFor([&] { return player.windowWithTitle("Edit Note").isEmpty(); }, 10000));
    PlayerProcess::waitForStill(publish, 20000, outputPath("orvane_publish_edited.png"));

    // "Export": the category, the frame, the note and the frame's link to it reach the service.
    const QStringList beforeExport = player.windowIds();
    ASSERT_TRUE(PlayerProcess::click(publish, QPoint(table.width() - 50, table.height() - 22)));
    QStringList kinds;
    QStringList notes;
    ASSERT_TRUE(waitFor(
        [&] {
            kinds.clear();
            notes.clear();
            publishedWrites(service, kinds, notes);
            return kinds.contains("NoteComponent");
        },
        30000))
        << service.summary().toStdString();
    // The box that tells the publish went through, over the publish window.
    const QString done = newWindow(player, beforeExport, 30000);
    if (!done.isEmpty()) {
        PlayerProcess::waitForStill(done, 20000);
    }
    PlayerProcess::screenshot("root", outputPath("orvane_publish_done.png"));
    EXPECT_EQ(QStringList{"Too dark, lift the shadows"}, notes);
    EXPECT_EQ((QStringList{"NoteCategory", "ComponentLocation", "Note", "NoteComponent"}), kinds);
    bool uploaded = false;
    for (const QJsonObject& entry : service.entries()) {
        uploaded = uploaded || entry.value("method").toString() == "PUT";
        EXPECT_FALSE(entry.contains("error")) << entry.value("error").toString().toStdString();
    }
    EXPECT_TRUE(uploaded) << "the drawn frame went up";
    EXPECT_FALSE(readEngineLog().contains("K&+#1")) << "the key is in no log";
    EXPECT_EQ(QProcess::Running, player.process().state());
}
