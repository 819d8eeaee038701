#pragma once

#include <filesystem>
#include <string>

namespace mirelo::test {

//! The shared test data folder (../shared/testdata beside the checkout, or
//! MIRELO_TESTDATA_DIR from the environment).
std::filesystem::path testDataDir();

//! A temporary folder removed with everything in it when the object goes away.
class TempDir {
public:
    TempDir();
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

//! True when the program is found on PATH.
bool haveProgram(const std::string& name);

} // namespace mirelo::test
