// Bulk-upload manifests from outside: the check the uploader runs on a manifest file before it
// reads one, which refuses any file it cannot read whole, then the load of a file it passes
// (`manifestLoad`): its defaults and tasks checked, each task's file added to the playlist and
// to the uploader with its settings and colour profile. None may crash or hang. The uploader
// is made once; what a manifest added is removed after it, and boxes are answered at once.
#include "app/colour/ociocontroller.h"
#include "app/core/applicationhooks.h"
#include "app/mirelo/mirelobulkuploaderdialog.h"
#include "app/playlist/playlistcontroller.h"
#include "tests/fuzz/InputWork.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static int argc = 1;
    static char name[] = "fuzz_bulk_manifest";
    static char* argv[] = {name, nullptr};
    static MireloBulkUploaderDialog* uploader = nullptr;
    if (!QCoreApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QApplication(argc, argv);
        GetApplicationHooks().showMessage = [](const QString&, const QString&) {};
        uploader = new MireloBulkUploaderDialog;
    }
    static const QString path =
        QDir::tempPath() + QString("/mirelo-fuzz-manifest-%1.json").arg(getpid());
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            return 0;
        }
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    QString error;
    if (MireloBulkUploaderDialog::isValidManifestFile(path, &error)) {
        uploader->manifestLoad(path);
        while (!uploader->fileUploads.isEmpty()) {
            const qsizetype before = uploader->fileUploads.size();
            uploader->removeFileUpload(uploader->fileUploads.front()->uploadMovieIndex);
            if (uploader->fileUploads.size() == before) {
                delete uploader->fileUploads.takeFirst();
            }
        }
        ResetPlaylistControllerForTests();
        ResetOcioControllerForTests();
    }
    // What it started on other threads ends before the next input (InputWork.h).
    fuzzing::waitForInputWork();
    QFile::remove(path);
    return 0;
}
