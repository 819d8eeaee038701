#include "app/dialogs/kvfiledialog.h"

#include <QFileInfo>

std::function<QStringList(const QString&, const QString&)> KVFileDialog::answerForTests;

namespace {

QString startFolder(const QString& dir) {
    return dir.isEmpty() ? KVFileDialog::lastFolder() : dir;
}

void remember(const QString& path, bool isFolder) {
    if (!path.isEmpty()) {
        KVFileDialog::lastFolder() = isFolder ? path : QFileInfo(path).absolutePath();
    }
}

} // namespace

QString& KVFileDialog::lastFolder() {
    static QString folder;
    return folder;
}

QString KVFileDialog::getOpenFileName(QWidget* parent, const QString& caption, const QString& dir,
                                      const QString& filter, QString* selectedFilter,
                                      QFileDialog::Options options) {
    QString path;
    if (answerForTests) {
        const QStringList answer = answerForTests(caption, filter);
        path = answer.isEmpty() ? QString() : answer.first();
    } else {
        path = QFileDialog::getOpenFileName(parent, caption, startFolder(dir), filter,
                                            selectedFilter, options);
    }
    remember(path, false);
    return path;
}

QStringList KVFileDialog::getOpenFileNames(QWidget* parent, const QString& caption,
                                           const QString& dir, const QString& filter,
                                           QString* selectedFilter, QFileDialog::Options options) {
    const QStringList paths = answerForTests
                                  ? answerForTests(caption, filter)
                                  : QFileDialog::getOpenFileNames(parent, caption, startFolder(dir),
                                                                  filter, selectedFilter, options);
    if (!paths.isEmpty()) {
        remember(paths.first(), false);
    }
    return paths;
}

QString KVFileDialog::getExistingDirectory(QWidget* parent, const QString& caption,
                                           const QString& dir, QFileDialog::Options options) {
    QString path;
    if (answerForTests) {
        const QStringList answer = answerForTests(caption, QString());
        path = answer.isEmpty() ? QString() : answer.first();
    } else {
        path = QFileDialog::getExistingDirectory(parent, caption, startFolder(dir), options);
    }
    remember(path, true);
    return path;
}
