// Bulk-upload manifests from outside: the check the uploader runs on a manifest file before it
// reads one, which refuses any file it cannot read whole.
#include "app/mirelo/mirelobulkuploaderdialog.h"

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
    if (!QCoreApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QApplication(argc, argv);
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
    MireloBulkUploaderDialog::isValidManifestFile(path, &error);
    QFile::remove(path);
    return 0;
}
