#pragma once

#include <QMutex>

#include <cstdint>
#include <string>
#include <vector>

class QJsonDocument;

//! One received Vexa message, parsed. A field the message does not set keeps its default.
struct JSONParseResult {
    //! The one byte 0xFF when the message carries no command id.
    std::string commandId = std::string(1, '\xff');
    int syncObjectId = -1;
    std::int64_t timeStamp = 0;
    std::string type;
    std::string sessionKey;
    std::string command;
    std::string sender;
    std::vector<std::string> args;
};

//! A received argument as an int: its leading decimal number, 0 when there is none.
int VexaArgumentInt(const std::string& text);
//! A received argument that is a whole number from `least` to `most`, else false.
bool VexaArgumentInRange(const std::string& text, long long least, long long most, int& out);
//! A received "3,7,12," list of the playlist's items, each once, else false.
bool VexaItemList(const std::string& list, std::vector<unsigned int>& ids);
//! A received message dropped for a value out of range or malformed: one log line naming the
//! command and why. False, which the handler returns (the message ends as ignored).
bool VexaRefused(const std::string& command, const char* why);

//! The framing of Vexa messages: the "korvala" document of nine one-key objects in fixed order.
//! It holds the session key of the session being joined or run.
class VexaHelper {
public:
    //! A per-item sync command; a time stamp below 1 is replaced by the current second.
    void SendSyncCommand(std::string commandId, int syncObjectId, std::string& type,
                         std::string& sessionKey, std::string& command,
                         std::vector<std::string>& args, std::string includeMe, long timeStamp);
    //! A session command: type "single", a numeric command id, the current second.
    void SendSessionCommand(int commandId, int syncObjectId, std::string& sessionKey,
                            std::string& command, std::vector<std::string>& args,
                            std::string includeMe);
    //! Refuses loopback and local hosts (false, with the controller's box); else keeps the
    //! session key and opens the socket to "protocol://host:port".
    bool ConnectToServer(std::string& protocol, std::string& host, int port,
                         std::string sessionKey);

    static JSONParseResult ParseResult(const char* text);
    static void ParseJSON(QJsonDocument& doc, JSONParseResult& result);

    //! The message texts as they go to the socket (exposed for tests of the exact bytes).
    static std::string SyncCommandText(const std::string& commandId, int syncObjectId,
                                       const std::string& type, const std::string& sessionKey,
                                       const std::string& command,
                                       const std::vector<std::string>& args,
                                       const std::string& includeMe, long timeStamp,
                                       const std::string& sender);
    static std::string SessionCommandText(int commandId, int syncObjectId,
                                          const std::string& sessionKey, const std::string& command,
                                          const std::vector<std::string>& args,
                                          const std::string& includeMe, long timeStamp,
                                          const std::string& sender);

    std::string sessionKey;
};

//! A mutex that counts its lock and release calls. Nothing in the program makes one.
class VexaMutex {
public:
    VexaMutex() = default;
    ~VexaMutex();
    VexaMutex(const VexaMutex&) = delete;
    VexaMutex& operator=(const VexaMutex&) = delete;

    void lock();
    void release();
    unsigned int count() const { return counter; }

private:
    QMutex mutex;
    unsigned int counter = 0;
};
