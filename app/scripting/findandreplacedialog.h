#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace scripting {

//! Searches from the editor's cursor in one direction, without wrapping; a match becomes the
//! selection. False when nothing was found (the editor is then unchanged).
bool FindInEditor(QPlainTextEdit* editor, const QString& text, bool backwards, bool caseSensitive);
//! Replaces every match from the cursor on in one pass; text it inserts is never searched
//! again. Returns the number of replacements.
int ReplaceAllInEditor(QPlainTextEdit* editor, const QString& text, const QString& replacement,
                       bool backwards, bool caseSensitive);

} // namespace scripting

//! The options both find dialogs share: direction and case.
class FindOptionsDialog : public QDialog {
    Q_OBJECT

public:
    QLineEdit* lineEdit_find = nullptr;
    QComboBox* comboBox_searchDirection = nullptr;
    QCheckBox* checkBox_caseSensitive = nullptr;

protected:
    explicit FindOptionsDialog(QWidget* parent);
    bool backwards() const;
    bool caseSensitive() const;
};

//! Find and replace over the script console's current editor (the console changes it).
class FindAndReplaceDialog : public FindOptionsDialog {
    Q_OBJECT

public:
    FindAndReplaceDialog(QWidget* parent, QPlainTextEdit* editor);

    QPlainTextEdit* editor() const { return target; }
    void setEditor(QPlainTextEdit* editor) { target = editor; }

    void on_pushButton_Find_clicked();
    void on_pushButton_Replace_clicked();
    void on_pushButton_ReplaceAll_clicked();

    QLineEdit* lineEdit_replace = nullptr;
    QPushButton* pushButton_Find = nullptr;
    QPushButton* pushButton_Replace = nullptr;
    QPushButton* pushButton_ReplaceAll = nullptr;

private:
    QPlainTextEdit* target;
};

//! Find only, over a fixed text view (the log reader's).
class FindDialog : public FindOptionsDialog {
    Q_OBJECT

public:
    FindDialog(QWidget* parent, QPlainTextEdit* editor);

    void on_pushButton_find_clicked();

    QPushButton* pushButton_find = nullptr;

private:
    QPlainTextEdit* target;
};
