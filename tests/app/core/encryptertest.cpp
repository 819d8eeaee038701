/*
 * Checks AES-256-CTR storage from several sides: what Encrypter writes is read back by the openssl
 * command line, by the engine's decrypting reader and by Encrypter's own readers, so the three
 * must agree on one format. The sequential calls carry a stream position from one call to the
 * next, while DecryptAtOffset works from the offset it is given. Two forms of IV text are covered:
 * a 32-character text lends its first 8 characters as the nonce, and a 16-digit hexadecimal text
 * from NewIV is decoded to 8 bytes. Files stored under either form have to stay readable.
 */
#include "app/core/encrypter.h"

#include "tests/support/TestSupport.h"

#include <QByteArray>

#include <engine/ffmpeg/AVIO.h>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <random>
#include <set>

namespace {

using mirelo::test::TempDir;

// Used as 32 raw characters, not decoded from hexadecimal: 32 bytes make the 256-bit key.
const std::string keyText = "5d41402abc4b2a76b9719d911017c592";
const std::string ivText = "7d793037a0760186574b0282f2f435e7";

// The fixed seed gives the same bytes on every run, so a failure can be repeated.
std::vector<char> randomBytes(size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<char> bytes(size);
    for (auto& b : bytes) {
        b = static_cast<char>(random());
    }
    return bytes;
}

// The loop variable must be unsigned: a negative char would be widened with leading ff digits, and
// the two-digit buffer would then keep those instead of the byte's own.
std::string hex(const std::string& bytes) {
    std::string out;
    char two[3];
    for (unsigned char c : bytes) {
        std::snprintf(two, sizeof(two), "%02x", c);
        out += two;
    }
    return out;
}

// A file that cannot be opened gives an empty vector, so a comparison with the expected bytes
// fails instead of crashing.
std::vector<char> readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

// The stream is a temporary, closed at the end of the statement, so the bytes are in the file
// before another program or reader opens it.
void writeFile(const std::filesystem::path& path, const std::vector<char>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Encrypts in pieces of random sizes.
std::vector<char> encryptInPieces(Encrypter& encrypter, std::vector<char> plain, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<char> stored(plain.size());
    size_t at = 0;
    while (at < plain.size()) {
        // Pieces are 1 to 5000 bytes, cut to what is left. Most lengths are no multiple of the
        // 16-byte block, so the encrypter has to resume in the middle of a block's keystream.
        const size_t n = std::min<size_t>(1 + random() % 5000, plain.size() - at);
        // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function
        // returning void.
        EXPECT_EQ(static_cast<long>(n),
                  encrypter.EncryptBufferSequential(plain.data() + at, n, stored.data() + at));
        at += n;
    }
    return stored;
}

} // namespace

TEST(Encrypter, StoredFileDecryptsWithTheOpensslCommandLine) {
    TempDir dir;
    // 300007 is 18750 blocks of 16 bytes and 7 bytes more, so the last block is a partial one.
    const auto plain = randomBytes(300007, 1);
    Encrypter encrypter(keyText, ivText);
    writeFile(dir / "stored", encryptInPieces(encrypter, plain, 2));
    // The key is the key text's 32 bytes; the counter starts with the IV text's first 8 bytes.
    const std::string iv = hex(ivText.substr(0, 8)) + "0000000000000000";
    // openssl takes both values in hexadecimal: 64 digits for the key, and 32 for the counter
    // block, here 16 digits of nonce and 16 zeros for block 0.
    const std::string command = "openssl enc -d -aes-256-ctr -K " + hex(keyText) + " -iv " + iv +
                                " -in '" + (dir / "stored").string() + "' -out '" +
                                (dir / "plain").string() + "'";
    ASSERT_EQ(0, mirelo::test::run(command));
    EXPECT_EQ(plain, readFile(dir / "plain"));
}

TEST(Encrypter, EnginesDecryptingReaderReadsAnyOffset) {
    TempDir dir;
    const auto plain = randomBytes(200003, 3);
    Encrypter encrypter(keyText, ivText);
    writeFile(dir / "stored", encryptInPieces(encrypter, plain, 4));

    vl::ffmpeg::AVIODecryptContext context;
    context.file = std::fopen((dir / "stored").c_str(), "rb");
    context.key = keyText;
    context.iv = ivText;
    ASSERT_NE(nullptr, context.file);
    // Offsets on both sides of block edges: 15 is the last byte of block 0, 16 the first of block
    // 1, and 37 lies 5 bytes into block 2. From 199990 only 13 of the 200003 bytes are left, so
    // want is 13 instead of 9000.
    for (const size_t offset : {0, 1, 15, 16, 37, 4095, 4096, 65537, 199990}) {
        const int want = static_cast<int>(std::min<size_t>(9000, plain.size() - offset));
        ASSERT_EQ(
            static_cast<int64_t>(offset),
            vl::ffmpeg::avIOBufferSeekDecrypt(&context, static_cast<int64_t>(offset), SEEK_SET));
        std::vector<uint8_t> out(static_cast<size_t>(want));
        int got = 0;
        // A read may return fewer bytes than asked for, so the loop gathers them; the check for n
        // above 0 keeps an error or an early end from looping for ever.
        while (got < want) {
            const int n = vl::ffmpeg::avIOBufferReadDecrypt(&context, out.data() + got, want - got);
            ASSERT_GT(n, 0);
            got += n;
        }
        EXPECT_EQ(0, std::memcmp(out.data(), plain.data() + offset, out.size())) << offset;

        std::vector<unsigned char> ours(static_cast<size_t>(want));
        const auto stored = readFile(dir / "stored");
        // The pointer is the start of the stored data, not the start of the wanted part; the
        // offset both finds the bytes and sets the counter.
        ASSERT_TRUE(encrypter.DecryptAtOffset(reinterpret_cast<const unsigned char*>(stored.data()),
                                              offset, static_cast<unsigned long>(want),
                                              ours.data()));
        EXPECT_EQ(0, std::memcmp(ours.data(), plain.data() + offset, ours.size())) << offset;
    }
}

TEST(Encrypter, PiecesResetAndLimits) {
    const auto plain = randomBytes(70000, 5);
    Encrypter whole(keyText, ivText);
    std::vector<char> once(plain.size());
    auto copy = plain;
    // The result of one single call is the reference for the pieces below.
    ASSERT_EQ(70000, whole.EncryptBufferSequential(copy.data(), copy.size(), once.data()));

    Encrypter pieces(keyText, ivText);
    std::vector<char> stored(plain.size());
    copy = plain;
    // Stops inside block 0, with 6 bytes of its keystream still to be used by the next accepted
    // piece.
    ASSERT_EQ(10, pieces.EncryptBufferSequential(copy.data(), 10, stored.data()));
    // Over 1 GiB: refused before anything is touched, and the stream goes on where it stood.
    EXPECT_EQ(0, pieces.EncryptBufferSequential(nullptr, 0x40000001UL, nullptr));
    ASSERT_EQ(69990, pieces.EncryptBufferSequential(copy.data() + 10, 69990, stored.data() + 10));
    EXPECT_EQ(once, stored);

    // After Reset the next piece starts at block 0 again.
    pieces.Reset();
    std::vector<char> again(16);
    pieces.EncryptBufferSequential(copy.data(), 16, again.data());
    EXPECT_TRUE(std::equal(again.begin(), again.end(), once.begin()));

    // Decrypting in pieces gives the plain bytes; the first 128 bytes on their own too.
    Encrypter decrypter(keyText, ivText);
    std::vector<char> back(plain.size());
    size_t at = 0;
    // The lengths add up to 70000, with cuts at 1, 16, 128 and 4224: one inside a block, the
    // others on block edges.
    for (const size_t n : {1, 15, 112, 4096, 65776}) {
        ASSERT_EQ(static_cast<long>(n),
                  decrypter.DecryptBufferSequential(once.data() + at, n, back.data() + at));
        at += n;
    }
    EXPECT_EQ(plain, back);
    Encrypter probe(keyText, ivText);
    std::vector<char> first(128);
    probe.DecryptBufferSequential(once.data(), 128, first.data());
    EXPECT_TRUE(std::equal(first.begin(), first.end(), plain.begin()));

    // 10 bytes at offset 37 come from block 2, after 5 discarded bytes.
    unsigned char counter[16];
    Encrypter::BuildCounterIV(counter, 2, ivText);
    // The nonce fills bytes 0 to 7 and the block number bytes 8 to 15, most significant first, so
    // block 2 shows in the last byte.
    EXPECT_EQ(0, std::memcmp(counter, ivText.data(), 8));
    EXPECT_EQ(2, counter[15]);
    std::vector<unsigned char> ten(10);
    // This decrypter has already run to the end of the stream, so the right bytes here show that a
    // read by offset does not depend on the sequential position.
    ASSERT_TRUE(decrypter.DecryptAtOffset(reinterpret_cast<const unsigned char*>(once.data()), 37,
                                          10, ten.data()));
    EXPECT_EQ(0, std::memcmp(ten.data(), plain.data() + 37, 10));
}

TEST(Encrypter, FailuresAreReported) {
    // A key that is not 32 bytes long cannot make a context: every piece reports failure.
    Encrypter broken("short", ivText);
    char in[16] = {};
    char out[16] = {};
    // A piece that succeeds returns its length, so 0 for 16 bytes can only mean failure.
    EXPECT_EQ(0, broken.EncryptBufferSequential(in, 16, out));
    EXPECT_EQ(0, broken.DecryptBufferSequential(in, 16, out));
}

TEST(Encrypter, WholeFiles) {
    TempDir dir;
    // Two sizes are exact multiples of 65536; 1 and 1500001 both end with a single byte in the
    // last block.
    for (const size_t size : {size_t(1), size_t(65536), size_t(65536 * 3), size_t(1500001)}) {
        const auto plain = randomBytes(size, static_cast<unsigned>(size));
        Encrypter encrypter(keyText, ivText);
        writeFile(dir / "stored", encryptInPieces(encrypter, plain, 6));
        long long length = 0;
        // The same object has just encrypted the whole file, yet decryption must begin at block 0.
        // The returned buffer belongs to the caller, who releases it with free.
        unsigned char* data = encrypter.DecryptFileToMemory((dir / "stored").string(), length);
        ASSERT_NE(nullptr, data) << size;
        EXPECT_EQ(static_cast<long long>(size), length);
        EXPECT_EQ(0, std::memcmp(data, plain.data(), size));
        std::free(data);
        auto vector = std::make_shared<std::vector<unsigned char>>();
        ASSERT_TRUE(encrypter.DecryptFileToMemory((dir / "stored").string(), vector));
        EXPECT_EQ(size, vector->size());
        EXPECT_EQ(0, std::memcmp(vector->data(), plain.data(), size));
    }
    Encrypter encrypter(keyText, ivText);
    // Starts at 5 so that the 0 checked below must have been written by the failing call.
    long long length = 5;
    EXPECT_EQ(nullptr, encrypter.DecryptFileToMemory((dir / "missing").string(), length));
    EXPECT_EQ(0, length);
    std::ofstream(dir / "empty").close();
    // An empty file counts as a failure, not as a success with no bytes.
    EXPECT_FALSE(encrypter.DecryptFileToMemory((dir / "empty").string(),
                                               std::make_shared<std::vector<unsigned char>>()));
    EXPECT_EQ(0, Encrypter::GetFileSize((dir / "missing").string()));
    unsigned char byte = 1;
    // The pointer is valid, so the zero length alone causes the refusal, and it must come before
    // the file is created.
    EXPECT_FALSE(Encrypter::WriteDataToFile((dir / "none").string(), &byte, 0));
    EXPECT_FALSE(std::filesystem::exists(dir / "none"));
    EXPECT_TRUE(Encrypter::WriteDataToFile((dir / "one").string(), &byte, 1));
    auto back = std::make_shared<std::vector<unsigned char>>();
    EXPECT_TRUE(Encrypter::ReadFileToMemory((dir / "one").string(), back));
    EXPECT_EQ(std::vector<unsigned char>{1}, *back);
}

TEST(Encrypter, SelfTestPasses) {
    Encrypter encrypter(keyText, ivText);
    const auto result = encrypter.RunTest(2);
    // The exact count also catches a self test that skips some of its checks, which zero failures
    // alone would let pass.
    EXPECT_EQ(6, result.passed);
    EXPECT_EQ(0, result.failed);
}

TEST(Encrypter, EncryptedMovieOpensThroughTheEngine) {
    if (!mirelo::test::haveProgram("ffmpeg")) {
        MIRELO_SKIP_MISSING() << "ffmpeg is not installed";
    }
    TempDir dir;
    ASSERT_EQ(0, mirelo::test::run("ffmpeg -v error -f lavfi -i testsrc2=size=160x90:rate=24 "
                                   "-t 1 -c:v mpeg4 -y '" +
                                   (dir / "plain.mov").string() + "'"));
    const auto plain = readFile(dir / "plain.mov");
    Encrypter encrypter(keyText, ivText);
    writeFile(dir / "stored.mov", encryptInPieces(encrypter, plain, 8));

    vl::ffmpeg::Options options;
    options.encryptionCkey = keyText;
    options.encryptionIvec = ivText;
    vl::ffmpeg::Input input((dir / "stored.mov").string(), {}, options);
    // The container header can be parsed only if the reader decrypts it, so the stream's type and
    // width show that key and IV reached the reader.
    ASSERT_NE(nullptr, input.context);
    ASSERT_GE(input.context->nb_streams, 1u);
    EXPECT_EQ(AVMEDIA_TYPE_VIDEO, input.context->streams[0]->codecpar->codec_type);
    EXPECT_EQ(160, input.context->streams[0]->codecpar->width);

    // Only the first 8 characters change, the ones used as nonce. The keystream is then a
    // different one, the header decrypts to noise and opening throws.
    options.encryptionIvec = "00000000" + ivText.substr(8);
    EXPECT_THROW(vl::ffmpeg::Input((dir / "stored.mov").string(), {}, options), std::runtime_error);
}

// A file stored by the encrypter while the counter's nonce was the IV text's first 8 characters
// (key and IV texts above): the 100 bytes of `fixturePlain()`.
const char* const storedBeforeOwnNonce =
    "7594fff5c19e41018816a2f899fa8b5603c74d42b773f0d594b953fca376454c6210b856c121af72aef49dabc628"
    "3f4ad341d844cf9b64a9b1697a28911ac0183d102ae1dff71b103669347b102cbdb626ba1ab73aab6829a78ebd77"
    "9e28517d1689fa89";

// The first line is 64 bytes with its newline and the second stops after 36, which makes the 100
// stored bytes.
std::string fixturePlain() {
    return std::string("Stored by the build before each file had its own nonce, line 0.\n"
                       "Stored by the build before each file");
}

TEST(Encrypter, FilesStoredBeforeKeepReading) {
    TempDir dir;
    const QByteArray stored = QByteArray::fromHex(storedBeforeOwnNonce);
    // fromHex skips characters that are not hexadecimal digits, so a mistyped text would show up
    // only as a wrong length.
    ASSERT_EQ(100, stored.size());
    writeFile(dir / "stored", std::vector<char>(stored.begin(), stored.end()));

    Encrypter encrypter(keyText, ivText);
    auto whole = std::make_shared<std::vector<unsigned char>>();
    ASSERT_TRUE(encrypter.DecryptFileToMemory((dir / "stored").string(), whole));
    EXPECT_EQ(fixturePlain(), std::string(whole->begin(), whole->end()));

    // The path a download's file takes: the IV remembered for it, the run's key.
    Encrypter::RememberFileIV((dir / "stored").string(), ivText);
    // The IV text comes back as it was given, all 32 characters, not shortened to the 8 that are
    // used.
    EXPECT_EQ(ivText, Encrypter::IVForFile((dir / "stored").string()));

    vl::ffmpeg::AVIODecryptContext context;
    context.file = std::fopen((dir / "stored").c_str(), "rb");
    context.key = keyText;
    context.iv = ivText;
    ASSERT_NE(nullptr, context.file);
    // 37 and the 63 bytes read next end exactly at the file's 100 bytes.
    ASSERT_EQ(37, vl::ffmpeg::avIOBufferSeekDecrypt(&context, 37, SEEK_SET));
    std::vector<uint8_t> out(63);
    ASSERT_EQ(63, vl::ffmpeg::avIOBufferReadDecrypt(&context, out.data(), 63));
    EXPECT_EQ(fixturePlain().substr(37), std::string(out.begin(), out.end()));
}

TEST(Encrypter, EveryNewFileHasAWholeRandomNonce) {
    TempDir dir;
    const auto plain = randomBytes(70001, 9);
    std::vector<std::string> ivs;
    std::set<unsigned char> nonceBytes;
    for (int i = 0; i < 64; ++i) {
        ivs.push_back(Encrypter::NewIV());
        ASSERT_EQ(16u, ivs.back().size());
        unsigned char counter[16];
        Encrypter::BuildCounterIV(counter, 0, ivs.back());
        const QByteArray nonce = QByteArray::fromHex(QByteArray::fromStdString(ivs.back()));
        // Unlike the 32-character text, these 16 digits are decoded, so the nonce is 8 full bytes
        // and not 8 characters.
        ASSERT_EQ(0, std::memcmp(counter, nonce.constData(), 8));
        nonceBytes.insert(counter, counter + 8);
    }
    EXPECT_EQ(64u, std::set<std::string>(ivs.begin(), ivs.end()).size());
    // All of a byte's values, not the 16 characters of a hexadecimal text.
    EXPECT_GT(nonceBytes.size(), 100u);

    // Two files of one run, one content: two keystreams, each read back by the command line, by
    // the engine's decrypting input and by the whole-file reader.
    std::vector<std::vector<char>> stored;
    for (int i = 0; i < 2; ++i) {
        Encrypter encrypter(keyText, ivs[i]);
        stored.push_back(encryptInPieces(encrypter, plain, 10 + i));
        const auto path = dir / ("stored" + std::to_string(i));
        writeFile(path, stored.back());
        // The IV is already hexadecimal, so it goes to openssl as it stands, followed by zeros for
        // block 0.
        const std::string command = "openssl enc -d -aes-256-ctr -K " + hex(keyText) + " -iv " +
                                    ivs[i] + "0000000000000000 -in '" + path.string() + "' -out '" +
                                    (dir / "plain").string() + "'";
        ASSERT_EQ(0, mirelo::test::run(command));
        EXPECT_EQ(plain, readFile(dir / "plain"));

        vl::ffmpeg::AVIODecryptContext context;
        context.file = std::fopen(path.c_str(), "rb");
        context.key = keyText;
        context.iv = ivs[i];
        ASSERT_NE(nullptr, context.file);
        ASSERT_EQ(65537, vl::ffmpeg::avIOBufferSeekDecrypt(&context, 65537, SEEK_SET));
        std::vector<uint8_t> out(100);
        ASSERT_EQ(100, vl::ffmpeg::avIOBufferReadDecrypt(&context, out.data(), 100));
        EXPECT_EQ(0, std::memcmp(out.data(), plain.data() + 65537, 100));

        auto whole = std::make_shared<std::vector<unsigned char>>();
        ASSERT_TRUE(encrypter.DecryptFileToMemory(path.string(), whole));
        ASSERT_EQ(plain.size(), whole->size());
        EXPECT_EQ(0, std::memcmp(whole->data(), plain.data(), plain.size()));
    }
    // Key and content are equal, and how the pieces are cut does not alter the result, so only the
    // nonces can make the two files differ.
    EXPECT_NE(stored[0], stored[1]);
}
