#include "app/reviewsync/reviziz.h"

#include "app/annotations/displaystoreentry.h"

#include <memory>
#include <sstream>

void Reviziz::SendDisplayEntry(DisplayStoreEntryBase* entry, bool finished) {
    if (connected && entry) {
        sent.push_back((finished ? "finished " : "draft ") + entry->id);
    }
}

void Reviziz::SendClearAnnotation(DisplayStoreEntryBase* entry) {
    if (connected && entry) {
        sent.push_back("clear " + entry->id);
    }
}

void Reviziz::SendPlayState(double speed, int frame) {
    if (connected && inSync) {
        std::ostringstream text;
        text << "shouldBePlaying " << speed << " " << frame;
        sent.push_back(text.str());
    }
}

void Reviziz::SendClearSelectedSegments() {
    if (connected) {
        sent.emplace_back("clearSelectedSegments");
    }
}

void Reviziz::ReplayPendingAnnotationObject() {
    if (connected) {
        sent.emplace_back("replayPendingAnnotations");
    }
}

void Reviziz::DisconnectSession() {
    connected = false;
    inSync = false;
}

namespace {

std::unique_ptr<Reviziz>& revizizInstance() {
    static std::unique_ptr<Reviziz> instance;
    return instance;
}

} // namespace

Reviziz* GetReviziz() {
    auto& instance = revizizInstance();
    if (!instance) {
        instance = std::make_unique<Reviziz>();
    }
    return instance.get();
}

void ResetRevizizForTests() {
    revizizInstance().reset();
}
