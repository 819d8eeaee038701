#pragma once

// One PNG image carried to the Flow site and linked to an entity there: the site hands out an
// upload link ("/upload/api_get_upload_link_info"), the image is put to that link, and the
// stored file is linked to a Note as an attachment or to a Version as its thumbnail
// ("/upload/api_link_file"). Each step gets three attempts. The upload reports once, at the
// end, whether it got through, and then deletes itself.

#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QSslError>
#include <QString>

#include <cstdint>
#include <functional>

class QFile;
class QMutex;
class QNetworkReply;
class Shotgun;

class ShotgunS3Upload : public QObject {
    Q_OBJECT

public:
    //! The completion handler: the link step's reply (empty when the upload gave up), the
    //! blind data, the upload's `serial` and whether it gave up.
    using Callback = void (Shotgun::*)(QString& reply, void* blindData, std::int64_t serial,
                                       bool failed);

    ShotgunS3Upload();
    //! Closes and deletes the file; an upload that never called back releases its blind data
    //! through `releaseBlindData`.
    ~ShotgunS3Upload() override;

    void SetCallback(Shotgun* target, Callback handler);
    //! `retryCount` = 0, then step 0.
    void Start();
    //! Step 0: asks the site for an upload link (a new file name each attempt).
    void ObtainS3Credentials();
    //! Step 1: puts the image to the link.
    void UploaadToS3();
    //! Step 2: links the stored file to the Note `entityId` as an attachment.
    void FinaliseSendNoteAttachement();
    //! Step 2 of a thumbnail: links the stored file to the Version `entityId`.
    void FinaliseVersionThumbnail();

    //! Whether the upload goes to a Note (an attachment) or to a Version (its thumbnail).
    bool linksToNote() const;

    void* blindData = nullptr;
    //! How the blind data is released when the upload goes without calling back.
    std::function<void(void*)> releaseBlindData;
    QString siteUrl;
    QString sessionToken;
    QString filePath;
    //! Zero-based frame of the image; -1 for none.
    int frame = -1;
    //! The Note or Version the file is linked to.
    int entityId = -1;
    //! "Note" or "Version"; empty lets the frame decide (-1 a Version thumbnail).
    QString entityType;
    //! Handed back to the completion handler: which image of its owner this was.
    std::int64_t serial = -1;
    int retryCount = 0;
    Shotgun* callbackObject = nullptr;
    Callback callback = nullptr;
    QNetworkAccessManager manager;
    //! The whole reply of the link request, sent back as it came in the link step.
    QString uploadLinkInfo;
    QString uploadFileName;
    QFile* file = nullptr;
    //! 0 asking for the link, 1 putting the file, 2 linking an attachment, 3 a thumbnail.
    int state = 0;
    //! Each request's time limit.
    int transferTimeoutMs = 60000;

    //! Makes file names unique in the process: 0 to 4094, then 0 again.
    static int shotgunUploadCounter;
    static QMutex* shotgunUploadCounterMutux;

    //! Test only: deletes every upload in flight, none calling back.
    static void DropAllForTests();

public slots:
    void onFinished(QNetworkReply* reply);
    void onSSLErrors(QNetworkReply* reply, const QList<QSslError>& errors);

private:
    void postForm(const QString& path, const QList<std::pair<QString, QString>>& fields);
    //! One more failed attempt of the current step: the step again, or the end after three.
    void failAttempt();
    void finish(QString& reply, bool failed);
    bool connected = false;
    bool calledBack = false;
};
