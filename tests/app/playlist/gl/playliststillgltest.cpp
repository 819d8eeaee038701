// The still of the current frame that a switch between items keeps, rendered by the viewer.
#include "tests/app/viewer/viewerwindowfixture.h"

#include "app/playlist/framecache.h"

#include <engine/core/Image.h>

namespace {

class PlaylistStills : public ViewerWindow {
protected:
    //! The current item (the generated movie) shown in the viewer, with the asset id given.
    unsigned int showMovie(const std::string& assetId) {
        loadMovie();
        const unsigned int id = GetMediaController()->currentMovieId;
        GetPlaylistController()->GetMovie(id)->mireloAssetId = assetId;
        showViewer(320, 180);
        return id;
    }

    //! An item without a local file that opens at `frame`.
    static unsigned int otherItem(const std::string& assetId, int frame) {
        Movie* movie = GetPlaylistController()->NewMovie("/nowhere/other.mov");
        movie->mireloAssetId = assetId;
        movie->SetLastDisplayedFrame(frame);
        return movie->id;
    }

    //! The still shows the movie: its top-left quarter is red (rows are stored bottom first).
    static void expectTheMovie(const std::shared_ptr<vl::image::Image>& still) {
        ASSERT_TRUE(still);
        const vl::image::Info& info = still->getInfo();
        ASSERT_EQ(320, info.size.w);
        ASSERT_EQ(180, info.size.h);
        const uint8_t* pixel = still->getData() + (static_cast<size_t>(179 - 45) * 320 + 80) * 4;
        EXPECT_GT(pixel[0], 200);
        EXPECT_LT(pixel[1], 60);
        EXPECT_LT(pixel[2], 60);
    }
};

TEST_F(PlaylistStills, ALocalItemsStillIsKeptUnderItsOwnIdAndFrame) {
    const unsigned int a = showMovie("");
    const int frame = GetMediaController()->GetCurrentFrame();
    const unsigned int b = otherItem("", 7);
    PlaylistController* playlist = GetPlaylistController();
    playlist->ChangeToMovie(b);
    EXPECT_EQ(b, GetMediaController()->currentMovieId);
    expectTheMovie(playlist->GetFrameCache().get(static_cast<int>(a), frame));
    EXPECT_FALSE(playlist->GetFrameCache().get(static_cast<int>(a), 7));
}

TEST_F(PlaylistStills, VersionsOfOneAssetShareAStillUnderTheAssetIdUnlessOneIsCached) {
    showMovie("asset");
    const int frame = GetMediaController()->GetCurrentFrame();
    const unsigned int v2 = otherItem("asset", 9);
    PlaylistController* playlist = GetPlaylistController();
    playlist->ChangeToMovie(v2);
    // Stored under the frame the other version opens at: the viewer shows it there.
    expectTheMovie(playlist->GetFrameCache().get(QString("asset"), 9));
    EXPECT_EQ(2u, playlist->GetNumberOfMovies()) << "both versions stay";

    // With a still cached for the current frame, nothing is rendered.
    ResetPlaylistControllerForTests();
    ResetMediaControllerForTests();
    showMovie("asset-2");
    const auto cached =
        vl::image::Image::create(vl::image::Info(2, 2, vl::image::PixelType::RGBA_U8));
    GetPlaylistController()->GetFrameCache().insert(QString("asset-2"), frame, cached);
    GetPlaylistController()->ChangeToMovie(otherItem("asset-2", 9));
    EXPECT_FALSE(GetPlaylistController()->GetFrameCache().get(QString("asset-2"), 9));
}

} // namespace
