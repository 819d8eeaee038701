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

namespace {

QString text(const char* source) {
    return QCoreApplication::translate("TranslationStrings", source);
}

} // namespace

QString TranslationStrings::GetPlaySpeedChangedString(float rate) {
    return text("Playspeed changed to %1 fps").arg(rate, 0, 'g');
}

QString TranslationStrings::GetNoteDefaultString() {
    return text("Enter text here...");
}

QString TranslationStrings::GetDefaultS3String() {
    return text("Untitled Account");
}

QString TranslationStrings::GetDefaultFTPString() {
    return text("Untitled Account");
}

QString TranslationStrings::GetDefaultAliCloudString() {
    return text("Untitled Account");
}

QString TranslationStrings::GetCurlMireloResolveGoogleResumableURLError() {
    return text("Error resolving resumable URL");
}

QString TranslationStrings::GetIntegrationsUpdateString() {
    return text("Updating...");
}

QString TranslationStrings::GetLoggingIntoOrvaneHeaderString() {
    return text("Logging into orvane");
}

QString TranslationStrings::GetLoggingIntoOrvaneMessageString() {
    return text("You have successfully logged into your orvane server.");
}

QString TranslationStrings::GetErrorValidatingWithOrvane() {
    return text("Error validating with orvane");
}

QString TranslationStrings::GetErrorString() {
    return text("Error: ");
}

QString TranslationStrings::UploadHashError() {
    return text("Hash Error");
}

QString TranslationStrings::GetConnectingString() {
    return text("Connecting....");
}

QString TranslationStrings::GetIntegrationsErrorString() {
    return text("Error updating page");
}

QString TranslationStrings::GetShotgunConnectionErrorString() {
    return text("Error connecting to server...");
}

QString TranslationStrings::GetShotgunVersionErrorString() {
    return text("Version error...");
}

QString TranslationStrings::ShotgunVersionNotValidForCut() {
    return text("Some versions are not valid for their cut.");
}
