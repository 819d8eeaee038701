/*
 * Queues analytics events and profile updates and posts them in batches from a repeating timer.
 * Tracking calls build complete JSON objects at once, with the token and ids of that moment, so
 * initialize() has to come before the first event. flush() moves a batch out of each queue and
 * _post() sends it; the reply handler puts a failed batch back. The mutex is held just while a
 * queue is touched, never during a request.
 */
#include "app/core/mixpanelcontroller.h"

#include "app/core/applicationstate.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUuid>

std::shared_ptr<MixPanelController> MixPanelController::instance;

// The returned pointer is owned by the static shared_ptr and dangles once
// ResetMixPanelControllerForTests() has run; the next call then makes a new client with a new run
// id.
MixPanelController* GetMixPanelController() {
    if (!MixPanelController::instance) {
        MixPanelController::instance = std::make_shared<MixPanelController>();
    }
    return MixPanelController::instance.get();
}

void ResetMixPanelControllerForTests() {
    MixPanelController::instance.reset();
}

namespace {

const int batchSize = 50;

QUrl endpoint(const QUrl& base, const QString& path) {
    QUrl url = base;
    QString root = url.path();
    while (root.endsWith('/')) {
        root.chop(1);
    }
    url.setPath(root + path);
    return url;
}

} // namespace

// The timer and the network manager are children of this object and go with it. The timer runs
// from construction on, so flush() can fire before initialize(); with empty queues it sends
// nothing.
MixPanelController::MixPanelController()
    : analyticsUrl(QStringLiteral(MIRELO_ANALYTICS_URL))
    , geolocationUrl(QStringLiteral(MIRELO_GEOLOCATION_URL))
    , _runId(generateId())
    , _network(new QNetworkAccessManager(this))
    , _flushTimer(new QTimer(this)) {
    connect(_flushTimer, &QTimer::timeout, this, &MixPanelController::flush);
    _flushTimer->start(5000);
}

MixPanelController::~MixPanelController() = default;

QString MixPanelController::deploymentToken() {
    return QStringLiteral(MIRELO_ANALYTICS_TOKEN);
}

QString MixPanelController::generateId() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
}

QString MixPanelController::getOS() {
    return "Linux";
}

// Compares the name with Qt's English territory names in enumeration order and takes the first
// match: "france" gives "FR".
QString MixPanelController::countryNameToCode(const QString& name) {
    for (int i = 0; i <= 260; ++i) {
        const auto territory = static_cast<QLocale::Territory>(i);
        if (0 == QLocale::territoryToString(territory).compare(name, Qt::CaseInsensitive)) {
            // The territory's own ISO code: the English locale Qt would pick for a territory
            // without one of its own is another country's (en_US for France).
            return QLocale::territoryToCode(territory);
        }
    }
    return {};
}

bool MixPanelController::_secure(const QUrl& url) const {
    // Analytics carry the user's id and e-mail address: never in clear, never to an
    // unverified peer (Qt verifies the server's certificate by default).
    if (url.scheme() == "https" && url.isValid()) {
        return true;
    }
    qWarning() << "Analytics address is not HTTPS, nothing sent:" << url.toString();
    return false;
}

// Sets the distinct id back to the anonymous one, so identify() must be called after this, not
// before. An anonymous id already in the application state is reused; a new one is made just when
// it is empty.
void MixPanelController::initialize(const QString& token) {
    _token = token;
    ApplicationState* state = GetApplicationState();
    if (state->mixPanelAnonymousId.isEmpty()) {
        state->mixPanelAnonymousId = generateId();
    }
    _anonymousId = state->mixPanelAnonymousId;
    _distinctId = _anonymousId;

    const QUrl url = endpoint(geolocationUrl, "/json");
    if (!_secure(url)) {
        return;
    }
    QNetworkReply* reply = _network->get(QNetworkRequest(url));
    // The answer arrives later, so events tracked before it carry no city or country. A failed
    // request or an answer that is not a JSON object leaves both empty, and trackEvent() then
    // omits them.
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        if (reply->error() != QNetworkReply::NoError) {
            return;
        }
        const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
        _city = answer.value("city").toString();
        _country = answer.value("country").toString();
    });
}

// Events already queued keep the id they were built with.
void MixPanelController::identify(const QString& id) {
    _distinctId = id;
}

void MixPanelController::alias(const QString& id) {
    QJsonObject properties;
    properties["token"] = _token;
    // Takes the anonymous id rather than the current distinct id, so the link is the same whether
    // identify() has run or not.
    properties["distinct_id"] = _anonymousId;
    properties["alias"] = id;
    QJsonObject event;
    event["event"] = "$create_alias";
    event["properties"] = properties;
    enqueueEvent(event);
}

// The keys set here overwrite entries of the same name in the caller's properties, which are a
// copy.
void MixPanelController::trackEvent(const QString& name, QJsonObject properties) {
    properties["token"] = _token;
    properties["distinct_id"] = _distinctId;
    properties["$os"] = getOS();
    if (!_city.isEmpty()) {
        properties["$city"] = _city;
    }
    if (!_country.isEmpty()) {
        properties["mp_country_code"] = countryNameToCode(_country);
    }
    properties["AppVersion"] = QString("v%1.%2.%3").arg(1).arg(0).arg(5);
    properties["SessionId"] = _runId;
    properties["Platform"] = "DESKTOP_PLAYER";
    QJsonObject event;
    event["event"] = name;
    event["properties"] = properties;
    enqueueEvent(event);
}

void MixPanelController::setUserProperties(QJsonObject properties) {
    QJsonObject profile;
    profile["$token"] = _token;
    profile["$distinct_id"] = _distinctId;
    profile["$set"] = properties;
    enqueueProfile(profile);
}

void MixPanelController::enqueueEvent(const QJsonObject& event) {
    std::lock_guard<std::mutex> lock(_mutex);
    _events.append(event);
}

void MixPanelController::enqueueProfile(const QJsonObject& profile) {
    std::lock_guard<std::mutex> lock(_mutex);
    _profiles.append(profile);
}

QList<QJsonObject> MixPanelController::queuedEvents() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _events;
}

QList<QJsonObject> MixPanelController::queuedProfiles() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _profiles;
}

// Removes up to 50 entries from the head under the lock: a queue of 120 leaves as 50, 50 and 20
// over three flushes. The batch then exists just in the caller's hands until _post() succeeds or
// puts it back.
QList<QJsonObject> MixPanelController::_take(QList<QJsonObject>& queue) {
    std::lock_guard<std::mutex> lock(_mutex);
    const int count = std::min<int>(batchSize, queue.size());
    QList<QJsonObject> batch = queue.mid(0, count);
    queue.remove(0, count);
    return batch;
}

void MixPanelController::flush() {
    const QUrl track = endpoint(analyticsUrl, "/track");
    // Checked before _take(), so a refused address leaves both queues untouched. The "/engage"
    // address below is built from the same base and has the same scheme, so one check covers both.
    if (!_secure(track)) {
        return;
    }
    const QList<QJsonObject> events = _take(_events);
    if (!events.isEmpty()) {
        QJsonArray array;
        for (const QJsonObject& event : events) {
            array.append(event);
        }
        // Events travel as a form field holding base64 of the JSON array, whereas the profiles
        // below are posted as plain JSON.
        const QByteArray body =
            "data=" + QJsonDocument(array).toJson(QJsonDocument::Compact).toBase64();
        _post(track, "application/x-www-form-urlencoded", body, events, &_events);
    }
    const QList<QJsonObject> profiles = _take(_profiles);
    if (!profiles.isEmpty()) {
        QJsonArray array;
        for (const QJsonObject& profile : profiles) {
            array.append(profile);
        }
        _post(endpoint(analyticsUrl, "/engage"), "application/json",
              QJsonDocument(array).toJson(QJsonDocument::Compact), profiles, &_profiles);
    }
}

void MixPanelController::_post(const QUrl& url, const QByteArray& contentType,
                               const QByteArray& body, const QList<QJsonObject>& batch,
                               QList<QJsonObject>* queue) {
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    QNetworkReply* reply = _network->post(request, body);
    // The batch is captured by value because the caller's list is gone when the reply ends.
    // `queue` points at a member of this object, and the connection ends with the object, so the
    // pointer is not used after it.
    connect(reply, &QNetworkReply::finished, this, [this, reply, batch, queue] {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // A reply without an HTTP status reads as 0 and counts as failed. With [a, b] failed and
        // [c] waiting, the queue becomes [a, b, c].
        if (reply->error() != QNetworkReply::NoError || status < 200 || status > 299) {
            // Back at the head of the queue in the order the batch was taken.
            std::lock_guard<std::mutex> lock(_mutex);
            *queue = batch + *queue;
        }
        reply->deleteLater();
    });
    // The reply is the timer's context, so a reply deleted earlier cancels the callback. abort()
    // makes the reply emit finished with an error, which runs the handler above and requeues the
    // batch.
    QTimer::singleShot(requestTimeoutMs, reply, [reply] {
        if (reply->isRunning()) {
            reply->abort();
        }
    });
}
