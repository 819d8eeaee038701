/*
 * Builds a small fixed-size form for three numbers and turns them, on a button click, into one
 * playlist item served by the Flow site. The click handler is a chain of early returns: ids first,
 * then the URL, then the transfer account, so the playlist is not touched unless all of them hold.
 * The application state supplies the site address and the download settings, which are written to
 * the account before it is handed to the playlist with the other arguments.
 */
#include "app/shotgun/shotgunfileserveattachmentdialog.h"

#include "app/core/applicationstate.h"
#include "app/dialogs/messageboxes.h"
#include "app/playlist/playlistcontroller.h"
#include "app/core/filetransferaccount.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

ShotgunFileServeAttachmentDialog::ShotgunFileServeAttachmentDialog(QWidget* parent)
    : QDialog(parent) {
    setObjectName("ShotgunFileServeAttachmentDialog");
    setWindowTitle(tr("Flow File Serve Attachment Test"));
    resize(586, 151);
    auto* verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName("verticalLayout");
    auto* formLayout = new QFormLayout();
    formLayout->setObjectName("formLayout");
    // Adds one labelled field and returns it, so the caller can keep the pointer. The validator is
    // a child of its field and dies with it; it accepts negative numbers too.
    auto row = [this, formLayout](const char* labelName, const QString& text,
                                  const char* fieldName) {
        auto* label = new QLabel(text, this);
        label->setObjectName(labelName);
        auto* field = new QLineEdit(this);
        field->setObjectName(fieldName);
        field->setValidator(new QIntValidator(field));
        formLayout->addRow(label, field);
        return field;
    };
    lineEdit_ProjectId = row("label", tr("Project Id"), "lineEdit_ProjectId");
    lineEdit_VersionId = row("label_2", tr("Version Id"), "lineEdit_VersionId");
    lineEdit_AttachmentId = row("label_3", tr("Attachmed Id"), "lineEdit_AttachmentId");
    verticalLayout->addLayout(formLayout);
    auto* horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName("horizontalLayout");
    horizontalLayout->addStretch();
    pushButton_AddToKorvala = new QPushButton(tr("Add To Korvala"), this);
    pushButton_AddToKorvala->setObjectName("pushButton_AddToKorvala");
    horizontalLayout->addWidget(pushButton_AddToKorvala);
    verticalLayout->addLayout(horizontalLayout);
    // Finds the click slot through the object name of the button, so it has to run after the
    // button is named and is a child of the dialog.
    QMetaObject::connectSlotsByName(this);
    setFixedSize(586, 151);
}

void ShotgunFileServeAttachmentDialog::on_pushButton_AddToKorvala_clicked() {
    bool ok = false;
    // toInt fails on an empty field as well as on a number outside the int range; the click then
    // ends without a message. The same flag is set afresh by each of the three conversions.
    const int versionId = lineEdit_VersionId->text().toInt(&ok, 10);
    if (!ok) {
        return;
    }
    const int projectId = lineEdit_ProjectId->text().toInt(&ok, 10);
    if (!ok) {
        return;
    }
    const int attachmentId = lineEdit_AttachmentId->text().toInt(&ok, 10);
    if (!ok) {
        return;
    }
    ApplicationState* state = GetApplicationState();
    // Attachment id 42 gives a path ending in /file_serve/attachment/42. The version and project
    // ids are not part of the address; they travel in the playlist arguments.
    QString text = QString::fromStdString(state->shotgunUrl) + "/file_serve/attachment/" +
                   QString::number(attachmentId);
    QUrl url = QUrl::fromUserInput(text);
    // fromUserInput supplies a missing scheme, but it can also turn a plain path into a file URL,
    // which is valid; the scheme test stops that case.
    if (!url.isValid() || (url.scheme() != "http" && url.scheme() != "https")) {
        return;
    }
    std::shared_ptr<FileTransferAccount> account = state->GetFileTransferAccountForUrl(url);
    if (!account) {
        return;
    }
    // The download settings of every Flow version added from the browser.
    account->autoDelete = state->shotgunAutoDeleteFiles;
    account->encryptFileOnSave = state->shotgunEncryptFiles;
    // A watermark needs encryption as well as its own switch; without both, the account's text and
    // colour stay untouched.
    account->watermarkEnabled = state->shotgunEncryptFiles && state->shotgunEncryptWaterMarkEnabled;
    if (account->watermarkEnabled) {
        account->watermarkMessage = QString::fromStdString(state->shotgunEncryptWaterMarkMessage);
        account->watermarkRGBA = static_cast<unsigned int>(state->shotgunEncryptWaterMarkRgba);
    }
    // The || binds before the ?:, so either setting alone is enough to give 1.
    account->whocansave = state->shotgunAutoDeleteFiles || state->shotgunEncryptFiles ? 1 : 0;
    PlaylistController* playlist = GetPlaylistController();
    PlaylistController::AddMovieArgs args(url.toString().toStdString());
    args.makeCurrent = state->makeNewMediaActive;
    args.maxNumberFileNameDigits = state->maxNumberFileNameDigits;
    const QString group = playlist->GetActiveGroup();
    // Without an active group the argument keeps its default group name.
    if (!group.isEmpty()) {
        args.groupName = group.toStdString();
    }
    args.name = "Test_" + std::to_string(attachmentId);
    args.shotgunVersionId = versionId;
    args.shotgunProjectId = projectId;
    args.fileTransferAccount = account;
    playlist->AddMovie(args);
    QString title = tr("Version Added to Flow with URL:");
    MessageBoxes::SingleButtonMessageBox(title, text, false);
}
