/*
 * Shows and edits one pending upload as a row widget. The row works on its own copy of a
 * FileUpload, taken from the caller's entry. Edits made in the widgets go into that copy and then
 * through reportEdit to the enclosing MireloBulkUploaderDialog. Transfer state comes the other
 * way: updateLoadingProgress reads it from the playlist item behind uploadMovieIndex and passes it
 * to the dialog. Code that fills widgets blocks the signals of its combo boxes, because the slots
 * on those signals would otherwise write half-built values back into the copy.
 */
#include "app/mirelo/mirelobulkuploadercell.h"

#include "ui_mirelobulkuploadercell.h"

#include "app/core/applicationstate.h"
#include "app/dialogs/kvfiledialog.h"
#include "app/mainwindow/mainwindow.h"
#include "app/media/movie.h"
#include "app/mirelo/mirelo.h"
#include "app/mirelo/mirelobrowserdialog.h"
#include "app/mirelo/mirelocollectionbrowser.h"
#include "app/playlist/playlistcontroller.h"
#include "app/playlist/playlistdialog.h"

#include <QIcon>
#include <QSignalBlocker>

namespace {

// Accepts a null storage and answers false, so callers can hand over the result of getStorage
// unchecked.
bool cellGatewayStorage(const MireloStorage* storage) {
    return storage && "FILES" == storage->purpose && "FILE" == storage->method;
}

} // namespace

MireloBulkUploaderCell::MireloBulkUploaderCell(QWidget* parent, FileUpload* entry)
    : QWidget(parent)
    , ui(new Ui::MireloBulkUploaderCell) {
    // The generated setup also connects slots named on_object_signal, so renaming such a slot or
    // its widget silently breaks the connection.
    ui->setupUi(this);
    ui->comboBox_nsgFileStorage->clear();
    ui->comboBox_uploadedFileStorage->clear();
    {
        // Adding the first item to an empty combo box makes it current and emits
        // currentIndexChanged. Unblocked, the height slot would store 480 and report it before the
        // entry has been copied in.
        const QSignalBlocker heightBlock(ui->combo_uploadedFileHeight);
        const QSignalBlocker codecBlock(ui->comboBox_uploadFileCodec);
        for (int height : {480, 720, 1080, 1440, 2160, 4320}) {
            ui->combo_uploadedFileHeight->addItem(QString::number(height), height);
        }
        // The slots and findData work with the item data, not the label, so the translated text
        // can change freely while the stored height stays FileUpload::NativeHeight.
        ui->combo_uploadedFileHeight->addItem(tr("Native"), FileUpload::NativeHeight);
        ui->comboBox_uploadFileCodec->addItem("MPEG", QString());
        for (const char* codec :
             {"ProRes", "ProRes_Proxy", "ProRes_LT", "ProRes_HQ", "AV1", "VP9"}) {
            ui->comboBox_uploadFileCodec->addItem(codec, QString(codec));
        }
        // Preselection for display only: with signals blocked the copy is not touched. It stays
        // visible when the entry's own height or codec is not in the list.
        ui->combo_uploadedFileHeight->setCurrentText(tr("Native"));
        ui->comboBox_uploadFileCodec->setCurrentText("ProRes");
    }
    ui->label_filesAlreadyOnNSG->setStyleSheet("QLabel::disabled { color: gray }");
    ui->label_audioTrack->setStyleSheet("QLabel::disabled { color: gray }");
    ui->label_filePath->setStyleSheet("QLabel:disabled { color: gray }");
    ui->label_fileCollection->setStyleSheet(
        "border-style: solid; border-color:rgb(53,55,52); border-width:1px;");
    ui->label_fileCollection->setClickable(true);
    // Connected by hand because the slot name does not pair an object with a signal, so the
    // connection by name cannot find it.
    connect(ui->label_fileCollection, &ElidedLabel::clicked, this,
            &MireloBulkUploaderCell::on_changeFileCollection);
    updateCellForNewFilePath(entry);
}

MireloBulkUploaderCell::~MireloBulkUploaderCell() {
    // Frees only the struct of pointers; the widgets it points to are children of this cell and
    // are deleted by QWidget.
    delete ui;
}

// Walks up the parent chain because the cell may sit several container widgets below the dialog.
// The search runs anew on each call, so reparenting needs no extra work; callers must handle a
// null result for a cell outside a dialog.
MireloBulkUploaderDialog* MireloBulkUploaderCell::dialog() const {
    for (QObject* up = parent(); up; up = up->parent()) {
        if (auto* found = qobject_cast<MireloBulkUploaderDialog*>(up)) {
            return found;
        }
    }
    return nullptr;
}

// Copies field by field, then redraws. The entry must not be null, is only read and is not kept,
// so later changes to it reach the row only through another call. A field added to FileUpload
// arrives here only once it is listed.
void MireloBulkUploaderCell::updateCellForNewFilePath(FileUpload* entry) {
    FileUpload& copy = fileUpload;
    copy.uploadId = entry->uploadId;
    copy.assetName = entry->assetName;
    copy.filePath = entry->filePath;
    copy.audioTrackPath = entry->audioTrackPath;
    copy.uploadMovieIndex = entry->uploadMovieIndex;
    copy.collectionId = entry->collectionId;
    copy.collectionPath = entry->collectionPath;
    copy.collectionResolveState = entry->collectionResolveState;
    copy.collectionResolveError = entry->collectionResolveError;
    copy.storageId = entry->storageId;
    copy.uploadedFileCodec = entry->uploadedFileCodec;
    copy.nsgStorageId = entry->nsgStorageId;
    copy.nsgFilePath = entry->nsgFilePath;
    copy.assetId = entry->assetId;
    copy.cleanUp = entry->cleanUp;
    copy.isFrameSequence = entry->isFrameSequence;
    copy.uploadedFileHeight = entry->uploadedFileHeight;
    copy.transferEnded = entry->transferEnded;
    copy.fileStatus = entry->fileStatus;
    copy.filesAlreadyOnNsg = entry->filesAlreadyOnNsg;
    UpdateUserInterface();
}

void MireloBulkUploaderCell::UpdateUserInterface() {
    const FileUpload& copy = fileUpload;
    const bool sequence = copy.isFrameSequence;
    // A row can be edited only while it has neither an asset id nor a status text; a status such
    // as "Uploading: 40%" greys out the inputs. This uses the values held on entry, before
    // updateLoadingProgress refreshes them at the end.
    const bool editable = copy.assetId.isEmpty() && copy.fileStatus.isEmpty();
    ui->goupBox_file->show();
    ui->label_filePath->setText(copy.filePath);
    ui->label_fileCollection->setText("/" + copy.collectionPath);
    {
        const QSignalBlocker block(ui->lineEdit_assetName);
        ui->lineEdit_assetName->setText(copy.assetName);
    }
    setUpdateStorageMenu(sequence, editable);

    for (QWidget* widget : {static_cast<QWidget*>(ui->label_nsgFileStorage),
                            static_cast<QWidget*>(ui->label_cleanup_files),
                            static_cast<QWidget*>(ui->checkBox_cleanup_files),
                            static_cast<QWidget*>(ui->label_uploadedFileHeight),
                            static_cast<QWidget*>(ui->combo_uploadedFileHeight),
                            static_cast<QWidget*>(ui->label_uploadFileCodec),
                            static_cast<QWidget*>(ui->comboBox_uploadFileCodec)}) {
        widget->setVisible(sequence);
    }
    // For a frame sequence exactly one of these two is visible: the storage menu, or the label
    // saying the files are already there. For other files both are hidden.
    ui->comboBox_nsgFileStorage->setVisible(sequence && !copy.filesAlreadyOnNsg);
    ui->label_filesAlreadyOnNSG->setVisible(sequence && copy.filesAlreadyOnNsg);
    const bool audio = sequence && !copy.audioTrackPath.isEmpty();
    ui->label_audio_track_title->setVisible(audio);
    ui->label_audioTrack->setVisible(audio);

    if (sequence) {
        {
            const QSignalBlocker block(ui->comboBox_uploadFileCodec);
            const int codec = ui->comboBox_uploadFileCodec->findData(copy.uploadedFileCodec);
            // findData gives -1 for a codec not in the list; the selection then stays as it was
            // and the copy keeps its value.
            if (codec >= 0) {
                ui->comboBox_uploadFileCodec->setCurrentIndex(codec);
            }
        }
        {
            const QSignalBlocker block(ui->combo_uploadedFileHeight);
            const int height = ui->combo_uploadedFileHeight->findData(copy.uploadedFileHeight);
            if (height >= 0) {
                ui->combo_uploadedFileHeight->setCurrentIndex(height);
            }
        }
        {
            const QSignalBlocker block(ui->checkBox_cleanup_files);
            ui->checkBox_cleanup_files->setChecked(copy.cleanUp);
        }
        ui->label_audioTrack->setText(copy.audioTrackPath);
    }

    for (QWidget* widget :
         {static_cast<QWidget*>(ui->label_filesAlreadyOnNSG),
          static_cast<QWidget*>(ui->lineEdit_assetName),
          static_cast<QWidget*>(ui->combo_uploadedFileHeight),
          static_cast<QWidget*>(ui->checkBox_cleanup_files),
          static_cast<QWidget*>(ui->label_fileCollection),
          static_cast<QWidget*>(ui->label_audioTrack), static_cast<QWidget*>(ui->label_filePath),
          static_cast<QWidget*>(ui->comboBox_nsgFileStorage),
          static_cast<QWidget*>(ui->comboBox_uploadedFileStorage),
          static_cast<QWidget*>(ui->lineEdit_nsgFilePath),
          static_cast<QWidget*>(ui->pushButton_nsgFilePath),
          static_cast<QWidget*>(ui->comboBox_uploadFileCodec)}) {
        widget->setEnabled(editable);
    }

    // The destination folder applies only to a sequence whose chosen storage has purpose FILES and
    // method FILE. An id that getStorage resolves to null hides the row too.
    const bool folderRow =
        sequence && cellGatewayStorage(MireloInstance()->getStorage(copy.nsgStorageId));
    ui->label_nsgFilePath->setVisible(folderRow);
    ui->lineEdit_nsgFilePath->setVisible(folderRow);
    ui->pushButton_nsgFilePath->setVisible(folderRow);
    if (folderRow) {
        ui->lineEdit_nsgFilePath->setText(copy.nsgFilePath);
        ui->pushButton_nsgFilePath->setIcon(QIcon(MainWindow::GetGraphicForMode(
            editable ? ":/Resources/disk.svg" : ":/Resources/disk_grey.svg")));
    }
    ui->pushButtonStatusClearFile->setVisible(copy.transferEnded);
    updateLoadingProgress();
}

// Rebuilds both storage menus from the client's current list and reselects the ids held in the
// copy. The editable flag only picks the normal or grey icons; enabling the boxes is left to
// UpdateUserInterface.
void MireloBulkUploaderCell::setUpdateStorageMenu(bool listGatewayStorages, bool editable) {
    Mirelo* mirelo = MireloInstance();
    {
        QComboBox* combo = ui->comboBox_nsgFileStorage;
        // Without the blocker, clear() would emit index -1, and the slot would empty nsgStorageId
        // and nsgFilePath before the loop below could reselect them.
        const QSignalBlocker block(combo);
        combo->clear();
        if (listGatewayStorages) {
            const QIcon icon(editable ? ":/Resources/storage.svg" : ":/Resources/storage_grey.svg");
            for (const MireloStorage& storage : mirelo->storages) {
                if (cellGatewayStorage(&storage)) {
                    combo->addItem(icon, storage.name, storage.id);
                }
            }
        }
        combo->addItem(tr("Leave in place"), QString());
        for (int i = 0; i < combo->count(); ++i) {
            if (combo->itemData(i).toString() == fileUpload.nsgStorageId) {
                combo->setCurrentIndex(i);
            }
        }
    }
    QComboBox* combo = ui->comboBox_uploadedFileStorage;
    // Same danger here: an unblocked clear() would wipe storageId before findData looks for it.
    const QSignalBlocker block(combo);
    combo->clear();
    const QIcon icon(editable ? ":/Resources/cloud.svg" : ":/Resources/cloud_grey.svg");
    for (const MireloStorage& storage : mirelo->storages) {
        // Upload targets are the FILES storages without a mount point; one with a mount point is
        // left out of this menu.
        if ("FILES" == storage.purpose && storage.mountPoint.isEmpty()) {
            combo->addItem(icon, storage.name, storage.id);
        }
    }
    const int chosen = combo->findData(fileUpload.storageId);
    if (chosen >= 0) {
        combo->setCurrentIndex(chosen);
    }
}

// Refreshes status, asset id and error flag from the playlist item. With an invalid index the copy
// keeps its last values, and these are still shown.
void MireloBulkUploaderCell::updateLoadingProgress() {
    FileUpload& copy = fileUpload;
    PlaylistController* playlist = GetPlaylistController();
    if (playlist->MovieIndexIsValid(copy.uploadMovieIndex)) {
        playlist->Lock();
        Movie* item = playlist->GetMovie(copy.uploadMovieIndex);
        copy.fileStatus.clear();
        // The item's own text wins over the state. Without text, state 2 at progress 40 gives
        // "Uploading: 40%", and states other than 2 and 3 leave the status empty.
        if (!item->transferStatusText.isEmpty()) {
            copy.fileStatus = item->transferStatusText;
        } else if (3 == item->transferState) {
            copy.fileStatus = tr("Downloading: %1%").arg(item->transferProgress);
        } else if (2 == item->transferState) {
            copy.fileStatus = tr("Uploading: %1%").arg(item->transferProgress);
        }
        copy.assetId = QString::fromStdString(item->mireloAssetId);
        copy.transferEnded = item->transferStatusIsError;
        // Everything needed is in the copy by now, so the lock is released before calling into the
        // dialog.
        playlist->UnLock();
        if (MireloBulkUploaderDialog* owner = dialog()) {
            owner->updateTransferStateFromCell(copy.uploadMovieIndex, copy);
        }
    }
    ui->pushButtonStatusClearFile->setVisible(copy.transferEnded);
    ui->label_fileStatus->setText(copy.fileStatus);
}

// Takes a last snapshot while the index still leads to the item, then cuts the link. In the
// reverse order the final status and asset id would be missed.
void MireloBulkUploaderCell::invalidateUploadMovieIndex() {
    updateLoadingProgress();
    fileUpload.uploadMovieIndex = MovieIndex_Invalid;
}

// Sends the whole copy, with uploadMovieIndex as the key; does nothing when the cell has no dialog
// above it.
void MireloBulkUploaderCell::reportEdit() {
    if (MireloBulkUploaderDialog* owner = dialog()) {
        owner->updateFromCell(fileUpload.uploadMovieIndex, fileUpload);
    }
}

void MireloBulkUploaderCell::on_changeFileCollection() {
    MainWindow* window = getMainWindow();
    if (!window || !window->mireloCollectionBrowser) {
        return;
    }
    MireloCollectionBrowser* browser = window->mireloCollectionBrowser;
    // The browser runs modally, and anything but acceptance leaves the row unchanged.
    if (QDialog::Accepted != browser->exec()) {
        return;
    }
    fileUpload.collectionId = browser->selectedCollectionId;
    QString path = browser->selectedCollectionPath;
    // Stored paths have no leading slash but end with one: "/Show/Day1" becomes "Show/Day1/",
    // which UpdateUserInterface displays as "/Show/Day1/". The root "/" becomes an empty path and
    // is shown as "/".
    if (path.startsWith('/')) {
        path.remove(0, 1);
    }
    if (!path.isEmpty() && !path.endsWith('/')) {
        path += '/';
    }
    fileUpload.collectionPath = path;
    fileUpload.collectionResolveState = fileUpload.collectionId.isEmpty() ? 0 : 3;
    reportEdit();
    UpdateUserInterface();
}

void MireloBulkUploaderCell::on_pushButtonStatusClearFile_clicked() {
    PlaylistController* playlist = GetPlaylistController();
    const unsigned int id = fileUpload.uploadMovieIndex;
    if (playlist->MovieIndexIsValid(id)) {
        playlist->Lock();
        // The playlist item must be reset first: UpdateUserInterface below ends in
        // updateLoadingProgress, which would otherwise bring the old status and error flag back
        // from it.
        playlist->GetMovie(id)->ResetMovieTransfer();
        playlist->UnLock();
        MainWindow* window = getMainWindow();
        if (window && window->playListDialog) {
            window->playListDialog->updateLoadingProgress(id);
        }
    }
    // Also clears the copy itself, which is the only source of the status once the index is
    // invalid. An empty status makes the row editable again if it has no asset id.
    fileUpload.fileStatus.clear();
    fileUpload.transferEnded = false;
    if (MireloBulkUploaderDialog* owner = dialog()) {
        owner->updateTransferStateFromCell(id, fileUpload);
    }
    UpdateUserInterface();
}

// Runs on Enter or when the field loses focus, not on each keystroke, so the dialog gets finished
// names only.
void MireloBulkUploaderCell::on_lineEdit_assetName_editingFinished() {
    fileUpload.assetName = ui->lineEdit_assetName->text();
    reportEdit();
}

void MireloBulkUploaderCell::on_checkBox_cleanup_files_stateChanged(int state) {
    fileUpload.cleanUp = Qt::Checked == state;
    reportEdit();
}

void MireloBulkUploaderCell::on_pushButton_nsgFilePath_clicked() {
    MainWindow* window = getMainWindow();
    QWidget* parent = window ? static_cast<QWidget*>(window->mireloBrowserDialog) : nullptr;
    // DontResolveSymlinks keeps the folder path as the user picked it instead of replacing it with
    // the link's target.
    QFileDialog::Options options = QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks;
    if (!GetApplicationState()->useNativeFileDialog) {
        options |= QFileDialog::DontUseNativeDialog;
    }
    const QString folder = KVFileDialog::getExistingDirectory(
        parent, tr("Select Destination on NSG"), fileUpload.nsgFilePath, options);
    // An empty result means the dialog was cancelled; the former folder stays.
    if (folder.isEmpty()) {
        return;
    }
    fileUpload.nsgFilePath = folder;
    reportEdit();
}

void MireloBulkUploaderCell::on_comboBox_nsgFileStorage_currentIndexChanged(int index) {
    Mirelo* mirelo = MireloInstance();
    fileUpload.nsgStorageId = ui->comboBox_nsgFileStorage->itemData(index).toString();
    if (const MireloStorage* storage = mirelo->getStorage(fileUpload.nsgStorageId);
        storage && !fileUpload.nsgStorageId.isEmpty()) {
        // Picking a storage resets the destination to its local mount point, replacing a folder
        // chosen earlier. "Leave in place" has no storage behind it and clears the folder.
        fileUpload.nsgFilePath = mirelo->getLocalMountPoint(storage);
    } else {
        fileUpload.nsgFilePath.clear();
    }
    reportEdit();
}

void MireloBulkUploaderCell::on_comboBox_uploadFileCodec_currentIndexChanged(int index) {
    fileUpload.uploadedFileCodec = ui->comboBox_uploadFileCodec->itemData(index).toString();
    reportEdit();
}

void MireloBulkUploaderCell::on_comboBox_uploadedFileStorage_currentIndexChanged(int index) {
    fileUpload.storageId = ui->comboBox_uploadedFileStorage->itemData(index).toString();
    // The menu items carry only the id, so the matching name is looked up here to keep the pair
    // together; if no storage matches, the former name stays.
    for (const MireloStorage& storage : MireloInstance()->storages) {
        if (storage.id == fileUpload.storageId) {
            fileUpload.storageName = storage.name;
            break;
        }
    }
    reportEdit();
}

void MireloBulkUploaderCell::on_combo_uploadedFileHeight_currentIndexChanged(int index) {
    // Reads the number from the item data, so "Native" yields FileUpload::NativeHeight and not a
    // failed conversion of its label.
    fileUpload.uploadedFileHeight = ui->combo_uploadedFileHeight->itemData(index).toInt();
    reportEdit();
}

void MireloBulkUploaderCell::on_lineEdit_nsgFilePath_editingFinished() {
    // Takes typed text as it stands, without checking that the folder exists.
    fileUpload.nsgFilePath = ui->lineEdit_nsgFilePath->text();
    reportEdit();
}
