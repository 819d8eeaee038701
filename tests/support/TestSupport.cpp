#include "tests/support/TestSupport.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <sys/wait.h>

namespace mirelo::test {

std::filesystem::path testDataDir() {
    if (const char* env = std::getenv("MIRELO_TESTDATA_DIR"); env && *env) {
        return env;
    }
    return MIRELO_TESTDATA_DEFAULT;
}

TempDir::TempDir(const std::filesystem::path& parent) {
    std::string pattern = (parent / "mirelo-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        throw std::runtime_error("Cannot create a temporary folder");
    }
    _path = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(_path, ec);
}

int run(const std::string& command) {
    const int status = std::system(command.c_str());
    if (status == -1) {
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int runOiiotool(const std::vector<std::string>& runs) {
    std::string command = "oiiotool";
    for (const auto& arguments : runs) {
        command += " " + arguments;
    }
    return run(command);
}

namespace {

//! The command with every "{dir}" replaced by the folder.
std::string inFolder(std::string command, const std::filesystem::path& folder) {
    const std::string dir = folder.string();
    for (size_t at = command.find("{dir}"); at != std::string::npos;
         at = command.find("{dir}", at + dir.size())) {
        command.replace(at, 5, dir);
    }
    return command;
}

bool runAll(const std::vector<std::string>& commands, const std::filesystem::path& folder) {
    for (const auto& command : commands) {
        if (run(inFolder(command, folder)) != 0) {
            return false;
        }
    }
    return true;
}

std::string key(const std::string& text) {
    uint64_t hash = 14695981039346656037ULL; // FNV-1a
    for (const unsigned char c : text) {
        hash = (hash ^ c) * 1099511628211ULL;
    }
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (int shift = 60; shift >= 0; shift -= 4) {
        out += digits[(hash >> shift) & 0xF];
    }
    return out;
}

//! The file's bytes; empty when it is no regular file (a cached folder of another format may hold
//! a folder of that name, which a stream read throws on).
std::string readAll(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        return {};
    }
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The file in a cached folder that holds the commands it was made by: it tells two texts of one
// key apart, and is written last, so a folder without it is not complete.
const char* const madeBy = ".made-by";

} // namespace

std::filesystem::path fixtureCache() {
    const char* env = std::getenv("MIRELO_TEST_CACHE_DIR");
    return env ? std::filesystem::path(env) : std::filesystem::path(MIRELO_TEST_CACHE_DEFAULT);
}

bool makeFiles(const std::filesystem::path& folder, const std::vector<std::string>& commands) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(folder, ec);
    const fs::path root = fixtureCache();
    if (root.empty()) {
        return runAll(commands, folder);
    }
    // The format of the cached folders is part of the key: folders another format made are not
    // read (with the commands in a folder, not a file, they were made before this one).
    std::string text = "format 2\n";
    for (const auto& command : commands) {
        text += command + '\n';
    }
    const fs::path cached = root / key(text);
    if (!fs::exists(cached / madeBy)) {
        // Made in a folder of its own and renamed whole, so that a process that finds the
        // cached folder finds it complete; of two made at once, the first renamed stays (the
        // other is removed with its temporary folder).
        fs::create_directories(root, ec);
        try {
            TempDir making(root);
            if (!runAll(commands, making.path())) {
                return false;
            }
            std::ofstream(making / madeBy, std::ios::binary) << text;
            fs::rename(making.path(), cached, ec);
        } catch (const std::runtime_error&) {
            return runAll(commands, folder);
        }
    }
    if (readAll(cached / madeBy) != text) {
        return runAll(commands, folder);
    }
    for (const auto& entry : fs::directory_iterator(cached, ec)) {
        if (entry.path().filename() != madeBy) {
            fs::copy(entry.path(), folder / entry.path().filename(),
                     fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
            if (ec) {
                return false;
            }
        }
    }
    return !ec;
}

bool haveProgram(const std::string& name) {
    return run("command -v " + name + " >/dev/null 2>&1") == 0;
}

bool requireAll() {
    const char* value = std::getenv("MIRELO_REQUIRE_ALL");
    return value && *value && std::string(value) != "0";
}

::testing::TestPartResult::Type missingResult() {
    return requireAll() ? ::testing::TestPartResult::kFatalFailure
                        : ::testing::TestPartResult::kSkip;
}

const char* missingText() {
    return requireAll() ? "MIRELO_REQUIRE_ALL is set, and this machine lacks what the test needs: "
                        : "";
}

} // namespace mirelo::test
