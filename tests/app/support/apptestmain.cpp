#include "tests/app/support/apptestsupport.h"

#include <QApplication>
#include <QDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string>

namespace {

std::filesystem::path gHome;

// Makes a fresh folder below the real temporary folder and points the user's folders into it.
void makeTestHome() {
    std::error_code ec;
    std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) {
        base = "/tmp";
    }
    std::string pattern = (base / "mirelo-apptest-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        throw std::runtime_error("Cannot create the test home folder below " + base.string());
    }
    gHome = pattern;
    const std::pair<const char*, const char*> folders[] = {
        {"XDG_CONFIG_HOME", ".config"},
        {"XDG_DATA_HOME", ".local/share"},
        {"XDG_CACHE_HOME", ".cache"},
        {"TMPDIR", "tmp"},
    };
    // The display's authority file stays where the real home has it.
    if (const char* realHome = std::getenv("HOME"); realHome && !std::getenv("XAUTHORITY")) {
        const std::filesystem::path authority = std::filesystem::path(realHome) / ".Xauthority";
        if (std::filesystem::exists(authority, ec)) {
            setenv("XAUTHORITY", authority.c_str(), 1);
        }
    }
    setenv("HOME", gHome.c_str(), 1);
    for (const auto& [name, sub] : folders) {
        const std::filesystem::path dir = gHome / sub;
        std::filesystem::create_directories(dir);
        setenv(name, dir.c_str(), 1);
    }
    // Qt wants the runtime folder private to the user.
    const std::filesystem::path runtime = gHome / "runtime";
    std::filesystem::create_directories(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
}

} // namespace

namespace mirelo::apptest {

QString testHome() {
    return QString::fromStdString(gHome.string());
}

} // namespace mirelo::apptest

int main(int argc, char** argv) {
    // Listing the tests (CTest's discovery) needs no folder of its own.
    bool listOnly = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--no-test-home") == 0 ||
            std::strcmp(argv[i], "--gtest_list_tests") == 0) {
            listOnly = true;
        }
    }
    if (!listOnly) {
        try {
            makeTestHome();
        } catch (const std::exception& e) {
            std::cerr << e.what() << std::endl;
            return 1;
        }
    }
    ::testing::InitGoogleTest(&argc, argv);
#if defined(MIRELO_APP_TEST_GL)
    if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY")) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
#else
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
#endif
    // Qt WebEngine refuses to start as root with its sandbox on. Loaded after the application
    // object (with the web module), it draws through the shared OpenGL context, as in the
    // program.
    setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts, true);
    int result = 0;
    if (listOnly) {
        result = RUN_ALL_TESTS();
    } else {
        QApplication app(argc, argv);
        result = RUN_ALL_TESTS();
    }
    if (!gHome.empty() && !std::getenv("MIRELO_KEEP_TEST_HOME")) {
        std::error_code ec;
        std::filesystem::remove_all(gHome, ec);
    }
    return result;
}
