/*
 * Runs the life of a sync session: connecting, creating or joining, sending, timing out and
 * leaving. ConnectToServer stores the target and opens the connection; once it stands,
 * OnConnectionCallback sends the create-or-join request. Later commands pass through the two
 * framing methods, which add the session key and fall silent while `ended` is set. Reset brings
 * the state back to idle for both the time-out and a deliberate leave.
 */
#include "app/session/vexa.h"

#include "app/core/applicationhooks.h"
#include "app/core/applicationstate.h"
#include "app/core/servicehooks.h"
#include "app/core/stringutilities.h"
#include "app/media/mediacontroller.h"
#include "app/playlist/playlistcontroller.h"
#include "app/session/userlist.h"
#include "app/session/vexacontroller.h"
#include "app/session/vexahelper.h"
#include "app/session/vexaneighbours.h"

#include <QNetworkInterface>
#include <QRandomGenerator>

#include <cmath>
#include <ctime>

#ifndef MIRELO_SYNC_CLIENT_TOKEN
#define MIRELO_SYNC_CLIENT_TOKEN "4829107365518204973"
#endif

Vexa::Vexa()
    // Drawn from the system's generator, so clients started alike never share an id (each
    // would take the other's messages for its own echoes).
    : senderId(intToStr(static_cast<int>(QRandomGenerator::system()->bounded(999999U))))
    , helper(std::make_unique<VexaHelper>())
    , secondsNow([] { return static_cast<std::int64_t>(std::time(nullptr)); }) {
    lastSendTime = secondsNow();
    lastReceiveTime = lastSendTime;
    ApplicationHooks& hooks = GetApplicationHooks();
    // These hooks capture `this`, so the destructor has to clear them; a hook left behind would
    // call into a deleted object.
    hooks.inSession = [this] { return inSession; };
    hooks.isSessionHost = [this] { return owner; };
    hooks.sendGuestPermissions = [this](int bits) { SendGuestPersmissions(bits); };
    GetServiceHooks().sendUserData = [this] { SendUserData(); };
}

Vexa::~Vexa() {
    ApplicationHooks& hooks = GetApplicationHooks();
    hooks.inSession = nullptr;
    hooks.isSessionHost = nullptr;
    hooks.sendGuestPermissions = nullptr;
    GetServiceHooks().sendUserData = nullptr;
}

void Vexa::SendSyncCommand(std::string commandId, int syncObjectId, std::string& type,
                           std::string& command, std::vector<std::string>& args,
                           std::string includeMe, long timeStamp) {
    if (ended) {
        return;
    }
    helper->SendSyncCommand(std::move(commandId), syncObjectId, type, helper->sessionKey, command,
                            args, std::move(includeMe), timeStamp);
    lastSendTime = secondsNow();
}

void Vexa::SendSessionCommand(int commandId, int syncObjectId, std::string& command,
                              std::vector<std::string>& args, std::string includeMe) {
    if (ended) {
        return;
    }
    helper->SendSessionCommand(commandId, syncObjectId, helper->sessionKey, command, args,
                               std::move(includeMe));
    lastSendTime = secondsNow();
}

std::string Vexa::GetCommandId(int n) {
    return StringUtilities::GetRandomString(26) + intToStr(n);
}

// The random part has a fixed length and the counter follows it, so two ids from this method
// differ even if their random parts were equal.
std::string Vexa::GetNewCommandId() {
    return GetCommandId(commandCounter++);
}

void Vexa::ConnectToServer(VexaConnectSession& target) {
    if (inSession) {
        return;
    }
    // A copy is kept because the request is built from it later, when the connection stands and
    // the caller's object may be gone.
    connectSession = target;
    ended = false;
    heldPlayState.reset();
    helper->ConnectToServer(connectSession.protocol, connectSession.serverAddress,
                            connectSession.port, connectSession.sessionKey);
}

void Vexa::OnConnectionCallback() {
    SetupSessionOnServer();
}

void Vexa::SetupSessionOnServer() {
    // Both a user name and a password are needed to create; with either one empty the request is a
    // join. A name with no password therefore sends "true" as the ninth argument. The arguments
    // are positional, so their order must stay.
    const bool creating = !connectSession.userName.empty() && !connectSession.password.empty();
    std::vector<std::string> args = {MIRELO_SYNC_CLIENT_TOKEN,
                                     "5",
                                     connectSession.spareText1,
                                     GetWebServerAddress(),
                                     senderId,
                                     "999999",
                                     "app",
                                     connectSession.spareText2,
                                     creating ? "false" : "true",
                                     connectSession.sessionKey,
                                     connectSession.sessionPasswordHash};
    std::string command = "SvrCreateOrJoinSession";
    // Goes straight to the helper, so neither the `ended` test nor the update of lastSendTime in
    // SendSessionCommand applies here.
    helper->SendSessionCommand(-1, -1, helper->sessionKey, command, args, "false");
    // Restarts the idle clock, so time spent before the request does not count towards the
    // time-out in Tick.
    lastReceiveTime = secondsNow();
    GetVexaController()->AwaitSessionAnswer();
}

void Vexa::Reset(bool) {
    TheUserList()->RemoveAll();
    connectSession = VexaConnectSession();
    helper->sessionKey.clear();
    inSession = false;
    replaying = false;
    // Out of the session, the callers' own test of `inSession` keeps anything from being sent.
    ended = false;
    heldPlayState.reset();
    activeSyncObject = -1;
    compareStates.clear();
    playStates.clear();
    zoomStates.clear();
    screenNoteTextStates.clear();
    screenNotePosFontAndColourStates.clear();
    maskStates.clear();
    colourStates.clear();
    ApplicationState* state = GetApplicationState();
    // Outside a session the user's own guest permissions count again; they are put back before the
    // interface is refreshed.
    state->effectiveGuestPermissions = state->guestPermissions;
    vexaneighbours::updateUIForPermissionChange();
}

void Vexa::Tick() {
    // Exactly 90 s still passes; 91 s resets. The controller's timer calls this every 20 s, so the
    // time-out is noticed at the next tick, not at once.
    if (inSession && secondsNow() - lastReceiveTime > 90) {
        // Reset comes before the message, so a tick that arrives while the message is up finds
        // `inSession` false and does not report the loss again.
        Reset(false);
        GetVexaController()->showDisconnectMessage();
        GetPlaylistController()->ResetEncryptionPermissions();
    }
}

void Vexa::LeaveSession() {
    // Silences both framing methods while the connection is closed; Reset then clears the flag.
    ended = true;
    GetVexaController()->CloseConnection();
    Reset(false);
    GetPlaylistController()->ResetEncryptionPermissions();
    vexaneighbours::refreshDialogsAfterLeaving();
}

void Vexa::CloseSession(bool quiet) {
    // Sent first, while the session key it carries is still set; Reset would clear that key.
    SendCloseSession();
    if (!quiet) {
        GetVexaController()->SessionClosed(false);
    }
    GetPlaylistController()->ResetEncryptionPermissions();
}

QString Vexa::GetMacAddress() {
    for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces()) {
        if (!(interface.flags() & QNetworkInterface::IsLoopBack) &&
            !interface.hardwareAddress().isEmpty()) {
            return interface.hardwareAddress();
        }
    }
    // Reached when no interface other than loopback reports a hardware address; the caller gets a
    // null string.
    return QString();
}

double Vexa::frameToTime(int frame, float fps) {
    if (0.0F == fps) {
        return 0.0;
    }
    // The 0.49 puts the time well inside the frame, so rounding cannot drop it into the one
    // before. Frame 10 at 25 fps gives 10.49 / 25 = 0.4196 s, and timeToFrame at the same rate
    // floors 10.49 back to 10.
    return (static_cast<double>(frame) + 0.49) / static_cast<double>(fps);
}

int Vexa::timeToFrame(double seconds) {
    const double frame = std::floor(seconds * GetMediaController()->GetTargetFramesPerSecond());
    // Converting a NaN, an infinity or a value beyond int's range is undefined, so these give
    // frame 0. The limit of 2.0e9 lies just under the largest 32-bit int, 2147483647.
    if (!std::isfinite(frame) || std::fabs(frame) > 2.0e9) {
        return 0;
    }
    return static_cast<int>(frame);
}

namespace {

std::unique_ptr<Vexa>& instanceVexa() {
    static std::unique_ptr<Vexa> instance;
    return instance;
}

} // namespace

Vexa* GetVexa() {
    auto& instance = instanceVexa();
    if (!instance) {
        // The pointer is set only after the constructor returns, so nothing the constructor runs
        // may call GetVexa: it would find no instance and start building another.
        instance = std::make_unique<Vexa>();
    }
    return instance.get();
}

void ResetVexaForTests() {
    instanceVexa().reset();
}
