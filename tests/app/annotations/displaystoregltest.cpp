/*
 * Draws annotations of one frame with QPainter into a transparent image, sends that image through
 * the engine's GL renderer and checks the colours of single pixels read back. composite() does the
 * GL part and returns bytes with the top row first, at() picks a pixel from them and near()
 * compares it with a small tolerance. The display store and the annotation hooks are shared state,
 * so the fixture resets them around each test.
 */
#include "tests/app/annotations/annotationtestsupport.h"
#include "tests/engine/gl/GLTestSupport.h"

#include "engine/gl/OffscreenBuffer.h"
#include "engine/timeline_gl/Render.h"

#include <QDir>
#include <QPainter>

#include <cstring>

namespace {

//! The annotation overlay of a frame, drawn as the viewer does into a transparent image and
//! composited over black through the engine's renderer into an offscreen buffer.
class OverlayGL : public mirelo::test::GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        // A skip in the base SetUp() leaves just that function, so this one has to check for it
        // and stop as well.
        if (IsSkipped()) {
            return;
        }
        ResetDisplayStoreForTests();
        ResetAnnotationHooksForTests();
        // The movie fills the whole image, so a fraction times 160 is a pixel: 0.25 lies at 40 and
        // 0.75 at 120.
        GetAnnotationHooks()->movieRect = QRectF(0.0, 0.0, size, size);
        GetAnnotationHooks()->targetSize = QSizeF(985.0, 0.0);
    }

    void TearDown() override {
        ResetDisplayStoreForTests();
        ResetUndoRedoManagerForTests();
        ResetAnnotationHooksForTests();
        GLTest::TearDown();
    }

    //! The overlay through the renderer: RGBA bytes read back, top row first.
    std::vector<uint8_t> composite(const QImage& overlay) {
        // The bytes must lie in the order R, G, B, A, which Format_ARGB32 does not give.
        const QImage rgba = overlay.convertToFormat(QImage::Format_RGBA8888);
        vl::image::Info info(size, size, vl::image::PixelType::RGBA_U8);
        info.layout.mirror.y = true; // the top row first, as a QImage holds it
        auto image = vl::image::Image::create(info);
        for (int y = 0; y < size; ++y) {
            std::memcpy(image->getData() + static_cast<size_t>(y) * size * 4, rgba.constScanLine(y),
                        static_cast<size_t>(size) * 4);
        }
        vl::gl::OffscreenBufferOptions options;
        options.colorPixelType = vl::image::PixelType::RGBA_U8;
        auto target = vl::gl::OffscreenBuffer::create(vl::math::Size2<int>(size, size), options);
        // The binding has to stay in scope until glReadPixels is done, as that reads from the
        // bound buffer.
        vl::gl::OffscreenBufferBinding binding(target);
        auto render = vl::timeline_gl::Render::create(context);
        render->begin(vl::math::Size2<int>(size, size));
        render->clearViewport(vl::image::Color4f(0.F, 0.F, 0.F, 1.F));
        render->drawImage(image, vl::math::Box2<int>(0, 0, size, size),
                          vl::image::Color4f(1.F, 1.F, 1.F, 1.F));
        render->end();
        std::vector<uint8_t> gl(static_cast<size_t>(size) * size * 4);
        // Without padding at the row ends the read fits the vector of exactly size * size * 4
        // bytes.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, size, size, GL_RGBA, GL_UNSIGNED_BYTE, gl.data());
        std::vector<uint8_t> out(gl.size());
        const size_t row = static_cast<size_t>(size) * 4;
        // GL delivers the bottom row first; turning the rows round makes y = 0 the top, as in the
        // QImage.
        for (int y = 0; y < size; ++y) {
            std::memcpy(out.data() + y * row, gl.data() + (size - 1 - y) * row, row);
        }
        return out;
    }

    QColor at(const std::vector<uint8_t>& pixels, int x, int y) const {
        // x and y must lie in 0 to 159, as nothing checks them here. Pixel (80, 40) starts at byte
        // (40 * 160 + 80) * 4 = 25920.
        const uint8_t* p = pixels.data() + (static_cast<size_t>(y) * size + x) * 4;
        return QColor(p[0], p[1], p[2], p[3]);
    }

    static constexpr int size = 160;
};

// Allows a difference of 3 per channel for rounding in the renderer; alpha is left out.
bool near(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3 &&
           std::abs(a.blue() - b.blue()) <= 3;
}

} // namespace

TEST_F(OverlayGL, AnnotationsShowOverTheFrameWhereTheyWereDrawn) {
    // A pencil stroke of three points along the top quarter and an arrow along the bottom
    // quarter, with the stroke being drawn (active) and the arrow settled.
    auto* pencil = new DisplayStoreEntryLine(0);
    pencil->id = "pencil";
    pencil->movieId = 1;
    pencil->frameNumber = 10;
    pencil->lineWidth = 6;
    pencil->r = 255;
    pencil->points = {{1.0F, 0.1F, 0.25F}, {1.0F, 0.5F, 0.25F}, {1.0F, 0.9F, 0.25F}};
    auto* arrow = new DisplayStoreEntryArrow;
    arrow->id = "arrow";
    arrow->movieId = 1;
    arrow->frameNumber = 10;
    arrow->lineWidth = 4;
    arrow->g = 255;
    LinePoint a{1.0F, 0.1F, 0.75F};
    LinePoint b{1.0F, 0.9F, 0.75F};
    arrow->setP1(a);
    arrow->setP2(b);
    GetDisplayStore()->AddDisplayEntry(arrow, false);
    GetDisplayStore()->AddDisplayEntry(pencil, true);

    QImage overlay(size, size, QImage::Format_ARGB32);
    overlay.fill(Qt::transparent);
    QImage scratch(size, size, QImage::Format_ARGB32);
    {
        // The painter lives in its own block so that it has finished before the overlay is read.
        QPainter painter(&overlay);
        GetDisplayStore()->DrawInActiveEntries(&painter, &scratch, 1, 10, 1.0F);
        GetDisplayStore()->DrawActiveEntries(&painter, &scratch, 1, 10, 1.0F);
    }
    const std::vector<uint8_t> pixels = composite(overlay);

    // This image uses the bytes of pixels without copying them, so the vector must outlive it.
    QImage shot(pixels.data(), size, size, size * 4, QImage::Format_RGBA8888);
    QDir().mkpath(QStringLiteral(MIRELO_TEST_OUTPUT_DIR));
    shot.save(QStringLiteral(MIRELO_TEST_OUTPUT_DIR) + "/overlay-gl.png");

    EXPECT_TRUE(near(QColor(255, 0, 0), at(pixels, 80, 40))) << "pencil";
    // The stroke ends at 0.9 * 160 = 144, so a red pixel at 142 shows that the last segment is
    // drawn almost to its end.
    EXPECT_TRUE(near(QColor(255, 0, 0), at(pixels, 142, 40))) << "the stroke reaches its end";
    EXPECT_TRUE(near(QColor(0, 255, 0), at(pixels, 80, 120))) << "arrow shaft";
    // This pixel is 3 below the axis. A shaft 4 wide reaches about 2 to each side, so green here
    // must come from the head.
    EXPECT_TRUE(near(QColor(0, 255, 0), at(pixels, 138, 123))) << "arrow head";
    EXPECT_TRUE(near(QColor(0, 0, 0), at(pixels, 80, 80))) << "the frame shows between";
    EXPECT_TRUE(near(QColor(0, 0, 0), at(pixels, 80, 120 - 10)));
}
