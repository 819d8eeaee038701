#pragma once

#include <QDialog>
#include <QList>
#include <QString>

#include <vector>

//! The asset service's bulk uploader. Until its subsystem is built: a stand-in dialog (its one line
//! and a Close button) titled "Bulk Uploader".
class MireloBulkUploaderDialog : public QDialog {
    Q_OBJECT

public:
    explicit MireloBulkUploaderDialog(QWidget* parent = nullptr);

    // Until the uploader is built: the items queued from the playlist and the uploads
    // forgotten are recorded, in order.
    void addFromPlaylist(const std::vector<unsigned int>& itemIds) {
        queued.insert(queued.end(), itemIds.begin(), itemIds.end());
    }
    void removeFileUpload(unsigned int itemId) { removed.push_back(itemId); }
    //! Files from disk to upload, recorded until the uploader is built.
    void addFilePaths(QList<QString>& paths) { filePaths.append(paths); }
    QList<QString> filePaths;
    void updateUserInterface() {}
    //! Picks the default upload storage from the client's list; counted until the uploader is
    //! built.
    void setDefaultStorage() { ++defaultStorageChoices; }
    int defaultStorageChoices = 0;

    //! A published item left the playlist; recorded until the uploader is built.
    void invalidateUploadMovieIndex(unsigned int itemId) { invalidated.push_back(itemId); }
    //! Refreshes an item's row; recorded until the uploader is built.
    void updateLoadingProgress(unsigned int itemId) { refreshed.push_back(itemId); }
    std::vector<unsigned int> invalidated;
    std::vector<unsigned int> refreshed;

    std::vector<unsigned int> queued;
    std::vector<unsigned int> removed;
    //! Shows the uploader with the collection as the default destination.
    void show(const QString& collectionId, const QString& collectionPath) {
        destinationId = collectionId;
        destinationPath = collectionPath;
        QDialog::show();
    }
    using QDialog::show;
    QString destinationId;
    QString destinationPath;
};
