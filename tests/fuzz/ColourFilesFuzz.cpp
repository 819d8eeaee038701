// Colour files as the colour window loads them: the first byte picks the kind, the rest is the
// file. An OCIO configuration goes through `OcioController::LoadConfig` (its own thread, the
// event loop turning), a LUT file (".cube", ".3dl", ".spi1d", ".csp") through
// `OcioController::SetLUTPath`. Sizes a file claims are claims: a cube of 800 a side or a 1D LUT
// of two billion entries must be refused as fast as what the file holds (the driver counts a
// long input or a large process as a finding). The files live in a memory file system where
// there is one; two names take turns, since a configuration is read again only when its path
// or file changed.
#include "app/colour/ociocontroller.h"
#include "app/core/applicationhooks.h"

#include <QApplication>
#include <QDir>
#include <QFile>

#include <cstddef>
#include <cstdint>
#include <unistd.h>

namespace {

QString filesFolder() {
    static const QString folder = [] {
        const QString inMemory = QString("/dev/shm/mirelo-fuzz-colour-%1").arg(getpid());
        if (QDir("/dev/shm").exists() && QDir().mkpath(inMemory)) {
            std::atexit([] {
                QDir(QString("/dev/shm/mirelo-fuzz-colour-%1").arg(getpid())).removeRecursively();
            });
            return inMemory;
        }
        const QString home = QDir::homePath() + "/fuzz_colour";
        QDir().mkpath(home);
        return home;
    }();
    return folder;
}

std::string writeFile(const QString& path, const QByteArray& bytes) {
    // A new file each time, so nothing read from the last one is taken for it.
    QFile::remove(path);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(bytes);
    }
    return path.toStdString();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static int argc = 1;
    static char name[] = "fuzz_colour_files";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QApplication(argc, argv);
        GetApplicationHooks().showMessage = [](const QString&, const QString&) {};
    }
    if (0 == size) {
        return 0;
    }
    static const char* const suffixes[] = {"ocio", "cube", "3dl", "spi1d", "csp"};
    static unsigned turn = 0;
    const QByteArray text(reinterpret_cast<const char*>(data + 1),
                          static_cast<qsizetype>(size - 1));
    const int kind = data[0] % 5;
    const QString path =
        QString("%1/file-%2.%3").arg(filesFolder()).arg(++turn % 2).arg(suffixes[kind]);
    OcioController* colour = GetOcioController();
    if (0 == kind) {
        colour->LoadConfig(writeFile(path, text));
    } else {
        colour->SetLUTPath(writeFile(path, text));
        colour->SetLUTPath(std::string());
    }
    return 0;
}
