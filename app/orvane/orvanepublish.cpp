// Publishing the publish dialog's notes and what the dialog shows of their versions: the
// publish preparation and the publish chain.

#include "app/orvane/orvane.h"

#include "app/core/applicationstate.h"
#include "app/core/stringutilities.h"
#include "app/orvane/orvanehelper.h"
#include "app/orvane/orvanepublishdialog.h"
#include "app/orvane/orvanetask.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include <memory>

namespace {

//! Every uploaded file is placed in the service's server location.
constexpr const char* kServerLocationId = "5f0c2a3e-9b1d-4e7a-8c2f-3d6b1a9e4c70";

// Null while there is no publish dialog, so callers that use the dialog itself test the result
// first.
OrvanePublishDialog* publishDialog() {
    return OrvanePublishDialog::instance;
}

// The notes belong to the dialog and are edited in place through this reference. Without a dialog
// an empty list stands in, cleared on each such call so that nothing is carried over from one call
// to the next.
std::vector<OrvanePreviewNote>& previewNotes() {
    static std::vector<OrvanePreviewNote> none;
    OrvanePublishDialog* dialog = publishDialog();
    if (!dialog) {
        none.clear();
        return none;
    }
    return dialog->previewNotes;
}

// Operations are sent as a JSON array even when there is only one, and the reply is read as an
// array of results in turn.
QString compact(const QJsonArray& operations) {
    return QString::fromUtf8(QJsonDocument(operations).toJson(QJsonDocument::Compact));
}

// The type appears twice, as "entity_type" of the operation and as "__entity_type__" within its
// data. `data` is taken by value, so the insertion does not change the caller's object.
QJsonObject create(const QString& type, QJsonObject data) {
    data.insert("__entity_type__", type);
    return QJsonObject{{"action", "create"}, {"entity_type", type}, {"entity_data", data}};
}

//! The results of a reply; false unless it is a JSON array.
bool results(const QString& reply, QJsonArray& into) {
    // `into` is written only on success. An empty array counts as success, so callers that read
    // at(0) rely on Qt returning an undefined value there, which converts to an empty object.
    const QJsonDocument document = QJsonDocument::fromJson(reply.toUtf8());
    if (!document.isArray()) {
        return false;
    }
    into = document.array();
    return true;
}

// The number itself is stored in the pointer, so there is nothing to allocate or free;
// isCurrentPublish casts it back. Such a pointer must not be dereferenced.
void* numberAsData(quintptr number) {
    return reinterpret_cast<void*>(number);
}

//! A component link on its way.
struct NoteLink {
    // The publish that sent the link, to tell a reply of the running attempt from a late one.
    quintptr publish = 0;
    // Kept so the reply handler can enter it in `linkedComponents` without searching the notes.
    QString componentId;
};

//! Which prepared notes a note batch created, in operation order.
struct NoteBatch {
    quintptr publish = 0;
    // Positions in the dialog's list, not `noteIndex` values. If the second of three notes already
    // exists, this holds 0 and 2, and result 1 belongs to the note at position 2.
    std::vector<size_t> indices;
};

} // namespace

// Gives the Base64 text of the raw 16-byte MD5 digest (24 characters), not the usual hexadecimal
// form, because the Content-MD5 header expects it so. A file that cannot be opened or read gives
// an empty string.
QString getOrvaneChecksumForFile(QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return QString();
    }
    QCryptographicHash hash(QCryptographicHash::Md5);
    if (!hash.addData(&file)) {
        return QString();
    }
    return QString::fromLatin1(hash.result().toBase64());
}

// ---- The publish preparation. ----

void Orvane::setupProjectListForExport() {
    exportProjects.clear();
    QString expression =
        QStringLiteral("select id, full_name, thumbnail_id, status, "
                       "project_schema._version_workflow.statuses.name from Project");
    auto* task = new OrvaneTask();
    task->query = setupQueryString(expression);
    task->SetCallback(&Orvane::setupProjectListForExportResponse);
    task->Start(0);
}

void Orvane::setupProjectListForExportResponse(QString& reply, void*) {
    // Cleared again although the request did so too: if two requests were sent before either
    // answered, the second reply replaces the first one's projects instead of adding to them.
    exportProjects.clear();
    readProjects(reply, exportProjects);
}

void Orvane::setUpMoviesForExport(std::vector<QString>& assetVersionIds) {
    std::vector<QString> expressions;
    for (const QString& id : assetVersionIds) {
        // An id from a playlist item that could change the expression is left out.
        if (!isOrvaneId(id)) {
            continue;
        }
        expressions.push_back(
            QStringLiteral(
                "select id, status.id, status.name, thumbnail_id, link, date, user.first_name, "
                "user.last_name, notes.id, notes.in_reply_to_id, components.name, "
                "components.metadata.key, components.metadata.value, "
                "components.component_locations.resource_identifier, "
                "components.component_locations.location.label from AssetVersion where id is ") +
            id);
    }
    // With no valid id the previous list is kept; it is cleared only when a request follows.
    if (expressions.empty()) {
        return;
    }
    exportMovies.clear();
    auto* task = new OrvaneTask();
    // One query per version, sent together in one request, so the reply holds a separate result
    // for each.
    task->query = setupBatchQueryString(expressions);
    task->SetCallback(&Orvane::setUpMoviesForExportResponse);
    task->Start(0);
}

void Orvane::setUpMoviesForExportResponse(QString& reply, void*) {
    exportMovies.clear();
    QJsonArray all;
    if (results(reply, all)) {
        // Shared by all versions of this reply and dropped with it.
        std::vector<OrvaneStatus> cache;
        for (const QJsonValue& result : all) {
            const QJsonObject object = result.toObject();
            // A result without "data" is passed over, and the versions of the other results are
            // still read.
            if (!object.contains("data")) {
                continue;
            }
            for (const QJsonValue& row : object.value("data").toArray()) {
                QJsonObject version = row.toObject();
                uploadCachedLocations(version, locationLabels);
                OrvaneMovie movie;
                movie.id = version.value("id").toString();
                movie.name = getVersionNameFromObject(version);
                movie.projectId = getProjectIdFromObject(version);
                const OrvaneStatus status = getMovieStatus(version, cache);
                movie.statusId = status.id;
                movie.statusName = status.name;
                exportMovies.push_back(std::move(movie));
            }
        }
    }
    // Sent even when the reply could not be read, so the dialog also updates for an emptied list.
    if (OrvanePublishDialog* dialog = publishDialog()) {
        emit dialog->updateUINow();
    }
}

// Returns a reference into `exportMovies`, valid only until that list is next cleared or refilled.
// An unknown id gives one shared blank record; test its id before use and do not write to it,
// since a change would show up in later misses.
OrvaneMovie& Orvane::getMovieForExport(QString& assetVersionId) {
    static OrvaneMovie none;
    for (OrvaneMovie& movie : exportMovies) {
        if (movie.id == assetVersionId) {
            return movie;
        }
    }
    return none;
}

// Works like getMovieForExport: the reference lasts until `exportProjects` is refilled, and an
// unknown id gives a shared blank project that must not be written to.
OrvaneProject& Orvane::getProjectForExport(QString& projectId) {
    static OrvaneProject none;
    for (OrvaneProject& project : exportProjects) {
        if (project.id == projectId) {
            return project;
        }
    }
    return none;
}

// ---- The publish chain. ----

bool Orvane::isCurrentPublish(void* blindData) const {
    // Both conditions are needed. If attempt 3 fails and attempt 4 starts, a late reply carrying 3
    // fails the comparison; once attempt 4 has ended, its own remaining replies are stopped by
    // `publishEnded`.
    return !publishEnded && reinterpret_cast<quintptr>(blindData) == publishNumber;
}

void Orvane::endPublish(bool ok) {
    // The first outcome counts. When several uploads of one publish fail, the dialog is told once.
    if (publishEnded) {
        return;
    }
    publishEnded = true;
    // The dialog tells the outcome in a box: from the event loop, not inside the handler.
    QPointer<OrvanePublishDialog> dialog = publishDialog();
    // The dialog may be closed within these 50 ms; the QPointer then turns null and the call is
    // skipped. The lambda captures no `this`, so it does not depend on this object still existing.
    QTimer::singleShot(50, QCoreApplication::instance(), [dialog, ok] {
        if (dialog) {
            dialog->ExportComplete(ok);
        }
    });
}

// For steps whose only context is the publish number. It is held in the pointer itself, so no
// release function is set, and the handler passes `blindData` straight to isCurrentPublish.
void Orvane::sendPublishOperations(const QString& operations, OrvaneReplyHandler handler) {
    auto* task = new OrvaneTask();
    task->query = operations;
    task->SetCallback(handler);
    task->blindData = numberAsData(publishNumber);
    task->Start(0);
}

void Orvane::publishNotes() {
    // Raised before anything is sent, which makes every reply still on its way from an earlier
    // attempt outdated.
    ++publishNumber;
    publishEnded = false;
    // Outdated replies are dropped without being counted, so a failed attempt can leave a
    // remainder. With three awaited and the first one failing, 2 stay; without this reset, the
    // next attempt's count could not come back to zero.
    publishRepliesAwaited = 0;
    // What an earlier, failed attempt uploaded is uploaded again, so the notes are created
    // once, after this attempt's uploads; a note it created is not created again.
    for (OrvanePreviewNote& note : previewNotes()) {
        // A note already created keeps its component ids, because createNoteLocatations needs them
        // for links that are still to be made.
        if (note.noteId.isEmpty()) {
            for (OrvaneAttachment& attachment : note.attachments) {
                attachment.componentId.clear();
            }
        }
    }
    ApplicationState* state = GetApplicationState();
    // Both values are filled in by a single arg call, so a "%2" within the category name is not
    // taken for the second placeholder.
    QString expression =
        QStringLiteral("select id from NoteCategory where name is \"%1\" and color is \"%2\"")
            .arg(orvaneQuotedLiteral(QString::fromStdString(state->orvaneNoteCategoryName)),
                 orvaneQuotedLiteral(QString::fromStdString(state->orvaneNoteCategoryColour)));
    sendPublishOperations(setupQueryString(expression), &Orvane::publishNoteResponse);
}

void Orvane::publishNoteResponse(QString& reply, void* blindData) {
    if (!isCurrentPublish(blindData)) {
        return;
    }
    QJsonArray all;
    if (results(reply, all)) {
        for (const QJsonValue& row : all.at(0).toObject().value("data").toArray()) {
            QString id = row.toObject().value("id").toString();
            // The first row with an id decides; further categories of the same name and colour are
            // ignored.
            if (!id.isEmpty()) {
                publishNotesWithCategory(id);
                return;
            }
        }
    }
    // Reached when no category matched and also when the reply could not be read as an array.
    createCategoryAndPublishNotes();
}

void Orvane::createCategoryAndPublishNotes() {
    ApplicationState* state = GetApplicationState();
    // The same name and colour that publishNotes searches for, so a later publish can find this
    // category.
    const QJsonObject data{{"name", QString::fromStdString(state->orvaneNoteCategoryName)},
                           {"color", QString::fromStdString(state->orvaneNoteCategoryColour)}};
    sendPublishOperations(compact(QJsonArray{create("NoteCategory", data)}),
                          &Orvane::createCategoryAndPublishNotesResponse);
}

void Orvane::createCategoryAndPublishNotesResponse(QString& reply, void* blindData) {
    if (!isCurrentPublish(blindData)) {
        return;
    }
    QJsonArray all;
    QString id;
    if (results(reply, all)) {
        // For a created entity "data" is a single object, whereas for a query it is an array of
        // rows.
        id = all.at(0).toObject().value("data").toObject().value("id").toString();
    }
    if (id.isEmpty()) {
        endPublish(false);
        return;
    }
    publishNotesWithCategory(id);
}

void Orvane::publishNotesWithCategory(QString& categoryId) {
    std::vector<OrvanePreviewNote>& notes = previewNotes();
    // Also the case when the dialog has gone since the publish began, as previewNotes then returns
    // an empty list.
    if (notes.empty()) {
        endPublish(false);
        return;
    }
    // Every upload is noted first: one finishing before the others are sent cannot find all
    // components there.
    std::vector<std::pair<QString, int>> uploads;
    for (OrvanePreviewNote& note : notes) {
        if (!note.noteId.isEmpty() || (note.attachments.empty() && note.content.isEmpty())) {
            continue;
        }
        note.categoryId = categoryId;
        for (const OrvaneAttachment& attachment : note.attachments) {
            // The upload is known by `imagePath` from here on, while finaliseUploadTaskResponse
            // compares it with the attachment's `filePath`; the two must be equal for the
            // component id to arrive.
            uploads.emplace_back(attachment.imagePath, note.noteIndex);
        }
    }
    // With text-only notes no upload reply will come to start the next step, so it is started
    // here.
    if (uploads.empty()) {
        uploadNotes();
        return;
    }
    for (auto& [path, noteIndex] : uploads) {
        uploadFile(path, noteIndex);
    }
}

// The first of three requests per image: ask where to put the file, put it there, then register
// its location. One OrvaneUpload record passes through all three, each handler taking ownership
// and handing it to the next task.
void Orvane::uploadFile(QString& filePath, int noteIndex) {
    auto* upload = new OrvaneUpload();
    upload->noteIndex = noteIndex;
    upload->checksum = getOrvaneChecksumForFile(filePath);
    upload->filePath = filePath;
    upload->publish = publishNumber;
    const QFileInfo info(filePath);
    // The service gets a random name with the local file's complete suffix: "shot.0012.png"
    // becomes 16 characters followed by ".0012.png".
    upload->fileName = QString::fromStdString(StringUtilities::GetRandomString(16)) +
                       QStringLiteral(".") + info.completeSuffix();
    QUrl url(serverUrl, QUrl::TolerantMode);
    // Replaces whatever path the server address has and keeps its scheme, host and port.
    url.setPath(QStringLiteral("/component/getPutMetadata"));
    url.setFragment(QString());
    // Every value percent-encoded: a "+", "&" or "#" in the key or the checksum stays its own.
    const auto encoded = [](const QString& text) {
        return QString::fromLatin1(QUrl::toPercentEncoding(text));
    };
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("username"), encoded(apiUser));
    query.addQueryItem(QStringLiteral("apiKey"), encoded(apiKey));
    query.addQueryItem(QStringLiteral("fileSize"), QString::number(info.size()));
    query.addQueryItem(QStringLiteral("fileName"), encoded(upload->fileName));
    query.addQueryItem(QStringLiteral("checksum"), encoded(upload->checksum));
    url.setQuery(query);
    auto* task = new OrvaneTask();
    task->request = QNetworkRequest(url);
    task->SetCallback(&Orvane::uploadFileResponse);
    task->blindData = upload;
    task->releaseBlindData = &releaseBlindRecord<OrvaneUpload>;
    GetOrvaneTaskController()->addRawGetRequestTask(task);
}

void Orvane::uploadFileResponse(QString& reply, void* blindData) {
    // Owning the record from the first line frees it on every early return; only the release call
    // further down passes it on.
    std::unique_ptr<OrvaneUpload> upload(static_cast<OrvaneUpload*>(blindData));
    if (!upload || !isCurrentPublish(numberAsData(upload->publish))) {
        return;
    }
    // This request answers with a plain JSON object, not with the array of results that operations
    // return.
    const QJsonDocument document = QJsonDocument::fromJson(reply.toUtf8());
    if (!document.isObject()) {
        endPublish(false);
        return;
    }
    const QJsonObject metadata = document.object();
    // The service names the component before the file is stored. It reaches the attachment only in
    // finaliseUploadTaskResponse, since a filled id there counts as a finished upload.
    upload->componentId = metadata.value("componentId").toString();
    auto file = std::make_unique<QFile>(upload->filePath);
    if (!file->open(QIODevice::ReadOnly)) {
        endPublish(false);
        return;
    }
    auto* task = new OrvaneTask();
    task->request = QNetworkRequest(QUrl(metadata.value("url").toString()));
    const QJsonObject headers = metadata.value("headers").toObject();
    for (auto header = headers.begin(); header != headers.end(); ++header) {
        task->request.setRawHeader(header.key().toLocal8Bit(),
                                   header.value().toString().toLocal8Bit());
    }
    // Set after the service's own headers, so it replaces a header of the same name among them.
    // The value is the checksum already announced in the metadata request.
    task->request.setRawHeader("Content-MD5", upload->checksum.toLocal8Bit());
    // Released from the unique_ptr because the upload reads the file after this function has
    // returned.
    task->uploadDevice = file.release();
    task->SetCallback(&Orvane::putFileResponse);
    task->blindData = upload.release();
    task->releaseBlindData = &releaseBlindRecord<OrvaneUpload>;
    GetOrvaneTaskController()->addRawPutFileRequestTask(task);
}

void Orvane::putFileResponse(QString& reply, void* blindData) {
    std::unique_ptr<OrvaneUpload> upload(static_cast<OrvaneUpload*>(blindData));
    if (!upload || !isCurrentPublish(numberAsData(upload->publish))) {
        return;
    }
    // Stored only with an empty body, no network error and a 2xx status: a refused
    // connection and a refusal without text have an empty body too.
    OrvaneTask* task = GetOrvaneTaskController()->answeringTask();
    // The handler receives only the body, so the network outcome has to be asked of the answering
    // task. Body text means failure even when the status is fine.
    if (!reply.isEmpty() || !task || !task->succeeded()) {
        endPublish(false);
        return;
    }
    // The component's id doubles as its resource identifier at the location.
    const QJsonObject data{{"location_id", QString::fromLatin1(kServerLocationId)},
                           {"component_id", upload->componentId},
                           {"resource_identifier", upload->componentId}};
    auto* next = new OrvaneTask();
    next->query = compact(QJsonArray{create("ComponentLocation", data)});
    next->SetCallback(&Orvane::finaliseUploadTaskResponse);
    next->blindData = upload.release();
    next->releaseBlindData = &releaseBlindRecord<OrvaneUpload>;
    next->Start(0);
}

void Orvane::finaliseUploadTaskResponse(QString&, void* blindData) {
    const std::unique_ptr<OrvaneUpload> upload(static_cast<OrvaneUpload*>(blindData));
    if (!upload || !isCurrentPublish(numberAsData(upload->publish))) {
        return;
    }
    std::vector<OrvanePreviewNote>& notes = previewNotes();
    // Note and path must both match: two notes may use the same image, and each has its own upload
    // and component.
    for (OrvanePreviewNote& note : notes) {
        if (note.noteIndex != upload->noteIndex) {
            continue;
        }
        for (OrvaneAttachment& attachment : note.attachments) {
            if (attachment.filePath == upload->filePath) {
                attachment.componentId = upload->componentId;
            }
        }
    }
    // Each finished upload checks whether it was the last. With three images, the first two find
    // an empty component id and return; the third finds none and goes on to create the notes.
    // Notes already created are not waited for.
    for (const OrvanePreviewNote& note : notes) {
        if (!note.noteId.isEmpty()) {
            continue;
        }
        for (const OrvaneAttachment& attachment : note.attachments) {
            if (attachment.componentId.isEmpty()) {
                return;
            }
        }
    }
    uploadNotes();
}

// Creates all outstanding notes in one request, so the batch records which result belongs to which
// note. Every upload must have finished by now, because the links made afterwards need the
// component ids.
void Orvane::uploadNotes() {
    auto batch = std::make_unique<NoteBatch>();
    batch->publish = publishNumber;
    QJsonArray operations;
    std::vector<OrvanePreviewNote>& notes = previewNotes();
    for (size_t i = 0; i < notes.size(); ++i) {
        OrvanePreviewNote& note = notes[i];
        if (!note.noteId.isEmpty()) {
            continue;
        }
        QJsonObject data{{"content", jsonSafeString(note.content)},
                         {"user_id", userId},
                         {"parent_id", note.assetVersionId},
                         {"parent_type", "AssetVersion"},
                         {"category_id", note.categoryId}};
        if (note.noteTime.isValid()) {
            data.insert("thread_activity", note.noteTime.toString(Qt::ISODate));
        }
        // Only -1 means that the note has no frame; frame 0 is sent.
        if (-1 != note.frameNumber) {
            data.insert("frame_number", note.frameNumber);
        }
        operations.append(create("Note", data));
        // Must stay paired with the append above, as results are matched to notes by position
        // alone.
        batch->indices.push_back(i);
    }
    if (batch->indices.empty()) {
        // Every note was made by an earlier attempt: what of theirs did not take is sent again.
        followUpCreatedNotes();
        return;
    }
    auto* task = new OrvaneTask();
    task->query = compact(operations);
    task->SetCallback(&Orvane::uploadNotesResponse);
    // The batch takes the place of the bare publish number, which is why it carries that number
    // itself and sendPublishOperations is not used.
    task->blindData = batch.release();
    task->releaseBlindData = &releaseBlindRecord<NoteBatch>;
    task->Start(0);
}

void Orvane::uploadNotesResponse(QString& reply, void* blindData) {
    const std::unique_ptr<NoteBatch> batch(static_cast<NoteBatch*>(blindData));
    if (!batch || !isCurrentPublish(numberAsData(batch->publish))) {
        return;
    }
    QJsonArray all;
    if (!results(reply, all)) {
        endPublish(false);
        return;
    }
    std::vector<OrvanePreviewNote>& notes = previewNotes();
    // A differing number of results already means failure, but the loop still runs to keep the ids
    // of the notes that were created.
    bool allCreated = all.size() == static_cast<qsizetype>(batch->indices.size());
    // One result per operation, in operation order: two notes on one frame of a version keep
    // their own ids.
    for (qsizetype r = 0; r < all.size() && r < static_cast<qsizetype>(batch->indices.size());
         ++r) {
        const size_t index = batch->indices[static_cast<size_t>(r)];
        const QJsonObject data = all.at(r).toObject().value("data").toObject();
        QString noteId = data.value("id").toString();
        // The dialog may have closed or its list become shorter while the request was on its way,
        // so the index is checked again.
        if (noteId.isEmpty() || index >= notes.size()) {
            allCreated = false;
            continue;
        }
        OrvanePreviewNote& note = notes[index];
        // Kept even if the publish fails as a whole. If the second of three notes is refused, the
        // first and third keep their ids, and a retry creates only the second.
        note.noteId = noteId;
        QString versionId = note.assetVersionId;
        AddNoteToExistingsMovie(noteId, versionId);
    }
    if (!allCreated) {
        endPublish(false);
        return;
    }
    followUpCreatedNotes();
}

// Goes through every note that has an id, including those from earlier attempts, so links that
// failed before are tried again. Status changes are sent again each time, while links already made
// are skipped.
void Orvane::followUpCreatedNotes() {
    std::vector<OrvanePreviewNote>& notes = previewNotes();
    for (size_t index = 0; index < notes.size(); ++index) {
        const OrvanePreviewNote& note = notes[index];
        if (note.noteId.isEmpty()) {
            continue;
        }
        if (!note.attachments.empty()) {
            createNoteLocatations(static_cast<int>(index));
        }
        if (!note.statusName.isEmpty()) {
            setVerisonStatus(static_cast<int>(index));
        }
    }
    // Success once the links and status changes have answered.
    if (0 == publishRepliesAwaited) {
        endPublish(true);
    }
}

// Updates `movies`, not `exportMovies`. A version not held there is passed over.
void Orvane::AddNoteToExistingsMovie(QString& noteId, QString& assetVersionId) {
    for (OrvaneMovie& movie : movies) {
        if (movie.id == assetVersionId) {
            movie.noteIds.push_back(noteId);
        }
    }
}

void Orvane::createNoteLocatations(int index) {
    std::vector<OrvanePreviewNote>& notes = previewNotes();
    if (index < 0 || static_cast<size_t>(index) >= notes.size()) {
        return;
    }
    const OrvanePreviewNote& note = notes[static_cast<size_t>(index)];
    for (const OrvaneAttachment& attachment : note.attachments) {
        // A link an earlier attempt made is not made again.
        if (attachment.componentId.isEmpty() || linkedComponents.contains(attachment.componentId)) {
            continue;
        }
        const QJsonObject data{{"component_id", attachment.componentId}, {"note_id", note.noteId}};
        // Counted before the task starts, so its reply finds itself included. Each link is a task
        // of its own and is counted singly.
        ++publishRepliesAwaited;
        auto* task = new OrvaneTask();
        task->query = compact(QJsonArray{create("NoteComponent", data)});
        task->SetCallback(&Orvane::createNoteLocatationsResponse);
        // The reply handler owns and deletes this record. It holds the component id as well
        // because the link is remembered even after its publish has ended.
        task->blindData = new NoteLink{publishNumber, attachment.componentId};
        task->releaseBlindData = &releaseBlindRecord<NoteLink>;
        task->Start(0);
    }
}

// Sends an update that names the version by "entity_key" and carries the new status as the only
// changed field. The caller leaves out notes without a status name, so their versions keep their
// status.
void Orvane::setVerisonStatus(int index) {
    std::vector<OrvanePreviewNote>& notes = previewNotes();
    if (index < 0 || static_cast<size_t>(index) >= notes.size()) {
        return;
    }
    const OrvanePreviewNote& note = notes[static_cast<size_t>(index)];
    const QJsonObject update{{"action", "update"},
                             {"entity_type", "AssetVersion"},
                             {"entity_data", QJsonObject{{"__entity_type__", "AssetVersion"},
                                                         {"status_id", note.statusId}}},
                             {"entity_key", note.assetVersionId}};
    ++publishRepliesAwaited;
    sendPublishOperations(compact(QJsonArray{update}), &Orvane::setVerisonStatusResponse);
}

namespace {

//! A link or status reply that took: a JSON array whose result has "data".
bool took(const QString& reply) {
    // A refusal sent as an object is not an array and fails at once; an empty array or a result
    // without "data" fails the second test.
    QJsonArray all;
    return results(reply, all) && all.at(0).toObject().contains("data");
}

} // namespace

// Call this only for replies of the running publish, once for each one counted. Two links and a
// status change go 3, 2, 1, 0, and the last one reports success.
void Orvane::countPublishReply(bool taken) {
    // A link or status change that did not take is no published note.
    --publishRepliesAwaited;
    // The first failure ends the publish without waiting for the rest; isCurrentPublish then
    // rejects those replies.
    if (!taken) {
        endPublish(false);
    } else if (0 == publishRepliesAwaited) {
        endPublish(true);
    }
}

// Unlike the other handlers, this one reads the reply before asking whether its publish is still
// current.
void Orvane::createNoteLocatationsResponse(QString& reply, void* blindData) {
    const std::unique_ptr<NoteLink> link(static_cast<NoteLink*>(blindData));
    if (!link) {
        return;
    }
    const bool taken = took(reply);
    // Also after its publish has failed: a retry does not link it again.
    if (taken) {
        linkedComponents.insert(link->componentId);
    }
    if (isCurrentPublish(numberAsData(link->publish))) {
        countPublishReply(taken);
    }
}

// A late reply is simply dropped: nothing is remembered about status changes, and sending the same
// status again sets the same value.
void Orvane::setVerisonStatusResponse(QString& reply, void* blindData) {
    if (isCurrentPublish(blindData)) {
        countPublishReply(took(reply));
    }
}
