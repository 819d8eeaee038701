/*
 * Compares the operating system helpers with what the system itself reports: environment
 * variables, machine details, user folders and mounted drives. Expected values are read from
 * uname, the user database and the /mnt listing at run time, so the tests adapt to the machine.
 * The environment belongs to the whole process, so a test that changes it has to put it back.
 */
#include "engine/core/OS.h"

#include "engine/core/FileInfo.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>

using namespace vl;

TEST(OS, ReadsSetsAndRemovesEnvironmentVariables) {
    const std::string name = "MIRELO_OS_TEST_VARIABLE";
    std::string value = "unchanged";
    // A missing variable returns false and leaves the caller's value alone, so a default set
    // beforehand survives.
    EXPECT_FALSE(os::getEnv(name, value));
    EXPECT_EQ(value, "unchanged");

    // An empty value still counts as set, which is different from a missing variable.
    EXPECT_TRUE(os::setEnv(name, ""));
    EXPECT_TRUE(os::getEnv(name, value));
    EXPECT_EQ(value, "");

    EXPECT_TRUE(os::setEnv(name, "1"));
    EXPECT_TRUE(os::getEnv(name, value));
    EXPECT_EQ(value, "1");

    EXPECT_TRUE(os::delEnv(name));
    EXPECT_FALSE(os::getEnv(name, value));
    // Removing a variable that is already gone succeeds.
    EXPECT_TRUE(os::delEnv(name));

    // The system refuses names that are empty or contain an equals sign.
    EXPECT_FALSE(os::setEnv("A=B", "1"));
    EXPECT_FALSE(os::setEnv("", "1"));
}

TEST(OS, DescribesTheMachine) {
    const auto info = os::getSystemInfo();
    struct utsname uts;
    ASSERT_EQ(::uname(&uts), 0);
    EXPECT_EQ(info.name, std::string(uts.sysname) + " " + uts.release + " " + uts.machine);
    EXPECT_EQ(info.cores, std::thread::hardware_concurrency());
    ASSERT_GT(info.ram, 0u);
    const size_t gb = size_t(1) << 30;
    // The gigabyte figure is rounded up: 15.5 GB of memory is reported as 16, so 16 covers it and
    // 15 does not.
    EXPECT_GE(info.ramGB * gb, info.ram);
    EXPECT_LT((info.ramGB - 1) * gb, info.ram);
}

TEST(OS, GivesTheUserFoldersFromTheUserDatabase) {
    const struct passwd* entry = ::getpwuid(::getuid());
    ASSERT_NE(entry, nullptr);
    const std::string home = entry->pw_dir;
    const std::string base = file::appendSeparator(home);

    // The user database decides, not HOME.
    std::string savedHome;
    const bool hadHome = os::getEnv("HOME", savedHome);
    os::setEnv("HOME", "/nonexistent/home");
    EXPECT_EQ(file::getUserPath(file::UserPath::Home), home);
    EXPECT_EQ(file::getUserPath(file::UserPath::Desktop), base + "Desktop");
    EXPECT_EQ(file::getUserPath(file::UserPath::Documents), base + "Documents");
    EXPECT_EQ(file::getUserPath(file::UserPath::Downloads), base + "Downloads");
    // A value outside the enum gives an empty path.
    EXPECT_EQ(file::getUserPath(static_cast<file::UserPath>(7)), "");
    // An unset HOME has to be removed again rather than left empty, since the two are different
    // states.
    if (hadHome) {
        os::setEnv("HOME", savedHome);
    } else {
        os::delEnv("HOME");
    }

    // Any thread may ask.
    std::vector<std::future<std::string>> results;
    for (int i = 0; i < 8; ++i) {
        results.push_back(std::async(std::launch::async,
                                     [] { return file::getUserPath(file::UserPath::Documents); }));
    }
    for (auto& r : results) {
        EXPECT_EQ(r.get(), base + "Documents");
    }
}

TEST(OS, ListsTheRootAndTheMountFolder) {
    const auto drives = file::getDrives();
    ASSERT_FALSE(drives.empty());
    EXPECT_EQ(drives[0], "/");
    std::vector<file::FileInfo> mnt;
    file::list("/mnt", mnt);
    // The root comes first and each entry of /mnt follows in listing order, so an empty /mnt
    // leaves just the root.
    ASSERT_EQ(drives.size(), mnt.size() + 1);
    for (size_t i = 0; i < mnt.size(); ++i) {
        EXPECT_EQ(drives[i + 1], mnt[i].getPath().get());
        EXPECT_EQ(drives[i + 1].substr(0, 5), "/mnt/");
    }
}
