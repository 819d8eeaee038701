/*
 * Wraps Qt's static file dialogs so that each result passes the same steps: get an answer, keep it
 * only if local, remember its folder. The three functions that return one path share choose(),
 * while getOpenFileNames does the same for a list. When `answerForTests` is set, it replaces the
 * dialog and its answer goes through the remaining steps unchanged. The remembered folder is one
 * static string, shared by all four.
 */
#include "app/dialogs/kvfiledialog.h"

#include <QFileInfo>
#include <QUrl>

std::function<QStringList(const QString&, const QString&)> KVFileDialog::answerForTests;

namespace {

QString startFolder(const QString& dir) {
    return dir.isEmpty() ? KVFileDialog::lastFolder() : dir;
}

//! A path of this computer's file system; an address of another kind is refused.
bool isLocal(const QString& path) {
    if (path.isEmpty()) {
        return false;
    }
    const QUrl url(path);
    // A Windows path such as "C:/clips/a.mov" parses as a URL with the one-letter scheme "c", and
    // a plain path has no scheme, so up to one letter counts as a path. Longer schemes pass only
    // when they are file URLs.
    return url.scheme().size() <= 1 || url.isLocalFile();
}

QString localOnly(const QString& path) {
    if (!isLocal(path)) {
        return QString();
    }
    const QUrl url(path);
    // A file URL is turned into a plain path, so callers do not have to handle both forms.
    return url.isLocalFile() ? url.toLocalFile() : path;
}

QStringList localOnly(const QStringList& paths) {
    QStringList out;
    for (const QString& path : paths) {
        if (!isLocal(path)) {
            // One entry that is not local drops the whole selection, so the caller never gets a
            // part of what was chosen.
            return {};
        }
        out << localOnly(path);
    }
    return out;
}

void remember(const QString& path, bool isFolder) {
    // A cancelled or refused choice leaves the remembered folder alone. Otherwise "/media/a/b.mov"
    // stores "/media/a", while a chosen folder is stored itself.
    if (!path.isEmpty()) {
        KVFileDialog::lastFolder() = isFolder ? path : QFileInfo(path).absolutePath();
    }
}

//! One path: the test's answer or the dialog's, kept only when local, its folder remembered.
QString choose(const QString& caption, const QString& filter, bool isFolder,
               const std::function<QString()>& show) {
    QString path;
    if (KVFileDialog::answerForTests) {
        const QStringList answer = KVFileDialog::answerForTests(caption, filter);
        path = answer.isEmpty() ? QString() : answer.first();
    } else {
        // `show` runs only here, so no dialog opens while a test answers.
        path = show();
    }
    path = localOnly(path);
    remember(path, isFolder);
    return path;
}

} // namespace

// Returned by reference because remember() assigns through it.
QString& KVFileDialog::lastFolder() {
    static QString folder;
    return folder;
}

QString KVFileDialog::getOpenFileName(QWidget* parent, const QString& caption, const QString& dir,
                                      const QString& filter, QString* selectedFilter,
                                      QFileDialog::Options options) {
    // Capturing by reference works because choose() calls the function before it returns and does
    // not keep it.
    return choose(caption, filter, false, [&] {
        return QFileDialog::getOpenFileName(parent, caption, startFolder(dir), filter,
                                            selectedFilter, options);
    });
}

QStringList KVFileDialog::getOpenFileNames(QWidget* parent, const QString& caption,
                                           const QString& dir, const QString& filter,
                                           QString* selectedFilter, QFileDialog::Options options) {
    const QStringList paths =
        localOnly(answerForTests ? answerForTests(caption, filter)
                                 : QFileDialog::getOpenFileNames(parent, caption, startFolder(dir),
                                                                 filter, selectedFilter, options));
    if (!paths.isEmpty()) {
        // The first file stands for the selection when its folder is remembered.
        remember(paths.first(), false);
    }
    return paths;
}

QString KVFileDialog::getExistingDirectory(QWidget* parent, const QString& caption,
                                           const QString& dir, QFileDialog::Options options) {
    // The empty filter is what a test's answer function receives for a folder dialog; `true` makes
    // the chosen path itself the remembered folder.
    return choose(caption, QString(), true, [&] {
        return QFileDialog::getExistingDirectory(parent, caption, startFolder(dir), options);
    });
}

QString KVFileDialog::getSaveFileName(QWidget* parent, const QString& caption, const QString& dir,
                                      const QString& filter, QString* selectedFilter,
                                      QFileDialog::Options options) {
    return choose(caption, filter, false, [&] {
        return QFileDialog::getSaveFileName(parent, caption, startFolder(dir), filter,
                                            selectedFilter, options);
    });
}
