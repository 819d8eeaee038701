#include "app/orvane/orvanepublishdialog.h"

#include "app/dialogs/messageboxes.h"
#include "app/dialogs/standinwindow.h"
#include "app/mainwindow/mainwindow.h"
#include "app/orvane/orvane.h"

#include <QCloseEvent>
#include <QLayout>
#include <QPushButton>

OrvanePublishDialog* OrvanePublishDialog::instance = nullptr;

OrvanePublishDialog::OrvanePublishDialog(QWidget* parent)
    : QDialog(parent) {
    setObjectName("OrvanePublishDialog");
    setWindowTitle(tr("Publish Notes To Orvane"));
    SetUpStandInWindow(this, tr("The notes to publish to Orvane will be listed here."));
    pushButtonPublish = new QPushButton(tr("Export"), this);
    pushButtonPublish->setObjectName("pushButtonPublish");
    layout()->addWidget(pushButtonPublish);
    connect(this, &OrvanePublishDialog::updateUINow, this, &OrvanePublishDialog::updateUI);
    QMetaObject::connectSlotsByName(this);
    updateUI();
    instance = this;
}

OrvanePublishDialog::~OrvanePublishDialog() {
    if (this == instance) {
        instance = nullptr;
    }
}

void OrvanePublishDialog::show(std::vector<OrvanePreviewNote>& notes) {
    exportedPreviewNotes = notes;
    previewNotes = notes;
    QDialog::show();
    raise();
    updateUI();
    std::vector<QString> versionIds;
    for (const OrvanePreviewNote& note : previewNotes) {
        versionIds.push_back(note.assetVersionId);
    }
    Orvane* client = OrvaneInstance();
    client->setUpMoviesForExport(versionIds);
    client->setupProjectListForExport();
}

void OrvanePublishDialog::updateUI() {
    pushButtonPublish->setEnabled(!previewNotes.empty());
}

void OrvanePublishDialog::on_pushButtonPublish_clicked() {
    QString title = tr("Publish To orvane Error");
    if (OrvaneInstance()->userId.isEmpty()) {
        QString text = tr("Waiting for user userId.");
        MessageBoxes::SingleButtonMessageBox(title, text, false);
        return;
    }
    bool anything = false;
    for (const OrvanePreviewNote& note : previewNotes) {
        anything = anything || !note.attachments.empty() || !note.content.isEmpty();
    }
    if (!anything) {
        QString text = tr("There are no notes or annotations to publish back to orvane.");
        MessageBoxes::SingleButtonMessageBox(title, text, false);
        return;
    }
    OrvaneInstance()->publishNotes();
    if (MainWindow* window = getMainWindow()) {
        QString text = tr("Exporting Notes To orvane");
        window->showBusyDialog(text, true);
    }
}

void OrvanePublishDialog::ExportComplete(bool ok) {
    if (MainWindow* window = getMainWindow()) {
        window->hideBusyDialog();
    }
    if (ok) {
        QString title = tr("Publish To orvane Successful");
        QString text = tr("All your notes and annotations have been published to orvane.");
        MessageBoxes::SingleButtonMessageBox(title, text, false);
        close();
        // A dialog never shown gets no close event.
        previewNotes.clear();
        exportedPreviewNotes.clear();
        return;
    }
    QString title = tr("Publish To orvane Error");
    QString text = tr("There was a problem publishing your notes and annotations to orvane.");
    MessageBoxes::SingleButtonMessageBox(title, text, false);
}

void OrvanePublishDialog::closeEvent(QCloseEvent* event) {
    previewNotes.clear();
    exportedPreviewNotes.clear();
    QDialog::closeEvent(event);
}
