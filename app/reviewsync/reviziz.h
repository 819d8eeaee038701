#pragma once

#include <QString>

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
    // Playback and view commands of the main window: each records "<name> <value...>" while
    // joined to a review.
    void SendShouldLoop(bool loop);
    void SendPlaybackRate(float rate);
    void SendInOutPoint(int in, int out);
    void SendFlipped(bool flipped);
    void SendFlopped(bool flopped);
    void SendCompareActive(bool active);
    //! The B item's asset-service version id, the compare mode ("wipe", "overlay",
    //! "sideBySide") and the overlay amount.
    void SendCompareItemId(QString& versionId);
    void SendCompareMode(QString& mode);
    void SendCompareOverlayOpacity(float opacity);
    void ReplayPendingAnnotationObject();
    //! The compare wipe's centre and rotation.
    void SendCompareWipe(float x, float y, float rotation);
    //! Closes the websocket and resets the review-sync state.
    void DisconnectSession();

    //! True while the websocket to the review-sync server stands.
    bool connected = false;
    //! True while the review sync is active.
    bool inSync = false;

    //! What was sent, in order: "draft <id>", "finished <id>", "clear <id>",
    //! "shouldBePlaying <speed> <frame>", "clearSelectedSegments", "replayPendingAnnotations",
    //! "shouldLoop", "playbackRate", "inOutPoint", "flipped", "flopped", "compareActive",
    //! "compareItemId", "compareMode", "overlayOpacity" or "compareWipe" with their values.
    std::vector<std::string> sent;

    //! The comments selected for every participant and the frame: recorded as
    //! "selectedSegmentIds <ids joined by ','> <frame>" while connected.
    void SendSelectedSegmentIds(std::vector<QString> segmentIds, int frame);
};

//! The review-sync client, created on first use.
Reviziz* GetReviziz();

//! Test only: drops the instance, so the next GetReviziz() makes a new one.
void ResetRevizizForTests();
