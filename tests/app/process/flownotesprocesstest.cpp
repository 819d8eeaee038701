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

#include <QElapsedTimer>
#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>

#include <functional>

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

//! Finds text (`lightPixels`) in the area of a picture: a window is drawn, not only mapped, or
//! a list holds its row.
std::function<bool(const QImage&)> textIn(const QRect& area) {
    return [area](const QImage& now) { return lightPixels(now, area) > 20; };
}

class FlowNotesProcess : public NewUserCase {};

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
    const QString main = player.mainWindowId();
    ASSERT_FALSE(PlayerProcess::waitForPicture(main, textIn(QRect(0, 0, 600, 20)), 30000).isNull())
        << "no menu bar";

    // Signed in through the panel: the site, "API Key", the script's name and key, Login.
    const QString browser = openFlowMenuEntry(player, 0, "Flow");
    ASSERT_FALSE(browser.isEmpty());
    // Its labels, anywhere in it.
    ASSERT_FALSE(
        PlayerProcess::waitForPicture(browser, textIn(QRect(0, 0, 2000, 2000)), 30000).isNull())
        << "no sign-in panel";
    ASSERT_TRUE(typeKeys(browser, "^a" + site.siteUrl() + "\t\v\treview\tKEY-SECRET-1\t "));
    ASSERT_TRUE(
        waitFor([&] { return player.windowWithTitle("Flow - Projects") != QString(); }, 30000))
        << "no projects view";
    // The list is the panel once the title says so; its first row is the project, named.
    const QString window = player.windowWithTitle("Flow - Projects");
    const QImage projects = PlayerProcess::waitForPicture(
        window, textIn(QRect(160, 55, 300, 60)), 30000, outputPath("flow_notes_projects.png"));
    ASSERT_FALSE(projects.isNull()) << "the project was not listed";

    // The project, then "Versions": version 42 with its "Add To Session".
    ASSERT_TRUE(PlayerProcess::doubleClick(window, QPoint(300, 100)));
    ASSERT_TRUE(waitFor(
        [&] {
            return !player.windowWithTitle("Flow - Versions, Playlists, or Sequences").isEmpty();
        },
        10000));
    const QString choice = player.windowWithTitle("Flow - Versions, Playlists, or Sequences");
    // Of the lists here only the choice has a second row ("Playlists").
    const auto choiceRows = textIn(QRect(160, 160, 300, 100));
    ASSERT_FALSE(PlayerProcess::waitForPicture(choice, choiceRows, 30000,
                                               outputPath("flow_notes_choice.png"))
                     .isNull())
        << "no choice";
    ASSERT_TRUE(PlayerProcess::doubleClick(choice, QPoint(300, 100)));
    ASSERT_TRUE(
        waitFor([&] { return !player.windowWithTitle("Flow - Versions").isEmpty(); }, 10000));
    const QString versions = player.windowWithTitle("Flow - Versions");
    // Until the versions come the list may still hold the choice's rows; only a version's row
    // has a labelled button where "Add To Session" is.
    const auto versionRow = textIn(QRect(505, 90, 95, 22));
    ASSERT_FALSE(PlayerProcess::waitForPicture(versions, versionRow, 30000,
                                               outputPath("flow_notes_versions.png"))
                     .isNull())
        << "version 42 was not listed";
    ASSERT_TRUE(PlayerProcess::click(versions, QPoint(552, 101)));
    ASSERT_TRUE(
        waitFor([] { return readEngineLog().contains("Mirelo Player: First frame shown"); }, 60000))
        << "version 42 did not play";

    // The side panel's comments, for a frame note on the first frame: the version rests on it,
    // the viewer filled with its dark blue.
    const auto firstFrame = [](const QImage& shot) {
        const QRect area(100, 100, 200, 150);
        int blue = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                const QRgb p = shot.pixel(x, y);
                blue += qBlue(p) - qRed(p) > 20 ? 1 : 0;
            }
        }
        return blue > area.width() * area.height() * 9 / 10;
    };
    const QImage added =
        PlayerProcess::waitForPicture(main, firstFrame, 60000, outputPath("flow_notes_added.png"));
    ASSERT_FALSE(added.isNull()) << "the viewer did not show the first frame";
    ASSERT_TRUE(PlayerProcess::click(main, QPoint(added.width() - 105, added.height() - 32)));
    const QRect sidePanel(830, 80, 600, 700);
    const QImage sidebar = PlayerProcess::waitForChange(
        main, added, 30000, outputPath("flow_notes_sidebar.png"), sidePanel, 0.01);
    ASSERT_FALSE(sidebar.isNull()) << "no side panel";
    ASSERT_TRUE(PlayerProcess::click(main, QPoint(981, 92)));
    const QImage before = PlayerProcess::waitForChange(
        main, sidebar, 30000, outputPath("flow_notes_comments.png"), sidePanel, 0.01);
    ASSERT_FALSE(before.isNull()) << "no comments";

    // First a stroke across the picture with the brush a new user starts with.
    // The viewer is the left part of the window beside the side panel.
    const QRect viewer(100, 250, 600, 200);
    ASSERT_TRUE(PlayerProcess::drag(main, QPoint(200, 340), QPoint(600, 340)));
    const QImage drawn = PlayerProcess::waitForShot(
        main, [&](const QImage& shot) { return changedShare(before, shot, viewer) > 0.002; }, 10000,
        outputPath("flow_notes_drawn.png"));
    ASSERT_GT(changedShare(before, drawn, viewer), 0.002) << "no stroke on the viewer";

    // Then the note typed into the comment the stroke opened: posted, it takes the stroke.
    ASSERT_TRUE(PlayerProcess::click(main, QPoint(1130, 663)));
    ASSERT_TRUE(typeKeys(main, "The sky is too dark"));
    const QImage typed =
        PlayerProcess::waitForChange(main, drawn, 30000, {}, QRect(845, 598, 420, 30), 0.01);
    ASSERT_FALSE(typed.isNull()) << "the note's text did not show";
    ASSERT_TRUE(PlayerProcess::click(main, QPoint(1407, 776)));
    ASSERT_FALSE(PlayerProcess::waitForChange(main, typed, 30000,
                                              outputPath("flow_notes_note_typed.png"),
                                              QRect(845, 160, 580, 150), 0.01)
                     .isNull())
        << "the note was not posted";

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
    // "Updating" is greyed out; the status has a label of the button's own light colour.
    const QRect status(22, 114, 137, 24);
    const QImage revision = PlayerProcess::waitForPicture(
        publish, textIn(status), 30000, outputPath("flow_notes_publish_revision.png"));
    ASSERT_FALSE(revision.isNull()) << "the row did not show the version's status";
    // The status button opens its menu once the row is rebuilt with the version's status.
    QString statusMenu;
    for (int attempt = 0; attempt < 5 && statusMenu.isEmpty(); ++attempt) {
        statusMenu = clickForPopup(player, publish, QPoint(90, 124),
                                   outputPath("flow_notes_status_menu.png"));
        if (statusMenu.isEmpty()) {
            PlayerProcess::waitForStill(publish, 10000);
        }
    }
    ASSERT_FALSE(statusMenu.isEmpty()) << "no status menu";
    ASSERT_TRUE(PlayerProcess::click(statusMenu, QPoint(40, 14)));
    const QImage finalStatus = PlayerProcess::waitForChange(
        publish, revision, 30000, outputPath("flow_notes_publish_final.png"), status, 0.01);
    ASSERT_FALSE(finalStatus.isNull()) << "the status did not change";

    // "Link Users To All Notes": the picker.
    ASSERT_TRUE(PlayerProcess::click(publish, QPoint(78, 539)));
    QString users;
    ASSERT_TRUE(waitFor(
        [&] {
            users = player.windowWithTitle("Flow Users");
            return !users.isEmpty();
        },
        10000));
    const QImage picker = PlayerProcess::waitForPicture(users, textIn(QRect(70, 50, 100, 80)),
                                                        30000, outputPath("flow_notes_users.png"));
    ASSERT_FALSE(picker.isNull()) << "no users listed";
    ASSERT_TRUE(PlayerProcess::click(users, QPoint(60, 118)));
    ASSERT_FALSE(PlayerProcess::waitForChange(users, picker, 30000,
                                              outputPath("flow_notes_users_ticked.png"),
                                              QRect(50, 110, 20, 20), 0.01)
                     .isNull())
        << "the group was not ticked";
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
    const QImage noteText = PlayerProcess::waitForPicture(
        editor, textIn(QRect(24, 45, 300, 40)), 30000, outputPath("flow_notes_editor.png"));
    ASSERT_FALSE(noteText.isNull()) << "the editor showed no text";
    ASSERT_TRUE(PlayerProcess::click(editor, QPoint(300, 150)));
    ASSERT_TRUE(typeKeys(editor, "^aThe sky is too dark, lift it a stop"));
    ASSERT_FALSE(
        PlayerProcess::waitForChange(editor, noteText, 30000, {}, QRect(24, 45, 640, 40), 0.01)
            .isNull())
        << "the edited text did not show";
    ASSERT_TRUE(PlayerProcess::click(editor, QPoint(638, 471)));
    ASSERT_TRUE(waitFor([&] { return player.windowWithTitle("Edit Note").isEmpty(); }, 10000));
    const QImage ready = PlayerProcess::waitForChange(publish, finalStatus, 30000,
                                                      outputPath("flow_notes_publish_window.png"),
                                                      QRect(170, 20, 530, 40), 0.01);
    ASSERT_FALSE(ready.isNull()) << "the row did not take the edited text";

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
    // The closing message: the one window new since the click that stays. (The busy notice is
    // new since then too, and on a slow machine the window list may still hold it when the
    // publish window has gone; it goes as the message comes.)
    QString box;
    QElapsedTimer steady;
    ASSERT_TRUE(waitFor(
        [&] {
            QStringList added;
            for (const QString& id : player.windowIds()) {
                if (!shown.contains(id)) {
                    added << id;
                }
            }
            if (added.size() != 1 || added.front() != box) {
                box = 1 == added.size() ? added.front() : QString();
                steady.start();
                return false;
            }
            return steady.elapsed() >= 500;
        },
        30000))
        << "no closing message";
    ASSERT_FALSE(PlayerProcess::waitForPicture(box, textIn(QRect(10, 10, 200, 40)), 30000,
                                               outputPath("flow_notes_published_box.png"))
                     .isNull());
    QStringList boxes;
    for (const QString& id : player.windowIds()) {
        if (!shown.contains(id)) {
            boxes << id;
        }
    }
    ASSERT_EQ(1, boxes.size()) << "one closing message";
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
    const QImage opened =
        PlayerProcess::waitForPicture(preferences, textIn(QRect(0, 10, 190, 30)), 30000);
    ASSERT_FALSE(opened.isNull()) << "the preferences were not drawn";
    // "Custom Search Field" takes the focus, Tab passes it to "Entities Per Page", whose last
    // entry End chooses.
    const QRect searchField(200, 136, 406, 24);
    ASSERT_TRUE(PlayerProcess::click(preferences, QPoint(400, 147)));
    const QImage focused =
        PlayerProcess::waitForChange(preferences, opened, 30000, {}, searchField, 0.01);
    ASSERT_FALSE(focused.isNull()) << "the search field did not take the focus";
    ASSERT_TRUE(PlayerProcess::pressKeys(preferences, {"Tab"}));
    const QImage passed =
        PlayerProcess::waitForChange(preferences, focused, 30000, {}, searchField, 0.01);
    ASSERT_FALSE(passed.isNull()) << "Tab left the focus in the search field";
    ASSERT_TRUE(PlayerProcess::pressKeys(preferences, {"End"}));
    ASSERT_FALSE(PlayerProcess::waitForChange(preferences, passed, 30000,
                                              outputPath("flow_notes_all_results.png"),
                                              QRect(200, 167, 406, 24), 0.01)
                     .isNull())
        << "End chose no other entry";
    ASSERT_TRUE(PlayerProcess::click(preferences, QPoint(565, 463)));
    ASSERT_TRUE(
        waitFor([&] { return player.windowWithTitle("Flow Preferences").isEmpty(); }, 10000))
        << "Save left the window open";
    const int reads = site.calls("read").size();
    const QString again = openFlowMenuEntry(player, 0, "Flow - Versions");
    ASSERT_FALSE(again.isEmpty()) << "the browser did not come back at its versions";
    // The version's row, its name on the first line ("Add To Session" greyed out now).
    ASSERT_FALSE(
        PlayerProcess::waitForPicture(again, textIn(QRect(160, 55, 300, 25)), 30000).isNull())
        << "no version listed";
    // Back to the choice (nothing to read), Back to the projects.
    ASSERT_TRUE(PlayerProcess::click(again, QPoint(18, 26))) << "Back";
    ASSERT_TRUE(waitFor(
        [&] {
            return !player.windowWithTitle("Flow - Versions, Playlists, or Sequences").isEmpty();
        },
        10000));
    ASSERT_FALSE(PlayerProcess::waitForPicture(again, choiceRows, 30000).isNull()) << "no choice";
    ASSERT_TRUE(PlayerProcess::click(again, QPoint(18, 26))) << "Back";
    ASSERT_TRUE(waitFor([&] { return site.calls("read").size() > reads; }, 20000));
    const QJsonObject listed = asked(site.calls("read").at(reads));
    EXPECT_EQ("Project", listed.value("type").toString().toStdString());
    EXPECT_EQ(200, listed.value("paging").toObject().value("entities_per_page").toInt());
    // The projects listed again as they were the first time.
    const QRect list(0, 50, projects.width(), projects.height() - 90);
    EXPECT_FALSE(PlayerProcess::waitForPicture(
                     again,
                     [&](const QImage& shot) { return changedShare(projects, shot, list) < 0.01; },
                     30000, outputPath("flow_notes_projects_again.png"))
                     .isNull())
        << "the projects were not listed again";
    EXPECT_EQ("", site.deviations().toStdString());
    EXPECT_EQ(QProcess::Running, player.process().state());
}
