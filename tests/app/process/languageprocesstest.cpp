// The interface in Chinese and in Japanese: a new user who has chosen the language meets the
// menus, windows and a failure's message box in it. The texts on screen are read through the
// accessibility bus (AT-SPI) that a desktop's screen reader reads, on a session bus of the
// test's own.

#include "tests/app/process/playerprocess.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <functional>
#include <memory>

using namespace mirelo::processtest;

namespace {

//! One object of the program's accessibility tree, as a screen reader sees it.
struct Node {
    QString role;
    QString name;
    bool visible = false;
    std::vector<Node> children;
};

//! The names of every node of the role below the node (itself included), depth first.
void collect(const Node& node, const QString& role, QStringList* out, bool visibleOnly = false) {
    if (node.role == role && (!visibleOnly || node.visible)) {
        *out << node.name;
    }
    for (const Node& child : node.children) {
        collect(child, role, out, visibleOnly);
    }
}

const Node* find(const Node& node, const std::function<bool(const Node&)>& matches) {
    if (matches(node)) {
        return &node;
    }
    for (const Node& child : node.children) {
        if (const Node* found = find(child, matches)) {
            return found;
        }
    }
    return nullptr;
}

QString dump(const Node& node, int depth = 0) {
    QString out = QString(depth * 2, ' ') + node.role + " \"" + node.name + "\"" +
                  (node.visible ? "" : " (hidden)") + "\n";
    for (const Node& child : node.children) {
        out += dump(child, depth + 1);
    }
    return out;
}

//! A session bus for one program, with the accessibility bus that its launcher starts on
//! demand; the program is started with its address.
class AccessibilityBus {
public:
    AccessibilityBus() {
        _daemon.setProgram("dbus-daemon");
        _daemon.setArguments({"--session", "--nofork", "--print-address=1"});
        _daemon.start();
        if (!_daemon.waitForStarted(10000)) {
            return;
        }
        waitFor([&] { return _daemon.canReadLine(); }, 10000);
        _address = QString::fromUtf8(_daemon.readLine()).trimmed();
    }
    ~AccessibilityBus() {
        QDBusConnection::disconnectFromBus("a11y");
        QDBusConnection::disconnectFromBus("session");
        _daemon.kill();
        _daemon.waitForFinished(10000);
    }
    QString sessionAddress() const { return _address; }

    //! Connects to the accessibility bus; false when its launcher gives no address.
    bool connect() {
        QDBusConnection session = QDBusConnection::connectToBus(_address, "session");
        if (!session.isConnected()) {
            return false;
        }
        const QDBusMessage reply =
            session.call(QDBusMessage::createMethodCall("org.a11y.Bus", "/org/a11y/bus",
                                                        "org.a11y.Bus", "GetAddress"),
                         QDBus::Block, 20000);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
            return false;
        }
        _a11y = QDBusConnection::connectToBus(reply.arguments().front().toString(), "a11y");
        return _a11y.isConnected();
    }

    //! The tree of the application named so, empty when it has not joined the bus.
    Node application(const QString& name) {
        for (const auto& [service, path] :
             children("org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root")) {
            if (property(service, path, "Name") == name) {
                return node(service, path, 0);
            }
        }
        return {};
    }

private:
    QDBusMessage call(const QString& service, const QString& path, const QString& method,
                      const QVariantList& arguments = {}) {
        QDBusMessage message =
            QDBusMessage::createMethodCall(service, path, "org.a11y.atspi.Accessible", method);
        message.setArguments(arguments);
        return _a11y.call(message, QDBus::Block, 10000);
    }

    QString property(const QString& service, const QString& path, const QString& name) {
        QDBusMessage message =
            QDBusMessage::createMethodCall(service, path, "org.freedesktop.DBus.Properties", "Get");
        message.setArguments({"org.a11y.atspi.Accessible", name});
        const QDBusMessage reply = _a11y.call(message, QDBus::Block, 10000);
        if (reply.arguments().isEmpty()) {
            return {};
        }
        return reply.arguments().front().value<QDBusVariant>().variant().toString();
    }

    std::vector<std::pair<QString, QString>> children(const QString& service, const QString& path) {
        std::vector<std::pair<QString, QString>> out;
        const QDBusMessage reply = call(service, path, "GetChildren");
        if (reply.arguments().isEmpty()) {
            return out;
        }
        const QDBusArgument list = reply.arguments().front().value<QDBusArgument>();
        list.beginArray();
        while (!list.atEnd()) {
            QString childService;
            QDBusObjectPath childPath;
            list.beginStructure();
            list >> childService >> childPath;
            list.endStructure();
            out.emplace_back(childService, childPath.path());
        }
        list.endArray();
        return out;
    }

    bool visible(const QString& service, const QString& path) {
        const QDBusMessage reply = call(service, path, "GetState");
        if (reply.arguments().isEmpty()) {
            return false;
        }
        const QDBusArgument words = reply.arguments().front().value<QDBusArgument>();
        QList<uint> bits;
        words >> bits;
        // AT-SPI's state bits: 25 showing, 30 visible.
        return !bits.isEmpty() && (bits.front() & (1u << 30)) && (bits.front() & (1u << 25));
    }

    Node node(const QString& service, const QString& path, int depth) {
        Node out;
        const QDBusMessage role = call(service, path, "GetRoleName");
        out.role = role.arguments().isEmpty() ? QString() : role.arguments().front().toString();
        out.name = property(service, path, "Name");
        out.visible = visible(service, path);
        // Of the menus only the menu bar's entries are read, not the entries of their menus.
        if (depth < 14 && out.role != "popup menu") {
            for (const auto& [childService, childPath] : children(service, path)) {
                out.children.push_back(node(childService, childPath, depth + 1));
            }
        }
        return out;
    }

    QProcess _daemon;
    QString _address;
    QDBusConnection _a11y{QString()};
};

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

//! Starts the program on the bus, so that its windows are read as a screen reader reads them.
std::unique_ptr<PlayerProcess> startOn(AccessibilityBus& bus, const QStringList& arguments) {
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.sessionAddress().toUtf8());
    qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    auto player = std::make_unique<PlayerProcess>(arguments);
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    qunsetenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON");
    return player;
}

void Languages::chooseInThePreferences(AccessibilityBus& bus, const Language& language) {
    const QString name = language.file;
    const std::unique_ptr<PlayerProcess> player = startOn(bus, {});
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
    Node app;
    const Node* question = nullptr;
    waitFor(
        [&] {
            app = bus.application("Mirelo Player");
            question = nullptr;
            for (const Node& shown : app.children) {
                if (shown.visible && find(shown, [](const Node& n) {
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
                                 << dump(app).toStdString();
    if (!question->name.isEmpty()) {
        EXPECT_TRUE(inLanguage(question->name)) << "the restart question's title";
    }
    QStringList answers;
    collect(*question, "push button", &answers, true);
    EXPECT_EQ(2, answers.size()) << dump(*question).toStdString();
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
    const std::unique_ptr<PlayerProcess> started = startOn(bus, {missing});
    PlayerProcess& player = *started;

    // The main window with its menu bar and the box about the missing file (the release notes
    // were read at the first start).
    const QString boxText = translated("These files given to the program could not be opened:\n");
    ASSERT_FALSE(boxText.isEmpty());
    Node app;
    const auto boxUp = [&] {
        return find(app, [&](const Node& n) {
            return n.visible && n.role == "label" && n.name.startsWith(boxText.trimmed());
        });
    };
    waitFor(
        [&] {
            app = bus.application("Mirelo Player");
            return boxUp() && find(app, [](const Node& n) { return n.role == "menu bar"; });
        },
        60000);
    const QString name = language.file;
    PlayerProcess::screenshot(PlayerProcess::rootWindowId(), outputPath(name + "_start.png"));
    ASSERT_TRUE(boxUp()) << "no box about the missing file in the language:\n"
                         << dump(app).toStdString();

    // The menu bar's entries that a person sees (the developer menus stay hidden).
    QStringList menus;
    for (const Node& entry :
         find(app, [](const Node& n) { return n.role == "menu bar"; })->children) {
        if (entry.visible) {
            menus << entry.name;
        }
    }
    ASSERT_GE(menus.size(), 8) << dump(app).toStdString();
    for (const QString& menu : menus) {
        EXPECT_TRUE(inLanguage(menu)) << "menu bar";
    }
    // The box: its text names the file after the translated sentence; its button.
    const Node* label = boxUp();
    EXPECT_TRUE(label->name.contains("missing.mov")) << label->name.toStdString();
    EXPECT_FALSE(label->name.contains("could not be opened")) << label->name.toStdString();
    // Every window on screen: its title and its buttons.
    for (const Node& window : app.children) {
        if (!window.visible) {
            continue;
        }
        if (!window.name.isEmpty()) {
            EXPECT_TRUE(inLanguage(window.name)) << "window title";
        }
        QStringList buttons;
        collect(window, "push button", &buttons, true);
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
    const Node* signIn = nullptr;
    waitFor(
        [&] {
            app = bus.application("Mirelo Player");
            signIn = nullptr;
            for (const Node& window : app.children) {
                QStringList buttons;
                collect(window, "push button", &buttons, true);
                if (window.visible && window.name == "Mirelo" && !buttons.isEmpty()) {
                    signIn = &window;
                }
            }
            return signIn != nullptr;
        },
        30000);
    PlayerProcess::screenshot(PlayerProcess::rootWindowId(), outputPath(name + "_signin.png"));
    ASSERT_NE(nullptr, signIn) << "no sign-in window:\n" << dump(app).toStdString();
    QStringList shown;
    collect(*signIn, "push button", &shown, true);
    collect(*signIn, "label", &shown, true);
    collect(*signIn, "radio button", &shown, true);
    collect(*signIn, "check box", &shown, true);
    EXPECT_GE(shown.size(), 2) << dump(*signIn).toStdString();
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
