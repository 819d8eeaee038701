#pragma once

#include "app/annotations/displaystoreentry.h"

#include <QImage>
#include <QJsonArray>
#include <QObject>
#include <QPointF>
#include <QRecursiveMutex>

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class QPainter;

//! The one annotation store: every annotation entry of every media item, the entries being
//! drawn or edited, the frame notes and the frame markers. The store owns what it holds and
//! deletes it when it removes it. Everything runs on the GUI thread; multi-step changes are
//! bracketed by the store's recursive lock, which is taken before the playlist's lock, never
//! after it.
class DisplayStore : public QObject {
public:
    DisplayStore();
    ~DisplayStore() override;

    void Lock();
    void UnLock();
    //! Drawings, active drawings and notes held, together: what the main window's refresh
    //! watches to know the viewer has something new to show.
    std::size_t EntryCount();

    // Entries.
    //! Takes the entry on top unless an entry of the same id is held; a refused entry is
    //! deleted. True when the store took it.
    bool AddDisplayEntry(DisplayStoreEntryBase* entry, bool makeActive);
    void RemoveDisplayEntry(std::string id);
    bool DisplayStoreEntryExists(std::string id);
    DisplayStoreEntryBase* GetDisplayEntry(std::string id);
    std::vector<DisplayStoreEntryBase*> Annotations();
    int64_t GetMoviesLastModifiedTime(unsigned int movieId);
    void ClearCachedPaths();
    void RaiseAnnotationToTop(std::string& id);
    void PushAnnotationToBottom(std::string& id);
    //! A deep copy owned by the caller, or null for what has no copy.
    DisplayStoreEntryBase* CopyDisplayObject(DisplayStoreEntryBase* entry);

    // Active entries (not owned; entries of the list being drawn or edited).
    void SetActiveEntry(DisplayStoreEntryBase* entry);
    bool IsEntryActive(DisplayStoreEntryBase* entry);
    void RemoveActiveEntry(DisplayStoreEntryBase* entry);
    void ClearAllActiveEntries();
    const std::vector<DisplayStoreEntryBase*>& ActiveEntries() const { return activeEntries; }

    // Pointer and lasers.
    DisplayStoreEntryBase* GetAnnotationAtPoint(unsigned int movieId, int frame, QPointF point,
                                                bool flip, bool flop);
    //! Fades the ended lasers and deletes those that faded out or left the displayed frame.
    bool UpdateLasers(unsigned int movieId, int frame);
    //! Deletes every laser.
    void ClearLasers();

    // Frame notes.
    //! Places the note (a reply after its parent, any other note by frame). A reply whose
    //! parent is not held is deleted; true when the store took the note.
    bool AddNote(DisplayStoreEntryNote* note);
    void AddOrderedNote(DisplayStoreEntryNote* note);
    void RemoveNote(QString& id);
    DisplayStoreEntryNote* GetNote(QString& id);
    DisplayStoreEntryNote* GetNote(unsigned int movieId, int frame);
    int NumberOfNotes();
    int GetMovieForNoteId(QString& id);
    int GetFrameForNoteId(QString& id);
    void GetMovieAndFrameForNoteId(QString& id, unsigned int& movieOut, int& frameOut,
                                   unsigned int defaultMovie, int defaultFrame);
    std::vector<DisplayStoreEntryNote*> GetNotes(unsigned int movieId);
    std::vector<DisplayStoreEntryNote*> GetNotesByFrame(unsigned int movieId);
    std::vector<DisplayStoreEntryNote*> GetNotesByCreationTime(unsigned int movieId);
    void SetImageForNote(unsigned int movieId, int frame, QImage& image);
    //! The drawings of a comment: on its item and frame, of its asset-service comment, or for
    //! a local comment the local drawings of its frame unless another local comment shares it.
    std::vector<DisplayStoreEntryBase*> DrawingsOfNote(QString& noteId);
    //! Deletes a comment and only its own drawings; the ids of the drawings removed.
    std::vector<std::string> RemoveNoteAndItsDrawings(QString& noteId);
    std::vector<DisplayStoreEntryBase*>
    AnnotationsOnMovieFrameAndSegmentId(unsigned int movieId, int frame, std::string& segmentId);

    // Asset-service comments (displaystoremirelo.cpp).
    //! An entry of the movie and frame still waits to be published with its comment.
    bool HasMireloAnnotationsToSaveForMovieAndFrame(unsigned int movieId, int frame);
    //! The records of the entries of the movie and frame that wait to be published, in store
    //! order (a circle or eraser gives an empty object).
    QJsonArray GetMireloAnnotationJsonArrayForMovieAndFrame(unsigned int movieId, int frame);
    std::vector<DisplayStoreEntryBase*>
    GetMireloAnnotatioDisplayEntriesForMovieAndFrame(unsigned int movieId, int frame);
    //! Puts the new entries (taken over, marked "REPLACEME_SEGMENTID") where the comment's
    //! first entry stood, or at the end, deletes the comment's old entries and gives the new
    //! ones the segment id.
    void ReplaceAnnotationsForSegmentId(std::vector<DisplayStoreEntryBase*> newEntries,
                                        std::string segmentId);
    void SetHasMireloAnnotationsToSave(bool value);
    DisplayStoreEntryNote* GetMireloNote(QString& segmentId);
    //! The comments of a frame, each followed by its replies (depth first).
    std::vector<DisplayStoreEntryNote*> GetMireloNotes(unsigned int movieId, int frame);
    //! The comments of a version (every version for an empty id, sub-clips alike), sorted by
    //! "mireloNotesSortOrder", each followed by its replies, which take its frame.
    std::vector<DisplayStoreEntryNote*> GetMireloNotes(unsigned int movieId, QString& versionId);
    //! The same, keeping only notes whose text holds the search text, ignoring case.
    std::vector<DisplayStoreEntryNote*> GetMireloNotes(unsigned int movieId, QString& searchText,
                                                       QString& versionId);
    //! Appends the replies of the comment and theirs, depth first, giving each the frame. A
    //! chain that leads back to a comment already walked is not walked again.
    void AddMireloNotesForParentId(QString& parentSegmentId, int frame,
                                   std::vector<DisplayStoreEntryNote*>& candidates,
                                   std::vector<DisplayStoreEntryNote*>& out);
    //! Deletes every frame note that came from the asset service (its drawings stay).
    void ClearMireloNotes();
    void ResetAllMireloAnnotationVisibilityFlags(int level);
    //! Removes the drawings shown from comments on the item (segment id set) and, with
    //! `drafts`, those waiting on the frame to be published with the comment edited there (no
    //! segment id), telling the review sync; the user's other drawings stay. The ids removed.
    std::vector<std::string> RemoveCommentDrawings(unsigned int movieId, int frame, bool drafts);
    //! A drawing made from a record of an asset-service comment, by its "type"; null for a
    //! type no class reads or a record that could not be read.
    static DisplayStoreEntryBase*
    MakeEntryFromMireloRecord(QJsonObject& record, unsigned int movieId, int frame, int duration);
    //! The drawings of every comment of the frame whose drawings are not hidden, in place of
    //! the comment drawings shown so far; the show-all flag is set.
    void ShowAllCommentDrawingsOnFrame(unsigned int movieId, int frame);
    //! A comment's shown drawings on the item's frame take its new segment id (the service
    //! answered its creation).
    void RenameCommentDrawings(unsigned int movieId, int frame, const std::string& from,
                               const std::string& to);
    //! The segment ids of the comments whose drawings are shown on the item's frame.
    std::vector<std::string> ShownCommentSegmentIds(unsigned int movieId, int frame);
    //! Shows again the drawings of the frame's comments with these segment ids (their records),
    //! those of `except` left as they are.
    void ShowCommentDrawingsAgain(unsigned int movieId, int frame,
                                  const std::vector<std::string>& segmentIds,
                                  const QString& except);
    //! Draws the records of a comment on the frame with the comment's segment id and the
    //! to-save flag given.
    void AddCommentDrawings(const QJsonArray& records, unsigned int movieId, int frame,
                            int duration, const std::string& segmentId, bool toSave);
    //! The drawings that the item's notes on the frame hold (a note posted takes the drafts of
    //! its frame) and the store does not show now, made as the note's cell makes them when it
    //! is picked, for a frame export to draw over the frame's own; the caller owns them.
    std::vector<std::unique_ptr<DisplayStoreEntryBase>>
    HeldNoteDrawingsOnFrame(unsigned int movieId, int frame);

    // Frame markers.
    void AddMarker(unsigned int movieId, int frame);
    void RemoveMarker(unsigned int movieId, int frame);
    void RemoveAllMarkersOnMovie(unsigned int movieId);
    void RemoveAllMarkers();
    bool HasMarkers();
    bool HasMarkers(unsigned int movieId);
    bool HasMarker(unsigned int movieId, int frame);

    // Queries.
    std::vector<DisplayStoreEntryBase*> AnnotationsOnMovie(unsigned int movieId);
    std::vector<DisplayStoreEntryBase*> AnnotationsOnMovieAndFrame(unsigned int movieId, int frame);
    std::vector<DisplayStoreEntryBase*> Annotations360OnMovie(unsigned int movieId);
    bool FrameIsAnnotated(unsigned int movieId, int frame, bool includeNotes);
    std::vector<int> GetNotatedFrames(unsigned int movieId);
    std::vector<int> GetAnnotated360FramesOnMovie(unsigned int movieId);
    // The frames, items and layers of drawings count the drawings notes hold (see
    // HeldNoteDrawingsOnFrame, on layer 0), so the exports render and find the frames of notes.
    std::vector<int> GetAnnotatedNormalFramesOnMovie(unsigned int movieId, bool includeNotes);
    std::vector<unsigned int> GetAnnotatedMovies(bool includeNotes);
    std::vector<int> GetAnnotatedLayersOnFrame(unsigned int movieId, int frame);
    std::vector<Drawing360Camera> GetUniqueCameraSettingsOnFrame(unsigned int movieId, int frame);
    int NumberOfAnnotedFrames();
    unsigned int NumberOfAnnotedFramesOnMovie(unsigned int movieId);
    std::vector<int> GetAnnotatedFramesOnMovie(unsigned int movieId, bool includeNotes,
                                               bool includeMarkers);
    //! The frame when a drawing lies on it, one of its notes holds drawings or, with
    //! `includeNotes`, a note is on it; else empty.
    std::vector<int> GetAnnotatedFramesOnMovieForFrame(unsigned int movieId, int frame,
                                                       bool includeNotes);
    int GetNextAnnotatedFrame(unsigned int movieId, int frame);
    int GetPreviousAnnotatedFrame(unsigned int movieId, int frame);
    bool FrameIsAnnotatedForRender(unsigned int movieId, int frame);

    // Whole store.
    void Clear();
    void RemoveDisplayEntryForMovie(unsigned int movieId);
    void DisplayStoreChange();

    // Drawing.
    void RenderDrawListToPainter(QPainter* painter, unsigned int movieId, int frame, int ghostFrame,
                                 int layer, std::vector<DisplayStoreEntryBase*>& list,
                                 bool deferTextAnnotations, float scale, float opacity);
    void RenderDrawList(QPainter* painter, QImage* scratch, unsigned int movieId, int frame,
                        bool ghosting, int layer, std::vector<DisplayStoreEntryBase*>& list,
                        bool deferTextAnnotations, float scale);
    void Render(std::vector<DisplayStoreEntryBase*> list, QPainter* painter, QImage* scratch,
                unsigned int movieId, int frame, bool ghosting, int layer, float scale);
    void Render(QPainter* painter, QImage* scratch, unsigned int movieId, int frame, bool ghosting,
                int layer, float scale);
    //! The viewer's cached overlay: every entry that is not active.
    void DrawInActiveEntries(QPainter* painter, QImage* scratch, unsigned int movieId, int frame,
                             float scale);
    //! The viewer's every-frame pass: the active entries, then the text annotations on top.
    void DrawActiveEntries(QPainter* painter, QImage* scratch, unsigned int movieId, int frame,
                           float scale);
    //! True when a text annotation was deleted through its close box; else *out is the text
    //! annotation under the point, or null.
    bool CheckScreenNoteAtPoint(unsigned int movieId, int frame, LinePoint& point,
                                DisplayStoreEntryScreenNote** out);

    // Session files.
    void saveSessionWrite(QJsonArray& array, unsigned int movieId);
    void saveSessionRead(QJsonArray const& array, unsigned int movieId);
    void saveSessionNoteWrite(QJsonArray& array, unsigned int movieId);
    void saveSessionNoteRead(QJsonArray const& array, unsigned int movieId);
    void saveSessionMarkersWrite(QJsonArray& array, unsigned int movieId);
    void saveSessionMarkersRead(QJsonArray const& array, unsigned int movieId);
    std::string GetTypeFromJSON(std::string& text);

    // Sync session (displaystoresync.cpp).
    //! Sends every annotation and frame marker of the movie, or of every movie.
    void SendDisplayStore(unsigned int movieId);
    void SendDisplayStore();
    //! Adds one drawing replayed by the sync server; a duplicate or invalid one is dropped.
    void AddDisplayEntryFromObject(int movieId, std::string& objectJson);
    //! Passes a changed text annotation on: at once, or in a session at most once a second,
    //! the changes within a second folded into one 500 ms later.
    void UpdateScreenNoteText(DisplayStoreEntryScreenNote* note);
    void UpdateScreenNotePosFontAndColour(DisplayStoreEntryScreenNote* note);
    //! Applies one drawing command of a peer; false when it was ignored (an unknown or short
    //! command, or this client's own text update coming back).
    bool ReceiveDrawingCommand(const std::string& command, const std::string& commandId,
                               unsigned int syncObjectId, int64_t timeStamp,
                               const std::vector<std::string>& args);
    //! The whole-second clock of the held text updates (tests put their own).
    std::function<int64_t()> wholeSecondClock;

    QRecursiveMutex mutex;
    std::vector<DisplayStoreEntryBase*> entries;
    std::vector<DisplayStoreEntryBase*> activeEntries;
    std::vector<DisplayStoreEntryBase*> deferredTextAnnotations;
    std::vector<DisplayStoreEntryNote*> notes;
    std::vector<DisplayStoreEntryMarkers*> markers;
    //! Set whenever the settled drawings may look different; the viewer clears it.
    bool changed = false;
    int lockCount = 0;
    //! Colour percentage for drawing (100 but while rendering for the output device).
    int annotationBrightness = 100;
    bool hasMireloAnnotationsToSave = false;
    bool showAll = false;

    static DisplayStore* instance;

private:
    //! Frames of the item's asset-service comments.
    std::vector<int> mireloNoteFrames(unsigned int movieId);
    //! The item's notes that hold drawings of their frame, in store order.
    std::vector<DisplayStoreEntryNote*> notesHoldingDrawings(unsigned int movieId);
    //! A drawing of a comment's record with the comment's segment id and the to-save flag.
    static DisplayStoreEntryBase* makeCommentDrawing(QJsonObject& record, unsigned int movieId,
                                                     int frame, int duration,
                                                     const std::string& segmentId, bool toSave);
    //! The frames that next and previous step through: of the 360-degree drawings in the
    //! 360-degree view, else of the drawings, comments and markers.
    std::vector<int> steppingFrames(unsigned int movieId);
    void deleteEntryAt(size_t index);
    //! The replies among some notes, by their comment's segment id, each comment's oldest
    //! first; and the notes listed so far.
    struct ReplyIndex {
        std::unordered_map<QString, std::vector<DisplayStoreEntryNote*>> replies;
        std::set<DisplayStoreEntryNote*> listed;
    };
    static ReplyIndex indexReplies(const std::vector<DisplayStoreEntryNote*>& candidates,
                                   const std::vector<DisplayStoreEntryNote*>& out);
    static void addMireloReplies(const QString& parentSegmentId, int frame, ReplyIndex& index,
                                 std::vector<DisplayStoreEntryNote*>& out,
                                 std::set<QString>& walked);
    //! Appends a comment and its replies, depth first.
    static void addMireloThread(DisplayStoreEntryNote* note, int frame, ReplyIndex& index,
                                std::vector<DisplayStoreEntryNote*>& out);
    void holdScreenNoteUpdate(DisplayStoreEntryScreenNote* note, bool position);
    //! Adds an entry a peer made, validated first; false when it was dropped (and deleted).
    bool addPeerEntry(DisplayStoreEntryBase* entry, bool makeActive);
    void applyPeerEntry(DisplayStoreEntryBase* entry);
};

//! The annotation store, created on first use on the GUI thread.
DisplayStore* GetDisplayStore();

//! Test only: deletes the store, so the next GetDisplayStore() makes a new one.
void ResetDisplayStoreForTests();
