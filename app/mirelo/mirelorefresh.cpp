// Renewing the signed URLs of the playlist's asset items, finding media for an item that has
// none, and falling back to an item's proxy.

#include "app/core/applicationstate.h"
#include "app/core/filetransferaccount.h"
#include "app/dialogs/messageboxes.h"
#include "app/mainwindow/mainwindow.h"
#include "app/media/movie.h"
#include "app/mirelo/mirelo.h"
#include "app/mirelo/mireloaddcontext.h"
#include "app/mirelo/mirelologingdialog.h"
#include "app/playlist/playlistcontroller.h"
#include "app/transfer/downloadcontroller.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>

#include <mutex>

using namespace mireloadd;

// Works in two requests: the first lists the asset's files or proxies, Pt1 picks one entry and
// asks for its signed URL, and Pt2 gives that URL to the playlist. An id that PathId turns into an
// empty string sends nothing.
void Mirelo::refreshUrlForMovie(const QString& assetId, unsigned int itemId) {
    const QString id = PathId(assetId);
    if (id.isEmpty()) {
        return;
    }
    const int versionType = GetApplicationState()->mireloVersionType;
    // The version type travels with the request, so the reply is read by the type it was asked
    // with even if the setting changes meanwhile. Pt1 reads the item id back under this exact key,
    // "locatateMovieIndex"; changing one side alone would yield -1 and make Pt2 stop.
    queue("/API/files/v1/assets/" + id + (0 != versionType ? "/proxies/" : "/files/"), 1,
          &Mirelo::refreshUrlForMovieResponsePt1,
          contextData(QJsonObject{{"assetId", assetId},
                                  {"mireloVersionType", versionType},
                                  {"locatateMovieIndex", static_cast<int>(itemId)}}));
}

void Mirelo::refreshUrlForMovieResponsePt1(QString& replyText, void* blindData, int status,
                                           MireloReplyHeaders&) {
    if (status > 399) {
        handleMireloError(replyText, blindData, status);
        return;
    }
    // Read after the error branch, which passes blindData on to handleMireloError as it came.
    const QJsonObject context = readContext(blindData);
    const QJsonDocument document = QJsonDocument::fromJson(replyText.toUtf8());
    if (!document.isObject()) {
        return;
    }
    const int versionType = intOf(context, "mireloVersionType", 2);
    // Kind 1 is a proxy, kind 0 a file.
    const int kind = 1 == versionType ? 1 : 0;
    MireloAsset record;
    for (const QJsonValue& value : document.object().value("objects").toArray()) {
        const QJsonObject entry = value.toObject();
        MireloFile file;
        file.kind = kind;
        file.id = entry.value("id").toString();
        file.storageId = entry.value("storage_id").toString();
        file.status = entry.value("status").toString();
        if (0 == kind) {
            file.fileSetId = entry.value("file_set_id").toString();
            // Of the files sharing a file set only the first is kept: sets A, A, B leave two
            // records. Proxies are not grouped this way.
            if (fileSetInFileList(record.files, file.fileSetId)) {
                continue;
            }
        }
        record.files.push_back(file);
    }
    // The version type picks the kind; a type other than 0 and 1 finds no entry.
    const int index = GetFileIndexForCloud(record, versionType);
    if (-1 == index) {
        return;
    }
    // The entry id comes from the reply and goes into a path, so it passes through PathId just
    // like the asset id.
    const QString asset = PathId(context.value("assetId").toString());
    const QString entry = PathId(record.files[static_cast<size_t>(index)].id);
    if (asset.isEmpty() || entry.isEmpty()) {
        return;
    }
    queue("/API/files/v1/assets/" + asset + (1 == kind ? "/proxies/" : "/files/") + entry +
              "/?generate_signed_url=true",
          1, &Mirelo::refreshUrlForMovieResponsePt2,
          contextData(QJsonObject{{"assetId", context.value("assetId").toString()},
                                  {"locateMovieIndex", intOf(context, "locatateMovieIndex", -1)}}));
}

void Mirelo::refreshUrlForMovieResponsePt2(QString& replyText, void* blindData, int status,
                                           MireloReplyHeaders&) {
    if (status > 399) {
        handleMireloError(replyText, blindData, status);
        return;
    }
    const QJsonObject context = readContext(blindData);
    const QJsonDocument document = QJsonDocument::fromJson(replyText.toUtf8());
    // The item id serves only as a check here; the relocation below works by asset id.
    if (!document.isObject() || -1 == intOf(context, "locateMovieIndex", -1)) {
        return;
    }
    const QString url = document.object().value("url").toString();
    // A missing "url" reads as an empty string, so the value has to pass webUrl before it can
    // become a media address.
    if (!webUrl(url)) {
        return;
    }
    std::string assetId = context.value("assetId").toString().toStdString();
    std::string address = url.toStdString();
    GetPlaylistController()->RelocateMireloMovie(assetId, address);
}

// Signed in, it asks for the asset straight away. Otherwise the request is stored as a task, and
// the rest decides whether a sign-in or the item's proxy will serve it.
void Mirelo::locateLocalMovie(unsigned int itemId, const QString& assetId) {
    if (assetId.isEmpty()) {
        return;
    }
    if (LoggedIn()) {
        const QString id = PathId(assetId);
        if (id.isEmpty()) {
            return;
        }
        queue("/API/assets/v1/assets/" + id + "/", 1, &Mirelo::setupAssetAndAddTokorvalaResponse,
              contextData(QJsonObject{{"assetId", assetId}}));
        return;
    }
    MireloPostLoginTask task{2, assetId, static_cast<int>(itemId)};
    // Stored before any window or question, so both a later sign-in and the offline run below find
    // it in the list.
    addPostLoginTask(task);
    ApplicationState* state = GetApplicationState();
    MainWindow* window = getMainWindow();
    MireloLogingDialog* login = window ? window->mireloLogingDialog.get() : nullptr;
    // With user name, password and base URL all stored, the sign-in window is the only way
    // offered, even if the item has a proxy.
    if (!state->mireloUsername.empty() && !GetLoginPassword().empty() &&
        !state->mireloBaseUrl.empty()) {
        if (login) {
            login->showAndUpdate(true);
        }
        return;
    }
    bool hasProxy = false;
    {
        PlaylistController* playlist = GetPlaylistController();
        // The lock covers just the look at the item. It is released before the question below,
        // which may stay open for as long as the user thinks.
        std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
        Movie* movie = playlist->GetMoviePtr(itemId);
        hasProxy = movie && movie->alternateFileTransferAccount;
    }
    // offlineMediaChoice is 0 while the user has not been asked, 1 after choosing the proxy and 2
    // after choosing to sign in. LogOut sets it back to 0. With 1 the proxy is fetched without
    // asking again.
    if (hasProxy && 1 == offlineMediaChoice) {
        runPostLoginTasksOffline();
        return;
    }
    if (hasProxy && 0 == offlineMediaChoice) {
        if (login) {
            login->showAndUpdate(false);
        }
        QString title = tr("Use proxy file or NSG hosted media");
        QString text = tr("Do you want to download the proxy file, or login to Mirelo and use "
                          "media located on your NSG?");
        // The same question is already on screen for another item. This item's task is in the list
        // by now, so the answer given there covers it too.
        if (MessageBoxes::DoubleButtonMessageBoxVisible(title, text)) {
            return;
        }
        QString signIn = tr("Login to Mirelo");
        QString proxy = tr("Download proxy file");
        if (QMessageBox::Yes ==
            MessageBoxes::DoubleButtonMessageBox(title, text, signIn, proxy, true)) {
            // The sign-in window was already shown before the question, so it just stays open and
            // the tasks wait.
            offlineMediaChoice = 2;
            return;
        }
        if (login) {
            login->hide();
        }
        runPostLoginTasksOffline();
        offlineMediaChoice = 1;
        return;
    }
    // Reached when the item has no proxy, or when the user chose signing in earlier.
    if (login) {
        login->showAndUpdate(false);
    }
}

// Gives the item its alternate account as the download account and starts the download. Nothing
// happens for an item that is gone, is already downloading, has a file path or has no alternate
// account.
void Mirelo::downloadFallbackProxy(unsigned int itemId) {
    PlaylistController* playlist = GetPlaylistController();
    {
        // The download threads read the accounts under the playlist's lock.
        std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
        Movie* movie = playlist->GetMoviePtr(itemId);
        if (!movie || movie->downloading || !movie->filePath.empty() ||
            !movie->alternateFileTransferAccount) {
            return;
        }
        movie->fileTransferAccount =
            GetApplicationState()->CopyFileTransferAccount(movie->alternateFileTransferAccount);
    }
    // Queued after the lock's scope has ended and with the account already in place, so the
    // download finds it set.
    GetDownloadController()->addDownloadTask(itemId);
}
