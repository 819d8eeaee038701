#include "app/reviewsync/reviziz.h"

#include "app/annotations/displaystoreentry.h"

#include <QStringList>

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

namespace {

template <typename... Values>
void recordInReview(Reviziz& client, const char* name, Values... values) {
    if (client.connected && client.inSync) {
        std::ostringstream text;
        text << name;
        ((text << " " << values), ...);
        client.sent.push_back(text.str());
    }
}

} // namespace

void Reviziz::SendShouldLoop(bool loop) {
    recordInReview(*this, "shouldLoop", loop);
}

void Reviziz::SendPlaybackRate(float rate) {
    recordInReview(*this, "playbackRate", rate);
}

void Reviziz::SendInOutPoint(int in, int out) {
    recordInReview(*this, "inOutPoint", in, out);
}

void Reviziz::SendFlipped(bool flipped) {
    recordInReview(*this, "flipped", flipped);
}

void Reviziz::SendFlopped(bool flopped) {
    recordInReview(*this, "flopped", flopped);
}

void Reviziz::SendCompareActive(bool active) {
    recordInReview(*this, "compareActive", active);
}

void Reviziz::SendCompareItemId(QString& versionId) {
    recordInReview(*this, "compareItemId", versionId.toStdString());
}

void Reviziz::SendCompareMode(QString& mode) {
    recordInReview(*this, "compareMode", mode.toStdString());
}

void Reviziz::SendCompareOverlayOpacity(float opacity) {
    recordInReview(*this, "overlayOpacity", opacity);
}

void Reviziz::ReplayPendingAnnotationObject() {
    if (connected) {
        sent.emplace_back("replayPendingAnnotations");
    }
}

void Reviziz::SendCompareWipe(float, float, float) {
    if (connected) {
        sent.emplace_back("compareWipe");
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

void Reviziz::SendSelectedSegmentIds(std::vector<QString> segmentIds, int frame) {
    if (!connected) {
        return;
    }
    QStringList ids(segmentIds.begin(), segmentIds.end());
    sent.push_back("selectedSegmentIds " + ids.join(',').toStdString() + " " +
                   std::to_string(frame));
}
