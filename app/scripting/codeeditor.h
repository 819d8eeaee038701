#pragma once

#include <QKeySequence>
#include <QPlainTextEdit>
#include <QString>

class LineNumberArea;

//! The editor of one script tab: a line-number gutter, indentation in spaces only, optional
//! display of white space, and a save mark (the SHA-1 of the text as last loaded or saved).
class CodeEditor : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit CodeEditor(QWidget* parent = nullptr);

    //! Sets the indentation width; leading indentation written with the old width is rewritten
    //! with the new one, everything else stays as it is.
    void setTabSize(int size);
    int getTabSize() const { return tabSize; }
    const QString& getTabString() const { return tabString; }

    void ShowInvisibleChars(bool show);

    void calculateLastSaveHash();
    //! Whether the text differs from the text last loaded, saved or cleared.
    bool lastSaveHashModified() const;

    int lineNumberAreaWidth() const;
    void lineNumberAreaPaintEvent(QPaintEvent* event);

    //! The script's file; empty when never saved or taken from the program's resources.
    QString filePath;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private Q_SLOTS:
    void updateLineNumberAreaWidth(int blockCount);
    void updateLineNumberArea(const QRect& rect, int dy);

private:
    QString textHash() const;

    LineNumberArea* lineNumberArea = nullptr;
    QString tabString;
    int tabSize = 0;
    int digitWidth = 0;
    QString saveHash;
    QKeySequence keptShortcuts[3];
};

//! The gutter of a `CodeEditor`, painted by the editor.
class LineNumberArea : public QWidget {
public:
    explicit LineNumberArea(CodeEditor* editor);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CodeEditor* codeEditor;
};

namespace scripting {

//! A text whose leading indentation, written in steps of `from` spaces, is rewritten in steps of
//! `to` spaces; spaces after the first other character of a line stay as they are.
QString ReindentLeadingSpaces(const QString& text, int from, int to);

//! Drags carrying URLs are accepted; a drop opens each URL's file in a new tab of the console
//! holding `widget` (the program's console when it sits in none).
bool AcceptsScriptDrag(const QMimeData* data);
void DropScripts(QWidget* widget, const QMimeData* data);

} // namespace scripting
