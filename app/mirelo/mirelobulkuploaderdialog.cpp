/*
 * Keeps the bulk uploader's queue of entries and shows it as table rows, one per entry by index.
 * Files and playlist items come in through drops, the file dialog or `addFromPlaylist`; each
 * becomes a copy of the shared default entry, tied to a playlist item by id. `updateUserInterface`
 * pushes entries into the rows, which hold copies, and `updateFromCell` brings edits back and
 * turns them into the defaults for later entries. Code that changes the queue therefore has to
 * refresh the rows afterwards, and playlist items are read between `Lock` and `UnLock`.
 */
#include "app/mirelo/mirelobulkuploaderdialog.h"

#include "ui_mirelobulkuploaderdialog.h"

#include "app/core/applicationcontroller.h"
#include "app/core/applicationhooks.h"
#include "app/core/applicationstate.h"
#include "app/dialogs/kvfiledialog.h"
#include "app/dialogs/messageboxes.h"
#include "app/mainwindow/mainwindow.h"
#include "app/media/movie.h"
#include "app/media/vlrcontroller.h"
#include "app/mirelo/mirelo.h"
#include "app/mirelo/mirelobrowserdialog.h"
#include "app/mirelo/mirelobulkuploadercell.h"
#include "app/playlist/playlistcontroller.h"
#include "app/playlist/playlistdialog.h"
#include "app/playlist/playlisttable.h"
#include "app/sidepanel/sidebar.h"
#include "app/viewer/viewerlinks.h"

#include <engine/core/Context.h>
#include <engine/core/Path.h>
#include <engine/io/System.h>

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDirIterator>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QShortcut>
#include <QTimer>
#include <QUuid>

#include <algorithm>

FileUpload MireloBulkUploaderDialog::defaultFileUpload;

// --- FileUpload ---

FileUpload::FileUpload()
    : uploadId(QUuid::createUuid().toString(QUuid::WithoutBraces)) {}

// The members first take their in-class defaults, then the assignment fills them, so the rule
// about the publish lives in one place.
FileUpload::FileUpload(const FileUpload& other) {
    *this = other;
}

// The fields are listed by hand: a new field that is not added here keeps its old value in the
// target, without any error. The id is copied too, which lets a row's copy be matched to its entry
// in `updateFromCell`.
FileUpload& FileUpload::operator=(const FileUpload& other) {
    // Self-assignment has to leave early, because the code below resets `publishTask` and would
    // drop the entry's own publish.
    if (this == &other) {
        return *this;
    }
    uploadId = other.uploadId;
    assetName = other.assetName;
    filePath = other.filePath;
    audioTrackPath = other.audioTrackPath;
    uploadMovieIndex = other.uploadMovieIndex;
    collectionPath = other.collectionPath;
    collectionId = other.collectionId;
    collectionResolveState = other.collectionResolveState;
    collectionResolveError = other.collectionResolveError;
    storageId = other.storageId;
    storageName = other.storageName;
    uploadedFileCodec = other.uploadedFileCodec;
    nsgStorageId = other.nsgStorageId;
    nsgFilePath = other.nsgFilePath;
    assetId = other.assetId;
    cleanUp = other.cleanUp;
    isFrameSequence = other.isFrameSequence;
    uploadedFileHeight = other.uploadedFileHeight;
    transferEnded = other.transferEnded;
    fileStatus = other.fileStatus;
    filesAlreadyOnNsg = other.filesAlreadyOnNsg;
    // One entry holds a given publish: a copy starts without one.
    publishTask.reset();
    proxyFilePath = other.proxyFilePath;
    return *this;
}

FileUpload::~FileUpload() = default;

void FileUpload::saveSessionRead(const QJsonObject& object) {
    if (object.value("cleanUp").isBool()) {
        cleanUp = object.value("cleanUp").toBool();
    }
    if (object.value("uploadedFileHeight").isDouble()) {
        // The current height is also the fallback of `toInt`, so a number that is not whole, such
        // as 720.5, leaves it unchanged.
        uploadedFileHeight = object.value("uploadedFileHeight").toInt(uploadedFileHeight);
    }
    if (object.value("uploadedFileCodec").isString()) {
        uploadedFileCodec = object.value("uploadedFileCodec").toString();
    }
}

QJsonObject FileUpload::saveSessionWrite() const {
    QJsonObject object;
    object["cleanUp"] = cleanUp;
    object["uploadedFileHeight"] = uploadedFileHeight;
    object["uploadedFileCodec"] = uploadedFileCodec;
    return object;
}

// --- The queue table ---

namespace {

//! The four playlist tables whose rows may be dropped here; the first two also over the table.
std::vector<QObject*> playlistTables(bool tableOnly) {
    // The list is built anew for each query, since the windows that own the tables may come and
    // go.
    std::vector<QObject*> tables;
    MainWindow* window = getMainWindow();
    if (!window) {
        return tables;
    }
    if (window->playListDialog) {
        tables.push_back(window->playListDialog->getPlayListTable());
    }
    if (Sidebar* sidebar = window->getSidebar()) {
        tables.push_back(sidebar->GetPlaylistTable());
        if (!tableOnly) {
            tables.push_back(sidebar->GetPlaylistTableMirelo());
        }
    }
    // The asset browser window's table is taken by the window only, not over its table.
    if (!tableOnly && window->mireloBrowserDialog) {
        tables.push_back(window->mireloBrowserDialog->GetPlaylistTable());
    }
    return tables;
}

// Tells by pointer identity whether a drag started in one of the accepted playlist tables.
bool fromPlaylistTable(QObject* source, bool tableOnly) {
    // Qt gives a null source for a drag from another application. It is turned down here, so it is
    // never compared with the tables.
    if (!source) {
        return false;
    }
    const std::vector<QObject*> tables = playlistTables(tableOnly);
    return std::find(tables.begin(), tables.end(), source) != tables.end();
}

// Climbs the parent chain, starting at the widget itself, to the dialog that holds it. Without
// such a parent it falls back to the main window's uploader, which may be null, so callers check
// the result.
MireloBulkUploaderDialog* uploaderOf(QWidget* widget) {
    for (QObject* up = widget; up; up = up->parent()) {
        if (auto* dialog = qobject_cast<MireloBulkUploaderDialog*>(up)) {
            return dialog;
        }
    }
    MainWindow* window = getMainWindow();
    return window ? window->mireloBulkUploaderDialog.get() : nullptr;
}

// Accepts null, so the result of a storage lookup can be passed straight in.
bool uploaderGatewayStorage(const MireloStorage* storage) {
    return storage && "FILES" == storage->purpose && "FILE" == storage->method;
}

vl::file::Path enginePath(const QString& path) {
    vl::file::PathOptions options;
    options.maxNumberDigits = 9;
    return vl::file::Path(path.toStdString(), options);
}

// Needs both an extension the engine reads as a sequence and a number in the name: an image
// without a number is a single file. While the controller, its context or the I/O system is not
// there, the answer is false.
bool isImageSequencePath(const vl::file::Path& path) {
    VlrController* vlr = GetVlrController();
    auto context = vlr ? vlr->GetContext() : nullptr;
    auto io = context ? context->getSystem<vl::io::System>() : nullptr;
    return io && vl::io::FileType::Sequence == io->getFileType(path.getExtension()) &&
           !path.getNumber().empty();
}

// Returns a reference to the one static pointer, so the constructor and the destructor can set it
// through the same function that reads it.
MireloBulkUploaderDialog*& currentUploader() {
    static MireloBulkUploaderDialog* uploader = nullptr;
    return uploader;
}

} // namespace

void MireloBulkUploaderTable::mousePressEvent(QMouseEvent* event) {
    // The rows are filled with cell widgets rather than table items, so `itemAt` alone would take
    // a press on a row for empty space. `indexAt` tells the two apart. An empty selection matters
    // to `deleteFiles`, which then offers to clear the whole queue.
    if (!itemAt(event->position().toPoint()) && !indexAt(event->position().toPoint()).isValid()) {
        clearSelection();
    }
    QTableWidget::mousePressEvent(event);
}

void MireloBulkUploaderTable::dragEnterEvent(QDragEnterEvent* event) {
    if (MireloBulkUploaderDialog::acceptsDrag(event, true)) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

// Qt asks again on every move, so the test of the enter event is repeated here. The base class is
// not called, which keeps the table model's own drop rules out of the decision.
void MireloBulkUploaderTable::dragMoveEvent(QDragMoveEvent* event) {
    if (MireloBulkUploaderDialog::acceptsDrag(event, true)) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void MireloBulkUploaderTable::dropEvent(QDropEvent* event) {
    // The dialog handles the drop in full. The base class is left out, as it would try to put the
    // dropped data into the table itself.
    if (MireloBulkUploaderDialog* dialog = uploaderOf(this)) {
        dialog->handleDrop(event);
    }
}

// --- The dialog ---

MireloBulkUploaderDialog* MireloBulkUploaderDialog::current() {
    return currentUploader();
}

void MireloBulkUploaderDialog::InstallDefaultsHooks() {
    ApplicationHooks& hooks = GetApplicationHooks();
    // Neither lambda captures anything; both reach the static default entry, so they work before a
    // dialog exists. Installing them again just replaces them with equal ones.
    hooks.bulkUploaderDefaults = [] { return defaultFileUpload.saveSessionWrite(); };
    hooks.readBulkUploaderDefaults = [](const QJsonObject& record) {
        defaultFileUpload.saveSessionRead(record);
    };
}

MireloBulkUploaderDialog::MireloBulkUploaderDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::MireloBulkUploaderDialog) {
    ui->setupUi(this);
    deleteShortcut = new QShortcut(QKeySequence(Qt::Key_Delete), this);
    backspaceShortcut = new QShortcut(QKeySequence(Qt::Key_Backspace), this);
    connect(deleteShortcut, &QShortcut::activated, this, &MireloBulkUploaderDialog::deleteFiles);
    connect(backspaceShortcut, &QShortcut::activated, this, &MireloBulkUploaderDialog::deleteFiles);
    encoderProcessManager = new EncoderProcessManager(this);
    setAcceptDrops(true);

    // The menu has no parent and `setMenu` does not take ownership, so the destructor deletes it.
    manifestMenu = new QMenu;
    const char* texts[] = {
        QT_TR_NOOP("Add files to upload queue"), QT_TR_NOOP("Remove files from upload queue"),
        QT_TR_NOOP("Load manifest file"), QT_TR_NOOP("Export queued uploads to manifest file")};
    for (int i = 0; i < 4; ++i) {
        // `QT_TR_NOOP` only marks the texts for translation; the lookup happens here, in the
        // language set when the dialog is made.
        QAction* action = manifestMenu->addAction(tr(texts[i]));
        // The position in `texts` identifies the action, independent of its translated text.
        // Reordering the texts changes these numbers, so `onManifestMenu` has to be kept in step.
        action->setData(i);
    }
    connect(manifestMenu, &QMenu::triggered, this, &MireloBulkUploaderDialog::onManifestMenu);
    ui->pushButton_manifest->setMenu(manifestMenu);

    InstallDefaultsHooks();
    // The playlist reaches the queue through `current` (playlistneighbours.h).
    currentUploader() = this;
    // A JSON file dropped on the viewer is a manifest when it passes the check.
    GetViewerLinks().openBulkUploadManifest = [this](const QString& path) {
        // Returning false tells the caller that the file was not taken as a manifest; no window is
        // shown in that case.
        if (!isValidManifestFile(path, nullptr)) {
            return false;
        }
        if (isHidden()) {
            // This is the overload without arguments, so the default collection stays as it was.
            show();
            raise();
        }
        manifestLoad(path);
        return true;
    };
    updateUserInterface();
}

MireloBulkUploaderDialog::~MireloBulkUploaderDialog() {
    ApplicationHooks& hooks = GetApplicationHooks();
    // The hooks go with the dialog; after this the defaults can be reached through them again only
    // once `InstallDefaultsHooks` has run.
    hooks.bulkUploaderDefaults = nullptr;
    hooks.readBulkUploaderDefaults = nullptr;
    // Clears the pointer only if it still names this dialog, so a newer uploader that has
    // registered itself stays reachable.
    if (currentUploader() == this) {
        currentUploader() = nullptr;
    }
    // This lambda captured `this` and must not outlive the dialog.
    GetViewerLinks().openBulkUploadManifest = nullptr;
    // The list owns its entries. The rows work on copies of their own, so they do not point into
    // what is freed here.
    qDeleteAll(fileUploads);
    fileUploads.clear();
    delete manifestMenu;
    delete ui;
}

// Changes the default entry only: entries already queued keep their collection. "/shots/day1" is
// stored as "shots/day1".
void MireloBulkUploaderDialog::show(const QString& collectionId, const QString& collectionPath) {
    defaultFileUpload.collectionId = collectionId;
    QString path = collectionPath;
    if (path.startsWith('/')) {
        path.remove(0, 1);
    }
    defaultFileUpload.collectionPath = path;
    QDialog::show();
}

// Sets the id and the name together, from the same storage. When no storage fits, the previous
// default stays.
void MireloBulkUploaderDialog::setDefaultStorage() {
    for (const MireloStorage& storage : MireloInstance()->storages) {
        if ("FILES" == storage.purpose && storage.mountPoint.isEmpty() && "GCS" == storage.method) {
            defaultFileUpload.storageId = storage.id;
            defaultFileUpload.storageName = storage.name;
            return;
        }
    }
}

FileUpload* MireloBulkUploaderDialog::newEntry() {
    auto* entry = new FileUpload(defaultFileUpload);
    // The copy brings the default's id along. Without a new one, all entries would share it and
    // `updateFromCell` could not tell them apart.
    entry->uploadId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    return entry;
}

FileUpload* MireloBulkUploaderDialog::firstEntryOf(unsigned int itemId) {
    for (FileUpload* entry : fileUploads) {
        if (entry->uploadMovieIndex == itemId) {
            return entry;
        }
    }
    return nullptr;
}

// Compares the strings exactly, so callers clean the path first: "/a/./b.mov" has to arrive as
// "/a/b.mov" to match a queued entry.
bool MireloBulkUploaderDialog::pathQueued(const QString& path) const {
    return std::any_of(fileUploads.begin(), fileUploads.end(),
                       [&path](const FileUpload* entry) { return entry->filePath == path; });
}

// Builds the entry from the item while the playlist is locked, then appends it. The id must belong
// to an existing item, as the result of `GetMovie` is used unchecked. The rows are not refreshed
// here; callers do that once after their loop.
void MireloBulkUploaderDialog::appendEntryForItem(unsigned int itemId, const QString& path) {
    PlaylistController* playlist = GetPlaylistController();
    playlist->Lock();
    Movie* item = playlist->GetMovie(itemId);
    FileUpload* entry = newEntry();
    entry->uploadMovieIndex = itemId;
    entry->filePath = path;
    // A sequence type with a single frame is queued as an ordinary file and gets no audio track.
    entry->isFrameSequence = item->IsFrameSequence() && item->totalNumberFrames >= 2;
    if (entry->isFrameSequence) {
        entry->audioTrackPath = getAudioTrack(*item);
    }
    // Only the last extension goes: "shot.v2.mov" gives the name "shot.v2".
    entry->assetName = QFileInfo(QString::fromStdString(item->name)).completeBaseName();
    checkNSGSettingsForNewFile(entry, item);
    playlist->UnLock();
    fileUploads.append(entry);
}

void MireloBulkUploaderDialog::addFromPlaylist(const std::vector<unsigned int>& items) {
    Mirelo* mirelo = MireloInstance();
    // Id and path are filled in separately, each only while it is empty, so a destination chosen
    // earlier is kept.
    if (defaultFileUpload.collectionId.isEmpty()) {
        defaultFileUpload.collectionId = mirelo->currentCollectionId[1];
    }
    if (defaultFileUpload.collectionPath.isEmpty()) {
        QString path = mirelo->currentCollectionPath[1];
        if (path.startsWith('/')) {
            path.remove(0, 1);
        }
        defaultFileUpload.collectionPath = path;
    }
    PlaylistController* playlist = GetPlaylistController();
    for (unsigned int id : items) {
        playlist->Lock();
        Movie* item = playlist->GetMovie(id);
        // An id for which the lookup yields an item with a different id is skipped, as is an item
        // that already has an asset id.
        const bool valid = item->id == id && item->mireloAssetId.empty();
        const QString path = QDir::cleanPath(QString::fromStdString(item->filePath));
        playlist->UnLock();
        // The check runs against the growing queue, so two items with the same file in one call
        // give one entry, for the first of them.
        if (!valid || pathQueued(path)) {
            continue;
        }
        appendEntryForItem(id, path);
    }
    updateUserInterface();
}

// Makes a playlist item for each new file, counts the frames if it is an image sequence, and
// queues it. Folders, missing files and paths already queued are passed over.
void MireloBulkUploaderDialog::addFilePaths(const QList<QString>& paths) {
    PlaylistController* playlist = GetPlaylistController();
    ApplicationState* state = GetApplicationState();
    for (const QString& given : paths) {
        QString path = QDir::cleanPath(given);
        QFileInfo info(path);
        if (!info.exists() || !info.isFile()) {
            continue;
        }
        // The link's target is what gets queued, so the duplicate check below also catches a file
        // reached both directly and through a link.
        if (info.isSymLink()) {
            path = info.symLinkTarget();
        }
        if (pathQueued(path)) {
            continue;
        }
        std::string utf8 = path.toStdString();
        playlist->Lock();
        // The free id is taken and the item added under one lock, so no other holder of the lock
        // can take the same id in between.
        auto* item = new Movie(playlist->NextValidMovie(), utf8);
        item->SetLocalFilePathIfValid(utf8);
        playlist->AddMovie(item, false);
        const unsigned int id = item->id;
        playlist->UnLock();

        const vl::file::Path parsed = enginePath(path);
        // The frames are counted only when the application's digit limit equals the 9 that
        // `enginePath` parses with, so both split file names by the same limit.
        if (isImageSequencePath(parsed) && 9 == state->maxNumberFileNameDigits) {
            int count = 0;
            QDir folder(QFileInfo(path).absolutePath());
            const QFileInfoList listing = folder.entryInfoList(
                QDir::AllEntries | QDir::Hidden | QDir::System, QDir::Unsorted);
            // Each file in the folder is resolved through its links and compared with the given
            // path; the given file is among them. With 100 matching files the count is 100. The
            // playlist stays unlocked during this slow walk.
            for (const QFileInfo& member : listing) {
                if (member.isDir()) {
                    continue;
                }
                QString memberPath = member.absoluteFilePath();
                memberPath = GetApplicationController()->CheckAndResolveSymLinks(memberPath);
                if (PlaylistController::pathsEqual(parsed, enginePath(memberPath))) {
                    ++count;
                }
            }
            playlist->Lock();
            // The lock was released in between, so the item is looked up again by id instead of
            // using the old pointer.
            Movie* made = playlist->GetMovie(id);
            made->fps = static_cast<float>(state->framePlaybackSequenceSpeed);
            // Has to be set before `appendEntryForItem`, which reads the frame count to decide
            // whether the entry is a sequence, and so whether to look for audio.
            made->totalNumberFrames = count;
            playlist->UnLock();
        }
        appendEntryForItem(id, path);
    }
    updateUserInterface();
}

void MireloBulkUploaderDialog::addFiles() {
    const QStringList files = KVFileDialog::getOpenFileNames(
        this, tr("Add Movies"), QString(), "*.*", nullptr, MainWindow::GetFileDialogOptions());
    if (!files.isEmpty()) {
        addFilePaths(files);
    }
}

// A gateway storage taken over from the defaults is kept only for a sequence of more than one
// frame; for other items the id is cleared. An unknown id yields no gateway storage and changes
// nothing.
void MireloBulkUploaderDialog::checkNSGSettingsForNewFile(FileUpload* entry, Movie* item) {
    const MireloStorage* storage = MireloInstance()->getStorage(entry->nsgStorageId);
    if (uploaderGatewayStorage(storage) &&
        !(item->IsFrameSequence() && item->totalNumberFrames > 1)) {
        entry->nsgStorageId.clear();
    }
}

// Finds the sound file for an image sequence. The item's own audio path comes first; otherwise the
// preference decides: 1 searches the folder by name, 2 takes a fixed file name, 3 takes a file
// from a set folder. An empty result means no audio.
QString MireloBulkUploaderDialog::getAudioTrack(Movie& item) {
    if (!(item.IsFrameSequence() && item.totalNumberFrames > 1)) {
        return QString();
    }
    QStringList accepted;
    for (const std::string& ext : GetApplicationState()->GetSupportedAudioExt()) {
        // Brings the extensions to the form `QFileInfo::suffix` gives, in lower case: ".WAV"
        // becomes "wav".
        QString suffix = QString::fromStdString(ext).toLower();
        if (suffix.startsWith('.')) {
            suffix.remove(0, 1);
        }
        accepted << suffix;
    }
    auto suffixAccepted = [&accepted](const QFileInfo& info) {
        return accepted.contains(info.suffix().toLower());
    };
    ApplicationState* state = GetApplicationState();
    const QFileInfo itemFile(QString::fromStdString(item.filePath));
    const QDir folder = itemFile.absoluteDir();
    QString candidate;
    if (!item.audioFilePath.empty()) {
        candidate = QString::fromStdString(item.audioFilePath);
    } else if (2 == state->fileSequenceAudio) {
        candidate = folder.filePath(QString::fromStdString(state->fileSequenceAudioFileName));
    } else if (1 == state->fileSequenceAudio) {
        const QString base =
            QString::fromStdString(enginePath(itemFile.completeBaseName()).getBaseName());
        for (const QFileInfo& info :
             folder.entryInfoList(QDir::Files | QDir::NoSymLinks, QDir::Unsorted)) {
            // The first file that fits wins. The listing is unsorted, so among several the file
            // system's order decides.
            if (info.completeBaseName().contains(base) && suffixAccepted(info)) {
                candidate = info.absoluteFilePath();
                break;
            }
        }
    } else if (3 == state->fileSequenceAudio) {
        QDir audioFolder = folder;
        // `cd` fails when the folder does not exist, which leaves the candidate empty.
        if (audioFolder.cd(QString::fromStdString(state->fileSequenceAudioDirectory))) {
            for (const QFileInfo& info :
                 audioFolder.entryInfoList(QDir::Files | QDir::NoSymLinks, QDir::Unsorted)) {
                if (suffixAccepted(info)) {
                    candidate = info.absoluteFilePath();
                    break;
                }
            }
        }
    }
    // The candidates from a set path or name have not been checked yet, so all go through the same
    // test here. An item whose own audio file is missing gets none; the preference is not tried as
    // a second choice.
    const QFileInfo found(candidate);
    if (candidate.isEmpty() || !found.exists() || !suffixAccepted(found)) {
        return QString();
    }
    return candidate;
}

// Removes the item's first entry only and resets the item's transfer if the item still exists. The
// rows are left as they are, so the caller has to refresh them.
void MireloBulkUploaderDialog::removeFileUpload(unsigned int itemId) {
    for (int i = 0; i < fileUploads.size(); ++i) {
        if (fileUploads[i]->uploadMovieIndex != itemId) {
            continue;
        }
        PlaylistController* playlist = GetPlaylistController();
        playlist->Lock();
        if (playlist->MovieIndexIsValid(itemId)) {
            playlist->GetMovie(itemId)->ResetMovieTransfer();
        }
        playlist->UnLock();
        delete fileUploads.takeAt(i);
        // Leaves at once, as `takeAt` has shifted the later entries and the loop index no longer
        // fits.
        return;
    }
}

// Removes the selected entries, or after a question all of them, in both cases limited to those
// whose transfer is not running. If the selection holds only running ones, nothing is removed and
// no question appears.
void MireloBulkUploaderDialog::deleteFiles() {
    PlaylistController* playlist = GetPlaylistController();
    auto removable = [playlist](const FileUpload* entry) {
        playlist->Lock();
        const int state = playlist->GetMovie(entry->uploadMovieIndex)->transferState;
        playlist->UnLock();
        // These four states count as not in progress; entries in any other state stay queued.
        return 0 == state || 5 == state || 6 == state || 7 == state;
    };
    // Ids are collected before anything is removed, because rows shift: with rows 1 and 2
    // selected, removing row 1 turns row 2 into row 1.
    std::vector<unsigned int> taken;
    const QModelIndexList selected =
        ui->tableWidget_uploadList->selectionModel()
            ? ui->tableWidget_uploadList->selectionModel()->selectedRows()
            : QModelIndexList();
    if (!selected.isEmpty()) {
        for (const QModelIndex& index : selected) {
            const int row = index.row();
            if (row >= 0 && row < fileUploads.size() && removable(fileUploads[row])) {
                taken.push_back(fileUploads[row]->uploadMovieIndex);
            }
        }
    } else {
        QString title = tr("Remove Transfers");
        QString text = tr("Do you want to remove all transfers not in progress?");
        QString yes = tr("Yes");
        QString no = tr("No");
        if (QMessageBox::Yes == MessageBoxes::DoubleButtonMessageBox(title, text, yes, no, false)) {
            for (const FileUpload* entry : fileUploads) {
                if (removable(entry)) {
                    taken.push_back(entry->uploadMovieIndex);
                }
            }
        }
    }
    for (unsigned int id : taken) {
        removeFileUpload(id);
        playlist->Lock();
        // An item that is not in the playlist is dropped from the movie list along with its entry;
        // one that is in the playlist stays there.
        if (playlist->MovieIndexIsValid(id) && !playlist->MovieIndexInPlaylist(id)) {
            playlist->RemoveMovieFromMovielist(id);
        }
        playlist->UnLock();
    }
    ui->tableWidget_uploadList->clearSelection();
    MainWindow* window = getMainWindow();
    if (window && window->playListDialog) {
        window->playListDialog->updatePlaylistContents();
    }
    updateUserInterface();
}

void MireloBulkUploaderDialog::updateFromCell(unsigned int itemId, FileUpload& rowCopy) {
    // Both ids have to match. Rows are reused, so a row may report a copy of an entry that is no
    // longer the item's first one, and that must not overwrite another entry.
    if (FileUpload* entry = firstEntryOf(itemId); entry && entry->uploadId == rowCopy.uploadId) {
        entry->collectionId = rowCopy.collectionId;
        entry->collectionPath = rowCopy.collectionPath;
        entry->collectionResolveState = rowCopy.collectionResolveState;
        entry->nsgStorageId = rowCopy.nsgStorageId;
        entry->storageId = rowCopy.storageId;
        entry->storageName = rowCopy.storageName;
        entry->assetName = rowCopy.assetName;
        entry->cleanUp = rowCopy.cleanUp;
        entry->audioTrackPath = rowCopy.audioTrackPath;
        entry->uploadedFileHeight = rowCopy.uploadedFileHeight;
        entry->uploadedFileCodec = rowCopy.uploadedFileCodec;
        entry->nsgFilePath = rowCopy.nsgFilePath;
    }
    // The defaults follow the edit even if no entry matched. Choosing height 720 in one row makes
    // later entries start at 720, while queued ones keep theirs. Asset name and audio track are
    // left out, as they belong to one file.
    FileUpload& defaults = defaultFileUpload;
    defaults.collectionPath = rowCopy.collectionPath;
    defaults.collectionId = rowCopy.collectionId;
    defaults.nsgStorageId = rowCopy.nsgStorageId;
    defaults.nsgFilePath = rowCopy.nsgFilePath;
    defaults.storageId = rowCopy.storageId;
    defaults.storageName = rowCopy.storageName;
    defaults.uploadedFileCodec = rowCopy.uploadedFileCodec;
    defaults.uploadedFileHeight = rowCopy.uploadedFileHeight;
    defaults.cleanUp = rowCopy.cleanUp;
    updateUserInterface();
}

void MireloBulkUploaderDialog::updateTransferStateFromCell(unsigned int itemId,
                                                           FileUpload& rowCopy) {
    // Reaches every entry of the item, unlike `updateFromCell`, and touches neither defaults nor
    // rows: the call comes from a row's own refresh.
    for (FileUpload* entry : fileUploads) {
        if (entry->uploadMovieIndex == itemId) {
            entry->assetId = rowCopy.assetId;
            entry->fileStatus = rowCopy.fileStatus;
            entry->transferEnded = rowCopy.transferEnded;
        }
    }
}

// Refreshes just the progress of the item's rows, without the rebuild and resizing of
// `updateUserInterface`.
void MireloBulkUploaderDialog::updateLoadingProgress(unsigned int itemId) {
    QTableWidget* table = ui->tableWidget_uploadList;
    for (int row = 0; row < table->rowCount(); ++row) {
        auto* cell = qobject_cast<MireloBulkUploaderCell*>(table->cellWidget(row, 0));
        if (cell && cell->fileUpload.uploadMovieIndex == itemId) {
            cell->updateLoadingProgress();
        }
    }
}

void MireloBulkUploaderDialog::invalidateUploadMovieIndex(unsigned int itemId) {
    QTableWidget* table = ui->tableWidget_uploadList;
    for (int row = 0; row < table->rowCount(); ++row) {
        auto* cell = qobject_cast<MireloBulkUploaderCell*>(table->cellWidget(row, 0));
        if (cell && cell->fileUpload.uploadMovieIndex == itemId) {
            cell->invalidateUploadMovieIndex();
            // Row and entry share the index, but the table can have more rows than the queue until
            // the next refresh. The entry stays queued; lookups by the old id no longer find it.
            if (row < fileUploads.size()) {
                fileUploads[row]->uploadMovieIndex = MovieIndex_Invalid;
            }
        }
    }
}

void MireloBulkUploaderDialog::updateUserInterface() {
    QTableWidget* table = ui->tableWidget_uploadList;
    if (fileUploads.isEmpty()) {
        ui->groupBox_background->show();
        table->hide();
        table->setRowCount(0);
        return;
    }
    ui->groupBox_background->hide();
    table->show();
    // Shrinking the table deletes the cell widgets of the surplus rows; the remaining ones are
    // reused below.
    table->setRowCount(static_cast<int>(fileUploads.size()));
    for (int row = 0; row < fileUploads.size(); ++row) {
        if (auto* cell = qobject_cast<MireloBulkUploaderCell*>(table->cellWidget(row, 0))) {
            cell->updateCellForNewFilePath(fileUploads[row]);
        } else {
            // The table takes ownership of the cell. The dialog is passed as its parent, but
            // `setCellWidget` moves it into the table.
            table->setCellWidget(row, 0, new MireloBulkUploaderCell(this, fileUploads[row]));
        }
    }
    // Resizing waits for the next pass of the event loop, when the cells have their new contents.
    // With the table as context, the call is dropped if the table is destroyed first.
    QTimer::singleShot(0, table, [table] {
        table->resizeColumnsToContents();
        table->resizeRowsToContents();
    });
}

// --- Window events and drops ---

void MireloBulkUploaderDialog::on_pushButton_cancel_clicked() {
    close();
}

void MireloBulkUploaderDialog::contextMenuEvent(QContextMenuEvent* event) {
    manifestMenu->popup(event->globalPos());
}

void MireloBulkUploaderDialog::closeEvent(QCloseEvent* event) {
    // Accepts without calling `QDialog`'s handler, which would reject the dialog. The queue is
    // left alone, so it is there when the window is shown again.
    event->accept();
}

void MireloBulkUploaderDialog::showEvent(QShowEvent* event) {
    // Brings the rows in line with the queue each time the window appears.
    updateUserInterface();
    event->accept();
}

bool MireloBulkUploaderDialog::acceptsDrag(QDragMoveEvent* event, bool fromTable) {
    return event->mimeData()->hasUrls() || fromPlaylistTable(event->source(), fromTable);
}

void MireloBulkUploaderDialog::dragEnterEvent(QDragEnterEvent* event) {
    if (acceptsDrag(event, false)) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void MireloBulkUploaderDialog::dragMoveEvent(QDragMoveEvent* event) {
    if (acceptsDrag(event, false)) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void MireloBulkUploaderDialog::dropEvent(QDropEvent* event) {
    handleDrop(event);
}

// Serves drops on the window and on the table. URLs take precedence over the source widget.
// Dropping a valid manifest, a movie and a web link loads the first, queues the second and skips
// the third.
void MireloBulkUploaderDialog::handleDrop(QDropEvent* event) {
    const QMimeData* data = event->mimeData();
    if (data->hasUrls()) {
        QList<QString> files;
        for (const QUrl& url : data->urls()) {
            QString path = url.toLocalFile();
            if (path.isEmpty()) {
                continue;
            }
            path = GetApplicationController()->CheckAndResolveSymLinks(path);
            // A JSON file that fails the manifest check is not refused but goes on with the other
            // files.
            if ("json" == QFileInfo(path).suffix().toLower() &&
                isValidManifestFile(path, nullptr)) {
                manifestLoad(path);
            } else {
                files.append(path);
            }
        }
        event->acceptProposedAction();
        addFilePaths(files);
        return;
    }
    if (fromPlaylistTable(event->source(), false)) {
        if (auto* table = dynamic_cast<PlaylistTable*>(event->source())) {
            addFromPlaylist(table->SelectedMovies());
        }
    }
}
