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

QString TranslationStrings::GetComboOrvaneString(int d) {
    if (0 == d) {
        return QCoreApplication::translate("TranslationStrings", "SHOW PLAYLIST");
    }
    if (-1 == d) {
        return QCoreApplication::translate("TranslationStrings", "ADD FROM MIRELO");
    }
    return QString();
}
