#include "tests/support/TestSupport.h"

#include <cstdlib>
#include <stdexcept>
#include <sys/wait.h>

namespace mirelo::test {

std::filesystem::path testDataDir() {
    if (const char* env = std::getenv("MIRELO_TESTDATA_DIR"); env && *env) {
        return env;
    }
    return MIRELO_TESTDATA_DEFAULT;
}

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "mirelo-test-XXXXXX").string();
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
