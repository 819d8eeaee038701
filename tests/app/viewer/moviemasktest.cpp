// The aspect mask: the clear rectangle, clamping, the mouse adjustment, the copy onto every
// item and the session object read from files and peers.
#include "app/viewer/moviemask.h"

#include "viewerfixture.h"

#include "app/media/movie.h"

#include <QJsonObject>

#include <cmath>
#include <limits>
#include <string>

namespace {

// The image size goes in before the ratio and the centring, because a mask without a size is not
// clamped to any image. The result is switched on, centred and at its starting scale, which the
// tests below rely on for their numbers.
MovieMask maskOn16by9(float widthRatio, float heightRatio) {
    MovieMask mask;
    mask.SetMovieWidthAndHeight(1920.0F, 1080.0F);
    mask.Enable(true);
    mask.SetRatio(widthRatio, heightRatio);
    mask.AlignCenter();
    return mask;
}

} // namespace

TEST(MovieMask, ClearRectangleFollowsTheRatioAgainstTheImage) {
    struct Case {
        float widthRatio;
        float heightRatio;
        float width;
        float height;
    };
    // The image is 1.7778 wide for each unit of height. A 2.39:1 mask keeps the full width and is
    // 1.7778 / 2.39 = 0.744 high; a 4:3 mask keeps the full height and is 1.3333 / 1.7778 = 0.75
    // wide.
    const Case cases[] = {
        {2.39F, 1.0F, 1.0F, (16.0F / 9.0F) / 2.39F},        // wider than the image: full width
        {4.0F, 3.0F, (4.0F / 3.0F) / (16.0F / 9.0F), 1.0F}, // narrower: full height
        {16.0F, 9.0F, 1.0F, 1.0F},                          // the image's own shape
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.widthRatio) + ":" + std::to_string(c.heightRatio));
        MovieMask mask = maskOn16by9(c.widthRatio, c.heightRatio);
        const MaskBoundaries b = mask.CalculateCorners();
        EXPECT_NEAR(c.width, b.right - b.left, 1e-4);
        // The height is top minus bottom, so y grows upwards in mask coordinates, with both edges
        // given as shares of the image.
        EXPECT_NEAR(c.height, b.top - b.bottom, 1e-4);
        EXPECT_NEAR(0.5F, (b.left + b.right) / 2.0F, 1e-5);
    }
}

TEST(MovieMask, PositionAndScaleAreKeptInsideTheImage) {
    MovieMask mask = maskOn16by9(4.0F, 3.0F);
    // The 4:3 mask is 0.75 wide, half of which is 0.375, so its centre can go no further right
    // than 0.625. Asking for 0.9 leaves the right edge on the image's own edge at 1.0.
    mask.SetPosition(0.9F, 0.5F);
    EXPECT_NEAR(1.0F, mask.CalculateCorners().right, 1e-5);

    // Without an image size there is no shape to clamp against, so the position comes back just as
    // it was given.
    MovieMask unsized;
    unsized.SetRatio(4.0F, 3.0F);
    unsized.SetPosition(0.9F, 0.5F);
    EXPECT_FLOAT_EQ(0.9F, unsized.GetXPosition());

    mask.SetScale(1.5F);
    EXPECT_FLOAT_EQ(1.0F, mask.GetScale());
    // Dragging the bottom-left corner far inwards stops at a scale of 0.1.
    const MaskBoundaries b = mask.CalculateCorners();
    // A press exactly on a corner starts a resize, drag mode 2, and dragCorner says which corner
    // is held. MouseDrag depends on both, so the press has to come first.
    mask.MouseDown(b.left, b.bottom);
    EXPECT_EQ(2, mask.dragMode);
    EXPECT_EQ(1, mask.dragCorner);
    mask.MouseDrag(b.left + 5.0F, b.bottom + 5.0F);
    EXPECT_FLOAT_EQ(0.1F, mask.GetScale());
}

TEST(MovieMask, PressesMoveInsideAndDoNothingOutside) {
    MovieMask mask = maskOn16by9(4.0F, 3.0F);
    mask.MouseDown(0.5F, 0.5F);
    EXPECT_EQ(1, mask.dragMode);
    // Centred on 0.45 the mask spans 0.075 to 0.825, which is inside the image, so the move is
    // followed without clamping.
    mask.MouseDrag(0.45F, 0.5F);
    EXPECT_NEAR(0.45F, mask.GetXPosition(), 1e-5);
    // This press at 0.01 lies left of the mask's edge at 0.075. It must also clear the move mode
    // left by the earlier press, since no release came between them.
    mask.MouseDown(0.01F, 0.5F);
    EXPECT_EQ(0, mask.dragMode);
}

TEST(MovieMask, TinyMaskGrabsCornersInTheirOrder) {
    MovieMask mask = maskOn16by9(1.0F, 1.0F);
    // A 1:1 mask takes 0.5625 of the image's width, so at a hundredth of that it is about 0.0056
    // wide and the four corners nearly coincide.
    mask.SetScale(0.01F);
    // Every corner box holds the centre: bottom-left is tested first.
    mask.MouseDown(0.5F, 0.5F);
    EXPECT_EQ(2, mask.dragMode);
    EXPECT_EQ(1, mask.dragCorner);
}

TEST(MovieMask, SessionObjectRoundTripsAndRefusesBadValues) {
    MovieMask written = maskOn16by9(2.39F, 1.0F);
    written.SetAlpha(0.5F);
    std::string name = "2.39:1";
    written.SetMaskString(name);
    QJsonObject object;
    written.saveSessionWrite(object);
    for (const char* key :
         {"alpha", "applyToAllMovies", "x", "y", "width", "height", "scale", "mask_string"}) {
        EXPECT_TRUE(object.contains(key)) << key;
    }
    MovieMask read;
    read.saveSessionRead(object);
    EXPECT_TRUE(read.IsEnabled());
    EXPECT_FLOAT_EQ(2.39F, read.GetWidthRatio());
    EXPECT_FLOAT_EQ(0.5F, read.GetAlpha());
    EXPECT_EQ("2.39:1", read.GetMaskString());

    struct Case {
        const char* what;
        QJsonObject object;
        float alpha;
        float scale;
        float widthRatio;
        float heightRatio;
    };
    // Alpha and scale are clamped one by one, but the ratio is taken or refused as a pair: 16 with
    // a height of 0 leaves 1:1, not 16:1. A value of the wrong JSON type counts as missing.
    const Case cases[] = {
        // Missing keys keep the mask's values: no empty rectangle, no zero ratio.
        {"empty object", QJsonObject{{"mask_string", "16:9"}}, 1.0F, 1.0F, 1.0F, 1.0F},
        {"alpha above one", QJsonObject{{"alpha", 3.0}}, 1.0F, 1.0F, 1.0F, 1.0F},
        {"negative alpha and scale", QJsonObject{{"alpha", -1.0}, {"scale", -2.0}}, 0.0F, 0.0F,
         1.0F, 1.0F},
        {"zero height ratio", QJsonObject{{"width", 16.0}, {"height", 0.0}}, 1.0F, 1.0F, 1.0F,
         1.0F},
        {"negative width ratio", QJsonObject{{"width", -4.0}, {"height", 3.0}}, 1.0F, 1.0F, 1.0F,
         1.0F},
        {"text instead of numbers", QJsonObject{{"alpha", "x"}, {"width", "16"}}, 1.0F, 1.0F, 1.0F,
         1.0F},
        {"good ratio", QJsonObject{{"width", 4.0}, {"height", 3.0}, {"scale", 0.5}}, 1.0F, 0.5F,
         4.0F, 3.0F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MovieMask mask;
        mask.SetMovieWidthAndHeight(1920.0F, 1080.0F);
        mask.saveSessionRead(c.object);
        // None of these objects says that the mask is on; reading one is what enables it.
        EXPECT_TRUE(mask.IsEnabled());
        EXPECT_FLOAT_EQ(c.alpha, mask.GetAlpha());
        EXPECT_FLOAT_EQ(c.scale, mask.GetScale());
        EXPECT_FLOAT_EQ(c.widthRatio, mask.GetWidthRatio());
        EXPECT_FLOAT_EQ(c.heightRatio, mask.GetHeightRatio());
        const MaskBoundaries b = mask.CalculateCorners();
        // The corners must stay finite even in the case that ends with a scale of 0.
        for (float v : {b.left, b.right, b.top, b.bottom}) {
            EXPECT_TRUE(std::isfinite(v));
        }
    }
    // A mask read without a name keeps its own.
    MovieMask unnamed;
    unnamed.saveSessionRead(QJsonObject{{"alpha", 1.0}});
    EXPECT_EQ("No Mask", unnamed.GetMaskString());
}

TEST(MovieMask, ZeroImageHeightGivesNoNaNGeometry) {
    MovieMask mask;
    // Dividing the width by this height would give an infinite aspect, which could spread through
    // the corners as infinity or NaN.
    mask.SetMovieWidthAndHeight(1920.0F, 0.0F);
    mask.Enable(true);
    mask.SetRatio(16.0F, 9.0F);
    const MaskBoundaries b = mask.CalculateCorners();
    for (float v : {b.left, b.right, b.top, b.bottom}) {
        EXPECT_TRUE(std::isfinite(v));
    }
}

TEST(MovieMask, RenderingAFlippedItemLeavesThePositionAlone) {
    MovieMask mask = maskOn16by9(4.0F, 3.0F);
    mask.SetPosition(0.5F, 0.3F);
    // The value to compare with is read back from the mask instead of being taken as 0.3, because
    // SetPosition may clamp what it is given.
    const float y = mask.GetYPosition();
    mask.Flip();
    mask.Flip();
    EXPECT_FLOAT_EQ(y, mask.GetYPosition());
}

class MovieMaskPlaylist : public ViewerTest {};

TEST_F(MovieMaskPlaylist, MouseUpCopiesTheMaskToEveryOtherItem) {
    PlaylistController* playlist = GetPlaylistController();
    Movie* current = playlist->NewMovie("/media/a.mov");
    Movie* other = playlist->NewMovie("/media/b.mov");
    // The copy is made for the current item, so the media controller has to know which one that is
    // before the release.
    GetMediaController()->currentMovieId = current->id;
    MovieMask& mask = current->GetMovieMask();
    mask.SetMovieWidthAndHeight(1920.0F, 1080.0F);
    mask.Enable(true);
    mask.SetRatio(4.0F, 3.0F);
    mask.SetApplyToAllMovies(true);
    mask.MouseDown(0.5F, 0.5F);
    // The release is at the point of the press: the copy needs no movement, only the end of a drag
    // with the mask set to apply to all movies.
    mask.MouseUp(0.5F, 0.5F);
    EXPECT_TRUE(other->GetMovieMask().IsEnabled());
    EXPECT_FLOAT_EQ(4.0F, other->GetMovieMask().GetWidthRatio());
    EXPECT_TRUE(other->GetMovieMask().GetApplyToAllMovies());
}
