/*
 * Checks exr::IStream over a caller's memory block and over a file on disk. Both kinds share one
 * rule: read returns true while bytes remain after it, returns false when it ends exactly at the
 * end, and throws when it would go beyond. The steps in each test build on the stream position
 * left by the step before.
 */
#include "tests/engine/io/exr/EXRTestSupport.h"

#include "tests/support/TestSupport.h"

#include <OpenEXR/OpenEXRConfig.h>

#include <gtest/gtest.h>

#include <fstream>

using namespace vl;

TEST(EXRStream, ReadsUpToTheEndAndFailsBeyondIt) {
    const std::string bytes = "abcdef";
    exr::IStream stream("memory.exr", reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    // OpenEXR 3.1 reads uncompressed chunks past the mapped data: mapping is offered from 3.2.
    EXPECT_EQ(OPENEXR_VERSION_MAJOR > 3 ||
                  (OPENEXR_VERSION_MAJOR == 3 && OPENEXR_VERSION_MINOR >= 2),
              stream.isMemoryMapped());
    char buffer[8] = {};
    EXPECT_TRUE(stream.read(buffer, 2));
    EXPECT_EQ(bytes.data() + 2, stream.readMemoryMapped(2)) << "a pointer into the block";
    EXPECT_FALSE(stream.read(buffer, 2)) << "nothing follows";
    EXPECT_EQ(6U, stream.tellg());
    try {
        // At the end even a zero-byte read throws, and the position stays at 6.
        stream.read(buffer, 0);
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ("memory.exr: Error reading file", e.what());
    }
    EXPECT_EQ(6U, stream.tellg());
    // Six bytes from offset 1 would need seven, one more than the block holds.
    stream.seekg(1);
    EXPECT_THROW(stream.read(buffer, 6), std::runtime_error);
    // Seeking past the end is accepted; the next read reports the error.
    stream.seekg(100);
    EXPECT_THROW(stream.readMemoryMapped(1), std::runtime_error);
}

TEST(EXRStream, MapsFilesAndFailsOnEmptyOnes) {
    mirelo::test::TempDir dir;
    const std::string fileName = (dir / "file.exr").string();
    // The temporary ofstream closes at the end of this statement, so the bytes are on disk before
    // the stream opens the file.
    std::ofstream(fileName, std::ios::binary) << "xyz";
    exr::IStream stream(fileName);
    char buffer[3] = {};
    EXPECT_FALSE(stream.read(buffer, 3));
    EXPECT_EQ('z', buffer[2]);

    const std::string empty = (dir / "empty.exr").string();
    std::ofstream(empty, std::ios::binary).flush();
    // An empty file opens without error and fails at the first read, whereas a missing one already
    // fails in the constructor.
    exr::IStream emptyStream(empty);
    EXPECT_THROW(emptyStream.read(buffer, 1), std::runtime_error);
    EXPECT_THROW(exr::IStream((dir / "missing.exr").string()), std::exception);
}
