/*
 * Returns short fixed texts in three languages straight from the code. Each getString method
 * builds a list ordered by language index and passes it to getText, which picks one entry and
 * falls back to the first.
 */
#include "app/core/embeddedstrings.h"

#include <QDebug>

namespace {

QString u(const char* text) {
    // The literals hold Chinese and Japanese characters, so they are decoded explicitly as UTF-8.
    return QString::fromUtf8(text);
}

} // namespace

int EmbeddedStrings::getNumberOfLanguages() {
    // Must match the length of the lists below.
    return 3;
}

QString EmbeddedStrings::getText(int index, QList<QString> texts) {
    if (texts.isEmpty()) {
        return {};
    }
    if (index >= 0 && index < texts.size()) {
        return texts[index];
    }
    // An index outside the list, such as 3 or -1 with three texts, is logged and gives the first,
    // English text.
    qDebug() << "Missing embedded string, possible:" << texts;
    return texts[0];
}

QString EmbeddedStrings::getString_OK(int index) {
    return getText(index, {u("OK"), u("OK"), u("OK")});
}

QString EmbeddedStrings::getString_LanguageSelection(int index) {
    return getText(index, {u("Language Selection"), u("语言选择"), u("言語選択")});
}

QString EmbeddedStrings::getString_Language(int index) {
    return getText(index, {u("English"), u("中文"), u("日本語")});
}

QString EmbeddedStrings::getString_restartTitle(int index) {
    return getText(index, {u("Restart Required"), u("需要重启"), u("再起動が必要です")});
}

QString EmbeddedStrings::getString_restartMessage(int index) {
    return getText(index,
                   {u("To apply this setting Mirelo Player needs to restart. Do you want to start "
                      "now?"),
                    u("要应用此设置 Mirelo Player 需要重启，您现在要重启吗？"),
                    u("この設定を適用するには、Mirelo Player "
                      "を再起動する必要があります。今すぐ開始しますか?")});
}

QString EmbeddedStrings::getString_restartYes(int index) {
    return getText(index, {u("Yes"), u("是"), u("はい")});
}

QString EmbeddedStrings::getString_restartNo(int index) {
    return getText(index, {u("No"), u("否"), u("いいえ")});
}
