#pragma once

// Every call of the Flow client to the Flow site: a `ShotgunTaskBase` carries the JSON-RPC
// body, the endpoint and the reply handler on `Shotgun`; the one `ShotgunTaskController`
// numbers it, writes the request log "flow.txt" while "shotgunEnableLogging" is on (with every
// secret masked), posts it and hands the reply text and the blind data to the handler.

#include <QAuthenticator>
#include <QList>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QObject>
#include <QSslError>
#include <QString>

#include <functional>
#include <memory>

class QNetworkAccessManager;
class Shotgun;

//! The reply handlers: reply text (empty when nothing arrived) and the request's blind data,
//! which the handler releases.
using ShotgunReplyHandler = void (Shotgun::*)(QString& reply, void* blindData);

//! The request log's form of a body: the values of "session_token", "session_id",
//! "user_password", "script_key" and "auth_token" become "<Redacted>", and every http(s)
//! address loses its query (signed links).
QString MaskForFlowLog(const QString& body);

class ShotgunTaskBase : public QObject {
    Q_OBJECT

public:
    ShotgunTaskBase() = default;
    //! A task that goes before its handler ran (its controller dropped, the program ending)
    //! releases the blind data through `releaseBlindData`, which the handler would have.
    ~ShotgunTaskBase() override;

    void SetCallback(Shotgun* target, ShotgunReplyHandler handler);
    //! Posts the request; every kind fills its body and endpoint first. The argument is unused.
    virtual void Start(int);
    void RunCallback(QString& reply);

    void* blindData = nullptr;
    //! How the blind data is released when the handler never runs; empty for none.
    std::function<void(void*)> releaseBlindData;
    bool callbackRan = false;
    int taskNumber = 0;
    QString endpointUrl;
    QString requestBody;
    Shotgun* callbackTarget = nullptr;
    ShotgunReplyHandler callback = nullptr;
};

class ShotgunTaskController : public QObject {
    Q_OBJECT

public:
    explicit ShotgunTaskController(QObject* parent = nullptr);
    ~ShotgunTaskController() override;

    static std::shared_ptr<ShotgunTaskController> instance;
    //! The controller, made on first use.
    static ShotgunTaskController* Get();

    void addTask(ShotgunTaskBase* task);

    QNetworkAccessManager* networkManager = nullptr;
    int nextTaskNumber = 0;
    //! A request still unfinished after this long is aborted and answered empty.
    int transferTimeoutMs = 60000;

public slots:
    void onFinished(QNetworkReply* reply);
    void onSSLErrors(QNetworkReply* reply, const QList<QSslError>& errors);
    void onProxyAuthenticationRequired(const QNetworkProxy& proxy, QAuthenticator* authenticator);
};

//! Test only: drops the controller, so numbering starts at 0 again.
void ResetShotgunTaskControllerForTests();
