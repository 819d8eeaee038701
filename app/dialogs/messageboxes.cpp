#include "app/dialogs/messageboxes.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QVBoxLayout>

namespace {

bool recording = false;

QStringList& recorded() {
    static QStringList list;
    return list;
}

//! One list box per text, kept while it is open; a name given meanwhile joins its list.
void addToListBox(QPointer<QDialog>& box, const QString& text, const QString& name) {
    if (recording) {
        recorded() << text << name;
        return;
    }
    if (!box) {
        box = new QDialog();
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setWindowTitle(QCoreApplication::applicationName());
        auto* layout = new QVBoxLayout(box);
        auto* label = new QLabel(text, box);
        label->setWordWrap(true);
        layout->addWidget(label);
        layout->addWidget(new QListWidget(box));
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, box);
        QObject::connect(buttons, &QDialogButtonBox::accepted, box, &QDialog::accept);
        layout->addWidget(buttons);
        box->show();
    }
    box->findChild<QListWidget*>()->addItem(name);
}

} // namespace

void MessageBoxes::ShowDuplicateFileDialog(const std::string& name) {
    static QPointer<QDialog> box;
    addToListBox(box,
                 QObject::tr("The following files could not be added to the session as they "
                             "already exist."),
                 QString::fromStdString(name));
}

void MessageBoxes::ShowEmptyComponentDialog(std::string fileName) {
    static QPointer<QDialog> box;
    addToListBox(box,
                 QObject::tr("The following files could not be added as no valid files could "
                             "be found in any components"),
                 QString::fromStdString(fileName));
}

void MessageBoxes::SetRecordingForTests(bool on) {
    recording = on;
    recorded().clear();
}

QStringList& MessageBoxes::RecordedForTests() {
    return recorded();
}
