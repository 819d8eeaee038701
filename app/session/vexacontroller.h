#pragma once

#include "app/session/vexahelper.h"
#include "app/session/vexareceivedtexts.h"

#include <QAbstractSocket>
#include <QByteArray>
#include <QList>
#include <QNetworkProxy>
#include <QElapsedTimer>
#include <QObject>
#include <QSslError>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <deque>
#include <vector>

class QAuthenticator;
class QJsonObject;
class QNetworkAccessManager;
class QNetworkReply;
class QTimer;
class QWebSocket;
struct SessionTurns;

//! The session transport, the sync service's web API, the session files and the session events
//! the user sees. It owns the one websocket both session clients (the sync session `Vexa` and
//! the review sync `Reviziz`) talk through, its keep-alive and the web API's network manager.
//! GUI thread only.
class VexaController : public QObject {
    Q_OBJECT

public:
    //! Takes the core's calls for session files and for a refused version.
    VexaController();
    ~VexaController() override;
    VexaController(const VexaController&) = delete;
    VexaController& operator=(const VexaController&) = delete;

    //! A version the servers refuse: drops the session and shows "This Version of %1 Is Too
    //! Old" with the link to the product page.
    void SessionMinimumProtocolError();

    //! The local user's drawing and session colour: the settings "rV2", "gV2", "bV2".
    void SetMyColour(int r, int g, int b);
    void MyColour(int& r, int& g, int& b);

    // ---- Session files (vexasessionfile.cpp) ----
    //! The session document of the playlist, indented JSON: "groups" (every group) and
    //! "movies" (every item but those of published assets, each with its drawings under
    //! "annotations"; sequences after the items they are made of).
    QByteArray SaveSessionToText();
    //! Writes the session document to the file whole (a temporary file beside it, flushed and
    //! renamed; copies an interrupted save left are removed) and keeps its MD5 digest as the
    //! last saved one; false, with the digest unchanged and `LastSaveFailure()` saying why, when
    //! the file cannot be written.
    bool SaveSession(const std::string& path);
    //! The system's reason the last `SaveSession` failed ("No space left on device").
    const QString& LastSaveFailure() const { return lastSaveFailure; }
    //! Opens a session file (links resolved); true when it had content and loaded. The folder
    //! of the path given joins the folders searched for missing media.
    bool LoadSession(const std::string& path);
    //! Opens a session file the user named, by any road (menu, recent list, drop, command
    //! line, script). Only a file that loaded becomes the last used one and a recent entry, so
    //! a later Save never writes over a file that was not a session; otherwise `why` says
    //! what is wrong with the file and nothing else changes.
    bool OpenSessionFile(const std::string& path, QString& why);
    //! The same, telling the user why in a box: "Could not open the session '<file>': <why>".
    bool OpenSessionFile(const std::string& path);
    //! As `OpenSessionFile(path, why)`, the file read and parsed on a thread of its own and its
    //! entries then added a slice at a time from the event loop, so the window paints and takes
    //! input meanwhile; a box shows the progress of a load that lasts, and its Cancel takes back
    //! what the load added. `done` gets whether the file loaded (a cancelled load did: nothing is
    //! wrong with the file) and, when not, why; it may be called within this call.
    void OpenSessionFileInTurns(const std::string& path,
                                std::function<void(bool, const QString&)> done);
    //! Adds the document's groups and items to the playlist (in a session, through the
    //! session), skipping items it holds already; false, changing nothing, for a text that is
    //! not JSON.
    bool LoadSessionFromText(const QByteArray& bytes);
    //! Blanks the entry's "filePath" when its hash is empty or another file sits at the path.
    static void CheckLocalFilePathIsValid(QJsonObject& entry, const std::string& filePath,
                                          const std::string& hash);
    //! The next auto-save file: under the auto-save folder, "Mirelo Player", "Autosave" and
    //! the run's save-folder date (made when missing), "mireloDesktopAutoSave.mvs", or with
    //! "autoSaveType" 1 "mireloDesktopAutoSave_<n>.mvs" with the run's counter, which goes up.
    std::string GetAutoSaveSessionName();
    //! Where unsaved work went.
    struct WorkAside {
        bool written = false;
        //! The file that holds it when written.
        QString path;
        //! The auto-save folder when it refused the file, and the system's reason.
        QString refusedFolder;
        QString refusedReason;
        //! Why the second place did not take it either.
        QString secondReason;
    };
    //! Writes the session text to the next auto-save file, or, when the auto-save folder
    //! refuses it, to the run's own folder in the user's data folder (`workrecord::ownWorkFolder`);
    //! each refusal goes to the engine log.
    WorkAside SaveWorkAside(const QByteArray& text);

    // ---- The transport (vexacontroller.cpp) ----

    //! Which client a connection serves: the sync session or the review sync.
    enum class SocketClient { Session, ReviewSync };

    //! Replaces the socket (the old one goes at once) and opens the URL for `client`, which is
    //! called back on connect, for its texts and every 20 s. A non-empty token goes into the
    //! handshake of a "wss" URL as "Authorization: Bearer" and is never logged.
    void SessionConnectToServer(const std::string& url, const std::string& bearerToken = {},
                                SocketClient client = SocketClient::Session);
    //! One websocket text message; lost without notice while not connected.
    void SessionSendToServer(const std::string& text);
    //! Stops and deletes the keep-alive and the answer wait, aborts the socket (the object
    //! stays); nothing the socket does afterwards reaches the clients.
    void CloseConnection();
    //! Aborts the socket; the keep-alive keeps running.
    void ForceDisconnect();
    //! The one websocket serves a session: the review sync is connected or the sync session
    //! is in a session.
    bool IsConnected() const;
    //! Sync-session texts received from now on wait in `heldMessages`; review-sync texts go on.
    void PauseSocket() { socketPaused = true; }
    //! Hands the held texts to the sync session's receiver, in order, and clears the pause.
    void ResumeSocket();
    //! Applies every sync-session text received so far at once, as the event loop would apply
    //! them once parsed (waiting for the parsing thread).
    void ApplyReceivedTextsNow();
    //! A fresh manager for the next web request (the previous one is deleted later, with its
    //! replies), its proxy prompt wired.
    QNetworkAccessManager* GetNetworkManager();

    //! The user's session name, the setting "name"; the setter only assigns.
    std::string GetMyUserName() const;
    void SetMyUserName(const std::string& name);

    //! Test only: `observer` sees every text handed to `SessionSendToServer`, across controller
    //! resets, until it is removed by its owner; several owners may watch at once.
    static void AddSentTextObserverForTests(const void* owner,
                                            std::function<void(const std::string&)> observer);
    static void RemoveSentTextObserverForTests(const void* owner);

    bool socketPaused = false;
    std::vector<QByteArray> heldMessages;
    //! The sync session's texts that wait for their turn, oldest first: once the texts of one
    //! turn of the event loop took `turnBudgetMs`, the others are applied in later turns of
    //! that length, so the window keeps answering. The server's tick is answered at once,
    //! ahead of them; of consecutive frame changes of one peer and item only the last is
    //! applied.
    struct Waiting {
        QByteArray bytes;
        JSONParseResult message;
    };
    std::deque<Waiting> backlog;
    int turnBudgetMs = 30;
    QWebSocket* socket = nullptr;
    SocketClient socketClient = SocketClient::Session;
    QTimer* keepAlive = nullptr;
    QNetworkAccessManager* networkManager = nullptr;
    //! A handshake (TCP, TLS and upgrade) not finished by then fails as a socket time-out.
    int handshakeTimeoutMs = 30000;
    //! A create or join the server has not answered by then ends as a connection error.
    int answerTimeoutMs = 20000;
    //! The create or join request has gone: its answer is awaited for `answerTimeoutMs`.
    void AwaitSessionAnswer();
    //! The server has answered the create or join request.
    void SessionAnswered();
    //! The last URL and token opened.
    std::string connectUrl;
    std::string connectBearerToken;

    // ---- The web API (vexawebapi.cpp) ----

    //! Registers the created session's address with the web API ("/api/session/update/").
    void RegisterIpAddress(std::string address, std::string sessionKey);
    //! Asks the web API whether the user may own the session ("/api/session/validateaccess/").
    void ValidateCredentials(std::string user, std::string password, std::string sessionKey);
    //! True, after telling the user "Loopback Address Error", when the address (trimmed, any
    //! case) is "localhost" or a loopback IPv4 or IPv6 address (vexaaddress.cpp).
    bool IsAddressForLoopBackOrLocalHost(QString& address);
    //! The log text of a failed reply; secret headers read "<redacted>".
    static std::string createErrorString(const std::string& prefix, QNetworkReply* reply);
    //! The sync session's key while in a session, else the review-sync session key, or
    //! "Offline".
    std::string GetSessionKeyString() const;

    // ---- The session events (vexaevents.cpp) ----

    void SessionCreated(std::string sessionKey);
    void SessionJoined();
    void SessionClosed(bool showMessage);
    void SessionClosedInActivity();
    void SessionCreateFailed();
    void SessionJoinFailed();
    void SessionFull();
    void SessionPasswordRequired();
    void SessionShowGenericMessage(std::string title, std::string text, bool closeSession);
    void showDisconnectMessage();
    void ShowConnetionErrorMessage(QString title, QString text);
    void ShowLoginBox();
    //! The names of the session events run, in order (what the user saw is in the boxes).
    std::vector<std::string> sessionEvents;

public slots:
    void onConnected();
    void onDisconnected();
    void onMessageReceived(QString message);
    void onSendNothingTimer();
    void onError(QAbstractSocket::SocketError error);
    void onSSLErrors(QList<QSslError> errors);
    void registerIpAddressFinished(QNetworkReply* reply);
    void joinCredentialsVerifyFinished(QNetworkReply* reply);
    void createCredentialsVerifyFinished(QNetworkReply* reply);
    void validateCredentialsFinished(QNetworkReply* reply);
    void onProxyAuthenticationRequired(QNetworkProxy proxy, QAuthenticator* auth);

private:
    //! After a session file loaded: its folder searched for missing media, the digest of its
    //! text (`md5Hex`) kept.
    void sessionFileLoaded(const QString& given, const QByteArray& digest);
    //! One turn of `OpenSessionFileInTurns`.
    void sessionTurn(std::shared_ptr<SessionTurns> turns);
    //! Posts the form to the web API path; false (nothing sent) when it would carry a password
    //! to a base URL that is not "https".
    bool postForm(const char* path, const QString& body, bool carriesPassword,
                  void (VexaController::*slot)(QNetworkReply*));
    //! After a verified create or join: what `onConnected` does for the sync session.
    void startSessionAfterVerify();
    //! A new 20 s keep-alive in place of any earlier one.
    void startKeepAlive();
    void verifyFinished(QNetworkReply* reply, bool join);
    //! The sync session's socket ended (closed by either side, failed, or the server silent
    //! after a create or join): a pending create or join and a joined session end at once,
    //! told once; with neither, nothing is shown (false).
    bool sessionSocketEnded(QAbstractSocket::SocketError error, const QString& errorText);
    QTimer* answerTimer = nullptr;
    //! Depth of socket signals being handled: the socket is not deleted under its own signal.
    int _inSocketSignal = 0;
    QString lastSaveFailure;
    //! Applies one sync-session text: at once when nothing waits and the turn has time left,
    //! else after the texts that wait.
    void receiveSessionText(const QByteArray& bytes, JSONParseResult& message);
    //! Applies waiting texts for one turn's budget; the rest wait for the next turn.
    void workThroughBacklog();
    //! The socket's texts once parsed, in order: review-sync texts to its client, the sync
    //! session's held while paused, else to `receiveSessionText`.
    void applyReceivedTexts(std::vector<VexaReceivedTexts::Parsed> texts);
    //! Texts received and not applied yet are dropped: a new connection or a close.
    void dropReceivedTexts();
    //! The sync session socket's texts, parsed off the GUI thread (made with the first).
    std::unique_ptr<VexaReceivedTexts> receivedTexts;
    //! Counts the drops: a batch of texts stops at a connection's end.
    std::uint64_t receivedConnection = 0;
    //! Whether the texts of this turn of the event loop used up its budget.
    bool turnSpent();
    QElapsedTimer turnClock;
    bool turnOpen = false;
    bool backlogScheduled = false;
};

//! The session controller, created on first use.
VexaController* GetVexaController();

//! Test only: drops the instance.
void ResetVexaControllerForTests();
