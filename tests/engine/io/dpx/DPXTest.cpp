/*
 * Checks DPX reading and writing in both byte orders, by exact header bytes, round trips, damaged
 * headers and files made by oiiotool and ImageMagick. Generated images go through the plugin into
 * a temporary folder; tests then inspect the bytes, patch single fields and parse them again,
 * either directly from memory, which gives the error text, or through the plugin, which gives an
 * empty image on failure. Comparisons across depths and byte orders first turn pixels into plain
 * 16-bit samples. Patches are written in host order, so they fit the writer's default
 * little-endian files.
 */
#include "engine/io/dpx/DPX.h"

#include "engine/core/Error.h"
#include "tests/engine/io/PNMFixture.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <sstream>

using namespace vl;

namespace {

// A file that can't be opened gives an empty string and no exception, so callers find out by
// checking size or content.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Replaces any earlier content. The temporary stream closes at the end of the statement, so the
// file can be read straight afterwards.
void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Copies the bytes out, since an offset into a string need not be aligned for T. There is no range
// check. The flag really means "reverse the bytes": it reads big-endian data on a little-endian
// host, and getSamples passes its own swap decision through it.
template <typename T>
T get(const std::string& bytes, size_t offset, bool big = false) {
    T out;
    std::memcpy(&out, bytes.data() + offset, sizeof(T));
    if (big) {
        memory::endian(&out, 1, sizeof(T));
    }
    return out;
}

// Name T at the call. A plain 2 would be taken as a four-byte int, so writing it at 770 would also
// wipe half of the width at 772.
template <typename T>
void set(std::string& bytes, size_t offset, T value) {
    std::memcpy(&bytes[offset], &value, sizeof(T));
}

std::shared_ptr<dpx::Plugin> getPlugin() {
    return dpx::Plugin::create(nullptr, std::weak_ptr<log::System>());
}

//! A 10-bit image in the writer's layout whose words tell the row and column.
std::shared_ptr<image::Image> makeImage(int w, int h, const image::Tags& tags = {}) {
    auto image = image::Image::create(
        getPlugin()->getWriteInfo(image::Info(w, h, image::PixelType::RGB_U10)));
    // Words are stored in host order, unlike the Cineon layout, and the index relies on four-byte
    // pixels leaving no padding.
    auto* p = reinterpret_cast<uint32_t*>(image->getData());
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Row and column are cut to ten bits so that large images don't spill into the
            // neighbouring field. Row 1024 therefore looks like row 0, and row 69999 is stored as
            // 367.
            p[y * w + x] =
                (static_cast<uint32_t>(y & 0x3FF) << 22) | ((x & 0x3FF) << 12) | (7U << 2);
        }
    }
    image->setTags(tags);
    return image;
}

//! Writes one frame through the plugin to "out.0001.dpx" and returns the file's bytes.
std::string writeImage(const std::shared_ptr<image::Image>& image, const mirelo::test::TempDir& dir,
                       const io::Options& options = {}) {
    // The options choose byte order and version; without them the plugin's defaults apply.
    // Repeated calls with the same folder replace the file, so keep the returned bytes if they are
    // needed later.
    io::Info info;
    info.video.push_back(image->getInfo());
    auto write = getPlugin()->write(file::Path((dir / "out.0001.dpx").string()), info, options);
    // Frame 1 selects 0001 in the name. The 24 is just the rate of the time value; the header's
    // speed comes from the tags.
    write->writeVideo(opentime::RationalTime(1, 24), image);
    return readFile(dir / "out.0001.dpx");
}

// Holds the parsed info, or the exception's text if parsing failed. An empty error means success.
struct Read {
    io::Info info;
    std::string error;
};

Read readBytes(const std::string& bytes) {
    Read out;
    try {
        // No file is involved, which makes it cheap to try many damaged headers. The name
        // "test.dpx" turns up at the start of the expected messages.
        const file::MemoryRead memory(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        dpx::read(file::FileIO::create("test.dpx", memory), out.info);
    } catch (const std::exception& e) {
        out.error = e.what();
    }
    return out;
}

// Reads frame 1 through the plugin and waits for the result. Failures arrive as a frame without an
// image, so callers must test for that before using it.
io::VideoData readFrame(const std::string& fileName, io::Info* info = nullptr) {
    auto read = getPlugin()->read(file::Path(fileName));
    if (info) {
        *info = read->getInfo().get();
    }
    return read->readVideo(opentime::RationalTime(1, 24)).get();
}

//! The image's samples in the file's row order, scaled to 16 bits.
std::vector<uint16_t> getSamples(const std::shared_ptr<image::Image>& image) {
    std::vector<uint16_t> out;
    const auto& info = image->getInfo();
    const auto planes = image::getPlanes(info);
    // Samples are swapped when the image's order differs from the host's, so two images with
    // opposite byte orders give equal lists.
    const bool swap = info.layout.endian != memory::getEndian();
    const int channels = image::getChannelCount(info.pixelType);
    const int depth = image::getBitDepth(info.pixelType);
    for (int y = 0; y < info.size.h; ++y) {
        // Rows are found through the plane's byte count, because rows of 8-bit samples may be
        // padded at the end.
        const uint8_t* row = image->getData() + y * planes[0].rowByteCount;
        for (int x = 0; x < info.size.w; ++x) {
            if (10 == depth) {
                uint32_t word = get<uint32_t>(
                    std::string(reinterpret_cast<const char*>(row + x * 4), 4), 0, swap);
                for (int c = 0; c < 3; ++c) {
                    // The three components sit at bits 22, 12 and 2, and the two lowest bits are
                    // unused.
                    const uint32_t v = (word >> (22 - c * 10)) & 0x3FF;
                    // Stretches 0 to 1023 over 0 to 65535 with rounding, so 512 becomes 32800 and
                    // 1023 becomes 65535.
                    out.push_back(static_cast<uint16_t>(std::lround(v * 65535.0 / 1023.0)));
                }
            } else {
                for (int c = 0; c < channels; ++c) {
                    if (8 == depth) {
                        // 257 repeats the byte in both halves, so 255 becomes exactly 65535 and 1
                        // becomes 0x0101.
                        out.push_back(row[x * channels + c] * 257);
                    } else {
                        // Copied with memcpy since the row is a byte pointer with no promise of
                        // alignment for a 16-bit read.
                        uint16_t v = 0;
                        std::memcpy(&v, row + (x * channels + c) * 2, 2);
                        out.push_back(swap ? __builtin_bswap16(v) : v);
                    }
                }
            }
        }
    }
    return out;
}

} // namespace

TEST(DPX, WritesTheExactHeaderBytes) {
    mirelo::test::TempDir dir;
    const std::string lsb = writeImage(makeImage(3, 2), dir);
    // The 2048-byte header and six four-byte pixels make 2072 bytes. It is an ASSERT because the
    // reads below don't check their offsets.
    ASSERT_EQ(2048U + 3 * 2 * 4, lsb.size());
    // The same four letters appear as "SDPX" in the big-endian file further down; their order is
    // how the two kinds are told apart.
    EXPECT_EQ("XPDS", lsb.substr(0, 4));
    EXPECT_EQ(2048U, get<uint32_t>(lsb, 4));
    // The length of 8 is given because the zero bytes after the version belong to the expected
    // value.
    EXPECT_EQ(std::string("V2.0\0\0\0\0", 8), lsb.substr(8, 8));
    EXPECT_EQ(lsb.size(), get<uint32_t>(lsb, 16));
    EXPECT_EQ(0U, get<uint32_t>(lsb, 20));
    // The two header parts, 1664 and 384, add up to the 2048 stored as the pixel offset.
    EXPECT_EQ(1664U, get<uint32_t>(lsb, 24));
    EXPECT_EQ(384U, get<uint32_t>(lsb, 28));
    EXPECT_EQ(0U, get<uint32_t>(lsb, 32));
    EXPECT_EQ(std::string(624, '\0'), lsb.substr(36, 624));
    EXPECT_EQ(0U, get<uint32_t>(lsb, 660));
    EXPECT_EQ(0, get<uint16_t>(lsb, 768));
    EXPECT_EQ(1, get<uint16_t>(lsb, 770));
    EXPECT_EQ(3U, get<uint32_t>(lsb, 772));
    EXPECT_EQ(2U, get<uint32_t>(lsb, 776));
    EXPECT_EQ(0U, get<uint32_t>(lsb, 780));
    EXPECT_EQ(0U, get<uint32_t>(lsb, 784));
    // All bits set is the mark for an unset number, while the zeros around it are real values.
    EXPECT_EQ(0xFFFFFFFFU, get<uint32_t>(lsb, 788));
    EXPECT_EQ(1023U, get<uint32_t>(lsb, 792));
    // Four single-byte fields: other tests here change the component type at 800 and the bit depth
    // at 803, which is 10 here.
    EXPECT_EQ(std::string("\x32\x01\x00\x0A", 4), lsb.substr(800, 4));
    EXPECT_EQ(1, get<uint16_t>(lsb, 804));
    EXPECT_EQ(0, get<uint16_t>(lsb, 806));
    EXPECT_EQ(2048U, get<uint32_t>(lsb, 808));
    EXPECT_EQ(0U, get<uint32_t>(lsb, 812));
    EXPECT_EQ(0U, get<uint32_t>(lsb, 816));
    // The first image element starts at 780 and is 72 bytes long, so 32 bytes of it remain. Seven
    // unused elements and 52 bytes of padding follow, ending at 1408.
    EXPECT_EQ(std::string(32 + 72 * 7 + 52, '\xFF'), lsb.substr(820, 32 + 72 * 7 + 52));
    EXPECT_EQ(std::string(188, '\0'), lsb.substr(1432, 188));
    EXPECT_EQ(std::string(44, '\xFF'), lsb.substr(1620, 44));
    EXPECT_EQ(std::string(48, '\0'), lsb.substr(1664, 48));
    // 1864 + 184 = 2048, so the unset fields reach up to the pixels.
    EXPECT_EQ(std::string(184, '\xFF'), lsb.substr(1864, 184));
    // The buffer's top row comes first, as the header's orientation says.
    EXPECT_EQ(7U << 2, get<uint32_t>(lsb, 2048));

    // Little-endian must be the default, so naming it changes no byte.
    EXPECT_EQ(lsb, writeImage(makeImage(3, 2), dir, {{"DPX/Endian", "LSB"}}));

    // The option's label is matched without regard to case.
    const std::string msb = writeImage(makeImage(3, 2), dir, {{"DPX/Endian", "msb"}});
    ASSERT_EQ(lsb.size(), msb.size());
    EXPECT_EQ("SDPX", msb.substr(0, 4));
    for (size_t offset : {4, 16, 24, 28, 772, 776, 792, 808}) {
        // Reading the second file with swapped bytes must give the same number, so the two differ
        // in storage order alone at these offsets.
        EXPECT_EQ(get<uint32_t>(lsb, offset), get<uint32_t>(msb, offset, true)) << offset;
    }
    EXPECT_EQ(1, get<uint16_t>(msb, 770, true));
    EXPECT_EQ(1, get<uint16_t>(msb, 804, true));
    // Pixel words have to be swapped along with the header, since one magic number speaks for the
    // whole file.
    EXPECT_EQ(get<uint32_t>(lsb, 2048), get<uint32_t>(msb, 2048, true));

    const std::string v1 = writeImage(makeImage(3, 2), dir, {{"DPX/Version", "1.0"}});
    EXPECT_EQ(std::string("V1.0\0\0\0\0", 8), v1.substr(8, 8));
    // Version 1.0 stores 1 in the two bytes before the bit depth. The 2.0 file above has 1 and 0
    // there.
    EXPECT_EQ(1, v1[801]);
    EXPECT_EQ(1, v1[802]);
    EXPECT_EQ(0, lsb[802]);
}

TEST(DPX, BothByteOrdersReadBackEqual) {
    mirelo::test::TempDir dir;
    // One value for many of the header's fields: text, integers, float pairs, the keycode and the
    // timecode. The texts must be in the form the reader prints, such as "1e-07", because they are
    // compared as strings.
    const image::Tags tags = {{"Time", "2026:12:16:22:00:00"},
                              {"Creator", "Mirelo"},
                              {"Project", "Review"},
                              {"Copyright", "none"},
                              {"Source Offset", "12 34"},
                              {"Source Center", "1.5 2.5"},
                              {"Source Size", "1920 1080"},
                              {"Source File", "scan.dpx"},
                              {"Source Time", "2026:12:15:10:00:00"},
                              {"Source Input Device", "scanner"},
                              {"Source Input Serial", "42"},
                              {"Source Border", "1 2 3 4"},
                              {"Source Pixel Aspect", "1 1"},
                              {"Source Scan Size", "24.89 18.67"},
                              {"Keycode", "12:34:567890:1234:56"},
                              {"Film Format", "Academy"},
                              {"Film Frame", "86400"},
                              {"Film Sequence", "100"},
                              {"Film Hold", "2"},
                              {"Film Frame Rate", "23.976"},
                              {"Film Shutter", "180"},
                              {"Film Frame ID", "A001"},
                              {"Film Slate", "take 2"},
                              {"Timecode", "01:02:03:04"},
                              {"TV Interlace", "1"},
                              {"TV Field", "2"},
                              {"TV Video Signal", "3"},
                              {"TV Sample Rate", "13.5 6.75"},
                              {"TV Frame Rate", "25"},
                              {"TV Time Offset", "1e-07"},
                              {"TV Gamma", "2.2"},
                              {"TV Black Level", "64"},
                              {"TV Black Gain", "1.1"},
                              {"TV Breakpoint", "0.5"},
                              {"TV White Level", "940"},
                              {"TV Integration Times", "0.02"}};
    auto image = makeImage(70, 3, tags);
    for (const std::string endian : {"LSB", "MSB"}) {
        // A folder of its own for each byte order, so a failed write can't be hidden by the
        // previous round's file.
        mirelo::test::TempDir dir;
        writeImage(image, dir, {{"DPX/Endian", endian}});
        io::Info info;
        const auto frame = readFrame((dir / "out.0001.dpx").string(), &info);
        ASSERT_TRUE(frame.image) << endian;
        auto layout = image->getInfo();
        // The read image keeps the file's byte order. The expected layout is therefore the written
        // one with that single field replaced.
        layout.layout.endian = "MSB" == endian ? memory::Endian::MSB : memory::Endian::LSB;
        EXPECT_EQ(layout, frame.image->getInfo());
        EXPECT_EQ(layout, info.video.at(0));
        // Rows come back in the same memory order, top row first.
        EXPECT_EQ(getSamples(image), getSamples(frame.image)) << endian;
        for (const auto& i : tags) {
            // A tag that was lost makes at() throw, which also fails the test.
            EXPECT_EQ(i.second, info.tags.at(i.first)) << endian << " " << i.first;
        }
        // Compared as floats, because the header keeps 23.976 in 32 bits. The film rate wins over
        // the "TV Frame Rate" of 25 that is set as well.
        EXPECT_FLOAT_EQ(23.976F, static_cast<float>(info.videoTime.start_time().rate()));
    }
}

TEST(DPX, FrameRatesThatAreNoSpeedFallBack) {
    const std::optional<float> unset;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The film rate is tried first, then the TV rate, then 24. Zero, negative, NaN, infinite and
    // tiny rates count as missing: a film rate of 0 beside a TV rate of 25 gives 25, and 0 in both
    // gives 24.
    const struct {
        std::optional<float> film;
        std::optional<float> tv;
        double rate;
    } cases[] = {{unset, 25.F, 25.0},   {30.F, 25.F, 30.0}, {unset, unset, 24.0}, {0.F, 25.F, 25.0},
                 {-24.F, unset, 24.0},  {nan, unset, 24.0}, {inf, 50.F, 50.0},    {0.F, 0.F, 24.0},
                 {1e-45F, unset, 24.0}, {1e-7F, 60.F, 60.0}};
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        mirelo::test::TempDir dir;
        std::string bytes = writeImage(makeImage(2, 2), dir);
        // A case without a value leaves the field as the writer stored it, which tests the real
        // unset mark.
        if (c.film) {
            set<float>(bytes, 1724, *c.film);
        }
        if (c.tv) {
            // This offset lies in the part from 1864 on that the writer fills with 0xFF bytes.
            set<float>(bytes, 1940, *c.tv);
        }
        writeFile(dir / "out.0001.dpx", bytes);
        io::Info info;
        // A useless rate may change the speed but must not stop the frame from loading.
        ASSERT_TRUE(readFrame((dir / "out.0001.dpx").string(), &info).image) << i;
        EXPECT_EQ(c.rate, info.videoTime.start_time().rate()) << i;
    }
}

TEST(DPX, KeycodesThatAreNotNumbersAreLeftOut) {
    mirelo::test::TempDir dir;
    std::string bytes = writeImage(makeImage(2, 2, {{"Keycode", "1:2:3:4:5"}}), dir);
    EXPECT_EQ("1:2:3:4:5", readBytes(bytes).info.tags.at("Keycode"));
    // Puts letters over two bytes of the stored keycode. The header test shows that these bytes
    // belong to a text area of zeros when no keycode is given.
    std::memcpy(&bytes[1670], "ab", 2);
    writeFile(dir / "out.0001.dpx", bytes);
    const auto result = readBytes(bytes);
    EXPECT_EQ("", result.error);
    // The damaged keycode is left out without an error, and the frame below still loads. On
    // writing, by contrast, a malformed tag throws.
    EXPECT_EQ(0U, result.info.tags.count("Keycode"));
    EXPECT_TRUE(readFrame((dir / "out.0001.dpx").string()).image);
}

TEST(DPX, BadOptionsFailBeforeAFileIsMade) {
    mirelo::test::TempDir dir;
    for (const auto& options :
         std::vector<io::Options>{{{"DPX/Endian", "big"}}, {{"DPX/Version", "3.0"}}}) {
        io::Info info;
        info.video.push_back(makeImage(2, 2)->getInfo());
        // Creating the writer succeeds even with a bad option. The option is parsed when a frame
        // is written, so the exception is expected there.
        auto write = getPlugin()->write(file::Path((dir / "out.0001.dpx").string()), info, options);
        EXPECT_THROW(write->writeVideo(opentime::RationalTime(1, 24), makeImage(2, 2)),
                     error::ParseError);
        // The options must be parsed before the file is opened, or a failed write would leave an
        // empty file behind.
        EXPECT_FALSE(std::filesystem::exists(dir / "out.0001.dpx"));
    }
    // A malformed tag fails before anything is written.
    EXPECT_ANY_THROW(writeImage(makeImage(2, 2, {{"Film Frame", "x"}}), dir));
    // Two parts where a timecode such as "01:02:03:04" has four.
    EXPECT_ANY_THROW(writeImage(makeImage(2, 2, {{"Timecode", "1:2"}}), dir));
}

TEST(DPX, RefusesBadHeadersWithTheirReasons) {
    mirelo::test::TempDir dir;
    const std::string good = writeImage(makeImage(4, 3), dir);
    // Most rows change one field of a valid 4 x 3 file. Component type 6 is refused here because
    // the depth is 10 bits; LayoutsByPackingAndOrientation accepts it at 8 and 16. At 812, 4 bytes
    // of padding are refused but the unset mark passes. A width of 0x40000000 times four bytes is
    // 2^32, which would wrap to 0 in 32-bit arithmetic, so it must end as an incomplete file.
    const struct {
        std::function<void(std::string&)> change;
        std::string error;
    } cases[] = {
        {[](std::string& b) { b[0] = 'Y'; }, "test.dpx: Bad magic number"},
        {[](std::string& b) { set<uint16_t>(b, 770, 2); }, "test.dpx: Unsupported file"},
        {[](std::string& b) { b[803] = 12; }, "test.dpx: Unsupported file"},
        {[](std::string& b) { b[800] = 6; }, "test.dpx: Unsupported file"},
        {[](std::string& b) { b[800] = 51; }, "test.dpx: Unsupported file"},
        {[](std::string& b) { set<uint16_t>(b, 804, 2); }, "test.dpx: Unsupported file"},
        {[](std::string& b) { set<uint16_t>(b, 806, 1); }, "test.dpx: Unsupported file"},
        {[](std::string& b) { set<uint32_t>(b, 812, 4); }, "test.dpx: Unsupported file"},
        {[](std::string& b) { set<uint32_t>(b, 812, 0xFFFFFFFF); }, ""},
        {[](std::string& b) { b.pop_back(); }, "test.dpx: Incomplete file"},
        {[](std::string& b) { set<uint32_t>(b, 4, 0x7FFFFFFF); }, "test.dpx: Incomplete file"},
        {[](std::string& b) { set<uint32_t>(b, 772, 0x40000000); }, "test.dpx: Incomplete file"},
        {[](std::string& b) { set<uint32_t>(b, 772, 0xFFFFFFFF); }, "test.dpx: Invalid image size"},
        {[](std::string& b) { set<uint32_t>(b, 776, 0); }, "test.dpx: Invalid image size"},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Edits go into a new copy, so the cases don't depend on their order.
        std::string bytes = good;
        cases[i].change(bytes);
        const auto result = readBytes(bytes);
        EXPECT_EQ(cases[i].error, result.error) << i;
        // A refused file must not leave a video entry in the info.
        EXPECT_EQ(cases[i].error.empty() ? 1U : 0U, result.info.video.size()) << i;
    }
    for (size_t size : {0, 3, 767, 768, 2047, 2048, 2049}) {
        // The sizes straddle the edges: 767 and 768 around the start of the image fields, 2047 and
        // 2048 around the header's end, and 2049 with a single pixel byte.
        EXPECT_NE("", readBytes(good.substr(0, size)).error) << size;
    }
    // Through the sequence reader a truncated frame is an empty frame.
    writeFile(dir / "out.0001.dpx", good.substr(0, good.size() - 1));
    EXPECT_FALSE(readFrame((dir / "out.0001.dpx").string()).image);
}

TEST(DPX, LayoutsByPackingAndOrientation) {
    mirelo::test::TempDir dir;
    std::string bytes = writeImage(makeImage(4, 3), dir);
    // The unpatched file is checked first. Its orientation is 0, which means mirrored in y and not
    // in x.
    auto layout = readBytes(bytes).info.video.at(0);
    EXPECT_EQ(image::PixelType::RGB_U10, layout.pixelType);
    EXPECT_EQ(4, layout.layout.alignment);
    EXPECT_TRUE(layout.layout.mirror.y);
    EXPECT_FALSE(layout.layout.mirror.x);
    for (const auto& c : std::vector<std::pair<uint16_t, image::Mirror>>{
             {1, {true, true}}, {2, {false, false}}, {3, {true, false}}, {5, {false, false}}}) {
        std::string b = bytes;
        // The orientation is a 16-bit field at 768. Values 1 to 3 give the other mirror
        // combinations, and 5, which is outside those, falls back to no mirroring.
        set<uint16_t>(b, 768, c.first);
        EXPECT_EQ(c.second, readBytes(b).info.video.at(0).layout.mirror) << c.first;
    }
    // 8-bit and 16-bit components fill their words either way.
    std::string b = bytes + std::string(4 * 3 * 2, '\0');
    // Twelve pixels of three 16-bit components need 72 bytes where the 10-bit file has 48, hence
    // the 24 bytes added above. Without them the file would count as incomplete.
    b[803] = 16;
    set<uint16_t>(b, 804, 0);
    EXPECT_EQ(image::PixelType::RGB_U16, readBytes(b).info.video.at(0).pixelType);
    set<uint16_t>(b, 804, 1);
    EXPECT_EQ(image::PixelType::RGB_U16, readBytes(b).info.video.at(0).pixelType);
    // One component per pixel needs just 24 bytes. The bytes left over are no error.
    b[800] = 6;
    EXPECT_EQ(image::PixelType::L_U16, readBytes(b).info.video.at(0).pixelType);
    b[803] = 8;
    EXPECT_EQ(image::PixelType::L_U8, readBytes(b).info.video.at(0).pixelType);
}

TEST(DPX, UnpacksBitPacked10BitRows) {
    // Three pixels of a row fill 90 bits: three words, components from the lowest bit up.
    std::vector<uint32_t> words(3 * 2, 0);
    // Includes 1023, 512 and 256 so that a lost or misplaced bit at either end of a component
    // shows.
    const uint32_t values[2][9] = {{1, 2, 3, 1023, 512, 256, 5, 6, 7},
                                   {100, 200, 300, 400, 500, 600, 700, 800, 900}};
    for (int y = 0; y < 2; ++y) {
        for (size_t i = 0, bit = 0; i < 9; ++i, bit += 10) {
            // Widened to 64 bits first, so that bits pushed past the word's end are kept for the
            // next word.
            const uint64_t v = static_cast<uint64_t>(values[y][i]) << (bit % 32);
            words[y * 3 + bit / 32] |= static_cast<uint32_t>(v);
            // Ten bits starting after bit 22 don't fit in the word. The fourth value, 1023, starts
            // at bit 30: two bits stay in the first word and eight go to the second. The seventh
            // starts at bit 28 and is split as well.
            if (bit % 32 > 22) {
                words[y * 3 + bit / 32 + 1] |= static_cast<uint32_t>(v >> 32);
            }
        }
    }
    std::vector<uint32_t> out(6);
    dpx::unpack10(reinterpret_cast<const uint8_t*>(words.data()), out.data(), 3, 2, false);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            // The first component must land in the highest bits, so 1, 2, 3 become 0x0040200C.
            EXPECT_EQ((values[y][x * 3] << 22) | (values[y][x * 3 + 1] << 12) |
                          (values[y][x * 3 + 2] << 2),
                      out[y * 3 + x]);
        }
    }
    // Swaps the input in place, so it has to come after the first unpacking. With the flag set,
    // the result must match the earlier one.
    memory::endian(words.data(), words.size(), 4);
    std::vector<uint32_t> swapped(6);
    dpx::unpack10(reinterpret_cast<const uint8_t*>(words.data()), swapped.data(), 3, 2, true);
    EXPECT_EQ(out, swapped);
}

TEST(DPX, WritesEveryRowOfATallImageOnce) {
    mirelo::test::TempDir dir;
    const std::string bytes = writeImage(makeImage(1, 70000), dir);
    // The exact size shows that no row was left out or written twice.
    ASSERT_EQ(2048U + 70000 * 4, bytes.size());
    for (int y : {0, 1, 1023, 1024, 69999}) {
        // Column 0 holds the row and the constant 7. Rows 1023 and 1024 sit on both sides of the
        // ten-bit wrap, so they hold 1023 and 0, and row 69999 holds 367.
        EXPECT_EQ(static_cast<uint32_t>(y & 0x3FF) << 22 | 7U << 2,
                  get<uint32_t>(bytes, 2048 + y * 4))
            << y;
    }
}

TEST(DPX, PluginAndEnumerations) {
    auto plugin = getPlugin();
    EXPECT_EQ("DPX", plugin->getName());
    EXPECT_EQ(std::set<std::string>({".dpx"}),
              plugin->getExtensions(static_cast<int>(io::FileType::Sequence)));
    const auto good = plugin->getWriteInfo(image::Info(4, 4, image::PixelType::RGB_U10));
    // Each copy of the accepted layout gets one wrong field. The refusal comes from write itself,
    // before any frame is passed.
    std::vector<image::Info> bad(2, good);
    bad[0].pixelType = image::PixelType::RGB_U16;
    bad[1].layout.alignment = 1;
    for (const auto& layout : bad) {
        io::Info info;
        info.video.push_back(layout);
        try {
            plugin->write(file::Path("/tmp/out.dpx"), info);
            // Runs when no exception came, and records the failure without ending the loop.
            ADD_FAILURE();
        } catch (const std::exception& e) {
            EXPECT_EQ(std::string("/tmp/out.dpx: Unsupported video"), e.what());
        }
    }
    EXPECT_EQ(std::vector<std::string>({"1.0", "2.0"}), dpx::getVersionLabels());
    EXPECT_EQ(13U, dpx::getTransferEnums().size());
    EXPECT_EQ("ZHomogeneous", dpx::getLabel(dpx::Transfer::ZHomogeneous));
    EXPECT_EQ("TypeB", dpx::getLabel(dpx::Components::TypeB));
    EXPECT_EQ("LeftRightBottomTop", dpx::getLabel(dpx::Orient::LeftRightBottomTop));
    // Starts at Auto so that a conversion which does nothing would be caught.
    dpx::Endian endian = dpx::Endian::Auto;
    nlohmann::json("lsb").get_to(endian);
    EXPECT_EQ(dpx::Endian::LSB, endian);
    // "big" is no label for a byte order, the same word that BadOptionsFailBeforeAFileIsMade uses.
    EXPECT_THROW(nlohmann::json("big").get_to(endian), error::ParseError);
}

TEST(DPX, ReadsFilesWrittenByOtherTools) {
    if (!mirelo::test::haveProgram("oiiotool") || !std::filesystem::exists("/usr/bin/convert")) {
        MIRELO_SKIP_MISSING() << "oiiotool or ImageMagick is not installed";
    }
    mirelo::test::TempDir dir;
    const std::string d = dir.path().string() + "/";
    // Each corner has its own colour and alpha, so mirrored rows, swapped channels or a lost alpha
    // change the samples.
    const std::string pattern =
        "--pattern fill:topleft=1,0,0,1:topright=0,1,0,0.5:bottomleft=0,0,1,0.25:"
        "bottomright=1,1,1,0 37x21 4";
    // The name is also the file's stem, and its first letter picks the tool. For 'o', make holds
    // arguments for a shared oiiotool run; otherwise it is a full shell command.
    struct Case {
        std::string name;
        std::string make;
        image::PixelType pixelType;
    };
    const std::vector<Case> cases = {
        {"o8", pattern + " --ch R,G,B -d uint8 -o " + d + "o8.0001.dpx", image::PixelType::RGB_U8},
        {"o16", pattern + " --ch R,G,B -d uint16 -o " + d + "o16.0001.dpx",
         image::PixelType::RGB_U16},
        {"o8a", pattern + " -d uint8 -o " + d + "o8a.0001.dpx", image::PixelType::RGBA_U8},
        {"o16a", pattern + " -d uint16 -o " + d + "o16a.0001.dpx", image::PixelType::RGBA_U16},
        {"o10", pattern + " --ch R,G,B -d uint10 -o " + d + "o10.0001.dpx",
         image::PixelType::RGB_U10},
        {"o10p",
         pattern + " --ch R,G,B -d uint10 --attrib dpx:Packing Packed -o " + d + "o10p.0001.dpx",
         image::PixelType::RGB_U10},
        {"i8", "/usr/bin/convert -size 37x21 gradient:red-blue -depth 8 " + d + "i8.0001.dpx",
         image::PixelType::RGB_U8},
        {"i16", "/usr/bin/convert -size 37x21 gradient:red-blue -depth 16 " + d + "i16.0001.dpx",
         image::PixelType::RGB_U16},
        {"i8a",
         "/usr/bin/convert -size 37x21 gradient:red-blue -alpha set -channel A -fx 0.5 -depth 8 " +
             d + "i8a.0001.dpx",
         image::PixelType::RGBA_U8},
        {"i16a",
         "/usr/bin/convert -size 37x21 gradient:red-blue -alpha set -channel A -fx 0.5 -depth 16 " +
             d + "i16a.0001.dpx",
         image::PixelType::RGBA_U16},
        {"i10", "/usr/bin/convert -size 37x21 gradient:red-blue -depth 10 " + d + "i10.0001.dpx",
         image::PixelType::RGB_U10},
    };
    // The reference: oiiotool's decode of its own files (through TIFF, as its 16-bit PNM
    // output is not reliable), and for ImageMagick's files the image it was given (its decoder
    // converts the samples by the transfer characteristic). oiiotool writes its files in one
    // run and decodes them in another.
    std::vector<std::string> writes;
    std::vector<std::string> decodes;
    for (const auto& c : cases) {
        if ('o' == c.name[0]) {
            const std::string file = d + c.name + ".0001.dpx";
            writes.push_back(c.make);
            decodes.push_back(file + " --ch R,G,B -d uint16 -o " + d + c.name + ".tif");
            // Alpha goes to a separate file, because the colour reference is later turned into a
            // PPM, which has no alpha.
            if (4 == image::getChannelCount(c.pixelType)) {
                decodes.push_back(file + " --ch A -d uint16 -o " + d + c.name + "a.tif");
            }
        }
    }
    ASSERT_EQ(0, mirelo::test::runOiiotool(writes));
    // Must follow the writing run, since it reads the files made there.
    ASSERT_EQ(0, mirelo::test::runOiiotool(decodes));
    for (const auto& c : cases) {
        const std::string file = d + c.name + ".0001.dpx";
        const bool alpha = 4 == image::getChannelCount(c.pixelType);
        std::string decode;
        if ('o' == c.name[0]) {
            decode = "/usr/bin/convert " + d + c.name + ".tif -depth 16 " + d + c.name + ".ppm";
            if (alpha) {
                decode +=
                    " && /usr/bin/convert " + d + c.name + "a.tif -depth 16 " + d + c.name + ".pgm";
            }
        } else {
            // ImageMagick's files are made here one at a time, just before their reference.
            ASSERT_EQ(0, mirelo::test::run(c.make)) << c.make;
            // The gradient is drawn again at the file's own depth, so that both sides are rounded
            // to the same steps before they are compared.
            decode = "/usr/bin/convert -size 37x21 gradient:red-blue -depth " +
                     std::to_string(image::getBitDepth(c.pixelType)) + " " + d + c.name + ".ppm";
        }
        ASSERT_EQ(0, mirelo::test::run(decode)) << decode;
        const auto rgb = mirelo::test::readPNM(d + c.name + ".ppm");
        // Alpha has a reference image for oiiotool's files alone; for the others the PNM stays
        // empty and must not be indexed.
        const bool checkAlpha = alpha && 'o' == c.name[0];
        const auto a =
            checkAlpha ? mirelo::test::readPNM(d + c.name + ".pgm") : mirelo::test::PNM();
        ASSERT_EQ(37, rgb.w) << c.name;

        const auto frame = readFrame(file);
        ASSERT_TRUE(frame.image) << c.name;
        EXPECT_EQ(c.pixelType, frame.image->getPixelType()) << c.name;
        const auto samples = getSamples(frame.image);
        const size_t channels = alpha ? 4 : 3;
        // 37 x 21 pixels give 2331 samples with three channels or 3108 with four. The loop below
        // relies on this length.
        ASSERT_EQ(37U * 21 * channels, samples.size()) << c.name;
        // Measured in 16-bit steps. 10-bit codes don't scale evenly to 65535, so rounding may
        // differ by one; 8-bit and 16-bit samples must match exactly.
        const int tolerance = 10 == image::getBitDepth(c.pixelType) ? 1 : 0;
        int worst = 0;
        for (size_t i = 0; i < 37 * 21; ++i) {
            for (size_t k = 0; k < channels; ++k) {
                if (3 == k && !checkAlpha) {
                    // ImageMagick's alpha is one value over the whole image.
                    worst = std::max(worst, std::abs(samples[3] - samples[i * channels + k]));
                    // Skips the reference lookup, which has no alpha samples in this case.
                    continue;
                }
                const int reference = k < 3 ? rgb.samples[i * 3 + k] : a.samples[i];
                // The 16-bit samples are promoted to int before subtracting, so a negative
                // difference is handled by abs and doesn't wrap.
                worst = std::max(worst, std::abs(reference - samples[i * channels + k]));
            }
        }
        // Checking the largest difference once per file gives one message instead of thousands.
        EXPECT_LE(worst, tolerance) << c.name;
    }
}
