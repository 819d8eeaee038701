// Feeds arbitrary bytes to the primary instance's receiver of forwarded argument lists: the
// JSON message, the URLs of the program's scheme in it and the command-line parse. No hook is
// installed, so nothing runs; every recorded argument is dropped again.
#include "app/core/applicationcontroller.h"
#include "app/core/commandlinecontoller.h"
#include "app/core/messagereceiver.h"

#include <QCoreApplication>
#include <QDir>
#include <QUrl>

#include <cstdint>
#include <cstdlib>

namespace {

// No real user's settings are read: the user's folders point into a fresh temporary folder.
bool privateHome() {
    static char pattern[] = "/tmp/mirelo-fuzz-handoff-XXXXXX";
    const char* home = ::mkdtemp(pattern);
    if (!home) {
        std::abort();
    }
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                             "XDG_RUNTIME_DIR", "TMPDIR"}) {
        ::setenv(name, home, 1);
    }
    std::atexit([] { QDir(QString::fromLocal8Bit(pattern)).removeRecursively(); });
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool home = privateHome();
    (void)home;
    static int argc = 1;
    static char name[] = "fuzz_handoff";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    MessageReceiver::Get()->receivedMessage(1, bytes);
    // The same bytes as a URL of the scheme and as an "asset_ids" text.
    QString url = "duruvadezira://mirelo/addasset?asset_ids=" + QString::fromUtf8(bytes);
    GetApplicationController()->HandleUrl(url);
    for (const QString& id : ApplicationController::ParseAssetIds(QString::fromUtf8(bytes))) {
        if (QUrl::fromPercentEncoding(id.toLatin1()).contains('/')) {
            std::abort();
        }
    }
    GetCommandLineContoller()->ClearArguments();
    QCoreApplication::processEvents();
    return 0;
}
