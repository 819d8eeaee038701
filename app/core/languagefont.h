#pragma once

#include <QFont>
#include <QString>

// Chinese and Japanese write some Han characters differently, so the Noto CJK face that draws
// them follows the interface language, whatever the system's locale.

//! For interface language 1 or 2, the characters the fonts the program names lack (the
//! interface's, the fixed-pitch one, the notes' "helvetica" and the few others its widgets name)
//! come from the Noto CJK face of that language (Simplified Chinese or Japanese) when it is
//! installed. Any other language takes those substitutions away again.
void UseLanguageFont(int language);

//! The Noto CJK face that draws the Han characters of `text`: the interface language's own;
//! in English the one its kana or hangul tell (Japanese, Korean), else none (the system's).
QString LanguageFace(const QString& text = QString());

//! The font with LanguageFace(text) as its fallback: for the fonts a person picks (a note's
//! family, the console's font), which UseLanguageFont does not know.
QFont WithLanguageFace(QFont font, const QString& text = QString());
