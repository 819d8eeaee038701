/*
 * Runs the skip macro and the makeFiles cache for real and checks what they leave behind.
 * Environment variables choose the behaviour, so ScopedEnv sets them for a scope and puts the old
 * values back. The makeFiles tests place both the cache and the output folders inside one TempDir,
 * so they never touch the run's own cache. Some commands also append a line to a file outside
 * "{dir}", and its line count tells how often they were executed.
 */
#include "tests/support/TestSupport.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

// The macro expands to a return statement, so it sits in a void helper: the return leaves the
// helper and the test goes on to inspect the result. Nothing is looked up here.
void needsFfmpeg() {
    MIRELO_SKIP_MISSING() << "ffmpeg is not installed";
}

// Sets or clears an environment variable for one scope, restoring what the test command set.
class ScopedEnv {
public:
    // Keeps the name as a bare pointer, so the string must outlive the object. A null value unsets
    // the variable, which differs from "": makeFiles falls back to the default cache when unset
    // and uses none when empty.
    ScopedEnv(const char* name, const char* value)
        : _name(name) {
        if (const char* old = std::getenv(name)) {
            _old = old;
        }
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (_old) {
            setenv(_name, _old->c_str(), 1);
        } else {
            unsetenv(_name);
        }
    }

private:
    const char* _name;
    // Empty when the variable was not set before, so the destructor unsets it instead of leaving
    // it as "".
    std::optional<std::string> _old;
};

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

TEST(SkipMissing, SkipsUnlessEveryTestMustRunThenFailsWithTheReason) {
    struct Case {
        const char* value;
        ::testing::TestPartResult::Type expected;
    };
    const Case cases[] = {
        {nullptr, ::testing::TestPartResult::kSkip},
        {"", ::testing::TestPartResult::kSkip},
        {"0", ::testing::TestPartResult::kSkip},
        {"1", ::testing::TestPartResult::kFatalFailure},
        {"yes", ::testing::TestPartResult::kFatalFailure},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(unset)");
        ::testing::TestPartResultArray results;
        {
            // The inner scope ends before the assertions, since the reporter would otherwise
            // capture their failures into results too.
            ScopedEnv require("MIRELO_REQUIRE_ALL", c.value);
            ::testing::ScopedFakeTestPartResultReporter reporter(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD,
                &results);
            needsFfmpeg();
        }
        ASSERT_EQ(1, results.size());
        EXPECT_EQ(c.expected, results.GetTestPartResult(0).type());
        EXPECT_NE(
            std::string::npos,
            std::string(results.GetTestPartResult(0).message()).find("ffmpeg is not installed"));
    }
}

// Each case is a process of its own: a fixture made by commands is made once per run and copied
// to the later cases, which must get the same files.
TEST(MakeFiles, TheFirstCaseMakesTheFilesAndLaterOnesCopyThemFromTheCache) {
    mirelo::test::TempDir dir;
    ScopedEnv cache("MIRELO_TEST_CACHE_DIR", (dir / "cache").c_str());
    const std::string runs = (dir / "runs").string();
    // The second command reads what the first made, as a remux of a generated movie does.
    const std::vector<std::string> commands = {
        "echo made >> '" + runs + "' && mkdir '{dir}/seq' && echo one > '{dir}/seq/1.txt'",
        "cp '{dir}/seq/1.txt' '{dir}/copy.txt'"};
    for (const char* folder : {"first", "second", "third"}) {
        SCOPED_TRACE(folder);
        ASSERT_TRUE(mirelo::test::makeFiles(dir / folder, commands));
        EXPECT_EQ("one\n", readFile(dir / folder / "seq" / "1.txt"));
        EXPECT_EQ("one\n", readFile(dir / folder / "copy.txt"));
        EXPECT_FALSE(std::filesystem::exists(dir / folder / ".made-by"));
    }
    // Three calls, one line: the first ran the commands, the others copied.
    EXPECT_EQ("made\n", readFile(runs));

    // Other commands are another fixture; a copy changed by its case leaves the cache alone.
    std::ofstream(dir / "first" / "copy.txt") << "changed";
    ASSERT_TRUE(mirelo::test::makeFiles(dir / "other", {"echo two > '{dir}/copy.txt'"}));
    EXPECT_EQ("two\n", readFile(dir / "other" / "copy.txt"));
    ASSERT_TRUE(mirelo::test::makeFiles(dir / "fourth", commands));
    EXPECT_EQ("one\n", readFile(dir / "fourth" / "copy.txt"));
}

TEST(MakeFiles, ACachedFolderOfAnotherKindIsNotCopiedAndTheFilesAreMadeAnyway) {
    mirelo::test::TempDir dir;
    ScopedEnv cache("MIRELO_TEST_CACHE_DIR", (dir / "cache").c_str());
    const std::vector<std::string> commands = {"echo one > '{dir}/1.txt'"};
    ASSERT_TRUE(mirelo::test::makeFiles(dir / "first", commands));
    // The one cached folder, its record of the commands made a folder, as an older format kept.
    const auto cached = std::filesystem::directory_iterator(dir / "cache")->path();
    // The name still exists, so makeFiles does not rebuild the entry. But readAll returns nothing
    // for a folder, the text differs, and the commands run directly in the target.
    std::filesystem::remove(cached / ".made-by");
    std::filesystem::create_directory(cached / ".made-by");
    std::ofstream(cached / "1.txt") << "stale";
    ASSERT_TRUE(mirelo::test::makeFiles(dir / "second", commands));
    EXPECT_EQ("one\n", readFile(dir / "second" / "1.txt"));
}

TEST(MakeFiles, AFailedCommandKeepsNothingAndAnEmptyCacheSettingMakesEveryTime) {
    mirelo::test::TempDir dir;
    {
        ScopedEnv cache("MIRELO_TEST_CACHE_DIR", (dir / "cache").c_str());
        EXPECT_FALSE(mirelo::test::makeFiles(dir / "a", {"echo x > '{dir}/x.txt'", "false"}));
        // The echo succeeded, but in the temporary folder below the cache, which went away with
        // its file when "false" failed.
        EXPECT_FALSE(std::filesystem::exists(dir / "a" / "x.txt"));
        EXPECT_TRUE(std::filesystem::is_empty(dir / "cache"));
    }
    ScopedEnv off("MIRELO_TEST_CACHE_DIR", "");
    const std::string runs = (dir / "runs").string();
    for (const char* folder : {"b", "c"}) {
        ASSERT_TRUE(mirelo::test::makeFiles(
            dir / folder, {"echo made >> '" + runs + "' && echo y > '{dir}/y.txt'"}));
        EXPECT_EQ("y\n", readFile(dir / folder / "y.txt"));
    }
    EXPECT_EQ("made\nmade\n", readFile(runs));
}
