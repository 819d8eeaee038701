// Publishing local files to the strict local asset service: the file chain with each upload leg,
// its failures, the upload queue's reports, an image sequence's frames on a gateway folder.

#include "mirelofakeservice.h"

#include "app/annotations/displaystore.h"
#include "app/annotations/displaystoreentry.h"
#include "app/core/applicationstate.h"
#include "app/core/filetransferaccount.h"
#include "app/media/mediacontroller.h"
#include "app/media/movie.h"
#include "app/mirelo/mirelo.h"
#include "app/mirelo/mirelotask.h"
#include "app/playlist/playlistcontroller.h"
#include "app/transfer/multipartuploader.h"
#include "tests/app/transfer/localfake.h"
#include "tests/fakes/azurite.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using mirelotest::account;
using mirelotest::FakeMireloService;
using mirelotest::waitFor;

namespace {

// The transcript holds a request body as text, so it is parsed back here. A body that is empty or
// not a JSON object gives an empty object, so such a request compares equal to QJsonObject().
QJsonObject bodyOf(const QJsonObject& entry) {
    return QJsonDocument::fromJson(entry.value("body").toString().toUtf8()).object();
}

// Lower-case hex, the form the service receives in a file record's "checksum". The source has to
// exist still when this is called, so it suits publishes that keep their local file.
QString md5Of(const QString& path) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QString::fromLatin1(
        QCryptographicHash::hash(file.readAll(), QCryptographicHash::Md5).toHex());
}

// A file that cannot be opened gives empty bytes, so comparing the result with non-empty bytes
// also proves that the file is there.
QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Parent folders are made first, which lets callers name a file in a folder that does not exist
// yet. A failed assertion leaves only this function and the caller carries on. The file is flushed
// and closed on return, so a publish can read it at once.
void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The id serves as the name too, since the tests tell storages apart by id. Only the "FILE"
// storage is given a mount point; the cloud methods leave it empty.
MireloStorage storage(const QString& id, const QString& method, const QString& mount = {}) {
    MireloStorage made;
    made.id = id;
    made.name = id;
    made.method = method;
    made.mountPoint = mount;
    made.purpose = "FILES";
    return made;
}

// The client, task controller, playlist and display store are reached through global accessors, so
// the fixture resets them around each test. A test calls start() once it knows what the service
// should answer, then publishes and polls the playlist item until its transfer ends.
class Publish : public ::testing::Test {
protected:
    void SetUp() override {
        ResetMireloForTests();
        ResetMireloTaskControllerForTests();
        ResetPlaylistControllerForTests();
        ApplicationState* state = GetApplicationState();
        // With multi-part uploads off, a publish sends its bytes without the upload queue. Tests
        // of the queue turn the flag back after start().
        state->disableMultiPartUploads = true;
        // Finished items therefore get an account with autoDelete on and whocansave 1, unless a
        // test switches this preference off before publishing.
        state->mireloEncryptAndAutoDeleteFiles = true;
        state->mireloEncryptWaterMarkEnabled = false;
    }
    void TearDown() override {
        // The pointer is still null when a test skips itself before start(), as the Azure emulator
        // test can.
        if (fake) {
            // The service notes the requests it finds wrong, and they are checked after each test.
            // A malformed request thus fails a test whose own expectations all hold.
            EXPECT_EQ("", fake->deviations().toStdString());
        }
        ResetMireloForTests();
        ResetMireloTaskControllerForTests();
        ResetPlaylistControllerForTests();
        ResetDisplayStoreForTests();
        // The publish treats the viewed item's notes differently, so a current movie left over
        // here would change a later test.
        GetMediaController()->currentMovieId = MovieIndex_Invalid;
        GetApplicationState()->disableMultiPartUploads = false;
        // The service goes last, after the client that talks to it has been reset.
        fake.reset();
    }
    // The caller's world sets the service's answers, such as upload addresses or B2 replies. The
    // "accounts" and "storageDir" keys are overwritten here, so a test cannot set them. The client
    // gets its token directly, which keeps login requests out of the transcript.
    void start(QJsonObject world = {}) {
        world.insert("accounts", QJsonArray{account("ann@example.com", "pass-1", "TOKEN-ANN")});
        world.insert("storageDir", stored.path());
        fake = std::make_unique<FakeMireloService>(world);
        // A failed assertion returns from start() alone; the test body still goes on.
        ASSERT_NE(0, fake->port);
        GetApplicationState()->mireloBaseUrl = fake->baseUrl().toStdString();
        client = MireloInstance();
        client->appId = "APP-1";
        client->authToken = "TOKEN-ANN";
        // The list is replaced as a whole, so a test that needs another storage must add it after
        // start(). Only "NSG" is a folder on disk: its mount point is the gateway directory, where
        // sequence frames are copied.
        client->storages = {storage("ST-S3", "S3"), storage("ST-AZ", "AZURE"),
                            storage("ST-GCS", "GCS"), storage("ST-B2", "B2"),
                            storage("NSG", "FILE", gateway.path())};
    }
    //! A playlist item for a new local file of the bytes.
    unsigned int item(const QString& name, const QByteArray& bytes = "a published movie") {
        // A reused name rewrites the file. The failing-step test relies on this, because every
        // other round of it deletes "failing.mov".
        const QString path = local.filePath(name);
        writeFile(path, bytes);
        Movie* made = GetPlaylistController()->NewMovie(path.toStdString());
        made->filePath = path.toStdString();
        // Tests keep the id and look the movie up again each time, instead of holding a pointer
        // across a publish.
        return made->id;
    }
    // An item taken out of the playlist order alone is still found here. One removed from the
    // movie list is not polled this way; that test waits for the client's tasks to empty.
    Movie* movie(unsigned int id) { return GetPlaylistController()->GetMovie(id); }
    // State 6 is a completed transfer and 7 a failed one, while 2 is an upload under way. Either
    // end satisfies the wait, so a test must check the state or the text afterwards to know which
    // one it got.
    bool ended(unsigned int id) {
        const int state = movie(id)->transferState;
        return 6 == state || 7 == state;
    }
    QString path(unsigned int id) { return QString::fromStdString(movie(id)->filePath); }
    //! The transcript's requests, "METHOD PATH?QUERY", the collection index left out.
    QStringList steps() const {
        QStringList found;
        for (const QJsonObject& entry : fake->entries()) {
            if (entry.value("path").toString().contains("/contents/")) {
                continue;
            }
            const QString query = entry.value("query").toString();
            found << entry.value("method").toString() + " " + entry.value("path").toString() +
                         (query.isEmpty() ? "" : "?" + query);
        }
        return found;
    }

    // Three separate folders: the source files, the bytes the service has received (named by file
    // id), and the mount point of the "NSG" storage.
    QTemporaryDir local;
    QTemporaryDir stored;
    QTemporaryDir gateway;
    std::unique_ptr<FakeMireloService> fake;
    // Not owned: it points at the client from MireloInstance() and is no longer valid once
    // TearDown resets that client.
    Mirelo* client = nullptr;
};

} // namespace

// The same publish runs twice against one service, first into a collection as the viewed item,
// then with neither. The transcript keeps growing, so the second round has to skip what the first
// one left in it.
TEST_F(Publish, APlainPutPublishRunsEveryStepAndSwitchesTheItemToTheAsset) {
    start();
    GetApplicationState()->mireloEncryptAndAutoDeleteFiles = false;
    // 11 bytes repeated 5000 times make 55000 bytes, the size expected in the file record.
    const QByteArray bytes = QByteArray("frame data ").repeated(5000);
    for (const bool withCollection : {true, false}) {
        SCOPED_TRACE(withCollection ? "with a collection" : "without a collection");
        const int before = static_cast<int>(fake->entries().size());
        const unsigned int id = item(withCollection ? "in.mov" : "root.mov", bytes);
        // A note made before the publish; the first item is the one being viewed.
        auto* note = new DisplayStoreEntryNote();
        note->id = withCollection ? "N-1" : "N-2";
        note->movieId = id;
        // The temporary id marks a note the service has not been given yet; publishing its movie
        // must post it as a comment on the new asset.
        note->mireloSegmentId = "MIRELO_NOTE_TEMP_ID_abc";
        note->text = "before the publish";
        // The raw pointer is read again after the publish to see which ids the note took, so it
        // must not be deleted here.
        GetDisplayStore()->AddNote(note);
        GetMediaController()->currentMovieId = withCollection ? id : MovieIndex_Invalid;
        // The comments the service was asked to create.
        const auto segmentPosts = [&] {
            // requests() matches by prefix, so asset creations come back as well. The "/segments/"
            // ending picks out the comments.
            QStringList posted;
            for (const QJsonObject& entry : fake->requests("POST /API/assets/v1/assets/")) {
                if (entry.value("path").toString().endsWith("/segments/")) {
                    posted << entry.value("path").toString();
                }
            }
            return posted;
        };
        const qsizetype publishedBefore = segmentPosts().size();
        client->publishFile(id, "Shot 10", path(id), "published/dir", withCollection ? "C-1" : "",
                            "ST-S3", false);
        // Checked before the event loop runs again: publishFile() returns while the checksum is
        // still being made, and no later step can have replaced the text yet.
        EXPECT_EQ("Generating checksum", movie(id)->transferStatusText.toStdString());
        ASSERT_TRUE(waitFor([&] { return ended(id); }));
        EXPECT_EQ("Upload complete", movie(id)->transferStatusText.toStdString());
        EXPECT_EQ(6, movie(id)->transferState);
        EXPECT_TRUE(movie(id)->transferStatusIsError);

        // The publish's own requests; the note's comment (below) may come before or after them.
        QList<QJsonObject> sent;
        for (const QJsonObject& entry : fake->entries().mid(before)) {
            if (!entry.value("path").toString().endsWith("/segments/")) {
                sent << entry;
            }
        }
        // Nine requests are the eight ordered steps below plus the one that puts the asset in the
        // collection index.
        ASSERT_EQ(9, sent.size());
        QStringList order;
        for (const QJsonObject& entry : sent) {
            order << entry.value("method").toString() + " " + entry.value("path").toString();
        }
        const QString assetId = QString::fromStdString(movie(id)->mireloAssetId);
        const QString fileId = QString::fromStdString(movie(id)->mireloFileId);
        const QString files = "/API/files/v1/assets/" + assetId + "/files";
        // The index request is not part of the chain and has no fixed place in it, so it is taken
        // out before the order is compared. Together with the count of nine, the comparison still
        // proves it was sent exactly once.
        order.removeAll("POST /API/assets/v1/collections/" + QString(withCollection ? "C-1" : "") +
                        "/contents/");
        // The order follows from the ids: the asset id from the first reply is in each later path
        // but the upload's, and the file id from the fourth reply is needed to upload, close, make
        // keyframes and ask for the link. The file record must be closed only after the bytes are
        // stored.
        EXPECT_EQ(
            (QStringList{"POST /API/assets/v1/assets/",
                         "POST /API/files/v1/assets/" + assetId + "/formats",
                         "POST /API/files/v1/assets/" + assetId + "/file_sets", "POST " + files,
                         "PUT /storage/" + fileId, "PATCH " + files + "/" + fileId + "/",
                         "POST " + files + "/" + fileId + "/keyframes/",
                         "GET " + files + "/" + fileId + "/"}),
            order);
        // The asset creations, not the comments posted to an asset's segments.
        QList<QJsonObject> assets;
        for (const QJsonObject& entry : fake->requests("POST /API/assets/v1/assets/")) {
            if ("/API/assets/v1/assets/" == entry.value("path").toString()) {
                assets << entry;
            }
        }
        // In the second round the first entry is the first round's asset, so it is dropped and
        // assets[0] is this round's in both.
        assets = assets.mid(withCollection ? 0 : 1);
        EXPECT_EQ(withCollection ? "apply_default_acls=true"
                                 : "apply_default_acls=true&apply_collection_acls=true",
                  assets[0].value("query").toString().toStdString());
        // Without a collection the key must be absent altogether; an empty "collection_id" would
        // fail the comparison.
        QJsonObject expectedAsset{{"title", "Shot 10"}, {"type", "ASSET"}};
        if (withCollection) {
            expectedAsset.insert("collection_id", "C-1");
        }
        EXPECT_EQ(expectedAsset, bodyOf(assets[0]));
        const QList<QJsonObject> index = fake->requests("POST /API/assets/v1/collections/");
        EXPECT_EQ((QJsonObject{{"object_id", assetId}, {"object_type", "assets"}}),
                  bodyOf(index.last()));
        EXPECT_EQ("index_immediately=true", index.last().value("query").toString().toStdString());
        QJsonObject fileRecord;
        // The prefix also matches the keyframe request below the same path, so only the entry
        // whose path is exactly the files address is taken.
        for (const QJsonObject& entry : fake->requests("POST " + files)) {
            if (entry.value("path").toString() == files) {
                fileRecord = bodyOf(entry);
            }
        }
        EXPECT_EQ(md5Of(path(id)), fileRecord.value("checksum").toString());
        EXPECT_EQ(bytes.size(), fileRecord.value("size").toInteger());
        EXPECT_EQ("published/dir", fileRecord.value("directory_path").toString().toStdString());
        EXPECT_EQ("ST-S3", fileRecord.value("storage_id").toString().toStdString());
        // JSON comparison heeds types: the progress has to be sent as the string "100", not as a
        // number. The same goes for the priority and the flag in the keyframe job.
        EXPECT_EQ((QJsonObject{{"progress_processed", "100"}, {"status", "CLOSED"}}),
                  bodyOf(fake->requests("PATCH " + files).last()));
        EXPECT_EQ(
            (QJsonObject{{"priority", "5"}, {"use_storage_transcode_ignore_pattern", "true"}}),
            bodyOf(fake->requests("POST " + files + "/" + fileId + "/keyframes/").last()));
        EXPECT_EQ("generate_signed_url=true",
                  fake->requests("GET " + files).last().value("query").toString().toStdString());
        // This header belongs to the Azure leg alone, so an S3 upload must not carry it.
        EXPECT_FALSE(fake->requests("PUT /storage/")
                         .last()
                         .value("headers")
                         .toObject()
                         .contains("x-ms-blob-type"));

        // The item is the asset now, its link the signed one, and the storage holds the bytes.
        const Movie* done = movie(id);
        EXPECT_TRUE(done->isMireloItem);
        EXPECT_EQ("Asset", done->mireloType);
        EXPECT_EQ("ST-S3", done->mireloStorageId);
        EXPECT_FALSE(done->mireloVersionId.empty());
        // The new asset has one version, and the item must point at that same version, otherwise
        // its notes would be tied to another one.
        ASSERT_EQ(1U, done->mireloVersions.size());
        EXPECT_EQ("v1", done->mireloVersions[0].name.toStdString());
        EXPECT_EQ("ACTIVE", done->mireloVersions[0].status.toStdString());
        EXPECT_EQ(done->mireloVersionId, done->mireloVersions[0].id.toStdString());
        ASSERT_TRUE(done->fileTransferAccount);
        EXPECT_EQ(fake->baseUrl() + "/files/" + fileId, done->fileTransferAccount->url.toString());
        // The encryption preference was switched off at the top of this test, so the account
        // neither deletes the file nor restricts saving.
        EXPECT_FALSE(done->fileTransferAccount->autoDelete);
        EXPECT_EQ(0, done->fileTransferAccount->whocansave);
        EXPECT_EQ(bytes, contentOf(stored.filePath(fileId)));
        // The publish was asked to keep the local file, the counterpart of the Azure publish in
        // the next test.
        EXPECT_TRUE(QFileInfo::exists(path(id)));
        // Its notes go to the asset; only the viewed item's take the ids here.
        ASSERT_TRUE(waitFor([&] { return segmentPosts().size() == publishedBefore + 1; }));
        EXPECT_EQ("/API/assets/v1/assets/" + QString::fromStdString(done->mireloAssetId) +
                      "/segments/",
                  segmentPosts().back());
        // The first round's item was being viewed, so its note takes the asset and version ids. In
        // the second round nothing is viewed: the comment is posted all the same, but the local
        // note's ids stay empty.
        EXPECT_EQ(withCollection ? QString::fromStdString(done->mireloAssetId) : QString(),
                  note->assetId);
        EXPECT_EQ(withCollection ? QString::fromStdString(done->mireloVersionId) : QString(),
                  note->versionId);
    }
    // The client drops its record of a publish when it ends; one left behind would still react to
    // upload reports.
    EXPECT_TRUE(client->fileTasks.empty());
}

// The publishes run one after the other on a single service and differ in the storage id, whose
// method decides how the bytes are sent.
TEST_F(Publish, EachStorageMethodTakesItsLeg) {
    start();
    // Azure gets a block blob; Google Cloud Storage a resumable session and one PUT to it.
    const unsigned int azure = item("azure.mov", "azure bytes");
    client->publishFile(azure, "Azure", path(azure), "", "", "ST-AZ", true);
    ASSERT_TRUE(waitFor([&] { return ended(azure); }));
    EXPECT_EQ("Upload complete", movie(azure)->transferStatusText.toStdString());
    const QJsonObject azurePut = fake->requests("PUT /storage/").last();
    EXPECT_EQ(
        "BlockBlob",
        azurePut.value("headers").toObject().value("x-ms-blob-type").toString().toStdString());
    // The service's file id names both the upload address and the stored file, which is how the
    // bytes are found again.
    const QString azureFile = QString::fromStdString(movie(azure)->mireloFileId);
    EXPECT_EQ("azure bytes", contentOf(stored.filePath(azureFile)).toStdString());
    // Asked for, the local file goes once the publish is done.
    EXPECT_FALSE(QFileInfo::exists(local.filePath("azure.mov")));
    // With the encryption preference on, the account encrypts and deletes.
    EXPECT_TRUE(movie(azure)->fileTransferAccount->autoDelete);
    EXPECT_EQ(1, movie(azure)->fileTransferAccount->whocansave);

    const unsigned int gcs = item("gcs.mov", "resumable bytes");
    client->publishFile(gcs, "GCS", path(gcs), "", "", "ST-GCS", false);
    ASSERT_TRUE(waitFor([&] { return ended(gcs); }));
    EXPECT_EQ("Upload complete", movie(gcs)->transferStatusText.toStdString());
    const QString gcsFile = QString::fromStdString(movie(gcs)->mireloFileId);
    // One POST opens the session and one PUT carries the bytes to the address it gave, recognised
    // by its "session=" query. With multi-part uploads off there must be no second PUT.
    const QList<QJsonObject> opened = fake->requests("POST /storage/" + gcsFile);
    ASSERT_EQ(1, opened.size());
    const QList<QJsonObject> puts = fake->requests("PUT /storage/" + gcsFile);
    ASSERT_EQ(1, puts.size());
    EXPECT_EQ("session=" + gcsFile, puts[0].value("query").toString());
    EXPECT_EQ(
        "start",
        puts[0].value("headers").toObject().value("x-goog-resumable").toString().toStdString());
    EXPECT_EQ("resumable bytes", contentOf(stored.filePath(gcsFile)).toStdString());
}

// Each round breaks one step of the chain and expects the publish to stop there, with its text on
// the item and its record gone.
TEST_F(Publish, EveryFailingStepEndsThePublishWithItsText) {
    // The service hands out a file: address for "ST-AZ" only. The table's publishes use "ST-S3"
    // and are not touched by it.
    start(QJsonObject{{"uploadUrls", QJsonObject{{"ST-AZ", "file:///tmp/e82-published-here"}}}});
    struct Case {
        const char* method;
        const char* pathRegex;
        int status;
        const char* text;
    };
    // In the order of the chain, so each round gets one step further or fails the same step
    // differently. The 201 rows have a success status but a reply without an id, which must count
    // as a failure because the following paths are built from that id. Some steps share a text, so
    // the text alone does not tell which one failed.
    const Case cases[] = {
        {"POST", "^/API/assets/v1/assets/", 500, "Error creating asset"},
        {"POST", "^/API/assets/v1/assets/", 201, "Error creating asset"}, // no "id"
        {"POST", "/formats$", 500, "Error creating format for asset"},
        {"POST", "/file_sets$", 500, "Error creating file set"},
        {"POST", "/files$", 500, "Error creating format for asset"},
        {"POST", "/files$", 201, "Error creating format for asset"}, // no "id"
        {"PUT", "^/storage/", 500, "Error uploading file"},
        {"PATCH", "/files/file-[0-9]+/$", 500, "Error finalising published file"},
        {"POST", "/keyframes/$", 500, "Error generating keyframes for published file"},
        {"GET", "generate_signed_url", 500, "Error getting uploaded file URL"},
    };
    bool removeLocal = false;
    for (const Case& failing : cases) {
        SCOPED_TRACE(std::string(failing.method) + " " + failing.pathRegex + " " +
                     std::to_string(failing.status));
        // Alternates from round to round, beginning with true, so failures are seen both with and
        // without removal of the local file.
        removeLocal = !removeLocal;
        // Gives, for example, "fault POST /formats$ 500". A fault is used up by the round that
        // sets it: the third round needs asset creation, broken in the first two, to work again.
        fake->command(
            QString("fault %1 %2 %3").arg(failing.method, failing.pathRegex).arg(failing.status));
        const unsigned int id = item("failing.mov");
        {
            // The item already carries a placeholder asset id and counts as a service item, as if
            // shown early. A failure has to undo both, or the item would refer to an asset that
            // does not exist.
            Movie* before = movie(id);
            before->mireloAssetId = "MIRELO_FILE_PUBLISH_TEMP_ASSET_ID_abcdefabcdef";
            before->isMireloItem = true;
        }
        client->publishFile(id, "Failing", path(id), "", "C-1", "ST-S3", removeLocal);
        ASSERT_TRUE(waitFor([&] { return ended(id); }));
        EXPECT_EQ(failing.text, movie(id)->transferStatusText.toStdString());
        EXPECT_EQ(7, movie(id)->transferState);
        EXPECT_TRUE(movie(id)->transferStatusIsError);
        EXPECT_TRUE(movie(id)->mireloAssetId.empty());
        EXPECT_FALSE(movie(id)->isMireloItem);
        // Removal was asked for on any end, so the local file goes after a failure too, not only
        // after a success.
        EXPECT_EQ(!removeLocal, QFileInfo::exists(local.filePath("failing.mov")));
        EXPECT_TRUE(client->fileTasks.empty());
    }
    // No request follows a failure: no "/files//" with a missing id, no step after the fault.
    for (const QString& step : steps()) {
        EXPECT_FALSE(step.contains("//")) << step.toStdString();
    }

    // An unknown storage, a file: upload address, an unreadable file.
    const unsigned int unknown = item("unknown.mov");
    client->publishFile(unknown, "Unknown", path(unknown), "", "", "NO-SUCH", false);
    ASSERT_TRUE(waitFor([&] { return ended(unknown); }));
    EXPECT_EQ("Error creating format for asset", movie(unknown)->transferStatusText.toStdString());

    const unsigned int fileUrl = item("fileurl.mov");
    client->publishFile(fileUrl, "File URL", path(fileUrl), "", "", "ST-AZ", false);
    ASSERT_TRUE(waitFor([&] { return ended(fileUrl); }));
    EXPECT_EQ("Error uploading file", movie(fileUrl)->transferStatusText.toStdString());
    // The upload address named a local path; its absence shows that the bytes were refused and not
    // written to disk.
    EXPECT_FALSE(QFileInfo::exists("/tmp/e82-published-here"));

    const int sentBefore = static_cast<int>(fake->entries().size());
    const unsigned int unreadable = item("gone.mov");
    // The file is removed after the item is made, so the checksum is the first thing to fail. It
    // comes before the first request, hence the unchanged transcript length.
    QFile::remove(path(unreadable));
    client->publishFile(unreadable, "Gone", path(unreadable), "", "", "ST-S3", false);
    ASSERT_TRUE(waitFor([&] { return ended(unreadable); }));
    EXPECT_EQ("Error generating md5", movie(unreadable)->transferStatusText.toStdString());
    EXPECT_EQ(sentBefore, fake->entries().size());

    // An item removed before its checksum comes ends the same way, touching nothing.
    const unsigned int removed = item("removed.mov");
    client->publishFile(removed, "Removed", path(removed), "", "", "ST-S3", false);
    // Removed in the same turn of the event loop as the publish began, so the checksum's result is
    // bound to arrive for a movie that is gone.
    GetPlaylistController()->RemoveMovieFromMovielist(removed);
    // There is no item left to poll, so the end shows only in the client dropping its record.
    ASSERT_TRUE(waitFor([&] { return client->fileTasks.empty(); }));
    EXPECT_EQ(sentBefore, fake->entries().size());
}

TEST_F(Publish, TheUploadQueueReportsDriveTheItemAndTheServiceSteps) {
    // Fixed replies for the B2 and S3 steps. Their addresses are not uploaded to, as the test
    // sends the queue's signals itself.
    start(QJsonObject{{"b2", QJsonObject{{"upload_file_id", "B2-FILE"},
                                         {"upload_url", "https://b2.example/upload"},
                                         {"authorization_token", "B2-TOKEN"}}},
                      {"s3", QJsonObject{{"complete_url", "https://s3.example/complete"},
                                         {"parts", QJsonArray{}}}}});
    // The records of a finished publish stand for those of publishes waiting in the queue.
    const unsigned int done = item("done.mov");
    client->publishFile(done, "Done", path(done), "", "", "ST-S3", false);
    ASSERT_TRUE(waitFor([&] { return ended(done); }));
    // Records made by hand are numbered from 1001 upwards to stay clear of the number the client
    // gave to the finished publish.
    quint64 parked = 1000;
    // Puts a publish into the state of waiting for the queue: asset and file ids known to the
    // service, an own movie, and a key in fileTasks equal to its publishId. The client owns the
    // record; the returned pointer is the job that the queue's signals carry, valid until that
    // publish ends.
    auto park = [&](unsigned int id) {
        auto task = std::make_unique<PublishFileTask>();
        task->assetId = QString::fromStdString(movie(done)->mireloAssetId);
        task->fileId = QString::fromStdString(movie(done)->mireloFileId);
        task->storageId = "ST-B2";
        task->movieId = id;
        task->localFilePath = path(id);
        task->publishId = ++parked;
        PublishFileTask* job = task.get();
        client->fileTasks.emplace(parked, std::move(task));
        return job;
    };
    const unsigned int id = item("queued.mov");
    PublishFileTask* job = park(id);
    const QString files = "/API/files/v1/assets/" + job->assetId + "/files/" + job->fileId;
    MultipartUploader* uploader = GetMultipartUploader().get();

    emit uploader->uploadStarted(job->localFilePath, "B2", job);
    EXPECT_EQ("Uploading file", movie(id)->transferStatusText.toStdString());
    EXPECT_EQ(2, movie(id)->transferState);
    struct Progress {
        qint64 sent;
        qint64 total;
        int percent;
    };
    // The percentage is cut down to a whole number: 1 of 3 gives 33. A total of 0, an unknown
    // size, must give 0 and not divide by it. A report also clears the status text, so the number
    // is shown instead.
    for (const Progress& report :
         {Progress{50, 200, 25}, Progress{200, 200, 100}, Progress{1, 3, 33}, Progress{5, 0, 0}}) {
        emit uploader->uploadProgress(report.sent, report.total, job);
        EXPECT_EQ(report.percent, movie(id)->transferProgress);
        EXPECT_TRUE(movie(id)->transferStatusText.isEmpty());
    }
    // Another sender's job is none of the client's.
    int other = 0;
    // The job is the address of a plain int, so the client has to compare it with its own records
    // before using it as a task. The progress stays at the 0 of the last report; taking this one
    // as its own would have given 50.
    emit uploader->uploadProgress(1, 2, &other);
    emit uploader->uploadFailed("not ours", &other);
    EXPECT_EQ(0, movie(id)->transferProgress);

    // The queue knows no service addresses, so it asks by signal and the client turns each signal
    // into a request. The flag decides between the two starts: one opens a multi-part upload with
    // an empty body, the other fetches a signed post address. A part's address is asked for at the
    // multi-part start path again, now with the upload's file id.
    emit uploader->b2StartNeeded(job->localFilePath, 10, true, job);
    emit uploader->b2StartNeeded(job->localFilePath, 10, false, job);
    emit uploader->b2PartUploadUrlNeeded(3, "B2-FILE", job);
    emit uploader->b2FinishNeeded("B2-FILE", {QString(40, 'a'), QString(40, 'b')}, job);
    emit uploader->s3UploadIdReady("UP 1/2", 10, job);
    ASSERT_TRUE(waitFor([&] {
        // The prefix count of 4 is made up of two multipart_url requests, one for the signed post
        // address, and the signed link that the finished publish fetched for this same file at the
        // start.
        return 2 == fake->requests("GET " + files + "/multipart_url/").size() &&
               2 == fake->requests("POST " + files + "/multipart/b2/start/").size() &&
               1 == fake->requests("POST " + files + "/multipart/b2/finish/").size() &&
               4 == fake->requests("GET " + files + "/").size();
    }));
    const QList<QJsonObject> starts = fake->requests("POST " + files + "/multipart/b2/start/");
    ASSERT_EQ(2, starts.size());
    // The two starts travel at once, so they may arrive in either order.
    const bool inOrder = bodyOf(starts[0]).isEmpty();
    EXPECT_EQ(QJsonObject(), bodyOf(starts[inOrder ? 0 : 1]));
    EXPECT_EQ((QJsonObject{{"upload_file_id", "B2-FILE"}}), bodyOf(starts[inOrder ? 1 : 0]));
    int singleStarts = 0;
    // The comparison adds 1 for a match and 0 otherwise, which separates the single start from the
    // other requests under the same prefix.
    for (const QJsonObject& entry : fake->requests("GET " + files + "/")) {
        singleStarts += "generate_signed_post_url=true" == entry.value("query").toString();
    }
    EXPECT_EQ(1, singleStarts);
    ASSERT_TRUE(waitFor(
        [&] { return 1 == fake->requests("POST " + files + "/multipart/b2/finish/").size(); }));
    // The checksums must keep the order of the parts, since JSON arrays compare by position.
    EXPECT_EQ((QJsonObject{{"sha1_list", QJsonArray{QString(40, 'a'), QString(40, 'b')}},
                           {"upload_file_id", "B2-FILE"}}),
              bodyOf(fake->requests("POST " + files + "/multipart/b2/finish/")[0]));
    const QList<QJsonObject> s3 = fake->requests("GET " + files + "/multipart_url/");
    // The upload id "UP 1/2" has to be percent-encoded: the space becomes %20 and the slash %2F.
    // The two requests are checked by position, so this one must come first.
    EXPECT_EQ("max_part_number=40&&upload_id=UP%201%2F2",
              s3[0].value("query").toString().toStdString());
    EXPECT_EQ("parts_num=40&per_page=99999&upload_id=UP%201%2F2",
              s3[1].value("query").toString().toStdString());
    // Answers to these steps only feed the queue; the item stays in the uploading state until the
    // queue reports an end.
    EXPECT_EQ(2, movie(id)->transferState);

    // A B2 step answered with anything but 200 ends the publish.
    fake->command("fault POST /multipart/b2/start/$ 201 keep");
    // 201 is a success for the steps that create something, but a B2 step accepts 200 alone, so
    // this part address request fails the publish.
    emit uploader->b2PartUploadUrlNeeded(4, "B2-FILE", job);
    ASSERT_TRUE(waitFor([&] { return ended(id); }));
    EXPECT_EQ("Error uploading file", movie(id)->transferStatusText.toStdString());
    EXPECT_TRUE(client->fileTasks.empty());
    // Reports for the ended publish change nothing.
    emit uploader->uploadProgress(1, 2, job);
    // The record was destroyed with the publish, so the job pointer no longer refers to anything.
    // The client may only compare its address, not read through it.
    EXPECT_EQ("Error uploading file", movie(id)->transferStatusText.toStdString());

    // The resumable session: another number is not the publish's; a failed resolve and a
    // session that is not a web address end it.
    const unsigned int resolving = item("resolving.mov");
    PublishFileTask* session = park(resolving);
    // The last argument numbers the session attempt and a parked publish is at 0. Reports for 9
    // are treated as stale, so neither the error nor the address changes the item.
    client->uploadFileToMireloError(session, 9);
    client->uploadFileToMireloComplete("file:///tmp/e82-session", session, 9);
    EXPECT_EQ(0, movie(resolving)->transferState);
    client->uploadFileToMireloError(session, 0);
    EXPECT_EQ("Error resolving resumable URL", movie(resolving)->transferStatusText.toStdString());
    EXPECT_EQ(7, movie(resolving)->transferState);
    // This id hides the fixture's folder of the same name for the rest of the test. item() is a
    // member and still writes into the folder.
    const unsigned int local = item("localsession.mov");
    client->uploadFileToMireloComplete("file:///tmp/e82-session", park(local), 0);
    EXPECT_EQ("Error uploading file", movie(local)->transferStatusText.toStdString());
    EXPECT_FALSE(QFileInfo::exists("/tmp/e82-session"));

    // A failed or a cancelled upload ends with the same words, whatever the message.
    for (const bool cancelled : {false, true}) {
        const unsigned int next = item(cancelled ? "cancel.mov" : "fail.mov");
        PublishFileTask* running = park(next);
        if (cancelled) {
            emit uploader->uploadCancelled(running);
        } else {
            // The queue's own message must not reach the item, which shows the fixed upload text.
            emit uploader->uploadFailed("Quota exceeded", running);
        }
        EXPECT_EQ("Error uploading file", movie(next)->transferStatusText.toStdString());
        EXPECT_EQ(7, movie(next)->transferState);
    }
}

namespace {

//! The frames of "shot.0001-0005.exr" beside a frame of another sequence and a file without a
//! frame number, and the proxy baked from them.
struct SequenceFolder {
    // Lays out the files on construction, inside a folder the caller owns and cleans up. The proxy
    // lies beside "seq", not in it, so a scan of the frames does not meet it.
    explicit SequenceFolder(const QString& root)
        : folder(root + "/seq") {
        for (int frame = 1; frame <= 5; ++frame) {
            // The frame number is padded to four digits, so frame 1 becomes "shot.0001.exr". Each
            // frame has its own content, and a mix-up shows in checksum and bytes.
            writeFile(QString("%1/shot.%2.exr").arg(folder).arg(frame, 4, 10, QChar('0')),
                      QByteArray("frame ") + QByteArray::number(frame));
        }
        // Looks like a frame but has another base name; it must be neither copied nor registered
        // with the "shot" frames.
        writeFile(folder + "/other.0001.exr", "another sequence");
        writeFile(folder + "/readme", "no frame number");
        writeFile(root + "/proxy.mov", "the baked proxy");
        proxy = root + "/proxy.mov";
    }
    QString folder;
    QString proxy;
};

} // namespace

// Two storages take part: the proxy is uploaded to "ST-S3" as an ordinary publish, then the frames
// are copied to the gateway folder and registered on the same asset.
TEST_F(Publish, ASequencesFramesJoinItsAssetOnTheGateway) {
    start();
    const SequenceFolder sequence(local.path());
    const QString dest = gateway.filePath("Shot");
    QDir().mkpath(dest);
    // The item shows the frames themselves, while the file handed to publishFile() is the proxy.
    // Only the proxy is subject to the removal asked for below.
    const QString firstFrame = sequence.folder + "/shot.0001.exr";
    const unsigned int id = GetPlaylistController()->NewMovie(firstFrame.toStdString())->id;
    movie(id)->filePath = firstFrame.toStdString();
    auto task = std::make_shared<PublishFrameSequenceTask>();
    task->clear();
    task->movieId = static_cast<int>(id);
    task->title = "Shot";
    task->storageId = "NSG";
    task->baseDirectory = "Shot";
    task->copyDestinationFolder = dest;
    task->directoryPath = "Shot";
    client->publishFile(id, "Shot", sequence.proxy, "proxies", "", "ST-S3", true, task);
    // The owner lets go of its task while the publish runs.
    std::weak_ptr<PublishFrameSequenceTask> held = task;
    // From here the client alone keeps the task alive. The weak pointer lets the test see that it
    // is released once the publish has ended.
    task.reset();
    ASSERT_TRUE(waitFor([&] { return ended(id); }));
    EXPECT_EQ("Upload complete", movie(id)->transferStatusText.toStdString());
    EXPECT_EQ(6, movie(id)->transferState);
    EXPECT_TRUE(held.expired());
    EXPECT_TRUE(client->sequenceContexts.empty());
    EXPECT_FALSE(QFileInfo::exists(sequence.proxy));

    const QString assetId = QString::fromStdString(movie(id)->mireloAssetId);
    const QString files = "/API/files/v1/assets/" + assetId + "/files";
    QList<QJsonObject> frames;
    // Both positions start at -1, so a signed link that was not asked for fails the order check
    // further down instead of passing unnoticed.
    int lastRegistration = -1;
    int signedUrl = -1;
    QString proxyFileId;
    const QList<QJsonObject> all = fake->entries();
    for (int i = 0; i < all.size(); ++i) {
        if (all[i].value("path").toString() != files) {
            if (all[i].value("query").toString() == "generate_signed_url=true") {
                signedUrl = i;
            }
            continue;
        }
        const QJsonObject body = bodyOf(all[i]);
        // A frame is registered with its status already "CLOSED", since the copy is complete by
        // then. The proxy's record is made before its upload and has no status, which tells the
        // two apart.
        if (body.contains("status")) {
            frames.append(body);
            lastRegistration = i;
        } else {
            // The proxy's id has to come from the reply, because at the end the item's own file id
            // is that of the frame set.
            proxyFileId = QJsonDocument::fromJson(all[i].value("reply").toString().toUtf8())
                              .object()
                              .value("id")
                              .toString();
        }
    }
    ASSERT_EQ(5, frames.size());
    QStringList names;
    for (const QJsonObject& frame : frames) {
        const QString name = frame.value("name").toString();
        names << name;
        EXPECT_EQ("CLOSED", frame.value("status").toString().toStdString());
        EXPECT_EQ("Shot", frame.value("directory_path").toString().toStdString());
        EXPECT_EQ(md5Of(sequence.folder + "/" + name), frame.value("checksum").toString());
        EXPECT_EQ(name, frame.value("original_name").toString());
        EXPECT_EQ(contentOf(sequence.folder + "/" + name), contentOf(dest + "/" + name));
    }
    // The frames may be registered in any order, so the names are sorted before they are compared.
    names.sort();
    EXPECT_EQ((QStringList{"shot.0001.exr", "shot.0002.exr", "shot.0003.exr", "shot.0004.exr",
                           "shot.0005.exr"}),
              names);
    // Five files and no more: the other sequence's frame and "readme" stayed behind.
    EXPECT_EQ(5U, QDir(dest).entryList(QDir::Files).size());
    // The link is asked for after the last frame is registered, so the item does not switch to an
    // asset whose frames are still on their way.
    EXPECT_GT(signedUrl, lastRegistration);
    EXPECT_EQ(files + "/" + proxyFileId + "/", all[signedUrl].value("path").toString());
    const QList<QJsonObject> formats =
        fake->requests("POST /API/files/v1/assets/" + assetId + "/formats");
    // The first format and file set belong to the proxy, the second of each to the frames.
    ASSERT_EQ(2, formats.size());
    EXPECT_EQ("FRAMES", bodyOf(formats[1]).value("name").toString().toStdString());
    const QList<QJsonObject> sets =
        fake->requests("POST /API/files/v1/assets/" + assetId + "/file_sets");
    ASSERT_EQ(2, sets.size());
    const QString frameSet = QJsonDocument::fromJson(sets[1].value("reply").toString().toUtf8())
                                 .object()
                                 .value("id")
                                 .toString();
    // The item ends up referring to the frame set on "NSG", while its link still plays the proxy
    // file.
    EXPECT_EQ(frameSet.toStdString(), movie(id)->mireloFileId);
    EXPECT_EQ("NSG", movie(id)->mireloStorageId);
    EXPECT_EQ(fake->baseUrl() + "/files/" + proxyFileId,
              movie(id)->fileTransferAccount->url.toString());
}

// Five sequence publishes share one service, each with its own destination and proxy. The proxy's
// part succeeds in all of them, so the outcome comes from the frames' stage.
TEST_F(Publish, ASequenceStageEndsOnTheFirstFault) {
    start();
    const SequenceFolder sequence(local.path());
    struct Case {
        const char* name;
        const char* fault;
        const char* storage;
        bool onStorage;
        bool destinationMissing;
        bool emptyFolder;
        const char* text;
        int copies;
    };
    // With frames already on the storage they are registered but not copied, hence 0 copies on
    // success. "skip=2" lets two file records through, the proxy's and one frame's, and refuses
    // the next. How many copies were made by then depends on timing, so -1 leaves the count
    // unchecked. A cloud storage has no folder to copy to and ends before a frame is touched.
    const Case cases[] = {
        {"frames already there", "", "NSG", true, false, false, "Upload complete", 0},
        {"a registration refused", "fault POST /files$ 500 skip=2", "NSG", false, false, false,
         "Error registering published proxy file", -1},
        {"no destination", "", "NSG", false, true, false, "Error copying frame to NSG", 0},
        {"no frames", "", "NSG", false, false, true, "Local filepath not valid for asset Shot", 0},
        {"a cloud storage", "", "ST-AZ", false, false, false, "Error creating file set", 0},
    };
    int run = 0;
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        // A new folder for each round, "dest1" onwards, so that one round's copies are not counted
        // in the next.
        const QString dest = gateway.filePath(QString("dest%1").arg(++run));
        if (!each.destinationMissing) {
            QDir().mkpath(dest);
        }
        // In the empty-folder case the item names a frame that does not exist, so the search for
        // its sequence finds nothing.
        const QString first = each.emptyFolder ? local.filePath("empty/shot.0001.exr")
                                               : sequence.folder + "/shot.0001.exr";
        QDir().mkpath(local.filePath("empty"));
        const unsigned int id = GetPlaylistController()->NewMovie(first.toStdString())->id;
        movie(id)->filePath = first.toStdString();
        auto task = std::make_shared<PublishFrameSequenceTask>();
        task->clear();
        task->movieId = static_cast<int>(id);
        task->title = "Shot";
        task->storageId = each.storage;
        task->copyDestinationFolder = dest;
        task->directoryPath = QFileInfo(dest).fileName();
        task->framesAlreadyOnStorage = each.onStorage;
        if (*each.fault) {
            fake->command(each.fault);
        }
        const QString proxy = local.filePath(QString("proxy%1.mov").arg(run));
        writeFile(proxy, "proxy");
        client->publishFile(id, "Shot", proxy, "", "", "ST-S3", false, task);
        ASSERT_TRUE(waitFor([&] { return ended(id); }));
        // Copies run on the client's own threads and can outlast the failure that ended the
        // publish. They must be finished before the files are counted.
        client->publishPool.waitForDone();
        // Whatever was still in flight answers without changing the outcome.
        waitFor([] { return false; }, 300);
        EXPECT_EQ(each.text, movie(id)->transferStatusText.toStdString());
        EXPECT_EQ(std::string(each.text) == "Upload complete" ? 6 : 7, movie(id)->transferState);
        // The test still holds the task, so its failure flag can be read after the client has let
        // go of it.
        EXPECT_EQ(std::string(each.text) != "Upload complete", task->failed);
        if (each.copies >= 0 && !each.destinationMissing) {
            EXPECT_EQ(each.copies, QDir(dest).entryList(QDir::Files).size());
        }
        EXPECT_TRUE(client->sequenceContexts.empty());
    }
}

TEST_F(Publish, TheUploadQueueCarriesEveryMethodToItsStorage) {
    // Google Cloud Storage's resumable session without the queue, and through it in parts;
    // S3 through the queue's presigned PUT.
    transfertest::LocalFake resumable("gcsfake.py", {"{}"});
    // One server for each Google publish, because a server keeps a single object and a single list
    // of ranges; sharing one would mix the two results.
    transfertest::LocalFake parts("gcsfake.py", {"{}"});
    transfertest::LocalFake s3("s3fake.py", {"serve", "{}"});
    ASSERT_FALSE(resumable.endpoint.isEmpty());
    ASSERT_FALSE(parts.endpoint.isEmpty());
    ASSERT_FALSE(s3.endpoint.isEmpty());
    QProcess presign;
    // The S3 address must be signed for the running server's endpoint, so it is made here, after
    // the server has started and before start() hands it to the service.
    presign.start(transfertest::python(), {transfertest::fakeScript("s3fake.py"), "presign",
                                           s3.endpoint, "bucket", "published.mov", "--single"});
    ASSERT_TRUE(presign.waitForFinished(15000));
    const QString single = QJsonDocument::fromJson(presign.readAllStandardOutput())
                               .object()
                               .value("single")
                               .toString();
    ASSERT_FALSE(single.isEmpty());
    const QString signedGcs = "/upload?X-Goog-Signature=abc&X-Goog-Date=1";
    start(QJsonObject{{"uploadUrls", QJsonObject{{"ST-GCS", resumable.endpoint + signedGcs},
                                                 {"ST-GCS2", parts.endpoint + signedGcs},
                                                 {"ST-S3", single}}}});
    // Added after start(), which replaces the whole list. Without it the second Google publish
    // would name a storage the client does not know.
    client->storages.push_back(storage("ST-GCS2", "GCS"));
    // 1536 KiB are 1572864 bytes: one full chunk of 1 MiB and a half one.
    const QByteArray bytes = transfertest::patterned(1536 * 1024);

    const unsigned int whole = item("whole.mov", bytes);
    client->publishFile(whole, "Whole", path(whole), "", "", "ST-GCS", false);
    ASSERT_TRUE(waitFor([&] { return ended(whole); }));
    EXPECT_EQ("Upload complete", movie(whole)->transferStatusText.toStdString());
    EXPECT_EQ(bytes, QByteArray::fromHex(resumable.state()["object"].toString().toLatin1()));

    ApplicationState* state = GetApplicationState();
    // Switched only now, so the publish above went out without the queue and the two below go
    // through it.
    state->disableMultiPartUploads = false;
    state->multiPartUploadChunkSizeMegaBytes = 1;
    const unsigned int chunked = item("chunked.mov", bytes);
    // This publish and the next are started before either is waited for, so the queue has to keep
    // two jobs and their reports apart.
    client->publishFile(chunked, "Chunked", path(chunked), "", "", "ST-GCS2", false);
    const unsigned int presigned = item("presigned.mov", bytes);
    client->publishFile(presigned, "Presigned", path(presigned), "", "", "ST-S3", false);
    ASSERT_TRUE(waitFor([&] { return ended(chunked) && ended(presigned); }, 60000));
    // Put back by hand, because TearDown restores the multi-part flag but not the chunk size.
    state->multiPartUploadChunkSizeMegaBytes = 64;
    EXPECT_EQ("Upload complete", movie(chunked)->transferStatusText.toStdString());
    EXPECT_EQ("Upload complete", movie(presigned)->transferStatusText.toStdString());
    EXPECT_EQ(bytes, QByteArray::fromHex(parts.state()["object"].toString().toLatin1()));
    QStringList ranges;
    for (const QJsonValue& range : parts.state()["ranges"].toArray()) {
        ranges << range.toString();
    }
    // The first 1 MiB chunk covers bytes 0 to 1048575 of 1572864. Seeing this range shows that the
    // file was split and not sent whole.
    EXPECT_TRUE(ranges.contains("bytes 0-1048575/1572864")) << ranges.join(", ").toStdString();
    EXPECT_EQ(
        bytes,
        QByteArray::fromHex(
            s3.state()["objects"].toObject().value("/bucket/published.mov").toString().toLatin1()));
    // The queue's progress reached the items before they completed.
    EXPECT_EQ(100, movie(chunked)->transferProgress);
}

// The queue uploads to local B2 and S3 servers and the client fetches each address it needs from
// the service, so the full exchange between the three is covered.
TEST_F(Publish, TheB2AndS3BackEndsAskTheServiceForEachStep) {
    transfertest::LocalFake b2("b2fake.py", {"{}"});
    transfertest::LocalFake s3("s3fake.py", {"serve", "{}"});
    ASSERT_FALSE(b2.endpoint.isEmpty());
    ASSERT_FALSE(s3.endpoint.isEmpty());
    QProcess presign;
    // Makes signed addresses for initiating, for completing and for exactly one part, so the file
    // sent with them later must fit into a single part.
    presign.start(transfertest::python(),
                  {transfertest::fakeScript("s3fake.py"), "presign", s3.endpoint, "bucket",
                   "parts.mov", "--initiate", "--parts", "1", "--upload-id", "up-1"});
    ASSERT_TRUE(presign.waitForFinished(15000));
    const QJsonObject urls = QJsonDocument::fromJson(presign.readAllStandardOutput()).object();
    const QString part = urls.value("parts").toObject().value("1").toString();
    ASSERT_FALSE(part.isEmpty());
    // Part 1 is named twice: the later address counts.
    start(QJsonObject{
        {"b2", QJsonObject{{"api", b2.endpoint}}},
        {"s3", QJsonObject{{"complete_url", urls.value("complete").toString()},
                           {"parts", QJsonArray{QJsonObject{{"number", 1},
                                                            {"url", "https://wrong.example/p"}},
                                                QJsonObject{{"number", 1}, {"url", part}}}}}}});
    ApplicationState* state = GetApplicationState();
    state->disableMultiPartUploads = false;
    // At 5 MiB a part, the 11 MiB file needs three parts of 5, 5 and 1 MiB, while the 300 KiB file
    // stays below one part and takes the single upload.
    state->multiPartUploadChunkSizeMegaBytes = 5;
    const QByteArray large = transfertest::patterned(11 * 1024 * 1024);
    const QByteArray small = transfertest::patterned(300 * 1024);
    const unsigned int largeId = item("large.mov", large);
    client->publishFile(largeId, "Large", path(largeId), "", "", "ST-B2", false);
    ASSERT_TRUE(waitFor([&] { return ended(largeId); }, 60000));
    const unsigned int smallId = item("small.mov", small);
    client->publishFile(smallId, "Small", path(smallId), "", "", "ST-B2", false);
    ASSERT_TRUE(waitFor([&] { return ended(smallId); }, 60000));
    EXPECT_EQ("Upload complete", movie(largeId)->transferStatusText.toStdString());
    EXPECT_EQ("Upload complete", movie(smallId)->transferStatusText.toStdString());
    // Hides the fixture's folder of the same name: these bytes went to the B2 server, not through
    // the service, and are listed there by file name.
    const QJsonObject stored = b2.state()["files"].toObject();
    EXPECT_EQ(large, QByteArray::fromHex(stored.value("large.mov").toString().toLatin1()));
    EXPECT_EQ(small, QByteArray::fromHex(stored.value("small.mov").toString().toLatin1()));
    const QString largeFiles = "/API/files/v1/assets/" +
                               QString::fromStdString(movie(largeId)->mireloAssetId) + "/files/" +
                               QString::fromStdString(movie(largeId)->mireloFileId);
    // One start opens the upload and three more fetch an address for each part, which makes 4. The
    // single finish then joins the parts.
    EXPECT_EQ(4, fake->requests("POST " + largeFiles + "/multipart/b2/start/").size());
    EXPECT_EQ(1, fake->requests("POST " + largeFiles + "/multipart/b2/finish/").size());

    // An S3 job that starts with an initiation asks the service for its part addresses.
    const unsigned int partsId = item("parts.mov", small);
    // The task is built by hand because a normal S3 publish gets one signed address for the whole
    // file. It borrows the large file's asset and file ids, as the service answers only for ids it
    // has handed out.
    auto task = std::make_unique<PublishFileTask>();
    task->assetId = QString::fromStdString(movie(largeId)->mireloAssetId);
    task->fileId = QString::fromStdString(movie(largeId)->mireloFileId);
    task->storageId = "ST-S3";
    task->movieId = partsId;
    task->localFilePath = path(partsId);
    task->publishId = 5000;
    PublishFileTask* job = task.get();
    client->fileTasks.emplace(5000, std::move(task));
    MultipartUploader* uploader = GetMultipartUploader().get();
    // Has to be set before start(): the job then begins by initiating the upload, and the upload
    // id it receives is what the service is asked about.
    uploader->setInitiationUrl(QUrl(urls.value("initiate").toString()));
    ASSERT_TRUE(uploader->start(path(partsId), "S3", job));
    ASSERT_TRUE(waitFor([&] { return ended(partsId); }, 60000));
    state->multiPartUploadChunkSizeMegaBytes = 64;
    EXPECT_EQ("Upload complete", movie(partsId)->transferStatusText.toStdString());
    EXPECT_EQ(
        small,
        QByteArray::fromHex(
            s3.state()["objects"].toObject().value("/bucket/parts.mov").toString().toLatin1()));
    const QList<QJsonObject> asked = fake->requests("GET " + largeFiles + "/multipart_url/");
    // The S3 job asks twice, and the "up-1" in the first query is the id that the server returned
    // on initiation.
    ASSERT_EQ(2, asked.size());
    EXPECT_EQ("max_part_number=40&&upload_id=up-1",
              asked[0].value("query").toString().toStdString());
}

TEST_F(Publish, AzureTakesTheBlobWholeOrInBlocks) {
    mirelo::test::Azurite azurite;
    // Checked before start(), so a machine without the emulator skips the test with no service
    // running; TearDown allows for that.
    if (azurite.endpoint.isEmpty()) {
        MIRELO_SKIP_MISSING() << "the Azure blob emulator is not installed (npm ci in tests/)";
    }
    const QString sas = QString::fromUtf8(azurite.client("sas"));
    ASSERT_TRUE(sas.startsWith("http://")) << sas.toStdString();
    start(QJsonObject{{"uploadUrls", QJsonObject{{"ST-AZ", sas}}}});
    ApplicationState* state = GetApplicationState();
    // Both rounds write to the same signed address, so the second replaces the first round's blob
    // and each round must read it back before the next begins.
    for (const bool blocks : {false, true}) {
        SCOPED_TRACE(blocks ? "in blocks" : "whole");
        state->disableMultiPartUploads = !blocks;
        // The second size is 3145733 bytes, five more than 3 MiB, so a tail that was lost or
        // padded would show in the comparison.
        const QByteArray bytes = transfertest::patterned(blocks ? 3 * 1024 * 1024 + 5 : 70000);
        const unsigned int id = item(blocks ? "blocks.mov" : "whole.mov", bytes);
        client->publishFile(id, "Azure", path(id), "", "", "ST-AZ", false);
        ASSERT_TRUE(waitFor([&] { return ended(id); }, 60000));
        EXPECT_EQ("Upload complete", movie(id)->transferStatusText.toStdString());
        const QJsonObject back = QJsonDocument::fromJson(azurite.client("read")).object();
        EXPECT_EQ(bytes, QByteArray::fromHex(back["hex"].toString().toLatin1()));
        // The emulator lists blocks only for a blob put together from them; the one sent whole has
        // an empty list. Equal bytes alone would not tell the two ways apart.
        EXPECT_EQ(blocks, !back["blocks"].toArray().isEmpty());
    }
}

TEST_F(Publish, AnItemOutsideThePlaylistEndsAfterItsKeyframeJob) {
    start();
    // The bulk uploader's own items are not in the playlist order: the publish completes
    // without the signed link or the switch, its sequence unpublished, the file removed.
    const unsigned int id = item("hidden.mov");
    // This takes the item out of the playlist order but leaves it in the movie list, so its state
    // can still be read through movie().
    GetPlaylistController()->RemoveMovieFromPlaylist(id);
    auto sequence = std::make_shared<PublishFrameSequenceTask>();
    client->publishFile(id, "Hidden", path(id), "", "", "ST-S3", true, sequence);
    ASSERT_TRUE(waitFor([&] { return ended(id); }));
    EXPECT_EQ("Upload complete", movie(id)->transferStatusText.toStdString());
    EXPECT_EQ(6, movie(id)->transferState);
    EXPECT_FALSE(movie(id)->isMireloItem);
    // The task was handed over but got no asset id: the frames' stage comes after the switch to
    // the asset, which this item does not reach.
    EXPECT_TRUE(sequence->assetId.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(local.filePath("hidden.mov")));
    EXPECT_TRUE(fake->requests("GET /API/files/v1/assets/").isEmpty());
    // A fresh service names its first asset "asset-1". The one format is the file's own; a
    // published sequence would have added a second for its frames.
    EXPECT_EQ(1, fake->requests("POST /API/files/v1/assets/asset-1/formats").size());
}
