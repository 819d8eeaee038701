#pragma once

#include <memory>
#include <string>
#include <vector>

class ColourSettings;
class FileTransferAccount;
class MovieMask;
class ZoomModifier;
struct TimeCodeOffset;

//! The product's own sync-session client. Until the session client exists its senders record
//! the commands they would send, and only while the session is active, as the real ones do.
class Vexa {
public:
    void SendPlayState(double speed, int frame, unsigned int id);
    void SendInOutPoint(unsigned int id, int in, int out);
    void SendPremultiplied(unsigned int id, bool value);
    void Send360Camera(unsigned int id, float x, float y);
    void SendFlipFlop(unsigned int id, bool flipped, bool flopped);
    void SendColourCommand(unsigned int id, ColourSettings& colour);
    void SendMaskCommand(unsigned int id, MovieMask& mask);
    void SendZoomOptions(unsigned int id, ZoomModifier& zoom);
    void SendTimeCodeOffset(unsigned int id, TimeCodeOffset& offset);
    //! The first frame's number (0 or 1) that every participant counts from.
    void SendFrameCountStartFrame(int firstFrame);
    void SendAudioOffset(unsigned int id, double offset);
    void SendLayer(unsigned int id, int layer);
    void SendArbitraryPlaySpeed(unsigned int id, float rate);
    void SendTracingOpacityAndColour(unsigned int id, int opacity, int r, int g, int b);
    // Playback and view commands of the main window.
    void SendPingPongMode(bool value);
    void SendLoopMode(bool value);
    void SendCheckerBoard(bool on, int squareSize);

    // Viewer drawing and the 360-degree view.
    //! A new command id: this client's id and a running number.
    std::string GetNewCommandId();
    //! "Camera360Settings": the flag and the field of view.
    void Send360(bool on, int fieldOfView);
    //! "SvrGhostMode": "true" or "false", the frames before and after, with "includeMe"
    //! "false".
    void SendGhostMode(bool on, int before, int after);
    //! "SvrSetUserData": sender id, user name, the drawing colour in upper case, status, "off".
    void SendUserData();
    //! Frame markers of an item: "AddMarker" and "RemoveMarker" with the frame,
    //! "RemoveMarkersOnMovie" with no arguments.
    void SendAddMarker(unsigned int movieId, int frame);
    void SendRemoveMarker(unsigned int movieId, int frame);
    void SendRemoveMarkersOnMovie(unsigned int movieId);

    //! One per-item sync command as it goes out (drawing commands use this).
    struct SyncCommand {
        std::string commandId;
        int syncObjectId = 0;
        std::string type;
        std::string command;
        std::vector<std::string> args;
        std::string includeMe;
        long timeStamp = 0;
    };
    void SendSyncCommand(std::string commandId, int syncObjectId, std::string& type,
                         std::string& command, std::vector<std::string>& args,
                         std::string includeMe, long timeStamp);
    //! The sync commands sent, whole, in order.
    std::vector<SyncCommand> syncCommands;
    //! Texts of the held text-annotation updates this client sent, oldest first; a received
    //! update that matches the oldest is this client's own coming back.
    std::vector<std::string> sentScreenNoteTexts;
    std::vector<std::string> sentScreenNotePositions;

    // Playlist.
    void AddSyncObject(const std::string& path, const std::string& shortHash,
                       const std::string& longHash, const std::string& name, bool makeActive,
                       int maxNumberFileNameDigits);
    void AddSyncSeqObject(std::string& path, std::string& name, std::vector<unsigned>& members,
                          bool makeActive);
    void SetActiveSyncObject(unsigned int id);
    void RemoveSyncObjectById(unsigned int id);
    void RemoveAllGroups();
    void SendFileTransferAccount(unsigned int id, std::shared_ptr<FileTransferAccount> account);
    void SendFileTransferAccountRelocateLegacyV2(unsigned int id,
                                                 std::shared_ptr<FileTransferAccount> account);
    //! A group's items, joined by ",", as "SvrUpdatePlaylistGroup".
    void UpdateGroup(const std::string& groupName, const std::vector<unsigned int>& ids);
    //! The playlist order as "SvrSetSyncObjectOrderById".
    void SendSyncObjectOrder(const std::vector<unsigned int>& order);

    //! This client's id in the session: a random number below 999999, as text.
    std::string clientId;

    //! True while this program takes part in a sync session.
    bool inSession = false;
    //! True when the local user hosts the session.
    bool host = false;
    //! True when the session was joined in synchronised mode.
    bool synchronised = false;

    //! Leaves the session; the others go on without this user.
    void LeaveSession();
    //! Ends the session for everybody (the host only).
    void CloseSession(bool notify);
    //! Asks the server to end the session for every participant ("SvrCloseSession"); the
    //! session ends here when the server says so.
    void SendCloseSession();

    //! The sync commands sent, by name, in order.
    std::vector<std::string> sent;
    //! The path or item id each playlist command was sent for, beside its name in `sent`.
    std::vector<std::string> sentArguments;
    //! The argument texts of each command in `sent` (empty where they are not kept).
    std::vector<std::vector<std::string>> sentArgumentTexts;

    //! Answers the core's questions about the session (taking part, hosting).
    Vexa();
    ~Vexa();
    Vexa(const Vexa&) = delete;
    Vexa& operator=(const Vexa&) = delete;

private:
    int commandCounter = 0;
    void record(const char* command);
    void record(const char* command, const std::string& argument);
    void recordArguments(const char* command, std::vector<std::string> arguments);

public:
    // Server addresses (vexaaddress.cpp): the alternate servers of the preferences while they
    // are switched on, else the built-in ones of the region ("connectInChina").
    std::string GetSyncServerAddress();
    std::string GetSyncServerProtocol();
    int GetSyncServerPort();
    std::string GetWebServerAddress();
    //! "RemoveDrawingObject": a drawing of the item was removed (the drawing's id as argument).
    void RemoveDrawingObject(std::string id, unsigned int movieId);
};

//! The sync-session client, created on first use.
Vexa* GetVexa();

//! Test only: drops the instance, so the next GetVexa() makes a new one.
void ResetVexaForTests();
