#include "app/scripting/codeeditor.h"

#include "app/core/applicationcontroller.h"
#include "app/core/localpath.h"
#include "app/scripting/scriptdialog.h"

#include <QAction>
#include <QApplication>
#include <QCryptographicHash>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>
#include <QTextBlock>
#include <QTextOption>
#include <QUrl>

namespace {

// The main-window actions whose shortcuts would steal the editor's keys.
const char* const silencedActions[3] = {"actionPrevious_Move_in_Playlist",
                                        "actionNext_Move_in_Playlist", "actionFullscreen"};

QAction* mainWindowAction(const char* name) {
    // Only the program's own controller has the main window's menus; none is made here.
    ApplicationController* controller = ApplicationController::instance.get();
    if (!controller) {
        return nullptr;
    }
    QString objectName(name);
    return controller->GetAction(objectName);
}

} // namespace

namespace scripting {

QString ReindentLeadingSpaces(const QString& text, int from, int to) {
    if (from <= 0 || to <= 0 || from == to) {
        return text;
    }
    QStringList lines = text.split('\n');
    for (QString& line : lines) {
        qsizetype spaces = 0;
        while (spaces < line.size() && line[spaces] == ' ') {
            ++spaces;
        }
        const qsizetype steps = spaces / from;
        const qsizetype rest = spaces % from;
        line = QString(steps * to + rest, ' ') + line.mid(spaces);
    }
    return lines.join('\n');
}

bool AcceptsScriptDrag(const QMimeData* data) {
    return data && data->hasUrls();
}

void DropScripts(QWidget* widget, const QMimeData* data) {
    ScriptDialog* console = nullptr;
    for (QWidget* parent = widget; parent && !console; parent = parent->parentWidget()) {
        console = qobject_cast<ScriptDialog*>(parent);
    }
    if (!console) {
        console = GetScriptDialog();
    }
    bool loaded = false;
    for (const QUrl& url : data->urls()) {
        console->addTab();
        QString path = localpath::ofUrl(url);
        loaded = console->LoadScript(path) || loaded;
    }
    if (loaded) {
        console->RebuildRecenScriptMenu();
    }
}

} // namespace scripting

CodeEditor::CodeEditor(QWidget* parent)
    : QPlainTextEdit(parent) {
    lineNumberArea = new LineNumberArea(this);
    connect(this, &QPlainTextEdit::blockCountChanged, this, &CodeEditor::updateLineNumberAreaWidth);
    connect(this, &QPlainTextEdit::updateRequest, this, &CodeEditor::updateLineNumberArea);
    digitWidth = fontMetrics().horizontalAdvance(QLatin1Char('9'));
    updateLineNumberAreaWidth(0);
    setTabSize(4);
    setAcceptDrops(true);
    clear();
    calculateLastSaveHash();
}

void CodeEditor::setTabSize(int size) {
    const int oldSize = tabSize;
    tabSize = size;
    setTabStopDistance(size * fontMetrics().horizontalAdvance(QLatin1Char(' ')));
    tabString = QString(size, ' ');
    if (oldSize > 0 && oldSize != size) {
        setPlainText(scripting::ReindentLeadingSpaces(toPlainText(), oldSize, size));
    }
}

void CodeEditor::ShowInvisibleChars(bool show) {
    QTextOption option = document()->defaultTextOption();
    QTextOption::Flags flags = option.flags();
    const QTextOption::Flags shown =
        QTextOption::ShowTabsAndSpaces | QTextOption::ShowLineAndParagraphSeparators;
    flags = show ? (flags | shown) : (flags & ~shown);
    flags |= QTextOption::AddSpaceForLineAndParagraphSeparators;
    option.setFlags(flags);
    document()->setDefaultTextOption(option);
}

QString CodeEditor::textHash() const {
    return QString::fromLatin1(
        QCryptographicHash::hash(toPlainText().toUtf8(), QCryptographicHash::Sha1).toHex());
}

void CodeEditor::calculateLastSaveHash() {
    saveHash = textHash();
}

bool CodeEditor::lastSaveHashModified() const {
    return textHash() != saveHash;
}

int CodeEditor::lineNumberAreaWidth() const {
    int digits = 1;
    for (int count = qMax(1, blockCount()); count >= 10; count /= 10) {
        ++digits;
    }
    return 3 + digitWidth * qMax(3, digits);
}

void CodeEditor::updateLineNumberAreaWidth(int) {
    setViewportMargins(lineNumberAreaWidth(), 0, 0, 0);
}

void CodeEditor::updateLineNumberArea(const QRect& rect, int dy) {
    if (dy) {
        lineNumberArea->scroll(0, dy);
    } else {
        lineNumberArea->update(0, rect.y(), lineNumberArea->width(), rect.height());
    }
    if (rect.contains(viewport()->rect())) {
        updateLineNumberAreaWidth(0);
    }
}

void CodeEditor::resizeEvent(QResizeEvent* event) {
    QPlainTextEdit::resizeEvent(event);
    const QRect contents = contentsRect();
    lineNumberArea->setGeometry(
        QRect(contents.left(), contents.top(), lineNumberAreaWidth(), contents.height()));
}

void CodeEditor::lineNumberAreaPaintEvent(QPaintEvent* event) {
    QPainter painter(lineNumberArea);
    painter.fillRect(event->rect(), QColor(30, 30, 30));
    QTextBlock block = firstVisibleBlock();
    int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
    int bottom = top + qRound(blockBoundingRect(block).height());
    const int height = fontMetrics().height();
    while (block.isValid() && top <= event->rect().bottom()) {
        if (block.isVisible() && bottom >= event->rect().top()) {
            painter.setPen(Qt::lightGray);
            painter.drawText(0, top, lineNumberArea->width(), height,
                             Qt::AlignRight | Qt::AlignVCenter,
                             QString::number(block.blockNumber() + 1));
        }
        block = block.next();
        top = bottom;
        bottom = top + qRound(blockBoundingRect(block).height());
    }
}

void CodeEditor::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Tab) {
        insertPlainText(tabString);
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void CodeEditor::keyReleaseEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F && QApplication::keyboardModifiers() == Qt::ControlModifier) {
        for (QWidget* parent = parentWidget(); parent; parent = parent->parentWidget()) {
            if (auto* console = qobject_cast<ScriptDialog*>(parent)) {
                console->showFindAndReplace();
                return;
            }
        }
        GetScriptDialog()->showFindAndReplace();
        return;
    }
    QPlainTextEdit::keyReleaseEvent(event);
}

void CodeEditor::focusInEvent(QFocusEvent* event) {
    for (int i = 0; i < 3; ++i) {
        if (QAction* action = mainWindowAction(silencedActions[i])) {
            keptShortcuts[i] = action->shortcut();
            action->setShortcut(QKeySequence());
        }
    }
    QPlainTextEdit::focusInEvent(event);
}

void CodeEditor::focusOutEvent(QFocusEvent* event) {
    for (int i = 0; i < 3; ++i) {
        if (QAction* action = mainWindowAction(silencedActions[i])) {
            action->setShortcut(keptShortcuts[i]);
        }
    }
    QPlainTextEdit::focusOutEvent(event);
}

void CodeEditor::dragEnterEvent(QDragEnterEvent* event) {
    if (scripting::AcceptsScriptDrag(event->mimeData())) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void CodeEditor::dropEvent(QDropEvent* event) {
    scripting::DropScripts(this, event->mimeData());
    event->acceptProposedAction();
}

void CodeEditor::insertFromMimeData(const QMimeData* source) {
    if (source->hasText()) {
        QString text = source->text();
        insertPlainText(text.replace('\t', tabString));
    }
}

LineNumberArea::LineNumberArea(CodeEditor* editor)
    : QWidget(editor)
    , codeEditor(editor) {}

QSize LineNumberArea::sizeHint() const {
    return QSize(codeEditor->lineNumberAreaWidth(), 0);
}

void LineNumberArea::paintEvent(QPaintEvent* event) {
    codeEditor->lineNumberAreaPaintEvent(event);
}
