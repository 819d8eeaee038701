// The note batch: the publish dialog's notes as Flow requests, sent together; each note's new
// images uploaded and linked to it once the note exists; one closing message when the last
// request (with its uploads) is done.

#include "app/dialogs/messageboxes.h"
#include "app/mainwindow/mainwindow.h"
#include "app/shotgun/shotgun.h"
#include "app/shotgun/shotgunpublishdialog.h"
#include "app/shotgun/shotguns3upload.h"
#include "app/shotgun/shotguntask.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <memory>

namespace flowbatch {

//! The blind data of a note with images: its attachments, shared by the note's reply and its
//! uploads, released after the last upload (or by the reply when nothing is uploaded).
struct NoteUploads {
    // The request's own copy: the replies set noteId and clear uploadPending here, not in the
    // dialog's notes.
    std::vector<ShotGunAttachment> attachments;
    //! Uploads started and not yet ended.
    int uploadsLeft = 0;
    // Stays set once any upload fails, so one lost image marks the whole note as failed.
    bool failed = false;
};

void release(void* data) {
    delete static_cast<NoteUploads*>(data);
}

//! An upload that goes without calling back (dropped with the client) ends its share.
void releaseShare(void* data) {
    auto* uploads = static_cast<NoteUploads*>(data);
    // The data is freed only with the last share, since the note's other uploads still point to
    // it.
    if (--uploads->uploadsLeft <= 0) {
        delete uploads;
    }
}

//! The reply as a JSON object; false for an empty reply or one that is not a JSON object.
bool replyObject(const QString& reply, QJsonObject& object) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(reply.toUtf8(), &error);
    // Text such as [1] is valid JSON but no object, hence the second test. The caller's object is
    // written only on success.
    if (QJsonParseError::NoError != error.error || !document.isObject()) {
        return false;
    }
    object = document.object();
    return true;
}

//! A change succeeded: a JSON object without "exception" true.
bool changeFailed(const QString& reply) {
    QJsonObject object;
    // An unreadable reply counts as a failure. A missing "exception" reads as false, so
    // {"results": {}} passes as a success.
    return !replyObject(reply, object) || object.value("exception").toBool(false);
}

// Null for a note without attachments, which the reply takes as having nothing to upload.
// Otherwise the caller owns the new object and hands it to the request.
void* noteBlindData(std::vector<ShotGunAttachment>& attachments) {
    if (attachments.empty()) {
        return nullptr;
    }
    auto* uploads = new NoteUploads;
    uploads->attachments = attachments;
    return uploads;
}

} // namespace flowbatch

using flowbatch::NoteUploads;

// Resets the list, the count and the failure flag together, as EndBatchTask compares the count
// with the list's size. Only the pointers are dropped; the requests are not deleted here.
void Shotgun::ClearBatchNotes() {
    batchTasks.clear();
    batchTasksDone = 0;
    batchFailed = false;
}

// An id of -1 leaves that link out: version 12 without a linked entity, sequence -1 and playlist 7
// give Version 12 and Playlist 7.
std::vector<ShotgunEntity> Shotgun::NoteLinks(int versionId, int sequenceId, int playlistId) {
    std::vector<ShotgunEntity> links;
    if (-1 != versionId) {
        links.emplace_back("Version", versionId, QString());
        const ShotgunVersion& version = GetVersion(versionId);
        // The id is compared because the record returned need not be the one asked for, and its
        // linked entity would then tie the note to something unrelated.
        if (version.id == versionId && version.linkedEntity.isSet) {
            links.push_back(version.linkedEntity);
        }
    }
    if (-1 != sequenceId) {
        links.emplace_back("Sequence", sequenceId, QString());
    }
    if (-1 != playlistId) {
        links.emplace_back("Playlist", playlistId, QString());
    }
    return links;
}

namespace {

std::vector<ShotgunEntity> addressed(const std::vector<ShotgunUser>& users) {
    std::vector<ShotgunEntity> entities;
    for (const ShotgunUser& user : users) {
        // An id is only meaningful together with its entity type, so groups and people must be
        // told apart here. The result is empty when nobody is selected.
        if (user.selected) {
            entities.emplace_back(user.isGroup ? "Group" : "HumanUser", user.id, QString());
        }
    }
    return entities;
}

} // namespace

void Shotgun::AttatchUsersToCreateNote(std::vector<ShotgunUser>& users,
                                       ShotgunCreateRequest* request) {
    std::vector<ShotgunEntity> entities = addressed(users);
    // With nobody selected the field is left out, not sent as an empty list.
    if (!entities.empty()) {
        request->fields.emplace_back("addressings_to", entities);
    }
}

void Shotgun::AttatchUsersToUpdateNote(std::vector<ShotgunUser>& users,
                                       ShotgunUpdateRequest* request) {
    std::vector<ShotgunEntity> entities = addressed(users);
    // Leaving the field out here means the update does not ask Flow to clear the recipients the
    // note already has.
    if (!entities.empty()) {
        request->fields.emplace_back("addressings_to", entities);
    }
}

void Shotgun::CreateNoteBatch(int projectId, int versionId, int sequenceId, int playlistId,
                              QString& subject, QString& content,
                              std::vector<ShotGunAttachment> attachments,
                              std::vector<ShotgunUser> users) {
    auto* request = new ShotgunCreateRequest;
    request->sessionToken = sessionToken;
    request->entityType = "Note";
    // CreateOrUpdateNoteResponse needs this id from the reply to link the images to the new note.
    request->returnFields = {"id"};
    ShotgunEntity project("Project", projectId, QString());
    std::vector<ShotgunEntity> links = NoteLinks(versionId, sequenceId, playlistId);
    request->fields.emplace_back("subject", subject);
    request->fields.emplace_back("content", content);
    request->fields.emplace_back("project", project);
    request->fields.emplace_back("note_links", links);
    AttatchUsersToCreateNote(users, request);
    // The images are no field of the request: they travel beside it until the note has an id. The
    // release function goes with them because the request holds a bare void pointer, which only
    // code that knows the type can delete.
    request->blindData = flowbatch::noteBlindData(attachments);
    request->releaseBlindData = flowbatch::release;
    request->SetCallback(this, &Shotgun::CreateOrUpdateNoteResponse);
    batchTasks.push_back(request);
}

void Shotgun::UpdateNoteBatch(int projectId, int versionId, int sequenceId, int playlistId,
                              int noteId, QString& subject, QString& content,
                              std::vector<ShotGunAttachment> attachments,
                              std::vector<ShotgunUser> users) {
    auto* request = new ShotgunUpdateRequest;
    request->sessionToken = sessionToken;
    request->entityType = "Note";
    request->entityId = noteId;
    // The attachments already on Flow that the note keeps; the new images follow once linked.
    std::vector<ShotgunEntity> kept;
    for (const ShotGunAttachment& attachment : attachments) {
        if (!attachment.uploadPending) {
            kept.emplace_back("Attachment", attachment.id, QString());
        }
    }
    ShotgunEntity project("Project", projectId, QString());
    std::vector<ShotgunEntity> links = NoteLinks(versionId, sequenceId, playlistId);
    request->fields.emplace_back("subject", subject);
    request->fields.emplace_back("content", content);
    // Sent even when the list is empty, unlike the recipients, so removing the last kept image is
    // passed on as well.
    request->fields.emplace_back("attachments", kept);
    request->fields.emplace_back("project", project);
    request->fields.emplace_back("note_links", links);
    AttatchUsersToUpdateNote(users, request);
    // Kept attachments go along with the new ones; the reply uploads just those still marked
    // uploadPending.
    request->blindData = flowbatch::noteBlindData(attachments);
    request->releaseBlindData = flowbatch::release;
    request->SetCallback(this, &Shotgun::CreateOrUpdateNoteResponse);
    batchTasks.push_back(request);
}

void Shotgun::UpdateStatusBatch(int versionId, QString& status) {
    // A blank status queues nothing, so it can't overwrite the one the version has, and the batch
    // may stay empty.
    if (status.isEmpty()) {
        return;
    }
    auto* request = new ShotgunUpdateRequest;
    request->sessionToken = sessionToken;
    request->entityType = "Version";
    request->entityId = versionId;
    request->fields.emplace_back("sg_status_list", status);
    request->SetCallback(this, &Shotgun::EmptyBatchResponse);
    batchTasks.push_back(request);
}

void Shotgun::DeleteNoteBatch(int noteId) {
    auto* request = new ShotgunDeleteRequest;
    request->sessionToken = sessionToken;
    request->entityType = "Note";
    request->entityId = noteId;
    request->SetCallback(this, &Shotgun::EmptyBatchResponse);
    batchTasks.push_back(request);
}

void Shotgun::StartBatchNotes() {
    // With no request there would be no reply to hide the busy dialog shown below.
    if (batchTasks.empty()) {
        return;
    }
    // Every request is in flight at once; their replies come back in any order.
    const std::vector<ShotgunTaskBase*> tasks = batchTasks;
    // Walks a copy, since EndBatchTask empties batchTasks when the batch ends.
    for (ShotgunTaskBase* task : tasks) {
        task->Start(0);
    }
    if (MainWindow* window = getMainWindow()) {
        QString text = QCoreApplication::translate("Shotgun", "Exporting Notes to Flow");
        window->showBusyDialog(text, true);
    }
}

// Has to run once for each queued request, after its uploads if it has any: a missed call leaves
// the busy dialog up, an extra one ends the batch early. With 3 requests, the first two calls only
// count and the third closes the dialogs and reports.
void Shotgun::EndBatchTask(bool failed) {
    if (batchTasks.empty()) {
        // A late reply of a batch that was dropped.
        return;
    }
    ++batchTasksDone;
    if (failed) {
        batchFailed = true;
    }
    if (batchTasksDone < static_cast<int>(batchTasks.size())) {
        return;
    }
    // Read now, because ClearBatchNotes resets the flag before the message is chosen.
    const bool anyFailed = batchFailed;
    if (MainWindow* window = getMainWindow()) {
        if (window->shotgunPublishDialog) {
            window->shotgunPublishDialog->close();
        }
        window->hideBusyDialog();
    }
    ClearBatchNotes();
    QString title;
    QString text;
    if (anyFailed) {
        title = QCoreApplication::translate("Shotgun", "Flow Publish Error");
        text = QCoreApplication::translate(
            "Shotgun", "Some of the notes and annotations could not be published to Flow.");
    } else {
        title = QCoreApplication::translate("Shotgun", "Flow Notes");
        text = QCoreApplication::translate("Shotgun",
                                           "All notes have been successfully published to Flow.");
    }
    MessageBoxes::SingleButtonMessageBox(title, text, false);
}

void Shotgun::CreateOrUpdateNoteResponse(QString& reply, void* blindData) {
    // Takes ownership at once, so each early return below frees the attachments.
    std::unique_ptr<NoteUploads> uploads(static_cast<NoteUploads*>(blindData));
    QJsonObject object;
    if (!flowbatch::replyObject(reply, object) || object.value("exception").toBool(false)) {
        EndBatchTask(true);
        return;
    }
    if (!uploads) {
        EndBatchTask(false);
        return;
    }
    // Worked out before the id is looked at: a reply without an id is a failure only if images are
    // waiting for it, and a success if the note merely keeps what it had.
    bool pending = false;
    for (const ShotGunAttachment& attachment : uploads->attachments) {
        pending = pending || attachment.uploadPending;
    }
    const QJsonObject results = object.value("results").toObject();
    if (!results.contains("id")) {
        // Without the note's id its new images have nowhere to go.
        EndBatchTask(pending);
        return;
    }
    const int noteId = results.value("id").toInt();
    for (ShotGunAttachment& attachment : uploads->attachments) {
        attachment.noteId = noteId;
    }
    if (!pending) {
        EndBatchTask(false);
        return;
    }
    // From here the uploads own the data together, and the last one to end deletes it.
    NoteUploads* shared = uploads.release();
    // All shares are counted before the first upload starts. Counting them one by one while
    // starting would let a quick first upload bring the count to 0 and free the data the next one
    // needs.
    for (const ShotGunAttachment& attachment : shared->attachments) {
        if (attachment.uploadPending) {
            ++shared->uploadsLeft;
        }
    }
    // Copies: an upload may end (and change the list) before the next one starts.
    const std::vector<ShotGunAttachment> attachments = shared->attachments;
    for (const ShotGunAttachment& attachment : attachments) {
        if (!attachment.uploadPending) {
            continue;
        }
        auto* upload = new ShotgunS3Upload;
        upload->blindData = shared;
        upload->releaseBlindData = flowbatch::releaseShare;
        upload->siteUrl = siteUrl;
        upload->sessionToken = sessionToken;
        upload->filePath = attachment.url;
        upload->frame = attachment.frame;
        upload->entityId = noteId;
        // Every image of a note is its attachment, also one placed on no frame.
        upload->entityType = "Note";
        // Comes back with the upload's reply, where it tells which attachment has ended.
        upload->serial = attachment.serial;
        upload->retryCount = 0;
        upload->state = 0;
        upload->SetCallback(this, &Shotgun::CreateSendS3Response);
        upload->Start();
    }
}

void Shotgun::CreateSendS3Response(QString&, void* blindData, std::int64_t serial, bool failed) {
    auto* uploads = static_cast<NoteUploads*>(blindData);
    if (!uploads) {
        return;
    }
    for (ShotGunAttachment& attachment : uploads->attachments) {
        if (attachment.serial == serial) {
            // Cleared after a failure too: it says that the upload is over, not that it worked.
            attachment.uploadPending = false;
        }
    }
    if (failed) {
        uploads->failed = true;
    }
    // With 3 images the count goes 2, 1, 0, and only the last reply goes on to end the note's
    // request.
    if (--uploads->uploadsLeft > 0) {
        return;
    }
    // Copied out because the data is deleted before the batch is told.
    const bool anyFailed = uploads->failed;
    delete uploads;
    EndBatchTask(anyFailed);
}

void Shotgun::EmptyBatchResponse(QString& reply, void*) {
    // Status changes and deletions have no uploads to wait for, so their reply ends the request.
    EndBatchTask(flowbatch::changeFailed(reply));
}
