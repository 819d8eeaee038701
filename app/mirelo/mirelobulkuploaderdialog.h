#pragma once

#include <QDialog>
#include <QDir>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTableWidget>

#include <memory>
#include <vector>

class Movie;
class PublishFrameSequenceTask;
class QAction;
class QMenu;
class QShortcut;

namespace Ui {
class MireloBulkUploaderDialog;
}

//! One queued upload of the bulk uploader: the playlist item it uploads, the asset's name,
//! collection and storages, how its proxy is baked, where an image sequence's frames go on the
//! storage gateway, and the mirrors of the item's transfer state.
class FileUpload {
public:
    //! A new UUID without braces, codec "ProRes", height -99999 (native), no item.
    FileUpload();
    //! Every field, but a copy starts without a frame-sequence publish.
    FileUpload(const FileUpload& other);
    FileUpload& operator=(const FileUpload& other);
    ~FileUpload();

    //! Takes "cleanUp", "uploadedFileHeight" and "uploadedFileCodec"; a missing key (or one of
    //! another type) leaves its field unchanged.
    void saveSessionRead(const QJsonObject& object);
    //! The three persisted keys.
    QJsonObject saveSessionWrite() const;

    static constexpr int NativeHeight = -99999;

    QString uploadId;
    QString assetName;
    QString filePath;
    QString audioTrackPath;
    unsigned int uploadMovieIndex = 4294967295U;
    QString collectionPath;
    QString collectionId;
    //! 0 nothing to resolve, 1 waiting, 2 resolving, 3 resolved, 4 failed.
    int collectionResolveState = 0;
    QString collectionResolveError;
    QString storageId;
    QString storageName;
    QString uploadedFileCodec = "ProRes";
    QString nsgStorageId;
    QString nsgFilePath;
    QString assetId;
    bool cleanUp = false;
    bool isFrameSequence = false;
    int uploadedFileHeight = NativeHeight;
    bool transferEnded = false;
    QString fileStatus;
    bool filesAlreadyOnNsg = false;
    //! The frame-sequence publish made when the proxy is baked; the entry holds one share, the
    //! publish chain its own, so dropping the entry never frees it under steps in flight.
    std::shared_ptr<PublishFrameSequenceTask> publishTask;
    QString proxyFilePath;
};

//! One queued run of the bake tool.
struct ProcessTask {
    QString program;
    QStringList arguments;
    unsigned int movieIndex = 4294967295U;
};

//! Runs the bake tool for the bulk uploader: first in, first out, one process at a time, each
//! run tied to the playlist item whose proxy it bakes. The process runs with stdin closed; a
//! crash, a non-zero exit and a start failure all count as a failed bake, and the next run
//! starts.
class EncoderProcessManager : public QObject {
    Q_OBJECT

public:
    explicit EncoderProcessManager(QObject* parent);
    ~EncoderProcessManager() override;

    //! False (the item shows "Error missing encoder") when the program file does not exist.
    bool enqueue(QString& program, QList<QString>& arguments, unsigned int movieIndex);
    void startNext();
    void onProcessFinished(int exitCode, QProcess::ExitStatus status);

    QString program;
    QStringList arguments;
    int movieIndex = -1;
    QProcess process;
    QList<ProcessTask> queue;
    bool running = false;

private:
    void onErrorOccurred(QProcess::ProcessError error);
    void failRun();
    void readChannel(QProcess::ProcessChannel channel, const char* label);
};

//! The bulk uploader's queue table: drops of files and of the playlist panel's rows.
class MireloBulkUploaderTable : public QTableWidget {
public:
    using QTableWidget::QTableWidget;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

//! "Upload to Mirelo": the queue of bulk uploads, one editable row each, and the run that
//! bakes proxies of image sequences and publishes them with their frames, or hands files to
//! the desktop agent or the direct publish. Queues load from and export to JSON manifests.
class MireloBulkUploaderDialog : public QDialog {
    Q_OBJECT

public:
    explicit MireloBulkUploaderDialog(QWidget* parent = nullptr);
    ~MireloBulkUploaderDialog() override;

    //! The uploader while one exists (the main window makes it), else null.
    static MireloBulkUploaderDialog* current();
    //! Lets the preferences read and write the uploader's default settings, also while no
    //! uploader is made yet (the main window makes it after its first frame).
    static void InstallDefaultsHooks();

    //! Every new entry is a copy of it; the last row edit, `setDefaultStorage` and `show` with
    //! a collection change it.
    static FileUpload defaultFileUpload;

    using QDialog::show;
    //! Shows with the collection as the default destination (one leading "/" removed).
    void show(const QString& collectionId, const QString& collectionPath);
    //! The first storage for files with no mount point and method "GCS".
    void setDefaultStorage();

    void addFromPlaylist(const std::vector<unsigned int>& items);
    void addFilePaths(const QList<QString>& paths);
    void addFiles();
    void removeFileUpload(unsigned int itemId);
    void updateUserInterface();
    void updateLoadingProgress(unsigned int itemId);
    void invalidateUploadMovieIndex(unsigned int itemId);
    void updateFromCell(unsigned int itemId, FileUpload& rowCopy);
    void updateTransferStateFromCell(unsigned int itemId, FileUpload& rowCopy);
    void checkNSGSettingsForNewFile(FileUpload* entry, Movie* item);
    QString getAudioTrack(Movie& item);

    // The manifest.
    static bool isValidManifestFile(const QString& path, QString* error);
    void manifestLoad(const QString& path);
    void manifestPromptAndLoad();
    void manifestPromptAndExport();

    // The run.
    bool updateUsingAgent();
    bool checkSettingsBeforeUpload(FileUpload* entry, Movie& item);
    static bool isPathInsideDir(const QDir& dir, const QString& path, bool allowSame);
    void proxyGenComplete(unsigned int itemId);
    //! The bake tool's arguments for an entry (proxy path set on the entry, its folder made).
    QStringList bakeArguments(FileUpload* entry, Movie& item);

    //! The file drops of the dialog and the queue table.
    void handleDrop(QDropEvent* event);
    static bool acceptsDrag(QDragMoveEvent* event, bool fromTable);

    EncoderProcessManager* encoderProcessManager = nullptr;
    QList<FileUpload*> fileUploads;

public slots:
    void onManifestMenu(QAction* action);
    void on_pushButton_cancel_clicked();
    void on_pushButton_Upload_clicked();
    void deleteFiles();
    void contextMenuEvent(QContextMenuEvent* event) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    //! A copy of the default entry with an id of its own: the id names the entry's proxy folder,
    //! so two entries never share one.
    static FileUpload* newEntry();
    //! The first queued entry of the item, or null.
    FileUpload* firstEntryOf(unsigned int itemId);
    bool pathQueued(const QString& path) const;
    void appendEntryForItem(unsigned int itemId, const QString& path);
    void bakeProxy(FileUpload* entry, Movie& item);
    //! The manifest task of an entry (its colour keys from the item's profile).
    QJsonObject manifestTask(FileUpload* entry, Movie& item);
    void resolveCollections();

    Ui::MireloBulkUploaderDialog* ui = nullptr;
    QShortcut* deleteShortcut = nullptr;
    QShortcut* backspaceShortcut = nullptr;
    QMenu* manifestMenu = nullptr;
};
