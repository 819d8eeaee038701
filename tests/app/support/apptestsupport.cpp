#include "tests/app/support/apptestsupport.h"

#include <QFile>

namespace mirelo::apptest {

QString readTextFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

} // namespace mirelo::apptest
