/*
 * Keeps one file name in step with a line edit and two buttons. Typing, browsing and clearing all
 * end in setFile(), which drops an unchanged name, stores a new one, refreshes the field and then
 * emits fileChanged.
 */
#include "engine/qtwidget/FileWidget.h"

#include "engine/qtwidget/FileBrowserSystem.h"
#include "engine/qtwidget/Util.h"

#include "engine/core/Context.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QToolButton>

namespace vl {
namespace qtwidget {

struct FileWidget::Private {
    // Held weakly, so the widget does not keep the context alive; _browse() has to lock it for
    // each use.
    std::weak_ptr<system::Context> context;
    QString file;
    QLineEdit* lineEdit = nullptr;
};

FileWidget::FileWidget(const std::shared_ptr<system::Context>& context, QWidget* parent)
    : QWidget(parent)
    , _p(new Private) {
    auto& p = *_p;
    p.context = context;

    p.lineEdit = new QLineEdit;
    p.lineEdit->setToolTip(tr("File"));

    auto browseButton = new QToolButton;
    setPaletteIcon(browseButton, "FileBrowser");
    browseButton->setAutoRaise(true);
    browseButton->setToolTip(tr("Show the file browser"));

    auto clearButton = new QToolButton;
    setPaletteIcon(clearButton, "Clear");
    clearButton->setAutoRaise(true);
    clearButton->setToolTip(tr("Clear the file"));

    auto layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    layout->addWidget(p.lineEdit);
    layout->addWidget(browseButton);
    layout->addWidget(clearButton);
    // Installing the layout makes this widget the parent of the field and the buttons, which Qt
    // then deletes along with it.
    setLayout(layout);

    _widgetUpdate();

    // editingFinished can arrive with the text unchanged, for example when focus leaves after
    // Enter; the comparison in setFile() stops a second fileChanged.
    connect(p.lineEdit, &QLineEdit::editingFinished, p.lineEdit,
            [this] { setFile(_p->lineEdit->text()); });
    connect(browseButton, &QToolButton::clicked, browseButton, [this] { _browse(); });
    connect(clearButton, &QToolButton::clicked, clearButton, [this] { clear(); });
}

FileWidget::~FileWidget() = default;

const QString& FileWidget::file() const {
    return _p->file;
}

void FileWidget::setFile(const QString& value) {
    // QString treats null and empty as equal, so clear() on an empty field emits nothing.
    if (value == _p->file) {
        return;
    }
    // Stored before the signal, so a slot that calls file() reads the new name.
    _p->file = value;
    _widgetUpdate();
    Q_EMIT fileChanged(_p->file);
}

void FileWidget::clear() {
    setFile(QString());
}

void FileWidget::_browse() {
    // The local shared pointer keeps the context alive while the dialog blocks below. If the
    // context or the system is gone, the button does nothing.
    auto context = _p->context.lock();
    if (!context) {
        return;
    }
    auto system = context->getSystem<FileBrowserSystem>();
    if (!system) {
        return;
    }
    system->open(window(), [this](const file::Path& path) {
        setFile(QString::fromUtf8(path.get(-1, file::PathType::Full).c_str()));
    });
}

void FileWidget::_widgetUpdate() {
    // The line edit's signals are blocked until this function returns, so text set from code is
    // not reported as an edit.
    const QSignalBlocker blocker(_p->lineEdit);
    _p->lineEdit->setText(_p->file);
}

} // namespace qtwidget
} // namespace vl
