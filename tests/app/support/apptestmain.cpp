#include "tests/app/support/apptestsupport.h"

#include <QApplication>
#include <QDir>

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <set>
#include <stdexcept>
#include <string>

namespace {

//! The test suites whose cases load the web module (MIRELO_SUITE_LOADS_WEB).
std::set<std::string>& webSuites() {
    static std::set<std::string> suites;
    return suites;
}

//! Whether the cases this process runs may load the web module: a filter naming one case or one
//! whole suite ("Suite.*"), as the test runner gives, of a suite not marked says no; any other
//! filter, yes when a suite is.
[[maybe_unused]] bool runsCasesLoadingWebModule() {
    if (webSuites().empty()) {
        return false;
    }
    const std::string filter = ::testing::GTEST_FLAG(filter);
    const size_t dot = filter.find('.');
    const bool wholeSuite =
        dot != std::string::npos && filter.compare(dot, std::string::npos, ".*") == 0;
    if (dot == std::string::npos ||
        (!wholeSuite && filter.find_first_of("*?:-") != std::string::npos) ||
        filter.find_first_of("*?:-") < dot) {
        return true;
    }
    return webSuites().count(filter.substr(0, dot)) > 0;
}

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
    // Without a session bus address, Qt's accessibility bridge has D-Bus fork a helper to start
    // one as the first window shows. In a sanitizer build such a fork of a process whose other
    // threads hold the allocator's lock can deadlock before it runs the helper, and the case hangs
    // until its time-out. A test talks to no session bus: an address where none listens fails
    // at once.
    const std::string noBus = "unix:path=" + (runtime / "no-session-bus").string();
    setenv("DBUS_SESSION_BUS_ADDRESS", noBus.c_str(), 1);
}

#if defined(MIRELO_APP_TEST_OWN_DISPLAY)
pid_t gDisplayServer = 0;

//! Starts a virtual display for this test program alone and points DISPLAY at it: the program's
//! windows take the keyboard focus and stack on top as on a user's screen, whatever other tests
//! run beside it. The server ends with the program, also when the program is killed.
void startOwnDisplay() {
    int fds[2];
    if (pipe(fds) != 0) {
        throw std::runtime_error("Cannot make a pipe for the virtual display");
    }
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0) {
        throw std::runtime_error("Cannot start the virtual display");
    }
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent) {
            _exit(1);
        }
        close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        // Without -noreset the server resets whenever its last client leaves, and a client
        // connecting during that reset is dropped: the program started by the next case.
        execlp(MIRELO_XVFB, MIRELO_XVFB, "-displayfd", fd.c_str(), "-screen", "0", "1920x1080x24",
               "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    gDisplayServer = pid;
    close(fds[1]);
    // The server writes its display number once it takes connections.
    std::string number;
    char c = 0;
    ssize_t n = 0;
    while ((n = read(fds[0], &c, 1)) != 0) {
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 || c == '\n') {
            break;
        }
        number += c;
    }
    close(fds[0]);
    if (number.empty()) {
        throw std::runtime_error(std::string("The virtual display ") + MIRELO_XVFB +
                                 " did not start");
    }
    setenv("DISPLAY", (":" + number).c_str(), 1);
}

void stopOwnDisplay() {
    if (gDisplayServer > 0) {
        kill(gDisplayServer, SIGTERM);
        waitpid(gDisplayServer, nullptr, 0);
        gDisplayServer = 0;
    }
}
#endif

} // namespace

namespace mirelo::apptest {

bool markSuiteLoadingWebModule(const char* suite) {
    webSuites().insert(suite);
    return true;
}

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
#if defined(MIRELO_APP_TEST_OWN_DISPLAY)
            const char* platform = std::getenv("QT_QPA_PLATFORM");
            if (!platform || std::strcmp(platform, "xcb") == 0) {
                startOwnDisplay();
            }
#endif
        } catch (const std::exception& e) {
#if defined(MIRELO_APP_TEST_OWN_DISPLAY)
            stopOwnDisplay();
#endif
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
    // program. That context loads the GL driver as the application object starts, a tenth of a
    // second of every process: offscreen cases that do not load the web module go without it.
    setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
#if defined(MIRELO_APP_TEST_GL)
    const bool shareContexts = true;
#else
    const bool shareContexts = runsCasesLoadingWebModule();
#endif
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts, shareContexts);
    int result = 0;
    if (listOnly) {
        result = RUN_ALL_TESTS();
    } else {
        QApplication app(argc, argv);
        result = RUN_ALL_TESTS();
    }
#if defined(MIRELO_APP_TEST_OWN_DISPLAY)
    stopOwnDisplay();
#endif
    if (!gHome.empty() && !std::getenv("MIRELO_KEEP_TEST_HOME")) {
        std::error_code ec;
        std::filesystem::remove_all(gHome, ec);
    }
    return result;
}
