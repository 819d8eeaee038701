#include "app/dialogs/busydialog.h"

#include "app/dialogs/elidedlabel.h"
#include "app/dialogs/messageboxes.h"

#include <QCloseEvent>
#include <QEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

BusyDialog::BusyDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , _home(parent) {
    setObjectName("BusyDialog");
    MessageBoxes::MarkClosesByItself(this);
    setWindowTitle(tr("Busy"));
    setFixedSize(320, 68);
    _label = new ElidedLabel(this);
    _label->setAlignment(Qt::AlignCenter);
    _label->setTextFormat(Qt::PlainText);
    _progress = new QProgressBar(this);
    _progress->setRange(0, 0);
    _progress->setTextVisible(false);
    _cancel = new QPushButton(tr("Cancel"), this);
    _cancel->setObjectName("pushButton_cancel");
    _cancel->setAutoDefault(false);
    _cancel->hide();
    connect(_cancel, &QPushButton::clicked, this, &BusyDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(_label);
    layout->addWidget(_progress);
    layout->addWidget(_cancel, 0, Qt::AlignRight);
}

void BusyDialog::SetCancelHandler(std::function<void()> handler) {
    _onCancel = std::move(handler);
    _cancel->setVisible(static_cast<bool>(_onCancel));
    setFixedSize(320, _onCancel ? 104 : 68);
}

void BusyDialog::Show(QString& text, bool blocking, QWidget* owner) {
    _label->setText(text);
    closed = false;
    if (isVisible()) {
        return;
    }
    _moveOver(owner ? owner->window() : MessageBoxes::AskingWindow(this));
    raise();
    if (blocking) {
        exec();
    } else {
        setWindowModality(Qt::ApplicationModal);
        show();
    }
}

void BusyDialog::Close() {
    closed = true;
    if (_onCancel) {
        SetCancelHandler(nullptr);
    }
    QDialog::reject();
    _moveOver(_home);
}

void BusyDialog::_moveOver(QWidget* owner) {
    // The dialog stands over the window that waits for the work (a modal dialog brings its
    // parent up with it, and activates it when it goes), and goes back to its own parent when
    // it closes or that window does, so it never goes with another window.
    if (!owner || owner == this || owner == parentWidget()) {
        return;
    }
    if (QWidget* previous = parentWidget(); previous && previous != _home) {
        previous->removeEventFilter(this);
    }
    setParent(owner, windowFlags());
    if (owner != _home) {
        owner->installEventFilter(this);
    }
}

bool BusyDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && watched != _home &&
        (event->type() == QEvent::Hide || event->type() == QEvent::Destroy)) {
        const bool shown = isVisible();
        hide();
        _moveOver(_home);
        if (shown && !closed) {
            show();
        }
    }
    return QDialog::eventFilter(watched, event);
}

QString BusyDialog::GetText() const {
    return _label->fullText();
}

void BusyDialog::reject() {
    if (closed) {
        QDialog::reject();
        return;
    }
    if (_onCancel) {
        // The handler ends the work, whose end closes the dialog; it closes here in any case.
        const std::function<void()> cancel = _onCancel;
        cancel();
        Close();
    }
}

void BusyDialog::closeEvent(QCloseEvent* event) {
    if (!closed && _onCancel) {
        event->ignore();
        reject();
        return;
    }
    if (!closed) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
