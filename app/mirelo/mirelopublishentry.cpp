// The least of the publishing entry points the bulk uploader calls, until publishing lands:
// the publishing code replaces this file (file publish, frame-sequence task, desktop agent and
// its not-running dialog). Each call is recorded in `Mirelo::publishEntryCalls`; nothing is
// sent.

#include "app/core/applicationstate.h"
#include "app/mirelo/mirelo.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Both upload routes end in the same list of records, told apart by the first field: "publishFile"
// for a direct file publish, "agent" for the desktop agent. The dialog starts neither route
// itself. It opens on the uploader preferred in the application state, writes the chosen one back
// on Retry, and closes as accepted or rejected, so after an accept the choice is found in the
// application state and not in the dialog's result.
void PublishFrameSequenceTask::clear() {
    *this = PublishFrameSequenceTask();
}

void Mirelo::publishFile(unsigned int movieId, QString& title, QString& localFilePath,
                         QString& baseDirectory, QString& collectionId, QString& storageId,
                         bool deleteLocalFileWhenDone,
                         std::shared_ptr<PublishFrameSequenceTask> frameSequenceTask) {
    // The shared pointer came in by value and is moved on, so the record holds its own share of
    // the sequence task.
    publishEntryCalls.push_back({"publishFile", movieId, title, localFilePath, baseDirectory,
                                 collectionId, storageId, deleteLocalFileWhenDone,
                                 std::move(frameSequenceTask)});
}

void MireloAgentUploader::UploadFileToCollection(unsigned movieIndex, QString& filePath,
                                                 QString& collectionId, QString& storageId) {
    // Same field order as in `publishFile`; the agent route has no title, base directory or
    // sequence, so those stay empty.
    MireloInstance()->publishEntryCalls.push_back(
        {"agent", movieIndex, QString(), filePath, QString(), collectionId, storageId, false, {}});
}

MireloAgentNotRunningDialog::MireloAgentNotRunningDialog(QWidget* parent)
    : QDialog(parent) {
    setObjectName("MireloAgentNotRunningDialog");
    setWindowTitle(tr("Mirelo Agent Not Running"));
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(tr("The Mirelo Agent is not running. Please start the Mirelo Agent, "
                               "log into Mirelo and retry the upload. Alternatively you can retry "
                               "the upload using the embedded file uploader."),
                            this);
    text->setWordWrap(true);
    layout->addWidget(text);
    auto* combo = new QComboBox(this);
    // Retry finds the combo box by this name; the two texts must change together.
    combo->setObjectName("comboBox_uploadType");
    combo->addItems({tr("Mirelo Agent"), tr("Embedded Uploader")});
    // The stored preference is an index into the items just added: 0 is the agent, 1 the embedded
    // uploader. Reordering them would change what a saved preference means.
    combo->setCurrentIndex(GetApplicationState()->mireloPreferredUploader);
    layout->addWidget(combo);
    auto* buttons = new QHBoxLayout;
    auto* retry = new QPushButton(tr("Retry"), this);
    retry->setObjectName("pushButton_Retry");
    auto* cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName("pushButton_Cancel");
    buttons->addWidget(retry);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    // Connected by hand: no `setupUi` runs here that would connect slots by their names.
    connect(retry, &QPushButton::clicked, this, [this] { on_pushButton_Retry_clicked(); });
    connect(cancel, &QPushButton::clicked, this, [this] { on_pushButton_Cancel_clicked(); });
}

void MireloAgentNotRunningDialog::on_pushButton_Retry_clicked() {
    GetApplicationState()->mireloPreferredUploader =
        findChild<QComboBox*>("comboBox_uploadType")->currentIndex();
    accept();
}

void MireloAgentNotRunningDialog::on_pushButton_Cancel_clicked() {
    reject();
}
