#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace mirelo::test {

//! The test data folder (tests/data of the checkout, or
//! MIRELO_TESTDATA_DIR from the environment).
std::filesystem::path testDataDir();

//! A temporary folder (in the system's, or in `parent`) removed with everything in it when the
//! object goes away; a folder renamed away in the meantime is left alone.
class TempDir {
public:
    explicit TempDir(const std::filesystem::path& parent = std::filesystem::temp_directory_path());
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return _path; }
    std::filesystem::path operator/(const std::string& name) const { return _path / name; }

private:
    std::filesystem::path _path;
};

//! Runs a shell command and returns its exit status.
int run(const std::string& command);

//! Runs oiiotool once over the arguments of several of its runs, one after the other, and
//! returns its exit status: it spends about 0.4 s of processor time starting, where a small
//! file takes it milliseconds. Each run's arguments start from an image of their own (an input
//! file or a generated pattern) and end with its output; the output settings a run gives (-d,
//! --compression, --tile, --planarconfig...) carry over to the runs after it, so each run gives
//! those it needs.
int runOiiotool(const std::vector<std::string>& runs);

//! Makes files in `folder` (made when missing) by shell commands that read nothing but their
//! arguments and the files the commands before them made (generated movies, pictures and
//! sounds). "{dir}" in a command stands for the folder the files are made in. Each test case is
//! a process of its own, so the same fixture would be made again for every case: the first
//! process of a run to ask makes the files in the run's fixture cache (MIRELO_TEST_CACHE_DIR,
//! else "test-media-cache" in the build folder; an empty value turns it off), keyed by the
//! commands' text, and every later one copies them from there. True when every command
//! succeeded and the files are in `folder`; nothing is kept when a command fails.
bool makeFiles(const std::filesystem::path& folder, const std::vector<std::string>& commands);
//! The run's fixture cache folder makeFiles uses; empty when the cache is turned off.
std::filesystem::path fixtureCache();

//! True when the program is found on PATH.
bool haveProgram(const std::string& name);

//! True when every test must run: MIRELO_REQUIRE_ALL is set to anything but "" or "0". The
//! project's test command sets it, so a broken display or a missing tool fails the tests that
//! need them instead of skipping them.
bool requireAll();

//! The result and the leading text of MIRELO_SKIP_MISSING (a skip, or a fatal failure when
//! requireAll()).
::testing::TestPartResult::Type missingResult();
const char* missingText();

} // namespace mirelo::test

//! In place of GTEST_SKIP() where a test cannot run because the machine lacks something it
//! needs (a display, OpenGL, a program or a library): the test is skipped with the text streamed
//! into it, or fails with that text when every test must run (mirelo::test::requireAll()).
//! Skips that are not about the machine (a build variant, the user's privileges) stay
//! GTEST_SKIP().
#define MIRELO_SKIP_MISSING()                                                                      \
    return GTEST_MESSAGE_AT_(__FILE__, __LINE__, ::mirelo::test::missingText(),                    \
                             ::mirelo::test::missingResult())
