#include "app/session/vexa.h"

#include "app/core/applicationhooks.h"
#include "app/core/applicationstate.h"
#include "app/core/platform.h"
#include "app/core/stringutilities.h"
#include "app/media/timecodeoffset.h"
#include "app/viewing/coloursettings.h"

#include <QRandomGenerator>

#include <cctype>
#include <cstdio>

#include <memory>
#include <sstream>

Vexa::Vexa()
    : clientId(std::to_string(QRandomGenerator::global()->bounded(999999))) {
    ApplicationHooks& hooks = GetApplicationHooks();
    hooks.inSession = [this] { return inSession; };
    hooks.isSessionHost = [this] { return host; };
}

Vexa::~Vexa() {
    ApplicationHooks& hooks = GetApplicationHooks();
    hooks.inSession = nullptr;
    hooks.isSessionHost = nullptr;
}

void Vexa::LeaveSession() {
    record("LeaveSession");
    inSession = false;
    host = false;
}

void Vexa::CloseSession(bool notify) {
    record(notify ? "CloseSession" : "CloseSessionQuietly");
    inSession = false;
    host = false;
}

void Vexa::SendCloseSession() {
    record("SvrCloseSession");
}

void Vexa::record(const char* command) {
    record(command, std::string());
}

void Vexa::record(const char* command, const std::string& argument) {
    if (inSession) {
        sent.emplace_back(command);
        sentArguments.push_back(argument);
        sentArgumentTexts.emplace_back();
    }
}

void Vexa::recordArguments(const char* command, std::vector<std::string> arguments) {
    if (inSession) {
        sent.emplace_back(command);
        sentArguments.emplace_back();
        sentArgumentTexts.push_back(std::move(arguments));
    }
}

void Vexa::SendSyncCommand(std::string commandId, int syncObjectId, std::string& type,
                           std::string& command, std::vector<std::string>& args,
                           std::string includeMe, long timeStamp) {
    if (!inSession) {
        return;
    }
    // A stamp below one second is no stamp: the message goes out with the current time.
    if (timeStamp < 1) {
        timeStamp = static_cast<long>(timeOfDayInSeconds());
    }
    syncCommands.push_back(
        {std::move(commandId), syncObjectId, type, command, args, std::move(includeMe), timeStamp});
}

std::string Vexa::GetNewCommandId() {
    return clientId + "_" + std::to_string(++commandCounter);
}

void Vexa::Send360(bool on, int fieldOfView) {
    recordArguments("Camera360Settings", {on ? "true" : "false", intToStr(fieldOfView)});
}

void Vexa::SendGhostMode(bool on, int before, int after) {
    // Sent with "includeMe" "false": the sender does not get its own setting back.
    recordArguments("SvrGhostMode", {on ? "true" : "false", intToStr(before), intToStr(after)});
}

void Vexa::SendUserData() {
    const ApplicationState* state = GetApplicationState();
    char colour[8];
    std::snprintf(colour, sizeof colour, "#%02x%02x%02x", state->rV2 & 0xff, state->gV2 & 0xff,
                  state->bV2 & 0xff);
    std::string upper(colour);
    for (char& c : upper) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    recordArguments("SvrSetUserData", {clientId, state->name, upper, state->statusText, "off"});
}

void Vexa::SendAddMarker(unsigned int, int frame) {
    recordArguments("AddMarker", {intToStr(frame)});
}

void Vexa::SendRemoveMarker(unsigned int, int frame) {
    recordArguments("RemoveMarker", {intToStr(frame)});
}

void Vexa::SendRemoveMarkersOnMovie(unsigned int) {
    recordArguments("RemoveMarkersOnMovie", {});
}

void Vexa::AddSyncObject(const std::string& path, const std::string&, const std::string&,
                         const std::string&, bool makeActive, int) {
    record(makeActive ? "SvrAddSyncObjectMakeActive" : "SvrAddSyncObject", path);
}

void Vexa::AddSyncSeqObject(std::string& path, std::string&, std::vector<unsigned>&,
                            bool makeActive) {
    record(makeActive ? "SvrAddSyncSeqObjectMakeActive" : "SvrAddSyncSeqObject", path);
}

void Vexa::SetActiveSyncObject(unsigned int id) {
    record("SvrSetActiveSyncObjectById", std::to_string(id));
}

void Vexa::RemoveSyncObjectById(unsigned int id) {
    record("SvrRemoveSyncObjectById", std::to_string(id));
}

void Vexa::RemoveAllGroups() {
    record("SvrRemoveAllPlaylistGroups");
}

void Vexa::SendFileTransferAccount(unsigned int id, std::shared_ptr<FileTransferAccount>) {
    record("SetFileTransferAccount", std::to_string(id));
}

void Vexa::SendFileTransferAccountRelocateLegacyV2(unsigned int id,
                                                   std::shared_ptr<FileTransferAccount>) {
    record("SetFileTransferAccountRelocate", std::to_string(id));
}

namespace {

std::string joinIds(const std::vector<unsigned int>& ids) {
    std::string joined;
    for (const unsigned int id : ids) {
        joined += (joined.empty() ? "" : ",") + std::to_string(id);
    }
    return joined;
}

} // namespace

void Vexa::UpdateGroup(const std::string& groupName, const std::vector<unsigned int>& ids) {
    record("SvrUpdatePlaylistGroup", groupName + ":" + joinIds(ids));
}

void Vexa::SendSyncObjectOrder(const std::vector<unsigned int>& order) {
    record("SvrSetSyncObjectOrderById", joinIds(order));
}

void Vexa::SendPlayState(double speed, int, unsigned int) {
    record(0.0 == speed ? "Pause" : "Play");
}

void Vexa::SendInOutPoint(unsigned int, int, int) {
    record("LoopInOut");
}

void Vexa::SendPremultiplied(unsigned int, bool) {
    record("Premultiplied");
}

void Vexa::Send360Camera(unsigned int, float x, float y) {
    recordArguments("Camera360Orient", {floatToStr(x), floatToStr(y)});
}

void Vexa::SendFlipFlop(unsigned int, bool, bool) {
    record("FlippedFlopped");
}

void Vexa::SendColourCommand(unsigned int, ColourSettings& colour) {
    const auto text = [](float value) {
        std::ostringstream stream;
        stream << value;
        return stream.str();
    };
    const auto flag = [](bool value) { return std::string(value ? "true" : "false"); };
    recordArguments(
        "ColourSettings",
        {text(colour.redAddValue), text(colour.greenAddValue), text(colour.blueAddValue),
         text(colour.redMultValue), text(colour.greenMultValue), text(colour.blueMultValue),
         text(colour.saturation), text(colour.gamma), text(colour.tint), text(colour.contrast),
         text(colour.allChannelsAddValue), text(colour.brightness),
         std::to_string(colour.colourRange), std::to_string(colour.activeChannels),
         flag(colour.applyColourGradingChangesToAllMovies), flag(colour.apply),
         flag(colour.invert)});
}

void Vexa::SendMaskCommand(unsigned int, MovieMask&) {
    record("MovieMask");
}

void Vexa::SendZoomOptions(unsigned int, ZoomModifier&) {
    record("Zoom");
}

void Vexa::SendTimeCodeOffset(unsigned int, TimeCodeOffset& offset) {
    record("TimeCodeOffset", std::to_string(offset.hours) + ":" + std::to_string(offset.mins) +
                                 ":" + std::to_string(offset.seconds) + ":" +
                                 std::to_string(offset.frames) + (offset.applyToAll ? " all" : ""));
}

void Vexa::SendFrameCountStartFrame(int firstFrame) {
    record("FrameCountStartFrame", std::to_string(firstFrame));
}

void Vexa::SendAudioOffset(unsigned int, double) {
    record("AudioOffset");
}

void Vexa::SendLayer(unsigned int, int) {
    record("Layer");
}

void Vexa::SendPingPongMode(bool) {
    record("PingPong");
}

void Vexa::SendLoopMode(bool) {
    record("Loop");
}

void Vexa::SendCheckerBoard(bool, int) {
    record("CheckerBoardSettings");
}

void Vexa::SendArbitraryPlaySpeed(unsigned int, float) {
    record("ArbitraryPlaySpeed");
}

void Vexa::SendTracingOpacityAndColour(unsigned int, int opacity, int r, int g, int b) {
    recordArguments("TracingOpacityAndColour",
                    {intToStr(opacity), intToStr(r), intToStr(g), intToStr(b)});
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
        instance = std::make_unique<Vexa>();
    }
    return instance.get();
}

void ResetVexaForTests() {
    instanceVexa().reset();
}

void Vexa::RemoveDrawingObject(std::string id, unsigned int movieId) {
    recordArguments("RemoveDrawingObject", {id, std::to_string(movieId)});
}
