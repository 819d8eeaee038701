// The script console's window: the tabs of code editors, the File, Edit and indent menus,
// loading, saving, running and the recent scripts.
#include "app/core/applicationcontroller.h"
#include "app/core/applicationstate.h"
#include "app/core/languagefont.h"
#include "app/core/localpath.h"
#include "app/dialogs/kvfiledialog.h"
#include "app/dialogs/messageboxes.h"
#include "app/dialogs/textentrydialog.h"
#include "app/mainwindow/mainwindow.h"
#include "app/scripting/codeeditor.h"
#include "app/scripting/codeoutput.h"
#include "app/scripting/findandreplacedialog.h"
#include "app/scripting/scriptdialog.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTextStream>
#include <QVBoxLayout>

namespace {

const char* const menuSeparatorStyle = "QMenu::separator {background-color: #2f353b;}.";

// The name becomes the button's object name, by which style sheets and findChild can reach it; the
// parent owns the button.
QPushButton* toolButton(QWidget* parent, const char* name, const char* icon, const QString& tip) {
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    button->setFlat(true);
    button->setToolTip(tip);
    button->setIcon(QIcon(icon));
    return button;
}

//! The save-file dialog of the console (its test answer is the file dialogs' one).
QString saveFileName(QWidget* parent, const QString& caption, const QString& dir) {
    // A test answer takes the place of the dialog. An empty list counts as cancelled, just like
    // the empty path the real dialog returns.
    if (KVFileDialog::answerForTests) {
        const QStringList answer = KVFileDialog::answerForTests(caption, "*.py");
        return answer.isEmpty() ? QString() : answer.front();
    }
    return QFileDialog::getSaveFileName(parent, caption, dir, "*.py", nullptr,
                                        MainWindow::GetFileDialogOptions());
}

void message(const QString& title, const QString& text) {
    QString heading(title);
    QString body(text);
    MessageBoxes::SingleButtonMessageBox(heading, body, false);
}

// True only for the `accept` button. Whatever else the message box returns counts as a refusal, so
// callers pass the choice that loses nothing as `reject`: prepareEditorForLoad passes "Overwrite"
// to accept and "Create new" to reject.
bool askTwo(const QString& title, const QString& text, const QString& accept, const QString& reject,
            bool focusReject) {
    QString heading(title);
    QString body(text);
    QString yes(accept);
    QString no(reject);
    return MessageBoxes::DoubleButtonMessageBox(heading, body, yes, no, focusReject) ==
           QMessageBox::Yes;
}

//! A name from the text-entry dialog; false when cancelled.
bool askName(QWidget* parent, const QString& heading, const QString& label, const QString& start,
             QString* name) {
    TextEntryDialog dialog(parent);
    dialog.setWindowTitle(QString());
    dialog.setHeading(heading);
    dialog.setLabel(label);
    if (auto* edit = dialog.findChild<QLineEdit*>()) {
        edit->setText(start);
    }
    dialog.exec();
    // On cancel `name` is left as it was, so callers must look at the result before they use it.
    if (dialog.wasCancelled()) {
        return false;
    }
    *name = dialog.text();
    return true;
}

} // namespace

// Must run before buildMenus, which hangs its menus on the buttons made here and gives
// `scriptWindow` to the find dialog. The preferences are not applied here; updateUI does that when
// the window is shown.
void ScriptDialog::buildWindow() {
    resize(700, 634);
    auto* outer = new QVBoxLayout(this);
    outer->setObjectName("verticalLayout_2");
    splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName("splitter");
    splitter->setChildrenCollapsible(false);
    outer->addWidget(splitter);

    debugWindow = new CodeOutput(splitter);
    debugWindow->setMinimumHeight(100);
    debugWindow->setPlaceholderText(tr("Output ..."));
    splitter->addWidget(debugWindow);

    auto* lower = new QWidget(splitter);
    lower->setObjectName("verticalLayoutWidget_2");
    auto* lowerLayout = new QVBoxLayout(lower);
    lowerLayout->setObjectName("verticalLayout_4");
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    auto* group = new QGroupBox(lower);
    group->setObjectName("groupBox");
    auto* row = new QHBoxLayout(group);
    row->setObjectName("horizontalLayout_3");
    pushButton_File =
        toolButton(group, "pushButton_File", ":/Resources/editsave.svg", tr("File options"));
    pushButton_Edit =
        toolButton(group, "pushButton_Edit", ":/Resources/editoptions.svg", tr("Edit options"));
    pushButton_indent =
        toolButton(group, "pushButton_indent", ":/Resources/editindent.svg", tr("Change indent"));
    pushButton_font =
        toolButton(group, "pushButton_font", ":/Resources/editfont.svg", tr("Change font"));
    pushButton_Run =
        toolButton(group, "pushButton_Run", ":/Resources/editrun.svg", tr("Run script"));
    for (QPushButton* button :
         {pushButton_File, pushButton_Edit, pushButton_indent, pushButton_font, pushButton_Run}) {
        row->addWidget(button);
    }
    // A button with a menu gets a small arrow from Qt; a width of 0 hides it and leaves the icon
    // alone.
    for (QPushButton* button :
         {pushButton_File, pushButton_Edit, pushButton_indent, pushButton_font}) {
        button->setStyleSheet("QPushButton::menu-indicator{width:0px;}");
    }
    row->addStretch(1);
    lowerLayout->addWidget(group);

    tabWidget_scripts = new QTabWidget(lower);
    tabWidget_scripts->setObjectName("tabWidget_scripts");
    tabWidget_scripts->setStyleSheet(
        "QTabBar::close-button {\n\timage: url(:/Resources/scriptCloseButton.svg)\n}\n"
        "QTabBar::close-button:hover{\n\tbackground: #A0A0A0\n}");
    auto* page = new QWidget();
    page->setObjectName("tab_3");
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setObjectName("verticalLayout_3");
    scriptWindow = new CodeEditor(page);
    scriptWindow->setObjectName("scriptWindow");
    scriptWindow->setMinimumHeight(100);
    pageLayout->addWidget(scriptWindow);
    // The first tab is built by hand instead of through addTab, which ends in updateUI and so
    // needs the menus that do not exist yet.
    tabWidget_scripts->addTab(page, tr("New Tab"));
    lowerLayout->addWidget(tabWidget_scripts);
    splitter->addWidget(lower);

    runAction = new QAction(tr("Run"), this);
    connect(runAction, &QAction::triggered, this, [this] { on_pushButton_Run_clicked(); });
    connect(pushButton_Run, &QPushButton::clicked, runAction, &QAction::trigger);
    // The button follows the action: when resetPython disables `runAction` after a failed start,
    // the button is greyed out with it.
    connect(runAction, &QAction::changed, this,
            [this] { pushButton_Run->setEnabled(runAction->isEnabled()); });
    connect(pushButton_font, &QPushButton::clicked, this, [this] { on_pushButton_font_clicked(); });
    // Kept at each move of the handle, so updateUI can restore the layout the next time the window
    // is shown.
    connect(splitter, &QSplitter::splitterMoved, this,
            [this] { GetApplicationState()->scriptEditorSplitterState = splitter->saveState(); });
    // Connected after the first tab was added, because adding it makes it current and emits this
    // signal, while `findAndReplace` is null until buildMenus has run. Later tab changes, those
    // made by addTab included, move the find dialog to the new current editor.
    connect(tabWidget_scripts, &QTabWidget::currentChanged, this, [this](int index) {
        if (CodeEditor* editor = FindCodeEditor(index)) {
            findAndReplace->setEditor(editor);
        }
    });
    tabWidget_scripts->setTabsClosable(true);
    connect(tabWidget_scripts, &QTabWidget::tabCloseRequested, this, &ScriptDialog::closeScriptTab);
}

void ScriptDialog::buildMenus() {
    setAcceptDrops(true);
    auto* file = new QMenu(this);
    file->setStyleSheet(menuSeparatorStyle);
    file->addAction(tr("Add New Tab"), this, [this] { addTabWithName(); });
    file->addAction(tr("Rename Current Tab"), this, [this] { renameCurrentTab(); });
    file->addSeparator();
    file->addAction(tr("Load Script"), this, [this] { onLoadScriptAction(); });
    file->addAction(tr("Save Script"), this, [this] { onSaveScriptAction(); });
    file->addAction(tr("Save Script As"), this, [this] { onSaveScriptActionAs(); });
    recentScriptsMenu = file->addMenu(tr("Recent Scripts"));
    recentScriptsMenu->setStyleSheet(menuSeparatorStyle);
    file->addSeparator();
    file->addAction(tr("Load test UI Script"), this, [this] { onTestScriptAction(); });
    file->addAction(tr("Load Tetris Script"), this, [this] { onTetrisScriptAction(); });
    pushButton_File->setMenu(file);

    auto* edit = new QMenu(this);
    QAction* whiteSpace = edit->addAction(tr("Show Whitespace"));
    // updateUI finds the two checkable entries by their object names, since their texts change
    // with the language.
    whiteSpace->setObjectName("MENU_NAME_SHOW_WHITESPACE");
    whiteSpace->setCheckable(true);
    connect(whiteSpace, &QAction::triggered, this, &ScriptDialog::onShowWhiteSpace);
    edit->addAction(tr("Find and Replace"), this, [this] { onFindAndReplace(); });
    edit->addAction(tr("Clear Current Script Window"), this, [this] { onClearScriptAction(); });
    edit->addAction(tr("Clear Console Window"), this, [this] { onClearConsoleAction(); });
    QAction* clearOnRun = edit->addAction(tr("Clear console window on run"));
    clearOnRun->setObjectName("MENU_NAME_CLEAR_CONSOLE");
    clearOnRun->setCheckable(true);
    connect(clearOnRun, &QAction::triggered, this, &ScriptDialog::onClearConsoleOnRunAction);
    edit->addAction(tr("Reset Python"), this, [this] { onResetPython(); });
    pushButton_Edit->setMenu(edit);

    auto* indent = new QMenu(this);
    // The text of an entry is the bare number because updateUI reads it back with toInt() to
    // decide which one is ticked.
    for (int size : {2, 4, 6}) {
        QAction* entry = indent->addAction(QString::number(size));
        entry->setCheckable(true);
        connect(entry, &QAction::triggered, this, [this, size] { setIndent(size); });
    }
    pushButton_indent->setMenu(indent);

    // Made here, before anything can switch tabs: the handler of currentChanged uses it without a
    // null check.
    findAndReplace = new FindAndReplaceDialog(this, scriptWindow);
    scriptWindow->setReadOnly(false);
    // With drops refused by the editor, a drag over it goes on to the dialog, whose dragEnterEvent
    // and dropEvent handle scripts.
    scriptWindow->setAcceptDrops(false);
    RebuildRecenScriptMenu();
}

// Collected afresh at each call, in tab order, because tabs come and go; the pointers must not be
// kept past the closing of a tab.
std::vector<CodeEditor*> ScriptDialog::editors() {
    std::vector<CodeEditor*> all;
    for (int i = 0; i < tabWidget_scripts->count(); ++i) {
        if (CodeEditor* editor = FindCodeEditor(i)) {
            all.push_back(editor);
        }
    }
    return all;
}

// Copies the stored preferences into the widgets, never the other way round. Whoever changes a
// preference writes it to the application state first; otherwise the old value comes back here.
void ScriptDialog::updateUI() {
    ApplicationState* state = GetApplicationState();
    for (QAction* entry : pushButton_indent->menu()->actions()) {
        // The ticks only mirror the state, so setting them must not set off anything connected to
        // the entries.
        const QSignalBlocker blocker(entry);
        // A stored size other than 2, 4 or 6 leaves all the entries unticked.
        entry->setChecked(entry->text().toInt() == state->scriptEditorTabSize);
    }
    for (QAction* entry : pushButton_Edit->menu()->actions()) {
        const QSignalBlocker blocker(entry);
        if (entry->objectName() == "MENU_NAME_CLEAR_CONSOLE") {
            entry->setChecked(state->scriptEditorClearConsoleOnRun);
        } else if (entry->objectName() == "MENU_NAME_SHOW_WHITESPACE") {
            entry->setChecked(state->scriptEditorShowWhiteSpace);
        }
    }
    debugWindow->setFont(WithLanguageFace(state->scriptEditorFont));
    // Empty until the handle was moved for the first time; the splitter then keeps its default
    // sizes.
    if (!state->scriptEditorSplitterState.isEmpty()) {
        splitter->restoreState(state->scriptEditorSplitterState);
    }
    for (CodeEditor* editor : editors()) {
        editor->setFont(WithLanguageFace(state->scriptEditorFont));
        editor->ShowInvisibleChars(state->scriptEditorShowWhiteSpace);
        editor->setTabSize(state->scriptEditorTabSize);
    }
}

void ScriptDialog::addTab() {
    auto* page = new QWidget();
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(new CodeEditor(page));
    // Making the tab current emits currentChanged, which points the find dialog at the new editor.
    tabWidget_scripts->setCurrentIndex(tabWidget_scripts->addTab(page, tr("New Tab")));
    // A new editor knows none of the preferences; this gives it the font, the tab size and the
    // white-space setting.
    updateUI();
}

void ScriptDialog::addTabWithName(bool) {
    QString name;
    // Asked before the tab is made, so that cancelling leaves the tabs as they were.
    if (!askName(this, tr("New Script Tab"), tr("Enter aname for new script tab"), tr("New Tab"),
                 &name)) {
        return;
    }
    addTab();
    // addTab has made the new tab current, so the current index is the one to name.
    tabWidget_scripts->setTabText(tabWidget_scripts->currentIndex(), name);
}

void ScriptDialog::renameCurrentTab(bool) {
    const int index = tabWidget_scripts->currentIndex();
    QString name;
    if (askName(this, tr("Rename Script Tab"), tr("Enter a new name for the current script tab"),
                tabWidget_scripts->tabText(index), &name)) {
        // Changes the label only, not the file path. The next load into the tab or save of its
        // editor puts the file's name there again.
        tabWidget_scripts->setTabText(index, name);
    }
}

CodeEditor* ScriptDialog::FindCodeEditor(int index) {
    // widget() gives null for an index out of range, such as the -1 that currentIndex() returns
    // without tabs, so any index may be passed in.
    QWidget* page = tabWidget_scripts->widget(index);
    return page ? page->findChild<CodeEditor*>() : nullptr;
}

CodeEditor* ScriptDialog::GetActiveCodeEditor() {
    if (CodeEditor* editor = FindCodeEditor(tabWidget_scripts->currentIndex())) {
        return editor;
    }
    // Reached when the current tab has no editor or there is no tab. The new tab becomes current,
    // so the second lookup finds its editor.
    addTab();
    return FindCodeEditor(tabWidget_scripts->currentIndex());
}

void ScriptDialog::closeScriptTab(int index) {
    CodeEditor* editor = FindCodeEditor(index);
    if (!editor) {
        return;
    }
    // Compares with the hash taken at the last load, save or clear; an editor unchanged since then
    // closes without a question.
    if (editor->lastSaveHashModified()) {
        QString title(tr("Save Changes"));
        QString text = tr("Do you want to save the changes made to \"%1\"")
                           .arg(tabWidget_scripts->tabText(index));
        QString save(tr("Save"));
        QString dontSave(tr("Don't Save"));
        QString cancel(tr("Cancel"));
        const int answer =
            MessageBoxes::TripleButtonMessageBox(title, text, save, dontSave, cancel, save, 0);
        // Retry ends the closing and keeps the tab, Yes saves first, and any other answer goes on
        // to close the tab without saving.
        if (answer == QMessageBox::Retry) {
            return;
        }
        if (answer == QMessageBox::Yes) {
            QString path = editor->filePath;
            // An editor without a path goes through "Save Script As", which gives false when its
            // dialog is cancelled; the tab then stays open.
            const bool saved =
                path.isEmpty() ? SaveCodeEditor(index) : SaveCodeToFile(path, editor);
            if (!saved) {
                return; // the text would be lost: the tab stays
            }
        }
    }
    QWidget* page = tabWidget_scripts->widget(index);
    // The replacement is added before the last tab goes, so the window is never without an editor.
    if (tabWidget_scripts->count() == 1) {
        addTab();
    }
    // removeTab only takes the page out of the tab widget and does not delete it, hence the
    // deleteLater() at the end.
    tabWidget_scripts->removeTab(tabWidget_scripts->indexOf(page));
    // The find dialog must let go of the editor before it is deleted with its page. Removing the
    // current tab has already moved it through currentChanged; this covers the other cases.
    if (findAndReplace->editor() == editor) {
        findAndReplace->setEditor(GetActiveCodeEditor());
    }
    page->deleteLater();
}

// Replaces the text of the active editor, which is emptied before the file is opened. Callers that
// want to keep that text call prepareEditorForLoad or addTab first.
bool ScriptDialog::LoadScript(QString& path) {
    CodeEditor* editor = GetActiveCodeEditor();
    editor->clear();
    QFile file;
    bool opened = false;
    // A leading colon marks a path in Qt's resource system, which QFile opens by itself.
    if (path.startsWith(":")) {
        file.setFileName(path);
        opened = file.open(QIODevice::ReadOnly | QIODevice::Text);
    } else {
        // By its bytes: a name that is not UTF-8 among them.
        opened = localpath::openForReading(file, path, QIODevice::Text);
    }
    if (!opened) {
        return false;
    }
    QTextStream in(&file);
    while (!in.atEnd()) {
        QString line = in.readLine();
        // Each tab character in the line is replaced, not only the leading ones. The file keeps
        // its own until the editor's text is written back by a save or a run.
        editor->appendPlainText(line.replace('\t', editor->getTabString()));
    }
    // A resource cannot be written. Without a path, "Save Script" asks for a name, Run runs the
    // text itself, and the script stays out of the recent files.
    if (path.startsWith(":/")) {
        editor->filePath.clear();
    } else {
        editor->filePath = QFileInfo(path).absoluteFilePath();
        GetApplicationState()->AddRecentScriptFile(editor->filePath);
    }
    // Taken once the text is complete, so that a freshly loaded script counts as unmodified in
    // closeScriptTab.
    editor->calculateLastSaveHash();
    tabWidget_scripts->setTabText(tabWidget_scripts->currentIndex(), QFileInfo(path).fileName());
    return true;
}

void ScriptDialog::prepareEditorForLoad(const QString& title) {
    // An empty editor has nothing to lose and is reused without a question.
    if (GetActiveCodeEditor()->toPlainText().isEmpty()) {
        return;
    }
    if (!askTwo(title,
                tr("Do you want to overwrite the contents of the current script window, or create "
                   "a new script window?"),
                tr("Overwrite"), tr("Create new"), true)) {
        // The new tab becomes current, so the LoadScript that follows fills it and leaves the old
        // text alone.
        addTab();
    }
}

void ScriptDialog::onLoadScriptAction(bool) {
    QString path =
        KVFileDialog::getOpenFileName(this, tr("Load Script"), GetActiveCodeEditor()->filePath,
                                      "*.py", nullptr, MainWindow::GetFileDialogOptions());
    if (path.isEmpty()) {
        return;
    }
    // Comes after the file was chosen: cancelling the file dialog neither asks about overwriting
    // nor adds a tab.
    prepareEditorForLoad(tr("Load Script"));
    if (LoadScript(path)) {
        // LoadScript has changed the list of recent files, and the menu entries hold positions in
        // that list.
        RebuildRecenScriptMenu();
    }
}

void ScriptDialog::loadRecentFile(bool) {
    auto* entry = qobject_cast<QAction*>(sender());
    const QStringList& recent = GetApplicationState()->scriptRecentFiles;
    // Without a menu entry as the sender the index is -1, and the range check below ends the call.
    // The check also catches an entry older than a list that has since become shorter.
    const int index = entry ? entry->data().toInt() : -1;
    if (index < 0 || index >= recent.size()) {
        return;
    }
    // A copy, because LoadScript adds to the very list `recent` refers to, which could move or
    // replace the element.
    QString path = recent[index];
    prepareEditorForLoad(tr("Load Recent Script"));
    if (!LoadScript(path)) {
        message(
            tr("Error Loading Script"),
            tr("The following script could not be loaded:\n%1").arg(QFileInfo(path).fileName()));
        return;
    }
    RebuildRecenScriptMenu();
}

void ScriptDialog::onTetrisScriptAction(bool) {
    // Asks nothing, unlike the other ways to load: a text in the active editor is kept by loading
    // the sample into a new tab.
    if (!GetActiveCodeEditor()->toPlainText().isEmpty()) {
        addTab();
    }
    QString path = ApplicationController::FullPathForScript("tetris.py");
    LoadScript(path);
}

void ScriptDialog::onTestScriptAction(bool) {
    if (!GetActiveCodeEditor()->toPlainText().isEmpty()) {
        addTab();
    }
    QString path = ApplicationController::FullPathForScript("testUi.py");
    LoadScript(path);
}

// Has to run after each change of the list, since every entry stores its position, which
// loadRecentFile uses to look up the path. With files "a.py" and "b.py" the entries carry 0 and 1.
void ScriptDialog::RebuildRecenScriptMenu() {
    recentScriptsMenu->clear();
    const QStringList& recent = GetApplicationState()->scriptRecentFiles;
    for (int i = 0; i < recent.size(); ++i) {
        QAction* entry = recentScriptsMenu->addAction(recent[i]);
        entry->setData(i);
        connect(entry, &QAction::triggered, this, &ScriptDialog::loadRecentFile);
    }
    if (!recent.isEmpty()) {
        recentScriptsMenu->addSeparator();
    }
    recentScriptsMenu->addAction(tr("Clear Recent Scripts"), this,
                                 [this] { clearRecentScriptMenu(); });
}

void ScriptDialog::clearRecentScriptMenu(bool) {
    GetApplicationState()->ClearRecentScriptFiles();
    RebuildRecenScriptMenu();
}

void ScriptDialog::onSaveScriptAction(bool) {
    SaveScript();
}

void ScriptDialog::SaveScript() {
    CodeEditor* editor = GetActiveCodeEditor();
    // An empty editor is not written, so this command cannot replace a script with an empty file.
    if (!editor || editor->toPlainText().isEmpty()) {
        return;
    }
    // No path means the text never had a file of its own, so the user is asked for one.
    if (editor->filePath.isEmpty()) {
        SaveCodeEditor(tabWidget_scripts->currentIndex());
        return;
    }
    QString path = editor->filePath;
    SaveCodeToFile(path, editor);
}

void ScriptDialog::onSaveScriptActionAs(bool) {
    SaveCodeEditor(tabWidget_scripts->currentIndex());
}

bool ScriptDialog::SaveCodeEditor(int index) {
    CodeEditor* editor = FindCodeEditor(index);
    if (!editor || editor->toPlainText().isEmpty()) {
        return false;
    }
    QString path = saveFileName(this, tr("Save Script"), editor->filePath);
    if (path.isEmpty()) {
        return false;
    }
    // Only a name without any suffix gets one: "tool" becomes "tool.py", while "tool.txt" stays as
    // it is.
    if (QFileInfo(path).completeSuffix().isEmpty()) {
        path += ".py";
    }
    return SaveCodeToFile(path, editor);
}

bool ScriptDialog::SaveCodeToFile(QString& path, CodeEditor* editor) {
    QFile file;
    // The conditions run in order and stop at the first failure. flush() belongs to them because
    // write() may only fill a buffer, and an error such as a full disk can show up when the buffer
    // is written out.
    if (!localpath::openForWriting(file, path, QIODevice::Text) ||
        file.write(editor->toPlainText().toUtf8()) < 0 || !file.flush()) {
        message(tr("Saving Script"), tr("Error saving script to\n%1").arg(path));
        return false;
    }
    file.close();
    // Path, hash and recent files change only after a complete write; after a failure the editor
    // still counts as modified and keeps its former path.
    editor->filePath = QFileInfo(path).absoluteFilePath();
    editor->calculateLastSaveHash();
    GetApplicationState()->AddRecentScriptFile(editor->filePath);
    message(tr("Saving Script"), tr("Your script has been saved to\n%1").arg(path));
    // The tab is looked up by its editor because it need not be the current one: closeScriptTab
    // can save a tab in the background.
    for (int i = 0; i < tabWidget_scripts->count(); ++i) {
        if (FindCodeEditor(i) == editor) {
            tabWidget_scripts->setTabText(i, QFileInfo(path).fileName());
        }
    }
    RebuildRecenScriptMenu();
    return true;
}

void ScriptDialog::on_pushButton_Run_clicked() {
    // Emptied before the script is queued, so the pane keeps what this run prints.
    if (GetApplicationState()->scriptEditorClearConsoleOnRun) {
        debugWindow->clear();
    }
    CodeEditor* editor = GetActiveCodeEditor();
    const QString text = editor->toPlainText();
    // Without a file of its own, or with a resource path, there is nothing to write, so the text
    // is queued directly.
    if (editor->filePath.isEmpty() || editor->filePath.startsWith(":")) {
        RunScript(text);
        return;
    }
    QFile file;
    // The file is run by its path, so the editor's text is written there first, without asking.
    if (!localpath::openForWriting(file, editor->filePath, QIODevice::Text) ||
        file.write(text.toUtf8()) < 0 || !file.flush()) {
        // Running the file would run stale text: run what the editor shows.
        logPython("The script could not be written to \"" + editor->filePath +
                  "\"; the editor's text runs instead.\n");
        RunScript(text);
        return;
    }
    file.close();
    RunScriptFile(editor->filePath);
}

void ScriptDialog::onClearScriptAction(bool) {
    if (!askTwo(tr("Clear Script Window"),
                tr("Are you sure you want to clear the current script window?"), tr("Yes"),
                tr("No"), true)) {
        return;
    }
    CodeEditor* editor = GetActiveCodeEditor();
    editor->clear();
    // The emptied editor becomes the new reference, so closing the tab does not ask about saving.
    editor->calculateLastSaveHash();
}

void ScriptDialog::onClearConsoleOnRunAction(bool checked) {
    GetApplicationState()->scriptEditorClearConsoleOnRun = checked;
}

void ScriptDialog::onShowWhiteSpace(bool checked) {
    GetApplicationState()->scriptEditorShowWhiteSpace = checked;
    for (CodeEditor* editor : editors()) {
        editor->ShowInvisibleChars(checked);
    }
    updateUI();
}

void ScriptDialog::setIndent(int size) {
    GetApplicationState()->scriptEditorTabSize = size;
    for (CodeEditor* editor : editors()) {
        editor->setTabSize(size);
    }
    // The entries form no exclusive group, so a click leaves the old tick standing and a click on
    // the ticked entry removes it. updateUI sets every tick again from the stored size.
    updateUI();
}

void ScriptDialog::on_pushButton_font_clicked() {
    bool accepted = false;
    const QFont font =
        QFontDialog::getFont(&accepted, GetActiveCodeEditor()->font(), this, QString(),
                             QFontDialog::MonospacedFonts | QFontDialog::DontUseNativeDialog);
    if (!accepted) {
        return;
    }
    // The font is stored as chosen. WithLanguageFace is applied at each use, here and in updateUI,
    // so its result never ends up in the preferences.
    GetApplicationState()->scriptEditorFont = font;
    debugWindow->setFont(WithLanguageFace(font));
    for (CodeEditor* editor : editors()) {
        editor->setFont(WithLanguageFace(font));
    }
}

void ScriptDialog::onFindAndReplace(bool) {
    showFindAndReplace();
}

void ScriptDialog::showFindAndReplace() {
    findAndReplace->show();
    findAndReplace->raise();
    // Set at each opening, so that the search begins in the tab the user is looking at.
    findAndReplace->setEditor(GetActiveCodeEditor());
}

bool ScriptDialog::ShouldSaveForKeybaordShortcut() {
    CodeEditor* editor = GetActiveCodeEditor();
    // The focus decides: a console that is merely open does not take the shortcut, and neither
    // does an empty editor, which SaveScript would skip.
    return editor && isVisible() && editor->hasFocus() && !editor->toPlainText().isEmpty();
}

void ScriptDialog::keyPressEvent(QKeyEvent* event) {
    // QDialog closes on Escape. Accepting the key here keeps the console open when it is pressed
    // by habit while editing.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void ScriptDialog::dragEnterEvent(QDragEnterEvent* event) {
    if (scripting::AcceptsScriptDrag(event->mimeData())) {
        // Qt delivers a drop only after the drag was accepted on entering, so dropEvent depends on
        // this answer.
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void ScriptDialog::dropEvent(QDropEvent* event) {
    scripting::DropScripts(this, event->mimeData());
    event->acceptProposedAction();
}

void ScriptDialog::showEvent(QShowEvent* event) {
    // Applied at every show, before the window appears, so preferences changed while it was hidden
    // take effect. It is also the first time the first tab gets its font and tab size, unless
    // something called updateUI earlier.
    updateUI();
    QDialog::showEvent(event);
}
