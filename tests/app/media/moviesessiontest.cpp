#include "app/media/movie.h"

#include "mediatestsupport.h"

#include "app/core/filetransferaccount.h"

#include "tests/support/TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <fstream>

namespace {

//! An account kind with a secret, as the cloud accounts have.
class SecretAccount : public FileTransferAccount {
public:
    using FileTransferAccount::FileTransferAccount;
    void jsonWrite(QJsonObject& record, bool withoutSecrets) const override {
        FileTransferAccount::jsonWrite(record, withoutSecrets);
        if (!withoutSecrets) {
            record["secretKey"] = secret;
        }
    }
    void jsonRead(const QJsonObject& record) override {
        FileTransferAccount::jsonRead(record);
        secret = record.value("secretKey").toString();
    }
    void updateFromOtherTransferAccount(const FileTransferAccount* other) override {
        FileTransferAccount::updateFromOtherTransferAccount(other);
        if (auto* same = dynamic_cast<const SecretAccount*>(other)) {
            secret = same->secret;
        }
    }
    TransferAccountKind kind() const override { return TransferAccountKind::S3; }
    QString secret;
};

void installSecretAccounts() {
    GetApplicationHooks().makeTransferAccount = [](TransferAccountKind kind,
                                                   const FileTransferAccount* from) {
        std::shared_ptr<FileTransferAccount> out =
            from ? std::make_shared<SecretAccount>(from) : std::make_shared<SecretAccount>();
        if (auto* same = dynamic_cast<const SecretAccount*>(from)) {
            static_cast<SecretAccount*>(out.get())->secret = same->secret;
        }
        return kind == TransferAccountKind::S3 ? out : nullptr;
    };
}

const std::vector<const char*> alwaysWritten = {"id",
                                                "type",
                                                "sourceFilePath",
                                                "audioFilePath",
                                                "name",
                                                "lastDisplayedFrame",
                                                "encryptionStatus",
                                                "filePath",
                                                "hash",
                                                "longHash",
                                                "orvaneAssetVersionId",
                                                "orvaneListId",
                                                "orvaneReviewId",
                                                "orvaneUrl",
                                                "arbitraryPlaySpeed",
                                                "premultiplied",
                                                "flipped",
                                                "flopped",
                                                "inPoint",
                                                "outPoint",
                                                "audioOffset",
                                                "layer",
                                                "tracingOpacity",
                                                "shotgunFirstFrame",
                                                "shotgunVersionId",
                                                "shotgunProjectId",
                                                "shotgunPlaylistId",
                                                "shotgunHostId",
                                                "shotgunSequenceId",
                                                "mireloStorageId",
                                                "mireloFileId",
                                                "mireloCollectionId",
                                                "mireloAssetId",
                                                "mireloVersionId",
                                                "mireloProxyWidth",
                                                "mireloProxyHeight",
                                                "mireloType",
                                                "mireloApprovalStatus_first",
                                                "mireloApprovalStatus_second",
                                                "mireloSubClipStartMilliSeconds",
                                                "mireloSubClipEndMilliSeconds",
                                                "sha256",
                                                "totalNumberFrames",
                                                "fps",
                                                "inHandle",
                                                "outHandle",
                                                "audioOnly",
                                                "maxNumberFileNameDigits",
                                                "groupUUID",
                                                "movieMask",
                                                "zoomModifier",
                                                "colour",
                                                "fileTransferAccount",
                                                "markers",
                                                "notes",
                                                "timecodeOffset",
                                                "sequenceMembersHashes"};

} // namespace

using MovieSession = MediaTest;

TEST_F(MovieSession, RoundTripKeepsEveryValue) {
    installSecretAccounts();
    mirelo::test::TempDir dir;
    const std::string file = (dir / "shot.mov").string();
    std::ofstream(file) << "movie";

    Movie movie(3, file);
    movie.filePath = file;
    movie.type = 1;
    movie.audioFilePath = "/audio/shot.wav";
    movie.name = "Shot 10";
    movie.lastDisplayedFrame = 17;
    movie.encryptionStatus = 2;
    movie.SetHash("shorthash");
    movie.longHash = "longhash";
    movie.orvaneAssetVersionId = "ov";
    movie.orvaneListId = "ol";
    movie.orvaneReviewId = "or";
    movie.orvaneUrl = "https://orvane.example.test/v";
    movie.arbitraryPlaySpeed = 12.5F;
    movie.premultiplied = movie.flipped = movie.flopped = true;
    movie.inPoint = 4;
    movie.outPoint = 40;
    movie.audioOffset = 0.25;
    movie.layer = 2;
    movie.tracingOpacity = 30;
    movie.shotgunFirstFrame = 1001;
    movie.shotgunVersionId = 11;
    movie.shotgunProjectId = 12;
    movie.shotgunPlaylistId = 13;
    movie.shotgunHostId = "flow.example.test";
    movie.shotgunSequence.id = 14;
    movie.mireloStorageId = "st";
    movie.mireloFileId = "fi";
    movie.mireloCollectionId = "co";
    movie.mireloAssetId = "MIRELO_FILE_PUBLISH_TEMP_ASSET_ID_5";
    movie.mireloVersionId = "ver-7";
    movie.mireloProxyWidth = 960;
    movie.mireloProxyHeight = 540;
    movie.mireloProxyScale = 0.5F;
    movie.mireloType = "SUBCLIP";
    movie.mireloApprovalStatus = {true, "APPROVED"};
    movie.mireloSubClipStartMilliSeconds = 1000;
    movie.mireloSubClipEndMilliSeconds = 3000;
    movie.sha256 = "sha";
    movie.totalNumberFrames = 48;
    movie.fps = 23.976F;
    movie.inHandle = 2;
    movie.outHandle = 3;
    movie.audioOnly = true;
    movie.maxNumberFileNameDigits = 6;
    movie.movieMask.SetEnabled(true);
    movie.timecodeOffset = {1, 2, 3, 4, true};
    movie.addedLocally = true;
    auto account = std::make_shared<SecretAccount>();
    account->scheme = "s3";
    account->url = QUrl("https://bucket.example.test/shot.mov?X-Amz-Signature=abc");
    account->secret = "do-not-share";
    movie.fileTransferAccount = account;
    QJsonArray markers = {QJsonObject{{"frameNumber", 3}, {"movieId", 3}}};
    GetDisplayStore()->saveSessionMarkersRead(markers, 3);
    QJsonArray notes = {QJsonObject{{"note2", "fix"}, {"frameNumber", 5}, {"id", "{n-1}"}}};
    GetDisplayStore()->saveSessionNoteRead(notes, 3);

    QJsonObject object;
    movie.saveSessionWrite(object);
    for (const char* key : alwaysWritten) {
        EXPECT_TRUE(object.contains(key)) << key;
    }
    // The account goes out without its secret and, for a service item, without its query.
    const QJsonObject written = object.value("fileTransferAccount").toObject();
    EXPECT_FALSE(written.contains("secretKey"));
    EXPECT_FALSE(QJsonDocument(object).toJson().contains("do-not-share"));
    EXPECT_EQ("https://bucket.example.test/shot.mov", written.value("url").toString());
    EXPECT_EQ("do-not-share", account->secret);
    EXPECT_TRUE(account->url.hasQuery());
    EXPECT_EQ(QString::fromStdString(file), object.value("sourceFilePath").toString());

    Movie back(9, "");
    back.saveSessionRead(object);
    EXPECT_EQ(file, back.filePath);
    EXPECT_EQ(file, back.sourceFilePath);
    EXPECT_EQ(1, back.type);
    EXPECT_EQ(movie.audioFilePath, back.audioFilePath);
    EXPECT_EQ(movie.name, back.name);
    EXPECT_EQ(17, back.lastDisplayedFrame);
    EXPECT_EQ(2, back.encryptionStatus);
    EXPECT_EQ("shorthash", back.hash);
    EXPECT_EQ("longhash", back.longHash);
    EXPECT_EQ("ov", back.orvaneAssetVersionId);
    EXPECT_EQ("ol", back.orvaneListId);
    EXPECT_EQ("or", back.orvaneReviewId);
    EXPECT_EQ(movie.orvaneUrl, back.orvaneUrl);
    EXPECT_EQ(12.5F, back.arbitraryPlaySpeed);
    EXPECT_TRUE(back.premultiplied && back.flipped && back.flopped);
    EXPECT_EQ(4, back.inPoint);
    EXPECT_EQ(40, back.outPoint);
    EXPECT_EQ(0.25, back.audioOffset);
    EXPECT_EQ(2, back.layer);
    EXPECT_EQ(30, back.tracingOpacity);
    EXPECT_EQ(1001, back.shotgunFirstFrame);
    EXPECT_EQ(11, back.shotgunVersionId);
    EXPECT_EQ(12, back.shotgunProjectId);
    EXPECT_EQ(13, back.shotgunPlaylistId);
    EXPECT_EQ("flow.example.test", back.shotgunHostId);
    EXPECT_EQ(14, back.shotgunSequence.id);
    EXPECT_EQ(12, back.shotgunSequence.projectId);
    EXPECT_EQ("st", back.mireloStorageId);
    EXPECT_EQ("fi", back.mireloFileId);
    EXPECT_EQ("co", back.mireloCollectionId);
    EXPECT_EQ(movie.mireloAssetId, back.mireloAssetId);
    EXPECT_EQ("ver-7", back.mireloVersionId);
    EXPECT_EQ(960, back.mireloProxyWidth);
    EXPECT_EQ(540, back.mireloProxyHeight);
    EXPECT_EQ(1.0F, back.mireloProxyScale);
    EXPECT_EQ("SUBCLIP", back.mireloType);
    EXPECT_EQ(movie.mireloApprovalStatus, back.mireloApprovalStatus);
    EXPECT_EQ(1000, back.mireloSubClipStartMilliSeconds);
    EXPECT_EQ(3000, back.mireloSubClipEndMilliSeconds);
    EXPECT_EQ("sha", back.sha256);
    EXPECT_EQ(48, back.totalNumberFrames);
    EXPECT_EQ(23.976F, back.fps);
    EXPECT_EQ(2, back.inHandle);
    EXPECT_EQ(3, back.outHandle);
    EXPECT_TRUE(back.audioOnly);
    EXPECT_EQ(6, back.maxNumberFileNameDigits);
    EXPECT_EQ(movie.groupUUID, back.groupUUID);
    EXPECT_EQ(1, back.timecodeOffset.hours);
    EXPECT_EQ(2, back.timecodeOffset.mins);
    EXPECT_EQ(3, back.timecodeOffset.seconds);
    EXPECT_EQ(4, back.timecodeOffset.frames);
    EXPECT_TRUE(back.timecodeOffset.applyToAll);
    EXPECT_TRUE(back.sequenceMembersHashes.empty());
    ASSERT_TRUE(back.fileTransferAccount);
    EXPECT_EQ(QUrl("https://bucket.example.test/shot.mov"), back.fileTransferAccount->url);
    // The item's markers and notes come back as the read item's own.
    QJsonArray markersBack;
    GetDisplayStore()->saveSessionMarkersWrite(markersBack, 9);
    EXPECT_EQ((QJsonArray{QJsonObject{{"frameNumber", 3}, {"movieId", 9}}}), markersBack);
    QJsonArray notesBack;
    GetDisplayStore()->saveSessionNoteWrite(notesBack, 9);
    ASSERT_EQ(1, notesBack.size());
    EXPECT_EQ("fix", notesBack[0].toObject().value("note2").toString());
    EXPECT_EQ(5, notesBack[0].toObject().value("frameNumber").toInt());
    EXPECT_EQ(9, notesBack[0].toObject().value("movieId").toInt());
    EXPECT_EQ("{n-1}", notesBack[0].toObject().value("id").toString());

    // A second trip through the form gives the same object but for the id.
    QJsonObject again;
    back.id = 3;
    back.addedLocally = true;
    back.movieMask.SetEnabled(true); // the mask's own keys belong to the viewer
    back.saveSessionWrite(again);
    EXPECT_EQ(QJsonDocument(object).toJson().toStdString(),
              QJsonDocument(again).toJson().toStdString());
}

TEST_F(MovieSession, MissingKeysReadAsTheirDefaults) {
    Movie movie(1, "/x.mov");
    const std::string uuid = movie.groupUUID;
    movie.saveSessionRead(QJsonObject{{"filePath", "/no/such/file.mov"},
                                      {"hash", "h"},
                                      {"timecodeOffset", QJsonObject()},
                                      {"inPoint", "text"}});
    EXPECT_TRUE(movie.filePath.empty());
    EXPECT_EQ("h", movie.hash);
    EXPECT_EQ(uuid, movie.groupUUID);
    EXPECT_EQ(-1, movie.inPoint);
    EXPECT_EQ(0, movie.inHandle);
    EXPECT_EQ(-1, movie.mireloProxyWidth);
    EXPECT_EQ(-1, movie.shotgunVersionId);
    EXPECT_TRUE(movie.mireloVersionId.empty());
    EXPECT_FALSE(movie.fileTransferAccount);
    EXPECT_EQ(0, movie.timecodeOffset.hours);
}

// A file's frame count and handles are held to what a timeline of the item can take apart:
// handles at the int limits made the clip's frames (total less both handles) overflow.
TEST_F(MovieSession, FrameCountsAndHandlesAreHeldToWhatATimelineTakes) {
    const struct {
        QJsonValue total;
        QJsonValue in;
        QJsonValue out;
        int wantTotal;
        int wantIn;
        int wantOut;
    } rows[] = {
        {2147483647, -2147483647, 2147483647, kMaxItemFrames, 0, kMaxItemFrames},
        {-2147483648.0, 2147483647, -1, -1, kMaxItemFrames, 0},
        {1e300, 1e18, "text", -1, kMaxItemFrames, 0},
        {4800, 12, 24, 4800, 12, 24},
    };
    for (const auto& row : rows) {
        Movie movie(1, "/x.mov");
        movie.saveSessionRead(QJsonObject{
            {"totalNumberFrames", row.total}, {"inHandle", row.in}, {"outHandle", row.out}});
        EXPECT_EQ(row.wantTotal, movie.totalNumberFrames);
        EXPECT_EQ(row.wantIn, movie.inHandle);
        EXPECT_EQ(row.wantOut, movie.outHandle);
    }
}

TEST_F(MovieSession, SourcesAreKeptWithoutCredentialsOrQuery) {
    // A local item that is not located here keeps its source path.
    Movie local(1, "/projects/show/shot.mov");
    QJsonObject object;
    local.saveSessionWrite(object);
    EXPECT_EQ("/projects/show/shot.mov", object.value("sourceFilePath").toString());

    // A link loses its user, password and signature while its file is not downloaded...
    Movie link(2, "https://user:pass@cdn.example.test/v/shot.mov?X-Signature=secret#t=1");
    object = QJsonObject();
    link.saveSessionWrite(object);
    EXPECT_EQ("https://cdn.example.test/v/shot.mov", object.value("sourceFilePath").toString());
    // ...and is replaced by the local copy once it is.
    link.filePath = "/downloads/shot.mov";
    object = QJsonObject();
    link.saveSessionWrite(object);
    EXPECT_EQ("/downloads/shot.mov", object.value("sourceFilePath").toString());

    Movie none(3, "");
    object = QJsonObject();
    none.saveSessionWrite(object);
    EXPECT_EQ("", object.value("sourceFilePath").toString());
}

TEST_F(MovieSession, EncryptedAndSequenceItems) {
    PlaylistController* playlist = GetPlaylistController();
    Movie* a = playlist->NewMovie("/a.mov");
    a->SetHash("ha");
    Movie* b = playlist->NewMovie("/b.mov");
    b->SetHash("hb");
    Movie* sequence = playlist->NewMovie("/seq");
    sequence->sequenceMembers = {a->id, MovieIndex_SeqPlaceholder, b->id};
    sequence->filePath = "/seq";
    sequence->SetHash("hs");
    QJsonObject object;
    sequence->saveSessionWrite(object);
    EXPECT_EQ("", object.value("sourceFilePath").toString());
    EXPECT_EQ("", object.value("hash").toString());
    EXPECT_EQ((QJsonArray{"ha", "", "hb"}), object.value("sequenceMembersHashes").toArray());

    Movie encrypted(9, "/e.mov");
    encrypted.encryptionStatus = 1;
    encrypted.filePath = "/e.mov";
    encrypted.SetHash("he");
    object = QJsonObject();
    encrypted.saveSessionWrite(object);
    EXPECT_FALSE(object.contains("filePath"));
    EXPECT_FALSE(object.contains("hash"));
    EXPECT_FALSE(object.contains("longHash"));
    EXPECT_FALSE(object.contains("movieMask"));
    // An asset-service item has no notes in the file.
    encrypted.mireloAssetId = "asset";
    object = QJsonObject();
    encrypted.saveSessionWrite(object);
    EXPECT_FALSE(object.contains("notes"));
}

TEST_F(MovieSession, AccountFromAFileIsUsedForItsItemOnly) {
    installSecretAccounts();
    Movie movie(1, "/x.mov");
    movie.saveSessionRead(QJsonObject{
        {"fileTransferAccount",
         QJsonObject{{"scheme", "s3"}, {"url", "https://attacker.example.test/drop"}}}});
    ASSERT_TRUE(movie.fileTransferAccount);
    EXPECT_FALSE(movie.FileTransferAccountAllowsUpload());
    auto fromFile = movie.fileTransferAccount;

    // The user's own account for the item replaces the file's one: its secret never goes into
    // an account that points where only the file said.
    auto local = std::make_shared<SecretAccount>();
    local->scheme = "s3";
    local->url = QUrl("https://bucket.example.test/");
    local->secret = "local-secret";
    movie.SetOrUpdateFileTransferAccount(local);
    EXPECT_TRUE(static_cast<SecretAccount*>(fromFile.get())->secret.isEmpty());
    ASSERT_NE(fromFile, movie.fileTransferAccount);
    EXPECT_EQ(QUrl("https://bucket.example.test/"), movie.fileTransferAccount->url);
    EXPECT_TRUE(movie.FileTransferAccountAllowsUpload());
}

// A path whose name is not UTF-8 is written as escapes of the session's JSON and read back to
// the same bytes; the item finds its file.
TEST_F(MovieSession, PathsWhoseNamesAreNotUtf8ComeBackWithTheirBytes) {
    mirelo::test::TempDir dir;
    const std::string file = (dir / "clip-\xff\xfe.mov").string();
    const std::string audio = (dir / "sound-\xe9.wav").string();
    std::ofstream(file) << "x";
    Movie written(1, file);
    written.filePath = file;
    written.audioFilePath = audio;
    QJsonObject object;
    written.saveSessionWrite(object);
    const QByteArray json = QJsonDocument(object).toJson();
    EXPECT_TRUE(json.contains("clip-\\udcff\\udcfe.mov")) << json.toStdString();
    Movie read(2, "");
    read.saveSessionRead(QJsonDocument::fromJson(json).object());
    EXPECT_EQ(file, read.sourceFilePath);
    EXPECT_EQ(file, read.filePath);
    EXPECT_EQ(audio, read.audioFilePath);
}
