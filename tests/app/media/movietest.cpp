#include "app/media/movie.h"

#include "mediatestsupport.h"

#include "app/core/filetransferaccount.h"
#include "tests/app/session/vexasentrecorder.h"

#include <QUuid>

using MovieRecord = MediaTest;

TEST_F(MovieRecord, FailedLookUpAnswersTheDefaultsEvenAfterSomeoneWroteIntoIt) {
    PlaylistController* playlist = GetPlaylistController();
    Movie* empty = playlist->GetMovie(7U);
    EXPECT_EQ(MovieIndex_Invalid, empty->id);
    EXPECT_TRUE(empty->filePath.empty());
    EXPECT_TRUE(empty->hash.empty());
    EXPECT_EQ(-1, empty->inPoint);
    EXPECT_EQ(-1, empty->outPoint);
    EXPECT_EQ(4, empty->GetStatus());

    // A careless caller writes into what it got back.
    empty->filePath = "/somewhere/else.mov";
    empty->SetHash("abc");
    empty->inPoint = 12;
    empty->downloading = true;
    empty->sequenceMembers = {1, 2};

    Movie* again = playlist->GetMovie(8U);
    EXPECT_EQ(MovieIndex_Invalid, again->id);
    EXPECT_TRUE(again->filePath.empty());
    EXPECT_TRUE(again->hash.empty());
    EXPECT_EQ(-1, again->inPoint);
    EXPECT_FALSE(again->downloading);
    EXPECT_TRUE(again->sequenceMembers.empty());
    std::string path = "/somewhere/else.mov";
    EXPECT_EQ(MovieIndex_Invalid, playlist->GetMovie(path)->id);
}

TEST_F(MovieRecord, ConstructionSetsTheDefaults) {
    GetApplicationState()->defaultInHandle = 3;
    GetApplicationState()->defaultOutHandle = 4;
    Movie movie(5, "/media/shot_010.mov");
    EXPECT_EQ(5U, movie.id);
    EXPECT_EQ("/media/shot_010.mov", movie.sourceFilePath);
    EXPECT_EQ("shot_010.mov", movie.name);
    EXPECT_EQ(3, movie.inHandle);
    EXPECT_EQ(4, movie.outHandle);
    EXPECT_EQ(-1, movie.totalNumberFrames);
    EXPECT_EQ(9, movie.maxNumberFileNameDigits);
    EXPECT_TRUE(MovieValueIsUnset(movie.arbitraryPlaySpeed));
    EXPECT_EQ(-1.0F, movie.pendingStartSeconds);
    EXPECT_EQ("Default", movie.colour.ocioProfile);
    // A braced UUID, new for every record.
    EXPECT_EQ(38U, movie.groupUUID.size());
    EXPECT_FALSE(QUuid::fromString(QString::fromStdString(movie.groupUUID)).isNull());
    EXPECT_NE(movie.groupUUID, Movie(6, "/media/shot_010.mov").groupUUID);
}

TEST_F(MovieRecord, NamesFromLinksAreDecodedWithoutTheQuery) {
    Movie fromLink(1, "https://cdn.example.test/a/My%20Shot%23.mov?X-Signature=abc&e=1");
    EXPECT_EQ("My Shot#.mov", fromLink.name);
    Movie named(2, "https://cdn.example.test/a/x.mov", "Given name");
    EXPECT_EQ("Given name", named.name);
}

TEST_F(MovieRecord, PendingInAndOutTimesBecomeFramesOnce) {
    Movie movie(1, "/a.mov");
    movie.pendingInSeconds = 2.0F;
    movie.pendingOutSeconds = 3.0F;
    EXPECT_EQ(-1, movie.GetInPoint()); // no rate yet: the pending time stays
    EXPECT_FALSE(MovieValueIsUnset(movie.pendingInSeconds));
    movie.fps = 24.0F;
    EXPECT_EQ(48, movie.GetInPoint());
    EXPECT_TRUE(MovieValueIsUnset(movie.pendingInSeconds));
    movie.fps = 25.0F;
    EXPECT_EQ(48, movie.GetInPoint());
    EXPECT_EQ(75, movie.GetOutPoint());
}

TEST_F(MovieRecord, WatermarkTakesTheColourBytesInOrder) {
    Movie movie(1, "/a.mov");
    movie.SetupWatermark("Confidential", 0x80FF0000U);
    EXPECT_EQ(0, movie.watermark.red);
    EXPECT_EQ(0, movie.watermark.green);
    EXPECT_EQ(255, movie.watermark.blue);
    EXPECT_EQ(128, movie.watermark.alpha);
    EXPECT_EQ("MIRELO PLAYER", movie.watermark.title);
    EXPECT_EQ("Confidential", movie.watermark.message);
    EXPECT_FALSE(movie.watermark.show);
    EXPECT_EQ(19U, movie.watermark.dateText.size());
}

TEST_F(MovieRecord, VersionsArePromotedAndLookedUp) {
    Movie movie(1, "/a.mov");
    std::vector<MireloVersion> versions = {
        {"id1", "", "v1", "ACTIVE"}, {"id2", "", "v2", "DELETED"}, {"id2", "", "v3", "ACTIVE"}};
    for (auto& version : versions) {
        movie.mireloVersions.push_back(version);
    }
    MireloVersion promoted{"id2", "", "v4", "ACTIVE"};
    movie.addMireloVersion(promoted);
    ASSERT_EQ(4U, movie.mireloVersions.size());
    EXPECT_EQ("DELETED", movie.mireloVersions[1].status);
    EXPECT_TRUE(movie.mireloVersions[1].promotedTo.isEmpty());
    EXPECT_EQ("PROMOTED", movie.mireloVersions[2].status);
    EXPECT_EQ("v4", movie.mireloVersions[2].promotedTo);
    EXPECT_EQ("v4", movie.getVersionStringForVersionId("id2"));
    EXPECT_EQ("id2", movie.getVersionIdForVersionString("v2"));
    EXPECT_EQ("", movie.getVersionIdForVersionString("v9"));
    EXPECT_EQ("id2", movie.getLatestMireloVersion());
    EXPECT_EQ("", Movie(2, "/b.mov").getLatestMireloVersion());
}

TEST_F(MovieRecord, AssetServiceIdentity) {
    Movie movie(1, "/a.mov");
    const std::vector<std::pair<std::string, bool>> cases = {
        {"", false},
        {"MIRELO_FILE_PUBLISH_TEMP_ASSET_ID_", false},
        {"MIRELO_FILE_PUBLISH_TEMP_ASSET_ID_17", false},
        {"MIRELO_FILE_PUBLISH", true},
        {"a1b2", true}};
    for (const auto& c : cases) {
        movie.mireloAssetId = c.first;
        EXPECT_EQ(c.second, movie.IsMirelo()) << c.first;
    }
}

TEST_F(MovieRecord, StatusOrder) {
    Movie movie(3, "/a.mov");
    EXPECT_EQ(4, movie.GetStatus());
    movie.downloading = true;
    EXPECT_EQ(3, movie.GetStatus());
    movie.downloading = false;
    movie.uploading = true;
    EXPECT_EQ(5, movie.GetStatus());
    movie.uploading = false;
    movie.SetHash("h");
    EXPECT_EQ(0, movie.GetStatus());
    movie.viewed = true;
    EXPECT_EQ(1, movie.GetStatus());
    GetMediaController()->currentMovieId = 3;
    EXPECT_EQ(2, movie.GetStatus());
}

TEST_F(MovieRecord, CopyLeavesVersionsAndSubtitlesAndSharesAccounts) {
    Movie movie(1, "/a.mov");
    movie.SetHash("h");
    movie.isMireloItem = true;
    for (int i = 0; i < 5; ++i) {
        MireloVersion version{QString::number(i), "", "v", "ACTIVE"};
        movie.addMireloVersion(version);
    }
    movie.ParseSubtitleString("00:00:01.000 --> 00:00:02.000\nHi", "track", false);
    movie.movieMask.SetEnabled(true);
    QUrl url("https://files.example.test/a.mov");
    movie.SetUrlInFileTransferAccount(url);

    Movie copy(movie);
    EXPECT_EQ("h", copy.hash);
    EXPECT_EQ(movie.groupUUID, copy.groupUUID);
    EXPECT_TRUE(copy.mireloVersions.empty());
    EXPECT_TRUE(copy.subtitleCues.isEmpty());
    EXPECT_TRUE(copy.subtitleTrackId.isEmpty());
    EXPECT_FALSE(copy.isMireloItem);
    EXPECT_TRUE(copy.movieMask.IsEnabled());
    QUrl other("https://other.example.test/b.mov");
    copy.SetUrlInFileTransferAccount(other);
    EXPECT_EQ(other, movie.fileTransferAccount->url);
}

TEST_F(MovieRecord, UploadToTheSessionSendsWhatDiffersFromTheDefaults) {
    VexaSentRecorder sent;
    Vexa* vexa = GetVexa();
    vexa->inSession = true;
    Movie movie(1, "/a.mov");
    movie.UploadMovieToVexa();
    const std::vector<std::string> plain = {"Pause",
                                            "LoopInOut",
                                            "Premultiplied",
                                            "Camera360Orient",
                                            "FlippedFlopped",
                                            "ColourSettings",
                                            "MovieMask",
                                            "Zoom",
                                            "ArbitraryPlaySpeed",
                                            "TracingOpacityAndColour"};
    EXPECT_EQ(plain, sent.commands());

    sent.clear();
    movie.timecodeOffset.frames = 2;
    movie.audioOffset = 0.5;
    movie.layer = 1;
    movie.UploadMovieToVexa();
    const std::vector<std::string> commands = sent.commands();
    EXPECT_EQ(13U, commands.size());
    EXPECT_NE(commands.end(), std::find(commands.begin(), commands.end(), "Layer"));
}
