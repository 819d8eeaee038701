/*
 * Looks up shared interface texts through Qt's translator under the single context
 * "TranslationStrings". The English source text is both the lookup key and the fallback, so a call
 * without a matching translation returns the English words. Most functions pass a fixed literal;
 * the metadata functions instead take text that arrives at run time. Each call does a new lookup,
 * so a language change shows in the next call but not in strings already handed out.
 */
#include "app/dialogs/translationstrings.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace {

// The media's tags that every reader of a kind gives, labels of the media information; the
// formats' own attribute names have no translation and are their own labels.
[[maybe_unused]] const char* const metaDataLabels[] = {
    QT_TRANSLATE_NOOP("TranslationStrings", "Audio Channels"),
    QT_TRANSLATE_NOOP("TranslationStrings", "Audio Codec"),
    QT_TRANSLATE_NOOP("TranslationStrings", "Audio Data Type"),
    QT_TRANSLATE_NOOP("TranslationStrings", "Audio Duration"),
    QT_TRANSLATE_NOOP("TranslationStrings", "Audio Sample Rate"),
    QT_TRANSLATE_NOOP("TranslationStrings", "Audio Start Time"),
    QT_TRANSLATE_NOOP("TranslationStrings", "Video Codec"),
    QT_TRANSLATE_NOOP("TranslationStrings", "Video Duration"),
    QT_TRANSLATE_NOOP("TranslationStrings", "Video Levels"),
    QT_TRANSLATE_NOOP("TranslationStrings", "Video Pixel Aspect Ratio"),
    QT_TRANSLATE_NOOP("TranslationStrings", "Video Pixel Type"),
    QT_TRANSLATE_NOOP("TranslationStrings", "Video Resolution"),
    QT_TRANSLATE_NOOP("TranslationStrings", "Video Rotation"),
    QT_TRANSLATE_NOOP("TranslationStrings", "Video Speed"),
    QT_TRANSLATE_NOOP("TranslationStrings", "Video Start Time"),
    QT_TRANSLATE_NOOP("TranslationStrings", "Timecode"),
    QT_TRANSLATE_NOOP("TranslationStrings", "Description"),
    QT_TRANSLATE_NOOP("TranslationStrings", "Name"),
    QT_TRANSLATE_NOOP("TranslationStrings", "Type"),
    QT_TRANSLATE_NOOP("TranslationStrings", "Version"),
};

} // namespace

// The key is known only at run time, so Qt's extraction tool cannot find it in this call. The
// metaDataLabels table exists for that tool: a new label needs an entry there, in the same context
// and spelling, before it can be translated. The lookup is exact, so "video codec" would not find
// the entry "Video Codec".
QString TranslationStrings::GetVelorinMetaDataString(QString key) {
    // Without a translation the key is its own label.
    const QByteArray text = key.toUtf8();
    // The bytes stay in a named variable because constData() points into them and must remain
    // valid during the call.
    return QCoreApplication::translate("TranslationStrings", text.constData());
}

// Translates only the unit and keeps the number as the text it was. "10.00 seconds" captures
// "10.00", which replaces %1, so both decimals survive and nothing is rounded; "-3 seconds"
// matches too. "1 second", "10 seconds left" or a number without digits after its point fail the
// anchored pattern and come back unchanged.
QString TranslationStrings::GetVelorinMetaDataValue(const QString& value) {
    // Static, so the pattern is built once, on the first call.
    static const QRegularExpression seconds(QStringLiteral("^(-?[0-9]+(?:\\.[0-9]+)?) seconds$"));
    const QRegularExpressionMatch match = seconds.match(value);
    // A translation has to keep the %1 marker, since the number is put in its place.
    return match.hasMatch() ? QCoreApplication::translate("TranslationStrings", "%1 seconds")
                                  .arg(match.captured(1))
                            : value;
}

QString TranslationStrings::GetAllFilesString() {
    return QCoreApplication::translate("TranslationStrings", "All Files");
}

// The two known codes are matched exactly; a caller can use the empty result to recognise any
// other value as no action row.
QString TranslationStrings::GetComboOrvaneString(int d) {
    if (0 == d) {
        return QCoreApplication::translate("TranslationStrings", "SHOW PLAYLIST");
    }
    if (-1 == d) {
        return QCoreApplication::translate("TranslationStrings", "ADD FROM MIRELO");
    }
    return QString();
}

// With 'g' and the default precision the rate gets up to six significant digits without trailing
// zeros: 24 is written "24" and 23.976 is written "23.976". That also hides the small error a
// float shows when widened to double.
QString TranslationStrings::GetPlaySpeedChangedString(float rate) {
    return QCoreApplication::translate("TranslationStrings", "Playspeed changed to %1 fps")
        .arg(rate, 0, 'g');
}

QString TranslationStrings::GetNoteDefaultString() {
    return QCoreApplication::translate("TranslationStrings", "Enter text here...");
}

// The S3, FTP and AliCloud functions share one source text and context, so they share one
// translation; giving one kind its own wording needs a different source text.
QString TranslationStrings::GetDefaultS3String() {
    return QCoreApplication::translate("TranslationStrings", "Untitled Account");
}

QString TranslationStrings::GetDefaultFTPString() {
    return QCoreApplication::translate("TranslationStrings", "Untitled Account");
}

QString TranslationStrings::GetDefaultAliCloudString() {
    return QCoreApplication::translate("TranslationStrings", "Untitled Account");
}

QString TranslationStrings::GetCurlMireloResolveGoogleResumableURLError() {
    return QCoreApplication::translate("TranslationStrings", "Error resolving resumable URL");
}

QString TranslationStrings::GetIntegrationsUpdateString() {
    return QCoreApplication::translate("TranslationStrings", "Updating...");
}

QString TranslationStrings::GetLoggingIntoOrvaneHeaderString() {
    return QCoreApplication::translate("TranslationStrings", "Logging into orvane");
}

QString TranslationStrings::GetLoggingIntoOrvaneMessageString() {
    return QCoreApplication::translate("TranslationStrings",
                                       "You have successfully logged into your orvane server.");
}

QString TranslationStrings::GetErrorValidatingWithOrvane() {
    return QCoreApplication::translate("TranslationStrings", "Error validating with orvane");
}

// The trailing space belongs to the lookup key and separates the prefix from whatever is appended
// to it.
QString TranslationStrings::GetErrorString() {
    return QCoreApplication::translate("TranslationStrings", "Error: ");
}

QString TranslationStrings::UploadHashError() {
    return QCoreApplication::translate("TranslationStrings", "Hash Error");
}

// The four dots are part of the key: changing them here without the translation files would bring
// back the English text.
QString TranslationStrings::GetConnectingString() {
    return QCoreApplication::translate("TranslationStrings", "Connecting....");
}

QString TranslationStrings::GetIntegrationsErrorString() {
    return QCoreApplication::translate("TranslationStrings", "Error updating page");
}

QString TranslationStrings::GetShotgunConnectionErrorString() {
    return QCoreApplication::translate("TranslationStrings", "Error connecting to server...");
}

QString TranslationStrings::GetShotgunVersionErrorString() {
    return QCoreApplication::translate("TranslationStrings", "Version error...");
}

QString TranslationStrings::ShotgunVersionNotValidForCut() {
    return QCoreApplication::translate("TranslationStrings",
                                       "Some versions are not valid for their cut.");
}
