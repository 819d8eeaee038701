#pragma once

// Every REST request of the asset-service client: a `MireloTask` names its URL, body, reply
// handler and blind data; the one `MireloTaskController` sends at most 50 of them in each
// second, adds the service's headers, writes the request log "mirelo.txt" while
// "mireloEnableLogging" is on, and hands each reply to the task's handler.

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QNetworkRequest>
#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>
#include <utility>

class Mirelo;
class MireloAgentUploader;
class QAuthenticator;
class QIODevice;
class QNetworkAccessManager;
class QNetworkProxy;
class QNetworkReply;

using MireloReplyHeaders = QList<std::pair<QByteArray, QByteArray>>;
//! The reply handlers: reply text, blind data, HTTP status, reply headers.
using MireloReplyHandler = void (Mirelo::*)(QString& replyText, void* blindData, int status,
                                            MireloReplyHeaders& replyHeaders);
using MireloAgentUploadHandler = void (MireloAgentUploader::*)(QString& replyText, void* blindData,
                                                               int status,
                                                               MireloReplyHeaders& replyHeaders);

//! A zero-filled block of the C heap holding the text's UTF-8 bytes and two zero bytes more;
//! the handler that receives it as blind data releases it with `free`.
char* stringToBlindData(const QString& text);

//! A handler's hold on heap-text blind data: frees it when it goes, on every path, unless it
//! was handed on with `release` (to `Mirelo::handleMireloError`, which frees it).
class MireloBlindText {
public:
    explicit MireloBlindText(void* blindData)
        : _data(static_cast<char*>(blindData)) {}
    ~MireloBlindText();
    MireloBlindText(const MireloBlindText&) = delete;
    MireloBlindText& operator=(const MireloBlindText&) = delete;

    bool isNull() const { return nullptr == _data; }
    QString text() const;
    //! The text read as a JSON object; empty when it is none.
    QJsonObject object() const;
    //! An integer member, `fallback` when absent or of another type.
    int intValue(const char* key, int fallback = -1) const;
    void* release();
    //! The integer member of blind data that stays with its owner (nothing is freed).
    static int peekInt(void* blindData, const char* key, int fallback = -1);

private:
    char* _data;
};

//! The request log's form of a reply body: the value of every member named "token",
//! "password" or "hash", or ending in "token"/"Token", and the query of every http(s) address
//! (signed links) replaced by asterisks; a zero byte ends the text.
QString MaskForRequestLog(const QString& body);

class MireloTask : public QObject {
    Q_OBJECT

public:
    MireloTask();
    ~MireloTask() override;

    void SetCallback(MireloReplyHandler handler) { mireloHandler = handler; }
    void SetAgentUploadCallback(MireloAgentUploadHandler handler) { agentUploadHandler = handler; }
    //! Queues the request: 0 POST, 1 GET, 2 PATCH, 3 PUT, 4 DELETE.
    void Start(int method);
    void RunCallback(QString& replyText, int status, MireloReplyHeaders& replyHeaders);

    void* blindData = nullptr;
    QNetworkRequest request;
    QString taskId;
    //! Body of a raw PUT or POST; closed and deleted with the task.
    QIODevice* uploadDevice = nullptr;
    //! No header of any kind is added (signed storage URLs).
    bool rawRequest = false;
    //! Set once the reply handler has run, which then owns the blind data.
    bool callbackRan = false;
    QString url;
    QString jsonBody;
    QString tempAuthToken;
    MireloReplyHandler mireloHandler = nullptr;
    MireloAgentUploadHandler agentUploadHandler = nullptr;
};

class MireloTaskController : public QObject {
    Q_OBJECT

public:
    struct QueuedTask {
        MireloTask* task = nullptr;
        int method = 0;
    };
    struct Metrics {
        int callsThisSecond = 0;
        int peakCallsPerSecond = 0;
        int totalCalls = 0;
        int queued = 0;
    };

    MireloTaskController();
    ~MireloTaskController() override;

    static std::shared_ptr<MireloTaskController> instance;
    //! The controller, made on first use.
    static MireloTaskController* Get();

    void addTask(MireloTask* task, int method);
    void dispatchTask(MireloTask* task, int method);
    void addRawPutFileRequestTask(MireloTask* task, unsigned int movieIndex);
    void addRawPostFileRequestTask(MireloTask* task);
    void resetNetworkManager();
    //! Ends the queued and running requests whose reply goes to `handler`: each is answered
    //! with status 0 and the reason "cancelled". Returns how many there were.
    int cancelRunning(MireloReplyHandler handler);
    //! Requests for `handler` queued or running.
    int pendingFor(MireloReplyHandler handler) const;
    Metrics getMetrics() const;
    void resetMetrics();

    QNetworkAccessManager* networkManager = nullptr;
    QList<QueuedTask> waitingTasks;
    QTimer dispatchTimer;
    int dispatchBudget = 50;
    int dispatchesPerSecond = 50;
    int callsThisSecond = 0;
    int peakCallsPerSecond = 0;
    int totalCalls = 0;
    //! A queued request that moves no byte for this long ends with status 0 (a stalled service
    //! never holds the window).
    int transferTimeoutMs = 60000;
    //! While a reply handler runs: why its request failed ("" when the transfer itself went
    //! well), for the messages that name a reason.
    QString replyError;
    //! While a reply handler runs: its request's address.
    QString replyUrl;
    //! Writes "Mirelo reply not understood" with the running reply's request and the reason to
    //! the program's log and the request log.
    void logUnreadableReply(const QString& reason);
    //! One line to the program's log and the request log.
    void logLine(const QString& line);

public slots:
    void dispatchNext();
    void onUploadProgress(qint64 bytesReceived, qint64 bytesTotal);
    void NetworkReply(QNetworkReply* reply);
    void onProxyAuthenticationRequired(const QNetworkProxy& proxy, QAuthenticator* authenticator);
};

//! Test only: drops the controller and its waiting tasks.
void ResetMireloTaskControllerForTests();
