#pragma once

#include "app/session/vexaconnectsession.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QString>

#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

class DisplayStoreEntryBase;
class QTimer;

//! A participant of the review session.
struct RevizizUser {
    //! What the participant list shows.
    QString name;
    //! The asset service's user id, or "guest_" and a guest's name.
    QString userId;
    //! "ONLINE", "SYNC" or whatever mode text the server sent.
    QString mode;
};

//! One own command the server has not echoed yet: the atom it changed.
struct Atom {
    QString name;
};

//! A comment selection received while no media was loaded.
struct PendingSegmentObject {
    QJsonArray segmentIds;
    float time = 0.0F;
};

//! A draft drawing received while no media was loaded.
struct PendingAnnotationObject {
    std::string key;
    QJsonObject value;
    float time = 0.0F;
};

//! The client of the asset service's review-sync server. It owns no socket: the session
//! transport opens the URL it builds, carries every text it sends and calls back on connect,
//! disconnect, every 20 s and for every received text. A participant is "ONLINE" (present) or
//! "SYNC" (following the shared state); only while following are local changes sent as atoms
//! and received atoms applied. GUI thread only.
class Reviziz : public QObject {
public:
    Reviziz();
    ~Reviziz() override;

    // Conversions between the player's frames and the reviewers' seconds and angles.
    //! frame / rate, 0 when the rate is 0.
    static double frameToTime(int frame, float rate);
    //! time * rate + 0.5, truncated toward zero.
    static int timeToFrame(double time, float rate) {
        return static_cast<int>(time * static_cast<double>(rate) + 0.5);
    }
    //! fmod(a, 360), a negative result moved up by 360.
    static double clampAngle(double a);
    //! The player's wipe rotation (degrees, pixel space) as a fraction of a turn in the unit
    //! square, for an image of width by height pixels.
    static double playerAngleToWebAngle(double degrees, int width, int height);
    static double webAngleToPlayerAngle(double fraction, int width, int height);
    //! The same on the current item's image size.
    double playerAngleToWebAngle(double degrees);
    double webAngleToPlayerAngle(double fraction);

    // Connection, modes and participants.
    void ConnectToServer(VexaConnectSession& session, bool joinSync);
    void OnConnectionCallback();
    void JoinSync();
    void LeaveSync();
    //! Ends the review session, its socket connected or dropped: closes the websocket, forgets
    //! the session (no keep-alive or reconnect brings it back) and resets the state.
    void DisconnectSession();
    //! A review session was opened and not ended (connected, connecting or dropped).
    bool HoldsSession() const;
    void ReconnectForNameChange(bool joinSync);
    void Reset();
    //! Keep-alive and silence check, every 20 s once connected.
    void Tick();
    QByteArray GetSessionKey() const;
    int64_t GetCommandTimeStamp() const { return commandTimeStamp; }
    void SessionSendToServer(std::string& text);
    RevizizUser& GetUser(QString clientId);
    std::vector<QString> GetOnlineUsers(QString& filter);
    int NumberUsersWithSyncEnabled();
    bool CheckAndShowJoinSync();

    // Messages and confirmation.
    void OnDataCallback(char* text);
    bool IsAtomUnConfirmed(QString& name);
    //! The "value" and "action" of the first atom named so, null and empty when the atom is
    //! unconfirmed or absent.
    std::pair<QJsonValue, QString> GetValueFromJson(QString const& name, QJsonArray const& data);

    // Playback, item and version.
    void SendTargetTime(double seconds);
    //! "shouldBePlaying" and the target time of the frame (a document sends only the time).
    void SendPlayState(double speed, int frame);
    void SendPlaybackRate(float rate);
    void SendShouldLoop(bool loop);
    void SendFlipped(bool flipped);
    void SendFlopped(bool flopped);
    void SendCurrentVersionId(QString& versionId);
    void SendPlaylistItemChange(QString& itemId, QString& versionId, int startMilliseconds);
    void SendInOutPoint(int inFrame, int outFrame);
    //! Forgets what was received for the previous item.
    void OnMovieChangeEvent();
    void ProcessChangeAssetOrVersionCommand(QJsonArray const& data);
    QString GetPlaylistItemId(QJsonArray const& data);
    QString GetVersionId(QJsonArray const& data);
    int GetFrameIndex(QJsonArray const& data);

    // Compare.
    void SendCompareActive(bool active);
    void SendCompareItemId(QString& versionId);
    void SendCompareMode(QString& mode);
    void SendCompareOverlayOpacity(float opacity);
    //! The wipe's centre and its rotation in whole degrees.
    void SendCompareWipe(float x, float y, int angle);
    void ProcessChangeCompareMode(QJsonArray const& data);
    void ReplayPendingCompareItem();

    // Selected comments.
    void SendSelectedSegmentIds(std::vector<QString> segmentIds, int frame);
    void SendClearSelectedSegments();
    void ProcessSegment(QJsonArray& segmentIds);
    void AddPendingSegmentObject(QJsonArray& segmentIds, float time);
    void ReplayPendingSegmentObject();

    // Drafts and laser strokes.
    void SendDisplayEntry(DisplayStoreEntryBase* entry, bool finished);
    QJsonObject GetAggregatedDraftAnnotations();
    void SendClearAnnotations(std::vector<DisplayStoreEntryBase*> entries);
    //! Withdraws one draft; a laser stroke sends nothing.
    void SendClearAnnotation(DisplayStoreEntryBase* entry);
    void ProcessAggregatedDraftAnnotation(QJsonObject& shape, std::string& key, float time);
    void AddPendingAnnotationObject(QJsonObject& shape, std::string key, float time);
    //! Applies what waited for the media: target time, play state, drafts, wipe angle.
    void ReplayPendingAnnotationObject();
    //! Another version of the shown item is about to load: it starts as the review goes on
    //! now, playing or paused, at the rate in force (a new item starts paused at rate 1).
    void KeepPlayStateForVersionChange();

    //! The whole shared state, answering a data-less "BOOTSTRAP".
    void SendBootStrap();

    //! At most this many entries wait in each pending list; the oldest goes first.
    static constexpr size_t maxPending = 1000;

    bool connected = false;
    bool inSync = false;
    //! This client has sent the shared state itself since it last joined: it holds the state,
    //! and a "BOOTSTRAP" answer reaching it now is not applied.
    bool gaveBootstrap = false;
    VexaConnectSession connectSession;
    uint64_t commandCounter = 1;
    int64_t commandTimeStamp = 0;
    QTimer* joinPromptTimer = nullptr;
    std::map<QString, Atom> unconfirmedAtoms;
    std::time_t lastReceiveTime = 0;
    std::vector<PendingSegmentObject> pendingSegmentObjects;
    std::vector<PendingAnnotationObject> pendingAnnotationObjects;
    QString pendingCompareItemId;
    double pendingWipeAngle = -9999.9;
    double pendingTargetTime = -9999.9;
    //! The play speed (without the rate) and the rate another version of the shown item starts
    //! with once loaded (`KeepPlayStateForVersionChange`); -9999.9 when no version is coming.
    double pendingPlaySpeed = -9999.9;
    float pendingPlaybackRate = 1.0F;
    bool pendingCompareActive = false;
    std::map<QString, RevizizUser> users;

    //! The clock of the silence check, seconds since the epoch; tests put their own.
    std::function<std::time_t()> now;

private:
    //! Draws the next command id ("id-" and the counter).
    QString nextCommandId();
    //! One "SYNC" message of the atoms; records `recordAtom` as unconfirmed when not empty.
    //! Given `points` (the compact JSON of a stroke's points, without brackets) take the place
    //! of the one empty "points" array.
    void sendSync(const QJsonArray& atoms, bool withTimeStamp, const QString& recordAtom,
                  const QByteArray* points = nullptr);
    //! The atom object {"atom", "value", "last_set_timestamp"}.
    QJsonObject atomObject(const QString& name, const QJsonValue& value, bool withTimeStamp);
    void sendRecorded(const QString& name, const QJsonValue& value);
    void sendText(const QJsonObject& message);
    void sendMode(const char* mode);
    void refreshBrowser();
    void restyleShareButton();
    //! The not-connected state, the share bar left as it is.
    void resetState();
    //! The time of a frame of the current item as the reviewers count it.
    double targetTimeOfFrame(int frame);
    //! A draft shape of the entry; strokes as "PENCIL" when `laserAsPencil`.
    //! A stroke's points are left out when `strokePoints` is false.
    QJsonObject draftShape(DisplayStoreEntryBase* entry, bool finished, bool laserAsPencil,
                           bool strokePoints = true);

    // Receiving.
    void onSetMode(const QJsonObject& message);
    void applyAtom(const QJsonObject& atom, const QJsonArray& data, bool bootstrap);
    void onShouldBePlaying(const QJsonObject& atom);
    void onPlaybackRate(const QJsonObject& atom);
    void onShouldLoop(const QJsonObject& atom);
    void onFlip(const QJsonObject& atom, bool flop);
    void onCompareMode(const QJsonObject& atom);
    void onOverlayOpacity(const QJsonObject& atom);
    void onWipe(const QJsonObject& atom);
    void onSelectedSegmentIds(const QJsonObject& atom, const QJsonArray& data);
    void onCurrentSegment(const QJsonObject& atom, const QJsonArray& data, bool bootstrap);
    void onDraft(const QJsonObject& atom, const QJsonArray& data, bool bootstrap);
    void onLaser(const QJsonObject& atom);
    float messageTime(const QJsonArray& data);
    //! The frame of a received time on the current item (document rule, given rate).
    int frameOfTime(double seconds, bool itemRate);
    void refreshDrawings();
    //! Loads another item or version of the current asset.
    void loadAsset(const QString& assetId, const QString& versionId, int frame,
                   const QJsonArray& data);
};

//! The review-sync client, created on first use.
Reviziz* GetReviziz();

//! Test only: drops the instance, so the next GetReviziz() makes a new one.
void ResetRevizizForTests();
