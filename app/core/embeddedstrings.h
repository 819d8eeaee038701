#pragma once

#include <QList>
#include <QString>

// Texts needed before the translations are loaded (the language choice and the restart
// question), one per language: 0 English, 1 Chinese, 2 Japanese.
class EmbeddedStrings {
public:
    static int getNumberOfLanguages();
    static QString getString_OK(int index);
    static QString getString_LanguageSelection(int index);
    static QString getString_Language(int index);
    static QString getString_restartTitle(int index);
    static QString getString_restartMessage(int index);
    static QString getString_restartYes(int index);
    static QString getString_restartNo(int index);
    static QString getText(int index, QList<QString> texts);
};
