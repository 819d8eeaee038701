/*
 * Drives CodeEditor and the two find dialogs as bare widgets, without a main window or a shown
 * form. The editor tests change text, tab size and focus directly and read the result back from
 * the editor. The find tests hand an editor to a dialog, fill in the dialog's fields and click its
 * buttons, so the effect shows in that editor's text and cursor. The focus test also writes to the
 * application-wide hooks and controller, and resets them before it ends.
 */
#include "app/core/applicationcontroller.h"
#include "app/core/applicationhooks.h"
#include "app/scripting/codeeditor.h"
#include "app/scripting/findandreplacedialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QTextCursor>

#include <gtest/gtest.h>

namespace {

TEST(CodeEditorTest, TabSizeRewritesOnlyLeadingIndentation) {
    CodeEditor editor;
    // The editor starts with four spaces to a level. Eight leading spaces are two levels and
    // become four, and four become two. The two before "odd" are less than one old level and stay,
    // as do the spaces inside the string and before the note.
    editor.setPlainText("def f():\n        x = \"a    b\"  # note\n    return x\n  odd");
    editor.setTabSize(2);
    EXPECT_EQ(editor.toPlainText(), "def f():\n    x = \"a    b\"  # note\n  return x\n  odd");
    EXPECT_EQ(editor.getTabString(), "  ");

    // Tab characters pasted become the tab string.
    struct Pasting : CodeEditor {
        using CodeEditor::insertFromMimeData;
    } pasting;
    QMimeData data;
    data.setText("a\tb");
    // This second editor still has its starting tab size, so one tab becomes four spaces, even in
    // the middle of a line.
    pasting.insertFromMimeData(&data);
    EXPECT_EQ(pasting.toPlainText(), "a    b");
}

TEST(CodeEditorTest, SaveMarkAndGutterWidth) {
    CodeEditor editor;
    EXPECT_FALSE(editor.lastSaveHashModified());
    editor.insertPlainText("x");
    EXPECT_TRUE(editor.lastSaveHashModified());
    // textCursor() returns a copy, but editing through it changes the document. The text is then
    // empty as at the start, so the mark must follow the content and not the fact that something
    // was typed.
    editor.textCursor().deletePreviousChar();
    EXPECT_FALSE(editor.lastSaveHashModified());

    const int digit = editor.fontMetrics().horizontalAdvance(QLatin1Char('9'));
    editor.setPlainText(QString(998, '\n')); // 999 lines
    EXPECT_EQ(editor.lineNumberAreaWidth(), 3 + 3 * digit);
    // One more empty line takes the count from 999 to 1000, so the gutter needs a fourth digit
    // beside its fixed 3 pixels.
    editor.appendPlainText(QString());
    EXPECT_EQ(editor.blockCount(), 1000);
    EXPECT_EQ(editor.lineNumberAreaWidth(), 3 + 4 * digit);
}

TEST(CodeEditorTest, FocusSilencesTheMainWindowsFullScreenShortcut) {
    QMenuBar bar;
    QMenu* view = bar.addMenu("View");
    QAction* fullScreen = view->addAction("Full Screen");
    fullScreen->setObjectName("actionFullscreen");
    fullScreen->setShortcut(QKeySequence("Ctrl+Shift+F"));
    // The hook refers to the local bar, so it has to be cleared before the test returns and the
    // bar is gone.
    GetApplicationHooks().menuBar = [&bar] { return &bar; };
    GetApplicationController();

    CodeEditor editor;
    QFocusEvent in(QEvent::FocusIn);
    // sendEvent() delivers at once, so the shortcut can be checked on the next line and no window
    // needs the real focus.
    QCoreApplication::sendEvent(&editor, &in);
    EXPECT_TRUE(fullScreen->shortcut().isEmpty());
    QFocusEvent out(QEvent::FocusOut);
    QCoreApplication::sendEvent(&editor, &out);
    EXPECT_EQ(fullScreen->shortcut(), QKeySequence("Ctrl+Shift+F"));

    GetApplicationHooks().menuBar = nullptr;
    ResetApplicationControllerForTests();
}

struct FindCase {
    const char* text;
    const char* find;
    bool backwards;
    bool caseSensitive;
    int cursor;    // where the search starts
    int selection; // start of the match, -1 for none
};

TEST(FindTest, FindsInOneDirectionWithoutWrapping) {
    // "Two" starts at 4 and "two" at 8. Ignoring case, a search from 0 stops at 4; minding it, the
    // search goes on to 8. The last two rows start beyond the one place a match could be, so a
    // search that wrapped would find it.
    const FindCase cases[] = {
        {"one Two two", "two", false, false, 0, 4},   {"one Two two", "two", false, true, 0, 8},
        {"one Two two", "two", true, false, 11, 8},   {"one Two two", "Two", true, true, 11, 4},
        {"one Two two", "two", false, false, 11, -1}, {"one Two two", "one", true, false, 0, -1},
    };
    for (const FindCase& c : cases) {
        QPlainTextEdit editor;
        editor.setPlainText(c.text);
        QTextCursor cursor = editor.textCursor();
        cursor.setPosition(c.cursor);
        // The cursor moved above is a copy; the editor's own changes here.
        editor.setTextCursor(cursor);
        FindAndReplaceDialog dialog(nullptr, &editor);
        dialog.lineEdit_find->setText(c.find);
        dialog.comboBox_searchDirection->setCurrentIndex(c.backwards ? 1 : 0);
        dialog.checkBox_caseSensitive->setChecked(c.caseSensitive);
        dialog.pushButton_Find->click();
        const QTextCursor after = editor.textCursor();
        if (c.selection < 0) {
            EXPECT_FALSE(after.hasSelection()) << c.find;
            EXPECT_EQ(after.position(), c.cursor) << c.find;
        } else {
            EXPECT_EQ(after.selectionStart(), c.selection) << c.find << " " << c.backwards;
        }
    }
}

TEST(FindTest, ButtonsNeedTextAndReplaceAllMakesOnePass) {
    QPlainTextEdit editor;
    FindAndReplaceDialog dialog(nullptr, &editor);
    EXPECT_FALSE(dialog.pushButton_Find->isEnabled());
    EXPECT_FALSE(dialog.pushButton_ReplaceAll->isEnabled());
    dialog.lineEdit_find->setText("a");
    EXPECT_TRUE(dialog.pushButton_Find->isEnabled());
    EXPECT_FALSE(dialog.pushButton_Replace->isEnabled());
    dialog.lineEdit_replace->setText("aa");
    EXPECT_TRUE(dialog.pushButton_ReplaceAll->isEnabled());

    for (bool backwards : {false, true}) {
        // The replacement contains the text sought, so a pass that searched its own results would
        // keep growing the text. Three matches must give exactly three replacements, from either
        // end; 6 is the end of the text.
        editor.setPlainText("a ba a");
        QTextCursor cursor = editor.textCursor();
        cursor.setPosition(backwards ? 6 : 0);
        editor.setTextCursor(cursor);
        dialog.comboBox_searchDirection->setCurrentIndex(backwards ? 1 : 0);
        dialog.pushButton_ReplaceAll->click();
        EXPECT_EQ(editor.toPlainText(), "aa baa aa") << backwards;
    }

    FindDialog find(nullptr, &editor);
    EXPECT_FALSE(find.pushButton_find->isEnabled());
    find.lineEdit_find->setText("baa");
    editor.moveCursor(QTextCursor::Start);
    find.pushButton_find->click();
    EXPECT_EQ(editor.textCursor().selectedText(), "baa");
}

} // namespace
