#include "tests/app/support/apptestsupport.h"

#include <QDir>
#include <QFile>

#include <utility>

namespace mirelo::apptest {

QProcessEnvironment ownHomeEnvironment(const QString& root) {
    QProcessEnvironment variables;
    const std::pair<const char*, const char*> folders[] = {{"HOME", "home"},
                                                           {"XDG_CONFIG_HOME", "home/.config"},
                                                           {"XDG_DATA_HOME", "home/.local/share"},
                                                           {"XDG_CACHE_HOME", "home/.cache"},
                                                           {"TMPDIR", "tmp"},
                                                           {"XDG_RUNTIME_DIR", "runtime"}};
    for (const auto& [variable, folder] : folders) {
        const QString path = root + "/" + folder;
        QDir().mkpath(path);
        variables.insert(variable, path);
    }
    QFile::setPermissions(root + "/runtime",
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return variables;
}

QString readTextFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

} // namespace mirelo::apptest
