#include "app/session/vexacontroller.h"

#include "app/session/vexacontrollerdetail.h"

#include "app/annotations/displaystore.h"
#include "app/core/applicationcontroller.h"
#include "app/core/applicationstate.h"
#include "app/core/servicehooks.h"
#include "app/dialogs/messageboxes.h"
#include "app/media/movie.h"
#include "app/playlist/playlistcontroller.h"
#include "app/mainwindow/mainwindow.h"
#include "app/reviewsync/reviziz.h"
#include "app/core/filelog.h"
#include "app/dialogs/usernamepassworddialog.h"
#include "app/session/vexa.h"
#include "app/session/vexaneighbours.h"
#include "app/session/vexareceivedtexts.h"

#include <QCryptographicHash>
#include <QDate>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <QAuthenticator>
#include <QNetworkAccessManager>
#include <QSslCertificate>
#include <QWebSocket>

#include <algorithm>

#include <memory>
#include <utility>

VexaController::VexaController() {
    ServiceHooks& hooks = GetServiceHooks();
    hooks.loadSession = [this](const std::string& path, QString& why) {
        return OpenSessionFile(path, why);
    };
    hooks.loadSessionInTurns = [this](const std::string& path,
                                      std::function<void(bool, const QString&)> done) {
        OpenSessionFileInTurns(path, std::move(done));
    };
    hooks.sessionMinimumProtocolError = [this] { SessionMinimumProtocolError(); };
}

VexaController::~VexaController() {
    // Its thread ends before the object it posts to.
    receivedTexts.reset();
    // The clients it would call back may be gone already (the end of the program).
    if (socket) {
        socket->disconnect(this);
    }
    CloseConnection();
    delete socket;
    socket = nullptr;
    delete networkManager;
    networkManager = nullptr;
    ServiceHooks& hooks = GetServiceHooks();
    hooks.loadSession = nullptr;
    hooks.loadSessionInTurns = nullptr;
    hooks.sessionMinimumProtocolError = nullptr;
}

namespace {

std::unique_ptr<VexaController>& instanceVexaController() {
    static std::unique_ptr<VexaController> instance;
    return instance;
}

} // namespace

VexaController* GetVexaController() {
    auto& instance = instanceVexaController();
    if (!instance) {
        instance = std::make_unique<VexaController>();
    }
    return instance.get();
}

void ResetVexaControllerForTests() {
    instanceVexaController().reset();
}

void VexaController::SetMyColour(int r, int g, int b) {
    ApplicationState* state = GetApplicationState();
    state->rV2 = r;
    state->gV2 = g;
    state->bV2 = b;
}

void VexaController::MyColour(int& r, int& g, int& b) {
    const ApplicationState* state = GetApplicationState();
    r = state->rV2;
    g = state->gV2;
    b = state->bV2;
}

std::string VexaController::GetMyUserName() const {
    return GetApplicationState()->name;
}

void VexaController::SetMyUserName(const std::string& name) {
    GetApplicationState()->name = name;
}

namespace vexacontrollerdetail {

bool loggingNetwork() {
    return GetApplicationState()->logNetworkErrors;
}

void logNetwork(const QString& text) {
    FileLog::Get()->LogToNamedFile("network.txt", text);
}

void logNetwork(const std::string& text) {
    FileLog::Get()->LogToNamedFile("network.txt", text);
}

void showBox(const QString& title, const QString& text) {
    QString boxTitle = title;
    QString boxText = text;
    MessageBoxes::SingleButtonMessageBox(boxTitle, boxText, false);
}

} // namespace vexacontrollerdetail

using vexacontrollerdetail::loggingNetwork;
using vexacontrollerdetail::logNetwork;

// ---- The transport ----

namespace {

std::vector<std::pair<const void*, std::function<void(const std::string&)>>>& sentTextObservers() {
    static std::vector<std::pair<const void*, std::function<void(const std::string&)>>> observers;
    return observers;
}

//! A peer's frame change that the next waiting text makes stale: the same change of the same
//! peer on the same item, which is not this client's own echo.
bool supersededBy(const JSONParseResult& earlier, const JSONParseResult& later) {
    return "Pause" == earlier.command && later.command == earlier.command &&
           later.sender == earlier.sender && later.syncObjectId == earlier.syncObjectId &&
           later.sessionKey == earlier.sessionKey && earlier.sender != GetVexa()->senderId;
}

//! Counts a socket signal being handled, so the socket is not deleted under it.
class SignalDepth {
public:
    explicit SignalDepth(int& depth)
        : _depth(depth) {
        ++_depth;
    }
    ~SignalDepth() { --_depth; }
    SignalDepth(const SignalDepth&) = delete;
    SignalDepth& operator=(const SignalDepth&) = delete;

private:
    int& _depth;
};

} // namespace

void VexaController::AddSentTextObserverForTests(const void* owner,
                                                 std::function<void(const std::string&)> observer) {
    RemoveSentTextObserverForTests(owner);
    sentTextObservers().emplace_back(owner, std::move(observer));
}

void VexaController::RemoveSentTextObserverForTests(const void* owner) {
    auto& observers = sentTextObservers();
    observers.erase(std::remove_if(observers.begin(), observers.end(),
                                   [owner](const auto& entry) { return entry.first == owner; }),
                    observers.end());
}

void VexaController::SessionConnectToServer(const std::string& url, const std::string& bearerToken,
                                            SocketClient client) {
    sessionEvents.push_back("SessionConnectToServer " + url);
    connectUrl = url;
    dropReceivedTexts(); // the last socket's texts are not this one's
    connectBearerToken = bearerToken;
    socketClient = client;
    if (socket) {
        QWebSocket* old = socket;
        socket = nullptr;
        old->disconnect(this);
        old->abort();
        // Under one of its own signals the socket goes when that signal has returned.
        if (_inSocketSignal > 0) {
            old->deleteLater();
        } else {
            delete old;
        }
    }
    socket = new QWebSocket(QString(), QWebSocketProtocol::Version13, nullptr);
    connect(socket, &QWebSocket::sslErrors, this, &VexaController::onSSLErrors);
    connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
            &VexaController::onError);
    connect(socket, &QWebSocket::connected, this, &VexaController::onConnected);
    connect(socket, &QWebSocket::disconnected, this, &VexaController::onDisconnected);
    connect(socket, &QWebSocket::proxyAuthenticationRequired, this,
            &VexaController::onProxyAuthenticationRequired);
    // Qt's websocket waits for ever on a handshake nobody answers: give it an end.
    QTimer* handshake = new QTimer(socket);
    handshake->setSingleShot(true);
    connect(handshake, &QTimer::timeout, this, [this, opened = socket] {
        if (socket != opened || QAbstractSocket::ConnectedState == opened->state()) {
            return;
        }
        opened->disconnect(this);
        opened->abort();
        onError(QAbstractSocket::SocketTimeoutError);
    });
    connect(socket, &QWebSocket::connected, handshake, &QTimer::stop);
    connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), handshake,
            &QTimer::stop);
    handshake->start(handshakeTimeoutMs);

    QNetworkRequest request{QUrl(QString::fromStdString(url), QUrl::TolerantMode)};
    if (!bearerToken.empty() && "wss" == request.url().scheme()) {
        request.setRawHeader("Authorization", "Bearer " + QByteArray::fromStdString(bearerToken));
    }
    socket->open(request);
}

void VexaController::onConnected() {
    SignalDepth depth(_inSocketSignal);
    if (!socket) {
        return;
    }
    connect(socket, &QWebSocket::textMessageReceived, this, &VexaController::onMessageReceived,
            Qt::UniqueConnection);
    if (SocketClient::Session == socketClient) {
        GetVexa()->OnConnectionCallback();
    } else {
        GetReviziz()->OnConnectionCallback();
    }
    startKeepAlive();
}

void VexaController::startKeepAlive() {
    delete keepAlive;
    keepAlive = new QTimer(this);
    connect(keepAlive, &QTimer::timeout, this, &VexaController::onSendNothingTimer);
    keepAlive->start(20000);
}

void VexaController::onDisconnected() {
    SignalDepth depth(_inSocketSignal);
    GetReviziz()->Reset();
    if (SocketClient::Session == socketClient) {
        // A close of any code, the server's or the network's.
        sessionSocketEnded(QAbstractSocket::RemoteHostClosedError, QString());
    }
}

void VexaController::AwaitSessionAnswer() {
    if (!answerTimer) {
        answerTimer = new QTimer(this);
        answerTimer->setSingleShot(true);
        connect(answerTimer, &QTimer::timeout, this, [this] {
            MainWindow::vlrLogMessage(std::string("No answer from the sync server"));
            sessionSocketEnded(QAbstractSocket::SocketTimeoutError, QString());
        });
    }
    answerTimer->start(answerTimeoutMs);
}

void VexaController::SessionAnswered() {
    if (answerTimer) {
        answerTimer->stop();
    }
}

bool VexaController::sessionSocketEnded(QAbstractSocket::SocketError error,
                                        const QString& errorText) {
    // What arrived before the end is applied first: received drawings are kept.
    if (receivedTexts) {
        applyReceivedTexts(receivedTexts->takeAll());
    }
    while (!backlog.empty()) {
        Waiting next = std::move(backlog.front());
        backlog.pop_front();
        GetVexa()->OnParsedMessage(next.bytes.constData(), next.message);
    }
    SessionAnswered();
    Vexa* vexa = GetVexa();
    const bool joined = vexa->inSession;
    const bool pending = !joined && !vexa->connectSession.serverAddress.empty();
    const bool closed = QAbstractSocket::RemoteHostClosedError == error;
    // The close of a socket that serves neither a create or join nor a session is nobody's
    // news; its failures are told as they always were.
    if (closed && !joined && !pending) {
        return false;
    }
    // Whatever else the socket reports (an error and its close) is the same end.
    if (socket) {
        socket->disconnect(this);
    }
    sessionEvents.emplace_back(joined    ? "SessionSocketEnded joined"
                               : pending ? "SessionSocketEnded pending"
                                         : "SessionSocketEnded");
    QString title;
    QString text;
    if (closed && joined) {
        title = tr("Connection Dropped");
        text = tr("The connection between you and the server has droppped.");
    } else if (closed || QAbstractSocket::SocketTimeoutError == error) {
        title = tr("Connection Error");
        text = tr("A connection with our sync servers could not be established.");
    } else {
        title = tr("Network Error");
        text = tr("A network error has occurred, Code:%1\n%2")
                   .arg(QString::number(static_cast<int>(error)), errorText);
    }
    if (joined) {
        // Out of the session before the box is up: the window works as outside a session.
        CloseConnection();
        vexa->Reset(false);
        GetPlaylistController()->ResetEncryptionPermissions();
        vexaneighbours::refreshDialogsAfterLeaving();
        vexaneighbours::showSyncButton(false);
    }
    ShowConnetionErrorMessage(title, text);
    return true;
}

void VexaController::onSendNothingTimer() {
    if (SocketClient::Session == socketClient) {
        GetVexa()->Tick();
    } else {
        GetReviziz()->Tick();
    }
}

void VexaController::onMessageReceived(QString message) {
    SignalDepth depth(_inSocketSignal);
    // Only the sync session's socket carries its texts: on the review sync's, such a text is
    // nobody's session command.
    if (SocketClient::Session != socketClient) {
        QByteArray bytes = VexaReceivedTexts::bytesOf(message);
        GetReviziz()->OnDataCallback(bytes.data());
        return;
    }
    // The tick says this client keeps up: answered as it is read, ahead of every text that
    // waits to be parsed or applied (while paused it is held in its place).
    if (!socketPaused && message.contains(QLatin1String("\"SvrTick\""))) {
        VexaReceivedTexts::Parsed tick = VexaReceivedTexts::parse(message);
        if (tick.sessionText && "SvrTick" == tick.message.command) {
            GetVexa()->OnParsedMessage(tick.bytes.constData(), tick.message);
            return;
        }
    }
    // Parsed on the parsing thread; `applyReceivedTexts` takes them in order.
    if (!receivedTexts) {
        receivedTexts = std::make_unique<VexaReceivedTexts>([this] {
            QMetaObject::invokeMethod(
                this, [this] { applyReceivedTexts(receivedTexts->take()); }, Qt::QueuedConnection);
        });
    }
    receivedTexts->add(std::move(message));
}

void VexaController::ApplyReceivedTextsNow() {
    if (receivedTexts) {
        applyReceivedTexts(receivedTexts->takeAll());
    }
}

void VexaController::applyReceivedTexts(std::vector<VexaReceivedTexts::Parsed> texts) {
    const std::uint64_t connection = receivedConnection;
    for (VexaReceivedTexts::Parsed& text : texts) {
        // A text applied may have replaced or closed the connection: the rest were the old one's.
        if (connection != receivedConnection) {
            return;
        }
        // The sync session's texts go to its receiver (held while paused); every other text of
        // its socket is the review sync's.
        if (!text.sessionText) {
            GetReviziz()->OnDataCallback(text.bytes.data());
        } else if (socketPaused) {
            heldMessages.push_back(std::move(text.bytes));
        } else {
            receiveSessionText(text.bytes, text.message);
        }
    }
}

void VexaController::dropReceivedTexts() {
    backlog.clear();
    ++receivedConnection;
    if (receivedTexts) {
        receivedTexts->drop();
    }
}

bool VexaController::turnSpent() {
    if (!turnOpen) {
        // The turn ends when the event loop comes back.
        turnOpen = true;
        turnClock.start();
        QTimer::singleShot(0, this, [this] { turnOpen = false; });
        return false;
    }
    return turnClock.elapsed() >= turnBudgetMs;
}

void VexaController::receiveSessionText(const QByteArray& bytes, JSONParseResult& message) {
    // The tick says this client keeps up: it is answered ahead of what waits.
    if ("SvrTick" == message.command || (backlog.empty() && !turnSpent())) {
        GetVexa()->OnParsedMessage(bytes.constData(), message);
        return;
    }
    backlog.push_back({bytes, std::move(message)});
    if (!backlogScheduled) {
        backlogScheduled = true;
        QTimer::singleShot(0, this, &VexaController::workThroughBacklog);
    }
}

void VexaController::workThroughBacklog() {
    backlogScheduled = false;
    QElapsedTimer clock;
    clock.start();
    // At least one text a turn, however short the budget.
    bool first = true;
    while (!backlog.empty() && !socketPaused && (first || clock.elapsed() < turnBudgetMs)) {
        first = false;
        Waiting next = std::move(backlog.front());
        backlog.pop_front();
        if (!backlog.empty() && supersededBy(next.message, backlog.front().message)) {
            continue;
        }
        GetVexa()->OnParsedMessage(next.bytes.constData(), next.message);
    }
    if (socketPaused) {
        // A pause holds what waits, in order, before what comes next.
        std::vector<QByteArray> held;
        for (Waiting& waiting : backlog) {
            held.push_back(std::move(waiting.bytes));
        }
        backlog.clear();
        held.insert(held.end(), heldMessages.begin(), heldMessages.end());
        heldMessages.swap(held);
        return;
    }
    if (!backlog.empty()) {
        backlogScheduled = true;
        QTimer::singleShot(0, this, &VexaController::workThroughBacklog);
    }
}

void VexaController::SessionSendToServer(const std::string& text) {
    for (const auto& observer : sentTextObservers()) {
        observer.second(text);
    }
    if (socket) {
        socket->sendTextMessage(QString::fromUtf8(text.c_str()));
    }
}

void VexaController::CloseConnection() {
    sessionEvents.emplace_back("CloseConnection");
    dropReceivedTexts();
    delete keepAlive;
    keepAlive = nullptr;
    SessionAnswered();
    if (socket) {
        // Closed on purpose: its close and any late text are nobody's news.
        socket->disconnect(this);
        socket->abort();
    }
}

void VexaController::ForceDisconnect() {
    if (socket) {
        socket->abort();
    }
}

bool VexaController::IsConnected() const {
    return GetReviziz()->connected || GetVexa()->inSession;
}

void VexaController::ResumeSocket() {
    std::vector<QByteArray> held;
    held.swap(heldMessages);
    socketPaused = false;
    for (QByteArray& bytes : held) {
        // Texts that came before the pause and still wait go first.
        if (!backlog.empty()) {
            JSONParseResult message = VexaHelper::ParseResult(bytes.constData());
            backlog.push_back({std::move(bytes), std::move(message)});
            continue;
        }
        GetVexa()->OnDataCallback(bytes.constData());
    }
    if (!backlog.empty() && !backlogScheduled) {
        backlogScheduled = true;
        QTimer::singleShot(0, this, &VexaController::workThroughBacklog);
    }
}

QNetworkAccessManager* VexaController::GetNetworkManager() {
    if (networkManager) {
        networkManager->deleteLater();
    }
    networkManager = new QNetworkAccessManager(this);
    connect(networkManager, &QNetworkAccessManager::proxyAuthenticationRequired, this,
            &VexaController::onProxyAuthenticationRequired);
    return networkManager;
}

void VexaController::onError(QAbstractSocket::SocketError error) {
    SignalDepth depth(_inSocketSignal);
    const QString errorText = socket ? socket->errorString() : QString();
    MainWindow::vlrLogMessage(std::string("Websocket Error"));
    MainWindow::vlrLogMessage(errorText);
    if (loggingNetwork()) {
        logNetwork(errorText);
    }
    if (SocketClient::Session == socketClient) {
        const bool inSession = GetVexa()->inSession;
        if (sessionSocketEnded(error, errorText) && QAbstractSocket::SocketTimeoutError == error &&
            !inSession) {
            ShowLoginBox();
        }
        return;
    }
    if (QAbstractSocket::SocketTimeoutError == error) {
        // Asked before the error box resets the client, or a session would never be seen.
        const bool inSession = GetVexa()->inSession;
        ShowConnetionErrorMessage(
            tr("Connection Error"),
            tr("A connection with our sync servers could not be established."));
        if (!inSession) {
            ShowLoginBox();
        }
    } else if (QAbstractSocket::RemoteHostClosedError != error) {
        ShowConnetionErrorMessage(tr("Network Error"),
                                  tr("A network error has occurred, Code:%1\n%2")
                                      .arg(QString::number(static_cast<int>(error)), errorText));
    }
}

void VexaController::onSSLErrors(QList<QSslError> errors) {
    if (!loggingNetwork() || errors.isEmpty()) {
        return;
    }
    for (const QSslError& error : errors) {
        logNetwork(error.errorString());
        const QSslCertificate certificate = error.certificate();
        const QStringList fields = {
            QString::fromLatin1(certificate.version()),
            QString::fromLatin1(certificate.serialNumber()),
            QString::fromLatin1(certificate.digest(QCryptographicHash::Md5).toBase64()),
            certificate.issuerInfo(QSslCertificate::Organization).join(" "),
            certificate.subjectInfo(QSslCertificate::Organization).join(" "),
            certificate.effectiveDate().toString(Qt::TextDate),
            certificate.expiryDate().toString(Qt::TextDate)};
        logNetwork("QSslCertificate(" + fields.join(",") + ")");
    }
}

void VexaController::onProxyAuthenticationRequired(QNetworkProxy proxy, QAuthenticator* auth) {
    ApplicationState* state = GetApplicationState();
    // The stored credentials are only ever given to the proxy they were stored for.
    if (proxy.hostName() != QString::fromStdString(state->proxyServer) ||
        proxy.port() != state->proxyPort) {
        return;
    }
    std::string label = state->proxyServer;
    std::string user = state->proxyUsername;
    std::string password = state->proxyPassword;
    UsernamePasswordDialog prompt(getMainWindow(), label, user, password);
    prompt.exec();
    if (!prompt.accepted) {
        vexaneighbours::hideBusyDialog();
        return;
    }
    state->proxyUsername = prompt.user;
    state->proxyPassword = prompt.password;
    MainWindow::SetupProxyServerSupport();
    auth->setUser(QString::fromStdString(state->proxyUsername));
    auth->setPassword(QString::fromStdString(state->proxyPassword));
}
