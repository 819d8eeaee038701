#include "app/session/vexa.h"

#include <memory>

void Vexa::record(const char* command) {
    if (inSession) {
        sent.emplace_back(command);
    }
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

void Vexa::SendTimeCodeOffset(unsigned int, TimeCodeOffset&) {
    record("TimeCodeOffset");
}

void Vexa::SendAudioOffset(unsigned int, double) {
    record("AudioOffset");
}

void Vexa::SendLayer(unsigned int, int) {
    record("Layer");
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
