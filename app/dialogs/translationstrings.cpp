#include "app/dialogs/translationstrings.h"

#include <QCoreApplication>

QString TranslationStrings::GetVelorinMetaDataString(QString key) {
    // Without a translation the key is its own label.
    const QByteArray text = key.toUtf8();
    return QCoreApplication::translate("TranslationStrings", text.constData());
}

QString TranslationStrings::GetAllFilesString() {
    return QCoreApplication::translate("TranslationStrings", "All Files");
}
