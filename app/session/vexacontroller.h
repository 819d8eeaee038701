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

    //! The local user's drawing and session colour: the settings "rV2", "gV2", "bV2".
    void SetMyColour(int r, int g, int b);
    void MyColour(int& r, int& g, int& b);

    // The review-sync websocket: connected, it calls the review-sync client back on connect,
    // on every text, every 20 s and on disconnect.
    //! Opens the URL, replacing any socket; a non-empty token goes into the handshake of a
    //! "wss" URL as "Authorization: Bearer" and is never logged.
    void SessionConnectToServer(std::string& url, const std::string& bearerToken = {});
    //! Sends one UTF-8 text message on the websocket.
    void SessionSendToServer(std::string& text);
    //! Stops the keep-alive timer and aborts the socket.
    void CloseConnection();
    std::string connectUrl;
    std::string connectBearerToken;
    //! Sees every text handed to SessionSendToServer (tests, diagnostics).
    std::function<void(const std::string&)> sendObserver;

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
