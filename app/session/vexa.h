#pragma once

#include "app/session/vexaconnectsession.h"
#include "app/session/vexasessionstate.h"

#include <engine/timeline/CompareOptions.h>

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class ColourSettings;
class FileTransferAccount;
class MovieMask;
class VexaHelper;
class ZoomModifier;
struct JSONParseResult;
struct TimeCodeOffset;

//! The client of the product's own sync-session protocol: the session state, the senders of
//! every session and per-item command, and the receive dispatcher. GUI thread only.
//!
//! The senders send whenever they are called and test no session state: their callers send
//! only while `inSession` is set, or from steps that run only inside a session.
class Vexa {
public:
    //! Installs the core's session questions (`inSession`, `isSessionHost`), its guest
    //! permission sender and the service hook `sendUserData`.
    Vexa();
    ~Vexa();
    Vexa(const Vexa&) = delete;
    Vexa& operator=(const Vexa&) = delete;

    // Framing entry points: every sender goes out through one of these two.
    void SendSyncCommand(std::string commandId, int syncObjectId, std::string& type,
                         std::string& command, std::vector<std::string>& args,
                         std::string includeMe, long timeStamp);
    void SendSessionCommand(int commandId, int syncObjectId, std::string& command,
                            std::vector<std::string>& args, std::string includeMe);
    //! 26 random letters and digits followed by `n`.
    std::string GetCommandId(int n);
    //! `GetCommandId` of the running counter (5 at first), which then counts up.
    std::string GetNewCommandId();

    // Lifecycle.
    //! Ignored while in a session; else copies the target and connects (loopback refused).
    void ConnectToServer(VexaConnectSession& target);
    void OnConnectionCallback();
    //! "SvrCreateOrJoinSession" with the eleven arguments of a create or a join.
    void SetupSessionOnServer();
    //! Back to idle: participants, target, key, flags, echo records and guest permissions.
    //! The owner flag, the group-order queue, the sender id and the counter stay.
    void Reset(bool fromPassword);
    //! Resets the session after more than 90 s without an applied message.
    void Tick();
    //! Leaves the session; the others go on without this user.
    void LeaveSession();
    //! Ends the session for everybody; `quiet` skips the user-facing handling.
    void CloseSession(bool quiet);

    // Server settings of the preferences, or the build's own addresses.
    std::string GetSyncServerAddress();
    std::string GetSyncServerProtocol();
    int GetSyncServerPort();
    std::string GetWebServerAddress();
    QString GetMacAddress();

    //! Seconds inside the frame ((frame + 0.49) / fps); 0 at 0 fps.
    static double frameToTime(int frame, float fps);
    //! The frame of the loaded media at that time (floor).
    int timeToFrame(double seconds);

    // Session commands.
    void AddSyncObject(const std::string& path, const std::string& hash,
                       const std::string& longHash, const std::string& name, bool makeActive,
                       int digits);
    void AddSyncObject(unsigned int id, const std::string& path, const std::string& hash,
                       const std::string& longHash, const std::string& name, bool makeActive,
                       int digits);
    void AddSyncSeqObject(std::string& path, std::string& name, std::vector<unsigned>& itemIds,
                          bool makeActive);
    void AddSyncSeqObject(unsigned int id, std::string path, std::string& name,
                          std::vector<unsigned>& itemIds, bool makeActive);
    void UpdateSyncSeqObject(unsigned int id, std::string& name, std::vector<unsigned>& itemIds);
    void RemoveSyncObjectById(unsigned int id);
    //! An empty argument for the unsigned value of -1 (no item).
    void SetActiveSyncObject(unsigned int id);
    void SetActiveSyncObject(std::string& first, std::string& second);
    //! Every id followed by ",".
    void SendSyncObjectOrder(const std::vector<unsigned int>& itemIds);
    void AddGroup(const std::string& name);
    void UpdateGroup(const std::string& name, const std::vector<unsigned int>& itemIds);
    void RemoveGroup(const std::string& name);
    void RemoveAllGroups();
    void ResolveGroupHashes();
    //! {"GroupOrder": [...]} of the playlist's group names, queued for its echo.
    void SendGroupOrder();
    //! "SvrDeleteObject" of an annotation; the movie is the sync object id.
    void RemoveDrawingObject(std::string id, unsigned int movie);
    //! Sender id, user name, the drawing colour in upper case, status, "off".
    void SendUserData();
    void SendPingPongMode(bool on);
    void SendLoopMode(bool on);
    void SendCheckerBoard(bool on, int size);
    void SendGhostMode(bool on, int before, int after);
    void Send360(bool on, int fov);
    void SendFrameCountStartFrame(int first);
    void SendGuestPersmissions(int bits);
    //! "SvrCloseSession" with the session key.
    void SendCloseSession();

    // Per-item sync commands.
    void SendColourCommand(unsigned int movie, ColourSettings& settings);
    void SendMaskCommand(unsigned int movie, MovieMask& mask);
    void SendCompareOptions(unsigned int bItem, bool compareOn, bool useAColourOnB,
                            vl::timeline::CompareOptions options);
    void SendZoomOptions(unsigned int movie, ZoomModifier& zoom);
    void SendPlayState(double speed, int frame, unsigned int movie);
    //! The play state of the active sync object.
    void SendPlayState(double speed, int frame);
    void SendLayer(unsigned int movie, int layer);
    void SendTimeCodeOffset(unsigned int movie, TimeCodeOffset& offset);
    void Send360Camera(unsigned int movie, float x, float y);
    void SendAddMarker(unsigned int movie, int frame);
    void SendRemoveMarker(unsigned int movie, int frame);
    void SendRemoveMarkersOnMovie(unsigned int movie);
    void SendTracingOpacityAndColour(unsigned int movie, int opacity, int r, int g, int b);
    void SendArbitraryPlaySpeed(unsigned int movie, float speed);
    void SendAudioOffset(unsigned int movie, double offset);
    void SendInOutPoint(unsigned int movie, int in, int out);
    void SendFlipFlop(unsigned int movie, bool flip, bool flop);
    void SendPremultiplied(unsigned int movie, bool on);
    void SendMireloLocalAssetId(unsigned int movie, std::string& baseUrl, std::string& assetId);
    void SendShotgunVersion(unsigned int movie, int versionId, int projectId, int playlistId,
                            std::string& owner, std::string& hostId, std::string includeMe);
    void SendFileTransferAccount(unsigned int movie, std::shared_ptr<FileTransferAccount> account);
    void SendAlternateFileTransferAccount(unsigned int movie,
                                          std::shared_ptr<FileTransferAccount> account);
    //! Sends nothing for an account that encrypts files on save.
    void SendFileTransferAccountRelocateLegacyV2(unsigned int movie,
                                                 std::shared_ptr<FileTransferAccount> account);

    //! The receive dispatcher: applies one received message. Fed by the transport's held
    //! messages (`VexaController::ResumeSocket`).
    void OnDataCallback(const char* text);
    //! The dispatcher on a message already parsed from `text`.
    void OnParsedMessage(const char* text, JSONParseResult& message);

    // Session state.
    VexaEchoQueue<std::string> groupOrderQueue;
    VexaEchoQueue<CompareStateInformation> compareStates;
    VexaEchoQueue<PlayStateInformation> playStates;
    VexaEchoQueue<ZoomStateInformation> zoomStates;
    VexaEchoQueue<ScreenNoteTextStateInformation> screenNoteTextStates;
    VexaEchoQueue<ScreenNotePosFontAndColourStateInformation> screenNotePosFontAndColourStates;
    VexaEchoQueue<MaskingStateInformation> maskStates;
    VexaEchoQueue<ColourStateInformation> colourStates;
    //! This client's identity in messages: a random number from 0 to 999998, as text.
    std::string senderId;
    int commandCounter = 5;
    std::int64_t lastSendTime = 0;
    std::int64_t lastReceiveTime = 0;
    std::unique_ptr<VexaHelper> helper;
    //! True while this program takes part in a sync session.
    bool inSession = false;
    int activeSyncObject = -1;
    //! True when this client created the session or has become its owner.
    bool owner = false;
    //! True while the server replays the session after a join.
    bool replaying = false;
    //! True when the session was joined in synchronised mode.
    bool synchronised = false;
    //! Set once this client has closed or left its session: nothing more goes out on it while
    //! the program goes on (quitting, say) until the client is reset or connects again.
    bool ended = false;
    VexaConnectSession connectSession;
    //! The whole-second clock of sends, receives and the idle time-out (tests put their own).
    std::function<std::int64_t()> secondsNow;

private:
    //! A play state received while the session is replayed after a join.
    struct HeldPlayState {
        bool play = false;
        double position = 0.0;
        double speed = 0.0;
    };
    //! The last one: the replay gives it before the active item, so it is applied to the item
    //! active when the replay completes.
    std::optional<HeldPlayState> heldPlayState;
    //! Shows a received play state: on the active item (or, with -1, the loaded one), else it
    //! becomes that item's last frame.
    void applyPlayState(bool play, double position, double speed, int syncObjectId);
    void session(const char* command, std::vector<std::string> args, const char* includeMe);
    void item(unsigned int movie, const char* command, std::vector<std::string> args,
              const char* includeMe);
    //! Runs the handler of a parsed message; false when it ends as ignored.
    bool dispatch(const char* text, JSONParseResult& message);
    bool receiveSessionEvent(const JSONParseResult& message);
    bool receiveItem(const JSONParseResult& message);
    bool receiveGroup(const JSONParseResult& message);
    bool receiveOther(const JSONParseResult& message);
    bool receiveAddSyncObject(const JSONParseResult& message);
    bool receiveAddSyncSeqObject(const JSONParseResult& message);
    bool receiveUpdateSyncSeqObject(const JSONParseResult& message);
    // The item and view commands (vexareceiveview.cpp).
    bool receiveItemView(const JSONParseResult& message);
    bool receiveTracingOpacity(const JSONParseResult& message);
    bool receiveMarker(const JSONParseResult& message);
    bool receiveZoom(const JSONParseResult& message);
    bool receiveItemFields(const JSONParseResult& message);
    bool receiveTransferAccount(const JSONParseResult& message);
    bool receivePlaySpeed(const JSONParseResult& message);
    bool receiveMask(const JSONParseResult& message);
    bool receiveColour(const JSONParseResult& message);
    bool receivePlayState(const JSONParseResult& message);
    bool receiveCompare(const JSONParseResult& message);
    bool receiveViewSettings(const JSONParseResult& message);
};

//! The sync-session client, created on first use.
Vexa* GetVexa();

//! Test only: drops the instance, so the next GetVexa() makes a new one.
void ResetVexaForTests();
