// The export of notes as comments: one keyframe chain per saved frame (created, its image put
// at the signed address, closed), then one comment per note; the poster storages the frames go
// to.

#include "app/core/applicationstate.h"
#include "app/dialogs/messageboxes.h"
#include "app/mainwindow/mainwindow.h"
#include "app/media/movie.h"
#include "app/mirelo/mirelo.h"
#include "app/mirelo/mirelojson.h"
#include "app/mirelo/mirelopublishnotesdialog.h"
#include "app/playlist/playlistcontroller.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace {

// Runs an export as chains of asynchronous requests around `previewNotes` and two outcome lists
// parallel to it, where 0 is pending, 1 done and 2 failed. Each frame's chain creates a keyframe,
// puts the image and closes it, and however it ends it reports to `finishKeyframe`, which starts
// the notes once no frame is pending. The last note's reply then leads to `finishExport`. Requests
// carry the run number and note index, so replies to an earlier export change no record. The
// poster storages are read page by page, and the chosen one is kept in the application state,
// where the keyframe chain looks it up.
bool statusAccepted(int status) {
    return 200 == status || 201 == status;
}

} // namespace

void Mirelo::exportNotesToMirelo(std::vector<MireloPreviewNote> notes) {
    previewNotes = std::move(notes);
    // Raised before anything is queued, so replies and timers of the previous export no longer
    // match and cannot touch the new notes at the same indexes.
    ++exportRun;
    publishOutcome.assign(previewNotes.size(), 0);
    keyframeOutcome.assign(previewNotes.size(), 0);
    bool frames = false;
    for (const MireloPreviewNote& note : previewNotes) {
        frames = frames || !note.imagePath.isEmpty();
    }
    // The condition is `frames && !InShareSession()`; in a share session the notes go out without
    // their frames. `publishNotes` returns false in every case, so the busy box appears here only
    // when at least one keyframe chain has started.
    const bool waiting = frames && !InShareSession() ? publishNotesAndFrames() : publishNotes();
    if (waiting) {
        if (MainWindow* window = getMainWindow()) {
            QString text = QCoreApplication::translate("Mirelo", "Exporting Notes to Mirelo");
            window->showBusyDialog(text, true);
        }
    }
}

// Returns whether a chain was started. With none started, no `finishKeyframe` call would ever
// follow, so the notes are posted from here instead.
bool Mirelo::publishNotesAndFrames() {
    const int run = exportRun;
    const std::string& method = GetApplicationState()->mireloPosterStorageMethod;
    bool started = false;
    for (size_t i = 0; i < previewNotes.size(); ++i) {
        const MireloPreviewNote& note = previewNotes[i];
        if (note.imagePath.isEmpty()) {
            continue;
        }
        const QFileInfo file(note.imagePath);
        const QString asset = PathId(note.assetId);
        if (!file.isFile() || !file.isReadable() || asset.isEmpty()) {
            // Set directly and not through `finishKeyframe`: if every frame were refused here,
            // that call would post the notes at the last one, and the check after the loop would
            // post them a second time.
            keyframeOutcome[i] = 2; // no poster for this note; it is posted without one
            continue;
        }
        QJsonObject body;
        body.insert("format", "PNG");
        body.insert("is_custom_keyframe", "true");
        body.insert("size", file.size());
        body.insert("storage_id",
                    QString::fromStdString(GetApplicationState()->mireloPosterStorageId));
        body.insert("type", "POSTER");
        body.insert("resolution", QJsonObject{{"width", note.width}, {"height", note.height}});
        QString path = QStringLiteral("/API/files/v1/assets/%1/keyframes/").arg(asset);
        if ("GCS" == method) {
            path += "?use_google_resumable_upload=true";
        }
        // The reply handler learns from this context which note and which export it serves; the
        // image path is needed again for the upload.
        const QJsonObject context{
            {"savedFramePath", note.imagePath}, {"noteIndex", static_cast<int>(i)}, {"run", run}};
        queue(path, 0, &Mirelo::createKeyFrameTaskResponse, stringToBlindData(CompactJson(context)),
              CompactJson(body));
        // A chain that has not ended in time fails, so the export always ends.
        later(keyframeTimeoutMs, [this, run, i] { finishKeyframe(run, static_cast<int>(i), {}); });
        started = true;
    }
    if (!started) {
        publishNotes();
    }
    return started;
}

// Second step of a chain: takes the upload address from the creation reply and starts the PUT of
// the image. Each failure ends the chain with an empty keyframe id, so the note is still posted,
// without a poster.
void Mirelo::createKeyFrameTaskResponse(QString& replyText, void* blindData, int status,
                                        MireloReplyHeaders&) {
    QJsonObject context;
    {
        // The holder lives for this block alone; what follows uses the parsed copy and not
        // `blindData`.
        MireloBlindText held(blindData);
        context = held.object();
    }
    const int run = context.value("run").toInt(-1);
    // A missing index becomes -1, which `finishKeyframe` turns away.
    const int index = context.value("noteIndex").toInt(-1);
    bool ok = false;
    const QJsonObject reply = ParseJsonObject(replyText, &ok);
    if (!ok || !statusAccepted(status)) {
        finishKeyframe(run, index, {});
        return;
    }
    // Strict parsing makes a malformed address invalid instead of repairing it.
    const QUrl target(reply.value("upload_url").toString(), QUrl::StrictMode);
    // Only a web address: a "file:" one would have the PUT write a local file.
    if (!target.isValid() || ("http" != target.scheme() && "https" != target.scheme()) ||
        target.host().isEmpty()) {
        finishKeyframe(run, index, {});
        return;
    }
    if ("PUT" != reply.value("upload_method").toString()) {
        qDebug() << "Unsupported mirelo poster upload_method";
        finishKeyframe(run, index, {});
        return;
    }
    // Opened before the task exists, so a failed open leaves just the file to delete; after that
    // the task carries it as its upload device.
    auto* file = new QFile(context.value("savedFramePath").toString());
    if (!file->open(QIODevice::ReadOnly)) {
        delete file;
        finishKeyframe(run, index, {});
        return;
    }
    auto* task = new MireloTask();
    task->rawRequest = true;
    task->url = target.toString();
    task->request.setUrl(target);
    task->request.setOriginatingObject(task);
    // Redirects are not followed. A 3xx answer comes back as the status, which `statusAccepted`
    // refuses, so the image goes to no address other than the one checked above.
    task->request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                               QNetworkRequest::ManualRedirectPolicy);
    // Azure's Put Blob request requires the blob type header and is refused without it.
    if ("AZURE" == GetApplicationState()->mireloPosterStorageMethod) {
        task->request.setRawHeader("x-ms-blob-type", "BlockBlob");
    }
    task->uploadDevice = file;
    // The storage answers the PUT, not the asset service, so the ids needed to close the keyframe
    // travel in the context.
    task->blindData =
        stringToBlindData(CompactJson(QJsonObject{{"assetId", reply.value("asset_id")},
                                                  {"keyFrameId", reply.value("id")},
                                                  {"noteIndex", index},
                                                  {"run", run}}));
    task->SetCallback(&Mirelo::putKeyFrameTaskResponse);
    MireloTaskController::Get()->addRawPutFileRequestTask(task, static_cast<unsigned int>(-1));
}

// Third step: once the storage has accepted the image, the keyframe is set to CLOSED. Both ids
// came from a reply and pass through `PathId` before they enter the request path; an empty result
// ends the chain.
void Mirelo::putKeyFrameTaskResponse(QString&, void* blindData, int status, MireloReplyHeaders&) {
    QJsonObject context;
    {
        MireloBlindText held(blindData);
        context = held.object();
    }
    const int run = context.value("run").toInt(-1);
    const int index = context.value("noteIndex").toInt(-1);
    const QString asset = PathId(context.value("assetId").toString());
    const QString keyframe = PathId(context.value("keyFrameId").toString());
    if (!statusAccepted(status) || asset.isEmpty() || keyframe.isEmpty()) {
        finishKeyframe(run, index, {});
        return;
    }
    // The id is passed on as the service gave it, because it ends in a note's JSON body; the
    // `PathId` form is for the address.
    const QJsonObject next{
        {"keyFrameId", context.value("keyFrameId")}, {"noteIndex", index}, {"run", run}};
    queue(QStringLiteral("/API/files/v1/assets/%1/keyframes/%2/").arg(asset, keyframe), 2,
          &Mirelo::finaliseKeyFrameTaskResponse, stringToBlindData(CompactJson(next)),
          CompactJson(QJsonObject{{"status", "CLOSED"}}));
}

// Last step: the keyframe id is handed over only when closing was accepted. Otherwise the empty id
// marks the frame as failed, although its image was uploaded.
void Mirelo::finaliseKeyFrameTaskResponse(QString&, void* blindData, int status,
                                          MireloReplyHeaders&) {
    QJsonObject context;
    {
        MireloBlindText held(blindData);
        context = held.object();
    }
    finishKeyframe(context.value("run").toInt(-1), context.value("noteIndex").toInt(-1),
                   statusAccepted(status) ? context.value("keyFrameId").toString() : QString());
}

// Every end of a chain comes here, and the first one for a note counts. Example: notes 0 and 2
// have images, note 1 has none. Note 0 succeeds, the outcomes are 1, 0, 0, and note 2 holds the
// export back. When note 2 fails they are 1, 0, 2; note 1 is skipped for having no image, and the
// notes are posted. Later timers find non-zero outcomes, so posting is not repeated.
void Mirelo::finishKeyframe(int run, int index, const QString& keyframeId) {
    if (run != exportRun || index < 0 || index >= static_cast<int>(previewNotes.size()) ||
        0 != keyframeOutcome[static_cast<size_t>(index)]) {
        return; // another export's, or this chain has already ended
    }
    keyframeOutcome[static_cast<size_t>(index)] = keyframeId.isEmpty() ? 2 : 1;
    previewNotes[static_cast<size_t>(index)].keyframeId = keyframeId;
    for (size_t i = 0; i < previewNotes.size(); ++i) {
        if (!previewNotes[i].imagePath.isEmpty() && 0 == keyframeOutcome[i]) {
            return; // other chains are still under way
        }
    }
    publishNotes();
}

// Posts one comment per note, after all keyframe chains have ended, since the body needs the
// keyframe id. A note without a usable asset id is marked failed at once and sends nothing.
bool Mirelo::publishNotes() {
    const int run = exportRun;
    PlaylistController* playlist = GetPlaylistController();
    for (size_t i = 0; i < previewNotes.size(); ++i) {
        const MireloPreviewNote& note = previewNotes[i];
        Movie movie;
        {
            // The movie is copied under the playlist's lock, so the time calculation and the
            // queueing below run without holding it.
            std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
            movie = *playlist->GetMovie(static_cast<unsigned int>(note.movieId));
        }
        const QString asset = PathId(note.assetId);
        if (asset.isEmpty()) {
            publishOutcome[i] = 2;
            continue;
        }
        // The same times the import reads back: the note's own item, its sub-clip offset and
        // a PDF's page index.
        const qint64 start = millisecondsForFrame(movie, note.frame, note.fps);
        QJsonObject body;
        body.insert("segment_text", note.publisherName + "\n\n" + note.text);
        // Start and end are equal because a note belongs to a single frame, not to a span.
        body.insert("time_start_milliseconds", start);
        body.insert("time_end_milliseconds", start);
        // Left out when the frame failed or was not sent; `parent_id` below is likewise left out
        // when empty and not sent as an empty text.
        if (!note.keyframeId.isEmpty()) {
            body.insert("keyframe_id", note.keyframeId);
        }
        body.insert("segment_type", "COMMENT");
        body.insert("segment_color", "");
        if (!note.parentId.isEmpty()) {
            body.insert("parent_id", note.parentId);
        }
        queue(QStringLiteral("/API/assets/v1/assets/%1/segments/").arg(asset), 0,
              &Mirelo::publishNoteTasksResponse,
              stringToBlindData(
                  CompactJson(QJsonObject{{"noteIndex", static_cast<int>(i)}, {"run", run}})),
              CompactJson(body));
    }
    // Notes that could not be sent at all are already counted; the box waits for the rest.
    bool allRefused = !previewNotes.empty();
    // Outcomes 2, 2 mean that no request went out, so no reply would end the export and it ends
    // here. With 2, 0 the pending note's reply does it. An empty list starts as false and ends
    // without a message.
    for (const int outcome : publishOutcome) {
        allRefused = allRefused && 2 == outcome;
    }
    if (allRefused) {
        finishExport();
    }
    return false;
}

// Records one note's result and ends the export when none is pending. A reply of another run, or a
// second one for the same note, is dropped before it can change an outcome or end the export
// twice.
void Mirelo::publishNoteTasksResponse(QString& replyText, void* blindData, int status,
                                      MireloReplyHeaders&) {
    QJsonObject context;
    {
        MireloBlindText held(blindData);
        if (held.isNull()) {
            return;
        }
        context = held.object();
    }
    const int run = context.value("run").toInt(-1);
    const int index = context.value("noteIndex").toInt(0);
    if (run != exportRun || index < 0 || index >= static_cast<int>(previewNotes.size()) ||
        0 != publishOutcome[static_cast<size_t>(index)]) {
        return;
    }
    const QJsonObject reply = ParseJsonObject(replyText);
    // An accepted status alone is not enough: a 200 whose body names no id counts as failed.
    const bool ok = statusAccepted(status) && !reply.value("id").toString().isEmpty();
    publishOutcome[static_cast<size_t>(index)] = ok ? 1 : 2;
    // Kept in the note itself as well, besides the outcome list.
    previewNotes[static_cast<size_t>(index)].published = ok;
    for (const int outcome : publishOutcome) {
        if (0 == outcome) {
            return;
        }
    }
    finishExport();
}

// Reports the finished run: the busy box goes first, then the publish window learns the results,
// and the message box comes last. Every note's outcome is 1 or 2 by now, so whatever is not 1
// counts as failed.
void Mirelo::finishExport() {
    MainWindow* window = getMainWindow();
    if (window) {
        window->hideBusyDialog();
    }
    std::vector<bool> accepted;
    int failed = 0;
    QStringList withoutPoster;
    PlaylistController* playlist = GetPlaylistController();
    for (size_t i = 0; i < previewNotes.size(); ++i) {
        // One entry per note in the order of `previewNotes`, so the window can match them by
        // position.
        accepted.push_back(1 == publishOutcome[i]);
        failed += 1 == publishOutcome[i] ? 0 : 1;
        // Lists frames whose poster failed even if the note itself was posted. In a share session
        // the keyframe outcomes stay 0, so nothing is listed.
        if (!previewNotes[i].imagePath.isEmpty() && 2 == keyframeOutcome[i]) {
            std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
            const Movie* movie =
                playlist->GetMovie(static_cast<unsigned int>(previewNotes[i].movieId));
            withoutPoster << QStringLiteral("%1, %2 %3")
                                 .arg(QString::fromStdString(movie->name),
                                      QCoreApplication::translate("Mirelo", "frame"))
                                 .arg(previewNotes[i].frame);
        }
    }
    // The window may be gone by now, in which case there is none to tell.
    if (MireloPublishNotesDialog* dialog = MireloPublishNotesDialog::current()) {
        dialog->publishRunEnded(accepted);
    }
    QString title = QCoreApplication::translate("Mirelo", "Mirelo Notes");
    QString text =
        0 == failed
            ? QCoreApplication::translate(
                  "Mirelo", "The selected notes have been successfully published to Mirelo.")
            : QCoreApplication::translate(
                  "Mirelo",
                  "%1 of the %2 selected notes could not be published to Mirelo; they stay in "
                  "the list.")
                  .arg(failed)
                  .arg(previewNotes.size());
    if (!withoutPoster.isEmpty()) {
        text += "\n\n" +
                QCoreApplication::translate("Mirelo", "No poster frame could be stored for:") +
                "\n" + withoutPoster.join("\n");
    }
    MessageBoxes::SingleButtonMessageBox(title, text, false);
}

// Poster storages.

void Mirelo::setupDefaultPosterStorageId(int page) {
    // The page asked for goes along in the context, so the reply handler can compare it with the
    // page it got.
    queue("/API/files/v1/storages/?per_page=99&page=" + QString::number(page), 1,
          &Mirelo::setupDefaultPosterStorageIdResponse,
          stringToBlindData(CompactJson(QJsonObject{{"page", page}})));
}

// Collects the storages that can take posters over all pages and settles the choice after the last
// one. An error or an unreadable reply stops the paging and leaves the current choice as it is.
void Mirelo::setupDefaultPosterStorageIdResponse(QString& replyText, void* blindData, int status,
                                                 MireloReplyHeaders&) {
    // Comes before the holder below, because the error handler is given the context itself.
    if (status > 399) {
        handleMireloError(replyText, blindData, status);
        return;
    }
    int askedPage = 1;
    {
        MireloBlindText held(blindData);
        askedPage = held.intValue("page", 1);
    }
    bool ok = false;
    const QJsonObject reply = ParseJsonObject(replyText, &ok);
    if (!ok) {
        return;
    }
    // Page 1 starts the list afresh; later pages add to it.
    if (1 == askedPage) {
        posterStorages.clear();
    }
    for (const QJsonValue& value : reply.value("objects").toArray()) {
        const QJsonObject storage = value.toObject();
        if ("KEYFRAMES" == storage.value("purpose").toString() &&
            storage.value("settings").toObject().value("write").toBool(false)) {
            posterStorages.push_back(
                {storage.value("name").toString(), storage.value("id").toString(),
                 storage.value("method").toString(), storage.value("default").toBool(false)});
        }
    }
    const int page = reply.value("page").toInt(0);
    // Asked for page 2 and answered with page 2 of 3, it asks for page 3; page 3 of 3 ends the
    // paging. A reply with no page number, or another page's, ends it too, so a service repeating
    // one page cannot cause an endless loop.
    if (page == askedPage && page < reply.value("pages").toInt(0)) {
        setupDefaultPosterStorageId(askedPage + 1);
        return;
    }
    // Checked only after the last page, as the saved storage may be listed on any of them. A
    // choice still on offer is kept.
    if (!currentPosterStorageSettingsValid()) {
        useDefaultPosterStorageSettings();
    }
    if (MireloPublishNotesDialog* dialog = MireloPublishNotesDialog::current()) {
        dialog->UpdateUserInterface();
    }
}

// Id and method must both match one listed storage. A choice that matches none is cleared from the
// application state, so this check also changes state and should run when the list is complete.
bool Mirelo::currentPosterStorageSettingsValid() {
    ApplicationState* state = GetApplicationState();
    if (state->mireloPosterStorageId.empty() || state->mireloPosterStorageMethod.empty()) {
        return false;
    }
    for (const MireloPosterStorage& storage : posterStorages) {
        if (storage.id.toStdString() == state->mireloPosterStorageId &&
            storage.method.toStdString() == state->mireloPosterStorageMethod) {
            return true;
        }
    }
    state->mireloPosterStorageId.clear();
    state->mireloPosterStorageMethod.clear();
    return false;
}

void Mirelo::useDefaultPosterStorageSettings() {
    if (posterStorages.empty()) {
        return;
    }
    // The first storage serves when none is marked as default; of several defaults the first wins.
    // With an empty list the settings stay untouched.
    const MireloPosterStorage* chosen = &posterStorages.front();
    for (const MireloPosterStorage& storage : posterStorages) {
        if (storage.isDefault) {
            chosen = &storage;
            break;
        }
    }
    ApplicationState* state = GetApplicationState();
    state->mireloPosterStorageId = chosen->id.toStdString();
    state->mireloPosterStorageMethod = chosen->method.toStdString();
}
