// Publishing the publish dialog's notes to the strict local service: the chain of requests in
// order, the note text, one outcome per publish, the failures and a retry; the versions and
// projects the dialog shows; the reset at sign-out.

#include "orvanefakeservice.h"

#include "app/core/applicationhooks.h"
#include "app/core/applicationstate.h"
#include "app/dialogs/messageboxes.h"
#include "app/orvane/orvane.h"
#include "app/orvane/orvanebrowserdialog.h"
#include "app/orvane/orvanehelper.h"
#include "app/orvane/orvanepublishdialog.h"
#include "app/orvane/orvanetask.h"

#include <QCryptographicHash>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using orvanetest::FakeOrvaneService;
using orvanetest::spin;
using orvanetest::user;
using orvanetest::waitFor;

namespace orvanepublishtest {

const QString kSuccess = "Publish To orvane Successful";
const QString kFailure = "Publish To orvane Error";

QJsonObject version(const QString& id, const QString& project, const QString& status) {
    return QJsonObject{
        {"id", id},
        {"project_id", project},
        {"status", QJsonObject{{"id", status}, {"name", "Status " + status}}},
        {"_link", QJsonArray{QJsonObject{{"type", "Project"}, {"id", project}, {"name", "Show"}},
                             QJsonObject{{"type", "TypedContext"}, {"name", "sh010"}},
                             QJsonObject{{"type", "AssetVersion"}, {"name", id.toLower()}}}}};
}

class OrvanePublish : public ::testing::Test {
protected:
    void SetUp() override {
        reset();
        GetApplicationHooks().showMessage = [this](const QString& title, const QString& text) {
            boxes << title;
            texts << text;
        };
        dialog = std::make_unique<OrvanePublishDialog>();
        browser = std::make_unique<OrvaneBrowserDialog>();
        ASSERT_TRUE(folder.isValid());
    }
    void TearDown() override {
        if (fake) {
            EXPECT_EQ("", fake->deviations().toStdString());
        }
        dialog.reset();
        browser.reset();
        reset();
        fake.reset();
    }
    static void reset() {
        ResetOrvaneTaskControllerForTests();
        ResetOrvaneForTests();
        ResetApplicationHooksForTests();
        ResetApplicationStateForTests();
    }
    void start() {
        QJsonObject schema{
            {"id", "S-1"},
            {"_version_workflow",
             QJsonObject{{"statuses", QJsonArray{QJsonObject{{"id", "ST-1"}, {"name", "Pending"}},
                                                 QJsonObject{{"id", "ST-2"}}}}}}};
        QJsonObject other{{"id", "S-2"},
                          {"_version_workflow",
                           QJsonObject{{"statuses", QJsonArray{QJsonObject{
                                                        {"id", "ST-2"}, {"name", "Approved"}}}}}}};
        fake = std::make_unique<FakeOrvaneService>(QJsonObject{
            {"users", QJsonArray{user("U-1", "ann", "K+&#1")}},
            {"entities",
             QJsonObject{{"AssetVersion",
                          QJsonArray{version("V-1", "P-1", "ST-1"), version("V-2", "P-2", "ST-2")}},
                         {"Project", QJsonArray{QJsonObject{{"id", "P-1"},
                                                            {"full_name", "One"},
                                                            {"status", "active"},
                                                            {"project_schema", schema}},
                                                QJsonObject{{"id", "P-2"},
                                                            {"full_name", "Two"},
                                                            {"status", "hidden"},
                                                            {"project_schema", other}}}}}}});
        ASSERT_NE(0, fake->port);
        ApplicationState* state = GetApplicationState();
        state->orvaneUrl = fake->baseUrl().toStdString();
        state->orvaneUser = "ann";
        state->orvaneApiKey = "K+&#1";
        client = OrvaneInstance();
        client->userId = "U-1";
    }
    QString image(const QString& name, const QByteArray& bytes) {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    //! Two notes of V-1 on frame 3 (the first with two images and a status change) and one of
    //! V-2 on the whole item.
    void prepare() {
        OrvanePreviewNote first;
        first.assetVersionId = "V-1";
        first.content = "a/b \"q\"\nx";
        first.frameNumber = 3;
        first.noteIndex = 0;
        first.statusId = "ST-2";
        first.statusName = "Approved";
        for (const char* name : {"f3.a.png", "f3b.png"}) {
            const QString path = image(name, QByteArray("image ") + name);
            first.attachments.push_back({path, path, QString(), 3});
        }
        OrvanePreviewNote second;
        second.assetVersionId = "V-1";
        second.content = "second";
        second.frameNumber = 3;
        second.noteIndex = 1;
        OrvanePreviewNote third;
        third.assetVersionId = "V-2";
        third.content = "whole";
        third.noteIndex = 2;
        third.noteTime = QDateTime(QDate(2024, 3, 5), QTime(10, 0), Qt::UTC);
        dialog->previewNotes = {first, second, third};
        dialog->exportedPreviewNotes = dialog->previewNotes;
    }
    //! The create and update operations sent, "TYPE" or "update TYPE", in order.
    QStringList writes() const {
        QStringList found;
        for (const QJsonObject& entry : fake->requests("POST /api")) {
            for (const QJsonValue& value :
                 QJsonDocument::fromJson(entry.value("body").toString().toUtf8()).array()) {
                const QJsonObject operation = value.toObject();
                const QString action = operation.value("action").toString();
                if (action != "query") {
                    found << (action == "update" ? "update " : "") +
                                 operation.value("entity_type").toString();
                }
            }
        }
        return found;
    }
    bool ended(int outcomes) {
        return waitFor([&] { return boxes.size() >= outcomes; });
    }

    QTemporaryDir folder;
    std::unique_ptr<FakeOrvaneService> fake;
    std::unique_ptr<OrvanePublishDialog> dialog;
    std::unique_ptr<OrvaneBrowserDialog> browser;
    Orvane* client = nullptr;
    QStringList boxes;
    QStringList texts;
};

} // namespace orvanepublishtest

using orvanepublishtest::kFailure;
using orvanepublishtest::kSuccess;
using orvanepublishtest::OrvanePublish;

TEST_F(OrvanePublish, TheChainGoesInOrderAndEndsOnceWhenEverythingHasAnswered) {
    start();
    prepare();
    OrvaneMovie shown;
    shown.id = "V-1";
    client->movies = {shown};
    client->publishNotes();
    ASSERT_TRUE(ended(1));
    spin(200);
    EXPECT_EQ(QStringList{kSuccess}, boxes);
    EXPECT_TRUE(dialog->previewNotes.empty());
    EXPECT_TRUE(dialog->exportedPreviewNotes.empty());

    // The category is looked up, then made; every image goes up before the notes are made in
    // one batch; then the links and the one status change.
    EXPECT_EQ("select id from NoteCategory where name is \"korvala Review\" and color is "
              "\"#3DA7EB\"",
              fake->expressions().value(0).toStdString());
    // Requests sent side by side may arrive in either order: each step's are sorted.
    QStringList sent = writes();
    ASSERT_EQ(9, sent.size()) << sent.join(", ").toStdString();
    const auto step = [&](int from, int count) {
        QStringList part = sent.mid(from, count);
        part.sort();
        return part.join(", ").toStdString();
    };
    EXPECT_EQ("NoteCategory", step(0, 1));
    EXPECT_EQ("ComponentLocation, ComponentLocation", step(1, 2));
    EXPECT_EQ("Note, Note, Note", step(3, 3)) << "one batch";
    EXPECT_EQ("NoteComponent, NoteComponent, update AssetVersion", step(6, 3));
    const QList<QJsonObject> puts = fake->requests("PUT /upload/");
    ASSERT_EQ(2, puts.size());
    const QList<QJsonObject> metadata = fake->requests("GET /component/getPutMetadata");
    ASSERT_EQ(2, metadata.size());
    QStringList checksums;
    for (const QJsonObject& entry : metadata) {
        const QJsonObject values = entry.value("queryValues").toObject();
        EXPECT_EQ("K+&#1", values.value("apiKey").toString()) << "the key arrives whole";
        checksums << values.value("checksum").toString();
        const QString name = values.value("fileName").toString();
        EXPECT_TRUE(name.size() == 16 + 4 || (name.size() == 16 + 6 && name.endsWith(".a.png")))
            << "16 letters and the complete suffix: " << name.toStdString();
    }
    checksums.sort();
    QStringList expected;
    for (const QByteArray& body : {QByteArray("image f3.a.png"), QByteArray("image f3b.png")}) {
        expected << QString::fromLatin1(
            QCryptographicHash::hash(body, QCryptographicHash::Md5).toBase64());
    }
    expected.sort();
    EXPECT_EQ(expected, checksums);
    EXPECT_TRUE(
        metadata[0]
            .value("queryValues")
            .toObject()
            .value("fileName")
            .toString()
            .endsWith(".a.png") ||
        metadata[1].value("queryValues").toObject().value("fileName").toString().endsWith(".a.png"))
        << "the complete suffix";

    // The batch: text with "<br>" and nothing escaped twice, frame and time only when set.
    QJsonArray batch;
    for (const QJsonObject& entry : fake->requests("POST /api")) {
        if (entry.value("body").toString().contains("\"entity_type\":\"Note\"")) {
            batch = QJsonDocument::fromJson(entry.value("body").toString().toUtf8()).array();
        }
    }
    ASSERT_EQ(3, batch.size());
    const QJsonObject first = batch[0].toObject().value("entity_data").toObject();
    EXPECT_EQ("a/b \"q\"<br>x", first.value("content").toString());
    EXPECT_EQ(3, first.value("frame_number").toInt());
    EXPECT_EQ("U-1", first.value("user_id").toString());
    EXPECT_FALSE(first.contains("thread_activity"));
    const QJsonObject third = batch[2].toObject().value("entity_data").toObject();
    EXPECT_FALSE(third.contains("frame_number"));
    EXPECT_EQ("2024-03-05T10:00:00Z", third.value("thread_activity").toString());
    // The two notes on one frame of V-1 keep their own ids.
    ASSERT_EQ(2U, client->movies[0].noteIds.size());
    EXPECT_NE(client->movies[0].noteIds[0], client->movies[0].noteIds[1]);
}

TEST_F(OrvanePublish, EachFailureEndsThePublishOnceAndARetryMakesNoSecondNote) {
    // `notes`: the note creates sent over both attempts. The service made what a lost reply
    // was for, which the client cannot know: a lost batch reply sends the note again.
    struct Case {
        const char* what;
        const char* fault;
        bool unreadableFile;
        bool retrySucceeds;
        int notes;
        int links;
    };
    const Case cases[] = {
        {"metadata that is not an object", "fault GET /component/getPutMetadata empty", false, true,
         1, 2},
        {"an unreadable file", "", true, false, 0, 0},
        {"storage refusing without a body", "fault PUT /upload/ 403:empty", false, true, 1, 2},
        {"storage refusing the connection", "fault PUT /upload/ drop count=2", false, true, 1, 2},
        {"a note batch that is not an array", R"(fault POST /api 500 body="entity_type":"Note")",
         false, true, 2, 2},
        {"a link that did not take", R"(fault POST /api empty body="NoteComponent")", false, true,
         1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.clear();
        start();
        prepare();
        dialog->previewNotes.pop_back();
        dialog->previewNotes.pop_back();
        if (c.unreadableFile) {
            dialog->previewNotes[0].attachments[1].imagePath = folder.filePath("gone.png");
            dialog->previewNotes[0].attachments[1].filePath = folder.filePath("gone.png");
        }
        if (*c.fault) {
            fake->command(c.fault);
        }
        client->publishNotes();
        ASSERT_TRUE(ended(1));
        spin(300);
        EXPECT_EQ(QStringList{kFailure}, boxes) << "one box for the publish";
        ASSERT_EQ(1U, dialog->previewNotes.size()) << "the notes stay for another try";

        boxes.clear();
        client->publishNotes();
        ASSERT_TRUE(ended(1));
        spin(300);
        EXPECT_EQ(QStringList{c.retrySucceeds ? kSuccess : kFailure}, boxes);
        EXPECT_EQ(c.notes, writes().count("Note")) << "no note made is made again";
        EXPECT_EQ(c.links, writes().count("NoteComponent")) << "no link made is made again";
        EXPECT_EQ("", fake->deviations().toStdString());
        fake.reset();
        reset();
        GetApplicationHooks().showMessage = [this](const QString& title, const QString&) {
            boxes << title;
        };
    }
}

TEST_F(OrvanePublish, ThePreparationFetchesTheNotesVersionsAndEveryProjectsStatuses) {
    start();
    int rebuilt = 0;
    QObject::connect(dialog.get(), &OrvanePublishDialog::updateUINow, [&] { ++rebuilt; });
    std::vector<QString> ids{"V-2", "V-1", "V-2", "V-1\" or id is V-2"};
    client->setUpMoviesForExport(ids);
    client->setupProjectListForExport();
    ASSERT_TRUE(waitFor([&] { return 1 == rebuilt && !client->exportProjects.empty(); }));
    ASSERT_EQ(1, fake->requests("POST /api").size() - 1);
    EXPECT_EQ(4, fake->expressions().size()) << "three versions and the projects; the id that "
                                                "could change the expression is left out";
    ASSERT_EQ(3U, client->exportMovies.size());
    EXPECT_EQ("V-2", client->exportMovies[0].id);
    EXPECT_EQ("sh010\\v-2", client->exportMovies[0].name);
    EXPECT_EQ("P-2", client->exportMovies[0].projectId);
    EXPECT_EQ("Status ST-2", client->exportMovies[0].statusName);
    ASSERT_EQ(2U, client->exportProjects.size());
    QString p1 = "P-1";
    const OrvaneProject& one = client->getProjectForExport(p1);
    ASSERT_EQ(2U, one.statuses.size()) << "a status by reference named from another schema";
    EXPECT_EQ("Approved", one.statuses[1].name);
    QString unknown = "V-9";
    EXPECT_TRUE(client->getMovieForExport(unknown).id.isEmpty());
    std::vector<QString> none;
    client->setUpMoviesForExport(none);
    spin(200);
    EXPECT_EQ(3U, client->exportMovies.size()) << "no ids: nothing sent, nothing emptied";
}

TEST_F(OrvanePublish, TheResetAtSignOutForgetsTheUserAndTheRecordsAndShowsNoPage) {
    start();
    client->movies.resize(2);
    client->projects.resize(1);
    client->exportMovies.resize(1);
    browser->currentView = 3;
    browser->currentPage = 2;
    QNetworkAccessManager* before = GetOrvaneTaskController()->networkManager;
    client->LogoutAndResetUI();
    EXPECT_TRUE(client->userId.isEmpty());
    EXPECT_TRUE(client->movies.empty());
    EXPECT_TRUE(client->projects.empty());
    EXPECT_TRUE(client->exportMovies.empty());
    EXPECT_EQ(8, browser->currentView);
    EXPECT_EQ(0, browser->currentPage);
    EXPECT_NE(before, GetOrvaneTaskController()->networkManager);
    EXPECT_EQ("ann", client->apiUser) << "the credentials are the hand-back's to change";
}

TEST_F(OrvanePublish, ExportRefusesWithoutAUserOrAnythingToPublish) {
    start();
    prepare();
    client->userId.clear();
    QMetaObject::invokeMethod(dialog.get(), "on_pushButtonPublish_clicked");
    EXPECT_EQ(QStringList{kFailure}, boxes);
    for (OrvanePreviewNote& note : dialog->previewNotes) {
        note.content.clear();
        note.attachments.clear();
    }
    client->userId = "U-1";
    QMetaObject::invokeMethod(dialog.get(), "on_pushButtonPublish_clicked");
    EXPECT_EQ((QStringList{kFailure, kFailure}), boxes);
    EXPECT_EQ((QStringList{"Waiting for user userId.",
                           "There are no notes or annotations to publish back to orvane."}),
              texts);
    spin(200);
    EXPECT_TRUE(fake->requests("POST /api").isEmpty()) << "nothing is sent";

    // A dialog shown with notes asks for their versions and the projects; closing empties it.
    std::vector<OrvanePreviewNote> notes(1);
    notes[0].assetVersionId = "V-1";
    notes[0].content = "x";
    dialog->show(notes);
    EXPECT_EQ(1U, dialog->exportedPreviewNotes.size());
    EXPECT_TRUE(dialog->findChild<QPushButton*>("pushButtonPublish")->isEnabled());
    ASSERT_TRUE(waitFor([&] { return 2 == fake->requests("POST /api").size(); }));
    dialog->close();
    EXPECT_TRUE(dialog->previewNotes.empty());
    EXPECT_TRUE(dialog->exportedPreviewNotes.empty());
}
