// The note batch as the publish dialog sees it. Until the batch with its uploads is built,
// each builder records one line of what it was handed in `batchNoteRequests`, and starting
// the batch records "start" and sends nothing.

#include "app/shotgun/shotgun.h"

#include <QStringList>

namespace {

QString addressed(const std::vector<ShotgunUser>& users) {
    QStringList ids;
    for (const ShotgunUser& user : users) {
        if (user.selected) {
            ids << QString("%1%2").arg(user.isGroup ? "Group " : "").arg(user.id);
        }
    }
    return ids.join(",");
}

QString frames(const std::vector<ShotGunAttachment>& attachments) {
    QStringList list;
    for (const ShotGunAttachment& attachment : attachments) {
        list << attachment.url;
    }
    return list.join(",");
}

} // namespace

void Shotgun::ClearBatchNotes() {
    batchTasks.clear();
    batchTasksDone = 0;
    batchFailed = false;
    batchNoteRequests.clear();
}

void Shotgun::UpdateStatusBatch(int versionId, QString& status) {
    if (!status.isEmpty()) {
        batchNoteRequests.push_back(QString("status %1 %2").arg(versionId).arg(status));
    }
}

void Shotgun::CreateNoteBatch(int projectId, int versionId, int sequenceId, int playlistId,
                              QString& subject, QString& content,
                              std::vector<ShotGunAttachment> attachments,
                              std::vector<ShotgunUser> users) {
    batchNoteRequests.push_back(QString("create %1 %2 %3 %4 [%5] [%6] [%7] [%8]")
                                    .arg(projectId)
                                    .arg(versionId)
                                    .arg(sequenceId)
                                    .arg(playlistId)
                                    .arg(subject, content, frames(attachments), addressed(users)));
}

void Shotgun::UpdateNoteBatch(int projectId, int versionId, int sequenceId, int playlistId,
                              int noteId, QString& subject, QString& content,
                              std::vector<ShotGunAttachment> attachments,
                              std::vector<ShotgunUser> users) {
    batchNoteRequests.push_back(QString("update %1 %2 %3 %4 note %5 [%6] [%7] [%8] [%9]")
                                    .arg(projectId)
                                    .arg(versionId)
                                    .arg(sequenceId)
                                    .arg(playlistId)
                                    .arg(noteId)
                                    .arg(subject, content, frames(attachments), addressed(users)));
}

void Shotgun::DeleteNoteBatch(int noteId) {
    batchNoteRequests.push_back(QString("delete %1").arg(noteId));
}

void Shotgun::StartBatchNotes() {
    batchNoteRequests.push_back(QStringLiteral("start"));
}
