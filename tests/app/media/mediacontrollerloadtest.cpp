// Loading PDF documents through the media controller: the choice of back end, the setup after
// an open and the failures that never reach a back end.

#include "app/media/mediacontroller.h"

#include "mediatestsupport.h"

#include "app/media/mediacontrollerhooks.h"
#include "app/media/medianull.h"
#include "app/media/movie.h"
#include "app/viewer/comparecontroller.h"
#include "app/viewer/glwidget.h"
#include "app/colour/ociocontroller.h"
#include "app/colour/ocioprofile.h"
#include "app/viewer/viewcontroller.h"
#include "pdffixtures.h"

#include "tests/app/support/apptestsupport.h"

#include <QDir>
#include <QFile>
#include <QTimer>
#include <QWidget>

#include <string>
#include <vector>

namespace {

//! A back end that keeps the cache size and compare media the controller sets on it, which the
//! real back ends do not show.
class DocumentMedia : public MediaNULL {
public:
    int Media_GetNumberOfFrames() override { return 12; }
    void Media_SetPlayState(double, int index) override { frame = index; }
    int Media_GetCurrentFrameIndex() override { return frame; }
    void Media_SetCurrentFrameIndex(int index) override { frame = index; }
    void Media_SetCacheSize(size_t value, int behind) override {
        bytes = value;
        readBehind = behind;
    }
    void Media_SetCompare(MediaBase* other) override { compare = other; }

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
    }
    void TearDown() override {
        // The hooks refer to the test's own variables, which are gone by now.
        ResetMediaControllerHooksForTests();
        if (MediaController::instance) {
            GetMediaController()->UnloadMedia(0);
        }
        ResetViewControllerForTests();
        ResetCompareControllerForTests();
        ResetOcioControllerForTests();
        MediaTest::TearDown();
    }

    //! An item of a new document of twelve pages of that name in the test's folder.
    Movie* document(const QString& name) {
        const QString path = QDir(mirelo::apptest::testHome()).filePath(name);
        EXPECT_TRUE(writeQtPdf(path, std::vector<QSizeF>(12, QSizeF(160, 90))));
        Movie* movie = GetPlaylistController()->NewMovie(path.toStdString());
        movie->filePath = path.toStdString();
        movie->type = 2;
        // Thumbnails are drawn when items are added; these items have theirs.
        movie->thumbnail = QImage(256, 144, QImage::Format_RGB888);
        return movie;
    }
};

} // namespace

TEST_F(MediaControllerLoadTest, TheSuffixPicksTheBackEndWhateverItsCase) {
    MediaController* controller = GetMediaController();
    Movie* movie = document("Notes.PDF");
    movie->sequenceFrameRate = 30.0F;
    ASSERT_TRUE(controller->LoadMedia(movie->id, 4));
    ASSERT_NE(nullptr, controller->currentMedia);
    EXPECT_EQ("MediaPDF", controller->currentMedia->Media_GetType());
    EXPECT_EQ(movie->id, controller->currentMedia->movieId);
    EXPECT_EQ(12, controller->GetNumberOfFrames());
    EXPECT_EQ(4, controller->GetCurrentFrame());
    // The page count is the item's before its thumbnail reads it, and the display shows it.
    EXPECT_EQ(12, movie->totalNumberFrames);
    EXPECT_TRUE(controller->GetFrameTimeString().endsWith(" / 12"))
        << controller->GetFrameTimeString().toStdString();
    EXPECT_EQ(movie->filePath, controller->currentMediaPath);

    // A file that is no document does not open.
    QFile file(QString::fromStdString(movie->filePath));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("%PDF-1.4\n");
    file.close();
    EXPECT_FALSE(controller->LoadMedia(movie->id, 0));
    EXPECT_TRUE(controller->loadFailed);
    EXPECT_EQ("Loading Error", GetApplicationState()->statusText);
}

// A document whose page tree names itself would hold the PDF library for good: it is refused
// once the probe's time is up, the reason kept for the viewer, and the window's events (here a
// timer's) go on meanwhile.
TEST_F(MediaControllerLoadTest, ADocumentTheLibraryLoopsOnIsRefusedWithItsReasonAsTheWindowGoesOn) {
    MediaController* controller = GetMediaController();
    const QString path = QDir(mirelo::apptest::testHome()).filePath("loop.pdf");
    ASSERT_TRUE(writeLoopingPdf(path));
    Movie* movie = GetPlaylistController()->NewMovie(path.toStdString());
    movie->filePath = path.toStdString();
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer.start(100);
    EXPECT_FALSE(controller->LoadMedia(movie->id, 0));
    EXPECT_GT(ticks, 5);
    EXPECT_TRUE(controller->loadFailed);
    EXPECT_EQ(nullptr, controller->currentMedia);
    EXPECT_EQ("The PDF file loop.pdf did not open within 4 s.", controller->loadFailedReason);

    // The next document opens at once.
    Movie* sound = document("sound.pdf");
    ASSERT_TRUE(controller->LoadMedia(sound->id, 2));
    EXPECT_EQ(12, controller->GetNumberOfFrames());
}

TEST_F(MediaControllerLoadTest, AnItemWithoutAPathClearsTheStatus) {
    MediaController* controller = GetMediaController();
    GetApplicationState()->statusText = "Located media";
    Movie* movie = GetPlaylistController()->NewMovie("");
    EXPECT_FALSE(controller->LoadMedia(movie->id, 0));
    // No "Loading Error": the status falls back to what the playlist knows of the item.
    EXPECT_EQ("Unlocated media", GetApplicationState()->statusText);
    EXPECT_FALSE(controller->loadFailed);
    EXPECT_EQ(movie->id, controller->currentMovieId);
}

TEST_F(MediaControllerLoadTest, TheViewerPaintsAgainAfterALoadAndShowsThePage) {
    MediaController* controller = GetMediaController();
    GLWidget* viewer = GetViewController()->GetRenderTarget();
    GetViewController()->GetRenderTargetWidget()->resize(320, 180);
    Movie* movie = document("a.pdf");
    ASSERT_TRUE(controller->LoadMedia(movie->id, 0));
    EXPECT_FALSE(viewer->GetVetoRender());
    // The page was drawn for the viewer's width: 160 points at twice their size.
    EXPECT_EQ(320, controller->currentMedia->Media_GetWidth());

    Movie* gone = GetPlaylistController()->NewMovie("/no/such/file.pdf");
    gone->filePath = "/no/such/file.pdf";
    EXPECT_FALSE(controller->LoadMedia(gone->id, 0));
    EXPECT_FALSE(viewer->GetVetoRender());
}

TEST_F(MediaControllerLoadTest, ACompareBackEndHalvesTheCacheAndIsGivenToTheNewMedia) {
    MediaController* controller = GetMediaController();
    ApplicationState* state = GetApplicationState();
    state->framePlaybackCacheSizeV2 = 2ULL << 30;
    state->readBehindSizeFrames = 7;
    Movie* movie = document("a.pdf");
    CompareController* compare = GetCompareController();
    compare->compareMedia = new MediaNULL;
    ASSERT_TRUE(controller->LoadMedia(movie->id, 0));
    EXPECT_EQ("MediaPDF", controller->currentMedia->Media_GetType());

    // What the controller sets is read back from a back end of the test's own.
    controller->currentMedia->Media_Close();
    delete controller->currentMedia;
    auto* last = new DocumentMedia;
    controller->currentMedia = last;
    controller->SetCacheSize(4096, 2);
    EXPECT_EQ(2048U, last->bytes);
    EXPECT_EQ(2, last->readBehind);
    delete compare->compareMedia;
    compare->compareMedia = nullptr;
    controller->SetCacheSize(4096, 2);
    EXPECT_EQ(4096U, last->bytes);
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

    // The document opened, so it is no longer marked protected.
    EXPECT_FALSE(protectedDocument->pdfPasswordProtected);

    // A protected document whose stored password is wrong stays marked: switching away and
    // back asks for its password again.
    const QString lockedPath = QDir(mirelo::apptest::testHome()).filePath("really-locked.pdf");
    ASSERT_TRUE(writeProtectedPdf(lockedPath, "secret", "owner"));
    Movie* locked = GetPlaylistController()->NewMovie(lockedPath.toStdString());
    locked->filePath = lockedPath.toStdString();
    locked->thumbnail = QImage(256, 144, QImage::Format_RGB888);
    locked->pdfPassword = "wrong";
    EXPECT_FALSE(controller->LoadMedia(locked->id, 0));
    EXPECT_TRUE(locked->pdfPasswordProtected);
    EXPECT_EQ("wrong", locked->pdfPassword);
    ASSERT_TRUE(controller->LoadMedia(other->id, 0));
    EXPECT_FALSE(controller->LoadMedia(locked->id, 0));
    EXPECT_TRUE(locked->pdfPassword.empty());
}

TEST_F(MediaControllerLoadTest, AColourProfileThatIsGoneBecomesDefault) {
    MediaController* controller = GetMediaController();
    OCIOProfile profile;
    profile.name = "Log C";
    GetOcioController()->AddProfile(profile);
    Movie* graded = document("graded.pdf");
    graded->colour.ocioProfile = "log c";
    Movie* lost = document("lost.pdf");
    lost->colour.ocioProfile = "Removed";
    ASSERT_TRUE(controller->LoadMedia(graded->id, 0));
    ASSERT_TRUE(controller->LoadMedia(lost->id, 0));
    EXPECT_EQ("log c", graded->colour.ocioProfile);
    EXPECT_EQ("Default", lost->colour.ocioProfile);
}
