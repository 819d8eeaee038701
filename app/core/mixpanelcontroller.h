#pragma once

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>
#include <mutex>

class QNetworkAccessManager;
class QTimer;

//! Usage analytics: events and profile updates queued in memory and sent in batches of at most
//! 50 every 5 seconds over HTTPS. A batch that fails goes back to the head of its queue in its
//! own order and leaves again with a later flush. City and country come from one IP-geolocation
//! look-up at start. GUI thread only; the mutex guards the two queues.
class MixPanelController : public QObject {
    Q_OBJECT

public:
    MixPanelController();
    ~MixPanelController() override;

    static std::shared_ptr<MixPanelController> instance;

    //! Stores the project token, settles the installation's anonymous id ("mixPanelAnonymousId")
    //! and asks the geolocation service where this machine is.
    void initialize(const QString& token);
    //! Events are sent under this id from now on.
    void identify(const QString& id);
    //! Queues "$create_alias" from the anonymous id to `id`.
    void alias(const QString& id);
    void trackEvent(const QString& name, QJsonObject properties);
    void setUserProperties(QJsonObject properties);
    void enqueueEvent(const QJsonObject& event);
    void enqueueProfile(const QJsonObject& profile);

    //! The project token of this deployment (a setting of the build, "MIRELO_ANALYTICS_TOKEN").
    static QString deploymentToken();
    //! A random UUID, lower case, without braces.
    static QString generateId();
    static QString getOS();
    //! The two-letter code of a country's English name (any letter case); empty when none
    //! matches.
    static QString countryNameToCode(const QString& name);

    //! The analytics service ("/track", "/engage") and the geolocation service ("/json"); both
    //! settings of the build, and only "https" addresses are used.
    QUrl analyticsUrl;
    QUrl geolocationUrl;
    //! A request still running after this long is aborted and its batch put back.
    int requestTimeoutMs = 15000;

    QString token() const { return _token; }
    QString runId() const { return _runId; }
    QString anonymousId() const { return _anonymousId; }
    QString distinctId() const { return _distinctId; }
    QString city() const { return _city; }
    QString country() const { return _country; }
    QList<QJsonObject> queuedEvents() const;
    QList<QJsonObject> queuedProfiles() const;

public slots:
    //! Sends one batch of each queue (the 5-second timer's slot).
    void flush();

private:
    QList<QJsonObject> _take(QList<QJsonObject>& queue);
    void _post(const QUrl& url, const QByteArray& contentType, const QByteArray& body,
               const QList<QJsonObject>& batch, QList<QJsonObject>* queue);
    bool _secure(const QUrl& url) const;

    QString _token;
    QString _runId;
    QString _anonymousId;
    QString _distinctId;
    QString _city;
    QString _country;
    QList<QJsonObject> _events;
    QList<QJsonObject> _profiles;
    mutable std::mutex _mutex;
    QNetworkAccessManager* _network = nullptr;
    QTimer* _flushTimer = nullptr;
};

//! The analytics client, created on first use on the GUI thread.
MixPanelController* GetMixPanelController();
//! Test only: drops the client.
void ResetMixPanelControllerForTests();
