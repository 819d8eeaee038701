/*
 * Round-trip tests of the zip writer: archives are built in a temporary folder, checked by the
 * unzip program and read back through the reader. unzip serves as the independent opinion, since
 * the reader and the writer could share one misreading of the format. Stored entries are also
 * compared with the raw bytes of the archive. An archive has to be finished, by close() or by
 * leaving the writer's scope, before it is checked.
 */
#include "engine/zip/Writer.h"

#include "engine/zip/Reader.h"

#include "tests/engine/zip/ZipTestSupport.h"
#include "tests/support/TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace mirelo::test;
using namespace mirelo::test::zip;
using testing::HasSubstr;

namespace {

// A range that reaches past the end gives an empty vector instead of a read out of bounds, so the
// comparison with a non-empty entry's content fails.
std::vector<uint8_t> writtenBytesAt(const std::vector<uint8_t>& file,
                                    const vl::zip::StoredRange& range) {
    if (range.offset + range.size > file.size()) {
        return {};
    }
    return std::vector<uint8_t>(file.begin() + static_cast<std::ptrdiff_t>(range.offset),
                                file.begin() +
                                    static_cast<std::ptrdiff_t>(range.offset + range.size));
}

// Asks unzip to test the archive, which unpacks each entry and compares its checksum; exit status
// 0 means no complaint. The single quotes let the path hold spaces, but not a single quote.
bool unzipAccepts(const std::filesystem::path& archive) {
    return run("unzip -tq '" + archive.string() + "' >/dev/null") == 0;
}

vl::zip::EntryOptions stored() {
    vl::zip::EntryOptions out;
    out.method = vl::zip::methodStored;
    return out;
}

class ZipWriter : public testing::Test {
protected:
    void SetUp() override {
        if (!haveProgram("unzip")) {
            MIRELO_SKIP_MISSING() << "the unzip program is missing";
        }
    }

    TempDir dir;
};

} // namespace

TEST_F(ZipWriter, WritesBundleEntriesThatUnzipAndTheReaderAccept) {
    std::string json;
    // Each line has 14 fixed characters and the digits of i, so the text comes to 1,888,890 bytes
    // of very compressible input for the deflated entry.
    for (int i = 0; i < 100000; ++i) {
        json += "    \"item\": " + std::to_string(i) + ",\n";
    }
    // 3,145,745 bytes is an odd size, so a copy in blocks of an even size has to handle a short
    // last one.
    const std::vector<uint8_t> movie = randomBytes(3 * 1024 * 1024 + 17, 7);
    const std::vector<uint8_t> frame = randomBytes(4096, 8);
    writeBytes(dir / "shots/a.mov", movie);
    writeBytes(dir / "shots/empty.exr", {});
    ::chmod((dir / "shots/a.mov").c_str(), 0640);
    struct stat movieStat = {};
    ASSERT_EQ(::stat((dir / "shots/a.mov").c_str(), &movieStat), 0);

    const auto now = std::chrono::system_clock::now();
    const auto archive = dir / "bundle.otioz";
    {
        const auto writer = vl::zip::Writer::create(archive.string());
        vl::zip::EntryOptions text;
        text.time = now;
        writer->addBuffer("version.txt", "1.0.0", 5, text);
        writer->addBuffer("content.otio", json.data(), json.size(), text);
        writer->addFile("media/a.mov", (dir / "shots/a.mov").string(), stored());
        writer->addFile("media/empty.exr", (dir / "shots/empty.exr").string(), stored());
        writer->addBuffer("media/frame.exr", frame.data(), frame.size(), stored());
        writer->close();
    }
    EXPECT_TRUE(unzipAccepts(archive));

    const auto reader = vl::zip::Reader::create(archive.string());
    std::vector<std::string> names;
    for (const auto& entry : reader->getEntries()) {
        names.push_back(entry.name);
        EXPECT_EQ(entry.versionMadeBy, vl::zip::versionMadeByUnix);
        EXPECT_EQ(entry.flags, vl::zip::flagUtf8);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"version.txt", "content.otio", "media/a.mov",
                                               "media/empty.exr", "media/frame.exr"}));

    EXPECT_EQ(reader->read("version.txt"), textBytes("1.0.0"));
    EXPECT_EQ(reader->read("content.otio"), textBytes(json));
    for (const std::string name : {"version.txt", "content.otio"}) {
        const vl::zip::EntryInfo& info = reader->getEntry(name);
        EXPECT_EQ(info.method, vl::zip::methodDeflated);
        EXPECT_EQ(info.dosTime, vl::zip::toDosTime(now));
        // A buffer has no file to take a mode from, so a regular file with 0644 is expected. The
        // Unix mode sits in the upper 16 bits: 0100644 is 0x81A4, giving 0x81A40000.
        EXPECT_EQ(info.externalAttributes, 0100644u << 16);
    }
    const vl::zip::EntryInfo& movieInfo = reader->getEntry("media/a.mov");
    EXPECT_EQ(movieInfo.dosTime,
              vl::zip::toDosTime(std::chrono::system_clock::from_time_t(movieStat.st_mtime)));
    EXPECT_EQ(movieInfo.externalAttributes, static_cast<uint32_t>(movieStat.st_mode) << 16);

    const std::vector<uint8_t> bytes = readBytes(archive);
    const std::vector<std::pair<std::string, std::vector<uint8_t>>> media = {
        {"media/a.mov", movie}, {"media/empty.exr", {}}, {"media/frame.exr", frame}};
    for (const auto& [name, content] : media) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(reader->getEntry(name).isStored());
        EXPECT_EQ(reader->checkStored(name), "");
        EXPECT_TRUE(reader->getLocation(name).matchesDirectory);
        const vl::zip::StoredRange range = reader->getStoredRange(name);
        EXPECT_EQ(writtenBytesAt(bytes, range), content);
        // Where a reader that trusts the directory's lengths looks for the data.
        const vl::zip::EntryLocation location = reader->getLocation(name);
        const vl::zip::EntryInfo& info = reader->getEntry(name);
        // Holds when the local header has the same name and extra lengths as the directory. For
        // the 11 bytes of media/a.mov and no extra field, the data would begin 30 + 11 = 41 bytes
        // after the header's start.
        EXPECT_EQ(location.localHeaderOffset + vl::zip::localHeaderSize + info.nameLength +
                      info.extraLength,
                  range.offset);
    }
}

TEST_F(ZipWriter, MarksTheDeflateLevelInTheFlagsAndWritesNoOtherBits) {
    const std::vector<uint8_t> content = textBytes(std::string(10000, 'x') + "end");
    // Bit 0x0800 marks UTF-8 names, and the bits of 0x0006 hint at the level: both for level 1,
    // 0x0004 for 2, none for 6 and 0x0002 for 9.
    const std::vector<std::pair<int, uint16_t>> levels = {
        {1, 0x0806}, {2, 0x0804}, {6, 0x0800}, {9, 0x0802}};
    const auto archive = dir / "levels.zip";
    {
        // close() is not called here: the archive has to be complete once the writer goes out of
        // scope.
        const auto writer = vl::zip::Writer::create(archive.string());
        for (const auto& [level, flags] : levels) {
            vl::zip::EntryOptions options;
            options.level = level;
            // Asks for the encryption and descriptor bits as well; the expected values lack them,
            // so the writer must drop them rather than copy the caller's flags.
            options.flags =
                vl::zip::flagUtf8 | vl::zip::flagEncrypted | vl::zip::flagDataDescriptor;
            writer->addBuffer("level" + std::to_string(level), content.data(), content.size(),
                              options);
        }
    }
    EXPECT_TRUE(unzipAccepts(archive));
    const auto reader = vl::zip::Reader::create(archive.string());
    for (const auto& [level, flags] : levels) {
        const std::string name = "level" + std::to_string(level);
        EXPECT_EQ(reader->getEntry(name).flags, flags) << name;
        EXPECT_EQ(reader->read(name), content) << name;
    }
}

TEST_F(ZipWriter, ReportsFailuresNamingTheFilesAndKeepsTheArchiveValid) {
    const std::string unreachable = (dir / "no/such/folder/out.zip").string();
    try {
        vl::zip::Writer::create(unreachable);
        ADD_FAILURE() << "an archive was made in a missing folder";
    } catch (const std::runtime_error& e) {
        EXPECT_THAT(e.what(), HasSubstr(unreachable + ": Cannot open output file"));
    }

    const std::string archive = (dir / "out.zip").string();
    const auto writer = vl::zip::Writer::create(archive);
    writer->addBuffer("version.txt", "1.0.0", 5);
    for (const std::string& source : {(dir / "missing.mov").string(), dir.path().string()}) {
        SCOPED_TRACE(source);
        try {
            writer->addFile("media/bad.mov", source, stored());
            ADD_FAILURE() << "a file that cannot be read was added";
        } catch (const std::runtime_error& e) {
            EXPECT_THAT(e.what(), HasSubstr(archive + ": Cannot add file: " + source));
        }
    }
    vl::zip::EntryOptions bzip2;
    bzip2.method = 12;
    EXPECT_THROW(writer->addBuffer("bzip2", "x", 1, bzip2), std::runtime_error);
    // A good entry after three failed ones shows that the writer stays usable; the count of 2
    // below shows that the failures left no entry behind.
    writer->addBuffer("after.txt", "after", 5, stored());
    writer->close();
    EXPECT_THROW(writer->addBuffer("closed.txt", "x", 1), std::runtime_error);

    EXPECT_TRUE(unzipAccepts(archive));
    const auto reader = vl::zip::Reader::create(archive);
    ASSERT_EQ(reader->getEntries().size(), 2u);
    EXPECT_EQ(reader->read("after.txt"), textBytes("after"));
}
