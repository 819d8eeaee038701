// Notes back to Flow as a new user makes them in the built program: signed in through the
// panel, version 42 added from the browser, a stroke drawn and then a frame note typed on its
// frame, which takes the stroke, "Flow" → "Export", the status, the addressed group and the
// text chosen in "Publish to Flow", Publish; the strict local Flow site receives the status,
// the note and its annotated frame with the stroke. Then "All Results" in "Flow Preferences"
// makes the browser read 200 a page.

#include "tests/app/process/playerprocess.h"
#include "tests/app/shotgun/flowfakesite.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QThread>

using namespace mirelo::processtest;
using flowtest::flowRef;

namespace {

QJsonObject notesWorld() {
    const QJsonObject version{
        {"id", 42},
        {"cached_display_name", "sh010_comp_v042"},
        {"code", "sh010_comp_v042"},
        {"image", ""},
        {"project", flowRef("Project", 12)},
        {"entity", QJsonObject{{"id", 7}, {"name", "sh010"}, {"type", "Shot"}}},
        {"created_at", "2024-03-05T10:00:00Z"},
        {"created_by", QJsonObject{{"id", 5}, {"name", "Ann"}, {"type", "HumanUser"}}},
        {"created_by.HumanUser.image", ""},
        {"user", QJsonObject{{"id", 5}, {"name", "Ann"}, {"type", "HumanUser"}}},
        {"sg_status_list", "rev"},
        {"description", "comp"},
        {"sg_first_frame", 993},
        {"sg_uploaded_movie",
         QJsonObject{{"url", "$MOVIE:v42.mp4"}, {"name", "v42.mp4"}, {"link_type", "upload"}}},
        {"sg_uploaded_movie.Attachment.id", 142}};
    QJsonArray notes;
    QJsonArray attachments;
    for (int i = 0; i < 2; ++i) {
        notes.append(QJsonObject{
            {"id", 60 + i},
            {"content", QString("Earlier note %1").arg(i)},
            {"created_at", QString("2024-03-0%1T10:00:00Z").arg(i + 1)},
            {"created_by", QJsonObject{{"id", 5}, {"name", "Ann"}, {"type", "HumanUser"}}},
            {"created_by.HumanUser.image", ""},
            {"client_note", false},
            {"note_links", QJsonArray{flowRef("Version", 42)}}});
        attachments.append(QJsonObject{
            {"id", 500 + i},
            {"this_file",
             QJsonObject{{"url", QString("$SITE/file_serve/attachment/%1").arg(500 + i)},
                         {"name", QString("sh010.%1.png").arg(1000 + i)}}},
            {"image", ""},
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
        {"movies", QJsonObject{{"v42.mp4", QJsonObject{{"first", 993}, {"frames", 116}}}}},
        {"attachments",
         QJsonObject{{"500", QJsonArray{200, 120, 40}}, {"501", QJsonArray{40, 120, 200}}}},
        {"entities",
         QJsonObject{
             {"HumanUser",
              QJsonArray{QJsonObject{{"id", 5}, {"name", "Ann"}, {"sg_status_list", "act"}},
                         QJsonObject{{"id", 6}, {"name", "Bob"}, {"sg_status_list", "act"}}}},
             {"Group", QJsonArray{QJsonObject{{"id", 9}, {"code", "Reviewers"}}}},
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

//! What a JSON-RPC call asks (its second parameter).
QJsonObject asked(const QJsonObject& call) {
    return call.value("params").toArray().at(1).toObject();
}

QString compact(const QJsonValue& value) {
    return QString::fromUtf8(value.isArray()
                                 ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                                 : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
}

class FlowNotesProcess : public ::testing::Test {
protected:
    void SetUp() override { emptyHome(); }
};

} // namespace

TEST_F(FlowNotesProcess, ANewUserPublishesAFrameNoteWithItsStrokeAndStatusToFlow) {
    for (const char* tool : {"xwininfo", "xprop", "import", "ffmpeg"}) {
        if (!mirelo::test::haveProgram(tool)) {
            MIRELO_SKIP_MISSING() << tool << " missing";
        }
    }
    mirelo::test::TestCertificates certificates;
    ASSERT_TRUE(certificates.valid());
    flowtest::FlowFakeSite site(notesWorld(), certificates);
    ASSERT_NE(0, site.port);
    qputenv("CA_BUNDLE", certificates.caPath().toLocal8Bit());
    PlayerProcess player({});
    qunsetenv("CA_BUNDLE");
    ASSERT_TRUE(waitFor([&] { return !player.mainWindowId().isEmpty(); }, 60000))
        << "no main window";
    ASSERT_TRUE(closeReleaseNotesIfShown(player));
    QThread::msleep(1000);
    const QString main = player.mainWindowId();

    // Signed in through the panel: the site, "API Key", the script's name and key, Login.
    const QString browser = openFlowMenuEntry(player, 0, "Flow");
    ASSERT_FALSE(browser.isEmpty());
    QThread::msleep(500);
    ASSERT_TRUE(typeKeys(browser, "^a" + site.siteUrl() + "\t\v\treview\tKEY-SECRET-1\t "));
    ASSERT_TRUE(
        waitFor([&] { return player.windowWithTitle("Flow - Projects") != QString(); }, 30000))
        << "no projects view";
    QThread::msleep(1500);
    const QImage projects = PlayerProcess::screenshot(player.windowWithTitle("Flow - Projects"),
                                                      outputPath("flow_notes_projects.png"));
    ASSERT_FALSE(projects.isNull());

    // The project, then "Versions": version 42 with its "Add To Session".
    const QString window = player.windowWithTitle("Flow - Projects");
    ASSERT_TRUE(PlayerProcess::doubleClick(window, QPoint(300, 100)));
    ASSERT_TRUE(waitFor(
        [&] {
            return !player.windowWithTitle("Flow - Versions, Playlists, or Sequences").isEmpty();
        },
        10000));
    QThread::msleep(800);
    PlayerProcess::screenshot(player.windowWithTitle("Flow - Versions, Playlists, or Sequences"),
                              outputPath("flow_notes_choice.png"));
    const QString choice = player.windowWithTitle("Flow - Versions, Playlists, or Sequences");
    ASSERT_TRUE(PlayerProcess::doubleClick(choice, QPoint(300, 100)));
    ASSERT_TRUE(
        waitFor([&] { return !player.windowWithTitle("Flow - Versions").isEmpty(); }, 10000));
    QThread::msleep(1500);
    const QString versions = player.windowWithTitle("Flow - Versions");
    PlayerProcess::screenshot(versions, outputPath("flow_notes_versions.png"));
    ASSERT_TRUE(PlayerProcess::click(versions, QPoint(552, 101)));
    ASSERT_TRUE(
        waitFor([] { return readEngineLog().contains("Mirelo Player: First frame shown"); }, 60000))
        << "version 42 did not play";
    QThread::msleep(1500);

    // The side panel's comments, for a frame note on the first frame.
    const QImage added = PlayerProcess::screenshot(main, outputPath("flow_notes_added.png"));
    ASSERT_FALSE(added.isNull());
    ASSERT_TRUE(PlayerProcess::click(main, QPoint(added.width() - 105, added.height() - 32)));
    QThread::msleep(1500);
    PlayerProcess::screenshot(main, outputPath("flow_notes_sidebar.png"));
    ASSERT_TRUE(PlayerProcess::click(main, QPoint(981, 92)));
    QThread::msleep(1000);
    const QImage before = PlayerProcess::screenshot(main, outputPath("flow_notes_comments.png"));
    ASSERT_FALSE(before.isNull());

    // First a stroke across the picture with the brush a new user starts with.
    // The viewer is the left part of the window beside the side panel.
    const QRect viewer(100, 250, 600, 200);
    ASSERT_TRUE(PlayerProcess::drag(main, QPoint(200, 340), QPoint(600, 340)));
    QImage drawn;
    waitFor(
        [&] {
            drawn = PlayerProcess::screenshot(main, outputPath("flow_notes_drawn.png"));
            return changedShare(before, drawn, viewer) > 0.002;
        },
        10000);
    ASSERT_GT(changedShare(before, drawn, viewer), 0.002) << "no stroke on the viewer";

    // Then the note typed into the comment the stroke opened: posted, it takes the stroke.
    ASSERT_TRUE(PlayerProcess::click(main, QPoint(1130, 663)));
    ASSERT_TRUE(typeKeys(main, "The sky is too dark"));
    QThread::msleep(300);
    ASSERT_TRUE(PlayerProcess::click(main, QPoint(1407, 776)));
    QThread::msleep(1500);
    PlayerProcess::screenshot(main, outputPath("flow_notes_note_typed.png"));

    // "Flow" → "Export": "Publish to Flow" with the version's row.
    const QString publish = openFlowMenuEntry(player, 2, "Publish to Flow");
    ASSERT_FALSE(publish.isEmpty()) << "\"Export\" showed no \"Publish to Flow\"";
    PlayerProcess::screenshot(publish, outputPath("flow_notes_publish_updating.png"));

    // The row shows "Revision" once the version, its notes and their frames are read.
    ASSERT_TRUE(waitFor(
        [&] {
            for (const QJsonObject& read : site.calls("read")) {
                if ("Attachment" == asked(read).value("type").toString()) {
                    return true;
                }
            }
            return false;
        },
        20000));
    QThread::msleep(2000);
    PlayerProcess::screenshot(publish, outputPath("flow_notes_publish_revision.png"));
    // The status button opens its menu once the row is rebuilt with the version's status.
    QString statusMenu;
    for (int attempt = 0; attempt < 5 && statusMenu.isEmpty(); ++attempt) {
        statusMenu = clickForPopup(player, publish, QPoint(90, 124),
                                   outputPath("flow_notes_status_menu.png"));
        if (statusMenu.isEmpty()) {
            QThread::msleep(1000);
        }
    }
    ASSERT_FALSE(statusMenu.isEmpty()) << "no status menu";
    ASSERT_TRUE(PlayerProcess::click(statusMenu, QPoint(40, 14)));
    QThread::msleep(800);
    PlayerProcess::screenshot(publish, outputPath("flow_notes_publish_final.png"));

    // "Link Users To All Notes": the picker.
    ASSERT_TRUE(PlayerProcess::click(publish, QPoint(78, 539)));
    QString users;
    ASSERT_TRUE(waitFor(
        [&] {
            users = player.windowWithTitle("Flow Users");
            return !users.isEmpty();
        },
        10000));
    QThread::msleep(800);
    PlayerProcess::screenshot(users, outputPath("flow_notes_users.png"));
    ASSERT_TRUE(PlayerProcess::click(users, QPoint(60, 118)));
    QThread::msleep(500);
    PlayerProcess::screenshot(users, outputPath("flow_notes_users_ticked.png"));
    ASSERT_TRUE(PlayerProcess::click(users, QPoint(349, 276)));
    ASSERT_TRUE(waitFor([&] { return player.windowWithTitle("Flow Users").isEmpty(); }, 10000));

    // "Edit": the note editor with the text and the frame.
    ASSERT_TRUE(PlayerProcess::click(publish, QPoint(657, 196)));
    QString editor;
    ASSERT_TRUE(waitFor(
        [&] {
            editor = player.windowWithTitle("Edit Note");
            return !editor.isEmpty();
        },
        10000));
    QThread::msleep(800);
    PlayerProcess::screenshot(editor, outputPath("flow_notes_editor.png"));
    ASSERT_TRUE(PlayerProcess::click(editor, QPoint(300, 150)));
    ASSERT_TRUE(typeKeys(editor, "^aThe sky is too dark, lift it a stop"));
    QThread::msleep(300);
    ASSERT_TRUE(PlayerProcess::click(editor, QPoint(638, 471)));
    ASSERT_TRUE(waitFor([&] { return player.windowWithTitle("Edit Note").isEmpty(); }, 10000));
    QThread::msleep(800);
    const QImage ready =
        PlayerProcess::screenshot(publish, outputPath("flow_notes_publish_window.png"));
    ASSERT_FALSE(ready.isNull());

    // Publish: "Exporting Notes to Flow" while the site takes the status, the note and its
    // frame; then "Flow Notes".
    const QStringList shown = player.windowIds();
    auto uploadSteps = [&](const QString& step) {
        QList<QJsonObject> found;
        for (const QJsonObject& entry : site.entries()) {
            if (entry.value("upload").toString() == step) {
                found << entry;
            }
        }
        return found;
    };
    ASSERT_TRUE(PlayerProcess::click(publish, QPoint(666, 539)));
    // (The busy notice is up for a moment only: a screenshot of a window that goes while it is
    // taken waits for a minute.)
    ASSERT_TRUE(waitFor([&] { return !uploadSteps("upload_link_file").isEmpty(); }, 30000))
        << site.transcriptText().toStdString();
    ASSERT_TRUE(waitFor([&] { return player.windowWithTitle("Publish to Flow").isEmpty(); }, 20000))
        << "the end of the batch left the window";
    QThread::msleep(1000);
    QStringList boxes;
    for (const QString& id : player.windowIds()) {
        if (!shown.contains(id)) {
            boxes << id;
        }
    }
    ASSERT_EQ(1, boxes.size()) << "one closing message";
    const QString box = boxes[0];
    QThread::msleep(500);
    PlayerProcess::screenshot(box, outputPath("flow_notes_published_box.png"));
    PlayerProcess::screenshot(PlayerProcess::rootWindowId(),
                              outputPath("flow_notes_published.png"));
    ASSERT_TRUE(PlayerProcess::pressKey(box, "Return"));
    ASSERT_TRUE(waitFor([&] { return !player.windowIds().contains(box); }, 10000));

    // At the site: the status, the note with its links and the group, the frame's three steps.
    const QList<QJsonObject> updates = site.calls("update");
    ASSERT_EQ(1, updates.size());
    EXPECT_EQ(R"({"fields":[{"field_name":"sg_status_list","value":"fin"}],"id":42,)"
              R"("type":"Version"})",
              compact(asked(updates[0])).toStdString());
    const QList<QJsonObject> creates = site.calls("create");
    ASSERT_EQ(1, creates.size());
    const QJsonArray fields = asked(creates[0]).value("fields").toArray();
    QStringList names;
    for (const QJsonValue& field : fields) {
        names << field.toObject().value("field_name").toString();
    }
    EXPECT_EQ("subject,content,project,note_links,addressings_to", names.join(",").toStdString());
    EXPECT_TRUE(fields.at(0).toObject().value("value").toString().startsWith("Mirelo Player "));
    EXPECT_EQ("The sky is too dark, lift it a stop",
              fields.at(1).toObject().value("value").toString().toStdString());
    EXPECT_EQ(R"({"id":12,"type":"Project"})",
              compact(fields.at(2).toObject().value("value")).toStdString());
    EXPECT_EQ(R"([{"id":42,"type":"Version"},{"id":7,"type":"Shot"}])",
              compact(fields.at(3).toObject().value("value")).toStdString());
    EXPECT_EQ(R"([{"id":9,"type":"Group"}])",
              compact(fields.at(4).toObject().value("value")).toStdString());
    QStringList steps;
    for (const QJsonObject& entry : site.entries()) {
        if (entry.contains("upload")) {
            steps << entry.value("upload").toString();
        }
    }
    EXPECT_EQ("upload_link_info,upload_put,upload_link_file", steps.join(",").toStdString());
    const QJsonObject link = uploadSteps("upload_link_file").at(0);
    const QJsonArray linkFields = link.value("fields").toArray();
    EXPECT_EQ("Note", linkFields.at(1).toArray().at(1).toString().toStdString());
    // The site numbers its new notes from 1001.
    EXPECT_EQ("1001", linkFields.at(2).toArray().at(1).toString().toStdString());

    // The frame the site keeps shows the stroke.
    const QString stored = uploadSteps("upload_put").at(0).value("stored").toString();
    const QImage frame(stored);
    ASSERT_FALSE(frame.isNull()) << stored.toStdString();
    frame.save(outputPath("flow_notes_uploaded_frame.png"));
    int stroke = 0;
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) {
            const QColor c = frame.pixelColor(x, y);
            stroke += c.red() > 150 && c.green() > 150 && c.blue() < 110 ? 1 : 0;
        }
    }
    EXPECT_GT(stroke, frame.width() / 4) << "no stroke in the uploaded frame";

    // "Flow Preferences": "All Results", Save; the browser's next list reads 200 a page.
    const QString preferences = openFlowMenuEntry(player, 3, "Flow Preferences");
    ASSERT_FALSE(preferences.isEmpty()) << "\"Flow Preferences\" showed no window";
    QThread::msleep(800);
    ASSERT_TRUE(PlayerProcess::click(preferences, QPoint(400, 147)));
    QThread::msleep(300);
    ASSERT_TRUE(PlayerProcess::pressKeys(preferences, {"Tab"}));
    QThread::msleep(200);
    ASSERT_TRUE(PlayerProcess::pressKeys(preferences, {"End"}));
    QThread::msleep(500);
    PlayerProcess::screenshot(preferences, outputPath("flow_notes_all_results.png"));
    ASSERT_TRUE(PlayerProcess::click(preferences, QPoint(565, 463)));
    ASSERT_TRUE(
        waitFor([&] { return player.windowWithTitle("Flow Preferences").isEmpty(); }, 10000))
        << "Save left the window open";
    const int reads = site.calls("read").size();
    const QString again = openFlowMenuEntry(player, 0, "Flow - Versions");
    ASSERT_FALSE(again.isEmpty()) << "the browser did not come back at its versions";
    QThread::msleep(500);
    // Back to the choice (nothing to read), Back to the projects.
    ASSERT_TRUE(PlayerProcess::click(again, QPoint(18, 26))) << "Back";
    ASSERT_TRUE(waitFor(
        [&] {
            return !player.windowWithTitle("Flow - Versions, Playlists, or Sequences").isEmpty();
        },
        10000));
    QThread::msleep(500);
    ASSERT_TRUE(PlayerProcess::click(again, QPoint(18, 26))) << "Back";
    ASSERT_TRUE(waitFor([&] { return site.calls("read").size() > reads; }, 20000));
    const QJsonObject listed = asked(site.calls("read").at(reads));
    EXPECT_EQ("Project", listed.value("type").toString().toStdString());
    EXPECT_EQ(200, listed.value("paging").toObject().value("entities_per_page").toInt());
    QThread::msleep(1000);
    PlayerProcess::screenshot(player.windowWithTitle("Flow - Projects"),
                              outputPath("flow_notes_projects_again.png"));
    EXPECT_EQ("", site.deviations().toStdString());
    EXPECT_EQ(QProcess::Running, player.process().state());
}
