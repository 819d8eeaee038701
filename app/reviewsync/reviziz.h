#pragma once

#include <string>
#include <vector>

class DisplayStoreEntryBase;

//! The review-sync client of the asset service. Until the client exists its senders record
//! what they would send, and only while it is connected, as the real ones do.
class Reviziz {
public:
    //! The frame of a time: seconds times the rate, plus one half, truncated toward zero.
    static int timeToFrame(double seconds, double fps) {
        return static_cast<int>(seconds * fps + 0.5);
    }

    //! Sends a drawing as the review's draft annotation, finished or still being drawn.
    void SendDisplayEntry(DisplayStoreEntryBase* entry, bool finished);
    //! Tells the review that a drawing was removed.
    void SendClearAnnotation(DisplayStoreEntryBase* entry);
    //! "shouldBePlaying" with the speed and the target frame, only while joined to a review.
    void SendPlayState(double speed, int frame);
    void SendClearSelectedSegments();
    void ReplayPendingAnnotationObject();
    //! The compare wipe's centre and rotation, and compare switched on or off.
    void SendCompareWipe(float x, float y, float rotation);
    void SendCompareActive(bool active);

    //! True while the websocket to the review-sync server stands.
    bool connected = false;
    //! True while the review sync is active.
    bool inSync = false;

    //! What was sent, in order: "draft <id>", "finished <id>", "clear <id>",
    //! "shouldBePlaying <speed> <frame>", "clearSelectedSegments", "replayPendingAnnotations",
    //! "compareWipe" or "compareActive <0|1>".
    std::vector<std::string> sent;
};

//! The review-sync client, created on first use.
Reviziz* GetReviziz();

//! Test only: drops the instance, so the next GetReviziz() makes a new one.
void ResetRevizizForTests();
