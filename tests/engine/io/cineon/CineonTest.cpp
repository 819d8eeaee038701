/*
 * Checks Cineon reading and writing at byte level, by round trips and against ImageMagick. Small
 * images whose pixels encode their own position go through the plugin into a temporary folder, and
 * the resulting bytes are compared at fixed offsets or edited and parsed again from memory. There
 * are two read paths: one calls the header parser directly and keeps the exception text, the other
 * goes through the plugin, where a bad frame shows as an empty image. The helpers write and read
 * frame 1, so file names carry the number 0001.
 */
#include "engine/io/cineon/Cineon.h"

#include "engine/core/Error.h"
#include "tests/engine/io/PNMFixture.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstring>
#include <fstream>
#include <sstream>

using namespace vl;

namespace {

// Binary mode keeps the bytes as they are on disk. A file that can't be opened gives an empty
// string, so the caller notices through a size or content check, not through an exception.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Offsets are not range-checked, so the size must be known first. The unsigned pointer keeps bytes
// from 0x80 up from being sign-extended, and the first byte is widened to uint32_t because
// shifting it by 24 as an int could reach the sign bit.
uint32_t getU32BE(const std::string& bytes, size_t offset) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + offset;
    return static_cast<uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
}

// Goes through the integer so that the byte order is settled before the bits are taken as a float.
// For example the bytes 44 7F C0 00 give 1023.
float getF32BE(const std::string& bytes, size_t offset) {
    const uint32_t bits = getU32BE(bytes, offset);
    float out = 0.F;
    std::memcpy(&out, &bits, 4);
    return out;
}

// Stores the highest byte first, with shifts of 24, 16, 8 and 0, so 5 becomes 00 00 00 05. It
// overwrites four existing bytes and never grows the string.
void setU32BE(std::string& bytes, size_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[offset + i] = static_cast<char>(value >> (24 - i * 8));
    }
}

//! A 10-bit image in the writer's layout whose words tell the row and column.
std::shared_ptr<image::Image> makeImage(int w, int h, const image::Tags& tags = {}) {
    // The layout comes from the plugin's own getWriteInfo, because write refuses an image with
    // another byte order or mirroring.
    auto plugin = cineon::Plugin::create(nullptr, std::weak_ptr<log::System>());
    auto image =
        image::Image::create(plugin->getWriteInfo(image::Info(w, h, image::PixelType::RGB_U10)));
    auto* p = reinterpret_cast<uint32_t*>(image->getData());
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Row goes to bits 22 to 31, column to bits 12 to 21, and the constant 1023 to bits 2
            // to 11. Column 2 of row 1 gives 0x00402FFC. Nothing is masked, so both sizes must
            // stay at or below 1024 or the fields run into each other.
            const uint32_t word = (static_cast<uint32_t>(y) << 22) | (x << 12) | (1023U << 2);
            // The swap gives big-endian memory on a little-endian host. The index assumes rows
            // without padding, which holds for four-byte pixels.
            p[y * w + x] = __builtin_bswap32(word); // big-endian in memory
        }
    }
    image->setTags(tags);
    return image;
}

//! Writes one frame through the plugin and returns the file's bytes.
std::string writeImage(const std::shared_ptr<image::Image>& image,
                       const std::filesystem::path& path) {
    // The path given here is what the plugin sees, while the bytes are read back from out.0001.cin
    // in the same folder. Callers must therefore pass a name whose frame 1 is that file.
    auto plugin = cineon::Plugin::create(nullptr, std::weak_ptr<log::System>());
    io::Info info;
    info.video.push_back(image->getInfo());
    auto write = plugin->write(file::Path(path.string()), info);
    // Frame 1 at rate 24 selects the number 0001 in the file name. The rate is not what ends up in
    // the header; that comes from the "Film Frame Rate" tag.
    write->writeVideo(opentime::RationalTime(1, 24), image);
    return readFile(path.parent_path() / "out.0001.cin");
}

// An empty error means the header was accepted. Otherwise it holds the exception's text.
struct Read {
    io::Info info;
    std::string error;
};

Read readBytes(const std::string& bytes) {
    Read out;
    try {
        // Parses from memory, so a test can damage single bytes without writing another file. The
        // name "test.cin" is there because error messages start with it.
        const file::MemoryRead memory(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        cineon::read(file::FileIO::create("test.cin", memory), out.info);
    } catch (const std::exception& e) {
        out.error = e.what();
    }
    return out;
}

// Takes the whole route through the plugin and waits on the returned futures. The requested time
// is fixed at frame 1, and the file info is fetched when the caller passes a place for it.
io::VideoData readFrame(const std::string& fileName, io::Info* info = nullptr) {
    auto plugin = cineon::Plugin::create(nullptr, std::weak_ptr<log::System>());
    auto read = plugin->read(file::Path(fileName));
    if (info) {
        *info = read->getInfo().get();
    }
    return read->readVideo(opentime::RationalTime(1, 24)).get();
}

} // namespace

TEST(Cineon, WritesTheExactHeaderBytes) {
    mirelo::test::TempDir dir;
    const std::string bytes = writeImage(makeImage(3, 2), dir / "out.0001.cin");
    // 3 x 2 pixels of four bytes after a 2048-byte header make 2072 bytes. This is an ASSERT
    // because the lines below index into the string without checks.
    ASSERT_EQ(2048U + 3 * 2 * 4, bytes.size());
    EXPECT_EQ(std::string("\x80\x2A\x5F\xD7", 4), bytes.substr(0, 4));
    EXPECT_EQ(2048U, getU32BE(bytes, 4));
    EXPECT_EQ(1024U, getU32BE(bytes, 8));
    EXPECT_EQ(1024U, getU32BE(bytes, 12));
    EXPECT_EQ(0U, getU32BE(bytes, 16));
    // The header stores the size of the complete file, header included.
    EXPECT_EQ(bytes.size(), getU32BE(bytes, 20));
    EXPECT_EQ(std::string(132, '\0'), bytes.substr(24, 132));
    EXPECT_EQ(std::string(36, '\xFF'), bytes.substr(156, 36));
    EXPECT_EQ(0, bytes[192]);
    EXPECT_EQ(3, bytes[193]);
    for (int i = 0; i < 3; ++i) {
        // Channel records are 28 bytes long and start at 196, so the three used ones lie at 196,
        // 224 and 252. Width and height are repeated in each of them.
        const size_t c = 196 + 28 * i;
        EXPECT_EQ(0, bytes[c]);
        EXPECT_EQ(i + 1, bytes[c + 1]);
        EXPECT_EQ(10, bytes[c + 2]);
        EXPECT_EQ(3U, getU32BE(bytes, c + 4));
        EXPECT_EQ(2U, getU32BE(bytes, c + 8));
        EXPECT_EQ(0.F, getF32BE(bytes, c + 12));
        // 0x7F800000 is the bit pattern of a float infinity, which marks a float that was not set.
        // Comparing bits avoids any doubt about float comparison.
        EXPECT_EQ(0x7F800000U, getU32BE(bytes, c + 16));
        EXPECT_EQ(1023.F, getF32BE(bytes, c + 20));
    }
    // The five unused records, from 280 to 419, must hold unset marks and not zeros, since zero
    // would be a legal value.
    for (int i = 3; i < 8; ++i) {
        const size_t c = 196 + 28 * i;
        EXPECT_EQ(std::string(12, '\xFF'), bytes.substr(c, 12));
        EXPECT_EQ(0x7F800000U, getU32BE(bytes, c + 12));
        EXPECT_EQ(0x7F800000U, getU32BE(bytes, c + 24));
    }
    // The explicit length is needed: the literal starts with a zero byte, so without it the string
    // would be empty.
    EXPECT_EQ(std::string("\x00\x05\x00\x00", 4), bytes.substr(680, 4));
    EXPECT_EQ(0U, getU32BE(bytes, 684));
    EXPECT_EQ(0U, getU32BE(bytes, 688));
    // The lowest 32-bit signed integer is the unset mark for the source offset, where an ordinary
    // negative number is still a valid value.
    EXPECT_EQ(0x80000000U, getU32BE(bytes, 712));
    EXPECT_EQ(0x7F800000U, getU32BE(bytes, 980));
    EXPECT_EQ(0xFFFFFFFFU, getU32BE(bytes, 1028));
    EXPECT_EQ(0x7F800000U, getU32BE(bytes, 1072));
    // 1308 + 740 = 2048, so this filler reaches exactly to the first pixel.
    EXPECT_EQ(std::string(740, '\xFF'), bytes.substr(1308, 740));
    // The buffer's top row comes first, as the header's orientation says, each word as it is.
    EXPECT_EQ(1023U << 2, getU32BE(bytes, 2048));
}

TEST(Cineon, WrittenImagesReadBackWithTheirTagsAndSpeed) {
    mirelo::test::TempDir dir;
    // Covers text, integer pairs, float pairs and the keycode, plus one name the header has no
    // field for. Values are chosen so that their text survives the trip through 32-bit fields
    // unchanged.
    const image::Tags tags = {{"Time", "2026:12:16:22:00:00"}, {"Source Offset", "-12 34"},
                              {"Source File", "scan.cin"},     {"Source Input Pitch", "0.5 0.25"},
                              {"Source Gamma", "1.7"},         {"Keycode", "1:2:300:4:5"},
                              {"Film Format", "Academy"},      {"Film Frame", "86400"},
                              {"Film Frame Rate", "23.976"},   {"Film Slate", "take 2"},
                              {"Other", "not stored"}};
    auto image = makeImage(5, 4, tags);
    writeImage(image, dir / "out.0001.cin");
    io::Info info;
    const auto frame = readFrame((dir / "out.0001.cin").string(), &info);
    ASSERT_TRUE(frame.image);
    EXPECT_EQ(image->getInfo(), frame.image->getInfo());
    EXPECT_EQ(memory::Endian::MSB, frame.image->getInfo().layout.endian);
    EXPECT_TRUE(frame.image->getInfo().layout.mirror.y);
    const auto* in = reinterpret_cast<const uint32_t*>(image->getData());
    const auto* out = reinterpret_cast<const uint32_t*>(frame.image->getData());
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 5; ++x) {
            // Raw words are compared without swapping, which works because both images were just
            // shown to have the same byte order and layout.
            ASSERT_EQ(in[y * 5 + x], out[y * 5 + x]);
        }
    }
    // An unknown tag is dropped on writing without an error, so it is taken out of the expected
    // set.
    auto expected = tags;
    expected.erase("Other");
    // 300 does not fit in one byte: 300 - 256 = 44.
    expected["Keycode"] = "1:2:44:4:5"; // the prefix keeps its low eight bits
    for (const auto& i : expected) {
        // Tags must arrive both on the image and in the file info. The call to at() throws on a
        // missing name, which fails the test.
        EXPECT_EQ(i.second, frame.image->getTags().at(i.first)) << i.first;
        EXPECT_EQ(i.second, info.tags.at(i.first)) << i.first;
    }
    EXPECT_EQ(0U, frame.image->getTags().count("Other"));
    // The rate was stored as a 32-bit float, so the double is narrowed before comparing. It also
    // shows that the speed comes from the header and not from the 24 used when writing.
    EXPECT_FLOAT_EQ(23.976F, static_cast<float>(info.videoTime.start_time().rate()));
}

TEST(Cineon, BothByteOrdersReadTheSame) {
    mirelo::test::TempDir dir;
    const std::string big =
        writeImage(makeImage(4, 3, {{"Film Frame Rate", "25"}}), dir / "out.0001.cin");
    // The same header with every number in the other order, and the words of the pixels.
    std::string little = big;
    cineon::Header header;
    std::memcpy(&header, big.data(), 2048);
    std::memcpy(&header.file.magic, "\xD7\x5F\x2A\x80", 4);
    for (size_t offset : {4,    8,    12,   16,   20,  684, 688, 712, 716, 972, 976, 980,
                          1028, 1032, 1068, 1072, 420, 424, 428, 432, 436, 440, 444, 448}) {
        // These are the four-byte numbers outside the channel records. Text and single-byte fields
        // have no byte order and must stay put.
        std::reverse(little.begin() + offset, little.begin() + offset + 4);
    }
    for (size_t c = 0; c < 8; ++c) {
        // The first four bytes of a record are single-byte values, so swapping starts at 4 and
        // covers the six numbers up to byte 27.
        for (size_t field = 4; field < 28; field += 4) {
            const size_t offset = 196 + 28 * c + field;
            std::reverse(little.begin() + offset, little.begin() + offset + 4);
        }
    }
    // The magic number tells the reader which order the rest is in, so it has to be reversed
    // together with the numbers.
    std::memcpy(&little[0], "\xD7\x5F\x2A\x80", 4);
    const auto a = readBytes(big);
    const auto b = readBytes(little);
    ASSERT_EQ("", a.error);
    ASSERT_EQ("", b.error);
    EXPECT_EQ(memory::Endian::MSB, a.info.video[0].layout.endian);
    EXPECT_EQ(memory::Endian::LSB, b.info.video[0].layout.endian);
    auto layout = b.info.video[0];
    // Byte order is the one expected difference. Setting it equal lets a single comparison cover
    // the remaining fields.
    layout.layout.endian = memory::Endian::MSB;
    EXPECT_EQ(a.info.video[0], layout);
    EXPECT_EQ(a.info.tags, b.info.tags);
    EXPECT_EQ("25", b.info.tags.at("Film Frame Rate"));
}

TEST(Cineon, RefusesBadHeadersWithTheirReasons) {
    mirelo::test::TempDir dir;
    const std::string good = writeImage(makeImage(4, 3), dir / "out.0001.cin");
    // The change is applied to a copy of a valid file. An empty error means the changed file must
    // still be accepted.
    struct Case {
        std::function<void(std::string&)> change;
        std::string error;
    };
    const std::vector<Case> cases = {
        {[](std::string& b) { b[0] = 'x'; }, "test.cin: Bad magic number"},
        {[](std::string& b) { b[193] = 0; }, "test.cin: No image channels"},
        {[](std::string& b) { b[193] = 1; }, "test.cin: Unsupported bit depth"},
        {[](std::string& b) { b[193] = 2; }, "test.cin: Unsupported bit depth"},
        {[](std::string& b) {
             // The fourth record gets the same depth and size as the other three, 10 bits and 4 x
             // 3, so that the channel count is what causes the refusal and not a mismatch between
             // records.
             b[193] = 4;
             b[196 + 28 * 3 + 2] = 10;
             setU32BE(b, 196 + 28 * 3 + 4, 4);
             setU32BE(b, 196 + 28 * 3 + 8, 3);
         },
         "test.cin: Unsupported bit depth"},
        {[](std::string& b) {
             // Depth is changed in all three records. They still agree, so 14 bits itself is what
             // gets refused.
             for (int c = 0; c < 3; ++c) {
                 b[196 + 28 * c + 2] = 14;
             }
         },
         "test.cin: Unsupported bit depth"},
        {[](std::string& b) { setU32BE(b, 196 + 28 + 4, 5); },
         "test.cin: Unsupported image channels"},
        {[](std::string& b) { setU32BE(b, 684, 1); }, "test.cin: Unsupported line padding"},
        {[](std::string& b) { setU32BE(b, 684, 999999); }, "test.cin: Unsupported line padding"},
        {[](std::string& b) { setU32BE(b, 688, 1); }, "test.cin: Unsupported channel padding"},
        {[](std::string& b) { setU32BE(b, 684, 0xFFFFFFFF); }, ""},
        {[](std::string& b) { b.pop_back(); }, "test.cin: Incomplete file"},
        {[](std::string& b) { b += "extra"; }, ""},
        {[](std::string& b) { setU32BE(b, 196 + 4, 0x40000000); },
         "test.cin: Unsupported image channels"},
        {[](std::string& b) {
             for (int c = 0; c < 3; ++c) {
                 // 2^30 by 2^30 pixels at four bytes need 2^62 bytes, which would wrap to 0 in 32
                 // bits. The expected "Incomplete file" shows that the size must be worked out in
                 // wider numbers.
                 setU32BE(b, 196 + 28 * c + 4, 0x40000000);
                 setU32BE(b, 196 + 28 * c + 8, 0x40000000);
             }
         },
         "test.cin: Incomplete file"},
        {[](std::string& b) {
             for (int c = 0; c < 3; ++c) {
                 setU32BE(b, 196 + 28 * c + 4, 0);
             }
         },
         "test.cin: Invalid image size"},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        // Starts from a fresh copy, so that one case's damage doesn't carry over to the next.
        std::string bytes = good;
        cases[i].change(bytes);
        const auto result = readBytes(bytes);
        EXPECT_EQ(cases[i].error, result.error) << i;
        // A refused header must leave the video list empty, not partly filled.
        EXPECT_EQ(cases[i].error.empty() ? 1U : 0U, result.info.video.size()) << i;
    }
    // Cut anywhere, the file gives an error and no crash.
    for (size_t size : {0, 3, 100, 2047, 2048, 2049}) {
        // 2047 stops one byte short of the header, 2048 has the header without pixels, and 2049
        // has one of the 48 pixel bytes.
        EXPECT_NE("", readBytes(good.substr(0, size)).error) << size;
    }
}

TEST(Cineon, TagsComeOnlyFromSetAndValidFields) {
    mirelo::test::TempDir dir;
    std::string bytes = writeImage(makeImage(2, 2), dir / "out.0001.cin");
    EXPECT_TRUE(readBytes(bytes).info.tags.empty());

    std::memcpy(&bytes[132], "2026:12:1622:00:00", 18); // a 12-byte date runs into the time
    // A byte above ASCII in one text field and a control character in the next make both fields
    // invalid, so neither gives a tag.
    std::memcpy(&bytes[720], "\x85scan", 5);
    std::memcpy(&bytes[844], "dev\x01", 4);
    // 1000000 is out of range for an offset and drops the pair, although the 5 beside it is fine.
    setU32BE(bytes, 712, 1000000);
    setU32BE(bytes, 716, 5);
    setU32BE(bytes, 1072, 0);
    auto tags = readBytes(bytes).info.tags;
    // Comparing the complete map proves that none of the spoiled fields left a tag behind.
    EXPECT_EQ(image::Tags({{"Time", "2026:12:1622:00:00"}}), tags);

    // The zero byte now ends the date. The ":00:00" left over from before still sits behind it and
    // must not show up in the tag.
    std::memcpy(&bytes[132], "2026:12:16\0\0", 12);
    // -999999 is just inside the range that 1000000 fell outside of. The second number is still
    // the 5 set above.
    setU32BE(bytes, 712, static_cast<uint32_t>(-999999));
    tags = readBytes(bytes).info.tags;
    EXPECT_EQ("2026:12:16", tags.at("Time"));
    EXPECT_EQ("-999999 5", tags.at("Source Offset"));

    // A frame rate below the smallest usable one gives the default speed.
    mirelo::test::TempDir dir2;
    writeImage(makeImage(2, 2, {{"Film Frame Rate", "0"}}), dir2 / "out.0001.cin");
    io::Info info;
    ASSERT_TRUE(readFrame((dir2 / "out.0001.cin").string(), &info).image);
    EXPECT_EQ(0U, info.tags.count("Film Frame Rate"));
    EXPECT_EQ(24.0, info.videoTime.start_time().rate());
}

TEST(Cineon, TextFieldsAndEnumerations) {
    EXPECT_FALSE(cineon::isValid("", 0));
    EXPECT_FALSE(cineon::isValid("\0abc", 4));
    // Checking stops at the first zero byte, so the control character after it doesn't matter.
    EXPECT_TRUE(cineon::isValid("ab\0\x01", 4));
    EXPECT_FALSE(cineon::isValid("a\x7f", 2));
    EXPECT_FALSE(cineon::isValid("\x80", 1));
    EXPECT_EQ("abcd", cineon::toString("abcdef", 4));
    EXPECT_EQ("ab", cineon::toString("ab\0d", 4));
    EXPECT_EQ("", cineon::toString("abc", 0));
    // The third byte lies beyond the size of 2 passed below and must keep its 'x' in both calls.
    char field[3] = {'x', 'x', 'x'};
    // With the last argument true, room is kept for a terminating zero, so "abc" becomes 'a' and
    // zero. With false the field is filled to the end with "ab".
    EXPECT_EQ(2U, cineon::fromString("abc", field, 2, true));
    EXPECT_EQ(std::string("a\0x", 3), std::string(field, 3));
    EXPECT_EQ(2U, cineon::fromString("abc", field, 2, false));
    EXPECT_EQ(std::string("abx", 3), std::string(field, 3));

    EXPECT_EQ(8U, cineon::getOrientLabels().size());
    EXPECT_EQ("RightLeftBottomTop", cineon::getLabel(cineon::Orient::RightLeftBottomTop));
    EXPECT_EQ("BlueCCIRXA11", cineon::getLabel(cineon::Descriptor::BlueCCIRXA11));
    std::stringstream ss("lefTrighTtopbottom nothing");
    // Starts from a value other than the expected one, so that a parse which changes nothing is
    // noticed.
    cineon::Orient orient = cineon::Orient::BottomTopRightLeft;
    ss >> orient;
    EXPECT_EQ(cineon::Orient::LeftRightTopBottom, orient);
    EXPECT_THROW(ss >> orient, error::ParseError);
    EXPECT_EQ(nlohmann::json("GreenFilmPrint"), nlohmann::json(cineon::Descriptor::GreenFilmPrint));
}

TEST(Cineon, PluginWritesOnlyItsOwnLayout) {
    auto plugin = cineon::Plugin::create(nullptr, std::weak_ptr<log::System>());
    EXPECT_EQ("Cineon", plugin->getName());
    EXPECT_EQ(std::set<std::string>({".cin"}),
              plugin->getExtensions(static_cast<int>(io::FileType::Sequence)));
    EXPECT_TRUE(plugin->getExtensions(static_cast<int>(io::FileType::Movie)).empty());
    const auto good = plugin->getWriteInfo(image::Info(4, 4, image::PixelType::RGB_U10));
    EXPECT_EQ(image::PixelType::None,
              plugin->getWriteInfo(image::Info(4, 4, image::PixelType::RGB_U16)).pixelType);
    // Four copies of the accepted layout, each altered in a single field, so that every refusal
    // has one cause.
    std::vector<image::Info> bad(4, good);
    bad[0].pixelType = image::PixelType::RGB_U16;
    bad[1].layout.mirror.y = false;
    bad[2].layout.endian = memory::Endian::LSB;
    bad[3].name = "Other";
    for (const auto& layout : bad) {
        io::Info info;
        info.video.push_back(layout);
        try {
            plugin->write(file::Path("/tmp/out.cin"), info);
            // Reached when write returns normally. It records a failure and lets the remaining
            // layouts run.
            ADD_FAILURE();
        } catch (const std::exception& e) {
            EXPECT_EQ(std::string("/tmp/out.cin: Unsupported video"), e.what());
        }
    }
    EXPECT_THROW(plugin->write(file::Path("/tmp/out.cin"), io::Info()), std::runtime_error);

    // A malformed keycode makes the write fail.
    mirelo::test::TempDir dir;
    // The keycode has four parts, where the round trip above uses five.
    EXPECT_ANY_THROW(writeImage(makeImage(2, 2, {{"Keycode", "1:2:3:4"}}), dir / "out.0001.cin"));
}

TEST(Cineon, UnreadableFramesGiveEmptyFrames) {
    mirelo::test::TempDir dir;
    std::string bytes = writeImage(makeImage(4, 3), dir / "out.0001.cin");
    // The temporary stream closes at the end of the statement, so the shortened file is complete
    // on disk before it is read.
    std::ofstream(dir / "out.0001.cin", std::ios::binary) << bytes.substr(0, bytes.size() - 1);
    const auto frame = readFrame((dir / "out.0001.cin").string());
    EXPECT_FALSE(frame.image);
    EXPECT_FALSE(readFrame((dir / "missing.0001.cin").string()).image);
}

TEST(Cineon, ReadsEveryRGBBitDepthWrittenByImageMagick) {
    if (!std::filesystem::exists("/usr/bin/convert")) {
        MIRELO_SKIP_MISSING() << "ImageMagick is not installed";
    }
    // An odd width pads the rows of 8-bit samples, and leaves those of 16-bit words unpadded.
    const int w = 37;
    const int h = 21;
    mirelo::test::TempDir dir;
    const std::string source = (dir / "source.ppm").string();
    // The size in this command must agree with w and h. The gradient runs from top to bottom, and
    // the -fx term adds a change along the row, so swapped or shifted columns are noticed.
    ASSERT_EQ(0, mirelo::test::run("/usr/bin/convert -size 37x21 gradient:red-blue "
                                   "-fx 'u+0.37*i/w-0.21*j/h' -depth 16 " +
                                   source));
    struct Case {
        int depth;
        image::PixelType pixelType;
    };
    for (const auto& c : std::vector<Case>{{8, image::PixelType::RGB_U8},
                                           {10, image::PixelType::RGB_U10},
                                           {12, image::PixelType::RGB_U16},
                                           {16, image::PixelType::RGB_U16}}) {
        SCOPED_TRACE(c.depth);
        const std::string depth = std::to_string(c.depth);
        const std::string cin = (dir / ("im" + depth + ".0001.cin")).string();
        const std::string raw = (dir / ("im" + depth + ".rgb")).string();
        // Declared as log data, the codes are stored as they are; ImageMagick's own decode
        // of the file, scaled to 16 bits, is the reference.
        ASSERT_EQ(0,
                  mirelo::test::run("/usr/bin/convert " + source + " -set colorspace Log -depth " +
                                    depth + " " + cin + " && /usr/bin/convert " + cin +
                                    " -set colorspace sRGB -depth 16 -endian LSB rgb:" + raw));
        // Raw output has no header, so its length must be 37 x 21 x 3 samples of two bytes, or
        // 4662.
        const std::string reference = readFile(raw);
        ASSERT_EQ(static_cast<size_t>(w * h * 3 * 2), reference.size());
        const auto frame = readFrame(cin);
        ASSERT_TRUE(frame.image);
        const auto& info = frame.image->getInfo();
        ASSERT_EQ(c.pixelType, info.pixelType);
        ASSERT_EQ(w, info.size.w);
        ASSERT_EQ(h, info.size.h);
        const bool msb = memory::Endian::MSB == info.layout.endian;
        const auto planes = image::getPlanes(info);
        const int max = (1 << c.depth) - 1;
        for (int y = 0; y < h; ++y) {
            // Rows are stepped by the plane's byte count. 37 pixels of 8-bit samples take 111
            // bytes, and with padding the next row starts later.
            const uint8_t* row = frame.image->getData() + y * planes[0].rowByteCount;
            for (int x = 0; x < w; ++x) {
                for (int k = 0; k < 3; ++k) {
                    int value = 0;
                    if (8 == c.depth) {
                        value = row[x * 3 + k];
                    } else if (10 == c.depth) {
                        uint32_t word = 0;
                        std::memcpy(&word, row + x * 4, 4);
                        // Shifts are 22, 12 and 2 for red, green and blue, after the word is
                        // brought to the host's little-endian order.
                        value = ((msb ? __builtin_bswap32(word) : word) >> (22 - k * 10)) & 0x3FF;
                    } else {
                        const uint8_t* p = row + (x * 3 + k) * 2;
                        const int sample = msb ? (p[0] << 8 | p[1]) : (p[1] << 8 | p[0]);
                        // Drops the bits added by widening. A 12-bit 0xABC is held as 0xABCA, and
                        // shifting by 4 gives 0xABC again.
                        value = sample >> (16 - c.depth);
                        // 12 bits are widened over the whole 16-bit range.
                        ASSERT_EQ(c.depth < 16 ? (value << 4 | value >> 8) : value, sample);
                    }
                    const size_t i = (static_cast<size_t>(y) * w + x) * 3 + k;
                    const int wide = static_cast<uint8_t>(reference[i * 2]) |
                                     static_cast<uint8_t>(reference[i * 2 + 1]) << 8;
                    // Scales to the code range with rounding: at 10 bits 32768 gives 512. At 16
                    // bits the product reaches 65535 x 65535, which needs the 64-bit type.
                    ASSERT_EQ((int64_t(wide) * max + 32767) / 65535, value)
                        << x << ", " << y << ", " << k;
                }
            }
        }
    }
}

TEST(Cineon, ReadsFilesWrittenByImageMagick) {
    if (!std::filesystem::exists("/usr/bin/convert")) {
        MIRELO_SKIP_MISSING() << "ImageMagick is not installed";
    }
    mirelo::test::TempDir dir;
    const std::string source = (dir / "source.ppm").string();
    const std::string cin = (dir / "im.0001.cin").string();
    // Declared as log data, the codes are stored as they are.
    ASSERT_EQ(0, mirelo::test::run("/usr/bin/convert -size 37x21 gradient:red-blue -depth 16 " +
                                   source + " && /usr/bin/convert " + source +
                                   " -set colorspace Log -depth 10 " + cin));
    const auto expected = mirelo::test::readPNM(source);
    const auto frame = readFrame(cin);
    ASSERT_TRUE(frame.image);
    ASSERT_EQ(37, frame.image->getWidth());
    ASSERT_EQ(21, frame.image->getHeight());
    const auto* p = reinterpret_cast<const uint32_t*>(frame.image->getData());
    // A flat index is enough because 37 four-byte pixels leave no gap between rows.
    for (size_t i = 0; i < 37 * 21; ++i) {
        uint32_t word = p[i];
        if (memory::Endian::MSB == frame.image->getInfo().layout.endian) {
            word = __builtin_bswap32(word);
        }
        for (size_t c = 0; c < 3; ++c) {
            const int value = (word >> (22 - c * 10)) & 0x3FF;
            const int reference = (expected.samples[i * 3 + c] * 1023 + 32767) / 65535;
            // Allows two codes of 1023 for rounding in the conversion by the other program.
            ASSERT_NEAR(reference, value, 2) << i << " " << c;
        }
    }
}
