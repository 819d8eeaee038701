#include "app/scripting/findandreplacedialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

namespace scripting {

namespace {

QTextDocument::FindFlags flagsFor(bool backwards, bool caseSensitive) {
    QTextDocument::FindFlags flags;
    if (backwards) {
        flags |= QTextDocument::FindBackward;
    }
    if (caseSensitive) {
        flags |= QTextDocument::FindCaseSensitively;
    }
    return flags;
}

} // namespace

bool FindInEditor(QPlainTextEdit* editor, const QString& text, bool backwards, bool caseSensitive) {
    return editor && !text.isEmpty() && editor->find(text, flagsFor(backwards, caseSensitive));
}

int ReplaceAllInEditor(QPlainTextEdit* editor, const QString& text, const QString& replacement,
                       bool backwards, bool caseSensitive) {
    if (!editor || text.isEmpty()) {
        return 0;
    }
    int replaced = 0;
    QTextCursor edit = editor->textCursor();
    edit.beginEditBlock();
    while (FindInEditor(editor, text, backwards, caseSensitive)) {
        QTextCursor match = editor->textCursor();
        if (!match.hasSelection()) {
            break;
        }
        const int start = match.selectionStart();
        match.insertText(replacement);
        ++replaced;
        // Forwards the cursor already stands after the inserted text; backwards it goes before
        // it, so neither direction meets the new text again.
        if (backwards) {
            match.setPosition(start);
        }
        editor->setTextCursor(match);
    }
    edit.endEditBlock();
    return replaced;
}

} // namespace scripting

FindOptionsDialog::FindOptionsDialog(QWidget* parent)
    : QDialog(parent) {
    lineEdit_find = new QLineEdit(this);
    lineEdit_find->setObjectName("lineEdit_find");
    comboBox_searchDirection = new QComboBox(this);
    comboBox_searchDirection->setObjectName("comboBox_searchDirection");
    comboBox_searchDirection->addItems({tr("Search Forwards"), tr("Search Backwards")});
    checkBox_caseSensitive = new QCheckBox(tr("Case Sensitive"), this);
    checkBox_caseSensitive->setObjectName("checkBox_caseSensitive");
}

bool FindOptionsDialog::backwards() const {
    return comboBox_searchDirection->currentIndex() == 1;
}

bool FindOptionsDialog::caseSensitive() const {
    return checkBox_caseSensitive->isChecked();
}

FindAndReplaceDialog::FindAndReplaceDialog(QWidget* parent, QPlainTextEdit* editor)
    : FindOptionsDialog(parent)
    , target(editor) {
    setObjectName("FindAndReplaceDialog");
    setWindowTitle(tr("Find and Replace"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout();
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lineEdit_replace = new QLineEdit(this);
    lineEdit_replace->setObjectName("lineEdit_replace");
    form->addRow(tr("Find"), lineEdit_find);
    form->addRow(tr("Replace With"), lineEdit_replace);
    layout->addLayout(form);
    auto* row = new QHBoxLayout();
    auto* options = new QVBoxLayout();
    options->addWidget(comboBox_searchDirection);
    options->addWidget(checkBox_caseSensitive);
    row->addLayout(options);
    row->addStretch(1);
    auto* buttons = new QVBoxLayout();
    buttons->addStretch(1);
    auto* buttonRow = new QHBoxLayout();
    pushButton_Find = new QPushButton(tr("Find"), this);
    pushButton_Find->setObjectName("pushButton_Find");
    pushButton_Replace = new QPushButton(tr("Replace"), this);
    pushButton_Replace->setObjectName("pushButton_Replace");
    pushButton_ReplaceAll = new QPushButton(tr("ReplaceAll"), this);
    pushButton_ReplaceAll->setObjectName("pushButton_ReplaceAll");
    for (QPushButton* button : {pushButton_Find, pushButton_Replace, pushButton_ReplaceAll}) {
        button->setEnabled(false);
        button->setAutoDefault(false);
        buttonRow->addWidget(button);
    }
    buttons->addLayout(buttonRow);
    row->addLayout(buttons);
    layout->addLayout(row);

    connect(lineEdit_find, &QLineEdit::textChanged, this,
            [this](const QString& text) { pushButton_Find->setEnabled(!text.isEmpty()); });
    connect(lineEdit_replace, &QLineEdit::textChanged, this, [this](const QString& text) {
        pushButton_Replace->setEnabled(!text.isEmpty());
        pushButton_ReplaceAll->setEnabled(!text.isEmpty());
    });
    connect(pushButton_Find, &QPushButton::clicked, this, [this] { on_pushButton_Find_clicked(); });
    connect(pushButton_Replace, &QPushButton::clicked, this,
            [this] { on_pushButton_Replace_clicked(); });
    connect(pushButton_ReplaceAll, &QPushButton::clicked, this,
            [this] { on_pushButton_ReplaceAll_clicked(); });
    resize(477, 136);
    setFixedSize(size());
}

void FindAndReplaceDialog::on_pushButton_Find_clicked() {
    scripting::FindInEditor(target, lineEdit_find->text(), backwards(), caseSensitive());
}

void FindAndReplaceDialog::on_pushButton_Replace_clicked() {
    if (!target || lineEdit_replace->text().isEmpty()) {
        return;
    }
    QTextCursor cursor = target->textCursor();
    if (cursor.hasSelection()) {
        cursor.insertText(lineEdit_replace->text());
        target->setTextCursor(cursor);
    }
    on_pushButton_Find_clicked();
}

void FindAndReplaceDialog::on_pushButton_ReplaceAll_clicked() {
    if (lineEdit_replace->text().isEmpty()) {
        return;
    }
    scripting::ReplaceAllInEditor(target, lineEdit_find->text(), lineEdit_replace->text(),
                                  backwards(), caseSensitive());
}

FindDialog::FindDialog(QWidget* parent, QPlainTextEdit* editor)
    : FindOptionsDialog(parent)
    , target(editor) {
    setObjectName("FindDialog");
    setWindowTitle(tr("Find"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout();
    top->addWidget(new QLabel(tr("Find:"), this));
    top->addWidget(lineEdit_find);
    layout->addLayout(top);
    auto* row = new QHBoxLayout();
    auto* options = new QVBoxLayout();
    options->addWidget(comboBox_searchDirection);
    options->addWidget(checkBox_caseSensitive);
    row->addLayout(options);
    row->addStretch(1);
    auto* button = new QVBoxLayout();
    button->addStretch(1);
    pushButton_find = new QPushButton(tr("Find"), this);
    pushButton_find->setObjectName("pushButton_find");
    pushButton_find->setEnabled(false);
    button->addWidget(pushButton_find);
    row->addLayout(button);
    layout->addLayout(row);
    connect(lineEdit_find, &QLineEdit::textChanged, this,
            [this](const QString& text) { pushButton_find->setEnabled(!text.isEmpty()); });
    connect(pushButton_find, &QPushButton::clicked, this, [this] { on_pushButton_find_clicked(); });
    resize(453, 133);
    setFixedSize(size());
}

void FindDialog::on_pushButton_find_clicked() {
    scripting::FindInEditor(target, lineEdit_find->text(), backwards(), caseSensitive());
}
