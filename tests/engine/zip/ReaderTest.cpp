/*
 * Tests vl::zip::Reader on archives from two sources. The ZipReader fixture writes known files to
 * a temporary directory, the zip program packs them, and the tests compare what the reader returns
 * with the same bytes in memory. Damaged variants are made by editing such an archive's bytes. The
 * zip64 test builds its archives field by field instead, so it can force 64-bit fields with small
 * data.
 */
#include "engine/zip/Reader.h"

#include "tests/engine/zip/ZipTestSupport.h"
#include "tests/support/TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <zlib.h>

#include <map>

using namespace mirelo::test;
using namespace mirelo::test::zip;
using testing::HasSubstr;

namespace {

// An empty vector gives 0, the checksum that zip records for an empty entry.
uint32_t crcOf(const std::vector<uint8_t>& bytes) {
    return static_cast<uint32_t>(crc32(0, bytes.data(), static_cast<uInt>(bytes.size())));
}

//! Files put into archives by the zip command line tool.
std::map<std::string, std::vector<uint8_t>> writeFiles(const TempDir& dir) {
    // Repetitive text of 60,890 bytes, which deflate shrinks well; the deflate test needs its
    // compressed size to be smaller than its original one.
    std::string text;
    for (int i = 0; i < 2000; ++i) {
        text += "line " + std::to_string(i) + " of the timeline text\n";
    }
    // Covers an empty entry, entries in a folder, a name with a space, and random data that
    // deflate can hardly shrink.
    std::map<std::string, std::vector<uint8_t>> files = {
        {"content.otio", textBytes(text)},
        {"empty.txt", {}},
        {"media/a.bin", randomBytes(1000, 1)},
        {"media/clip one.mov", randomBytes(300000, 2)},
    };
    for (const auto& [name, bytes] : files) {
        writeBytes(dir / ("in/" + name), bytes);
    }
    return files;
}

// Changing into "in" first keeps the entry names relative. The files are listed by name rather
// than by folder, which fixes their order in the archive; content.otio has to come first for the
// test that patches the first header.
std::string zipCommand(const TempDir& dir, const std::string& options, const std::string& out) {
    return "cd '" + (dir / "in").string() + "' && zip -q " + options + " '" + (dir / out).string() +
           "' content.otio empty.txt media/a.bin 'media/clip one.mov'";
}

std::vector<uint8_t> bytesAt(const std::vector<uint8_t>& file, const vl::zip::StoredRange& range) {
    // A range past the end gives no bytes instead of reading outside the vector, so a comparison
    // with real content fails cleanly.
    if (range.offset + range.size > file.size()) {
        return {};
    }
    return std::vector<uint8_t>(file.begin() + static_cast<std::ptrdiff_t>(range.offset),
                                file.begin() +
                                    static_cast<std::ptrdiff_t>(range.offset + range.size));
}

class ZipReader : public testing::Test {
protected:
    void SetUp() override {
        if (!haveProgram("zip")) {
            MIRELO_SKIP_MISSING() << "the zip program is missing";
        }
        // Googletest builds a new fixture for each test, so each starts with fresh files and may
        // write archives of any name into dir.
        files = writeFiles(dir);
    }

    TempDir dir;
    std::map<std::string, std::vector<uint8_t>> files;
};

} // namespace

TEST_F(ZipReader, GivesDataOffsetOfStoredEntriesFromTheLocalHeader) {
    // The option -0 stores the files without compressing them, so their bytes appear unchanged in
    // the archive.
    ASSERT_EQ(run(zipCommand(dir, "-0", "stored.zip")), 0);
    // The same archive behind 100 bytes of something else, as self-extracting archives are.
    std::vector<uint8_t> prefixed = randomBytes(100, 3);
    const std::vector<uint8_t> archive = readBytes(dir / "stored.zip");
    prefixed.insert(prefixed.end(), archive.begin(), archive.end());
    // The offsets recorded inside the archive are now 100 too small for this file. The reader has
    // to notice the shift and return positions counted from the start of the whole file.
    writeBytes(dir / "prefixed.zip", prefixed);

    for (const std::string name : {"stored.zip", "prefixed.zip"}) {
        SCOPED_TRACE(name);
        const auto reader = vl::zip::Reader::create((dir / name).string());
        const std::vector<uint8_t> bytes = readBytes(dir / name);
        EXPECT_EQ(reader->getFileSize(), bytes.size());
        ASSERT_EQ(reader->getEntries().size(), files.size());
        // Collected over all entries of one archive. At least one must have a local header that
        // differs from the directory, or the test would not show that the offset comes from the
        // local header.
        bool anyDiffers = false;
        for (const auto& [entryName, content] : files) {
            SCOPED_TRACE(entryName);
            const vl::zip::EntryInfo& info = reader->getEntry(entryName);
            EXPECT_TRUE(info.isStored());
            EXPECT_FALSE(info.isEncrypted());
            EXPECT_EQ(info.uncompressedSize, content.size());
            EXPECT_EQ(info.compressedSize, content.size());
            EXPECT_EQ(info.crc, crcOf(content));
            EXPECT_EQ(reader->checkStored(entryName), "");
            const vl::zip::StoredRange range = reader->getStoredRange(entryName);
            EXPECT_EQ(range.size, content.size());
            // Checks the offset against the file itself: the bytes at the range must be the
            // content.
            EXPECT_EQ(bytesAt(bytes, range), content);
            // The zip tool writes longer extra fields into local headers than into the
            // directory, so the data offset is only right when taken from the local header.
            const vl::zip::EntryLocation location = reader->getLocation(entryName);
            EXPECT_EQ(location.dataOffset, range.offset);
            EXPECT_EQ(location.localNameLength, info.nameLength);
            anyDiffers |= !location.matchesDirectory;
            EXPECT_EQ(reader->read(entryName), content);
        }
        EXPECT_TRUE(anyDiffers);
    }
}

TEST_F(ZipReader, InflatesDeflatedEntriesFromFileAndMemory) {
    ASSERT_EQ(run(zipCommand(dir, "-9", "deflated.zip")), 0);
    const auto bytes = std::make_shared<std::vector<uint8_t>>(readBytes(dir / "deflated.zip"));
    const std::string fileName = (dir / "deflated.zip").string();
    // Both readers see the same bytes. The name "memory.zip" exists nowhere on disk; it serves to
    // identify the archive in error messages. The shared pointer is handed over beside the raw
    // pointer and size that refer to its data.
    const std::vector<std::shared_ptr<vl::zip::Reader>> readers = {
        vl::zip::Reader::create(fileName),
        vl::zip::Reader::create("memory.zip", bytes->data(), bytes->size(), bytes)};
    for (const auto& reader : readers) {
        SCOPED_TRACE(reader->getFileName());
        const vl::zip::EntryInfo& text = reader->getEntry("content.otio");
        EXPECT_EQ(text.method, vl::zip::methodDeflated);
        EXPECT_LT(text.compressedSize, text.uncompressedSize);
        // The zip program stores an entry that deflate would not shrink, such as the empty one, so
        // this loop reads stored and deflated entries from one archive.
        for (const auto& [name, content] : files) {
            SCOPED_TRACE(name);
            EXPECT_EQ(reader->read(name), content);
            EXPECT_EQ(reader->getEntry(name).crc, crcOf(content));
        }
        EXPECT_THAT(reader->checkStored("content.otio"), HasSubstr("compressed"));
        // Caught by hand rather than with EXPECT_THROW, because the entry name and the message are
        // checked as well.
        try {
            reader->getStoredRange("content.otio");
            ADD_FAILURE() << "a deflated entry has no stored range";
        } catch (const vl::zip::InvalidEntryError& e) {
            EXPECT_EQ(e.getEntry(), "content.otio");
            EXPECT_THAT(e.what(), HasSubstr(reader->getFileName() + ": Invalid zip entry: "
                                                                    "content.otio"));
        }
        // The limit of 100 bytes is far below the 60,890 of the entry, and read() must throw
        // rather than return a cut result.
        EXPECT_THROW(reader->read("content.otio", 100), std::runtime_error);
    }
}

TEST_F(ZipReader, FindsEntriesByExactNameInDirectoryOrder) {
    ASSERT_EQ(run(zipCommand(dir, "-0", "stored.zip")), 0);
    const std::string fileName = (dir / "stored.zip").string();
    const auto reader = vl::zip::Reader::create(fileName);
    std::vector<std::string> names;
    for (const auto& entry : reader->getEntries()) {
        names.push_back(entry.name);
    }
    // The directory order is the order in which zipCommand() names the files.
    EXPECT_EQ(names, (std::vector<std::string>{"content.otio", "empty.txt", "media/a.bin",
                                               "media/clip one.mov"}));
    EXPECT_TRUE(reader->find("content.otio"));
    // Near misses: other letter case, a trailing space, a file name without its folder, and a
    // folder alone. "{1}" looks like a format placeholder and must appear unchanged in the
    // message, which is compared whole.
    for (const std::string missing :
         {"Content.otio", "content.otio ", "a.bin", "media/", "", "{1}"}) {
        SCOPED_TRACE(missing);
        EXPECT_FALSE(reader->find(missing));
        try {
            reader->getEntry(missing);
            ADD_FAILURE() << "missing entry found";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), fileName + ": Cannot find zip entry: " + missing);
        }
        EXPECT_THROW(reader->getStoredRange(missing), std::runtime_error);
        EXPECT_THROW(reader->read(missing), std::runtime_error);
    }
}

TEST_F(ZipReader, RefusesEncryptedEntries) {
    // The option -P encrypts the data of the entries but leaves the directory readable, so the
    // archive opens and the entry can be looked up; the refusal comes when its data is asked for.
    ASSERT_EQ(run(zipCommand(dir, "-0 -P secret", "encrypted.zip")), 0);
    const auto reader = vl::zip::Reader::create((dir / "encrypted.zip").string());
    const vl::zip::EntryInfo& info = reader->getEntry("media/a.bin");
    EXPECT_TRUE(info.isEncrypted());
    EXPECT_THAT(reader->checkStored("media/a.bin"), HasSubstr("encrypted"));
    EXPECT_THROW(reader->getStoredRange("media/a.bin"), vl::zip::InvalidEntryError);
    try {
        reader->read("media/a.bin");
        ADD_FAILURE() << "an encrypted entry was read";
    } catch (const std::runtime_error& e) {
        EXPECT_THAT(e.what(), HasSubstr("media/a.bin"));
        EXPECT_THAT(e.what(), HasSubstr("encrypted"));
    }
}

TEST_F(ZipReader, RefusesStoredDataThatLeavesTheFile) {
    ASSERT_EQ(run(zipCommand(dir, "-0", "stored.zip")), 0);
    std::vector<uint8_t> bytes = readBytes(dir / "stored.zip");
    // Give the first entry ("content.otio") a size far past the end of the file, in its local
    // header and in its directory record alike.
    const uint32_t huge = 0x7FFFFFF0;
    // Writes the value low byte first, as zip stores numbers: F0 FF FF 7F. It stays below
    // 0xFFFFFFFF, which would mean that the real size is in a zip64 field.
    auto patch = [&](size_t at) {
        for (int i = 0; i < 4; ++i) {
            bytes[at + i] = static_cast<uint8_t>(huge >> (8 * i));
        }
    };
    // The first local header starts at offset 0, with the compressed size at byte 18 and the
    // uncompressed size at byte 22.
    patch(18);
    patch(22);
    // Looks for the signature of the first directory record, "PK" followed by 1 and 2. Its sizes
    // lie at bytes 20 and 24, two further than in a local header. Stopping there leaves the
    // records of the other entries as they were.
    for (size_t i = 0; i + 4 < bytes.size(); ++i) {
        if (bytes[i] == 'P' && bytes[i + 1] == 'K' && bytes[i + 2] == 1 && bytes[i + 3] == 2) {
            patch(i + 20);
            patch(i + 24);
            break;
        }
    }
    writeBytes(dir / "long.zip", bytes);
    // Opening must still succeed, since the directory itself can be read; the bad size shows when
    // the entry's data is asked for.
    const auto reader = vl::zip::Reader::create((dir / "long.zip").string());
    EXPECT_EQ(reader->getEntry("content.otio").uncompressedSize, huge);
    EXPECT_THAT(reader->checkStored("content.otio"), HasSubstr("past the end of the file"));
    EXPECT_THROW(reader->getStoredRange("content.otio"), vl::zip::InvalidEntryError);
    EXPECT_THROW(reader->read("content.otio"), std::runtime_error);
    // One bad entry must not affect the others.
    EXPECT_EQ(reader->checkStored("media/a.bin"), "");
}

TEST_F(ZipReader, ReportsDamagedArchivesNamingThem) {
    ASSERT_EQ(run(zipCommand(dir, "-9", "deflated.zip")), 0);
    const std::vector<uint8_t> good = readBytes(dir / "deflated.zip");
    // The directory and its end record sit at the end of a zip file. Half a file has lost both,
    // and removing 10 bytes cuts into the 22-byte end record.
    const std::map<std::string, std::vector<uint8_t>> damaged = {
        {"empty.zip", {}},
        {"random.zip", randomBytes(5000, 4)},
        {"half.zip", std::vector<uint8_t>(good.begin(), good.begin() + good.size() / 2)},
        {"no-end.zip", std::vector<uint8_t>(good.begin(), good.end() - 10)},
    };
    // Two paths that cannot be read as archives at all: a file that does not exist and a
    // directory.
    std::vector<std::string> names = {(dir / "missing.zip").string(), (dir / "in").string()};
    for (const auto& [name, bytes] : damaged) {
        writeBytes(dir / name, bytes);
        names.push_back((dir / name).string());
    }
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        try {
            vl::zip::Reader::create(name);
            ADD_FAILURE() << "a damaged archive opened";
        } catch (const std::runtime_error& e) {
            // The full path must lead the message, so that a user with several archives can tell
            // which one failed.
            EXPECT_THAT(e.what(), HasSubstr(name + ": Cannot "));
        }
    }

    // Damaged data inside an entry: the directory is intact, the entry's bytes are not.
    const auto intact = vl::zip::Reader::create((dir / "deflated.zip").string());
    for (const std::string entry : {"content.otio", "media/clip one.mov"}) {
        SCOPED_TRACE(entry);
        const vl::zip::EntryLocation location = intact->getLocation(entry);
        // Each pass starts from the undamaged bytes, so just one entry is broken at a time.
        std::vector<uint8_t> bytes = good;
        // The middle of the compressed data, well away from the headers, so that opening the
        // archive still works.
        const size_t middle = location.dataOffset + intact->getEntry(entry).compressedSize / 2;
        for (size_t i = middle; i < middle + 16; ++i) {
            // XOR with a value other than zero changes each of the 16 bytes. In the text this
            // upsets the deflate stream or its checksum; in the random clip, which hardly
            // compresses, the checksum is what gives the damage away.
            bytes[i] ^= 0x5A;
        }
        writeBytes(dir / "flipped.zip", bytes);
        const auto reader = vl::zip::Reader::create((dir / "flipped.zip").string());
        try {
            reader->read(entry);
            ADD_FAILURE() << "damaged data was read";
        } catch (const std::runtime_error& e) {
            EXPECT_THAT(e.what(),
                        HasSubstr(reader->getFileName() + ": Cannot read zip entry: " + entry));
        }
    }
}

namespace {

// Low byte first, as zip requires; bits above the lowest 16 are dropped. 0x0800 becomes 00 08.
void put16(std::vector<uint8_t>& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

// The low half goes first, so 0x04034b50 comes out as 50 4B 03 04, which is "PK" followed by 3 and
// 4.
void put32(std::vector<uint8_t>& out, uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

void put64(std::vector<uint8_t>& out, uint64_t value) {
    put32(out, static_cast<uint32_t>(value));
    put32(out, static_cast<uint32_t>(value >> 32));
}

std::vector<uint8_t> rawDeflate(const std::vector<uint8_t>& data) {
    z_stream stream = {};
    // Negative window bits give a bare deflate stream without the zlib header and trailer, which
    // is the form zip entries hold.
    deflateInit2(&stream, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // The bound depends on the stream's settings, so it is asked for after the initialisation.
    // With that much room, a single deflate() call with Z_FINISH can complete the stream.
    std::vector<uint8_t> out(deflateBound(&stream, static_cast<uLong>(data.size())));
    stream.next_in = const_cast<uint8_t*>(data.data());
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    // Cuts the buffer from the bound to the bytes actually written.
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

//! An archive whose entries keep their sizes and local header offsets only in zip64 fields,
//! as archives past 4 GiB must, with zip64 end records.
std::vector<uint8_t>
zip64Archive(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& entries,
             bool deflate) {
    std::vector<uint8_t> out;
    // Directory records are collected here while the entries go to out, because the directory has
    // to follow the last entry.
    std::vector<uint8_t> directory;
    for (const auto& [name, content] : entries) {
        const std::vector<uint8_t> data = deflate ? rawDeflate(content) : content;
        // Taken before the local header is written, since the directory record must point at the
        // header, not at the data.
        const uint64_t offset = out.size();
        const uint32_t crc = crcOf(content);
        // The local header. Version 45 is the one that zip64 needs, 0x0800 marks the name as
        // UTF-8, and method 8 is deflate.
        put32(out, 0x04034b50);
        put16(out, 45);
        put16(out, 0x0800);
        put16(out, deflate ? 8 : 0);
        // DOS time in the low half and date in the high half: 0x21 is 0 << 9 | 1 << 5 | 1, or
        // 1980-01-01, at midnight.
        put32(out, 0x00210000);
        put32(out, crc);
        // All bits set in a size field sends the reader to the zip64 extra field for the real
        // value.
        put32(out, 0xFFFFFFFF);
        put32(out, 0xFFFFFFFF);
        put16(out, static_cast<uint32_t>(name.size()));
        // Length of the extra field: 4 bytes of id and length, then two 8-byte sizes.
        put16(out, 20);
        out.insert(out.end(), name.begin(), name.end());
        put16(out, 1);
        put16(out, 16);
        // The uncompressed size comes first here, the reverse of the order in the header itself.
        put64(out, content.size());
        put64(out, data.size());
        out.insert(out.end(), data.begin(), data.end());

        put32(directory, 0x02014b50);
        // The high byte 3 says the entry was made on Unix, which gives the file mode written below
        // its meaning; the low byte is version 45 again.
        put16(directory, 0x032D);
        put16(directory, 45);
        put16(directory, 0x0800);
        put16(directory, deflate ? 8 : 0);
        put32(directory, 0x00210000);
        put32(directory, crc);
        put32(directory, 0xFFFFFFFF);
        put32(directory, 0xFFFFFFFF);
        put16(directory, static_cast<uint32_t>(name.size()));
        // 8 bytes more than in the local header, because the offset of that header is added: 4 + 3
        // * 8 = 28.
        put16(directory, 28);
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0);
        // The Unix mode of a regular file, rw-r--r--, in the upper 16 bits of the external
        // attributes.
        put32(directory, 0100644u << 16);
        put32(directory, 0xFFFFFFFF);
        directory.insert(directory.end(), name.begin(), name.end());
        put16(directory, 1);
        put16(directory, 24);
        put64(directory, content.size());
        put64(directory, data.size());
        put64(directory, offset);
    }
    // Both offsets are taken just before the part they point at is appended; later they go into
    // the end records.
    const uint64_t directoryOffset = out.size();
    out.insert(out.end(), directory.begin(), directory.end());
    const uint64_t endOffset = out.size();
    put32(out, 0x06064b50);
    // Size of the rest of this record, without the signature and this field: 2 + 2 + 4 + 4 + 4 * 8
    // = 44.
    put64(out, 44);
    put16(out, 0x032D);
    put16(out, 45);
    put32(out, 0);
    put32(out, 0);
    put64(out, entries.size());
    put64(out, entries.size());
    put64(out, directory.size());
    put64(out, directoryOffset);
    // The locator, which sits right before the ordinary end record and leads the reader from there
    // to the zip64 one.
    put32(out, 0x07064b50);
    put32(out, 0);
    put64(out, endOffset);
    put32(out, 1);
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    // The counts, size and offset are all markers, so the directory can only be found through the
    // locator.
    put16(out, 0xFFFF);
    put16(out, 0xFFFF);
    put32(out, 0xFFFFFFFF);
    put32(out, 0xFFFFFFFF);
    put16(out, 0);
    return out;
}

} // namespace

// The 32-bit sizes and offsets in these archives are markers, so a reader that took them literally
// would see sizes near 4 GiB. This tests the zip64 path without writing a huge file.
TEST(ZipReaderZip64, TakesSizesAndOffsetsFromZip64Fields) {
    const std::vector<std::pair<std::string, std::vector<uint8_t>>> entries = {
        {"content.otio", textBytes(std::string(5000, 'a') + "timeline")},
        {"media/a.mov", randomBytes(70000, 5)},
        {"media/b.mov", randomBytes(300, 6)}};
    TempDir dir;
    for (const bool deflate : {false, true}) {
        SCOPED_TRACE(deflate ? "deflated" : "stored");
        const auto archive = dir / (deflate ? "deflated.zip" : "stored.zip");
        const std::vector<uint8_t> bytes = zip64Archive(entries, deflate);
        writeBytes(archive, bytes);
        // Where unzip is installed, it confirms that the hand-built archive is valid,
        // independently of the reader under test.
        if (haveProgram("unzip")) {
            EXPECT_EQ(run("unzip -tq '" + archive.string() + "' >/dev/null"), 0);
        }
        const auto reader = vl::zip::Reader::create(archive.string());
        ASSERT_EQ(reader->getEntries().size(), entries.size());
        for (const auto& [name, content] : entries) {
            SCOPED_TRACE(name);
            const vl::zip::EntryInfo& info = reader->getEntry(name);
            EXPECT_EQ(info.uncompressedSize, content.size());
            EXPECT_EQ(reader->read(name), content);
            // Random data does not shrink when deflated, so compressed sizes are compared for
            // stored entries alone; a stored range exists for those alone as well.
            if (!deflate) {
                EXPECT_EQ(info.compressedSize, content.size());
                EXPECT_EQ(bytesAt(bytes, reader->getStoredRange(name)), content);
            }
        }
    }
}
