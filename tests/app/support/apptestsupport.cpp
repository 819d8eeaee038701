/*
 * Supports the application tests with a private set of home folders for a child program, a reader
 * for whole text files and a list of the texts a window shows. The functions share no state and
 * can be called in any order. The two that return text report trouble only through an empty
 * result, so a caller has to treat empty as a possible failure.
 */
#include "tests/app/support/apptestsupport.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTextEdit>
#include <QWidget>

#include <utility>

namespace mirelo::apptest {

// The result holds these six variables and nothing of the caller's environment. A caller whose
// child needs PATH or DISPLAY inserts them into a copy of the system environment.
QProcessEnvironment ownHomeEnvironment(const QString& root) {
    QProcessEnvironment variables;
    const std::pair<const char*, const char*> folders[] = {{"HOME", "home"},
                                                           {"XDG_CONFIG_HOME", "home/.config"},
                                                           {"XDG_DATA_HOME", "home/.local/share"},
                                                           {"XDG_CACHE_HOME", "home/.cache"},
                                                           {"TMPDIR", "tmp"},
                                                           {"XDG_RUNTIME_DIR", "runtime"}};
    for (const auto& [variable, folder] : folders) {
        const QString path = root + "/" + folder;
        // mkpath also makes missing parents, such as home/.local for home/.local/share.
        QDir().mkpath(path);
        variables.insert(variable, path);
    }
    // Has to follow the loop, which makes the folder. Only the owner keeps access.
    QFile::setPermissions(root + "/runtime",
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return variables;
}

QString readTextFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

QStringList visibleTexts(const QWidget* root) {
    QStringList texts;
    // Trimming comes before the comparison, so " Play " and "Play" count as one text.
    const auto add = [&texts](const QString& text) {
        const QString shown = text.trimmed();
        if (!shown.isEmpty() && !texts.contains(shown)) {
            texts << shown;
        }
    };
    if (!root || !root->isVisible()) {
        return texts;
    }
    add(root->windowTitle());
    // findChildren gives all descendants but not root itself, so root is put in first.
    QList<const QWidget*> widgets{root};
    for (const QWidget* child : root->findChildren<QWidget*>()) {
        widgets << child;
    }
    // A shown combo box that is editable also has a line edit inside it with the same text; add
    // keeps just one.
    for (const QWidget* widget : widgets) {
        if (!widget->isVisible()) {
            continue;
        }
        if (const auto* label = qobject_cast<const QLabel*>(widget)) {
            add(label->text());
        } else if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
            add(button->text());
        } else if (const auto* group = qobject_cast<const QGroupBox*>(widget)) {
            add(group->title());
        } else if (const auto* edit = qobject_cast<const QLineEdit*>(widget)) {
            add(edit->displayText());
        } else if (const auto* combo = qobject_cast<const QComboBox*>(widget)) {
            add(combo->currentText());
        } else if (const auto* tabs = qobject_cast<const QTabBar*>(widget)) {
            for (int i = 0; i < tabs->count(); ++i) {
                add(tabs->tabText(i));
            }
        } else if (const auto* rich = qobject_cast<const QTextEdit*>(widget)) {
            add(rich->toPlainText());
        } else if (const auto* plain = qobject_cast<const QPlainTextEdit*>(widget)) {
            add(plain->toPlainText());
        }
    }
    return texts;
}

} // namespace mirelo::apptest
