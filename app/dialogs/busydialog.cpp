#include "app/dialogs/busydialog.h"

#include <QLabel>
#include <QVBoxLayout>

BusyDialog::BusyDialog(QWidget* parent)
    : QDialog(parent) {
    setObjectName("BusyDialog");
    setWindowTitle(tr("Busy"));
    _label = new QLabel(this);
    _label->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(_label);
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
    close();
}

QString BusyDialog::text() const {
    return _label->text();
}
