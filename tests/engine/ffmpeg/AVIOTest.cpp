/*
 * Tests the I/O callbacks that feed FFmpeg from memory and from AES-256-CTR encrypted files, and
 * the protocol list chosen from a path. The encrypted files come from the openssl command line, so
 * the decryption is compared with a separate implementation. Some tests call the seek and read
 * callbacks directly on a context that keeps the position between calls; others pass the key and
 * IV as options and go through the reader or the input.
 */
#include "engine/ffmpeg/AVIO.h"

#include "tests/engine/ffmpeg/Fixtures.h"

#include <cstring>
#include <future>
#include <random>

using namespace mirelo::test;
using namespace mirelo::test::ffmpeg;
using opentime::RationalTime;

namespace {

// 32 raw key bytes and 8 raw IV bytes, as the options hold them.
const std::string key = "0123456789abcdefghijklmnopqrstuv";
const std::string iv = "ivbytes!";

std::string toHex(const std::string& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    // Unsigned, because a negative char would index before the digits. The byte 0x69 gives "69".
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

//! Encrypts with the OpenSSL command line: the counter block is the IV then the block number.
bool encrypt(const std::string& in, const std::string& out) {
    // The 8 IV bytes give 16 hex digits and the 16 zeros complete the 32 digits of the counter
    // block, so block numbers start at 0.
    return 0 == run("openssl enc -aes-256-ctr -K " + toHex(key) + " -iv " + toHex(iv) +
                    "0000000000000000 -in " + in + " -out " + out);
}

} // namespace

TEST(FFmpegAVIO, MemoryReadAndSeekClampToTheData) {
    const uint8_t data[] = {1, 2, 3, 4, 5};
    vl::ffmpeg::AVIOBufferData buffer(data, sizeof(data));
    uint8_t out[8] = {};
    EXPECT_EQ(3, vl::ffmpeg::avIOBufferRead(&buffer, out, 3));
    EXPECT_EQ(3, out[2]);
    // Only two of the five bytes are left, so a request for eight is cut to 2. The next read
    // reports the end as AVERROR_EOF, not as 0.
    EXPECT_EQ(2, vl::ffmpeg::avIOBufferRead(&buffer, out, 8));
    EXPECT_EQ(5, out[1]);
    EXPECT_EQ(AVERROR_EOF, vl::ffmpeg::avIOBufferRead(&buffer, out, 8));
    EXPECT_EQ(5, vl::ffmpeg::avIOBufferSeek(&buffer, 0, AVSEEK_SIZE));
    // A seek past the end is accepted and returned as given; the read after it finds no data.
    EXPECT_EQ(100, vl::ffmpeg::avIOBufferSeek(&buffer, 100, SEEK_SET));
    EXPECT_EQ(AVERROR_EOF, vl::ffmpeg::avIOBufferRead(&buffer, out, 1));
    // The call returns the -4 it was given, but the position is held at 0: the next read yields
    // the first byte.
    EXPECT_EQ(-4, vl::ffmpeg::avIOBufferSeek(&buffer, -4, SEEK_SET));
    EXPECT_EQ(1, vl::ffmpeg::avIOBufferRead(&buffer, out, 1));
    EXPECT_EQ(1, out[0]);
    EXPECT_EQ(AVERROR_EOF, vl::ffmpeg::avIOBufferRead(&buffer, out, -1));
}

TEST(FFmpegAVIO, CounterBlockHoldsIVThenBlockNumber) {
    uint8_t out[16];
    vl::ffmpeg::avIOBufferBuildCounterIV("abc", out, 0x0102030405060708ULL);
    // A short IV is padded with zeros to 8 bytes, and the block number follows with its highest
    // byte first.
    const uint8_t expected[16] = {'a', 'b', 'c', 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(0, std::memcmp(expected, out, 16));
    // A long IV is cut to 8 bytes: '8' and '9' are dropped and do not run into the block number.
    vl::ffmpeg::avIOBufferBuildCounterIV("0123456789", out, 1);
    EXPECT_EQ('7', out[7]);
    EXPECT_EQ(0, out[8]);
    EXPECT_EQ(1, out[15]);
}

TEST(FFmpegAVIO, DecryptingReadsMatchThePlainBytesAtAnyPosition) {
    TempDir dir;
    const std::string plain = (dir / "plain.bin").string();
    const std::string encrypted = (dir / "encrypted.bin").string();
    // 20011 is 1250 blocks of 16 bytes and 11 more, so the file ends in a partial block.
    ASSERT_EQ(0, run("head -c 20011 /dev/urandom > " + plain));
    ASSERT_TRUE(encrypt(plain, encrypted));
    const auto bytes = readBytes(plain);
    vl::ffmpeg::AVIODecryptContext context;
    context.key = key;
    context.iv = iv;
    context.file = std::fopen(encrypted.c_str(), "rb");
    ASSERT_TRUE(context.file);
    // The force flag may be combined with the size request and must not hide it.
    EXPECT_EQ(20011, vl::ffmpeg::avIOBufferSeekDecrypt(&context, 0, AVSEEK_SIZE | AVSEEK_FORCE));
    // The fixed seed repeats the same positions and sizes in every run.
    std::mt19937 random(7);
    std::vector<uint8_t> out(9000);
    struct Read {
        int64_t pos;
        int size;
    };
    // Chosen around the 16-byte blocks: 15 and 2 takes the last byte of block 0 and the first of
    // block 1, 17 and 31 starts inside block 1 and ends exactly with block 2, and the last one
    // runs past the end of the file.
    std::vector<Read> reads = {{0, 16},      {15, 2},      {17, 31},
                               {4090, 9000}, {8191, 4097}, {19999, 100}};
    for (int i = 0; i < 40; ++i) {
        reads.push_back(
            {static_cast<int64_t>(random() % 20011), static_cast<int>(1 + random() % 9000)});
    }
    for (const auto& r : reads) {
        SCOPED_TRACE(std::to_string(r.pos) + " " + std::to_string(r.size));
        // The positions jump about, so the counter must come from the position and not from the
        // previous read: 8191 is byte 15 of block 511.
        ASSERT_EQ(r.pos, vl::ffmpeg::avIOBufferSeekDecrypt(&context, r.pos, SEEK_SET));
        // At 19999 only 12 of the 100 bytes asked for exist.
        const int expected = static_cast<int>(std::min<int64_t>(r.size, 20011 - r.pos));
        ASSERT_EQ(expected, vl::ffmpeg::avIOBufferReadDecrypt(&context, out.data(), r.size));
        EXPECT_EQ(0, std::memcmp(bytes.data() + r.pos, out.data(), expected));
    }
    ASSERT_EQ(20000, vl::ffmpeg::avIOBufferSeekDecrypt(&context, 20000, SEEK_SET));
    EXPECT_EQ(11, vl::ffmpeg::avIOBufferReadDecrypt(&context, out.data(), 100));
    EXPECT_EQ(AVERROR_EOF, vl::ffmpeg::avIOBufferReadDecrypt(&context, out.data(), 10));
    // At the end of the data a request for no bytes still gives 0, not the end of file.
    EXPECT_EQ(0, vl::ffmpeg::avIOBufferReadDecrypt(&context, out.data(), 0));
}

TEST(FFmpegAVIO, EncryptedMovieReadsLikeThePlainOne) {
    TempDir dir;
    const std::string plain = (dir / "plain.mp4").string();
    const std::string encrypted = (dir / "encrypted.mp4").string();
    ASSERT_TRUE(makeMedia(greyFrames(64, 48, 24) +
                          " -f lavfi -i \"sine=r=48000:d=1\" -c:v libx264 -c:a aac " + plain));
    ASSERT_TRUE(encrypt(plain, encrypted));
    auto read = openReader(
        encrypted, {{vl::ffmpeg::encryptionKeyOption, key}, {vl::ffmpeg::encryptionIVOption, iv}});
    const auto info = read->getInfo().get();
    ASSERT_EQ(1U, info.video.size());
    EXPECT_EQ(48000U, info.audio.sampleRate);
    // The order goes forwards and back (17, then 5), so the reader must also seek within the
    // encrypted file.
    for (int frame : {0, 1, 2, 17, 5, 6, 23}) {
        const auto data = read->readVideo(RationalTime(frame, 24)).get();
        ASSERT_TRUE(data.image);
        // Luma rises by 4 a frame, so rounding absorbs coding errors below 2: frame 17 is drawn as
        // 84, and (84 - 16) / 4 is 17.
        EXPECT_EQ(frame, frameFromLuma(centreValue(data.image)));
    }
    const auto audio =
        read->readAudio(opentime::TimeRange(RationalTime(1000, 48000), RationalTime(4000, 48000)))
            .get();
    EXPECT_TRUE(audio.audio);
}

TEST(FFmpegAVIO, ShortDecryptionKeysAreRefusedBeforeReading) {
    TempDir dir;
    const std::string fileName = (dir / "x.mp4").string();
    ASSERT_TRUE(makeMedia(greyFrames(64, 48, 2) + " -c:v libx264 " + fileName));
    try {
        vl::ffmpeg::Input input(
            fileName, {}, vl::ffmpeg::Options{false, {}, 0, 5, 4, RationalTime(2, 1), "short", iv});
        // Reached only if the constructor returns instead of throwing.
        FAIL() << "a short key was taken";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(fileName + ": The decryption key is shorter than 32 bytes",
                  std::string(e.what()));
        EXPECT_EQ(std::string::npos, std::string(e.what()).find("short,"));
    }
    // The callback itself refuses a short key too.
    vl::ffmpeg::AVIODecryptContext context;
    context.key = "short";
    context.file = std::fopen(fileName.c_str(), "rb");
    uint8_t out[16];
    // An invalid argument error, so that a refused key is not mistaken for the end of the data.
    EXPECT_EQ(AVERROR(EINVAL), vl::ffmpeg::avIOBufferReadDecrypt(&context, out, 16));
}

TEST(FFmpegAVIO, ProtocolWhitelistFollowsThePath) {
    EXPECT_EQ("file", vl::ffmpeg::getProtocolWhitelist("/tmp/movie.mov"));
    // The drive letter and its colon must not be read as a URL scheme.
    EXPECT_EQ("file", vl::ffmpeg::getProtocolWhitelist("C:\\movie.mov"));
    // The scheme is matched whatever its case. Neither network list includes "file".
    EXPECT_EQ("http,https,tcp,tls,crypto", vl::ffmpeg::getProtocolWhitelist("HTTPS://host/a.mp4"));
    EXPECT_EQ("rtsp,rtsps,rtp,srtp,udp,tcp,tls", vl::ffmpeg::getProtocolWhitelist("rtsp://host/a"));
}
