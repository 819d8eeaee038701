#pragma once

// Every request of the tracking-service client: an `OrvaneTask` carries a JSON operation list for
// the service's "/api" (POST) or a prepared raw GET or PUT, the blind data and the reply handler;
// the one `OrvaneTaskController` sends it, numbers it, writes the request log "orvane.txt" while
// "orvaneEnableLogging" is on, and hands the reply body to the handler.

#include <QNetworkRequest>
#include <QObject>
#include <QString>

#include <memory>
#include <vector>

class Orvane;
class QAuthenticator;
class QIODevice;
class QNetworkAccessManager;
class QNetworkProxy;
class QNetworkReply;

//! A reply handler of the client: reply text (empty when nothing came), blind data.
using OrvaneReplyHandler = void (Orvane::*)(QString& reply, void* blindData);

//! Blind-data releases for `OrvaneTask::releaseBlindData`: a buffer of `stringToBlindData`
//! (`free`) or a record made with `new`.
void releaseBlindText(void* data);
template <typename Record>
void releaseBlindRecord(void* data) {
    delete static_cast<Record*>(data);
}

//! The operation list with one query operation for the expression, compact JSON.
QString setupQueryString(QString& expression);
//! One query operation per expression, in order; "[]" for none.
QString setupBatchQueryString(std::vector<QString>& expressions);

class OrvaneTask : public QObject {
    Q_OBJECT

public:
    OrvaneTask();
    ~OrvaneTask() override;

    void SetCallback(OrvaneReplyHandler handler) { callback = handler; }
    //! Sends the task as a POST of `query`; the argument has no effect.
    void Start(int unused = 0);
    void RunCallback(QString& reply);

    void* blindData = nullptr;
    //! Releases `blindData` when the task goes without its handler having run (no reply came,
    //! or the network manager was replaced); once the handler has run it owns the data. Null
    //! for data carried in the pointer itself.
    void (*releaseBlindData)(void*) = nullptr;
    bool callbackRan = false;
    //! The prepared request of a raw GET or PUT.
    QNetworkRequest request;
    //! The body of a raw PUT; closed and deleted with the task.
    QIODevice* uploadDevice = nullptr;
    int taskNumber = 0;
    //! The operation list a POST sends.
    QString query;
    OrvaneReplyHandler callback = nullptr;
    //! How the transfer ended, set before the handler runs: the reply's network error
    //! (`QNetworkReply::NetworkError`, 0 none) and HTTP status (0 when none came).
    int networkError = 0;
    int httpStatus = 0;
    //! No network error and a 2xx status.
    bool succeeded() const { return 0 == networkError && httpStatus >= 200 && httpStatus < 300; }
};

class OrvaneTaskController : public QObject {
    Q_OBJECT

public:
    explicit OrvaneTaskController(QObject* parent = nullptr);
    ~OrvaneTaskController() override;

    static std::shared_ptr<OrvaneTaskController> instance;

    void resetNetworkManager();
    void addTask(OrvaneTask* task);
    void addRawGetRequestTask(OrvaneTask* task);
    void addRawPutFileRequestTask(OrvaneTask* task);

    //! The task whose handler is running; null outside a handler.
    OrvaneTask* answeringTask() const { return answering; }

    int taskCount = 0;
    QNetworkAccessManager* networkManager = nullptr;
    //! A transfer that gets no data for this long is ended; its handler gets an empty body.
    int transferTimeoutMs = 60000;

public slots:
    void NetworkReply(QNetworkReply* reply);
    void onProxyAuthenticationRequired(const QNetworkProxy& proxy, QAuthenticator* authenticator);

private:
    QNetworkReply* send(OrvaneTask* task, QNetworkRequest& request, int method);
    OrvaneTask* answering = nullptr;
};

//! The controller, made on first use.
OrvaneTaskController* GetOrvaneTaskController();

//! Test only: drops the controller (replies still under way reach no handler).
void ResetOrvaneTaskControllerForTests();
