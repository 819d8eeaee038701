// Loading through the media controller with a stand-in document back end: the choice of back
// end, the setup after an open and the failures that never reach a back end.

#include "app/media/mediacontroller.h"

#include "mediatestsupport.h"

#include "app/media/mediacontrollerhooks.h"
#include "app/media/medianull.h"
#include "app/media/movie.h"

#include "tests/app/support/apptestsupport.h"

#include <QDir>
#include <QFile>

#include <string>
#include <vector>

namespace {

//! A document back end that opens any file and keeps what the controller sets on it.
class DocumentMedia : public MediaNULL {
public:
    std::string Media_GetType() override { return "MediaPDF"; }
    bool Media_Open(const Media_Open_Args& args) override {
        opened = args;
        movieId = args.movieId;
        isOpen = true;
        return true;
    }
    int Media_GetNumberOfFrames() override { return 12; }
    void Media_SetPlayState(double, int index) override { frame = index; }
    int Media_GetCurrentFrameIndex() override { return frame; }
    void Media_SetCurrentFrameIndex(int index) override { frame = index; }
    void Media_SetCacheSize(size_t value, int behind) override {
        bytes = value;
        readBehind = behind;
    }
    void Media_SetCompare(MediaBase* other) override { compare = other; }

    Media_Open_Args opened;
    int frame = -1;
    size_t bytes = 0;
    int readBehind = -1;
    MediaBase* compare = nullptr;
};

class MediaControllerLoadTest : public MediaTest {
protected:
    void SetUp() override {
        MediaTest::SetUp();
        ResetMediaControllerHooksForTests();
        GetMediaControllerHooks().makePdfMedia = [this] {
            last = new DocumentMedia;
            return last;
        };
    }
    void TearDown() override {
        // The hooks refer to the test's own variables, which are gone by now.
        ResetMediaControllerHooksForTests();
        if (MediaController::instance) {
            GetMediaController()->UnloadMedia(0);
        }
        MediaTest::TearDown();
    }

    //! An item of a new file of that name in the test's folder.
    Movie* document(const QString& name) {
        const QString path = QDir(mirelo::apptest::testHome()).filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("%PDF-1.4\n");
        Movie* movie = GetPlaylistController()->NewMovie(path.toStdString());
        movie->filePath = path.toStdString();
        movie->type = 2;
        // Thumbnails are drawn when items are added; these items have theirs.
        movie->thumbnail = QImage(256, 144, QImage::Format_RGB888);
        return movie;
    }

    DocumentMedia* last = nullptr;
};

} // namespace

TEST_F(MediaControllerLoadTest, TheSuffixPicksTheBackEndWhateverItsCase) {
    MediaController* controller = GetMediaController();
    Movie* movie = document("Notes.PDF");
    movie->sequenceFrameRate = 30.0F;
    ASSERT_TRUE(controller->LoadMedia(movie->id, 4));
    ASSERT_EQ(last, controller->currentMedia);
    EXPECT_EQ(movie->filePath, last->opened.path);
    EXPECT_EQ(movie->id, last->opened.movieId);
    EXPECT_EQ(4, last->opened.startFrame);
    EXPECT_EQ(30.0F, last->opened.defaultSpeed);
    EXPECT_EQ(4, controller->GetCurrentFrame());
    EXPECT_EQ(movie->filePath, controller->currentMediaPath);

    // Without a document back end the file cannot open.
    GetMediaControllerHooks().makePdfMedia = nullptr;
    EXPECT_FALSE(controller->LoadMedia(movie->id, 0));
    EXPECT_TRUE(controller->loadFailed);
    EXPECT_EQ("Loading Error", GetApplicationState()->statusText);
}

TEST_F(MediaControllerLoadTest, AnItemWithoutAPathClearsTheStatus) {
    MediaController* controller = GetMediaController();
    std::vector<std::string> refreshed;
    GetMediaControllerHooks().refresh = [&](const char* what) { refreshed.emplace_back(what); };
    GetApplicationState()->statusText = "Located media";
    Movie* movie = GetPlaylistController()->NewMovie("");
    EXPECT_FALSE(controller->LoadMedia(movie->id, 0));
    // No "Loading Error": the status falls back to what the playlist knows of the item.
    EXPECT_EQ("Unlocated media", GetApplicationState()->statusText);
    EXPECT_FALSE(controller->loadFailed);
    EXPECT_EQ(movie->id, controller->currentMovieId);
    EXPECT_NE(refreshed.end(), std::find(refreshed.begin(), refreshed.end(), "playlistDialog"));
    EXPECT_NE(refreshed.end(), std::find(refreshed.begin(), refreshed.end(), "allMenus"));
}

TEST_F(MediaControllerLoadTest, PaintingIsVetoedForTheWholeLoad) {
    MediaController* controller = GetMediaController();
    std::vector<std::string> calls;
    MediaControllerHooks& hooks = GetMediaControllerHooks();
    hooks.setMediaLoading = [&](bool on) { calls.push_back(on ? "loading" : "loaded"); };
    hooks.setVetoRender = [&](bool on) { calls.push_back(on ? "veto" : "paint"); };
    hooks.initializeForNewMedia = [&] { calls.emplace_back("viewer ready"); };
    Movie* movie = document("a.pdf");
    ASSERT_TRUE(controller->LoadMedia(movie->id, 0));
    EXPECT_EQ((std::vector<std::string>{"loading", "veto", "viewer ready", "paint", "loaded"}),
              calls);
}

TEST_F(MediaControllerLoadTest, ACompareBackEndHalvesTheCacheAndIsGivenToTheNewMedia) {
    MediaController* controller = GetMediaController();
    ApplicationState* state = GetApplicationState();
    state->framePlaybackCacheSizeV2 = 2ULL << 30;
    state->readBehindSizeFrames = 7;
    Movie* movie = document("a.pdf");
    ASSERT_TRUE(controller->LoadMedia(movie->id, 0));
    EXPECT_EQ(2ULL << 30, last->bytes);
    EXPECT_EQ(7, last->readBehind);
    EXPECT_EQ(nullptr, last->compare);

    MediaNULL other;
    GetMediaControllerHooks().compareMedia = [&] { return &other; };
    ASSERT_TRUE(controller->LoadMedia(movie->id, 0));
    EXPECT_EQ(1ULL << 30, last->bytes);
    EXPECT_EQ(&other, last->compare);
    controller->SetCacheSize(4096, 2);
    EXPECT_EQ(2048U, last->bytes);
}

TEST_F(MediaControllerLoadTest, PendingPagesAndPasswordsOfDocuments) {
    MediaController* controller = GetMediaController();
    Movie* protectedDocument = document("locked.pdf");
    protectedDocument->pdfPasswordProtected = true;
    protectedDocument->pdfPassword = "secret";
    protectedDocument->pendingStartSeconds = 0.003F;
    Movie* other = document("other.pdf");

    ASSERT_TRUE(controller->LoadMedia(protectedDocument->id, 0));
    // The review sync carries a page as page / 1000 seconds.
    EXPECT_EQ(3, controller->GetCurrentFrame());
    EXPECT_EQ(-1.0F, protectedDocument->pendingStartSeconds);
    EXPECT_EQ("secret", protectedDocument->pdfPassword);

    ASSERT_TRUE(controller->LoadMedia(other->id, 0));
    ASSERT_TRUE(controller->LoadMedia(protectedDocument->id, 0));
    EXPECT_TRUE(protectedDocument->pdfPassword.empty());
}

TEST_F(MediaControllerLoadTest, AColourProfileThatIsGoneBecomesDefault) {
    MediaController* controller = GetMediaController();
    std::vector<QString> loaded;
    MediaControllerHooks& hooks = GetMediaControllerHooks();
    hooks.hasColourProfile = [](const QString& name) {
        return 0 == name.compare("Log C", Qt::CaseInsensitive);
    };
    hooks.loadColourProfile = [&](const QString& name, const std::string&) {
        loaded.push_back(name);
    };
    Movie* graded = document("graded.pdf");
    graded->colour.colourProfileName = "log c";
    Movie* lost = document("lost.pdf");
    lost->colour.colourProfileName = "Removed";
    ASSERT_TRUE(controller->LoadMedia(graded->id, 0));
    ASSERT_TRUE(controller->LoadMedia(lost->id, 0));
    EXPECT_EQ((std::vector<QString>{"log c", "Default"}), loaded);
    EXPECT_EQ("log c", graded->colour.colourProfileName);
    EXPECT_EQ("Default", lost->colour.colourProfileName);
}
