/*
 * Builds the program's message boxes and questions, runs them modally and turns the pressed button
 * into a result. A call first checks whether its hook holds a foreign function; if so that
 * function answers, otherwise a box from the helpers at the top is run. Title and text stay in a
 * shared list while a box is open, which lets later calls find out what is on screen. The two file
 * lists are different: they are modeless, collect names while open and can be recorded instead of
 * shown. The three-button question uses no hook, just its own test function.
 */
#include "app/dialogs/messageboxes.h"

#include "app/core/applicationhooks.h"
#include "app/core/servicehooks.h"
#include "app/dialogs/tobrikmessagebox.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>
#include <vector>

namespace {

//! Title and text of every box on screen, so that a box is not shown twice.
std::vector<std::pair<QString, QString>>& shownBoxes() {
    static std::vector<std::pair<QString, QString>> boxes;
    return boxes;
}
// Kept apart from the one-button boxes, so DoubleButtonMessageBoxVisible sees questions alone and
// SingleButtonMessageBoxIfNotShown doesn't count them.
std::vector<std::pair<QString, QString>>& shownQuestions() {
    static std::vector<std::pair<QString, QString>> boxes;
    return boxes;
}

//! Keeps a box's title and text in a list while it is on screen.
class Shown {
public:
    Shown(std::vector<std::pair<QString, QString>>& list, const QString& title, const QString& text)
        : list(list) {
        list.emplace_back(title, text);
    }
    // Removing the last entry is enough because boxes nest: one opened from another's event loop
    // must return before the outer one can. Objects of this class must therefore stay local
    // variables.
    ~Shown() { list.pop_back(); }
    // A copy would remove a second entry in its destructor.
    Shown(const Shown&) = delete;
    Shown& operator=(const Shown&) = delete;

private:
    std::vector<std::pair<QString, QString>>& list;
};

QWidget* mainWindow() {
    return MessageBoxes::AskingWindow();
}

void showBox(const QString& title, const QString& text, const QString& button, bool richText) {
    Shown shown(shownBoxes(), title, text);
    TobrikMessageBox box(mainWindow(), title, text, richText);
    box.setObjectName("SingleButtonMessageBox");
    box.focusButton(box.addButton(button.isEmpty() ? QObject::tr("OK") : button));
    box.exec();
}

bool askBox(const QString& title, const QString& text, const QString& acceptText,
            const QString& rejectText, bool focusReject) {
    Shown shown(shownQuestions(), title, text);
    TobrikMessageBox box(mainWindow(), title, text, false);
    box.setObjectName("DoubleButtonMessageBox");
    QPushButton* accept = box.addButton(acceptText);
    QPushButton* reject = box.addButton(rejectText);
    box.focusButton(focusReject ? reject : accept);
    box.exec();
    // A box closed without a button counts as rejected, since just the accepting button compares
    // equal.
    return box.clickedButton() == accept;
}

bool checkBox(const QString& title, const QString& text, const QString& checkText, bool richText) {
    Shown shown(shownBoxes(), title, text);
    TobrikMessageBox box(mainWindow(), title, text, richText);
    box.setObjectName("SingleButtonMessageBoxWithCheckBox");
    auto* check = new QCheckBox(checkText, &box);
    box.extraLayout()->addWidget(check);
    box.focusButton(box.addButton(QObject::tr("OK")));
    box.exec();
    // The check box is a child of the box, so it is read before the box goes out of scope. Its
    // state counts however the box was closed.
    return check->isChecked();
}

// The functions the boxes put into the hooks; a hook holding anything else answers instead.
void showMessageHook(const QString& title, const QString& text) {
    showBox(title, text, QString(), false);
}
bool askQuestionHook(const QString& title, const QString& text, const QString& acceptText,
                     const QString& rejectText) {
    return askBox(title, text, acceptText, rejectText, false);
}

template <typename Slot, typename Own>
bool replaced(const Slot& slot, Own own) {
    // An empty hook counts as not replaced, so the box itself is shown.
    if (!slot) {
        return false;
    }
    // target gives a pointer when the stored callable has exactly the type Own, else null. A
    // test's lambda gives null and counts as replaced; another function with the same signature
    // gives a pointer but differs in value, so it counts too. Just the box's own function yields
    // false.
    const Own* held = slot.get().template target<Own>();
    return !held || *held != own;
}

// The initializer of this constant is what installs the hooks, during static initialization,
// without a call from main.
const bool hooksInstalled = [] {
    MessageBoxes::InstallHooks();
    return true;
}();

bool recording = false;

QStringList& recorded() {
    static QStringList list;
    return list;
}

//! One list box per text, kept while it is open; a name given meanwhile joins its list.
void addToListBox(QPointer<QDialog>& box, const QString& text, const QString& name) {
    // Each call records two entries, the text and then the name, so two names for one text give
    // four.
    if (recording) {
        recorded() << text << name;
        return;
    }
    // The box deletes itself when closed, which sets the QPointer to null, so the next name builds
    // a new box.
    if (!box) {
        box = new QDialog();
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setWindowTitle(QCoreApplication::applicationName());
        auto* layout = new QVBoxLayout(box);
        auto* label = new QLabel(text, box);
        label->setWordWrap(true);
        // Plain text keeps characters such as "<" from being read as markup.
        label->setTextFormat(Qt::PlainText);
        layout->addWidget(label);
        layout->addWidget(new QListWidget(box));
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, box);
        QObject::connect(buttons, &QDialogButtonBox::accepted, box, &QDialog::accept);
        layout->addWidget(buttons);
        // show returns at once, unlike exec, so the caller goes on adding files and further names
        // reach the open list.
        box->show();
    }
    // A name given again (the same file found twice) is listed once.
    auto* list = box->findChild<QListWidget*>();
    if (list->findItems(name, Qt::MatchExactly).isEmpty()) {
        list->addItem(name);
    }
}

//! The property of a window `MarkClosesByItself` marked.
constexpr const char* closesByItself = "closesByItself";

} // namespace

void MessageBoxes::MarkClosesByItself(QWidget* window) {
    // The mark has to be on the top-level window, because AskingWindow looks for it on window() of
    // the candidate.
    window->setProperty(closesByItself, true);
}

QWidget* MessageBoxes::AskingWindow(const QWidget* except) {
    // The window the person works in asked: a box over another window would bring that one
    // up over it, and leave it there once the box closed. A window that closes by itself when
    // its work ends never owns a box: it would take the box, still running its own loop, with
    // it.
    const auto owns = [except](QWidget* window) {
        // Popups and tool tips are short-lived, so they are passed over as owners. A window that
        // was never marked has no such property, and toBool then gives false.
        return window && window != except && window->isVisible() &&
               window->windowType() != Qt::Popup && window->windowType() != Qt::ToolTip &&
               !window->window()->property(closesByItself).toBool();
    };
    // A modal window comes first because it blocks input to the others. If it doesn't qualify, the
    // active window is tried, and then the main window from the hook.
    QWidget* active = QApplication::activeModalWidget();
    if (!owns(active)) {
        active = QApplication::activeWindow();
    }
    if (owns(active)) {
        return active->window();
    }
    ApplicationHooks& hooks = GetApplicationHooks();
    // Without a main window hook the result is null, and the box gets no owner.
    return hooks.mainWindow ? hooks.mainWindow() : nullptr;
}

void MessageBoxes::InstallHooks() {
    (void)hooksInstalled;
    // Whatever the three hooks held is overwritten, so a test must put its own function in after
    // this call.
    ApplicationHooks& hooks = GetApplicationHooks();
    hooks.showMessage = &showMessageHook;
    hooks.askQuestion = &askQuestionHook;
    GetServiceHooks().messageBoxWithCheckBox = &MessageBoxes::SingleButtonMessageBoxWithCheckBox;
}

void MessageBoxes::ShowDuplicateFileDialog(const std::string& name) {
    // ShowEmptyComponentDialog has a pointer of its own as well, so both lists can be open side by
    // side.
    static QPointer<QDialog> box;
    addToListBox(box,
                 QObject::tr("The following files could not be added to the session as they "
                             "already exist."),
                 QString::fromStdString(name));
}

void MessageBoxes::ShowEmptyComponentDialog(std::string fileName) {
    static QPointer<QDialog> box;
    addToListBox(box,
                 QObject::tr("The following files could not be added as no valid files could "
                             "be found in any components"),
                 QString::fromStdString(fileName));
}

void MessageBoxes::SetRecordingForTests(bool on) {
    recording = on;
    // The record is emptied when recording is switched off too, so a test must read it before
    // that.
    recorded().clear();
}

QStringList& MessageBoxes::RecordedForTests() {
    return recorded();
}

void MessageBoxes::SingleButtonMessageBox(QString& title, QString& text, bool richText) {
    // The empty text makes showBox fall back to "OK".
    QString button;
    SingleButtonMessageBox(title, text, button, richText);
}

void MessageBoxes::SingleButtonMessageBox(QString& title, QString& text, QString& buttonText,
                                          bool richText) {
    ApplicationHooks& hooks = GetApplicationHooks();
    // The hook takes just a title and a text. Calling it while it holds the box's own function
    // would lose the button text and the rich text setting, so that case goes straight to showBox.
    if (replaced(hooks.showMessage, &showMessageHook)) {
        hooks.showMessage(title, text);
        return;
    }
    showBox(title, text, buttonText, richText);
}

void MessageBoxes::SingleButtonMessageBoxIfNotShown(QString& title, QString& text, bool richText) {
    for (const auto& [shownTitle, shownText] : shownBoxes()) {
        // One match is enough: while "Error" with "Disk full" is open, "Error" with any other text
        // is skipped, and so is "Disk full" under another title. The list also holds the boxes
        // with a check box.
        if (title == shownTitle || text == shownText) {
            return;
        }
    }
    // A box answered by a replaced hook counts as shown while the hook runs.
    Shown shown(shownBoxes(), title, text);
    ApplicationHooks& hooks = GetApplicationHooks();
    if (replaced(hooks.showMessage, &showMessageHook)) {
        hooks.showMessage(title, text);
        return;
    }
    // showBox lists the same pair a second time; the inner entry is removed when it returns, the
    // outer one when this method ends.
    showBox(title, text, QString(), richText);
}

bool MessageBoxes::SingleButtonMessageBoxWithCheckBox(const QString& title, const QString& text,
                                                      const QString& checkText, bool richText) {
    ServiceHooks& hooks = GetServiceHooks();
    // The hook normally holds this very method, so calling it without the check would recurse
    // without end.
    if (replaced(hooks.messageBoxWithCheckBox, &MessageBoxes::SingleButtonMessageBoxWithCheckBox)) {
        return hooks.messageBoxWithCheckBox(title, text, checkText, richText);
    }
    return checkBox(title, text, checkText, richText);
}

int MessageBoxes::CloseMessageBox() {
    QString title = QObject::tr("Closing %1").arg(QCoreApplication::applicationName());
    QString text = QObject::tr("Are you sure you want to close?");
    QString yes = QObject::tr("Yes");
    QString no = QObject::tr("No");
    // The result is a standard button, and both answers are non-zero, so callers must compare it
    // with QMessageBox::Yes. The focus is on "Yes" here.
    return DoubleButtonMessageBox(title, text, yes, no, false);
}

bool MessageBoxes::UnsavedSettingsMessageBox() {
    QString title = QObject::tr("Unsaved Settings");
    QString text = QObject::tr("You have some unsaved settings. If you continue these unsaved "
                               "settings will be lost.\n\nAre you sure you want to continue?");
    QString yes = QObject::tr("Yes");
    QString no = QObject::tr("No");
    // The focus is on "No", so pressing Enter at once keeps the settings from being lost.
    return QMessageBox::Yes == DoubleButtonMessageBox(title, text, yes, no, true);
}

bool MessageBoxes::okPressed = false;

int MessageBoxes::DoubleButtonMessageBox(QString& title, QString& message, QString& acceptText,
                                         QString& rejectText, bool focusReject) {
    ApplicationHooks& hooks = GetApplicationHooks();
    if (replaced(hooks.askQuestion, &askQuestionHook)) {
        // Listed here because a foreign hook doesn't pass through askBox;
        // DoubleButtonMessageBoxVisible thus reports the question while the hook runs. The hook
        // isn't told which button should have the focus.
        Shown shown(shownQuestions(), title, message);
        okPressed = hooks.askQuestion(title, message, acceptText, rejectText);
    } else {
        // okPressed is written after the box closes, so it holds the previous answer while a
        // question is open.
        okPressed = askBox(title, message, acceptText, rejectText, focusReject);
    }
    return okPressed ? QMessageBox::Yes : QMessageBox::No;
}

bool MessageBoxes::DoubleButtonMessageBoxVisible(const QString& title, const QString& text) {
    for (const auto& [shownTitle, shownText] : shownQuestions()) {
        // Title and text must both match, unlike the one-button check, where either is enough.
        if (title == shownTitle && text == shownText) {
            return true;
        }
    }
    return false;
}

std::function<int(const QString&, const QStringList&, const QString&)>
    MessageBoxes::tripleAnswerForTests;

int MessageBoxes::TripleButtonMessageBox(QString& title, QString& text, QString& first,
                                         QString& second, QString& third, QString& focus,
                                         int extraWidth) {
    // -1 stands for no button; it stays so when the box is closed without a choice.
    int chosen = -1;
    if (tripleAnswerForTests) {
        chosen = tripleAnswerForTests(title, {first, second, third}, focus);
    } else {
        TobrikMessageBox box(mainWindow(), title, text, false);
        box.setObjectName("TripleButtonMessageBox");
        QPushButton* buttons[] = {box.addButton(first), box.addButton(second),
                                  box.addButton(third)};
        for (QPushButton* button : buttons) {
            // Buttons are matched by their text, so focus must equal one of the three strings
            // passed in. If two are the same, the later one gets the focus.
            if (button->text() == focus) {
                box.focusButton(button);
            }
        }
        // Measured after the buttons are added, so the size hint includes them: a hint of 400 with
        // an extra width of 50 gives at least 450.
        box.setMinimumWidth(box.sizeHint().width() + extraWidth);
        box.exec();
        for (int i = 0; i < 3; ++i) {
            chosen = box.clickedButton() == buttons[i] ? i : chosen;
        }
    }
    if (0 == chosen) {
        return QMessageBox::Yes;
    }
    // Position 0 has already returned Yes; 2 gives Retry, while 1 and -1 both give No, so a closed
    // box can't be told from the second button.
    return 2 == chosen ? QMessageBox::Retry : QMessageBox::No;
}
