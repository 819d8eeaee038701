#pragma once

// The records of a publish in progress: a local file becoming a new asset of the asset service
// (`PublishFileTask`), and an image sequence's frames joining that asset on a storage gateway
// (`PublishFrameSequenceTask`), with the runnables that checksum and copy off the GUI thread.
// Requests and runnables name a publish by its number (`publishId`), looked up in the client's
// table of running publishes, so a reply or a result that arrives after its publish ended finds
// nothing and does nothing.

#include <QPointer>
#include <QRunnable>
#include <QString>

#include <memory>
#include <vector>

class Mirelo;

//! The common root of both kinds of publish.
class PublishTaskBase {
public:
    virtual ~PublishTaskBase();
};

//! One frame of a sequence publish.
struct PublishFrameItem {
    //! Registered, and copied to the gateway or already there.
    bool copied = false;
    //! Absolute, with native separators.
    QString path;
};

//! One sequence publish into the asset that the file chain made of its proxy. Held by its
//! owner (a bulk-upload entry), by the file publish and by the running sequence chain.
class PublishFrameSequenceTask : public PublishTaskBase {
public:
    QString assetId;
    QString formatId;
    QString versionId;
    QString proxyFileId;
    QString fileSetId;
    QString title;
    QString storageId;
    QString baseDirectory;
    QString collectionId;
    //! The local folder under the storage's mount point that receives the frames.
    QString copyDestinationFolder;
    //! That folder relative to the mount point.
    QString directoryPath;
    bool framesAlreadyOnStorage = false;
    bool failed = false;
    std::vector<PublishFrameItem> frames;
    int movieId = -1;

    //! Movie id -1, texts empty, flags false; the frames stay.
    void clear();
    //! Every frame is copied; true for no frame.
    bool allCopiesDone() const;
};

//! One file publish, owned by its chain.
class PublishFileTask : public PublishTaskBase {
public:
    QString fileId;
    QString fileSetId;
    QString assetId;
    QString formatId;
    QString versionId;
    QString storageId;
    QString baseDirectory;
    QString collectionId;
    //! The sequence published into the same asset after this file; empty for a plain file.
    std::shared_ptr<PublishFrameSequenceTask> frameSequenceTask;
    unsigned int movieId = 0;
    QString title;
    QString localFilePath;
    QString checksum;
    bool deleteLocalFileWhenDone = false;
    //! The number requests and runnables name this publish by.
    quint64 publishId = 0;
};

//! The running stage of a sequence publish; released when the stage ends, done or failed.
struct PublishSequenceContext {
    std::shared_ptr<PublishFrameSequenceTask> task;
    unsigned int movieId = 0;
    quint64 publishId = 0;
};

//! What a frame registration's reply needs.
struct FrameRegistrationContext {
    quint64 sequenceContext = 0;
    QString framePath;
};

//! The MD5 of a file on the publish pool; the lower-case hexadecimal digest (empty when the file
//! cannot be read) goes back to the GUI thread: to `Mirelo::publishFilePostMd5`, or for a frame
//! to `Mirelo::registerPublishedFile`.
class PublishMD5FrameTask : public QRunnable {
public:
    void addMD5FrameTask(const QString& filePath, quint64 context, bool isFrame);
    void run() override;
    //! The digest of the file; empty when it cannot be opened or read.
    static QString fileMd5(const QString& filePath);

    QString filePath;
    quint64 context = 0;
    bool isFrame = false;
    //! The client the result goes to; a client gone meanwhile gets nothing.
    QPointer<Mirelo> client;
};

//! Copies a frame into the gateway folder on the publish pool (an existing file of the name is
//! kept); `Mirelo::finaliseFileCopy` learns on the GUI thread whether a file of the frame's size
//! lies there afterwards.
class PublishCopyFrameTask : public QRunnable {
public:
    void addCopyFrameTask(const QString& filePath, const QString& destinationFolder,
                          quint64 context);
    void run() override;

    QString filePath;
    QString destinationFolder;
    quint64 context = 0;
    QPointer<Mirelo> client;
};

//! An address from the service that the publish may send to: http or https only.
bool IsPublishUploadUrl(const QString& url);
