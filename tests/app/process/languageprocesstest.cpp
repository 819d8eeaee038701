// The interface in Chinese and in Japanese: a new user who has chosen the language meets the
// menus, windows and a failure's message box in it. The texts on screen are read through the
// accessibility bus (AT-SPI) that a desktop's screen reader reads, on a session bus of the
// test's own.

#include "tests/app/process/accessibilitybus.h"
#include "tests/app/process/playerprocess.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <functional>
#include <memory>

using namespace mirelo::processtest;

namespace {

//! The texts of a translation file: source text to its translation.
QMap<QString, QString> translations(const QString& tsFile) {
    QMap<QString, QString> out;
    QFile file(tsFile);
    if (!file.open(QIODevice::ReadOnly)) {
        return out;
    }
    QXmlStreamReader xml(&file);
    QString source;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement()) {
            continue;
        }
        if (xml.name() == QLatin1String("source")) {
            source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation")) {
            out.insert(source, xml.readElementText(QXmlStreamReader::IncludeChildElements));
        }
    }
    return out;
}

//! Whether the text holds letters of the Chinese or Japanese script.
bool hasScript(const QString& text) {
    static const QRegularExpression script("[\\x{3000}-\\x{30ff}\\x{4e00}-\\x{9fff}\\x{ff00}-"
                                           "\\x{ffef}]");
    return text.contains(script);
}

//! The "Language" choice of the preferences window's "General" tab.
const QPoint kLanguageChoice(437, 162);

struct Language {
    int index; //!< its place in the preferences' list, after English
    const char* file;
};

class Languages : public NewUserCase {
protected:
    //! Starts the program in the language, given a file that does not exist, and checks what
    //! it shows.
    void meetTheProgramIn(const Language& language);

    //! The first start, in English: the language chosen in the preferences, the restart
    //! question, which comes in that language, answered "No" (the choice applies at the next
    //! start), and the program quit.
    void chooseInThePreferences(AccessibilityBus& bus, const Language& language);

    //! A text a person reads in the chosen language: one with letters of its script, or one
    //! that the translation keeps as it is (a product, format or key name).
    ::testing::AssertionResult inLanguage(const QString& shown) const {
        if (hasScript(shown)) {
            return ::testing::AssertionSuccess();
        }
        const auto it = texts.constFind(shown);
        if (it != texts.constEnd() && it.value() == shown) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure()
               << '"' << shown.toStdString() << "\" is shown untranslated"
               << (it != texts.constEnd()
                       ? " (its translation is \"" + it.value().toStdString() + "\")"
                       : "");
    }

    QString translated(const QString& english) const { return texts.value(english); }

    QMap<QString, QString> texts;
};

void Languages::chooseInThePreferences(AccessibilityBus& bus, const Language& language) {
    const QString name = language.file;
    const std::unique_ptr<PlayerProcess> player = startOnAccessibilityBus(bus, {});
    ASSERT_TRUE(bus.connect()) << "no accessibility bus";
    const QString window = waitForMainWindow(*player);
    ASSERT_FALSE(window.isEmpty()) << "no window at the first start";
    ASSERT_TRUE(closeReleaseNotesIfShown(*player));
    const QString preferences = openPreferences(*player);
    ASSERT_FALSE(preferences.isEmpty()) << "no preferences window";
    PlayerProcess::screenshot(preferences, outputPath(name + "_preferences.png"));
    const QString languages =
        clickForPopup(*player, preferences, kLanguageChoice, outputPath(name + "_languages.png"));
    ASSERT_FALSE(languages.isEmpty()) << "no list of languages";
    ASSERT_TRUE(typeKeys(languages, QString(language.index, '\v') + "\n"));

    // The question, in the language just chosen: its text, title and buttons.
    AccessibleNode app;
    const AccessibleNode* question = nullptr;
    waitFor(
        [&] {
            app = bus.application("Mirelo Player");
            question = nullptr;
            for (const AccessibleNode& shown : app.children) {
                if (shown.visible && findNode(shown, [](const AccessibleNode& n) {
                        return n.visible && n.role == "label" && hasScript(n.name);
                    })) {
                    question = &shown;
                }
            }
            return question != nullptr;
        },
        20000);
    PlayerProcess::screenshot(PlayerProcess::rootWindowId(),
                              outputPath(name + "_restart_question.png"));
    ASSERT_NE(nullptr, question) << "no restart question in the language:\n"
                                 << dumpNodes(app).toStdString();
    if (!question->name.isEmpty()) {
        EXPECT_TRUE(inLanguage(question->name)) << "the restart question's title";
    }
    QStringList answers;
    collectNodes(*question, "push button", &answers, true);
    EXPECT_EQ(2, answers.size()) << dumpNodes(*question).toStdString();
    for (const QString& answer : answers) {
        EXPECT_TRUE(inLanguage(answer)) << "a button of the restart question";
    }
    // "No" has the keyboard focus.
    const QString box = newWindow(
        *player, {window, preferences, languages, player->windowWithTitle("Mirelo")}, 10000);
    ASSERT_FALSE(box.isEmpty()) << "no window of the restart question";
    ASSERT_TRUE(PlayerProcess::pressKeys(box, {"Return"}));
    ASSERT_TRUE(waitFor([&] { return !player->windowIds().contains(box); }, 10000));
    ASSERT_TRUE(PlayerProcess::pressKeys(preferences, {"Escape"}));
    ASSERT_TRUE(waitFor([&] { return player->windowWithTitle("Preferences").isEmpty(); }, 10000))
        << "Escape left the preferences open";
    ASSERT_TRUE(quitAnsweringYes(*player, window, outputPath(name + "_first_quit")))
        << "the first start did not end";
}

void Languages::meetTheProgramIn(const Language& language) {
    texts = translations(QString(MIRELO_TRANSLATIONS_DIR) + "/" + language.file + ".ts");
    ASSERT_GT(texts.size(), 1000) << "no translation file";
    AccessibilityBus bus;
    ASSERT_FALSE(bus.sessionAddress().isEmpty()) << "dbus-daemon did not start";
    ASSERT_NO_FATAL_FAILURE(chooseInThePreferences(bus, language));

    mirelo::test::TempDir dir;
    const QString missing = QString::fromStdString((dir / "missing.mov").string());
    const std::unique_ptr<PlayerProcess> started = startOnAccessibilityBus(bus, {missing});
    PlayerProcess& player = *started;

    // The main window with its menu bar and the box about the missing file (the release notes
    // were read at the first start).
    const QString boxText = translated("These files given to the program could not be opened:\n");
    ASSERT_FALSE(boxText.isEmpty());
    AccessibleNode app;
    const auto boxUp = [&] {
        return findNode(app, [&](const AccessibleNode& n) {
            return n.visible && n.role == "label" && n.name.startsWith(boxText.trimmed());
        });
    };
    waitFor(
        [&] {
            app = bus.application("Mirelo Player");
            return boxUp() &&
                   findNode(app, [](const AccessibleNode& n) { return n.role == "menu bar"; });
        },
        60000);
    const QString name = language.file;
    PlayerProcess::screenshot(PlayerProcess::rootWindowId(), outputPath(name + "_start.png"));
    ASSERT_TRUE(boxUp()) << "no box about the missing file in the language:\n"
                         << dumpNodes(app).toStdString();

    // The menu bar's entries that a person sees (the developer menus stay hidden).
    QStringList menus;
    for (const AccessibleNode& entry :
         findNode(app, [](const AccessibleNode& n) { return n.role == "menu bar"; })->children) {
        if (entry.visible) {
            menus << entry.name;
        }
    }
    ASSERT_GE(menus.size(), 8) << dumpNodes(app).toStdString();
    for (const QString& menu : menus) {
        EXPECT_TRUE(inLanguage(menu)) << "menu bar";
    }
    // The box: its text names the file after the translated sentence; its button.
    const AccessibleNode* label = boxUp();
    EXPECT_TRUE(label->name.contains("missing.mov")) << label->name.toStdString();
    EXPECT_FALSE(label->name.contains("could not be opened")) << label->name.toStdString();
    // Every window on screen: its title and its buttons.
    for (const AccessibleNode& window : app.children) {
        if (!window.visible) {
            continue;
        }
        if (!window.name.isEmpty()) {
            EXPECT_TRUE(inLanguage(window.name)) << "window title";
        }
        QStringList buttons;
        collectNodes(window, "push button", &buttons, true);
        for (const QString& button : buttons) {
            if (!button.isEmpty()) {
                EXPECT_TRUE(inLanguage(button))
                    << "a button of \"" << window.name.toStdString() << "\"";
            }
        }
    }

    // Closing the box leaves the asset service's sign-in window, which may have come over it:
    // the box is put on top for its key.
    for (const QString& id : player.windowIds()) {
        if (id != player.mainWindowId() && id != player.windowWithTitle("Mirelo")) {
            ASSERT_TRUE(PlayerProcess::raise(id));
            ASSERT_TRUE(PlayerProcess::pressKeys(id, {"Return"}));
        }
    }
    ASSERT_TRUE(waitFor([&] { return !(app = bus.application("Mirelo Player"), boxUp()); }, 20000));
    const AccessibleNode* signIn = nullptr;
    waitFor(
        [&] {
            app = bus.application("Mirelo Player");
            signIn = nullptr;
            for (const AccessibleNode& window : app.children) {
                QStringList buttons;
                collectNodes(window, "push button", &buttons, true);
                if (window.visible && window.name == "Mirelo" && !buttons.isEmpty()) {
                    signIn = &window;
                }
            }
            return signIn != nullptr;
        },
        30000);
    PlayerProcess::screenshot(PlayerProcess::rootWindowId(), outputPath(name + "_signin.png"));
    ASSERT_NE(nullptr, signIn) << "no sign-in window:\n" << dumpNodes(app).toStdString();
    QStringList shown;
    collectNodes(*signIn, "push button", &shown, true);
    collectNodes(*signIn, "label", &shown, true);
    collectNodes(*signIn, "radio button", &shown, true);
    collectNodes(*signIn, "check box", &shown, true);
    EXPECT_GE(shown.size(), 2) << dumpNodes(*signIn).toStdString();
    for (const QString& text : shown) {
        if (!text.isEmpty() && !text.startsWith("http")) {
            EXPECT_TRUE(inLanguage(text)) << "the sign-in window";
        }
    }
}

// A new user chooses the language in the preferences window, which applies it at the next
// start. Given a file that does not exist, that start says so in a box.
TEST_F(Languages, MenusWindowsAndAFailuresBoxAreInChinese) {
    meetTheProgramIn({1, "chinese"});
}

TEST_F(Languages, MenusWindowsAndAFailuresBoxAreInJapanese) {
    meetTheProgramIn({2, "japanese"});
}

} // namespace
