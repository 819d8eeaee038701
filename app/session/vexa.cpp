#include "app/session/vexa.h"

#include "app/media/timecodeoffset.h"

#include <QRandomGenerator>

#include <memory>

Vexa::Vexa()
    : clientId(std::to_string(QRandomGenerator::global()->bounded(999999))) {}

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
    if (inSession) {
        sent.emplace_back(command);
        sentArguments.emplace_back();
    }
}

void Vexa::record(const char* command, const std::string& argument) {
    if (inSession) {
        sent.emplace_back(command);
        sentArguments.push_back(argument);
    }
}

std::string Vexa::GetNewCommandId() {
    return clientId + "_" + std::to_string(++commandCounter);
}

void Vexa::MyColour(int& r, int& g, int& b) {
    r = colourRed;
    g = colourGreen;
    b = colourBlue;
}

void Vexa::Send360(bool, int) {
    record("Camera360Settings");
}

void Vexa::SendLineStart(float, float, float) {
    record("LineStart");
}

void Vexa::SendLine(float, float, float) {
    record("Line");
}

void Vexa::SendLineEnd() {
    record("LineEnd");
}

void Vexa::SendObject(const std::string& id) {
    record("Object", id);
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

void Vexa::Send360Camera(unsigned int, float, float) {
    record("Camera360Orient");
}

void Vexa::SendFlipFlop(unsigned int, bool, bool) {
    record("FlippedFlopped");
}

void Vexa::SendColourCommand(unsigned int, ColourSettings&) {
    record("ColourSettings");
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

void Vexa::SendTracingOpacityAndColour(unsigned int, int, int, int, int) {
    record("TracingOpacityAndColour");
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
