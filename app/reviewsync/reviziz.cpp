// The review-sync client's state, connection, modes, keep-alive and participants.
#include "app/reviewsync/reviziz.h"

#include "app/core/applicationstate.h"
#include "app/dialogs/buddylistdialog.h"
#include "app/dialogs/messageboxes.h"
#include "app/mainwindow/mainwindow.h"
#include "app/media/mediacontroller.h"
#include "app/media/movie.h"
#include "app/mirelo/mirelo.h"
#include "app/playlist/playlistcontroller.h"
#include "app/session/vexacontroller.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QTimer>
#include <QUrl>

#include <cmath>
#include <memory>
#include <mutex>

namespace {

// Percent-encoding keeps a value from being read as URL structure: an id "a&b" is sent as "a%26b",
// so it stays one value and does not begin another query field.
std::string queryValue(const QString& value) {
    return QUrl::toPercentEncoding(value).toStdString();
}

} // namespace

// The constructor uses resetState and not Reset, because Reset also restyles the share button and
// so reaches for the main window while this object is still being built.
Reviziz::Reviziz()
    : now([] { return std::time(nullptr); }) {
    resetState();
}

Reviziz::~Reviziz() = default;

// The frame is widened to double before the division, so the result keeps its fraction: 36 frames
// at 24 give 1.5.
double Reviziz::frameToTime(int frame, float rate) {
    if (rate == 0.0F) {
        return 0.0;
    }
    return static_cast<double>(frame) / static_cast<double>(rate);
}

void Reviziz::ConnectToServer(VexaConnectSession& session, bool joinSync) {
    // The session is stored even before the socket is up. From here on HoldsSession is true, and
    // the reconnect paths read the address and protocol back from this copy.
    connectSession = session;
    connectSession.joinSyncOnConnect = joinSync;
    // The silence check counts from the attempt to connect. With the initial 0 or an old time left
    // in place, the first Tick would see more than 90 s of silence and drop the new connection.
    lastReceiveTime = now();

    Mirelo* mirelo = MireloInstance();
    QString userId;
    if (!mirelo->authToken.empty()) {
        userId = mirelo->userId;
    } else {
        // The "guest_" prefix is what onSetMode looks for when it derives a participant's display
        // name from the user id.
        userId = "guest_" + QString::fromStdString(GetApplicationState()->mireloShareURLUser);
    }
    std::string url = connectSession.protocol + "://" + connectSession.serverAddress +
                      "?sys=" + queryValue(mirelo->syncCluster) +
                      "&system_domain_id=" + queryValue(mirelo->systemDomainId) +
                      "&user_id=" + queryValue(userId);
    // The token travels in the handshake, never in the URL, and only over an encrypted socket.
    std::string token;
    if ("wss" == connectSession.protocol) {
        token = !mirelo->authToken.empty() ? mirelo->authToken : mirelo->shareAuthToken;
    }
    GetVexaController()->SessionConnectToServer(url, token,
                                                VexaController::SocketClient::ReviewSync);
}

// The choice made in ConnectToServer is carried out here: joining sends "SYNC" and asks for the
// shared state, otherwise the user is only announced as present.
void Reviziz::OnConnectionCallback() {
    connected = true;
    if (MainWindow* window = getMainWindow()) {
        window->hideBusyDialog();
        window->UpdateShareButton();
    }
    if (connectSession.joinSyncOnConnect) {
        JoinSync();
    } else {
        sendMode("ONLINE");
    }
}

void Reviziz::restyleShareButton() {
    // The bar's Sync button shows whether this user follows: every change of the connection
    // or the mode restyles it, whichever way it came (a button, a prompt, a reconnect).
    if (MainWindow* window = getMainWindow()) {
        window->UpdateShareButton();
    }
}

void Reviziz::sendMode(const char* mode) {
    sendText(QJsonObject{{"command", "SET_MODE"}, {"data", QJsonObject{{"mode", mode}}}});
}

void Reviziz::sendText(const QJsonObject& message) {
    // The text is held in a named variable because SessionSendToServer takes a non-const
    // reference, which a temporary cannot bind to.
    std::string text = QJsonDocument(message).toJson(QJsonDocument::Compact).toStdString();
    SessionSendToServer(text);
}

void Reviziz::refreshBrowser() {
    MainWindow* window = getMainWindow();
    if (!window) {
        return;
    }
    UpdateMireloUI();
    window->updateUINow();
}

void Reviziz::JoinSync() {
    // This is cleared before the state is requested. Left true from an earlier stay, it would make
    // OnDataCallback discard the answer to the "BOOTSTRAP" sent below.
    gaveBootstrap = false;
    sendMode("SYNC");
    sendText(QJsonObject{{"command", "BOOTSTRAP"}});
    // Until this is set, OnDataCallback handles nothing but "SET_MODE". It is set without waiting
    // for the server's consent, and an error answer in onSetMode takes it back.
    inSync = true;
    refreshBrowser();
    restyleShareButton();
}

void Reviziz::LeaveSync() {
    sendMode("ONLINE");
    // From here OnDataCallback stops applying atoms, while "SET_MODE" messages still keep the
    // participant list current.
    inSync = false;
    refreshBrowser();
    restyleShareButton();
}

void Reviziz::DisconnectSession() {
    // Ended connected or not: a socket that had dropped leaves its keep-alive running, whose
    // silence check would otherwise bring the left review back. The one socket may serve a
    // sync session by now: that one is not the review's to close.
    VexaController* transport = GetVexaController();
    if (VexaController::SocketClient::ReviewSync == transport->socketClient) {
        transport->CloseConnection();
    }
    // An empty server address is what HoldsSession reads as "left". Tick relies on it both to stop
    // the keep-alive and to give up a reconnect whose message box was still open.
    connectSession = VexaConnectSession();
    Reset();
}

bool Reviziz::HoldsSession() const {
    return !connectSession.serverAddress.empty();
}

void Reviziz::ReconnectForNameChange(bool joinSync) {
    GetVexaController()->CloseConnection();
    Reset();
    // Reset leaves connectSession alone, so the address is still there to reconnect with. A copy
    // is passed because ConnectToServer assigns its argument to that same member.
    VexaConnectSession session = connectSession;
    ConnectToServer(session, joinSync);
}

void Reviziz::Reset() {
    resetState();
    restyleShareButton();
}

void Reviziz::resetState() {
    commandCounter = 1;
    connected = false;
    inSync = false;
    gaveBootstrap = false;
    commandTimeStamp = 0;
    // The timer goes through deleteLater, and the pointer is cleared at once so that onSetMode can
    // start a new prompt timer.
    if (joinPromptTimer) {
        joinPromptTimer->stop();
        joinPromptTimer->deleteLater();
        joinPromptTimer = nullptr;
    }
    // -9999.9 means "nothing pending". It is compared for exact equality elsewhere, so each place
    // has to use this same literal.
    pendingWipeAngle = -9999.9;
    pendingTargetTime = -9999.9;
    pendingPlaySpeed = -9999.9;
    users.clear();
    // Ids start again at "id-1": an entry left from before would be confirmed by the echo of
    // a new command, and one whose echo was lost would block its atom for ever.
    unconfirmedAtoms.clear();
}

void Reviziz::Tick() {
    if (!HoldsSession()) {
        // The review was left: nothing to keep alive, nothing to come back to.
        GetVexaController()->CloseConnection();
        return;
    }
    sendText(QJsonObject{{"command", "PING"}});
    // A received message moves lastReceiveTime forward. With a tick every 20 s and the last
    // message at 0 s, the tick at 80 s still passes and the one at 100 s ends the connection.
    if (now() - lastReceiveTime <= 90) {
        return;
    }
    GetVexaController()->CloseConnection();
    // The session survives this reset, which is what lets the code after the box tell a dropped
    // review from one the user has left.
    Reset();
    if (MainWindow* window = getMainWindow()) {
        window->UpdateShareButton();
    }
    QString title = QCoreApplication::translate("Reviziz", "Connection Dropped");
    QString text = QCoreApplication::translate(
        "Reviziz", "The connection between you and the server has droppped.");
    QString button = QCoreApplication::translate("Reviziz", "Reconnect");
    MessageBoxes::SingleButtonMessageBox(title, text, button, false);
    if (!HoldsSession()) {
        // Left while the box was up.
        return;
    }
    VexaConnectSession session = connectSession;
    // The user comes back as "ONLINE" and not as a follower, even if they were following before
    // the drop.
    ConnectToServer(session, false);
}

QByteArray Reviziz::GetSessionKey() const {
    return QByteArray::fromStdString(connectSession.sessionKey);
}

void Reviziz::SessionSendToServer(std::string& text) {
    GetVexaController()->SessionSendToServer(text);
}

RevizizUser& Reviziz::GetUser(QString clientId) {
    auto it = users.find(clientId);
    if (it != users.end()) {
        return it->second;
    }
    // A miss returns one shared blank record, cleared on each miss. The reference is only good
    // until the next miss, and anything written to it is lost then.
    static RevizizUser empty;
    empty = RevizizUser();
    return empty;
}

// The result holds client ids, not names, in the map's key order. An empty filter lets through
// everyone who is "ONLINE" or "SYNC"; otherwise "an" matches "Hanna", as case is ignored.
std::vector<QString> Reviziz::GetOnlineUsers(QString& filter) {
    std::vector<QString> ids;
    for (const auto& [clientId, user] : users) {
        if ("ONLINE" != user.mode && "SYNC" != user.mode) {
            continue;
        }
        if (!filter.isEmpty() && !user.name.contains(filter, Qt::CaseInsensitive)) {
            continue;
        }
        ids.push_back(clientId);
    }
    return ids;
}

int Reviziz::NumberUsersWithSyncEnabled() {
    int count = 0;
    for (const auto& entry : users) {
        count += "SYNC" == entry.second.mode ? 1 : 0;
    }
    return count;
}

// The prompt timer calls this every 100 ms. While it returns false the timer keeps running, so the
// prompt waits until an item with service versions is shown.
bool Reviziz::CheckAndShowJoinSync() {
    MediaController* media = GetMediaController();
    if (MovieIndex_Invalid == media->currentMovieId) {
        return false;
    }
    {
        PlaylistController* playlist = GetPlaylistController();
        std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
        if (playlist->GetMovie(media->currentMovieId)->mireloVersions.empty()) {
            return false;
        }
    }
    if (joinPromptTimer) {
        // This can run inside the timer's own timeout, where deleting it directly would destroy
        // the object that is still emitting. It is stopped before the prompt, so it cannot fire
        // again if the prompt runs an event loop.
        joinPromptTimer->stop();
        joinPromptTimer->deleteLater();
        joinPromptTimer = nullptr;
    }
    if (MainWindow* window = getMainWindow()) {
        window->PromptToJoinSync();
    }
    return true;
}

void Reviziz::onSetMode(const QJsonObject& message) {
    const QJsonValue stamp = message.value("timestamp");
    // A whole number outside int64 counts as none.
    if (stamp.isDouble() && std::floor(stamp.toDouble()) == stamp.toDouble() &&
        stamp.toDouble() >= -0x1p63 && stamp.toDouble() < 0x1p63) {
        const auto value = static_cast<int64_t>(stamp.toDouble());
        if (-1 != value) {
            commandTimeStamp = value;
        }
    }
    if (message.contains("data")) {
        const QJsonObject data = message.value("data").toObject();
        const QString mode = data.value("mode").toString();
        const QString clientId = data.value("client_id").toString();
        const QString userId = data.value("user_id").toString();
        // A known client only changes mode. Its name is worked out once, when it first appears, in
        // this order: own display name, guest name, known users, "Unknown".
        auto it = users.find(clientId);
        if (it != users.end()) {
            it->second.mode = mode;
        } else {
            Mirelo* mirelo = MireloInstance();
            RevizizUser user{QString(), userId, mode};
            if (userId == mirelo->userId && !mirelo->userDisplayName.isEmpty()) {
                user.name = mirelo->userDisplayName;
            } else if (userId.startsWith("guest_")) {
                user.name = QString(userId).remove("guest_");
            } else if (mirelo->knownUsers.count(userId)) {
                user.name = mirelo->knownUsers[userId];
            } else {
                user.name = QCoreApplication::translate("Reviziz", "Unknown");
            }
            users[clientId] = user;
        }
        // The prompt starts when a "SYNC" leaves exactly one follower and this user is not
        // following. A second follower makes the count 2 and starts nothing, and a running timer
        // is not doubled.
        if ("SYNC" == mode && !inSync && 1 == NumberUsersWithSyncEnabled() && !joinPromptTimer) {
            joinPromptTimer = new QTimer(this);
            joinPromptTimer->setInterval(100);
            QObject::connect(joinPromptTimer, &QTimer::timeout, this,
                             [this] { CheckAndShowJoinSync(); });
            joinPromptTimer->start();
        }
        MainWindow* window = getMainWindow();
        if (window && window->buddyListDialog && window->buddyListDialog->isVisible()) {
            window->buddyListDialog->updateUINow();
        }
    }
    if (message.contains("error")) {
        const QJsonObject error = message.value("error").toObject();
        const QString code = error.value("code").toString();
        QString text = error.value("message").toString();
        if (!code.isEmpty() && !text.isEmpty()) {
            QString title = QCoreApplication::translate("Reviziz", "Connection Error");
            if ("sync_limit_exceeded" == code) {
                title = QCoreApplication::translate("Reviziz", "This review session is full");
                text = QCoreApplication::translate(
                    "Reviziz", "This sync session has reached the maximum number of "
                               "participants. You'll be able to join once there's space.");
            }
            MessageBoxes::SingleButtonMessageBox(title, text, false);
            // JoinSync has already marked this client as following, so a refusal has to undo that
            // or atoms would go on being applied.
            inSync = false;
            refreshBrowser();
            restyleShareButton();
        }
    }
}

namespace {

// The holder is a function-local static shared by GetReviziz and ResetRevizizForTests. It owns the
// instance: callers must not delete the pointer, and one kept across a reset dangles.
std::unique_ptr<Reviziz>& revizizInstance() {
    static std::unique_ptr<Reviziz> instance;
    return instance;
}

} // namespace

Reviziz* GetReviziz() {
    auto& instance = revizizInstance();
    if (!instance) {
        instance = std::make_unique<Reviziz>();
    }
    return instance.get();
}

void ResetRevizizForTests() {
    revizizInstance().reset();
}
