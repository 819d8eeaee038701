/*
 * Checks status queries, file identity, directory listing and the small directory helpers of
 * vl::file against real files on disk. The listing tests built on Folder fill a temporary
 * directory, pass ListOptions through its list(), and compare the entries that come back by path,
 * type, size or time. Fixed sizes and modification times make the sums, maxima and sort orders
 * predictable. One test changes the working directory and environment variables of the whole
 * process, so it records the old values first and puts them back at its end.
 */
#include "engine/core/FileInfo.h"

#include "engine/core/Error.h"
#include "engine/core/OS.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace vl::file;

namespace {

// Builds a scene of files and directories below one temporary directory. Names are relative to
// that directory and may contain a slash, as in "big/x", provided the parent has been made with
// dir() or by other means beforehand.
class Folder {
public:
    std::string path() const { return _dir.path().string(); }

    // Writes size bytes of 'x'. An existing file is truncated and refilled rather than replaced,
    // so it keeps its inode, which the identity test relies on. A time of 0 leaves the time that
    // the write itself produced.
    void file(const std::string& name, size_t size = 0, int64_t time = 0) {
        const std::string full = path() + "/" + name;
        // The stream is a temporary, so it is flushed and closed at the end of this statement. The
        // time has to be set after that, because a later write would move the modification time
        // again.
        std::ofstream(full, std::ios::binary) << std::string(size, 'x');
        if (time != 0) {
            // The first element is the access time and the second the modification time, both in
            // whole seconds.
            struct timespec times[2] = {{time, 0}, {time, 0}};
            ::utimensat(AT_FDCWD, full.c_str(), times, 0);
        }
    }

    void dir(const std::string& name) { ::mkdir((path() + "/" + name).c_str(), 0755); }

    std::vector<FileInfo> list(const ListOptions& options = ListOptions()) const {
        std::vector<FileInfo> out;
        // The qualification is needed because the member function list() hides the namespace
        // function of the same name.
        vl::file::list(path(), out, options);
        return out;
    }

private:
    mirelo::test::TempDir _dir;
};

// Keeps the order of the listing, so the sorting tests can compare the result directly.
std::vector<std::string> fileNames(const std::vector<FileInfo>& list) {
    std::vector<std::string> out;
    for (const auto& i : list) {
        out.push_back(i.getPath().get(-1, PathType::FileName));
    }
    return out;
}

// Takes its argument by value and sorts the copy, for checks where the order of the entries does
// not matter.
std::vector<std::string> sorted(std::vector<std::string> list) {
    std::sort(list.begin(), list.end());
    return list;
}

} // namespace

TEST(FileInfo, QueriesTheStatusOfAFile) {
    Folder folder;
    folder.file("a.txt", 5, 1000000);
    const FileInfo info(Path(folder.path(), "a.txt"));
    EXPECT_TRUE(info.exists());
    EXPECT_EQ(info.getType(), Type::File);
    EXPECT_EQ(info.getSize(), 5u);
    EXPECT_EQ(info.getTime(), 1000000);
    // The mask looks at the two lowest bits and requires both to be set; higher bits may have any
    // value.
    EXPECT_EQ(info.getPermissions() & 3, 3);

    EXPECT_EQ(FileInfo(Path(folder.path())).getType(), Type::Directory);

    // Building an info for a path that does not exist is not an error: exists() turns false and
    // size, permissions and time read as zero.
    const FileInfo missing(Path(folder.path(), "missing"));
    EXPECT_FALSE(missing.exists());
    EXPECT_EQ(missing.getSize(), 0u);
    EXPECT_EQ(missing.getPermissions(), 0);
    EXPECT_EQ(missing.getTime(), 0);
}

TEST(FileInfo, AFilesIdentityIsSharedByItsLinksAndChangesWithItsContents) {
    Folder folder;
    folder.file("a.mov", 5, 1000000);
    folder.file("b.mov", 5, 1000000);
    folder.dir("folder");
    const std::string a = folder.path() + "/a.mov";
    // The hard link is a second name for the same inode, while the symbolic link is an inode of
    // its own that has to be followed to reach a.mov.
    ASSERT_EQ(0, ::link(a.c_str(), (folder.path() + "/hard.mov").c_str()));
    ASSERT_EQ(0, ::symlink(a.c_str(), (folder.path() + "/soft.mov").c_str()));

    const auto identity = fileIdentity(a);
    ASSERT_TRUE(identity);
    EXPECT_EQ(identity->size, 5);
    EXPECT_EQ(identity->modifiedSeconds, 1000000);
    EXPECT_EQ(fileIdentity(folder.path() + "/hard.mov"), identity);
    EXPECT_EQ(fileIdentity(folder.path() + "/soft.mov"), identity);
    // Another file of the same size and time is another file.
    EXPECT_NE(fileIdentity(folder.path() + "/b.mov"), identity);
    // Only something that resolves to a file has an identity; a directory or a missing path gives
    // an empty result.
    EXPECT_FALSE(fileIdentity(folder.path() + "/folder"));
    EXPECT_FALSE(fileIdentity(folder.path() + "/missing.mov"));
    EXPECT_FALSE(fileIdentity(""));

    // Rewritten in place: the same inode, another state.
    folder.file("a.mov", 6, 1000000);
    EXPECT_NE(fileIdentity(a), identity);
    // The size is back at 5, so the one second of difference in the modification time must be
    // enough to change the identity.
    folder.file("a.mov", 5, 1000001);
    EXPECT_NE(fileIdentity(a), identity);
    EXPECT_EQ(fileIdentity(a)->inode, identity->inode);
}

// The single entry stands for all three files: its size is the sum 1 + 2 + 3 = 6 and its time is
// the latest one, 300. The latest time belongs to the middle file, so taking the time of the first
// or last number would fail.
TEST(FileInfo, GroupsNumberedFilesIntoOneSequence) {
    Folder folder;
    folder.file("a.0001.exr", 1, 100);
    folder.file("a.0002.exr", 2, 300);
    folder.file("a.0003.exr", 3, 200);
    const auto list = folder.list();
    ASSERT_EQ(list.size(), 1u);
    const Path& path = list[0].getPath();
    EXPECT_EQ(path.getSequence(), vl::math::Range<int>(1, 3));
    EXPECT_EQ(path.getPadding(), 4u);
    EXPECT_EQ(path.getSequenceString(), "0001-0003");
    EXPECT_EQ(list[0].getSize(), 6u);
    EXPECT_EQ(list[0].getTime(), 300);
}

// Files share an entry when base name, extension text and padding agree. Numbers 0999 and 1000 are
// both four digits wide, and 9 and 10 are both unpadded, so each pair merges. 1 and 01 differ in
// padding, and .exr and .EXR differ in case, so they stay apart. Ten-digit numbers are not grouped
// either, although both of these would fit in a 32-bit int.
TEST(FileInfo, GroupsByPaddingDigitsAndExtensionText) {
    struct Case {
        std::vector<std::string> files;
        size_t entries;
    };
    const std::vector<Case> cases = {
        {{"a.0999.exr", "a.1000.exr"}, 1}, {{"a.9.exr", "a.10.exr"}, 1},
        {{"a.1.exr", "a.01.exr"}, 2},      {{"a.0001.exr", "a.0002.EXR"}, 2},
        {{"a.0001.exr", "b.0002.exr"}, 2}, {{"a.1234567890.exr", "a.1234567891.exr"}, 2},
    };
    for (const auto& c : cases) {
        // A new directory for each case keeps the files of one case from joining the sequences of
        // another.
        Folder folder;
        for (const auto& f : c.files) {
            folder.file(f);
        }
        const auto list = folder.list();
        EXPECT_EQ(list.size(), c.entries) << c.files[0] << " " << c.files[1];
    }

    Folder folder;
    folder.file("a.0999.exr");
    folder.file("a.1000.exr");
    const auto list = folder.list();
    ASSERT_EQ(list.size(), 1u);
    // The number 1000 fills all four digits by itself, so the padding has to come from 0999 and
    // still apply to the whole range.
    EXPECT_EQ(list[0].getPath().getSequence(), vl::math::Range<int>(999, 1000));
    EXPECT_EQ(list[0].getPath().getPadding(), 4u);
    EXPECT_EQ(list[0].getPath().getSequenceString(), "0999-1000");
}

TEST(FileInfo, GroupsOnlyTheGivenExtensions) {
    Folder folder;
    folder.file("a.0001.dpx");
    folder.file("a.0002.dpx");
    folder.file("b.0001.exr");
    folder.file("b.0002.EXR");
    folder.file("b.0003.exr");
    ListOptions options;
    // The extension is matched with its dot and its case, so b.0002.EXR is left out of the group
    // as the .dpx files are.
    options.sequenceExtensions = {".exr"};
    std::vector<std::string> entries;
    for (const auto& i : folder.list(options)) {
        const Path& p = i.getPath();
        // An ungrouped entry has an empty sequence string, so a.0001.dpx comes out as "a." + "" +
        // ".dpx", which is "a..dpx". The exr range reads 0001-0003 although number 2 is not a
        // member: a range gives the first and last number and does not promise that there are no
        // gaps.
        entries.push_back(p.getBaseName() + p.getSequenceString() + p.getExtension());
    }
    // The entry of the grouped files is named after whichever member was read first.
    EXPECT_EQ(sorted(entries),
              (std::vector<std::string>{"a..dpx", "a..dpx", "b..EXR", "b.0001-0003.exr"}));
}

TEST(FileInfo, ListsNumberedFilesOnTheirOwnWithSequencesOff) {
    Folder folder;
    folder.file("a.0001.exr");
    folder.file("a.0002.exr");
    ListOptions options;
    options.sequence = false;
    const auto list = folder.list(options);
    ASSERT_EQ(list.size(), 2u);
    for (const auto& i : list) {
        // With sequences off the digits are not split out of the name, so the path reports no
        // number.
        EXPECT_EQ(i.getPath().getNumber(), "");
    }
}

// Both names end in a number that would form a sequence if they were files.
TEST(FileInfo, NeverGroupsDirectories) {
    Folder folder;
    folder.dir("take.0001");
    folder.dir("take.0002");
    const auto list = folder.list();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].getType(), Type::Directory);
}

TEST(FileInfo, FiltersDotEntries) {
    Folder folder;
    folder.file(".hidden");
    folder.file("shown");
    EXPECT_EQ(fileNames(folder.list()), (std::vector<std::string>{"shown"}));

    ListOptions options;
    options.dotFiles = true;
    EXPECT_EQ(sorted(fileNames(folder.list(options))),
              (std::vector<std::string>{".hidden", "shown"}));
    // This flag comes on top of dotFiles, which is still set here.
    options.dotAndDotDotDirs = true;
    EXPECT_EQ(sorted(fileNames(folder.list(options))),
              (std::vector<std::string>{".", "..", ".hidden", "shown"}));

    ListOptions dirsOnly;
    dirsOnly.dotAndDotDotDirs = true;
    // listFilter() returns true for a name that is to be left out. "." starts with a dot, so
    // without dotFiles it is dropped even though dotAndDotDotDirs is on; listing it takes both
    // flags.
    EXPECT_TRUE(listFilter(".", dirsOnly));
    EXPECT_TRUE(listFilter("..", ListOptions()));
    EXPECT_FALSE(listFilter("a", ListOptions()));
}

TEST(FileInfo, SortsByKeyWithDirectoriesFirst) {
    Folder folder;
    folder.file("b.txt", 30, 100);
    folder.file("a.mov", 10, 300);
    folder.file("c.exr", 20, 200);
    folder.dir("small");
    folder.dir("big");
    folder.file("big/x", 0);

    ListOptions options;
    EXPECT_EQ(fileNames(folder.list(options)),
              (std::vector<std::string>{"big", "small", "a.mov", "b.txt", "c.exr"}));

    options.sortDirectoriesFirst = false;
    options.sort = ListSort::Extension;
    const auto byExtension = fileNames(folder.list(options));
    // The directories have no extension and come first even with sortDirectoriesFirst off. Only
    // the three files behind them are compared, as the two directories tie on this key.
    EXPECT_EQ(std::vector<std::string>(byExtension.end() - 3, byExtension.end()),
              (std::vector<std::string>{"c.exr", "a.mov", "b.txt"}));

    options.sortDirectoriesFirst = true;
    options.sort = ListSort::Time;
    const auto byTime = fileNames(folder.list(options));
    // The times 100, 200 and 300 give b.txt, c.exr, a.mov. The first two entries are the
    // directories, whose times are not set by the test.
    EXPECT_EQ(std::vector<std::string>(byTime.begin() + 2, byTime.end()),
              (std::vector<std::string>{"b.txt", "c.exr", "a.mov"}));

    options.sort = ListSort::Size;
    // Reversing applies within the directories and within the files, but does not move the
    // directories behind the files. The file sizes then run 30, 20, 10.
    options.reverseSort = true;
    const auto bySize = folder.list(options);
    ASSERT_EQ(bySize.size(), 5u);
    EXPECT_EQ(bySize[0].getType(), Type::Directory);
    EXPECT_EQ(bySize[1].getType(), Type::Directory);
    // The size of a directory depends on the file system, so the two are only compared with each
    // other and may be equal.
    EXPECT_GE(bySize[0].getSize(), bySize[1].getSize());
    const auto bySizeNames = fileNames(bySize);
    EXPECT_EQ(std::vector<std::string>(bySizeNames.begin() + 2, bySizeNames.end()),
              (std::vector<std::string>{"b.txt", "c.exr", "a.mov"}));
}

TEST(FileInfo, ListsAMissingDirectoryAsEmpty) {
    // Starting with three elements shows that the call clears the vector instead of leaving old
    // entries in place.
    std::vector<FileInfo> list(3);
    vl::file::list("/nonexistent/mirelo/dir", list);
    EXPECT_TRUE(list.empty());
}

TEST(FileInfo, ComparesListOptions) {
    ListOptions a;
    ListOptions b;
    EXPECT_EQ(a, b);
    b.sequenceExtensions.insert(".exr");
    EXPECT_NE(a, b);
    // Resets the extension difference, so that userFlag is the only member left to tell the two
    // apart.
    b = a;
    b.userFlag = true;
    EXPECT_NE(a, b);
}

TEST(FileInfo, CreatesAndRemovesFilesAndDirectories) {
    Folder folder;
    const std::string dir = folder.path() + "/d";
    // The std::string argument selects the vl::file functions; the POSIX mkdir and rmdir take a
    // const char*.
    EXPECT_TRUE(mkdir(dir));
    EXPECT_TRUE(exists(dir));
    EXPECT_FALSE(mkdir(dir));
    // Missing parents are not created along the way.
    EXPECT_FALSE(mkdir(folder.path() + "/missing/d"));
    folder.file("d/f");
    // A directory that still holds a file is refused and stays, so the file has to go first.
    EXPECT_FALSE(rmdir(dir));
    EXPECT_TRUE(rm(dir + "/f"));
    EXPECT_FALSE(exists(dir + "/f"));
    EXPECT_TRUE(rmdir(dir));
    EXPECT_FALSE(exists(dir));
    EXPECT_FALSE(rm(dir));
}

TEST(FileInfo, GivesTheCurrentAndTemporaryDirectories) {
    const std::string cwd = getCWD();
    ASSERT_FALSE(cwd.empty());
    // The result ends with a slash, and the root stays a single "/" rather than becoming "//".
    EXPECT_EQ(cwd.back(), '/');
    ASSERT_EQ(::chdir("/"), 0);
    EXPECT_EQ(getCWD(), "/");
    ASSERT_EQ(::chdir(cwd.c_str()), 0);

    std::string saved[3];
    // Records whether each variable was set at all, so that an unset one is not brought back as an
    // empty one.
    bool had[3];
    const char* names[3] = {"TEMP", "TMP", "TMPDIR"};
    for (int i = 0; i < 3; ++i) {
        had[i] = vl::os::getEnv(names[i], saved[i]);
    }
    vl::os::delEnv("TEMP");
    vl::os::setEnv("TMP", "/tmp/b");
    vl::os::setEnv("TMPDIR", "/tmp/c");
    // TMP is preferred to TMPDIR, and below TEMP is preferred to both. The value is returned as it
    // is set, with or without a trailing slash.
    EXPECT_EQ(getTemp(), "/tmp/b");
    vl::os::setEnv("TEMP", "/tmp/a/");
    EXPECT_EQ(getTemp(), "/tmp/a/");
    for (int i = 0; i < 3; ++i) {
        vl::os::delEnv(names[i]);
    }
    EXPECT_EQ(getTemp(), "/tmp");

    const std::string dir = createTempDir();
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(dir.substr(0, 5), "/tmp/");
    // "/tmp/" has 5 characters, which leaves 6 for the generated name.
    EXPECT_EQ(dir.size(), 11u);
    EXPECT_EQ(FileInfo(Path(dir)).getType(), Type::Directory);
    EXPECT_TRUE(rmdir(dir));

    // The parent directory does not exist, so nothing can be created and the failure is reported
    // as an empty string.
    vl::os::setEnv("TEMP", "/nonexistent/mirelo");
    EXPECT_EQ(createTempDir(), "");
    vl::os::delEnv("TEMP");

    for (int i = 0; i < 3; ++i) {
        if (had[i]) {
            vl::os::setEnv(names[i], saved[i]);
        }
    }
}

TEST(FileInfo, EnumsHaveLabels) {
    EXPECT_EQ(getTypeLabels(), (std::vector<std::string>{"File", "Directory"}));
    EXPECT_EQ(getListSortLabels(), (std::vector<std::string>{"Name", "Extension", "Size", "Time"}));
    EXPECT_EQ(nlohmann::json(ListSort::Size).get<std::string>(), "Size");
    // Reading ignores case, while writing gives the label as listed above; a word that matches no
    // label throws.
    EXPECT_EQ(nlohmann::json("time").get<ListSort>(), ListSort::Time);
    EXPECT_THROW(nlohmann::json("Date").get<ListSort>(), vl::error::ParseError);
}
