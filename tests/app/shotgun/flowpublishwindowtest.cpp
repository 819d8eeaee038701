// The Flow publishing windows in the program's own main window: "Publish to Flow" with its
// version cells, the user picker, the note editor, the Flow preferences and the attachment
// test dialog, used as a person does. What Publish sends is read at the local Flow site, in
// the order the client's request log gives.

#include "flowfakesite.h"

#include "tests/app/mainwindow/mainwindowtestsupport.h"
#include "tests/app/support/apptestsupport.h"

#include "app/core/applicationhooks.h"
#include "app/core/applicationstate.h"
#include "app/core/filelog.h"
#include "app/core/filetransferaccount.h"
#include "app/core/startup.h"
#include "app/dialogs/whatisnewdialog.h"
#include "app/mainwindow/mainwindow.h"
#include "app/media/movie.h"
#include "app/playlist/playlistcontroller.h"
#include "app/session/vexacontroller.h"
#include "app/shotgun/shotgun.h"
#include "app/shotgun/shotgunbrowserwindow.h"
#include "app/shotgun/shotgunlist.h"
#include "app/shotgun/shotguntaskbase.h"
#include "app/shotgun/shotguneditnotedialog.h"
#include "app/shotgun/shotgunfileserveattachmentdialog.h"
#include "app/shotgun/shotgunpreferencesdialog.h"
#include "app/shotgun/shotgunpublishdialog.h"
#include "app/shotgun/shotgunpublishviewcellversion.h"
#include "app/shotgun/shotgunusercell.h"
#include "app/shotgun/shotgunusersdialog.h"
#include "app/shotgun/shotgunversionview.h"
#include "app/colour/colourpickerbutton.h"
#include "app/colour/colourpickerdialog.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using flowtest::waitFor;

namespace {

// Makes the output folder but not the path it returns. SetUp, which uses the result as a folder
// for its frames, has to create that one itself.
QString shot(const QString& name) {
    QDir().mkpath(MIRELO_TEST_OUTPUT);
    return QString(MIRELO_TEST_OUTPUT) + "/" + name;
}

// Builds a picture that still waits to be uploaded, with the same path for the file and its image.
// The number counts from zero, while the dialogs show it plus one: 9 appears as "Frame 10", and
// -1, for a picture without a frame, as "Frame 0".
ShotGunAttachment frame(const QString& path, int number) {
    ShotGunAttachment attachment;
    attachment.url = path;
    attachment.imageUrl = path;
    attachment.frame = number;
    attachment.uploadPending = true;
    return attachment;
}

// Runs the Flow dialogs inside a real main window, in one of two ways. Most tests keep the made-up
// session from SetUp and feed version details in by hand through versionRead; the others call
// signInAtSite and let the local site answer. Message boxes and questions are caught by hooks and
// kept in `boxes` as "TITLE | TEXT", so a test can compare them in order and no box stops it.
class FlowPublishWindows : public mainwindowtest::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // The shared client is reset before the window is built, so that no session or version of
        // an earlier test is in it when the dialogs first look.
        ResetShotgunForTests();
        window = std::make_unique<MainWindow>();
        // Stores the current text as already viewed, so that the What Is New dialog has no reason
        // to come up over the windows under test.
        GetApplicationState()->lastViewedWhatIsNew = WhatIsNewDialog::VersionText().toStdString();
        publish = window->shotgunPublishDialog;
        client = ShotgunInstance();
        // A token that is not empty is enough for the client to count as signed in, with no site
        // behind it. The host id is the one that
        // ShowKeepsTheSitesNotesAndAnEmptyListDisablesPublish measures its notes against.
        client->sessionToken = "flow";
        client->hostId = "Site-A";
        client->statusDisplayValues = {
            {"fin", "Final"}, {"ip", "In Progress"}, {"rev", "Revision"}};
        GetApplicationHooks().showMessage = [this](const QString& title, const QString& text) {
            boxes << title + " | " + text;
        };
        // Reads answerYes when the question is asked, not when the hook is set, so a test can
        // change its answer between two clicks.
        GetApplicationHooks().askQuestion = [this](const QString& title, const QString& text,
                                                   const QString&, const QString&) {
            boxes << title + " | " + text;
            return answerYes;
        };
        // The ids 5, 6 and 9 are the ones the local site's records use for the same three names.
        Shotgun::allShotgunUsers = {{"Ann", 5, false, false, false},
                                    {"Bob", 6, false, false, false},
                                    {"Reviewers", 9, true, false, false}};
        const QString dir = shot("frames");
        QDir().mkpath(dir);
        // Three small pictures that differ in their red part, 60, 120 and 180, so they can be told
        // apart in the saved shots.
        for (int i = 0; i < 3; ++i) {
            QImage image(160, 90, QImage::Format_RGB32);
            image.fill(QColor(60 + 60 * i, 90, 160));
            framePaths << dir + QString("/frame%1.png").arg(i);
            image.save(framePaths.back());
        }
    }
    // Takes things down in a fixed order: windows are hidden, the site's findings are read while
    // it still exists, then the window goes, then the client is reset, and the site goes after
    // both. The variable is removed at the end because the environment belongs to the whole
    // process and would reach the next test.
    void TearDown() override {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() != "MireloLogingDialog") {
                widget->hide();
            }
        }
        // Null in the tests that never start a site.
        if (site) {
            EXPECT_EQ("", site->deviations().toStdString());
            // A condition that stays false turns the wait into a plain pause of 50 ms, time for
            // what is still under way to finish.
            waitFor([] { return false; }, 50);
        }
        window.reset();
        Shotgun::allShotgunUsers.clear();
        ResetShotgunForTests();
        site.reset();
        qunsetenv("CA_BUNDLE");
        WindowTest::TearDown();
    }

    //! A playlist item of the site (or of another) and the note the export would make of it.
    ShotgunPreviewNote note(int versionId, const char* text, const std::string& host = "") {
        // Version 42 becomes the item "shot_42" with the path "/media/v42.mov"; the file need not
        // exist. The note carries the item's id, which ties it to the playlist entry the row is
        // named after. With no host given, the item counts as belonging to the site that is signed
        // in.
        Movie* item = GetPlaylistController()->NewMovie(
            "/media/v" + std::to_string(versionId) + ".mov", "shot_" + std::to_string(versionId));
        item->shotgunHostId = host;
        item->shotgunVersionId = versionId;
        ShotgunPreviewNote made;
        made.subject = "Review";
        made.content = text;
        made.projectId = 12;
        made.versionId = versionId;
        made.movieId = static_cast<int>(item->id);
        return made;
    }
    //! The version as its details arrive for publishing, with its existing notes.
    void versionRead(int id, const QString& status, std::vector<ShotgunNote> notes = {}) {
        // Fills in the code, the status to publish and its display name together, as the version
        // cell needs all of them. A code missing from the client's status list, such as "odd",
        // leaves the row at "Updating".
        ShotgunVersion version;
        version.id = id;
        version.status = status;
        version.publishStatus = status;
        std::string code = status.toStdString();
        version.publishStatusName = QString::fromStdString(client->GetStatusDescription(code));
        version.notes = std::move(notes);
        ShotgunVersion& existing = client->GetPublishVersion(id);
        // GetPublishVersion returns a reference whether or not the version is known, so the id
        // tells the two cases apart. A known version is overwritten in place, which keeps one
        // entry per id.
        if (existing.id == id) {
            existing = version;
        } else {
            client->publishVersions.push_back(version);
        }
    }
    ShotgunPublishViewCellVersion* versionCell(int row) {
        // Looks the cell up afresh at each call, because a rebuild of the table can put a new
        // widget in the row. A missing row gives null, so a wait has to test the pointer before
        // using it.
        return qobject_cast<ShotgunPublishViewCellVersion*>(
            publish->tableWidgetNotes->cellWidget(row, 0));
    }
    ShotgunVersionViewCellNote* noteCell(int row) {
        return qobject_cast<ShotgunVersionViewCellNote*>(
            publish->tableWidgetNotes->cellWidget(row, 1));
    }
    //! Starts the local site (version 42 with two notes and their frames, people and a group)
    //! and signs in to it by key, with the request log on.
    void signInAtSite() {
        ASSERT_TRUE(certificates.valid());
        // The variable and the certificates have to be in place before Login makes the first
        // connection to the site.
        qputenv("CA_BUNDLE", certificates.caPath().toLocal8Bit());
        CheckForAndInstallSelfSignedCerts();
        // changesSent reads what the client wrote to its request log, so without this the list of
        // changes would stay empty.
        GetApplicationState()->shotgunEnableLogging = true;
        auto ref = [](const char* type, int id) { return QJsonObject{{"id", id}, {"type", type}}; };
        QJsonArray notes;
        QJsonArray attachments;
        // Note 60 is dated 1 March and note 61 a day later, which makes 61 the newest. Attachment
        // 500 belongs to note 60 and 501 to note 61. The file names are padded to four digits:
        // "shot.0010.png" and "shot.0011.png".
        for (int i = 0; i < 2; ++i) {
            notes.append(QJsonObject{
                {"id", 60 + i},
                {"content", QString("Earlier note %1").arg(i)},
                {"created_at", QString("2024-03-0%1T10:00:00Z").arg(i + 1)},
                {"created_by", QJsonObject{{"id", 5}, {"name", "Ann"}, {"type", "HumanUser"}}},
                {"created_by.HumanUser.image", ""},
                {"client_note", false},
                {"note_links", QJsonArray{ref("Version", 42)}}});
            attachments.append(QJsonObject{
                {"id", 500 + i},
                {"this_file",
                 QJsonObject{{"url", QString("https://files.example/file_serve/%1").arg(500 + i)},
                             {"name", QString("shot.%1.png").arg(10 + i, 4, 10, QChar('0'))}}},
                {"image", ""},
                {"created_at", "2024-03-01T10:00:00Z"},
                {"created_by", QJsonObject{}},
                {"created_by.HumanUser.image", ""},
                {"attachment_links", QJsonArray{ref("Note", 60 + i)}},
                {"attachment_links.Note.note_links", QJsonArray{ref("Version", 42)}}});
        }
        const QJsonObject version{{"id", 42},
                                  {"cached_display_name", "shot_42_v1"},
                                  {"code", "shot_42_v1"},
                                  {"image", ""},
                                  {"project", ref("Project", 12)},
                                  {"created_at", "2024-03-05T10:00:00Z"},
                                  {"user", QJsonObject{{"name", "Ann"}}},
                                  {"sg_status_list", "rev"}};
        // The sign-in here goes by script name and key, so this world lists a script where one for
        // password sign-ins would list users. The three statuses and the two people with one group
        // give the counts of three waited for below.
        const QJsonObject world{
            {"site", QJsonObject{{"version", QJsonArray{8, 40, 0}}}},
            {"scripts", QJsonArray{QJsonObject{{"name", "review"}, {"key", "KEY-SECRET-1"}}}},
            {"statuses", QJsonObject{{"ip", "In Progress"}, {"rev", "Revision"}, {"fin", "Final"}}},
            {"entities",
             QJsonObject{
                 {"HumanUser",
                  QJsonArray{QJsonObject{{"id", 5}, {"name", "Ann"}, {"sg_status_list", "act"}},
                             QJsonObject{{"id", 6}, {"name", "Bob"}, {"sg_status_list", "act"}}}},
                 {"Group", QJsonArray{QJsonObject{{"id", 9}, {"code", "Reviewers"}}}},
                 {"Version", QJsonArray{version}},
                 {"Note", notes},
                 {"Attachment", attachments}}}};
        site = std::make_unique<flowtest::FlowFakeSite>(world, certificates);
        ASSERT_NE(0, site->port);
        // Drops the made-up token from SetUp, so that the sign-in starts from a signed-out client
        // and the token in use afterwards is one the site gave.
        client->sessionToken.clear();
        client->apiUrl = site->apiUrl();
        QString name = "review";
        QString key = "KEY-SECRET-1";
        QString url = site->siteUrl();
        client->Login(name, key, url);
        ASSERT_TRUE(waitFor(
            [&] { return window->shotgunBrowserWindow->calls.contains("LoginSuccess true"); }));
        ASSERT_TRUE(waitFor([&] {
            return client->statusDisplayValues.size() == 3u &&
                   Shotgun::allShotgunUsers.size() == 3u;
        }));
    }
    //! Shows the notes and waits until the site's version 42 (with its notes) is in its row.
    void showAtSite(std::vector<ShotgunPreviewNote>& notes) {
        publish->show(notes);
        // Waits for four things: the cell exists, its status is known, the notes are read, and no
        // rebuild is due that could replace the cell under the test. The count is "at least two",
        // because publishing adds notes to version 42 as a test goes on.
        ASSERT_TRUE(waitFor([&] {
            return versionCell(0) && versionCell(0)->HasVersionStatus() &&
                   client->GetPublishVersion(42).notes.size() >= 2u && !publish->refreshPending;
        }));
    }
    //! The changes the client sent from here on, in its own order (its request log): e.g.
    //! "update Version 42 sg_status_list=fin", "create Note subject,content,..." or
    //! "delete Note 61".
    QStringList changesSent() {
        // Turns the client's log into short lines that can be compared. The order is the one in
        // which the client logged its requests, which is how the tests see that a status goes
        // before its note. With no log file the list is empty.
        QFile file(FileLog::GetLogFolder() + "/Mirelo Player/flow.txt");
        if (!file.open(QIODevice::ReadOnly)) {
            return {};
        }
        file.seek(logMark);
        QStringList changes;
        for (const QByteArray& line : file.readAll().split('\n')) {
            // A request line has a prefix ending in "] " and then the JSON body. The search finds
            // the bracket, so adding 2 lands on the opening brace. Lines without this pattern, the
            // empty last piece of the split among them, are skipped.
            const qsizetype start = line.indexOf("] {");
            if (start < 0) {
                continue;
            }
            const QJsonObject body = QJsonDocument::fromJson(line.mid(start + 2)).object();
            const QString method = body.value("method_name").toString();
            // Reads and sign-ins are left out, so refreshing a dialog does not disturb the
            // comparison.
            if (method != "create" && method != "update" && method != "delete") {
                continue;
            }
            // The second parameter holds the entity type, the id and the fields. A create has no
            // id yet, so its line goes straight from the type to the fields.
            const QJsonObject asked = body.value("params").toArray().at(1).toObject();
            QString change = method + " " + asked.value("type").toString();
            if (asked.contains("id")) {
                change += " " + QString::number(asked.value("id").toInt());
            }
            QStringList fields;
            for (const QJsonValue& field : asked.value("fields").toArray()) {
                const QJsonObject each = field.toObject();
                // Text values are written out, while for links and lists the name alone appears. A
                // new note therefore reads "create Note subject=Review,content=Fix
                // it,project,note_links,addressings_to".
                fields << each.value("field_name").toString() +
                              (each.value("value").isString() ? "=" + each.value("value").toString()
                                                              : QString());
            }
            if (!fields.isEmpty()) {
                change += " " + fields.join(",");
            }
            changes << change;
        }
        return changes;
    }
    //! The image links the site made.
    int linksMade() const {
        // Counts from the start of the site, not from the last mark, so a caller takes the number
        // before the click and compares the difference.
        int made = 0;
        for (const QJsonObject& entry : site->entries()) {
            made += entry.value("upload").toString() == "upload_link_file" ? 1 : 0;
        }
        return made;
    }
    //! The changes one a line, for comparing.
    static std::string lines(const QStringList& changes) {
        return changes.join("\n").toStdString();
    }
    //! From here on for `changesSent`.
    void markLog() {
        // The size in bytes is the place from which changesSent will read. A log that does not
        // exist yet starts at 0, so its first line is included.
        QFile file(FileLog::GetLogFolder() + "/Mirelo Player/flow.txt");
        logMark = file.exists() ? file.size() : 0;
    }

    // Stands before `site`, which is made from it, so that it is destroyed later.
    mirelo::test::TestCertificates certificates;
    std::unique_ptr<flowtest::FlowFakeSite> site;
    qint64 logMark = 0;
    std::unique_ptr<MainWindow> window;
    // Belongs to `window`, as the dialog is one of its members; not to be used once the window is
    // reset.
    ShotgunPublishDialog* publish = nullptr;
    Shotgun* client = nullptr;
    QStringList boxes;
    QStringList framePaths;
    bool answerYes = true;
};

} // namespace

TEST_F(FlowPublishWindows, ShowKeepsTheSitesNotesAndAnEmptyListDisablesPublish) {
    // The client's host id is "Site-A". Notes 41 (no host), 42 and 44 stay; 43 and 45 name other
    // hosts and are dropped. Two notes dropped give a single message.
    std::vector<ShotgunPreviewNote> notes = {note(41, "a"), note(42, "b", "site-a"),
                                             note(43, "c", "site-b"), note(44, "d", "SITE-A"),
                                             note(45, "e", "other")};
    publish->show(notes);
    EXPECT_EQ("Publish to Flow", publish->windowTitle());
    EXPECT_EQ(3, publish->tableWidgetNotes->rowCount());
    ASSERT_EQ(3u, publish->workingNotes.size());
    EXPECT_EQ(41, publish->workingNotes[0].versionId);
    EXPECT_EQ(42, publish->workingNotes[1].versionId) << "host ids compare without case";
    EXPECT_EQ(44, publish->workingNotes[2].versionId);
    // show() keeps a second copy of the notes it accepted. Reverting and merging start from that
    // copy, so it has to match the working list at first.
    EXPECT_EQ(3u, publish->acceptedNotes.size());
    EXPECT_EQ(QStringList{"Flow cross domain error | Some of your files cannot be published as "
                          "they do not exist within the Flow instance you are currerntly logged "
                          "into."},
              boxes);
    EXPECT_EQ(3u, publish->workingNotes[0].addressedUsers.size()) << "every note gets the users";
    EXPECT_TRUE(publish->pushButtonPublish->isEnabled());

    // Nothing was dropped this time, so the cross domain message must not come up, though the
    // table ends up empty in both senses: no rows and nothing to publish.
    boxes.clear();
    std::vector<ShotgunPreviewNote> none;
    publish->show(none);
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_EQ(0, publish->tableWidgetNotes->rowCount());
    EXPECT_FALSE(publish->pushButtonPublish->isEnabled());
}

TEST_F(FlowPublishWindows, PublishSendsEachNotesStatusBeforeItsNote) {
    signInAtSite();
    // With Ann ticked the note requests carry "addressings_to". The test further down in which no
    // one is ticked expects the same update without that field.
    Shotgun::allShotgunUsers[0].selected = true;
    const QString fine = "Flow Notes | All notes have been successfully published to Flow.";
    const QString nothing =
        "Publish To Flow Error | There are no notes or annotations to publish back to Flow.";
    // The content is filled in for each case. An images-only note still sends the field, with
    // nothing after the equals sign.
    const QString create =
        "create Note subject=Review,content=%1,project,note_links,addressings_to";
    struct Case {
        const char* name;
        const char* text;
        bool images;
        int mergeId;
        const char* chosenStatus;
        QStringList expected;
        int links;
    };
    // In turn, so the site's status of the version is each time the one the case before set.
    const std::vector<Case> cases = {
        {"new note",
         "Fix it",
         false,
         -1,
         "rev",
         {"update Version 42 sg_status_list=rev", create.arg("Fix it")},
         0},
        {"images only",
         "",
         true,
         -1,
         "ip",
         {"update Version 42 sg_status_list=ip", create.arg("")},
         1},
        {"empty, status unchanged", "", false, -1, "ip", {}, 0},
        {"empty, status changed",
         "",
         false,
         -1,
         "fin",
         {"update Version 42 sg_status_list=fin"},
         0},
        {"merged",
         "More",
         false,
         61,
         "rev",
         {"update Version 42 sg_status_list=rev",
          "update Note 61 subject=Review,content=More,attachments,project,note_links,"
          "addressings_to"},
         0},
    };
    for (const Case& c : cases) {
        boxes.clear();
        std::vector<ShotgunPreviewNote> notes = {note(42, c.text)};
        if (c.images) {
            notes[0].attachments = {frame(framePaths[0], 3)};
        }
        notes[0].mergeNoteId = c.mergeId;
        showAtSite(notes);
        // Set after showAtSite, since the site's reply brings its own status and would replace a
        // choice made sooner. updateUI then brings the row in line with it.
        client->GetPublishVersion(42).publishStatus = c.chosenStatus;
        publish->updateUI();
        // The links and the log position are taken just before the click, so that both comparisons
        // cover this case alone.
        const int links = linksMade();
        markLog();
        // Publish runs the busy notice until the batch has ended.
        bool busyShown = false;
        if (!c.expected.isEmpty()) {
            // The click does not return before the batch has ended, and the timer fires inside it,
            // while the notice is up. With nothing to send there is no such loop; the timer could
            // then fire after busyShown has gone, so it is not started.
            QTimer::singleShot(0, [&] { busyShown = window->isBusyDialogVisible(); });
        }
        QTest::mouseClick(publish->pushButtonPublish, Qt::LeftButton);
        EXPECT_EQ(lines(c.expected), lines(changesSent())) << c.name;
        EXPECT_EQ(links + c.links, linksMade()) << c.name;
        // Publishing an empty note with an unchanged status gives the error text, and the other
        // cases give the success text; in either case it is the one box shown.
        EXPECT_EQ(QStringList{c.expected.isEmpty() ? nothing : fine}, boxes) << c.name;
        if (!c.expected.isEmpty()) {
            EXPECT_TRUE(busyShown) << c.name;
            EXPECT_FALSE(window->isBusyDialogVisible()) << c.name;
            EXPECT_FALSE(publish->isVisible()) << "the end closes the dialog: " << c.name;
        }
    }
}

TEST_F(FlowPublishWindows, EmptyingAMergedNoteAsksBeforeTheDelete) {
    signInAtSite();
    std::vector<ShotgunPreviewNote> notes = {note(42, "")};
    // An empty text together with the id of an existing note is what makes this a delete. An empty
    // note without such an id, as in the cases above, deletes nothing.
    notes[0].mergeNoteId = 61;
    showAtSite(notes);
    client->GetPublishVersion(42).publishStatus = "fin";
    publish->updateUI();
    markLog();

    answerYes = false;
    QTest::mouseClick(publish->pushButtonPublish, Qt::LeftButton);
    EXPECT_EQ(QStringList{"Delete Flow Notes | Publishing will delete the Flow notes you emptied. "
                          "Do you want to continue?"},
              boxes);
    // That nothing is sent cannot be waited for, so the test gives a stray request 300 ms to show
    // up before it looks in the log and at the site.
    waitFor([] { return false; }, 300);
    EXPECT_EQ("", lines(changesSent())) << "\"No\" sends nothing";
    EXPECT_TRUE(site->calls("delete").isEmpty());
    EXPECT_TRUE(publish->isVisible());

    // The dialog stayed open after the "No", so the same click can be repeated on the same note.
    // The question comes again, and this time the status goes first and the delete after it.
    boxes.clear();
    answerYes = true;
    QTest::mouseClick(publish->pushButtonPublish, Qt::LeftButton);
    EXPECT_EQ(lines({"update Version 42 sg_status_list=fin", "delete Note 61"}),
              lines(changesSent()));
    EXPECT_EQ(1, site->calls("delete").size());
    EXPECT_EQ(QStringList({"Delete Flow Notes | Publishing will delete the Flow notes you "
                           "emptied. Do you want to continue?",
                           "Flow Notes | All notes have been successfully published to Flow."}),
              boxes);
}

TEST_F(FlowPublishWindows, MergeStartsFromTheAcceptedNoteAndRevertKeepsTheUsers) {
    ShotgunNote a;
    a.id = 900;
    a.content = "From A";
    a.createdAtText = "01/03/24";
    a.attachments = {frame("https://site/a.png", 1)};
    // Copied from the first note, so the date is the same; the id, the text and the missing frame
    // are what set the two apart.
    ShotgunNote b = a;
    b.id = 901;
    b.content = "From B";
    b.attachments = {};
    std::vector<ShotgunPreviewNote> notes = {note(42, "Mine")};
    notes[0].attachments = {frame(framePaths[0], 7)};
    // The row is shown before the version's details exist, and versionRead then supplies them.
    // Without the updateUI that follows, the merge menu would not yet list notes 900 and 901.
    publish->show(notes);
    versionRead(42, "rev", {a, b});
    publish->updateUI();

    // The user chooses A, then B, in the row's merge menu.
    auto choose = [&](int target) {
        // Fetches the cell at each choice, since an earlier merge may have rebuilt the row.
        // Entries are found by the note id in their data, at the top level or one menu down, with
        // -1 for a new note.
        ShotgunPublishViewCellVersion* cell = versionCell(0);
        for (QAction* action : cell->mergeMenu.actions()) {
            if (action->menu()) {
                for (QAction* inner : action->menu()->actions()) {
                    if (inner->data().toInt() == target) {
                        // Leaves at once after triggering, because the merge may replace the cell
                        // whose menu these loops are walking through.
                        inner->trigger();
                        return;
                    }
                }
            } else if (action->data().toInt() == target) {
                action->trigger();
                return;
            }
        }
        FAIL() << "no merge entry " << target;
    };
    EXPECT_EQ("Publish new note", versionCell(0)->pushButton_mergeNote->text());
    choose(900);
    // The merged note's text comes first, then the row's own, with a line break between them. The
    // frames are added up as well: one from A and one of the row's own make two.
    EXPECT_EQ("From A\nMine", publish->workingNotes[0].content);
    EXPECT_EQ(2u, publish->workingNotes[0].attachments.size());
    EXPECT_EQ("Merge with note", versionCell(0)->pushButton_mergeNote->text());
    choose(901);
    // The second merge starts from the accepted note, not from the result of the first, or the
    // text would read "From B\nFrom A\nMine". B has no frames, so the row's own is the one left.
    EXPECT_EQ("From B\nMine", publish->workingNotes[0].content);
    EXPECT_EQ(901, publish->workingNotes[0].mergeNoteId);
    ASSERT_EQ(1u, publish->workingNotes[0].attachments.size());

    std::vector<ShotgunUser> users = Shotgun::allShotgunUsers;
    // Ticks Bob in a copy of the list and hands it to note 42, leaving the shared list as it was.
    users[1].selected = true;
    publish->UpdateNoteWithUsers(42, users);
    // Choosing a new note undoes the merge: text, frames and merge id return to the accepted
    // state, while the addressed users are carried over.
    choose(-1);
    EXPECT_EQ("Mine", publish->workingNotes[0].content);
    EXPECT_EQ(-1, publish->workingNotes[0].mergeNoteId);
    EXPECT_EQ(framePaths[0], publish->workingNotes[0].attachments[0].url);
    EXPECT_TRUE(publish->workingNotes[0].addressedUsers[1].selected) << "the users stay";

    // Ids no note has change nothing.
    publish->RevertNote(77);
    publish->MergeNote(900, 77);
    publish->UpdateNoteWithUsers(77, users);
    EXPECT_EQ("Mine", publish->workingNotes[0].content);
}

TEST_F(FlowPublishWindows, RepliesInABurstRebuildOnceAndAnUpdatingRowBlocksPublish) {
    std::vector<ShotgunPreviewNote> notes = {note(42, "Fix it"), note(43, "Also")};
    publish->show(notes);
    versionRead(42, "rev");
    // Taken after the first showing, so that rebuilds done by show() do not count.
    const int before = publish->rebuilds;
    for (int i = 0; i < 10; ++i) {
        ShotgunPublishDialog::updateUserInterface();
    }
    // The requests above merely schedule a rebuild. No event loop has run since, so the number
    // must still be the same here.
    EXPECT_EQ(before, publish->rebuilds);
    ASSERT_TRUE(waitFor([&] { return publish->rebuilds > before; }, 5000));
    // The first wait ends as soon as one rebuild has happened. The further 1.2 seconds give a
    // second one time to appear, which the exact count below would catch.
    QTest::qWait(1200);
    EXPECT_EQ(before + 1, publish->rebuilds) << "ten replies, one rebuild";
    EXPECT_FALSE(publish->refreshPending);

    // Details were supplied for version 42 alone, so the row of 43 is still updating. One such row
    // is enough to hold back the whole publish.
    EXPECT_TRUE(versionCell(0)->HasVersionStatus());
    EXPECT_FALSE(versionCell(1)->HasVersionStatus());
    QString status = "fin";
    // Queues a task by hand for a version that is not in the table. If the refused publish cleared
    // the batch or added to it, the list compared below would differ.
    client->UpdateStatusBatch(99, status);
    ShotgunTaskBase* earlier = client->batchTasks.at(0);
    QTest::mouseClick(publish->pushButtonPublish, Qt::LeftButton);
    EXPECT_EQ(QStringList{"Setting up Flow versions | Unable to publish notes whilst setting up "
                          "Flow versions, please try again in a moment."},
              boxes);
    EXPECT_EQ(std::vector<ShotgunTaskBase*>{earlier}, client->batchTasks)
        << "nothing is queued, nothing cleared";
    // The task was queued but not run, so the test frees it and then empties the list, which would
    // otherwise keep a pointer to it.
    delete earlier;
    client->ClearBatchNotes();
}

TEST_F(FlowPublishWindows, VersionCellsShowTheStatusToPublish) {
    std::vector<ShotgunPreviewNote> notes = {note(42, "Fix it"), note(43, "Odd")};
    publish->show(notes);
    ShotgunPublishViewCellVersion* cell = versionCell(0);
    // No details have arrived for the version yet, and the cell says so in place of a status.
    EXPECT_EQ("Updating", cell->pushButton_status->text());
    EXPECT_FALSE(cell->HasVersionStatus());

    versionRead(42, "rev");
    versionRead(43, "odd");
    publish->updateUI();
    // The table was rebuilt by updateUI, so the earlier pointer must not be used any more. The
    // lambda below captures `cell` by reference and sees the new one.
    cell = versionCell(0);
    EXPECT_TRUE(cell->HasVersionStatus());
    EXPECT_EQ("Revision", cell->pushButton_status->text());
    EXPECT_EQ("Updating", versionCell(1)->pushButton_status->text())
        << "a code without a display name";
    EXPECT_FALSE(versionCell(1)->HasVersionStatus());

    auto checked = [&] {
        QStringList names;
        for (QAction* action : cell->statusMenu.actions()) {
            if (action->isChecked()) {
                names << action->text();
            }
        }
        return names;
    };
    EXPECT_EQ(QStringList{"Revision"}, checked());
    ASSERT_EQ(3, cell->statusMenu.actions().size());
    // The codes sort as "fin", "ip", "rev", so the first entry is "Final". Other tests rely on
    // this when they take entry 0 to choose "fin".
    EXPECT_EQ("Final", cell->statusMenu.actions()[0]->text()) << "in code order";
    cell->statusMenu.actions()[0]->trigger();
    // The choice is stored in the client's version, code and display name both, and the tick moves
    // with it. Nothing goes to the site before Publish.
    EXPECT_EQ("fin", client->GetPublishVersion(42).publishStatus);
    EXPECT_EQ("Final", client->GetPublishVersion(42).publishStatusName);
    EXPECT_EQ("Final", cell->pushButton_status->text());
    EXPECT_EQ(QStringList{"Final"}, checked());

    // A sequence item: thumbnail and name only.
    QImage none;
    QString name = "seq_010";
    ShotgunPublishViewCellVersion sequence(nullptr, none, name, true, 50, -1);
    // A sequence item has no status of its own, yet reports having one, so it does not hold up
    // Publish as an updating row does.
    EXPECT_TRUE(sequence.HasVersionStatus());
    // The cell has no parent and is never shown, so isVisible() would be false for its parts
    // whatever their state. isHidden() tells whether a part was hidden explicitly.
    EXPECT_TRUE(sequence.pushButton_status->isHidden());
    EXPECT_TRUE(sequence.pushButton_mergeNote->isHidden());
    EXPECT_TRUE(sequence.label_mergeNote->isHidden());
    EXPECT_FALSE(sequence.label_Thumbail->pixmap().isNull()) << "the empty-cell picture";
}

TEST_F(FlowPublishWindows, TheUserPickerHandsEveryTickToThePublishDialog) {
    std::vector<ShotgunPreviewNote> notes = {note(42, "Fix it"), note(43, "Also")};
    publish->show(notes);
    ShotgunUsersDialog* picker = window->shotgunUsersDialog;
    auto cellAt = [&](int row) {
        return qobject_cast<ShotgunUserCell*>(picker->usersTable->cellWidget(row, 0));
    };
    // "Link Users To All Notes", then a tick: every note and every accepted copy.
    QTest::mouseClick(publish->pushButton, Qt::LeftButton);
    ASSERT_TRUE(picker->isVisible());
    // The note id -1 means that the ticks are meant for all notes.
    EXPECT_EQ(-1, picker->noteId);
    ASSERT_EQ(3, picker->usersTable->rowCount());
    cellAt(2)->checkBox_selected->click();
    // Both lists have to change: a revert goes back to the accepted copy, and a tick kept in the
    // working list alone would be at risk there.
    for (auto* list : {&publish->workingNotes, &publish->acceptedNotes}) {
        for (const ShotgunPreviewNote& each : *list) {
            EXPECT_TRUE(each.addressedUsers[2].selected);
            // This second flag marks a tick made for all notes. A tick made for a single note
            // leaves it false, which is how the picker can tell the two apart later.
            EXPECT_TRUE(each.addressedUsers[2].selectedForNewNote);
        }
    }
    // The shared list is changed too, though a tick for a single note, made further down, leaves
    // it alone.
    EXPECT_TRUE(Shotgun::allShotgunUsers[2].selected);
    publish->RevertNote(42);
    EXPECT_TRUE(publish->workingNotes[0].addressedUsers[2].selected) << "a revert keeps them";
    QImage grab = picker->grab().toImage();
    grab.save(shot("flow-user-picker.png"));

    // Opened for one note: the user ticked for all is ticked and cannot be unticked there.
    noteCell(1)->pushButton_linkUsers->click();
    EXPECT_EQ(43, picker->noteId);
    EXPECT_TRUE(cellAt(2)->checkBox_selected->isChecked());
    EXPECT_FALSE(cellAt(2)->checkBox_selected->isEnabled());
    EXPECT_TRUE(cellAt(0)->checkBox_selected->isEnabled());
    cellAt(0)->checkBox_selected->click();
    EXPECT_TRUE(publish->workingNotes[1].addressedUsers[0].selected);
    EXPECT_FALSE(publish->workingNotes[1].addressedUsers[0].selectedForNewNote);
    EXPECT_FALSE(publish->workingNotes[0].addressedUsers[0].selected) << "only that note";
    EXPECT_FALSE(Shotgun::allShotgunUsers[0].selected);

    // The filter ignores case and keeps the ticks.
    QTest::keyClicks(picker->search, "REV");
    // One row is left, so Reviewers moves from row 2 to row 0. A row number is therefore no index
    // into the user list while a filter is set.
    ASSERT_EQ(1, picker->usersTable->rowCount());
    EXPECT_EQ("Reviewers", cellAt(0)->checkBox_selected->text());
    picker->search->clear();
    EXPECT_EQ(3, picker->usersTable->rowCount());
    EXPECT_TRUE(cellAt(0)->checkBox_selected->isChecked());

    // Of two entries with one id only the first changes.
    std::vector<ShotgunUser> twins = {{"Cy", 7, false, false, false}, {"Cy again", 7}};
    picker->SetupAndShow(-1, twins);
    cellAt(1)->checkBox_selected->click();
    EXPECT_TRUE(picker->users[0].selected);
    EXPECT_FALSE(picker->users[1].selected);
    // A tick is written back by id: the whole clicked entry replaces the first one with that id.
    // Clicking row 1 thus gives entry 0 the name as well as the tick, and entry 1 stays as it was.
    EXPECT_EQ("Cy again", picker->users[0].name);
}

TEST_F(FlowPublishWindows, TheNoteEditorDropsFramesAndSavesIntoThePublishDialog) {
    std::vector<ShotgunPreviewNote> notes = {note(42, "Fix it")};
    notes[0].attachments = {frame(framePaths[0], 4), frame(framePaths[1], 9),
                            frame(framePaths[2], -1)};
    publish->show(notes);
    ShotgunEditNoteDialog* editor = window->shotgunEditNoteDialog;
    auto chips = [&] {
        // The chips of an earlier build go once their own click is over.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        std::vector<LablelWithButton*> shown;
        for (auto* chip : editor->findChildren<LablelWithButton*>()) {
            shown.push_back(chip);
        }
        // findChildren follows the order of the children, which need not be that of the frames, so
        // the chips are sorted by their index.
        std::sort(shown.begin(), shown.end(), [](auto* a, auto* b) { return a->index < b->index; });
        return shown;
    };
    QStringList seen;
    // Each step runs inside the editor's modal loop and ends by closing it, checks or not.
    QTimer::singleShot(0, editor, [&] {
        seen << editor->windowTitle();
        if (chips().size() == 3u) {
            EXPECT_EQ("Frame 0", chips()[2]->toolTip()) << "frame -1";
            editor->textEdit_Note->setPlainText("Fix it now");
            chips()[0]->button->click();
        }
        std::vector<LablelWithButton*> left = chips();
        EXPECT_EQ(2u, left.size());
        if (left.size() == 2u) {
            // The chip of frame 4 is gone and the others are numbered anew from 0. The first one
            // left is frame 9, shown as "Frame 10".
            EXPECT_EQ(0, left[0]->index);
            EXPECT_EQ(1, left[1]->index);
            EXPECT_EQ("Frame 10", left[0]->toolTip());
        }
        // Removing a chip rebuilds the row of chips, and the text typed just before must survive
        // that.
        EXPECT_EQ("Fix it now", editor->textEdit_Note->toPlainText());
        if (left.size() == 2u) {
            // The frame viewer of a chip without a frame number has no title.
            QTimer::singleShot(0, editor, [&] {
                if (QWidget* viewer = QApplication::activeModalWidget(); viewer != editor) {
                    seen << "viewer [" + viewer->windowTitle() + "]";
                    viewer->close();
                }
            });
            QTest::mouseDClick(left[1], Qt::LeftButton);
        }
        editor->grab().toImage().save(shot("flow-note-editor.png"));
        editor->pushButtonSave->click();
        editor->close();
    });
    noteCell(0)->pushButtonEdit->click();
    // Filled inside the timers, so this also shows that both of them ran: the title of the editor
    // first, then the empty title of the viewer.
    EXPECT_EQ((QStringList{"Edit Note", "viewer []"}), seen);
    EXPECT_FALSE(editor->isVisible());
    ASSERT_EQ(2u, publish->workingNotes[0].attachments.size());
    EXPECT_EQ(framePaths[1], publish->workingNotes[0].attachments[0].url);
    EXPECT_EQ("Fix it now", publish->workingNotes[0].content);
    // Save writes into the working note alone. The accepted copy keeps "Fix it", the text a revert
    // goes back to.
    EXPECT_EQ("Fix it", publish->acceptedNotes[0].content);

    // Closing without Save changes nothing.
    QTimer::singleShot(0, editor, [&] {
        editor->textEdit_Note->setPlainText("Thrown away");
        if (!chips().empty()) {
            chips()[0]->button->click();
        }
        editor->close();
    });
    noteCell(0)->pushButtonEdit->click();
    EXPECT_EQ("Fix it now", publish->workingNotes[0].content);
    EXPECT_EQ(2u, publish->workingNotes[0].attachments.size());
}

TEST_F(FlowPublishWindows, PreferencesShowAndSaveEverySetting) {
    ApplicationState* state = GetApplicationState();
    ShotgunPreferencesDialog* preferences = window->shotgunPreferencesDialog;
    // Goes through the main window's own action, so the fields are filled from the application
    // state at each opening.
    auto open = [&] { window->on_actionShotgridPreferences_triggered(); };
    auto save = [&] { QTest::mouseClick(preferences->pushButton, Qt::LeftButton); };

    // Entities per page: the stored values and the entries.
    struct Page {
        int stored;
        int entry;
        int saved;
    };
    // 30 is not among the entries, so the dialog falls back to entry 5, whose value is -1. Opening
    // it then already counts as an unsaved change, as stored and shown value differ, and saving
    // replaces 30 with -1.
    for (const Page& p : {Page{25, 0, 25}, Page{50, 1, 50}, Page{75, 2, 75}, Page{100, 3, 100},
                          Page{200, 4, 200}, Page{-1, 5, -1}, Page{30, 5, -1}}) {
        state->shotgunEntitiesPerPage = p.stored;
        open();
        EXPECT_EQ(p.entry, preferences->comboBox_UIEntitiesPerPage->currentIndex()) << p.stored;
        EXPECT_EQ(p.stored != p.saved, preferences->haveUnsavedSettings()) << p.stored;
        save();
        EXPECT_EQ(p.saved, state->shotgunEntitiesPerPage) << p.stored;
        EXPECT_FALSE(preferences->isVisible());
    }

    // The colour: packed red lowest; the picker gets each channel as v * 257.
    state->shotgunEncryptFiles = true;
    state->shotgunEncryptWaterMarkEnabled = true;
    open();
    // The stored colour is 0x99ffffff. Its lowest byte, 0xff, gives red 255, and its highest,
    // 0x99, gives alpha 153.
    EXPECT_EQ(255, preferences->pushButton_ColourPicker->red);
    EXPECT_EQ(153, preferences->pushButton_ColourPicker->alpha);
    QTest::mouseClick(preferences->pushButton_ColourPicker, Qt::LeftButton);
    ASSERT_TRUE(preferences->colourPicker->isVisible());
    QColor chosen(10, 20, 30, 40);
    // Emits the picker's signal directly, which stands for moving its controls. The channels 10,
    // 20, 30 and 40 are 0x0a, 0x14, 0x1e and 0x28 and are packed from the lowest byte up, which
    // gives 0x281e140a.
    emit preferences->colourPicker->currentColorChanged(chosen);
    EXPECT_EQ(0x281e140au, preferences->watermarkColour);
    EXPECT_EQ(30, preferences->pushButton_ColourPicker->blue);
    EXPECT_TRUE(preferences->haveUnsavedSettings());
    // "No" keeps the dialog and the chosen colour.
    answerYes = false;
    preferences->close();
    EXPECT_TRUE(preferences->isVisible());
    EXPECT_EQ(0x281e140au, preferences->watermarkColour);
    EXPECT_TRUE(boxes.last().startsWith("Unsaved Settings | You have some unsaved settings."));
    preferences->grab().toImage().save(shot("flow-preferences.png"));
    // Unticking the encryption greys the watermark rows and closes the picker.
    preferences->checkBox_EncryptFiles->click();
    EXPECT_FALSE(preferences->checkBox_watermarkEncryptedFiles->isEnabled());
    EXPECT_FALSE(preferences->lineEdit_watermarkMessage->isEnabled());
    EXPECT_FALSE(preferences->pushButton_ColourPicker->isEnabled());
    EXPECT_FALSE(preferences->colourPicker->isVisible());
    preferences->checkBox_EncryptFiles->click();
    EXPECT_TRUE(preferences->pushButton_ColourPicker->isEnabled());
    // With encryption on and the watermark off, the colour is disabled but the watermark box
    // itself stays usable, or it could not be ticked again.
    preferences->checkBox_watermarkEncryptedFiles->click();
    EXPECT_FALSE(preferences->pushButton_ColourPicker->isEnabled());
    EXPECT_TRUE(preferences->checkBox_watermarkEncryptedFiles->isEnabled());

    // Logout closes it with its edits and asks nothing.
    boxes.clear();
    window->on_actionLogout_triggered();
    EXPECT_FALSE(preferences->isVisible());
    EXPECT_TRUE(boxes.isEmpty());
    // The colour chosen above was never saved, so the stored value is still the first one.
    EXPECT_EQ(0x99ffffffu, static_cast<unsigned int>(state->shotgunEncryptWaterMarkRgba));

    // The server is stored reduced; typing one that reduces to it is no change.
    open();
    // What is kept is the scheme, the host and the port. The user name, the path, the query and
    // the fragment are cut off.
    preferences->lineEdit_ServerName->setText("https://me@flow.example.com:8443/page/1?x=2#y");
    preferences->lineEdit_PasswordOrApiKey->setText("CLEAR-KEY-77");
    preferences->comboBox_LoginStyle->setCurrentIndex(1);
    save();
    EXPECT_EQ("https://flow.example.com:8443", state->shotgunUrl);
    EXPECT_EQ(1, state->shotgunLoginMethod);
    open();
    EXPECT_EQ("API Key", preferences->label_PasswordOrApiKey->text());
    EXPECT_TRUE(preferences->lineEdit_PasswordOrApiKey->isEnabled());
    // A trailing slash or a query is reduced away before comparing, so neither spelling counts as
    // a change. A different user name does.
    preferences->lineEdit_ServerName->setText("https://flow.example.com:8443/");
    EXPECT_FALSE(preferences->haveUnsavedSettings());
    preferences->lineEdit_ServerName->setText("https://flow.example.com:8443/?q=1");
    EXPECT_FALSE(preferences->haveUnsavedSettings());
    preferences->lineEdit_UserOrScriptName->setText("someone");
    EXPECT_TRUE(preferences->haveUnsavedSettings());
    // The dialog reports no changes while the main window closes, so the program's end is not held
    // up by its question.
    window->closing = true;
    EXPECT_FALSE(preferences->haveUnsavedSettings()) << "while the main window closes";
    window->closing = false;
    // Closes with the name "someone" still unsaved. An ordinary close would ask, and the standing
    // "No" would keep the dialog open.
    preferences->closeWithoutSaveConfirmation();
    EXPECT_FALSE(preferences->isVisible());

    // The settings file holds the key protected, never in clear.
    QSettings store(QSettings::IniFormat, QSettings::UserScope, "mirelo", "DuruvaDezira");
    QFile file(store.fileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << store.fileName().toStdString();
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.contains("shotgunApikeyEncoded="));
    EXPECT_FALSE(text.contains("CLEAR-KEY-77"));
    // The -1 comes from the last round of the paging loop and has been written again by the saves
    // since.
    EXPECT_TRUE(text.contains("shotgunEntitiesPerPage=-1"));
}

TEST_F(FlowPublishWindows, TheAttachmentDialogAddsTheServedFile) {
    ApplicationState* state = GetApplicationState();
    // No site is started in this test. The item has to appear in the playlist without anything
    // being served.
    state->shotgunUrl = "https://127.0.0.1:9";
    state->shotgunAutoDeleteFiles = false;
    // These settings are copied into the transfer account of the item that is added, where the end
    // of the test looks for them.
    state->shotgunEncryptFiles = true;
    state->shotgunEncryptWaterMarkEnabled = true;
    state->shotgunEncryptWaterMarkMessage = "Review copy";
    ShotgunFileServeAttachmentDialog* dialog = window->shotgunFileServeAttachmentDialog;
    window->findChild<QAction*>("actionAdd_Shotgun_Attachment_URL")->trigger();
    ASSERT_TRUE(dialog->isVisible());
    EXPECT_EQ("Flow File Serve Attachment Test", dialog->windowTitle());
    dialog->grab().toImage().save(shot("flow-attachment-dialog.png"));
    PlaylistController* playlist = GetPlaylistController();
    QString group = "Dailies";
    playlist->AddGroup(group);
    // The new item is expected in the group that is active when the button is pressed, so the
    // group is set up first.
    playlist->SetActiveGroup(group);

    // An empty version field adds nothing.
    QTest::keyClicks(dialog->lineEdit_ProjectId, "12");
    QTest::keyClicks(dialog->lineEdit_AttachmentId, "42");
    QTest::mouseClick(dialog->pushButton_AddToKorvala, Qt::LeftButton);
    EXPECT_TRUE(boxes.isEmpty());
    // The lookup hands back an item to read, and the version id on that item decides whether it is
    // the one asked for. The lock is held while it is read, since the item is added some time
    // after the click.
    auto added = [&](int versionId) {
        playlist->Lock();
        const bool found =
            playlist->GetMovieForShotgunVersionId(versionId)->shotgunVersionId == versionId;
        playlist->UnLock();
        return found;
    };
    EXPECT_FALSE(added(77));

    QTest::keyClicks(dialog->lineEdit_VersionId, "77");
    QTest::mouseClick(dialog->pushButton_AddToKorvala, Qt::LeftButton);
    EXPECT_EQ(QStringList{"Version Added to Flow with URL: | "
                          "https://127.0.0.1:9/file_serve/attachment/42"},
              boxes);
    // The message is there when the click returns, but the item comes later, so it is waited for.
    ASSERT_TRUE(waitFor([&] { return added(77); }));
    playlist->Lock();
    Movie* item = playlist->GetMovieForShotgunVersionId(77);
    // The name is made from the attachment id, 42, and not from the version id, 77.
    EXPECT_EQ("Test_42", item->name);
    EXPECT_EQ(12, item->shotgunProjectId);
    EXPECT_TRUE(item->shotgunHostId.empty());
    // Copied while the lock is held, because the item itself must not be read after UnLock. The
    // group lookup then works with the id alone.
    const unsigned int itemId = item->id;
    ASSERT_TRUE(item->fileTransferAccount);
    EXPECT_FALSE(item->fileTransferAccount->autoDelete);
    EXPECT_TRUE(item->fileTransferAccount->encryptFileOnSave);
    EXPECT_TRUE(item->fileTransferAccount->watermarkEnabled);
    EXPECT_EQ("Review copy", item->fileTransferAccount->watermarkMessage);
    EXPECT_EQ(0x99ffffffu, item->fileTransferAccount->watermarkRGBA);
    EXPECT_EQ(1, item->fileTransferAccount->whocansave) << "encrypted files are removed";
    playlist->UnLock();
    EXPECT_EQ(std::vector<QString>{"Dailies"}, playlist->GetGroupsForMovie(itemId));

    // A server without a scheme becomes http.
    boxes.clear();
    state->shotgunUrl = "127.0.0.1:9";
    // setText replaces the 77 in the field, where more key clicks would have been added behind it.
    // The project and attachment fields keep their values from before.
    dialog->lineEdit_VersionId->setText("78");
    QTest::mouseClick(dialog->pushButton_AddToKorvala, Qt::LeftButton);
    EXPECT_EQ(QStringList{"Version Added to Flow with URL: | 127.0.0.1:9/file_serve/attachment/42"},
              boxes);
}

// The publish window as a person checks it before publishing: a row per note with the item's
// name and its version's status, the note's text, a picture for each frame with its number,
// the buttons of each note and of the window, and an empty note said to be empty.
TEST_F(FlowPublishWindows, EachRowShowsItsItemStatusNoteAndFramesBesideThePublishButtons) {
    std::vector<ShotgunPreviewNote> notes = {note(42, "-- Frame: 10 --\nThe sky is too dark"),
                                             note(43, "")};
    // The numbers 9 and 20 appear as "Frame 10" and "Frame 21".
    notes[0].attachments = {frame(framePaths[0], 9), frame(framePaths[1], 20)};
    publish->show(notes);
    ShotgunNote existing;
    existing.id = 900;
    existing.createdAtText = "01/03/24 10:00";
    versionRead(42, "rev", {existing});
    versionRead(43, "ip");
    publish->updateUI();
    // A rebuild still due would replace the cells while their pictures are being counted.
    ASSERT_TRUE(waitFor([&] { return !publish->refreshPending; }, 5000));
    // The frames' pictures come from the thumbnail cache's threads.
    ASSERT_TRUE(waitFor(
        [&] {
            QApplication::processEvents();
            int pictures = 0;
            for (QLabel* label : noteCell(0)->findChildren<QLabel*>()) {
                // A frame's label is known by having both a picture and a tool tip. Other labels,
                // and frames whose picture has not been loaded yet, count as 0.
                pictures += label->pixmap().isNull() || label->toolTip().isEmpty() ? 0 : 1;
            }
            return 2 == pictures;
        },
        10000));
    publish->grab().toImage().save(shot("flow-publish-dialog.png"));
    ASSERT_EQ(2, publish->tableWidgetNotes->rowCount());
    EXPECT_EQ("Publish to Flow", publish->windowTitle());
    // From here on this name hides the fixture's main window; the dialog is reached through
    // `publish`.
    const QStringList window = mirelo::apptest::visibleTexts(publish);
    for (const char* text : {"Link Users To All Notes", "Publish"}) {
        EXPECT_TRUE(window.contains(text)) << text;
    }
    EXPECT_TRUE(publish->pushButtonPublish->isEnabled());

    // The second row has an empty note without frames: the cell then says "No Notes", while its
    // status and buttons are the same as for any other row.
    const struct {
        int row;
        const char* name;
        const char* status;
        const char* note;
        QStringList frames;
    } rows[] = {
        {0,
         "shot_42",
         "Revision",
         "-- Frame: 10 --\nThe sky is too dark",
         {"Frame 10", "Frame 21"}},
        {1, "shot_43", "In Progress", "No Notes", {}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const QStringList version = mirelo::apptest::visibleTexts(versionCell(r.row));
        for (const char* text : {r.name, "This note will:", "Publish new note"}) {
            EXPECT_TRUE(version.contains(text))
                << text << " in " << version.join(" | ").toStdString();
        }
        EXPECT_EQ(r.status, versionCell(r.row)->pushButton_status->text());
        const QStringList texts = mirelo::apptest::visibleTexts(noteCell(r.row));
        EXPECT_TRUE(texts.contains(r.note)) << texts.join(" | ").toStdString();
        for (const char* button : {"Link Users To This Note", "Revert", "Edit"}) {
            EXPECT_TRUE(texts.contains(button)) << button;
        }
        QStringList frames;
        for (QLabel* label : noteCell(r.row)->findChildren<QLabel*>()) {
            if (label->isVisible() && !label->pixmap().isNull() && !label->toolTip().isEmpty()) {
                frames << label->toolTip();
            }
        }
        // The labels come in no promised order, so the tool tips are sorted as text. The expected
        // lists have to be in that order too.
        frames.sort();
        EXPECT_EQ(r.frames, frames);
    }
}

TEST_F(FlowPublishWindows, AtTheSiteTheRowWaitsForItsVersionThenOffersItsNotes) {
    signInAtSite();
    std::vector<ShotgunPreviewNote> prepared = {note(42, "Mine")};
    publish->show(prepared);
    // show() has asked the site, but no event loop has run to take in the reply, so the row is
    // still without a status here.
    EXPECT_EQ("Updating", versionCell(0)->pushButton_status->text());
    EXPECT_FALSE(versionCell(0)->HasVersionStatus());
    ASSERT_TRUE(waitFor([&] {
        return versionCell(0)->HasVersionStatus() &&
               client->GetPublishVersion(42).notes.size() == 2u && !publish->refreshPending;
    }));
    ShotgunPublishViewCellVersion* cell = versionCell(0);
    EXPECT_EQ("Revision", cell->pushButton_status->text());
    // The second entry of the merge menu opens the list of the version's existing notes. It is
    // enabled because the site returned some.
    QMenu* existing = cell->mergeMenu.actions().at(1)->menu();
    ASSERT_NE(nullptr, existing);
    EXPECT_TRUE(existing->isEnabled());
    ASSERT_EQ(2, existing->actions().size());
    // The newest note first; merging it takes its text and frames before the note's own.
    existing->actions().at(0)->trigger();
    // Entry 0 is note 61, dated a day after note 60. Its text goes before "Mine", and its one
    // frame is the one attachment, as the prepared note had none.
    EXPECT_EQ("Earlier note 1\nMine", publish->workingNotes[0].content);
    EXPECT_EQ(61, publish->workingNotes[0].mergeNoteId);
    EXPECT_EQ(1u, publish->workingNotes[0].attachments.size());
    // Looks the cell up again, since the merge may have rebuilt the row. Entry 0 of the status
    // menu is "Final", sent as "fin".
    versionCell(0)->statusMenu.actions().at(0)->trigger();
    markLog();
    QTest::mouseClick(publish->pushButtonPublish, Qt::LeftButton);
    EXPECT_EQ(lines({"update Version 42 sg_status_list=fin",
                     "update Note 61 subject=Review,content=Earlier note 1\nMine,"
                     "attachments,project,note_links"}),
              lines(changesSent()))
        << "no one ticked, no one addressed";
    // One update is for the version's status and one for the note, so the loop has to pick out the
    // note by its type.
    ASSERT_EQ(2, site->calls("update").size());
    for (const QJsonObject& call : site->calls("update")) {
        const QJsonObject asked = call.value("params").toArray().at(1).toObject();
        if (asked.value("type") == "Note") {
            // The attachments are the third field, after the subject and the content. Attachment
            // 501 is the one linked to note 61, so sending its id back is what keeps it on the
            // note.
            EXPECT_EQ(QJsonValue(QJsonArray{QJsonObject{{"id", 501}, {"type", "Attachment"}}}),
                      asked.value("fields").toArray().at(2).toObject().value("value"))
                << "the merged note keeps its frame on the site";
        }
    }
    EXPECT_EQ(QStringList{"Flow Notes | All notes have been successfully published to Flow."},
              boxes);
}

TEST_F(FlowPublishWindows, TheBrowsersThumbnailThrottleRefreshesNothingWhileTheMainWindowCloses) {
    ShotgunBrowserWindow* browser = window->shotgunBrowserWindow;
    // updateThumbnails is static and takes no window, so the test first makes sure that the shared
    // browser is the one it watches.
    ASSERT_EQ(browser, TheShotgunBrowserWindow());
    browser->show();
    // The clock is shared by all browser windows of the process. The replacement refers to the
    // local `now`, so the old one has to be put back before this test returns.
    const std::function<double()> clock = ShotgunBrowserWindow::clock;
    // 1000.2 lies in the same second as the last refresh, 1000, so the call below schedules a
    // refresh and does not run it at once.
    double now = 1000.2;
    ShotgunBrowserWindow::clock = [&] { return now; };
    browser->lastThumbnailRefresh = 1000;
    // A refresh already on its way when the closing starts refreshes nothing when it fires.
    ShotgunBrowserWindow::updateThumbnails();
    ASSERT_TRUE(browser->thumbnailRefreshScheduled);
    window->closing = true;
    now = 1001.5;
    // The scheduled refresh runs on a real timer, whatever the replaced clock says, so the wait
    // takes real time. The flag is cleared when it fires, while the time of the last refresh stays
    // at 1000.
    EXPECT_TRUE(waitFor([&] { return !browser->thumbnailRefreshScheduled; }, 3000));
    EXPECT_EQ(1000, browser->lastThumbnailRefresh);
    // Closing, a later second refreshes neither at once nor later.
    now = 1003.1;
    ShotgunBrowserWindow::updateThumbnails();
    EXPECT_FALSE(browser->thumbnailRefreshScheduled);
    EXPECT_EQ(1000, browser->lastThumbnailRefresh);
    window->closing = false;
    ShotgunBrowserWindow::updateThumbnails();
    EXPECT_EQ(1003, browser->lastThumbnailRefresh) << "open again, at once";
    ShotgunBrowserWindow::clock = clock;
}

TEST_F(FlowPublishWindows, TheBrowsersOptionsButtonsOpenTheFlowPreferences) {
    ShotgunBrowserWindow* browser = window->shotgunBrowserWindow;
    ShotgunPreferencesDialog* preferences = window->shotgunPreferencesDialog;
    const std::pair<const char*, QPushButton*> buttons[] = {
        {"list", browser->list->optionsbutton},
        {"version view", browser->versionView->optionsButton},
    };
    for (const auto& [where, button] : buttons) {
        SCOPED_TRACE(where);
        // Hidden before each click, or the second button would pass on the strength of the first.
        preferences->hide();
        button->click();
        EXPECT_TRUE(preferences->isVisible());
        EXPECT_EQ("Flow Preferences", preferences->windowTitle().toStdString());
    }
    preferences->hide();
}

TEST_F(FlowPublishWindows, ASessionFileWithAFlowItemShowsTheBrowserOnlyWhileSignedOut) {
    ShotgunBrowserWindow* browser = window->shotgunBrowserWindow;
    // The version id is what marks the item as one from Flow. The paths are empty, so there is no
    // local file to open for it.
    QJsonObject item{{"name", "shot_41_v1"},
                     {"filePath", ""},
                     {"sourceFilePath", ""},
                     {"hash", ""},
                     {"shotgunVersionId", 41}};
    const QByteArray text =
        QJsonDocument(QJsonObject{{"movies", QJsonArray{item}}, {"groups", QJsonArray{}}}).toJson();
    // Signed in, the item is the client's to fetch: the browser stays hidden.
    browser->hide();
    // The session token from SetUp is still set, so the client counts as signed in here.
    ASSERT_TRUE(GetVexaController()->LoadSessionFromText(text));
    EXPECT_FALSE(browser->isVisible());
    // The same text is loaded twice, so the item of the first load is cleared away to give the
    // second the same start.
    ResetPlaylistControllerForTests();
    // Signed out, the browser comes up at its sign-in.
    client->sessionToken.clear();
    ASSERT_TRUE(GetVexaController()->LoadSessionFromText(text));
    EXPECT_TRUE(browser->isVisible());
    EXPECT_EQ(7, browser->view);
    browser->hide();
    // The playlist is shared as well, and the loaded item is not left behind for what runs next.
    ResetPlaylistControllerForTests();
}
