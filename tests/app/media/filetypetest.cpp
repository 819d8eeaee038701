/*
 * Checks how MediaController names a container or image format from a file's leading bytes.
 * Headers built in memory are passed to GetFileType, first with one case per signature and then
 * with headers that match two rules or narrowly miss one. A further test sets the plain lookup
 * against GetFileTypeStrict, on hand-made headers and on seeded random bytes. The last one has
 * ffmpeg write real files and passes their first 128 bytes to the same lookup, so the hand-written
 * signatures are backed by real output.
 */
#include "app/media/mediacontroller.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <random>
#include <vector>

namespace {

//! A 128-byte header: the given bytes at an offset, zeros elsewhere.
struct Header {
    // Bytes that no call sets hold 0xEE, so a rule that needs zero bytes matches when the case
    // writes those zeros itself, as the "ftyp" cases do for their box size.
    std::vector<unsigned char> bytes = std::vector<unsigned char>(128, 0xEE);

    // Returns the header itself so that calls can be chained. There is no bounds check: the offset
    // plus the number of values must stay within 128.
    Header& at(size_t offset, const std::vector<int>& values) {
        for (size_t i = 0; i < values.size(); ++i) {
            bytes[offset + i] = static_cast<unsigned char>(values[i]);
        }
        return *this;
    }
    // Copies the characters without the terminating zero, so text(0, "3gp5") sets bytes 0 to 3 and
    // leaves byte 4 at 0xEE. strlen stops at the first zero, which is why zero bytes go through
    // at().
    Header& text(size_t offset, const char* value) {
        std::memcpy(bytes.data() + offset, value, std::strlen(value));
        return *this;
    }
    // The lookup gets a bare pointer and no length, so the buffer has to be as long as whatever it
    // reads.
    std::string type() { return MediaController::GetFileType(bytes.data()); }
};

// The buffer starts as zeros, so a file shorter than 128 bytes gives its content followed by
// zeros, and one that cannot be opened gives 128 zeros.
std::vector<unsigned char> firstBytes(const std::string& path) {
    std::vector<unsigned char> out(128, 0);
    std::ifstream file(path, std::ios::binary);
    file.read(reinterpret_cast<char*>(out.data()), 128);
    return out;
}

} // namespace

TEST(GetFileType, SignatureTableAnswersEachRule) {
    struct Case {
        const char* name;
        Header header;
        std::string answer;
    };
    // The chained calls return a reference to a temporary Header, which the case copies before the
    // temporary ends. An empty answer means that no rule matched, as for a RIFF file of type
    // "WEBP" or the MPEG start code C0.
    std::vector<Case> cases = {
        {"3gp5", Header().text(0, "3gp5"), "mp4"},
        {"ftyp box 18", Header().at(0, {0, 0, 0, 0x18}).text(4, "ftypqt  "), "mp4"},
        {"ftyp box 20", Header().at(0, {0, 0, 0, 0x20}).text(4, "ftypabcd"), "mp4"},
        {"box 1C mp42 mp41mp42isom",
         Header().at(0, {0, 0, 0, 0x1C}).text(4, "ftypmp42").text(16, "mp41mp42isom"), "mp4"},
        {"box 1C isom", Header().at(0, {0, 0, 0, 0x1C}).text(4, "ftypisom"), "mp4"},
        {"box 1C mp42 zero minor",
         Header().at(0, {0, 0, 0, 0x1C}).text(4, "ftypmp42").at(12, {0, 0, 0, 0}), "mp4"},
        {"matroska at 31", Header().text(31, "matroska"), "mkv"},
        {"EBML", Header().at(0, {0x1A, 0x45, 0xDF, 0xA3}), "mkv"},
        {"moov", Header().text(4, "moov"), "mov"},
        {"mdat", Header().text(4, "mdat"), "mov"},
        {"wide", Header().text(4, "wide"), "mov"},
        {"asf",
         Header().at(0, {0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11, 0xA6, 0xD9, 0x00, 0xAA,
                         0x00, 0x62, 0xCE, 0x6C}),
         "wmv"},
        {"avi", Header().text(0, "RIFF").text(8, "AVI "), "avi"},
        {"wave", Header().text(0, "RIFF").text(8, "WAVE"), "wav"},
        {"other riff", Header().text(0, "RIFF").text(8, "WEBP"), ""},
        {"mpeg b3", Header().at(0, {0, 0, 1, 0xB3}), "mpg"},
        {"mpeg ba", Header().at(0, {0, 0, 1, 0xBA}), "mpg"},
        {"mpeg c0", Header().at(0, {0, 0, 1, 0xC0}), ""},
        {"jpeg", Header().at(0, {0xFF, 0xD8, 0xFF}), "jpg"},
        {"png", Header().at(0, {0x89}).text(1, "PNG"), "png"},
        {"tiff little", Header().text(0, "II*").at(3, {0}), "tif"},
        {"tiff big", Header().text(0, "MM").at(2, {0}).text(3, "*"), "tif"},
        {"id3", Header().text(0, "ID3"), "mp3"},
        {"exr", Header().at(0, {0x76, 0x2F, 0x31, 0x01}), "exr"},
        {"bmp", Header().text(0, "BM"), "bmp"},
        {"pdf", Header().text(0, "%PDF"), "pdf"},
        {"dpx big", Header().text(0, "SDPX"), "dpx"},
        {"dpx little", Header().text(0, "XPDS"), "dpx"},
        {"cineon", Header().at(0, {0x80, 0x2A, 0x5F, 0xD7}), "cin"},
        {"sgi", Header().at(0, {0x01, 0xDA}), "sgi"},
        {"mxf", Header().at(0, {0x06, 0x0E, 0x2B, 0x34}), "mxf"},
        {"aiff", Header().text(0, "FORM").text(8, "AIFF"), "aiff"},
        {"unknown", Header(), ""},
    };
    // The name goes into the failure message because the whole table shares this one expectation.
    for (auto& c : cases) {
        EXPECT_EQ(c.answer, c.header.type()) << c.name;
    }
}

TEST(GetFileType, FtypBoxesThatNoMp4RuleTakesAreMov) {
    // A QuickTime "qt  " brand in a 0x14 box, a 0x1C box with another brand, and a 0x1C
    // "mp42" box with a non-zero minor version all fall through to the "mov" rule.
    EXPECT_EQ("mov", Header().at(0, {0, 0, 0, 0x14}).text(4, "ftypqt  ").type());
    EXPECT_EQ("mov", Header().at(0, {0, 0, 0, 0x1C}).text(4, "ftypM4V ").type());
    // Bytes 12 to 15 are 0, 0, 2, 0, which is 512 read big-endian. The table's "mp42 zero minor"
    // case has the same box size and brand with four zeros there, and answers "mp4".
    EXPECT_EQ("mov",
              Header().at(0, {0, 0, 0, 0x1C}).text(4, "ftypmp42").at(12, {0, 0, 2, 0}).type());
    // The "3gp5" rule comes first even where a later rule would also match.
    EXPECT_EQ("mp4", Header().text(0, "3gp5").text(4, "moov").type());
    // "matroska" at offset 31 is tested before the "moov" rule.
    EXPECT_EQ("mkv", Header().text(4, "moov").text(31, "matroska").type());
}

TEST(GetFileType, StrictTestNeedsMoreThanTwoBytes) {
    // A bare "BM" or 01 DA is a bitmap or an SGI image for the plain test, not for the strict
    // one that decides whether a file is encrypted.
    Header bm = Header().text(0, "BM");
    // The bytes after "BM" are still 0xEE here, which the strict test does not accept as a bitmap
    // header.
    EXPECT_EQ("", MediaController::GetFileTypeStrict(bm.bytes.data()));
    // In a BMP file bytes 6 to 9 are reserved and bytes 14 to 17 hold the little-endian size of
    // the info header, here 40.
    bm.at(6, {0, 0, 0, 0}).at(14, {40, 0, 0, 0});
    EXPECT_EQ("bmp", MediaController::GetFileTypeStrict(bm.bytes.data()));
    Header sgi = Header().at(0, {0x01, 0xDA});
    EXPECT_EQ("", MediaController::GetFileTypeStrict(sgi.bytes.data()));
    // After the SGI magic come the storage byte (1, run-length encoded), the bytes per channel (1)
    // and the big-endian number of dimensions (0, 3).
    sgi.at(2, {1, 1, 0, 3});
    EXPECT_EQ("sgi", MediaController::GetFileTypeStrict(sgi.bytes.data()));
    // The longer signatures answer alike in both tests.
    Header png = Header().at(0, {0x89}).text(1, "PNG");
    EXPECT_EQ("png", MediaController::GetFileTypeStrict(png.bytes.data()));

    // Random bytes behind the two-byte signatures: the plain test takes every one of them for
    // a file, the strict one none.
    std::mt19937 random(7);
    // The generator has a fixed seed and std::mt19937 gives the same sequence on every platform,
    // so the counts below are repeatable and not a matter of chance.
    int plain = 0;
    int strict = 0;
    for (int i = 0; i < 20000; ++i) {
        std::vector<unsigned char> bytes(128);
        for (auto& b : bytes) {
            b = static_cast<unsigned char>(random());
        }
        // Odd rounds get "BM" and even rounds 01 DA, 10000 of each. The other 126 bytes stay
        // random.
        if (i % 2) {
            bytes[0] = 'B';
            bytes[1] = 'M';
        } else {
            bytes[0] = 0x01;
            bytes[1] = 0xDA;
        }
        plain += MediaController::GetFileType(bytes.data()).empty() ? 0 : 1;
        strict += MediaController::GetFileTypeStrict(bytes.data()).empty() ? 0 : 1;
    }
    EXPECT_EQ(20000, plain);
    EXPECT_EQ(0, strict);
}

TEST(GetFileType, FilesMadeByFfmpegAnswerTheirContainer) {
    if (!mirelo::test::haveProgram("ffmpeg")) {
        MIRELO_SKIP_MISSING() << "ffmpeg is not installed";
    }
    mirelo::test::TempDir dir;
    struct Case {
        const char* file;
        const char* options;
        std::string answer;
    };
    // The still images ask for one frame, because the source yields about five (0.2 s at 25 fps)
    // and the file names have no number pattern to spread them over.
    const std::vector<Case> cases = {
        {"a.mp4", "-c:v mpeg4", "mp4"},      {"a.mov", "-c:v mpeg4", "mov"},
        {"a.mkv", "-c:v mpeg4", "mkv"},      {"a.avi", "-c:v mpeg4", "avi"},
        {"a.png", "-frames:v 1", "png"},     {"a.jpg", "-frames:v 1", "jpg"},
        {"a.tif", "-frames:v 1", "tif"},     {"a.exr", "-frames:v 1 -pix_fmt gbrpf32le", "exr"},
        {"a.dpx", "-frames:v 1", "dpx"},     {"a.bmp", "-frames:v 1", "bmp"},
        {"a.mxf", "-c:v mpeg2video", "mxf"},
    };
    for (const auto& c : cases) {
        const std::string path = (dir / c.file).string();
        // A failed ffmpeg command ends the test here, before a missing file could be read as zeros
        // and reported as a wrong type.
        ASSERT_EQ(0, mirelo::test::run(std::string("ffmpeg -v error -y -f lavfi -i "
                                                   "testsrc2=size=64x48:rate=25:duration=0.2 ") +
                                       c.options + " '" + path + "'"))
            << c.file;
        auto bytes = firstBytes(path);
        EXPECT_EQ(c.answer, MediaController::GetFileType(bytes.data())) << c.file;
    }
    // The sound file needs an audio source in place of the test picture, so it stands outside the
    // table.
    const std::string wav = (dir / "a.wav").string();
    ASSERT_EQ(0,
              mirelo::test::run("ffmpeg -v error -y -f lavfi -i sine=duration=0.1 '" + wav + "'"));
    auto bytes = firstBytes(wav);
    EXPECT_EQ("wav", MediaController::GetFileType(bytes.data()));
}
