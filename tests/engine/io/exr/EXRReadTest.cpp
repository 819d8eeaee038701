/*
 * Runs the EXR reader on files made on the spot by OpenEXR, by oiiotool or byte by byte, and on
 * stored fuzz seeds, then compares the frames with the values written or with OpenEXR's own
 * decoding. Most tests write into a temporary directory, read through readInfo, readFrame or a
 * Probe, and look at pixels through getFloat or getHalf. Damaged files have to be refused with an
 * error and without the process growing by what their headers claim. One test drives the band
 * queue directly; the queue is shared by the process, so that test has to occupy every band thread
 * before it can say anything about order.
 */
#include "tests/engine/io/exr/EXRTestSupport.h"

#include "tests/engine/io/exr/EXRDamaged.h"

#include "engine/core/FileIO.h"
#include "tests/support/TestSupport.h"

#include <OpenEXR/ImfDeepFrameBuffer.h>
#include <OpenEXR/ImfDeepScanLineOutputFile.h>
#include <OpenEXR/ImfInputFile.h>
#include <OpenEXR/ImfRgbaFile.h>
#include <OpenEXR/ImfTileDescriptionAttribute.h>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cmath>
#include <thread>
#include <mutex>
#include <future>
#include <chrono>
#include <atomic>
#include <fstream>
#include <sstream>
#include <tuple>

using namespace vl;
using namespace exrtest;

namespace {

// Reads the k-th channel of a pixel, taking the rows as tightly packed floats. In an RGBA image 8
// pixels wide, channel 2 of pixel (3, 1) is element (1 * 8 + 3) * 4 + 2 = 46. The pixel type is
// not checked, so a caller has to know that the image holds 32-bit floats.
float getFloat(const image::Image& image, int x, int y, int k) {
    const int c = image::getChannelCount(image.getPixelType());
    return reinterpret_cast<const float*>(image.getData())[(y * image.getWidth() + x) * c + k];
}

// The same addressing for images of halves; the value is widened to float on return, which is
// exact.
float getHalf(const image::Image& image, int x, int y, int k) {
    const int c = image::getChannelCount(image.getPixelType());
    return reinterpret_cast<const half*>(image.getData())[(y * image.getWidth() + x) * c + k];
}

std::string readBytes(const std::string& fileName) {
    std::ifstream in(fileName, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

//! Writes RGBA halves (a smooth ramp with some detail) with OpenEXR's RGBA interface.
std::vector<Imf::Rgba> writeRgba(const std::string& fileName, int w, int h,
                                 Imf::Compression compression,
                                 Imf::RgbaChannels channels = Imf::WRITE_RGBA) {
    // The pixels returned are already halves, so the rounding from float has happened before
    // OpenEXR sees them. A lossless compression can therefore be held to an error of exactly zero.
    std::vector<Imf::Rgba> pixels(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            auto& p = pixels[static_cast<size_t>(y) * w + x];
            p.r = static_cast<float>(x) / w;
            p.g = static_cast<float>(y) / h;
            p.b = 0.5F + 0.25F * std::sin(static_cast<float>(x + y) * 0.2F);
            // Alpha falls from 1 at the left edge to just above 0.5 at the right and never reaches
            // zero.
            p.a = 1.F - static_cast<float>(x) / (2.F * w);
        }
    }
    Imf::Header header(w, h);
    header.compression() = compression;
    Imf::RgbaOutputFile out(fileName.c_str(), header, channels);
    // The strides of the RGBA interface count pixels, not bytes: 1 to the next pixel and w to the
    // next row. The header's data window starts at (0, 0), so the base pointer needs no shift.
    out.setFrameBuffer(pixels.data(), 1, w);
    out.writePixels(h);
    // The output file is closed as the function returns, so a caller can open the finished file at
    // once.
    return pixels;
}

} // namespace

// The reader places the data window inside the display window and fills the rest with zero.
TEST(EXRRead, PlacesTheDataWindowInTheDisplayWindowWithZeroFill) {
    struct Case {
        const char* name;
        Imath::Box2i display;
        Imath::Box2i data;
    };
    // The windows are inclusive boxes. In the case named smaller, the display window is 8 x 6
    // pixels and the data window 4 x 3, so 12 of the 48 pixels carry data and the other 36 have to
    // be zero. The two outside cases have no overlap and give a picture of zeros.
    const std::vector<Case> cases = {
        {"equal", box(0, 0, 7, 5), box(0, 0, 7, 5)},
        {"equal away from the origin", box(10, 20, 17, 25), box(10, 20, 17, 25)},
        {"larger", box(0, 0, 7, 5), box(-3, -2, 10, 8)},
        {"smaller", box(0, 0, 7, 5), box(2, 1, 5, 3)},
        {"shifted", box(0, 0, 7, 5), box(4, -3, 11, 2)},
        {"outside horizontally", box(0, 0, 7, 5), box(20, 0, 27, 5)},
        {"outside vertically", box(0, 0, 7, 5), box(0, 9, 7, 12)},
        {"negative display window", box(-4, -4, 3, 1), box(-2, -6, 1, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mirelo::test::TempDir dir;
        const std::string fileName = (dir / "window.exr").string();
        writeParts(fileName, {{c.display, c.data, {"R", "G", "B", "A"}}});
        const auto frame = readFrame(fileName);
        ASSERT_TRUE(frame.image);
        const auto& image = *frame.image;
        ASSERT_EQ(image::PixelType::RGBA_F32, image.getPixelType());
        ASSERT_EQ(c.display.max.x - c.display.min.x + 1, image.getWidth());
        ASSERT_EQ(c.display.max.y - c.display.min.y + 1, image.getHeight());
        // Row 0 of the image is the top line of the display window, as the loop below assumes, and
        // the mirror flag goes with that row order.
        EXPECT_TRUE(image.getInfo().layout.mirror.y);
        for (int y = 0; y < image.getHeight(); ++y) {
            for (int x = 0; x < image.getWidth(); ++x) {
                // Image coordinates become file coordinates by adding the display window's corner,
                // since the samples were written by file position. With the negative display
                // window, image pixel (2, 4) is file pixel (-2, 0), which lies on the left and
                // bottom edges of the data window and still counts as inside.
                const int fx = c.display.min.x + x;
                const int fy = c.display.min.y + y;
                const bool inside = c.data.intersects(Imath::V2i(fx, fy));
                for (int k = 0; k < 4; ++k) {
                    // The channel list is sorted A, B, G, R; the layer is R, G, B, A.
                    const size_t written = static_cast<size_t>(k);
                    const float expected = inside ? sample(fx, fy, written) : 0.F;
                    ASSERT_EQ(expected, getFloat(image, x, y, k)) << x << ", " << y << ", " << k;
                }
            }
        }
    }
}

TEST(EXRRead, ReadsEachCompressionToThePixelsWritten) {
    // The tolerance is zero where the compression gives halves back bit for bit. PXR24 belongs
    // there because it shortens only FLOAT channels; the B44 and DWA families are lossy for halves
    // too.
    struct Case {
        Imf::Compression compression;
        float tolerance;
    };
    const std::vector<Case> cases = {
        {Imf::NO_COMPRESSION, 0.F},     {Imf::RLE_COMPRESSION, 0.F},
        {Imf::ZIPS_COMPRESSION, 0.F},   {Imf::ZIP_COMPRESSION, 0.F},
        {Imf::PIZ_COMPRESSION, 0.F},    {Imf::PXR24_COMPRESSION, 0.F},
        {Imf::B44_COMPRESSION, 0.02F},  {Imf::B44A_COMPRESSION, 0.02F},
        {Imf::DWAA_COMPRESSION, 0.05F}, {Imf::DWAB_COMPRESSION, 0.05F},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.compression));
        mirelo::test::TempDir dir;
        const std::string fileName = (dir / "compression.exr").string();
        // Neither side is a multiple of the block sizes in play, so partial blocks are decoded as
        // well: 45 lines make two ZIP chunks of 16 and one of 13, and 67 pixels leave 3 over after
        // 16 blocks of 4.
        const int w = 67;
        const int h = 45;
        const auto pixels = writeRgba(fileName, w, h, c.compression);
        const auto info = readInfo(fileName);
        ASSERT_EQ(1U, info.video.size());
        // The tag holds the number of the compression in OpenEXR's enumeration as decimal text,
        // not its name.
        EXPECT_EQ(std::to_string(static_cast<int>(c.compression)), info.tags.at("Compression"));
        const auto frame = readFrame(fileName);
        ASSERT_TRUE(frame.image);
        ASSERT_EQ(image::PixelType::RGBA_F16, frame.image->getPixelType());
        float maxError = 0.F;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const auto& p = pixels[static_cast<size_t>(y) * w + x];
                const float expected[] = {p.r, p.g, p.b, p.a};
                for (int k = 0; k < 4; ++k) {
                    // Only the largest error is kept, so a failing compression reports one figure
                    // instead of thousands of pixels.
                    maxError =
                        std::max(maxError, std::abs(expected[k] - getHalf(*frame.image, x, y, k)));
                }
            }
        }
        EXPECT_LE(maxError, c.tolerance);
    }
}

// A frame taller than a band is decoded in bands of whole chunks on several threads at once,
// each band through a file of its own (the chunks start at the top of the data window): the
// pixels are those OpenEXR decodes in one go.
TEST(EXRRead, DecodesTallFramesInBandsAsOpenExrDoesInOneGo) {
    const Imath::Box2i window = box(3, -37, 12, 262);
    const int w = window.max.x - window.min.x + 1;
    const int h = window.max.y - window.min.y + 1;
    struct Case {
        Imf::Compression compression;
        bool damageFails; //!< whether the compression notices damaged data (PIZ does not)
    };
    for (const auto& c : std::vector<Case>{{Imf::ZIPS_COMPRESSION, true},
                                           {Imf::ZIP_COMPRESSION, true},
                                           {Imf::PIZ_COMPRESSION, false},
                                           {Imf::PXR24_COMPRESSION, true},
                                           {Imf::DWAA_COMPRESSION, true},
                                           {Imf::DWAB_COMPRESSION, true}}) {
        SCOPED_TRACE(static_cast<int>(c.compression));
        mirelo::test::TempDir dir;
        const std::string fileName = (dir / "tall.exr").string();
        Part part(window, window, {"R", "G", "B", "A"});
        part.compression = c.compression;
        writeParts(fileName, {part});
        std::vector<float> expected(static_cast<size_t>(w) * h * 4);
        {
            Imf::InputFile input(fileName.c_str());
            Imf::FrameBuffer frameBuffer;
            const char* names[] = {"R", "G", "B", "A"};
            for (int k = 0; k < 4; ++k) {
                // OpenEXR finds a pixel at base + x * xStride + y * yStride using file
                // coordinates, so the base is moved back by the window's corner. Here that is 3 +
                // (-37) * 10 = -367 pixels, which puts the base 367 pixels ahead and brings pixel
                // (3, -37) to the start of the vector. The casts to ptrdiff_t keep the negative
                // offset signed; a bare sizeof would turn the product unsigned.
                char* base = reinterpret_cast<char*>(expected.data() + k) -
                             (static_cast<ptrdiff_t>(window.min.x) +
                              static_cast<ptrdiff_t>(window.min.y) * w) *
                                 static_cast<ptrdiff_t>(4 * sizeof(float));
                frameBuffer.insert(names[k], Imf::Slice(Imf::FLOAT, base, 4 * sizeof(float),
                                                        4 * sizeof(float) * w));
            }
            input.setFrameBuffer(frameBuffer);
            input.readPixels(window.min.y, window.max.y);
        }
        auto probe = Probe::create();
        // A null memory block makes the probe read from the file by its name.
        const auto frame = probe->_readVideo(fileName, nullptr, opentime::RationalTime(0, 24), {});
        ASSERT_TRUE(frame.image);
        ASSERT_EQ(h, frame.image->getHeight());
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                for (int k = 0; k < 4; ++k) {
                    // Equality is exact even for the lossy DWA compressions, because both sides
                    // decode the same stored bytes and only the division into bands differs.
                    ASSERT_EQ(expected[(static_cast<size_t>(y) * w + x) * 4 + k],
                              getFloat(*frame.image, x, y, k))
                        << x << ", " << y << ", " << k;
                }
            }
        }
        // Damage in the last band's data fails the frame once every band is done.
        std::string bytes = readBytes(fileName);
        // The pixel data ends the file, while the header and the offset table stand at its front.
        // Overwriting the last 48 bytes leaves the header whole, so the failure comes from
        // decoding a chunk and not from the checks made on opening.
        for (size_t i = bytes.size() - 48; i < bytes.size(); ++i) {
            bytes[i] = static_cast<char>(0xA5);
        }
        const file::MemoryRead memory(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        if (c.damageFails) {
            // The file on disk is still whole and has the same name, so an exception here also
            // shows that the bytes were taken from the memory block. The probe is the one that has
            // just read the frame successfully.
            EXPECT_THROW(probe->_readVideo(fileName, &memory, opentime::RationalTime(0, 24), {}),
                         std::exception);
        }
    }
}

TEST(EXRRead, BandsRunInTheOrderTheirFramesReadsBeganNotAsTheyCame) {
    // Every band thread busy; the bands of a read that began later come first, then those of
    // one that began before it. Once a single thread is free it runs the earlier read's bands
    // first.
    const size_t threads = exr::getBandThreadCount();
    // With no band thread the blockers could not start, and the wait below would run to its limit.
    ASSERT_GE(threads, 1U);
    std::vector<std::promise<void>> releases(threads);
    std::atomic<size_t> started{0};
    std::vector<std::function<void()>> blockers;
    for (size_t i = 0; i < threads; ++i) {
        // A promise gives out its future only once, and std::function needs a callable that can be
        // copied, so the future is shared and stored in the lambda. The blocker counts itself
        // before it waits, which tells the test that a band thread is now held.
        blockers.emplace_back([&started, go = releases[i].get_future().share()] {
            ++started;
            go.wait();
        });
    }
    // Polls up to a minute and then tests the condition a last time, so a stuck queue fails the
    // assertion instead of hanging the run.
    const auto waitFor = [](const std::function<bool()>& condition) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!condition() && std::chrono::steady_clock::now() < limit) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return condition();
    };
    // runBands returns only when its bands are done, so it is called from a thread of its own and
    // stays there until the last release.
    std::thread blocking([&blockers] { exr::runBands(blockers, exr::takeBandOrder()); });
    ASSERT_TRUE(waitFor([&] { return started == threads; }));
    // The two places in the order are taken before anything is queued, which separates when a read
    // began from when its bands arrive.
    const uint64_t earlier = exr::takeBandOrder();
    const uint64_t later = exr::takeBandOrder();
    std::mutex mutex;
    std::string ran;
    const auto bands = [&mutex, &ran](char name) {
        // A read of three bands, each adding the read's letter to the shared string. The mutex
        // guards the string, since the bands run on the queue's threads.
        return std::vector<std::function<void()>>(3, [&mutex, &ran, name] {
            std::unique_lock<std::mutex> lock(mutex);
            ran += name;
        });
    };
    std::thread second([&] { exr::runBands(bands('b'), later); });
    // The later read's bands have to be in the queue before the earlier read adds its own. Without
    // this wait the two threads could queue in either order and the result would prove nothing.
    ASSERT_TRUE(waitFor([] { return 3U == exr::getQueuedBandCount(); }));
    std::thread first([&] { exr::runBands(bands('a'), earlier); });
    ASSERT_TRUE(waitFor([] { return 6U == exr::getQueuedBandCount(); }));
    // Exactly one thread is let go. It works through the six queued bands alone, so the string
    // shows the order in which they were picked; with two threads free, bands of both reads could
    // overlap.
    releases[0].set_value();
    first.join();
    second.join();
    for (size_t i = 1; i < threads; ++i) {
        // The other blockers are released only after both reads have finished, so that no second
        // thread takes part in the order being checked.
        releases[i].set_value();
    }
    blocking.join();
    EXPECT_EQ("aaabbb", ran);
}

TEST(EXRRead, GivesOneLayerPerPartWithItsViewAndPixels) {
    mirelo::test::TempDir dir;
    const std::string fileName = (dir / "parts.exr").string();
    // The second part's data window leaves out the first row and column of the display window, and
    // the third part has neither a view nor colour.
    writeParts(fileName, {{box(0, 0, 3, 2), box(0, 0, 3, 2), {"R", "G", "B", "A"}, "left"},
                          {box(0, 0, 3, 2), box(1, 1, 3, 2), {"R", "G", "B", "A"}, "right"},
                          {box(0, 0, 3, 2), box(0, 0, 3, 2), {"depth.Z"}}});
    const auto info = readInfo(fileName);
    ASSERT_EQ(3U, info.video.size());
    // A part's view comes before the layer's name, which keeps two parts with the same channels
    // apart.
    EXPECT_EQ("left A,B,G,R", info.video[0].name);
    EXPECT_EQ("right A,B,G,R", info.video[1].name);
    EXPECT_EQ("depth.Z", info.video[2].name);
    EXPECT_EQ(image::PixelType::L_F32, info.video[2].pixelType);
    // The tags are one map for the file, so a single Name remains for the three parts.
    EXPECT_EQ("part2", info.tags.at("Name"));

    const auto right = readFrame(fileName, {{"Layer", "1"}});
    ASSERT_TRUE(right.image);
    EXPECT_EQ(1, right.layer);
    // Pixel (0, 0) lies outside the right view's data window and is filled with zero. In the left
    // view the same pixel holds written data, so this line also tells the two parts apart.
    EXPECT_EQ(0.F, getFloat(*right.image, 0, 0, 0));
    EXPECT_EQ(sample(2, 1, 1), getFloat(*right.image, 2, 1, 1));
    const auto depth = readFrame(fileName, {{"Layer", "2"}});
    ASSERT_TRUE(depth.image);
    EXPECT_EQ(sample(3, 2, 0), getFloat(*depth.image, 3, 2, 0));
}

TEST(EXRRead, GivesTheViewsOfOnePartAsLayers) {
    mirelo::test::TempDir dir;
    const std::string fileName = (dir / "views.exr").string();
    writeParts(
        fileName,
        {{box(0, 0, 3, 2), box(0, 0, 3, 2), {"R", "G", "B", "right.R", "right.G", "right.B"}}});
    const auto info = readInfo(fileName);
    ASSERT_EQ(2U, info.video.size());
    EXPECT_EQ("B,G,R", info.video[0].name);
    EXPECT_EQ("right.R,G,B", info.video[1].name);
    const auto frame = readFrame(fileName, {{"Layer", "1"}});
    ASSERT_TRUE(frame.image);
    // The last argument of sample is the channel's place in the list given to writeParts, where
    // right.G is number 4. In the second layer, made of right.R, right.G and right.B, the same
    // channel is number 1.
    EXPECT_EQ(sample(1, 2, 4), getFloat(*frame.image, 1, 2, 1));
}

TEST(EXRRead, ClampsTheLayerAndReturnsTheTimeAndLayer) {
    mirelo::test::TempDir dir;
    const std::string fileName = (dir / "layers.exr").string();
    writeParts(fileName, {{box(0, 0, 1, 1), box(0, 0, 1, 1), {"R", "G", "B", "depth.Z"}}});
    auto read = exr::Read::create(file::Path(fileName), {}, nullptr, std::weak_ptr<log::System>());
    struct Case {
        const char* layer;
        uint16_t expected;
    };
    // There are two layers, 0 for the colours and 1 for depth. Numbers beyond the ends are
    // clamped, so 99 gives 1 and -3 gives 0. Text without a number counts as 0, and in " 1st" the
    // leading blank and the trailing letters are ignored.
    for (const auto& c : std::vector<Case>{{"1", 1}, {"99", 1}, {"-3", 0}, {"x", 0}, {" 1st", 1}}) {
        SCOPED_TRACE(c.layer);
        const opentime::RationalTime time(7, 24);
        const auto frame = wait(read->readVideo(time, {{"Layer", c.layer}}));
        ASSERT_TRUE(frame.image);
        EXPECT_EQ(c.expected, frame.layer);
        // The frame carries the time that was asked for, even though the file is a single picture
        // without a time of its own.
        EXPECT_EQ(time, frame.time);
        EXPECT_EQ(1 == c.expected ? image::PixelType::L_F32 : image::PixelType::RGB_F32,
                  frame.image->getPixelType());
    }
}

TEST(EXRRead, ConvertsLuminanceChromaToColour) {
    // With WRITE_YC no alpha is stored and the layer has three channels; WRITE_YCA adds alpha as
    // the fourth.
    for (auto channels : {Imf::WRITE_YC, Imf::WRITE_YCA}) {
        SCOPED_TRACE(static_cast<int>(channels));
        mirelo::test::TempDir dir;
        const std::string fileName = (dir / "yca.exr").string();
        const int w = 32;
        const int h = 16;
        const auto pixels = writeRgba(fileName, w, h, Imf::ZIP_COMPRESSION, channels);
        const auto info = readInfo(fileName);
        ASSERT_EQ(1U, info.video.size());
        const bool alpha = Imf::WRITE_YCA == channels;
        EXPECT_EQ(alpha ? image::PixelType::RGBA_F16 : image::PixelType::RGB_F16,
                  info.video[0].pixelType);
        // What OpenEXR itself decodes.
        std::vector<Imf::Rgba> expected(static_cast<size_t>(w) * h);
        // OpenEXR's RGBA interface turns luminance and chroma back into colour itself, which makes
        // it the reference for the reader.
        Imf::RgbaInputFile input(fileName.c_str());
        input.setFrameBuffer(expected.data(), 1, w);
        input.readPixels(0, h - 1);
        const auto frame = readFrame(fileName);
        ASSERT_TRUE(frame.image);
        float maxError = 0.F;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const auto& e = expected[static_cast<size_t>(y) * w + x];
                // Exact equality holds against OpenEXR's result, not against the pixels written:
                // the chroma was stored at half resolution, so the original colours cannot come
                // back exactly.
                ASSERT_EQ(static_cast<float>(e.r), getHalf(*frame.image, x, y, 0));
                ASSERT_EQ(static_cast<float>(e.g), getHalf(*frame.image, x, y, 1));
                ASSERT_EQ(static_cast<float>(e.b), getHalf(*frame.image, x, y, 2));
                if (alpha) {
                    ASSERT_EQ(static_cast<float>(e.a), getHalf(*frame.image, x, y, 3));
                }
                const auto& p = pixels[static_cast<size_t>(y) * w + x];
                // Comparing with the original green catches the one mistake that the comparison
                // above could share, namely that both sides return raw luminance and chroma.
                maxError = std::max(maxError, std::abs(p.g - getHalf(*frame.image, x, y, 1)));
            }
        }
        // Colour, not luminance and chroma: green is near what was written.
        EXPECT_LT(maxError, 0.1F);
    }
}

TEST(EXRRead, OffersLuminanceChromaOnlyWhereItCanBeRead) {
    // Colour is rebuilt from luminance and chroma for the first part only; a later part's
    // luminance-chroma layer is not listed, so no listed layer fails to read.
    mirelo::test::TempDir dir;
    const std::string fileName = (dir / "parts.exr").string();
    const int w = 8;
    const int h = 4;
    // OpenEXR asks for a name and a type in each header of a multi-part file, and the names have
    // to differ; both are set below before the file is opened.
    std::vector<Imf::Header> headers(2, Imf::Header(w, h));
    headers[0].channels().insert("R", Imf::Channel(Imf::HALF));
    headers[0].setName("rgb");
    headers[1].channels().insert("Y", Imf::Channel(Imf::HALF));
    headers[1].channels().insert("RY", Imf::Channel(Imf::HALF, 2, 2));
    headers[1].channels().insert("BY", Imf::Channel(Imf::HALF, 2, 2));
    headers[1].setName("yc");
    for (auto& header : headers) {
        header.setType(Imf::SCANLINEIMAGE);
    }
    {
        Imf::MultiPartOutputFile file(fileName.c_str(), headers.data(), 2);
        std::vector<half> full(static_cast<size_t>(w) * h, half(0.25F));
        // The chroma planes have one sample for 2 x 2 pixels, so 8 x 4 pixels need 4 x 2 = 8
        // values. Zero chroma makes a grey picture.
        std::vector<half> chroma(static_cast<size_t>(w / 2) * (h / 2), half(0.F));
        for (int part = 0; part < 2; ++part) {
            Imf::FrameBuffer frameBuffer;
            frameBuffer.insert(0 == part ? "R" : "Y",
                               Imf::Slice(Imf::HALF, reinterpret_cast<char*>(full.data()),
                                          sizeof(half), sizeof(half) * w));
            if (1 == part) {
                for (const char* name : {"RY", "BY"}) {
                    // With a sampling of 2 OpenEXR divides the coordinates before it applies the
                    // strides, so the row stride is that of the half width plane. Both chroma
                    // channels can use the same buffer because writing only reads from it.
                    frameBuffer.insert(name,
                                       Imf::Slice(Imf::HALF, reinterpret_cast<char*>(chroma.data()),
                                                  sizeof(half), sizeof(half) * (w / 2), 2, 2));
                }
            }
            Imf::OutputPart out(file, part);
            out.setFrameBuffer(frameBuffer);
            out.writePixels(h);
        }
    }
    const auto info = readInfo(fileName);
    // Two parts are in the file but one layer is listed, the R channel of the first part.
    ASSERT_EQ(1U, info.video.size());
    EXPECT_EQ(image::PixelType::L_F16, info.video[0].pixelType);
    // Layer 1 does not exist in this list, so the request is clamped to layer 0 and gives a frame
    // instead of an error.
    for (const std::string layer : {"0", "1"}) {
        const auto frame = readFrame(fileName, {{"Layer", layer}});
        ASSERT_TRUE(frame.image) << layer;
        EXPECT_EQ(0.25F, getHalf(*frame.image, 7, 3, 0));
    }
}

TEST(EXRRead, ReadsInMemoryBlocks) {
    mirelo::test::TempDir dir;
    const std::string fileName = (dir / "memory.exr").string();
    writeParts(fileName, {{box(0, 0, 3, 2), box(1, 0, 3, 2), {"R", "G", "B"}}});
    const std::string bytes = readBytes(fileName);
    const std::vector<file::MemoryRead> memory = {
        file::MemoryRead(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())};
    // The path is a bare name, while the file itself was written in the temporary directory, so
    // the pixels have to come from the memory block. The path still serves to name the source.
    auto read = exr::Read::create(file::Path("memory.exr"), memory, {}, nullptr,
                                  std::weak_ptr<log::System>());
    const auto info = wait(read->getInfo());
    ASSERT_EQ(1U, info.video.size());
    const auto frame = wait(read->readVideo(opentime::RationalTime(0, 24)));
    ASSERT_TRUE(frame.image);
    // Channel 2 is B, and (3, 2) is the last pixel of both windows, so the read has to reach the
    // end of the data.
    EXPECT_EQ(sample(3, 2, 2), getFloat(*frame.image, 3, 2, 2));
}

TEST(EXRRead, RefusesUnsupportedLayersAndWindowsTooLargeForTheFile) {
    mirelo::test::TempDir dir;
    // With the grouping set to All, neighbouring channels of the same type form one layer however
    // many there are. That is how the five channels below end up in a single layer.
    auto probe = Probe::create({{"OpenEXR/ChannelGrouping", "All"}});

    const std::string five = (dir / "five.exr").string();
    writeParts(five, {{box(0, 0, 3, 2), box(0, 0, 3, 2), {"a.p", "a.q", "a.s", "a.t", "a.u"}}});
    // No pixel type takes five channels, so the file is refused while its information is read,
    // before a frame is requested.
    EXPECT_EQ(five + ": Unsupported image type", probe->getInfoError(five));

    // A few hundred bytes cannot stand for 75 GB of pixels.
    const std::string huge = (dir / "huge.exr").string();
    // The data window is a single pixel; it is the display window of 100000 x 100000 that is too
    // large. The picture returned has the size of the display window, so this one has to be
    // checked as well.
    writeParts(huge, {{box(0, 0, 99999, 99999), box(0, 0, 0, 0), {"R", "G", "B", "A"}}});
    EXPECT_EQ(huge + ": Incomplete file", probe->getInfoError(huge));

    // An attribute that claims 2 GB is refused before OpenEXR allocates for it.
    const std::string claims = (dir / "claims.exr").string();
    // The literal is split so that the c of comments is not read as a further digit of the
    // hexadecimal escape before it.
    const char header[] = "\x76\x2f\x31\x01\x02\x00\x00\x00"
                          "comments\0string\0\xff\xff\xff\x7f"
                          "text";
    // The array holds zero bytes, so its length comes from sizeof, less the terminating zero that
    // the compiler adds. The unnamed stream closes at the end of the statement, and the file is
    // complete before the probe opens it.
    std::ofstream(claims, std::ios::binary).write(header, sizeof(header) - 1);
    EXPECT_EQ(claims + ": Incomplete file", probe->getInfoError(claims));

    const std::string truncated = (dir / "truncated.exr").string();
    writeParts(truncated, {{box(0, 0, 3, 2), box(0, 0, 3, 2), {"R"}}});
    std::string bytes = readBytes(truncated);
    // Opening the stream empties the file, so its bytes were read beforehand. Twenty bytes hold
    // the 8 bytes of magic number and version and the start of the first attribute.
    std::ofstream(truncated, std::ios::binary) << bytes.substr(0, 20);
    // Only the presence of an error is checked, not its wording.
    EXPECT_FALSE(probe->getInfoError(truncated).empty());
}

//! The most memory the process has held, in bytes.
uint64_t getPeakMemory() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in kilobytes, hence the factor of 1024. The figure is a high-water
    // mark and never falls, not even when memory is freed.
    return static_cast<uint64_t>(usage.ru_maxrss) * 1024;
}

namespace {

std::string seed(const char* name) {
    std::ifstream file(std::string(MIRELO_FUZZ_SEEDS_DIR "/exr/") + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

} // namespace

TEST(EXRRead, RefusesDamagedFilesBeforeAnythingIsSizedByTheirHeaders) {
    mirelo::test::TempDir dir;
    auto probe = Probe::create();
    // Taken before the first damaged file is opened. As the peak never falls, one comparison after
    // the loop covers every case in it, even if the memory was freed again in between.
    const uint64_t peak = getPeakMemory();
    // The intact deep picture is the base for the deep_cut case. A line of it stores 4 pixels x 2
    // channels x 2 bytes = 16 bytes, so cutting off 4 bytes leaves 12 of the last line's 16 while
    // its chunk header still claims them all.
    const std::string deep = makeDeepFile(makeDeepPicture());
    struct Case {
        std::string name;
        std::string bytes;
    };
    for (const auto& c : std::vector<Case>{
             {"wide_uncompressed", makeWideUncompressedLine()},
             {"wide_zip", makeWideZipLines()},
             {"wide_no_chunks", makeWideLineWithoutChunks()},
             {"wide_luma_chroma", makeWideLumaChromaLine()},
             {"huge_none", makeHugeHalfRGBA(0)},
             {"huge_zip", makeHugeHalfRGBA(3)},
             {"huge_piz", makeHugeHalfRGBA(4)},
             {"huge_dwaa", makeHugeHalfRGBA(8)},
             {"deep_samples", makeDeepSamplesBeyondTheFile()},
             {"deep_cut", deep.substr(0, deep.size() - 4)},
             // A channel list that runs past its attribute's size, named "channels" or not:
             // OpenEXR read on from there and took 1.9 GB or 850 MB.
             {"chlist_past_its_size", seed("chlist-past-its-size.exr")},
             {"other_chlist_past_its_size", seed("other-chlist-past-its-size.exr")}}) {
        SCOPED_TRACE(c.name);
        // Keeps the cases honest: the files have to be tiny, so that a large allocation could only
        // come from what their headers claim.
        EXPECT_LT(c.bytes.size(), 1024U);
        const std::string fileName = (dir / (c.name + ".exr")).string();
        std::ofstream(fileName, std::ios::binary) << c.bytes;
        // Through the file (memory mapped) and through a block of memory, for the media
        // information and for a frame.
        EXPECT_EQ(fileName + ": Incomplete file", probe->getInfoError(fileName));
        const file::MemoryRead memory(reinterpret_cast<const uint8_t*>(c.bytes.data()),
                                      c.bytes.size());
        // Asking for a frame directly has to be refused too, since a caller may do so without
        // reading the information first. The block of memory and the file are tried separately
        // because the bytes reach OpenEXR by different streams.
        EXPECT_THROW(probe->_readVideo(fileName, &memory, opentime::RationalTime(0, 24), {}),
                     std::runtime_error);
        EXPECT_THROW(probe->_readVideo(fileName, nullptr, opentime::RationalTime(0, 24), {}),
                     std::runtime_error);
    }
    // Hundreds of megabytes were asked for before.
    EXPECT_LT(getPeakMemory(), peak + (uint64_t(64) << 20));
}

TEST(EXRRead, ChunkBuffersAreCountedAsOpenExrSizesThem) {
    const auto header =
        [](int w, int h, Imf::Compression compression,
           const std::vector<std::tuple<const char*, Imf::PixelType, int>>& channels, int tile) {
            Imf::Header out(w, h);
            out.compression() = compression;
            for (const auto& [name, type, sampling] : channels) {
                out.channels().insert(name, Imf::Channel(type, sampling, sampling));
            }
            // A tile size of 0 stands for a scan-line header; any larger value makes square tiles
            // of that size.
            if (tile > 0) {
                out.setTileDescription(Imf::TileDescription(tile, tile));
            }
            return out;
        };
    // Being 64 bits wide, this constant carries the products below past the range of int: the PIZ
    // row comes to 32 x 67,108,864 = 2,147,483,648, one more than an int can hold.
    const uint64_t wide = 16777216;
    // The expected size is the lines in a chunk times the bytes of a line, whatever the picture's
    // own height. BY as FLOAT and Y as HALF take 4 + 2 = 6 bytes a pixel, and ZIP packs 16 lines,
    // so the first row gives 16 x 16,777,216 x 6 even though the picture has one line. Half
    // resolution chroma counts half the width on each line, and tiles count at their full size
    // even when the picture is only 64 x 64.
    const struct {
        const char* name;
        Imf::Header header;
        uint64_t bytes;
    } rows[] = {
        // The hand-made header of a damaged file: 16 lines of 16,777,216 pixels, 1.5 GiB.
        {"wide luma and chroma, ZIP",
         header(16777216, 1, Imf::ZIP_COMPRESSION, {{"BY", Imf::FLOAT, 1}, {"Y", Imf::HALF, 1}}, 0),
         16 * wide * 6},
        {"the same line alone, uncompressed",
         header(16777216, 1, Imf::NO_COMPRESSION, {{"BY", Imf::FLOAT, 1}, {"Y", Imf::HALF, 1}}, 0),
         wide * 6},
        {"chroma at half resolution, PIZ",
         header(16777216, 2, Imf::PIZ_COMPRESSION,
                {{"BY", Imf::HALF, 2}, {"RY", Imf::HALF, 2}, {"Y", Imf::HALF, 1}}, 0),
         32 * (wide * 2 + wide / 2 * 4)},
        {"UHD, DWAB",
         header(
             4096, 2160, Imf::DWAB_COMPRESSION,
             {{"A", Imf::HALF, 1}, {"B", Imf::HALF, 1}, {"G", Imf::HALF, 1}, {"R", Imf::HALF, 1}},
             0),
         256 * 4096 * 8},
        {"tiles of 32768 x 32768",
         header(64, 64, Imf::ZIP_COMPRESSION, {{"R", Imf::FLOAT, 1}, {"Z", Imf::UINT, 1}}, 32768),
         uint64_t(32768) * 32768 * 8},
        {"tiles of 64 x 64",
         header(64, 64, Imf::ZIP_COMPRESSION, {{"R", Imf::FLOAT, 1}, {"Z", Imf::UINT, 1}}, 64),
         64 * 64 * 8},
    };
    // A file of a few hundred bytes may make OpenEXR allocate 1 GiB at most.
    const uint64_t limit = exr::getMaxByteCount(419);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.bytes, exr::getChunkBufferSize(row.header));
        // With the limit at 1 GiB the rows of 1.5, 2 and 8 GiB come here, and the other three have
        // to pass. The same function is thus tested on both sides of the limit.
        if (row.bytes > limit) {
            try {
                exr::checkChunkBuffers(row.header, limit, "damaged.exr");
                // Reached only when the check did not throw. Catching the exception by hand, in
                // place of EXPECT_THROW, lets the message be compared as well.
                ADD_FAILURE() << "not refused";
            } catch (const std::runtime_error& error) {
                EXPECT_STREQ("damaged.exr: Incomplete file", error.what());
            }
        } else {
            EXPECT_NO_THROW(exr::checkChunkBuffers(row.header, limit, "fine.exr"));
        }
    }
}

TEST(EXRRead, KeepsReadingWindowsThatTheFileCanHold) {
    // A wide line of one value compresses to almost nothing; the check counts what each
    // compression can reach, so files of real programs still open.
    mirelo::test::TempDir dir;
    for (auto compression :
         {Imf::NO_COMPRESSION, Imf::RLE_COMPRESSION, Imf::ZIPS_COMPRESSION, Imf::ZIP_COMPRESSION,
          Imf::PIZ_COMPRESSION, Imf::PXR24_COMPRESSION, Imf::B44_COMPRESSION, Imf::B44A_COMPRESSION,
          Imf::DWAA_COMPRESSION, Imf::DWAB_COMPRESSION}) {
        SCOPED_TRACE(compression);
        const std::string fileName = (dir / "flat.exr").string();
        const int w = 4096;
        const int h = 3;
        // One colour throughout is the extreme case for the check: 4096 x 3 pixels of 8 bytes are
        // 98,304 bytes of halves, and a good compression leaves very little of them in the file.
        std::vector<Imf::Rgba> pixels(static_cast<size_t>(w) * h, Imf::Rgba(0.5F, 0.5F, 0.5F, 1.F));
        // The first box is the display window and the second the data window. The picture returned
        // is a single pixel, yet the whole line of 4096 has to be accepted as data the file can
        // hold.
        Imf::Header header(Imath::Box2i(Imath::V2i(0, 0), Imath::V2i(0, 0)),
                           Imath::Box2i(Imath::V2i(0, 0), Imath::V2i(w - 1, h - 1)));
        header.compression() = compression;
        {
            Imf::RgbaOutputFile out(fileName.c_str(), header, Imf::WRITE_RGBA);
            out.setFrameBuffer(pixels.data(), 1, w);
            out.writePixels(h);
        }
        const auto frame = readFrame(fileName);
        ASSERT_TRUE(frame.image);
        // The tolerance is for the lossy B44 and DWA compressions, which share this loop with the
        // lossless ones.
        EXPECT_NEAR(0.5F, getHalf(*frame.image, 0, 0, 0), 0.01F);
    }
}

TEST(EXRRead, MatchesOpenEXRDecodingOfTiledAndCroppedFilesFromOiiotool) {
    if (!mirelo::test::haveProgram("oiiotool")) {
        MIRELO_SKIP_MISSING() << "oiiotool is not installed";
    }
    // One run of oiiotool writes every case.
    mirelo::test::TempDir dir;
    // The four outputs come from one chain, where a window set for one file carries on to the next
    // unless it is set again. That is why the full size is put back to 64x40 before the crop.
    ASSERT_EQ(
        0,
        mirelo::test::run(
            "cd " + dir.path().string() +
            " && oiiotool --pattern fill:topleft=0,0,0,1:topright=1,0,0,1:bottomleft=0,1,0,0.5:"
            "bottomright=1,1,1,0 64x40 4 -d half --tile 16 16 --compression zip -o tiled.exr "
            "--scanline --compression dwaa -o scanline.exr --fullsize 50x30+5+5 --compression rle "
            "-o overscan.exr --fullsize 64x40+0+0 --crop 40x20+10+5 --compression piz "
            "-o cropped.exr >/dev/null 2>&1"));
    for (const auto* name : {"tiled.exr", "scanline.exr", "overscan.exr", "cropped.exr"}) {
        SCOPED_TRACE(name);
        const std::string fileName = (dir / name).string();
        Imf::RgbaInputFile input(fileName.c_str());
        const auto d = input.displayWindow();
        const auto w = input.dataWindow();
        const int dw = d.max.x - d.min.x + 1;
        const int dh = d.max.y - d.min.y + 1;
        const int ww = w.max.x - w.min.x + 1;
        const int wh = w.max.y - w.min.y + 1;
        std::vector<Imf::Rgba> pixels(static_cast<size_t>(ww) * wh);
        // The base is shifted so that the data window's corner lands on the first element, this
        // time in pixels. For the cropped file the corner is (10, 5) and the width 40, so the base
        // lies 10 + 5 * 40 = 210 pixels before the vector.
        input.setFrameBuffer(pixels.data() - w.min.x - static_cast<ptrdiff_t>(w.min.y) * ww, 1, ww);
        input.readPixels(w.min.y, w.max.y);
        const auto frame = readFrame(fileName);
        ASSERT_TRUE(frame.image);
        ASSERT_EQ(dw, frame.image->getWidth());
        ASSERT_EQ(dh, frame.image->getHeight());
        for (int y = 0; y < dh; ++y) {
            for (int x = 0; x < dw; ++x) {
                // The frame starts at the display window's corner. In the overscan file that is
                // (5, 5), so frame pixel (0, 0) is compared with data pixel (5, 5), and the data
                // beyond the display window is never looked at.
                const Imath::V2i p(d.min.x + x, d.min.y + y);
                // Outside the data window alpha is expected to be 0 as well, so the surroundings
                // of a cropped picture are transparent and not black.
                Imf::Rgba e(0.F, 0.F, 0.F, 0.F);
                if (w.intersects(p)) {
                    e = pixels[static_cast<size_t>(p.y - w.min.y) * ww + (p.x - w.min.x)];
                }
                const float expected[] = {e.r, e.g, e.b, e.a};
                for (int k = 0; k < 4; ++k) {
                    ASSERT_EQ(expected[k], getHalf(*frame.image, x, y, k))
                        << x << ", " << y << ", " << k;
                }
            }
        }
    }
}

TEST(EXRRead, ReadsDeepFilesFlattened) {
    // Deep scan lines of every compression they allow, written by OpenEXR and by hand, pass the
    // checks and read as OpenEXR composites them.
    mirelo::test::TempDir dir;
    for (auto compression : {Imf::NO_COMPRESSION, Imf::RLE_COMPRESSION, Imf::ZIPS_COMPRESSION}) {
        SCOPED_TRACE(compression);
        const std::string fileName = (dir / "deep.exr").string();
        const int w = 37;
        const int h = 21;
        Imf::Header header(w, h);
        header.compression() = compression;
        // The header has to name the deep scan-line type, as DeepScanLineOutputFile writes no
        // other kind of part.
        header.setType(Imf::DEEPSCANLINE);
        for (const char* name : {"R", "G", "B", "A"}) {
            header.channels().insert(name, Imf::Channel(Imf::HALF));
        }
        header.channels().insert("Z", Imf::Channel(Imf::FLOAT));
        // One sample a pixel, of a colour that tells the pixel; two where x is odd, the
        // nearer one covering the other.
        std::vector<unsigned int> counts(static_cast<size_t>(w) * h);
        std::vector<std::vector<half>> colour(static_cast<size_t>(w) * h);
        std::vector<std::vector<float>> depth(counts.size());
        std::vector<std::vector<half>> alpha(counts.size());
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const size_t i = static_cast<size_t>(y) * w + x;
                // Even columns get one sample and odd ones two. The vectors below hold two values
                // for each pixel regardless, and OpenEXR takes only as many as this count says.
                counts[i] = 1 + (x % 2);
                // The first sample lies at depth 1 with alpha 1 and hides the 0.25 at depth 2
                // completely. A flattened pixel therefore has to equal the first sample; a trace
                // of 0.25 in it would mean that the samples were added up or taken in the wrong
                // order.
                colour[i] = {half(sample(x, y, 0)), half(0.25F)};
                depth[i] = {1.F, 2.F};
                alpha[i] = {half(1.F), half(1.F)};
            }
        }
        // A deep slice does not point at samples but at an array with one pointer a pixel, as the
        // number of samples varies. The pointers lead into the vectors above, which must not be
        // resized until the file is written.
        std::vector<half*> colourPointers(counts.size());
        std::vector<float*> depthPointers(counts.size());
        std::vector<half*> alphaPointers(counts.size());
        for (size_t i = 0; i < counts.size(); ++i) {
            colourPointers[i] = colour[i].data();
            depthPointers[i] = depth[i].data();
            alphaPointers[i] = alpha[i].data();
        }
        {
            Imf::DeepScanLineOutputFile out(fileName.c_str(), header);
            Imf::DeepFrameBuffer buffer;
            // The count slice has to be of type UINT. It tells OpenEXR how many samples to follow
            // from each pointer.
            buffer.insertSampleCountSlice(
                Imf::Slice(Imf::UINT, reinterpret_cast<char*>(counts.data()), sizeof(unsigned int),
                           sizeof(unsigned int) * w));
            for (const char* name : {"R", "G", "B"}) {
                // The x and y strides step from pointer to pointer, and the last argument steps
                // from sample to sample behind one pointer. R, G and B share the same values, so
                // comparing one of them later is enough to know the colour.
                buffer.insert(name, Imf::DeepSlice(Imf::HALF,
                                                   reinterpret_cast<char*>(colourPointers.data()),
                                                   sizeof(half*), sizeof(half*) * w, sizeof(half)));
            }
            buffer.insert("A",
                          Imf::DeepSlice(Imf::HALF, reinterpret_cast<char*>(alphaPointers.data()),
                                         sizeof(half*), sizeof(half*) * w, sizeof(half)));
            buffer.insert("Z",
                          Imf::DeepSlice(Imf::FLOAT, reinterpret_cast<char*>(depthPointers.data()),
                                         sizeof(float*), sizeof(float*) * w, sizeof(float)));
            out.setFrameBuffer(buffer);
            out.writePixels(h);
        }
        const auto frame = readFrame(fileName);
        ASSERT_TRUE(frame.image);
        ASSERT_EQ(w, frame.image->getWidth());
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // The sample was rounded to half when it was written, so the expected value goes
                // through half too before the exact comparison.
                ASSERT_EQ(half(sample(x, y, 0)), half(getHalf(*frame.image, x, y, 0)))
                    << x << ", " << y;
            }
        }
    }
    mirelo::test::TempDir handDir;
    const std::string fileName = (handDir / "hand.exr").string();
    // This is the picture that the damaged cases start from, here left whole. Reading it shows
    // that those cases are refused for their damage and not because a file made by hand is not
    // accepted.
    std::ofstream(fileName, std::ios::binary) << makeDeepFile(makeDeepPicture());
    EXPECT_TRUE(readFrame(fileName).image);
}
