#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <string>

class QTimer;
class QWebSocket;
#include <vector>

//! The session transport and the session files. Until the session client is built: the session
//! document of the playlist, the auto-save file's name and the transport's state (never
//! connected, no key).
//! document of the playlist with its drawings, its file and the auto-save file's name.
class VexaController {
public:
    //! Takes the core's calls for session files and for a refused version.
    VexaController();
    ~VexaController();
    VexaController(const VexaController&) = delete;
    VexaController& operator=(const VexaController&) = delete;

    //! A version the servers refuse: drops the session and shows "This Version of %1 Is Too
    //! Old" with the link to the product page.
    void SessionMinimumProtocolError();
    //! The session document, {"movies": [...], "groups": [...]}: every item of the playlist
    //! order (with its drawings under "annotations") and every group.
    QByteArray SaveSessionToText();
    //! The auto-save file: under the auto-save folder, "Mirelo Player", "Autosave" and the
    //! day's folder (made when missing), "mireloDesktopAutoSave.mvs", or with "autoSaveType" 1
    //! "mireloDesktopAutoSave_<n>.mvs" with a number every call raises.
    std::string GetAutoSaveSessionName();
    //! Writes the session document to the file and keeps its MD5 digest in the application
    //! state as the last saved one; false when the file cannot be written.
    bool SaveSession(const std::string& path);
    //! Holds the incoming session messages from now on.
    void PauseSocket() { socketPaused = true; }
    //! Delivers the held messages again.
    void ResumeSocket() { socketPaused = false; }
    bool socketPaused = false;

    //! Opens a session file. Until the session client is built the path is only recorded.
    void LoadSession(const std::string& path);
    std::vector<std::string> loadedSessions;
    //! Whether the session transport is connected; never, until the transport is built.
    bool IsConnected() const { return connected; }
    //! The current session key, empty without a session.
    std::string GetSessionKeyString() const { return sessionKey; }
    bool connected = false;
    std::string sessionKey;

    //! Which client a connection serves: the sync session or the review sync.
    enum class SocketClient { Session, ReviewSync };

    //! Hands one message text to the open websocket (and to the test observer). The sync
    //! session's own socket is not built yet: its texts go only to the observer.
    void SessionSendToServer(const std::string& text);
    //! Test only: `observer` sees every text handed to `SessionSendToServer`, across controller
    //! resets, until it is removed by its owner; several owners may watch at once.
    static void AddSentTextObserverForTests(const void* owner,
                                            std::function<void(const std::string&)> observer);
    static void RemoveSentTextObserverForTests(const void* owner);

    //! Records "SessionConnectToServer <url>". For the review sync it opens the URL, replacing
    //! any socket, and calls the review-sync client back on connect, on every text, every 20 s
    //! and on disconnect; a non-empty token goes into the handshake of a "wss" URL as
    //! "Authorization: Bearer" and is never logged. The sync session's transport is not built
    //! yet: for it the call is only recorded.
    void SessionConnectToServer(const std::string& url, const std::string& bearerToken = {},
                                SocketClient client = SocketClient::Session);
    //! Records "CloseConnection", stops the keep-alive timer and aborts the socket.
    void CloseConnection();
    std::string connectUrl;
    std::string connectBearerToken;

    // The session events, until they are built: each call is recorded in `sessionEvents`
    // ("SessionJoined", "RegisterIpAddress <address> <key>", ...).
    void RegisterIpAddress(std::string address, std::string sessionKey);
    void SessionJoined();
    void SessionClosed(bool fromServer);
    void SessionJoinFailed();
    void SessionPasswordRequired();
    void SessionShowGenericMessage(std::string title, std::string text, bool closeSession);
    void SessionFull();
    void showDisconnectMessage();
    std::vector<std::string> sessionEvents;

    //! The local user's drawing and session colour: the settings "rV2", "gV2", "bV2".
    void SetMyColour(int r, int g, int b);
    void MyColour(int& r, int& g, int& b);

private:
    int _autoSaveCounter = 0;

public:
    //! True, after telling the user "Loopback Address Error", when the address (trimmed, any
    //! case) is "localhost" or a loopback IPv4 or IPv6 address (vexaaddress.cpp).
    bool IsAddressForLoopBackOrLocalHost(QString& address);
    QWebSocket* reviewSocket = nullptr;
    QTimer* keepAlive = nullptr;
};

//! The session controller, created on first use.
VexaController* GetVexaController();

//! Test only: drops the instance.
void ResetVexaControllerForTests();
