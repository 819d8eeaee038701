// The note batch at the strict local Flow site: the status changes, creates, updates and
// deletes with their fields in order, the annotated frames uploaded and linked to their note,
// and the one closing message; the image fitting of the Flow views.

#include "flowfakesite.h"

#include "app/core/applicationhooks.h"
#include "app/core/applicationstate.h"
#include "app/core/startup.h"
#include "app/shotgun/shotgun.h"
#include "app/shotgun/shotgunbrowserwindow.h"
#include "app/shotgun/shotguns3upload.h"
#include "app/shotgun/shotguntask.h"
#include "app/shotgun/shotguntaskbase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>
#include <QRegularExpression>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

using flowtest::FlowFakeSite;
using flowtest::waitFor;

namespace flownotebatch {

QJsonObject ref(const char* type, int id) {
    return QJsonObject{{"id", id}, {"type", type}};
}

// QJsonObject keeps its keys sorted, so the expected strings list keys alphabetically (field_name
// before value, fields before id before type) however the request was written. Arrays keep their
// order, which is what lets the tests check the order of fields. A value that is neither array nor
// object comes out as {}.
QString compact(const QJsonValue& value) {
    if (value.isArray()) {
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    }
    return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
}

// The records refer to each other by id: version 42 belongs to shot 7, notes 900 and 901 link to
// version 42, and attachment 500 hangs on note 900. The tests use these numbers directly, so
// changing one here means changing the expectations too.
QJsonObject world() {
    const QJsonObject version{
        {"id", 42},
        {"cached_display_name", "shot_42_v1"},
        {"code", "shot_42_v1"},
        {"image", ""},
        {"project", ref("Project", 12)},
        {"entity", QJsonObject{{"id", 7}, {"name", "sh010"}, {"type", "Shot"}}},
        {"created_at", "2024-03-05T10:00:00Z"},
        {"user", QJsonObject{{"name", "Ann"}}},
        {"sg_status_list", "rev"}};
    // The day of the month comes from the id: 900 - 898 gives 2024-03-02 and 901 gives 2024-03-03.
    // The pattern has room for one digit, so ids from 899 to 907 yield a proper date.
    auto note = [](int id, const char* text, QJsonArray attachments) {
        return QJsonObject{
            {"id", id},
            {"content", text},
            {"created_at", QString("2024-03-0%1T10:00:00Z").arg(id - 898)},
            {"created_by", QJsonObject{{"id", 5}, {"name", "Ann"}, {"type", "HumanUser"}}},
            {"created_by.HumanUser.image", ""},
            {"client_note", false},
            {"note_links", QJsonArray{ref("Version", 42)}},
            {"attachments", attachments}};
    };
    // The file name matters: the read-back test expects frame 2 for this attachment, one below the
    // 0003 in its name.
    const QJsonObject kept{
        {"id", 500},
        {"this_file",
         QJsonObject{{"url", "https://files.example/file_serve/500"}, {"name", "shot.0003.png"}}},
        {"image", ""},
        {"created_at", "2024-03-01T10:00:00Z"},
        {"created_by", QJsonObject{}},
        {"created_by.HumanUser.image", ""},
        {"attachment_links", QJsonArray{ref("Note", 900)}},
        {"attachment_links.Note.note_links", QJsonArray{ref("Version", 42)}}};
    // SetUp logs in with this script entry and waits until the client holds exactly these three
    // statuses, so a status added here needs the count there raised as well.
    return QJsonObject{
        {"site", QJsonObject{{"version", QJsonArray{8, 40, 0}}}},
        {"scripts", QJsonArray{QJsonObject{{"name", "review"}, {"key", "KEY-SECRET-1"}}}},
        {"statuses", QJsonObject{{"ip", "In Progress"}, {"rev", "Revision"}, {"fin", "Final"}}},
        {"entities",
         QJsonObject{{"HumanUser", QJsonArray{}},
                     {"Group", QJsonArray{}},
                     {"Version", QJsonArray{version}},
                     {"Note", QJsonArray{note(900, "Old words", {ref("Attachment", 500)}),
                                         note(901, "Gone soon", {})}},
                     {"Attachment", QJsonArray{kept}}}}};
}

//! The second parameter of a JSON-RPC body: what the change asks.
QString asked(const QJsonObject& call) {
    return compact(call.value("params").toArray().at(1));
}

} // namespace flownotebatch

using flownotebatch::asked;

// Every test gets a fresh site filled from world() and a client already logged in to it. The
// client is reached through a global accessor, so state is reset on both sides of a test, and
// messages that would be shown to the user are collected in boxes.
class FlowNoteBatch : public ::testing::Test {
protected:
    void SetUp() override {
        ResetShotgunTaskControllerForTests();
        ResetShotgunForTests();
        ResetApplicationStateForTests();
        // A failed ASSERT leaves SetUp at once and skips the test body, but TearDown still runs.
        // That is why TearDown checks site before using it.
        ASSERT_TRUE(certificates.valid());
        qputenv("CA_BUNDLE", certificates.caPath().toLocal8Bit());
        CheckForAndInstallSelfSignedCerts();
        // Title and text are joined with " | ", the form in which the tests spell their expected
        // messages. The hook captures this fixture, so TearDown has to reset it before the fixture
        // is gone.
        GetApplicationHooks().showMessage = [this](const QString& title, const QString& text) {
            boxes << title + " | " + text;
        };
        client = ShotgunInstance();
        site = std::make_unique<FlowFakeSite>(flownotebatch::world(), certificates);
        ASSERT_NE(0, site->port);
        // The address of the local site has to be in place before Login, since the port is known
        // only once the site is running.
        client->apiUrl = site->apiUrl();
        QString name = "review";
        QString key = "KEY-SECRET-1";
        QString url = site->siteUrl();
        client->Login(name, key, url);
        ASSERT_TRUE(waitFor([&] { return browser.calls.contains("LoginSuccess true"); }));
        // The statuses are waited for separately, after the login has been reported, so that no
        // test starts while that list is still incomplete.
        ASSERT_TRUE(waitFor([&] { return client->statusDisplayValues.size() == 3u; }));
        // The version as the browser read it, with the shot it belongs to.
        ShotgunVersion version;
        version.id = 42;
        version.entity = ShotgunEntity("Version", 42, "");
        // This linked shot is the source of the {"id":7,"type":"Shot"} entry that the tests expect
        // in note_links next to the version.
        version.linkedEntity = ShotgunEntity("Shot", 7, "sh010");
        client->versions.push_back(version);
        // Reviewers is the ticked entry and goes out as Group 9 in addressings_to. Ann is not
        // ticked and must not appear there.
        users = {{"Ann", 5, false, false, false}, {"Reviewers", 9, true, true, false}};
        const QString folder = QString::fromStdString(dir.path().string());
        for (int i = 0; i < 3; ++i) {
            QImage image(160, 90, QImage::Format_RGB32);
            // The red part is 60, 120 and 180, so the three files differ in content and a mixed-up
            // upload can be told from the right one.
            image.fill(QColor(60 + 60 * i, 90, 160));
            // The third as the JPEG a saved frame is by default.
            frames << folder + QString("/frame%1.%2").arg(i).arg(i < 2 ? "png" : "jpg");
            image.save(frames.back());
        }
    }
    void TearDown() override {
        // The site's own list of departures from the expected protocol must be empty at the end,
        // so a test can fail here although its own expectations held. It has to be read before the
        // site is destroyed.
        if (site) {
            EXPECT_EQ("", site->deviations().toStdString());
        }
        // The condition never becomes true, so this is a plain pause for the full time given,
        // taken while the site still exists. The tests use the same form with 200 and 300.
        waitFor([] { return false; }, 50);
        site.reset();
        ResetShotgunForTests();
        ResetApplicationHooksForTests();
        qunsetenv("CA_BUNDLE");
    }

    // Describes an image still on disk: url holds a local path, uploadPending is set and no id is
    // given. Frames count from 0 here while the uploaded name counts from 1, so frame 5 becomes
    // ".6.png"; -1 means no frame and leaves that part out.
    static ShotGunAttachment local(const QString& path, int frame) {
        ShotGunAttachment attachment;
        attachment.url = path;
        attachment.frame = frame;
        attachment.uploadPending = true;
        return attachment;
    }
    //! Starts the batch and waits for its one closing message.
    bool publish() {
        // The count is taken before the start, so a message shown during StartBatchNotes itself is
        // noticed too. The wait ends at the first new message; a test that wants to rule out a
        // second one must pause and then look at boxes again.
        const qsizetype before = boxes.size();
        client->StartBatchNotes();
        return waitFor([&] { return boxes.size() > before; }, 30000);
    }
    // The entries come back in the order the site recorded them and cover the whole test so far.
    // Clearing boxes does not clear them, so the counts in tests with several batches are running
    // totals.
    QList<QJsonObject> uploadSteps(const QString& step) const {
        QList<QJsonObject> found;
        for (const QJsonObject& entry : site->entries()) {
            if (entry.value("upload").toString() == step) {
                found << entry;
            }
        }
        return found;
    }
    // Fields are recorded as [name, value] pairs rather than as an object, which keeps the order
    // in which they were sent.
    static QStringList fieldNames(const QJsonObject& entry) {
        QStringList names;
        for (const QJsonValue& pair : entry.value("fields").toArray()) {
            names << pair.toArray().at(0).toString();
        }
        return names;
    }
    // Returns the first field of that name, or a null string if there is none. A missing field
    // therefore compares equal to an empty one; use fieldNames to check that a field is present.
    static QString field(const QJsonObject& entry, const QString& name) {
        for (const QJsonValue& pair : entry.value("fields").toArray()) {
            if (pair.toArray().at(0).toString() == name) {
                return pair.toArray().at(1).toString();
            }
        }
        return QString();
    }

    // Declared before site, so the certificates are created earlier and destroyed later than the
    // site that uses them.
    mirelo::test::TestCertificates certificates;
    mirelo::test::TempDir dir;
    std::unique_ptr<FlowFakeSite> site;
    ShotgunBrowserWindow browser;
    // Not owned: it is the shared instance, set in SetUp. It stays null if SetUp stops before that
    // point.
    Shotgun* client = nullptr;
    std::vector<ShotgunUser> users;
    QStringList frames;
    QStringList boxes;
};

TEST_F(FlowNoteBatch, EachChangeSendsItsFieldsInOrderAndALaterReadSeesIt) {
    QString subject = "Review";
    QString fix = "Fix it";
    QString more = "Old words\nMore";
    QString fin = "fin";
    QString none;
    client->ClearBatchNotes();
    client->UpdateStatusBatch(42, fin);
    client->UpdateStatusBatch(42, none);
    // The two -1 stand for no sequence and no playlist, so note_links holds just the version and
    // its shot. The update below passes 3 and 8 and gets four links.
    client->CreateNoteBatch(12, 42, -1, -1, subject, fix, {}, users);
    // An image the site already has: it carries an id and is not marked as pending. It goes into
    // the attachments field of the update, while the local image beside it takes the upload path.
    ShotGunAttachment onFlow;
    onFlow.id = 500;
    onFlow.url = "https://files.example/file_serve/500";
    onFlow.frame = 2;
    std::vector<ShotgunUser> nobody = users;
    // Unticks the only selected entry. The update must then leave addressings_to out altogether
    // instead of sending an empty list.
    nobody[1].selected = false;
    client->UpdateNoteBatch(12, 42, 3, 8, 900, subject, more, {onFlow, local(frames[0], 5)},
                            nobody);
    client->DeleteNoteBatch(901);
    ASSERT_EQ(4u, client->batchTasks.size()) << "an empty status adds nothing";
    ASSERT_TRUE(publish());
    EXPECT_EQ(QStringList{"Flow Notes | All notes have been successfully published to Flow."},
              boxes);
    EXPECT_TRUE(client->batchTasks.empty()) << "the end clears the batch";

    const QList<QJsonObject> updates = site->calls("update");
    ASSERT_EQ(2, updates.size());
    QStringList updated;
    for (const QJsonObject& call : updates) {
        updated << asked(call);
    }
    // The order in which the two updates arrive is not part of the check, so they are sorted. Both
    // texts match up to the first field name, where sg_status_list comes before subject, which
    // puts the status change at index 0.
    updated.sort();
    EXPECT_EQ(R"({"fields":[{"field_name":"sg_status_list","value":"fin"}],"id":42,)"
              R"("type":"Version"})",
              updated[0].toStdString());
    // In a raw string \n is a backslash and an n, which is how JSON writes the line break in the
    // content.
    EXPECT_EQ(R"({"fields":[{"field_name":"subject","value":"Review"},)"
              R"({"field_name":"content","value":"Old words\nMore"},)"
              R"({"field_name":"attachments","value":[{"id":500,"type":"Attachment"}]},)"
              R"({"field_name":"project","value":{"id":12,"type":"Project"}},)"
              R"({"field_name":"note_links","value":[{"id":42,"type":"Version"},)"
              R"({"id":7,"type":"Shot"},{"id":3,"type":"Sequence"},{"id":8,"type":"Playlist"}]}],)"
              R"("id":900,"type":"Note"})",
              updated[1].toStdString())
        << "no one ticked: no addressings_to";
    ASSERT_EQ(1, site->calls("create").size());
    // No attachments field is sent because the note has no images. The id is asked for in
    // return_fields because images of a new note can be linked only once its id is known.
    EXPECT_EQ(R"({"fields":[{"field_name":"subject","value":"Review"},)"
              R"({"field_name":"content","value":"Fix it"},)"
              R"({"field_name":"project","value":{"id":12,"type":"Project"}},)"
              R"({"field_name":"note_links","value":[{"id":42,"type":"Version"},)"
              R"({"id":7,"type":"Shot"}]},)"
              R"({"field_name":"addressings_to","value":[{"id":9,"type":"Group"}]}],)"
              R"("return_fields":["id"],"type":"Note"})",
              asked(site->calls("create")[0]).toStdString());
    ASSERT_EQ(1, site->calls("delete").size());
    EXPECT_EQ(R"({"id":901,"type":"Note"})", asked(site->calls("delete")[0]).toStdString());
    ASSERT_EQ(1, uploadSteps("upload_link_file").size());
    // Note 900 already exists, so its pending image is linked under the known id.
    EXPECT_EQ("900", field(uploadSteps("upload_link_file")[0], "entity_id"));

    // Read again, the version has its new status and the notes as published.
    client->SetupVersion(12, 42, true);
    // The version is fetched anew on each poll and accepted once the status, both notes and both
    // attachments of note 900 are there. Two notes alone would prove little: the site also began
    // with two, which is why the texts are compared afterwards.
    const bool readBack = waitFor([&] {
        const ShotgunVersion& read = client->GetPublishVersion(42);
        if (read.status != "fin" || read.notes.size() != 2u) {
            return false;
        }
        for (const ShotgunNote& note : read.notes) {
            if (note.id == 900 && note.attachments.size() == 2u) {
                return true;
            }
        }
        return false;
    });
    ASSERT_TRUE(readBack);
    const ShotgunVersion& read = client->GetPublishVersion(42);
    QStringList texts;
    std::vector<int> attachedFrames;
    for (const ShotgunNote& note : read.notes) {
        texts << note.content;
        if (note.id == 900) {
            for (const ShotGunAttachment& attachment : note.attachments) {
                attachedFrames.push_back(attachment.frame);
            }
        }
    }
    texts.sort();
    EXPECT_EQ((QStringList{"Fix it", "Old words\nMore"}), texts) << "901 is deleted";
    // Attachments may come in any order. Frame 2 is read from shot.0003.png and frame 5 from the
    // uploaded name, which ends in .6.png.
    std::sort(attachedFrames.begin(), attachedFrames.end());
    EXPECT_EQ((std::vector<int>{2, 5}), attachedFrames) << "the upload's name carries its frame";
}

TEST_F(FlowNoteBatch, OneFailedRequestGivesTheErrorMessageOnceAllAreIn) {
    // fault is the command given to the site, empty for the undisturbed run; box selects which of
    // the two messages must appear.
    struct Case {
        const char* fault;
        const char* box;
    };
    const QString error = "Flow Publish Error | Some of the notes and annotations could not be "
                          "published to Flow.";
    const QString fine = "Flow Notes | All notes have been successfully published to Flow.";
    const std::vector<Case> cases = {{"", "fine"},
                                     {"fault update exception", "error"},
                                     {"fault create drop", "error"},
                                     {"fault create nonjson", "error"},
                                     {"fault delete exception", "error"}};
    // 901 is the note world() provides for deletion. The number moves on with each delete case, so
    // a further case needs a further note there.
    int note = 901;
    for (const Case& c : cases) {
        boxes.clear();
        if (*c.fault) {
            site->command(c.fault);
        }
        QString subject = "Review";
        QString text = "Again";
        QString status = "ip";
        client->ClearBatchNotes();
        client->UpdateStatusBatch(42, status);
        client->CreateNoteBatch(12, 42, -1, -1, subject, text, {}, users);
        if (QString(c.fault).contains("delete")) {
            client->DeleteNoteBatch(note++);
        }
        ASSERT_TRUE(publish()) << c.fault;
        // Leaves time for a second message. Comparing the whole list afterwards shows that one
        // failure among several requests still gives a single message.
        waitFor([] { return false; }, 200);
        EXPECT_EQ(QStringList{QString(c.box) == "fine" ? fine : error}, boxes) << c.fault;
    }
}

TEST_F(FlowNoteBatch, ARequestSucceedsOnlyOnAJsonObjectWithoutException) {
    // images tells whether the note has a picture waiting to be uploaded, which makes the id in
    // the reply necessary. failed is the outcome expected for that reply.
    struct Case {
        const char* reply;
        bool images;
        bool failed;
    };
    // A missing exception key counts as success, and so does a false one. The reply without an id
    // appears twice: it is good enough for a note without images, but fails when an image has to
    // be linked to the new note.
    const std::vector<Case> cases = {
        {"", false, true},
        {"<html><body>Service Unavailable</body></html>", false, true},
        {"[1]", false, true},
        {R"({"exception":true,"message":"no"})", false, true},
        {R"({"exception":false,"results":true})", false, false},
        {R"({"results":{"id":77,"type":"Note"}})", false, false},
        {R"({"results":{"type":"Note"}})", false, false},
        {R"({"results":{"type":"Note"}})", true, true},
        {R"({"exception":false})", true, true},
    };
    for (const Case& c : cases) {
        boxes.clear();
        QString subject = "Review";
        QString text = "Words";
        client->ClearBatchNotes();
        std::vector<ShotGunAttachment> images;
        if (c.images) {
            images.push_back(local(frames[0], 1));
        }
        client->CreateNoteBatch(12, 42, -1, -1, subject, text, images, users);
        ASSERT_EQ(1u, client->batchTasks.size());
        // The test takes over the task and deletes it at the end of the pass. The reply is handed
        // straight to the callback without sending a request; as this is the batch's single task,
        // the closing message is expected at once, without a wait.
        std::unique_ptr<ShotgunTaskBase> task(client->batchTasks[0]);
        QString reply = c.reply;
        task->RunCallback(reply);
        ASSERT_EQ(1, boxes.size()) << c.reply;
        EXPECT_EQ(c.failed, boxes[0].startsWith("Flow Publish Error")) << c.reply;
    }
    EXPECT_TRUE(uploadSteps("upload_link_info").isEmpty()) << "no note id, no upload";
}

TEST_F(FlowNoteBatch, EveryImageOfANoteIsLinkedToItBeforeTheBatchEnds) {
    QString subject = "Review";
    QString text = "";
    client->ClearBatchNotes();
    // Two images of one frame, and one the export placed on no frame.
    client->CreateNoteBatch(12, 42, -1, -1, subject, text,
                            {local(frames[0], 5), local(frames[1], 5), local(frames[2], -1)},
                            users);
    ASSERT_TRUE(publish());
    EXPECT_EQ(QStringList{"Flow Notes | All notes have been successfully published to Flow."},
              boxes);
    // Read directly after the first closing message. If the batch ended before the last link,
    // fewer than three entries would be here.
    const QList<QJsonObject> links = uploadSteps("upload_link_file");
    ASSERT_EQ(3, links.size()) << "the batch ends after the last link";
    // The site numbers its new notes from 1001.
    const QString noteId = "1001";
    QStringList names;
    for (const QJsonObject& info : uploadSteps("upload_link_info")) {
        EXPECT_EQ("Attachment", field(info, "upload_type"));
        names << field(info, "filename");
    }
    for (const QJsonObject& link : links) {
        EXPECT_EQ("Note", field(link, "entity_type"));
        EXPECT_EQ(noteId, field(link, "entity_id"));
    }
    ASSERT_EQ(3, names.size());
    // The digits are the counter and a random number, followed by the 36 characters of a UUID.
    // Both images of frame 5 end in .6.png, so the part before it has to keep their names apart.
    EXPECT_EQ(2, names.filter(QRegularExpression(R"(^annot_\d+[0-9a-f-]{36}\.6\.png$)")).size());
    EXPECT_EQ(1, names.filter(QRegularExpression(R"(^annot_\d+[0-9a-f-]{36}\.png$)")).size())
        << "no frame, no frame part";
    // frames[2] is a JPEG on disk, so the check on the first bytes shows that it was converted and
    // not just renamed. The size must remain 160 by 90.
    for (const QJsonObject& put : uploadSteps("upload_put")) {
        QFile stored(put.value("stored").toString());
        ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
        const QByteArray bytes = stored.readAll();
        EXPECT_TRUE(bytes.startsWith("\x89PNG")) << "a JPEG goes up as the PNG it is named";
        EXPECT_EQ(QSize(160, 90), QImage::fromData(bytes).size());
    }
    waitFor([] { return false; }, 300);
    EXPECT_EQ(1, boxes.size()) << "the note ends once";
}

TEST_F(FlowNoteBatch, TheUploadOfFrame41AsksLinksPutsAndLinks) {
    // 4094 is the last value before the counter returns to 0. The first upload carries 4094 in its
    // name and the next one starts with annot_0.
    ShotgunS3Upload::shotgunUploadCounter = 4094;
    // Seeding, drawing once and seeding again with the same number makes the next rand() call
    // repeat the value kept here. This holds as long as nothing else draws a number before the
    // upload name is built.
    std::srand(17);
    const int random = std::rand() % 9999;
    std::srand(17);
    QString subject = "Review";
    QString text = "Frame 42";
    client->ClearBatchNotes();
    client->CreateNoteBatch(12, 42, -1, -1, subject, text, {local(frames[1], 41)}, users);
    ASSERT_TRUE(publish());
    EXPECT_EQ(QStringList{"Flow Notes | All notes have been successfully published to Flow."},
              boxes);
    ASSERT_EQ(1, uploadSteps("upload_link_info").size());
    const QJsonObject info = uploadSteps("upload_link_info")[0];
    EXPECT_EQ((QStringList{"session_token", "upload_type", "filename", "multipart_upload"}),
              fieldNames(info));
    EXPECT_EQ(client->sessionToken, field(info, "session_token"));
    EXPECT_EQ("false", field(info, "multipart_upload"));
    // Frame 41 must give .42.png. The same name has to return in the Content-Disposition header of
    // the put.
    const QString name = field(info, "filename");
    EXPECT_TRUE(QRegularExpression(
                    "^annot_4094" + QString::number(random) +
                    R"([0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\.42\.png$)")
                    .match(name)
                    .hasMatch())
        << name.toStdString();
    EXPECT_EQ("application/x-www-form-urlencoded",
              info.value("headers").toObject().value("Content-Type").toString().toStdString());

    ASSERT_EQ(1, uploadSteps("upload_put").size());
    const QJsonObject put = uploadSteps("upload_put")[0];
    EXPECT_EQ("image/png", put.value("headers").toObject().value("Content-Type").toString());
    EXPECT_EQ("attachment; filename=\"" + name + "\"",
              put.value("headers").toObject().value("Content-Disposition").toString());
    QFile stored(put.value("stored").toString());
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    QFile original(frames[1]);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    // This source is a PNG already, so it must arrive byte for byte, with no decoding and saving
    // in between.
    EXPECT_EQ(original.readAll(), stored.readAll()) << "the site keeps the PNG as sent";

    ASSERT_EQ(1, uploadSteps("upload_link_file").size());
    const QJsonObject link = uploadSteps("upload_link_file")[0];
    EXPECT_EQ((QStringList{"session_token", "entity_type", "entity_id", "upload_link_info"}),
              fieldNames(link));
    // The answer to the first request is passed back unchanged as a field of the last one, which
    // ties the link to the file just put.
    EXPECT_EQ(info.value("answer").toString(), field(link, "upload_link_info"));
    EXPECT_TRUE(field(link, "upload_link_info").startsWith("1\n"));

    // The counter wraps; a put answered 201 is no success, the third attempt of a step counts.
    boxes.clear();
    // Two puts are refused and the third goes through, so this batch adds three puts to the one
    // before: four in total. The link info is asked for just once more, as a retry repeats the
    // failed step and not the whole upload.
    site->command("fault upload_put 201 count=2");
    client->ClearBatchNotes();
    client->CreateNoteBatch(12, 42, -1, -1, subject, text, {local(frames[1], 0)}, users);
    ASSERT_TRUE(publish());
    EXPECT_EQ(QStringList{"Flow Notes | All notes have been successfully published to Flow."},
              boxes);
    ASSERT_EQ(2, uploadSteps("upload_link_info").size());
    EXPECT_TRUE(field(uploadSteps("upload_link_info")[1], "filename").startsWith("annot_0"));
    EXPECT_TRUE(field(uploadSteps("upload_link_info")[1], "filename").endsWith(".1.png"));
    EXPECT_EQ(4, uploadSteps("upload_put").size());

    boxes.clear();
    // Now all three attempts are refused, which raises the puts from 4 to 7. The count of
    // upload_link_file stays at 2, because a file that was not stored is not linked.
    site->command("fault upload_put 201 count=3");
    client->ClearBatchNotes();
    client->CreateNoteBatch(12, 42, -1, -1, subject, text, {local(frames[1], 0)}, users);
    ASSERT_TRUE(publish());
    EXPECT_EQ(QStringList{"Flow Publish Error | Some of the notes and annotations could not be "
                          "published to Flow."},
              boxes);
    EXPECT_EQ(7, uploadSteps("upload_put").size());
    EXPECT_EQ(2, uploadSteps("upload_link_file").size());
}

TEST_F(FlowNoteBatch, AnUploadLinkRefusedThreeTimesEndsTheBatchWithTheError) {
    // The first pass fails at the first step, the second at the last. The status change in the
    // same batch succeeds, yet the closing message must still be the error.
    for (const char* fault :
         {"fault upload_link_info 0 count=3", "fault upload_link_file nothing count=3"}) {
        boxes.clear();
        site->command(fault);
        QString subject = "Review";
        QString text = "Words";
        QString status = "fin";
        client->ClearBatchNotes();
        client->UpdateStatusBatch(42, status);
        client->CreateNoteBatch(12, 42, -1, -1, subject, text, {local(frames[0], 3)}, users);
        ASSERT_TRUE(publish()) << fault;
        waitFor([] { return false; }, 300);
        EXPECT_EQ(QStringList{"Flow Publish Error | Some of the notes and annotations could not "
                              "be published to Flow."},
                  boxes)
            << fault;
    }
    // The first pass asks three times and gives up before any link. The second gets its link info
    // at the first attempt and then tries upload_link_file three times, hence 4 and 3.
    EXPECT_EQ(4, uploadSteps("upload_link_info").size()) << "three attempts, then one";
    EXPECT_EQ(3, uploadSteps("upload_link_file").size());
}

TEST(FlowImages, ScaleImageFitsTheImageCentredIntoTheBox) {
    struct Case {
        int width;
        int height;
        QRect drawn;
    };
    // 200x100 is limited by the width: 113/200 scales the height to 56.5, cut to 56, and (64 - 56)
    // / 2 leaves 4 rows above. 100x200 is limited by the height: 32x64, with (113 - 32) / 2 = 40.5
    // cut to 40 columns at the left. The last case fills the box exactly.
    for (const Case& c :
         {Case{200, 100, QRect(0, 4, 113, 56)}, Case{100, 200, QRect(40, 0, 32, 64)},
          Case{113, 64, QRect(0, 0, 113, 64)}}) {
        QImage image(c.width, c.height, QImage::Format_ARGB32);
        image.fill(QColor(255, 0, 0));
        for (const bool transparent : {false, true}) {
            const QImage fitted = Shotgun::ScaleImage(image, 113, 64, transparent);
            ASSERT_EQ(QSize(113, 64), fitted.size());
            // QRect's bottomRight is the last pixel inside: for the first case that is (112, 59),
            // not (113, 60).
            for (const QPoint& point : {c.drawn.topLeft(), c.drawn.bottomRight()}) {
                EXPECT_EQ(qRgb(255, 0, 0), fitted.pixel(point)) << c.width << "x" << c.height;
            }
            // With bars above and below, row 3 must be background and row 59 still red, while row
            // 60 is background again. The background is clear when transparency is asked for and
            // opaque black otherwise.
            if (c.drawn.top() > 0) {
                EXPECT_EQ(transparent ? qRgba(0, 0, 0, 0) : qRgb(0, 0, 0),
                          fitted.pixel(0, c.drawn.top() - 1));
                EXPECT_EQ(qRgb(255, 0, 0), fitted.pixel(0, c.drawn.bottom()));
                EXPECT_NE(qRgb(255, 0, 0), fitted.pixel(0, c.drawn.bottom() + 1));
            }
            // With bars at the sides, columns 39 and 72 lie just outside the image, which covers
            // 40 to 71.
            if (c.drawn.left() > 0) {
                EXPECT_NE(qRgb(255, 0, 0), fitted.pixel(c.drawn.left() - 1, 0));
                EXPECT_NE(qRgb(255, 0, 0), fitted.pixel(c.drawn.right() + 1, 0));
            }
        }
    }
    // An RGB32 image has no alpha channel, so asking for transparency here would show up if the
    // image were redrawn into another format.
    QImage same(113, 64, QImage::Format_RGB32);
    same.fill(QColor(1, 2, 3));
    EXPECT_EQ(same, Shotgun::ScaleImage(same, 113, 64, true)) << "the right size comes back as is";
}
