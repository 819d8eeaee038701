// Files written by other programs, read by the format readers and drawn by the renderer: the
// picture must appear the way up those programs meant, whatever order each format stores its
// rows in.
#include "engine/io/cineon/Cineon.h"
#include "engine/io/dpx/DPX.h"
#include "engine/io/exr/EXR.h"
#include "engine/io/jpeg/JPEG.h"
#include "engine/io/png/PNG.h"
#include "engine/io/ppm/PPM.h"
#include "engine/io/sgi/SGI.h"
#include "engine/io/tiff/TIFF.h"

#include "engine/timeline/CompareOptions.h"
#include "engine/timeline_gl/Render.h"

#include "engine/gl/GL.h"
#include "engine/gl/OffscreenBuffer.h"

#include "tests/engine/gl/GLTestSupport.h"
#include "tests/support/TestSupport.h"

#include <Imath/half.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace vl;

namespace {

//! The four quadrants of the test picture, 16 by 12 pixels: red at the top left, green at
//! the top right, blue at the bottom left, black at the bottom right.
enum class Colour { Red, Green, Blue, Black };

// The same numbers stand as literals in both drawing commands and in the pixel positions of
// expectUpright, so a new size has to be changed in all of them. Half of 16 by 12 gives quadrants
// of 8 by 6 pixels.
const int width = 16;
const int height = 12;

//! The oiiotool arguments and the ImageMagick command that write the picture to a file.
std::string oiiotoolArguments(const std::string& fileName, const std::string& extra = "") {
    // Box corners are inclusive: 0,0,7,5 covers columns 0 to 7 and rows 0 to 5. The bottom right
    // quadrant is not painted and keeps the black of the created image. The extra arguments go
    // before -o so that they are in force when the file is written.
    return "--create 16x12 3 --box:color=1,0,0:fill=1 0,0,7,5 "
           "--box:color=0,1,0:fill=1 8,0,15,5 --box:color=0,0,1:fill=1 0,6,7,11 " +
           extra + " -o '" + fileName + "'";
}

// Returns a whole shell command, unlike oiiotoolArguments, which returns arguments that a test
// gathers into one run. The fill is lime because ImageMagick's colour named green is only half
// bright, too close to the 0.5 limit in Pixels::at.
std::string magickCommand(const std::string& fileName, const std::string& extra = "") {
    return "convert -size 16x12 xc:black -fill red -draw 'rectangle 0,0 7,5' -fill lime "
           "-draw 'rectangle 8,0 15,5' -fill blue -draw 'rectangle 0,6 7,11' " +
           extra + " '" + fileName + "' >/dev/null 2>&1";
}

// Looks the plugin up by extension, with its dot and in lower case. An extension that is not in
// the table, such as .jpeg, makes at() throw std::out_of_range, so a new format needs an entry
// here before a test can name it.
std::shared_ptr<io::IPlugin> makePlugin(const std::string& extension) {
    static const std::map<std::string, std::function<std::shared_ptr<io::IPlugin>()>> plugins = {
        {".cin", [] { return cineon::Plugin::create(nullptr, {}); }},
        {".dpx", [] { return dpx::Plugin::create(nullptr, {}); }},
        {".exr", [] { return exr::Plugin::create(nullptr, {}); }},
        {".jpg", [] { return jpeg::Plugin::create(nullptr, {}); }},
        {".png", [] { return png::Plugin::create(nullptr, {}); }},
        {".ppm", [] { return ppm::Plugin::create(nullptr, {}); }},
        {".sgi", [] { return sgi::Plugin::create(nullptr, {}); }},
        {".tif", [] { return tiff::Plugin::create(nullptr, {}); }}};
    return plugins.at(extension)();
}

std::shared_ptr<image::Image> readImage(const std::string& fileName) {
    // Just the last extension picks the reader, so back.sgi.png is read as a PNG.
    const auto plugin = makePlugin(std::filesystem::path(fileName).extension().string());
    auto read = plugin->read(file::Path(fileName));
    auto future = read->readVideo(opentime::RationalTime(0, 24));
    // The wait is bounded so that a reader that never answers gives a null image, which the
    // callers assert on, instead of blocking at get(). An exception stored in the future comes out
    // of get().
    if (future.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
        return nullptr;
    }
    return future.get().image;
}

//! Pixels read back from a target, top row first.
struct Pixels {
    int w = 0;
    int h = 0;
    std::vector<float> data;

    //! The quadrant colour the pixel shows most.
    Colour at(int x, int y) const {
        // Four floats a pixel, rows without padding: pixel (4, 3) of a 16 wide picture starts at
        // float (3 * 16 + 4) * 4 = 208. There is no range check, so the caller has to know the
        // size first.
        const float* p = data.data() + (static_cast<size_t>(y) * w + x) * 4;
        // The wide gap between 0.3 and 0.5 leaves room for lossy compression and for formats whose
        // values do not come back as exact zeros and ones. A pixel without one clear primary,
        // white included, falls through to Black.
        if (p[0] > 0.5F && p[1] < 0.3F && p[2] < 0.3F) {
            return Colour::Red;
        }
        if (p[1] > 0.5F && p[0] < 0.3F && p[2] < 0.3F) {
            return Colour::Green;
        }
        if (p[2] > 0.5F && p[0] < 0.3F && p[1] < 0.3F) {
            return Colour::Blue;
        }
        return Colour::Black;
    }
};

std::ostream& operator<<(std::ostream& os, Colour value) {
    // Indexed by the enum's value, so the names must stay in the order of Colour's members.
    // GoogleTest uses this operator to print a colour in a failed comparison.
    static const char* names[] = {"red", "green", "blue", "black"};
    return os << names[static_cast<int>(value)];
}

class ViewTest : public mirelo::test::GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        // A skip inside the base SetUp returns from that function alone, so it has to be asked for
        // here before the context is used.
        if (IsSkipped()) {
            return;
        }
        render = timeline_gl::Render::create(context);
    }

    void TearDown() override {
        // Released before the base class tears down, so the renderer does not outlive what the
        // fixture set up before it. After a skipped SetUp the pointer is null and the reset does
        // nothing.
        render.reset();
        GLTest::TearDown();
    }

    //! Draws the image as a viewer does and reads the frame back.
    Pixels draw(const std::shared_ptr<image::Image>& image) {
        timeline::VideoData video;
        video.size = image->getSize();
        timeline::VideoLayer layer;
        layer.image = image;
        video.layers.push_back(layer);
        const std::vector<timeline::VideoData> videos = {video};
        const timeline::CompareOptions compare;
        // The size comes from the default compare mode and the one video, not from the image
        // directly. expectUpright then checks that it is still 16 by 12, which also shows that
        // nothing was scaled.
        const auto size = timeline::getRenderSize(compare.mode, videos);
        gl::OffscreenBufferOptions options;
        // A float target lets the pixels be read back as floats without rounding to 8 bits.
        options.colorPixelType = image::PixelType::RGBA_F32;
        options.stencilBits = gl::OffscreenStencil::_8;
        auto target = gl::OffscreenBuffer::create(size, options);
        Pixels out;
        out.w = size.w;
        out.h = size.h;
        // For 16 by 12 pixels this is 768 floats. The cast comes first so that the product is
        // computed in size_t and not in int.
        std::vector<float> rows(static_cast<size_t>(size.w) * size.h * 4);
        {
            // glReadPixels reads the bound framebuffer, so the reading has to happen inside this
            // scope, while the binding lives and after render->end().
            gl::OffscreenBufferBinding binding(target);
            render->begin(size);
            render->drawVideo(videos, timeline::getBoxes(compare.mode, videos));
            render->end();
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glReadPixels(0, 0, size.w, size.h, GL_RGBA, GL_FLOAT, rows.data());
        }
        // OpenGL gives the bottom row first.
        const size_t row = static_cast<size_t>(size.w) * 4;
        out.data.resize(rows.size());
        for (int y = 0; y < size.h; ++y) {
            // Picture row y comes from row h - 1 - y of what was read. With rows of 64 floats, the
            // top row takes floats 704 to 767 of the 768. Without this turn the checks would see
            // the picture upside down.
            std::copy(rows.begin() + (size.h - 1 - y) * row, rows.begin() + (size.h - y) * row,
                      out.data.begin() + y * row);
        }
        return out;
    }

    //! Expects the picture the right way up: each quadrant's colour near its centre and at
    //! its outer corner.
    void expectUpright(const Pixels& pixels, const std::string& what) {
        // These asserts guard the fixed positions below, which would read outside the data of a
        // smaller frame. A failed one leaves this function but not the test, so the caller's loop
        // goes on to its next file.
        ASSERT_EQ(width, pixels.w) << what;
        ASSERT_EQ(height, pixels.h) << what;
        // The corner tells which way a picture was turned: blue here means upside down, green
        // means mirrored left to right, black means both. Corners also catch a shift by one pixel
        // that the points near the centres would miss.
        EXPECT_EQ(Colour::Red, pixels.at(0, 0)) << what << ": top-left pixel";
        EXPECT_EQ(Colour::Red, pixels.at(4, 3)) << what;
        EXPECT_EQ(Colour::Green, pixels.at(15, 0)) << what << ": top-right pixel";
        EXPECT_EQ(Colour::Green, pixels.at(11, 3)) << what;
        EXPECT_EQ(Colour::Blue, pixels.at(0, 11)) << what << ": bottom-left pixel";
        EXPECT_EQ(Colour::Blue, pixels.at(4, 8)) << what;
        EXPECT_EQ(Colour::Black, pixels.at(15, 11)) << what << ": bottom-right pixel";
    }

    std::shared_ptr<timeline_gl::Render> render;
};

} // namespace

TEST_F(ViewTest, FilesOfOtherProgramsShowTheirTopLeftPixelAtTheTopLeft) {
    struct Case {
        std::string program;
        std::string extension;
        std::string extra;
    };
    // oiiotool's files are written in one run of it, where the settings a file gives carry over
    // to the files after it: the JPEG's quality comes last.
    const std::vector<Case> cases = {{"oiiotool", ".sgi", ""},
                                     {"oiiotool", ".ppm", ""},
                                     {"oiiotool", ".png", ""},
                                     {"oiiotool", ".tif", ""},
                                     {"oiiotool", ".exr", "-d half"},
                                     {"oiiotool", ".dpx", "-d uint10"},
                                     {"oiiotool", ".jpg", "-d uint8 --quality 100"},
                                     {"convert", ".sgi", ""},
                                     {"convert", ".ppm", ""},
                                     {"convert", ".png", ""},
                                     {"convert", ".tif", ""},
                                     {"convert", ".dpx", ""},
                                     {"convert", ".cin", "-depth 10"}};
    // Files are named after program and extension, as in oiiotool.sgi and convert.sgi, so the two
    // programs do not overwrite each other's files.
    mirelo::test::TempDir dir;
    const bool oiiotool = mirelo::test::haveProgram("oiiotool");
    if (oiiotool) {
        std::vector<std::string> writes;
        for (const auto& c : cases) {
            if ("oiiotool" == c.program) {
                writes.push_back(
                    oiiotoolArguments((dir / (c.program + c.extension)).string(), c.extra));
            }
        }
        // All the oiiotool files exist from here on, so the loop below has just to read them. The
        // ImageMagick files are written one at a time inside the loop.
        ASSERT_EQ(0, mirelo::test::runOiiotool(writes));
    }
    // Counts the files that were really shown. With one of the programs installed its cases are
    // enough for the test to run; it is skipped when there was nothing to draw at all.
    int drawn = 0;
    for (const auto& c : cases) {
        const std::string what = c.program + " " + c.extension;
        const std::string fileName = (dir / (c.program + c.extension)).string();
        if ("oiiotool" == c.program) {
            if (!oiiotool) {
                continue;
            }
        } else if (!mirelo::test::haveProgram(c.program)) {
            continue;
        } else {
            ASSERT_EQ(0, mirelo::test::run(magickCommand(fileName, c.extra))) << what;
        }
        const auto image = readImage(fileName);
        ASSERT_TRUE(image) << what;
        expectUpright(draw(image), what);
        ++drawn;
    }
    if (0 == drawn) {
        MIRELO_SKIP_MISSING() << "neither oiiotool nor ImageMagick is installed";
    }
}

TEST_F(ViewTest, FilesOfTheWritersShowTheirTopLeftPixelAtTheTopLeftInOtherPrograms) {
    if (!mirelo::test::haveProgram("oiiotool")) {
        MIRELO_SKIP_MISSING() << "oiiotool is not installed";
    }
    // The picture is made by oiiotool as a PNG, read, converted to what each writer asks for,
    // written, then turned back into a PNG by oiiotool and shown.
    mirelo::test::TempDir dir;
    // The expected picture comes from another program, so a mistake shared by this engine's own
    // reader and writer cannot cancel itself out.
    const std::string source = (dir / "source.png").string();
    ASSERT_EQ(0, mirelo::test::runOiiotool({oiiotoolArguments(source)}));
    const auto picture = readImage(source);
    ASSERT_TRUE(picture);
    // The copying below walks the source as three bytes a pixel, with rows of 48 bytes starting at
    // the top of the picture. This assert and the next one on mirror.y hold it to that.
    ASSERT_EQ(image::PixelType::RGB_U8, picture->getPixelType());
    ASSERT_TRUE(picture->getInfo().layout.mirror.y);

    const std::vector<std::string> extensions = {".sgi", ".ppm", ".png", ".jpg",
                                                 ".tif", ".exr", ".dpx", ".cin"};
    std::vector<std::string> backs;
    for (const std::string& extension : extensions) {
        const auto plugin = makePlugin(extension);
        // The default request is 8-bit RGB; EXR is asked for half floats with alpha, and DPX and
        // Cineon for 10-bit RGB.
        image::Info wanted(width, height, image::PixelType::RGB_U8);
        if (".exr" == extension) {
            wanted.pixelType = image::PixelType::RGBA_F16;
        } else if (".dpx" == extension || ".cin" == extension) {
            wanted.pixelType = image::PixelType::RGB_U10;
        }
        const image::Info info = plugin->getWriteInfo(wanted);
        // The writer may choose its own layout but has to keep the pixel type, because the switch
        // below fills just the three types asked for here.
        ASSERT_EQ(wanted.pixelType, info.pixelType) << extension;
        // The picture in the writer's layout, filled by picture row and column.
        auto image = image::Image::create(info);
        // Bytes of one row, rounded up to the writer's alignment: 16 * 3 * 1 = 48 for RGB_U8 and
        // 16 * 4 * 2 = 128 for RGBA_F16, before rounding.
        const size_t rowBytes = image::getAlignedByteCount(
            static_cast<size_t>(width) * image::getChannelCount(info.pixelType) *
                std::max(1, image::getBitDepth(info.pixelType) / 8),
            static_cast<size_t>(info.layout.alignment));
        for (int y = 0; y < height; ++y) {
            // With mirror.y set the first row in memory is the top of the picture, otherwise it is
            // the bottom. Picture row 0 thus goes to memory row 0 or to memory row 11.
            const int row = info.layout.mirror.y ? y : height - 1 - y;
            // A 10-bit pixel packs its three channels into one 4-byte word, so its row is 16 * 4 =
            // 64 bytes, which counting whole bytes per channel would not give.
            uint8_t* out = image->getData() + row * (image::PixelType::RGB_U10 == info.pixelType
                                                         ? static_cast<size_t>(width) * 4
                                                         : rowBytes);
            const uint8_t* in = picture->getData() + static_cast<size_t>(y) * width * 3;
            for (int x = 0; x < width; ++x, in += 3) {
                // Each channel is reduced to on or off, then written as the full value or zero of
                // the target type.
                const bool r = in[0] > 127;
                const bool g = in[1] > 127;
                const bool b = in[2] > 127;
                switch (info.pixelType) {
                    case image::PixelType::RGB_U8:
                        out[x * 3 + 0] = r ? 255 : 0;
                        out[x * 3 + 1] = g ? 255 : 0;
                        out[x * 3 + 2] = b ? 255 : 0;
                        break;
                    case image::PixelType::RGB_U10: {
                        // Red takes bits 22 to 31, green 12 to 21 and blue 2 to 11, with the
                        // lowest two bits left at zero. Pure red is 0xFFC00000.
                        uint32_t word =
                            (r ? 1023U << 22 : 0) | (g ? 1023U << 12 : 0) | (b ? 1023U << 2 : 0);
                        // The swap puts the most significant byte first in memory on a
                        // little-endian machine: pure red is then stored as the bytes FF C0 00 00.
                        if (memory::Endian::MSB == info.layout.endian) {
                            word = __builtin_bswap32(word);
                        }
                        std::memcpy(out + x * 4, &word, 4);
                        break;
                    }
                    case image::PixelType::RGBA_F16: {
                        // The offset counts halves, not bytes: pixel 1 starts 4 halves, or 8
                        // bytes, into the row.
                        half* p = reinterpret_cast<half*>(out) + x * 4;
                        p[0] = r ? 1.F : 0.F;
                        p[1] = g ? 1.F : 0.F;
                        p[2] = b ? 1.F : 0.F;
                        p[3] = 1.F;
                        break;
                    }
                    default:
                        break;
                }
            }
        }
        io::Info media;
        media.video.push_back(info);
        // This exact name is handed to oiiotool below, so the 0001 in it and the frame time
        // written, 1 at rate 24, have to stay in step.
        const std::string fileName = (dir / ("written.0001" + extension)).string();
        // The writer is a temporary whose pointer is let go at the end of this statement, before
        // oiiotool opens the file.
        plugin->write(file::Path(fileName), media)
            ->writeVideo(opentime::RationalTime(1, 24), image);
        // Taking channels 0 to 2 drops the alpha that the EXR file carries, and uint8 brings all
        // the formats to the same kind of PNG. Keeping the format's extension inside the name
        // gives every result its own file.
        backs.push_back("'" + fileName + "' -ch 0,1,2 -d uint8 -o '" +
                        (dir / ("back" + extension + ".png")).string() + "'");
    }
    // Turned back into PNGs by one run of oiiotool.
    ASSERT_EQ(0, mirelo::test::runOiiotool(backs));
    for (const std::string& extension : extensions) {
        const auto shown = readImage((dir / ("back" + extension + ".png")).string());
        ASSERT_TRUE(shown) << extension;
        expectUpright(draw(shown), "written " + extension);
    }
}
