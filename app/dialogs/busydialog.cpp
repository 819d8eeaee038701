#include "app/dialogs/busydialog.h"

#include "app/dialogs/elidedlabel.h"

#include <QCloseEvent>
#include <QProgressBar>
#include <QVBoxLayout>

BusyDialog::BusyDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName("BusyDialog");
    setWindowTitle(tr("Busy"));
    setFixedSize(320, 68);
    _label = new ElidedLabel(this);
    _label->setAlignment(Qt::AlignCenter);
    _label->setTextFormat(Qt::PlainText);
    _progress = new QProgressBar(this);
    _progress->setRange(0, 0);
    _progress->setTextVisible(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(_label);
    layout->addWidget(_progress);
}

void BusyDialog::Show(QString& text, bool blocking) {
    _label->setText(text);
    closed = false;
    if (isVisible()) {
        return;
    }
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
    QDialog::reject();
}

QString BusyDialog::GetText() const {
    return _label->fullText();
}

void BusyDialog::reject() {
    if (closed) {
        QDialog::reject();
    }
}

void BusyDialog::closeEvent(QCloseEvent* event) {
    if (!closed) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
