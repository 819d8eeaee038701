/*
 * Chooses the Noto CJK face for the interface language and registers it with Qt as the substitute
 * for the font families the program names. UseLanguageFont keeps the language in a static that
 * LanguageFace, and through it WithLanguageFace, reads; until it is called, only kana or hangul in
 * the text decide.
 */
#include "app/core/languagefont.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QStringList>

namespace {

int& usedLanguage() {
    static int language = 0;
    return language;
}

//! The families the program draws with by name, besides the interface's.
QStringList namedFamilies() {
    return {QGuiApplication::font().family(),
            QFontDatabase::systemFont(QFontDatabase::FixedFont).family(),
            QStringLiteral("helvetica"), QStringLiteral("Arial"), QStringLiteral("Noto Mono")};
}

} // namespace

void UseLanguageFont(int language) {
    const QStringList families = namedFamilies();
    for (const QString& family : families) {
        // Substitutions add up, so without this a change from language 1 to 2 would leave the
        // Chinese face ahead of the Japanese one.
        QFont::removeSubstitutions(family);
    }
    // Has to precede LanguageFace(), which reads it.
    usedLanguage() = language;
    const QString face = LanguageFace();
    if (!face.isEmpty()) {
        for (const QString& family : families) {
            QFont::insertSubstitution(family, face);
        }
    }
}

QString LanguageFace(const QString& text) {
    if (1 == usedLanguage()) {
        return QStringLiteral("Noto Sans CJK SC");
    }
    if (2 == usedLanguage()) {
        return QStringLiteral("Noto Sans CJK JP");
    }
    // The first kana or hangul decides; Han characters alone give no face.
    for (const QChar c : text) {
        switch (c.script()) {
            case QChar::Script_Hiragana:
            case QChar::Script_Katakana:
                return QStringLiteral("Noto Sans CJK JP");
            case QChar::Script_Hangul:
                return QStringLiteral("Noto Sans CJK KR");
            default:
                break;
        }
    }
    return QString();
}

QFont WithLanguageFace(QFont font, const QString& text) {
    const QString face = LanguageFace(text);
    QStringList families = font.families();
    if (!face.isEmpty() && !families.contains(face)) {
        if (families.isEmpty()) {
            // Keeps the font's own family first, so the face stays a fallback.
            families << font.family();
        }
        families << face;
        font.setFamilies(families);
    }
    return font;
}
