// The asset service's request log from outside: any bytes as a log file opened in the request
// log viewer (`ParseMireloLog` on the file), its requests listed, the first few of them chosen
// as the user's click chooses them and every reply read into the Key/Value tree as the viewer
// reads it. None may crash or hang. The viewer is made once.
#include "app/mirelo/mirelomessageviewerdialog.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QTreeWidget>

#include <cstddef>
#include <cstdint>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static int argc = 1;
    static char name[] = "fuzz_mirelo_log_viewer";
    static char* argv[] = {name, nullptr};
    static MireloMessageViewerDialog* viewer = nullptr;
    static QString path;
    if (!QCoreApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QApplication(argc, argv);
        viewer = new MireloMessageViewerDialog;
        path = QDir::tempPath() + QString("/mirelo-fuzz-log-%1.txt").arg(getpid());
    }
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            return 0;
        }
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    viewer->tasks.clear();
    QString error;
    viewer->ParseMireloLog(path, &error);
    viewer->UpdateUI();
    if (auto* list = viewer->findChild<QListWidget*>()) {
        for (int row = 0; row < std::min(list->count(), 4); ++row) {
            QMetaObject::invokeMethod(viewer, "on_listWidget_tasks_itemClicked",
                                      Qt::DirectConnection,
                                      Q_ARG(QListWidgetItem*, list->item(row)));
        }
    }
    QTreeWidget tree;
    for (const LogTask& task : viewer->tasks) {
        tree.clear();
        MireloMessageViewerDialog::LoadJsonIntoTree(&tree, task.responseBody);
    }
    QFile::remove(path);
    return 0;
}
