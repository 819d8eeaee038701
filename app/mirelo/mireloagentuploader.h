#pragma once

// The asset service's desktop upload agent, reached over plain HTTP on this machine's loopback
// address: single files are handed to it (register, read the upload, start it), and its uploads
// are polled every second and mirrored into the playlist items that stand for them.

#include "app/mirelo/mirelotask.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>

class QTimer;

class MireloAgentUploader : public QObject {
    Q_OBJECT

public:
    //! The one uploader, made on first use and never deleted.
    static MireloAgentUploader* instance;
    static MireloAgentUploader* Get();

    //! agentGoneAfterMs: how long the agent may stay unreachable before the uploads handed to
    //! it end as failed (tests shorten it).
    explicit MireloAgentUploader(int agentGoneAfterMs = 30000);
    ~MireloAgentUploader() override;

    //! Hands the file to the agent for a new asset in the collection and storage (each left
    //! out when empty); the item shows the upload.
    void UploadFileToCollection(unsigned int movieIndex, const QString& filePath,
                                const QString& collectionId, const QString& storageId);
    void UploadFileError(const QString& text, unsigned int movieIndex);
    //! A status of 400 or more fails the item the context names; true then.
    bool DidRequestError(void* context, int status);

    void RegisterUploadTaskResponse(QString& replyText, void* blindData, int status,
                                    MireloReplyHeaders& headers);
    void GetUploadRequestTaskResponse(QString& replyText, void* blindData, int status,
                                      MireloReplyHeaders& headers);
    void SetStateRequestTaskResponse(QString& replyText, void* blindData, int status,
                                     MireloReplyHeaders& headers);
    void GetStatusUpdateTaskResponse(QString& replyText, void* blindData, int status,
                                     MireloReplyHeaders& headers);

    //! The agent's address: 127.0.0.1 on port 6286 ("MIRELO_AGENT_PORT" moves it, for tests).
    static QString agentUrl(const QString& path);
    static int agentPort();
    //! The listener on the agent's port belongs to this user (Linux: its uid in
    //! /proc/net/tcp and /proc/net/tcp6). Anything else on the port is not the user's agent
    //! and is sent nothing.
    static bool agentListenerIsOwn();
    //! As `agentListenerIsOwn`, read from the two tables' texts, for the uid.
    static bool listenerIsOwn(const QString& tcp, const QString& tcp6, int port, unsigned int uid);

    QTimer* statusTimer = nullptr;
    bool agentRunning = false;
    const int agentGoneAfterMs;
    //! Since the agent last answered a poll (or since the uploader was made).
    QElapsedTimer sinceAgentAnswered;

public slots:
    void onStatusUpdateTimer();

private:
    //! A poll the agent did not answer: past the limit, every upload in its hands ends.
    void agentUnreachable();
    void send(const QString& path, int method, MireloAgentUploadHandler handler, void* context,
              const QString& body = QString());
};
