// Folder trees as the playlist walks them to add a folder (`playlistdetail::folderMediaFiles`,
// the walk of `AddFolder` and `--addfolder`). Each byte of the input is a step that makes the
// tree: a sub-folder (entered), a step back up, a movie, a numbered image, or a symbolic link
// to the folder itself, to the tree's top, to the folder above, to a file or to nothing. The
// walk must end, and list no more files than the tree holds: a link loop walked again and
// again would list the same files thousands of times. The tree lives in a memory file system
// where there is one and is removed after each input.
#include "app/core/applicationstate.h"
#include "app/playlist/playlistcontrollerprivate.h"

#include <QApplication>
#include <QDir>
#include <QFile>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

QString treeFolder() {
    static const QString folder = [] {
        const QString inMemory = QString("/dev/shm/mirelo-fuzz-folders-%1").arg(getpid());
        if (QDir("/dev/shm").exists() && QDir().mkpath(inMemory)) {
            std::atexit([] {
                QDir(QString("/dev/shm/mirelo-fuzz-folders-%1").arg(getpid())).removeRecursively();
            });
            return inMemory + "/tree";
        }
        return QDir::homePath() + "/fuzz_folders/tree";
    }();
    return folder;
}

void touch(const QString& path) {
    QFile file(path);
    (void)file.open(QIODevice::WriteOnly);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static int argc = 1;
    static char name[] = "fuzz_folder_walk";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QApplication(argc, argv);
    }
    const QString top = treeFolder();
    QDir(top).removeRecursively();
    QDir().mkpath(top);
    std::vector<QString> folders = {top};
    size_t files = 0;
    // Enough steps for deep and wide trees; more only slow the walk down.
    const size_t steps = std::min<size_t>(size, 256);
    for (size_t i = 0; i < steps; ++i) {
        const QString here = folders.back();
        const QString entry = here + QString("/e%1").arg(i);
        switch (data[i] % 10) {
            case 0:
            case 1:
                if (folders.size() < 12 && QDir().mkdir(entry)) {
                    folders.push_back(entry);
                }
                break;
            case 2:
                if (folders.size() > 1) {
                    folders.pop_back();
                }
                break;
            case 3:
                touch(entry + ".mov");
                ++files;
                break;
            case 4:
                touch(here + QString("/shot.%1.exr").arg(data[i] / 10, 4, 10, QChar('0')));
                ++files;
                break;
            case 5:
                QFile::link(here, entry);
                break;
            case 6:
                QFile::link(top, entry);
                break;
            case 7:
                QFile::link(folders.size() > 1 ? folders[folders.size() - 2] : top, entry);
                break;
            case 8:
                // A link to a movie counts as one more file it may list.
                touch(entry + ".mov");
                QFile::link(entry + ".mov", entry + "-link.mov");
                files += 2;
                break;
            default:
                QFile::link(entry + "-nowhere", entry);
                break;
        }
    }
    const std::vector<std::string> listed = playlistdetail::folderMediaFiles(top.toStdString(), 0);
    if (listed.size() > files) {
        std::abort();
    }
    return 0;
}
