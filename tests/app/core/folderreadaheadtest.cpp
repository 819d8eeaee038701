#include "app/core/filehash.h"
#include "app/core/folderreadahead.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <string>
#include <vector>

// Named: the folder's test files share one compilation unit.
namespace folderreadaheadtest {

using mirelo::test::TempDir;

void writeFile(const std::filesystem::path& path, size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& b : bytes) {
        b = static_cast<char>(random());
    }
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(size));
}

std::string shortHashNow(const std::filesystem::path& path) {
    char out[41];
    GetShortHashForFile(path.c_str(), out);
    return out;
}

std::string clip(int i) {
    return "clip_" + std::to_string(i) + ".mov";
}

//! The names read ahead, in the order read.
class Recorder {
public:
    FolderReadAhead::ReadAhead reader() {
        return [this](const std::string& path) {
            std::lock_guard<std::mutex> lock(_mutex);
            _read.push_back(std::filesystem::path(path).filename().string());
        };
    }
    std::vector<std::string> take() {
        std::lock_guard<std::mutex> lock(_mutex);
        return std::exchange(_read, {});
    }

private:
    std::mutex _mutex;
    std::vector<std::string> _read;
};

std::vector<std::string> clips(int from, int to) {
    std::vector<std::string> out;
    for (int i = from; i < to; ++i) {
        out.push_back(clip(i));
    }
    return out;
}

} // namespace folderreadaheadtest

using namespace folderreadaheadtest;

// The adds of a folder's files one by one: the media files after the last add, in name order
// with numbers by value, are read ahead once each and never more than the window past it; a
// jump starts the window again past the file jumped to; an add in another folder in between,
// like a single add, reads nothing ahead.
TEST(FolderReadAhead, ReadsTheFilesAfterTheAddsWithinItsWindow) {
    TempDir dir;
    for (int i = 0; i < 60; ++i) {
        writeFile(dir / clip(i), 10, static_cast<unsigned>(i));
    }
    for (const char* other : {"notes.txt", "._clip_3.mov", "clip_3"}) {
        writeFile(dir / other, 10, 0);
    }
    std::filesystem::create_directory(dir / "clip_5b.mov");
    TempDir elsewhere;
    writeFile(elsewhere / clip(0), 10, 0);

    constexpr int window = 8;
    Recorder recorder;
    FolderReadAhead ahead({"mov"}, window, recorder.reader());
    const auto add = [&](const std::filesystem::path& path) {
        ahead.Added(path.string());
        ahead.WaitUntilIdle();
        return recorder.take();
    };
    EXPECT_EQ(std::vector<std::string>{}, add(dir / clip(0)));
    EXPECT_EQ(clips(2, 2 + window), add(dir / clip(1)));
    std::vector<std::string> read = clips(2, 2 + window);
    for (int i = 2; i <= 20; ++i) {
        for (const std::string& name : add(dir / clip(i))) {
            EXPECT_EQ(0, std::count(read.begin(), read.end(), name)) << name << " read twice";
            read.push_back(name);
        }
        // Read in order from the first add on, at least half a window and at most a window
        // past this one.
        ASSERT_EQ(clips(2, 2 + static_cast<int>(read.size())), read) << i;
        EXPECT_GE(static_cast<int>(read.size()) + 1, i + window / 2) << i;
        EXPECT_LE(static_cast<int>(read.size()) + 1, i + window) << i;
    }
    EXPECT_EQ(clips(41, 41 + window), add(dir / clip(40)));
    EXPECT_EQ(std::vector<std::string>{}, add(elsewhere / clip(0)));
    EXPECT_EQ(std::vector<std::string>{}, add(dir / clip(50)));
    // The folder's end bounds the window.
    EXPECT_EQ(clips(52, 60), add(dir / clip(51)));
}

// The read-ahead only brings the bytes nearer: a hash after it is the one the file gives as it
// is then, also when it was written again after its read-ahead with its size and modification
// time as before.
TEST(FolderReadAhead, HashesAfterItAreTheFilesAsTheyAreNow) {
    TempDir dir;
    TempDir copies;
    for (int i = 0; i < 12; ++i) {
        writeFile(dir / clip(i), 5000 + 100 * static_cast<size_t>(i), static_cast<unsigned>(i));
        std::filesystem::copy_file(dir / clip(i), copies / clip(i));
    }
    FolderReadAhead ahead({"mov"}, 16);
    ahead.Added((dir / clip(0)).string());
    ahead.Added((dir / clip(1)).string());
    ahead.WaitUntilIdle();
    const auto modified = std::filesystem::last_write_time(dir / clip(5));
    writeFile(dir / clip(5), 5500, 99);
    writeFile(copies / clip(5), 5500, 99);
    std::filesystem::last_write_time(dir / clip(5), modified);
    for (int i = 0; i < 12; ++i) {
        ahead.Added((dir / clip(i)).string());
        EXPECT_EQ(shortHashNow(copies / clip(i)), shortHashNow(dir / clip(i))) << clip(i);
    }
}
