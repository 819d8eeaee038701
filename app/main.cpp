#include <engine/core/Context.h>
#include <engine/core/Log.h>

#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <execinfo.h>
#include <iostream>
#include <unistd.h>

namespace {

void sigIntHandler(int) {
    std::_Exit(-1);
}

// Writes a short backtrace to stderr, then lets the signal take its default course.
void crashHandler(int sig) {
    static const char header[] = "Mirelo Player crashed; backtrace:\n";
    (void)!::write(STDERR_FILENO, header, sizeof(header) - 1);
    void* frames[64];
    const int count = ::backtrace(frames, 64);
    ::backtrace_symbols_fd(frames, count, STDERR_FILENO);
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

void installSignalHandlers() {
    // The first call of backtrace() loads its support library; do it now rather than while
    // crashing.
    void* frames[1];
    ::backtrace(frames, 1);

    struct sigaction action = {};
    sigemptyset(&action.sa_mask);
    action.sa_handler = sigIntHandler;
    if (sigaction(SIGINT, &action, nullptr) != 0) {
        std::cerr << "Could not install sig int handler" << std::endl;
    }

    struct sigaction crash = {};
    sigemptyset(&crash.sa_mask);
    crash.sa_handler = crashHandler;
    crash.sa_flags = SA_RESETHAND;
    for (const int sig : {SIGSEGV, SIGABRT, SIGBUS, SIGILL}) {
        sigaction(sig, &crash, nullptr);
    }
}

} // namespace

int main(int argc, char* argv[]) {
    installSignalHandlers();

    QCoreApplication::setAttribute(Qt::AA_UseDesktopOpenGL);
    QCoreApplication::setApplicationName("Mirelo Player");

    auto context = vl::system::Context::create();
    auto logSystem = context->getSystem<vl::log::System>();
    auto logObserver = vl::observer::ListObserver<vl::log::Item>::create(
        logSystem->observeLog(),
        [](const std::vector<vl::log::Item>& items) {
            for (const auto& item : items) {
                std::cout << vl::log::toString(item) << '\n';
            }
            std::cout.flush();
        },
        vl::observer::CallbackAction::SkipNow);

    // Publish what is still queued before leaving.
    logSystem->tick();
    return 0;
}
