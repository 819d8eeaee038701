/*
 * Shows which local folder one storage is mounted to and lets the user change it, restore the
 * default or open the folder. The dialog keeps just the storage id and looks the storage up in the
 * client at each use, so a storage missing from the list is handled every time. Change and restore
 * write to the client at once, and updateUI then reads the result back.
 */
#include "app/mirelo/mirelomountpointdialog.h"

#include "app/dialogs/kvfiledialog.h"
#include "app/dialogs/messageboxes.h"
#include "app/mirelo/mirelo.h"

#include "ui_mirelomountpointdialog.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

MireloMountPointDialog::MireloMountPointDialog(QWidget* parent, const QString& storageId)
    : QDialog(parent)
    , storageId(storageId)
    , ui(new Ui::MireloMountPointDialog) {
    ui->setupUi(this);
    setFixedSize(537, 130);
    // Comes last, as it needs the widgets made by setupUi.
    updateUI();
}

MireloMountPointDialog::~MireloMountPointDialog() {
    delete ui;
}

// Falls back to the id, so the messages still name something when the storage is not in the list.
QString MireloMountPointDialog::storageName() const {
    const MireloStorage* storage = MireloInstance()->getStorage(storageId);
    return storage ? storage->name : storageId;
}

// Restore is offered only while the folder in use differs from the storage's own mount point; with
// both equal there is nothing to undo.
void MireloMountPointDialog::updateUI() {
    Mirelo* service = MireloInstance();
    const MireloStorage* storage = service->getStorage(storageId);
    const QString mountPoint = storage ? service->getLocalMountPoint(storage) : QString();
    ui->label_message->setText(tr("%1 is currently mounted to:").arg(storageName()));
    ui->label_filePath->setText(mountPoint);
    // A storage the list does not hold has nothing to change, open or restore.
    ui->pushButton_restore->setEnabled(storage && mountPoint != storage->mountPoint);
    ui->pushButton_change->setEnabled(storage != nullptr);
    ui->pushButton_openFolder->setEnabled(storage != nullptr);
}

void MireloMountPointDialog::on_pushButton_change_clicked() {
    const QString folder = KVFileDialog::getExistingDirectory(
        this, tr("Select Mount Point"), QString(),
        QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks |
            QFileDialog::DontUseNativeDialog);
    // Empty when the folder selection was cancelled; the present mount point then stays.
    if (folder.isEmpty()) {
        return;
    }
    MireloInstance()->addLocalMountPoint(storageId, folder);
    QString title = tr("Local Mount Point For %1").arg(storageName());
    QString text = tr("The local mount point was successfully changed");
    MessageBoxes::SingleButtonMessageBox(title, text, false);
    updateUI();
}

void MireloMountPointDialog::on_pushButton_restore_clicked() {
    MireloInstance()->removeLocalMountPoint(storageId);
    QString title = tr("Local Mount Point For %1").arg(storageName());
    QString text = tr("The local mount point was successfully restored to its default setting");
    MessageBoxes::SingleButtonMessageBox(title, text, false);
    updateUI();
}

void MireloMountPointDialog::on_pushButton_openFolder_clicked() {
    Mirelo* service = MireloInstance();
    const MireloStorage* storage = service->getStorage(storageId);
    const QString mountPoint = storage ? service->getLocalMountPoint(storage) : QString();
    // Covers both an unknown storage and one with no mount point.
    if (mountPoint.isEmpty()) {
        return;
    }
    // Checked at the click, because the folder may have gone since the dialog was filled; a plain
    // file at that path is refused too.
    if (QFileInfo(mountPoint).isDir()) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(mountPoint));
        return;
    }
    QString title = tr("NSG Mount Point Error");
    QString text = tr("NSG mount point folder does not exist");
    MessageBoxes::SingleButtonMessageBox(title, text, false);
}

// Rolls nothing back: changes were already handed to the client when made. The dialog's result is
// Accepted.
void MireloMountPointDialog::on_pushButton_cancel_clicked() {
    accept();
}
