/*
 * Runs a form that lists comments and edits them. A refresh reads the notes from the store into
 * `listing`, the ordered ids, and placeCells() gives cells to one stretch of it, which moves as
 * the user scrolls. Editing hangs on `activeNoteId`, `editMode` and `pendingNote`: setting up an
 * edit fills them, submitting or cancelling ends in a reset that clears them. A new comment stays
 * in `pendingNote` until it is submitted, whereas a reply enters the store at once and is edited
 * in its cell. Live changes are collected and applied in batches.
 */
#include "app/annotations/commentactions.h"

#include "app/annotations/annotationhooks.h"
#include "app/annotations/commentowners.h"
#include "app/annotations/displaystore.h"
#include "app/annotations/framenotescell.h"
#include "app/annotations/notecolourwidget.h"
#include "app/annotations/notetextedit.h"
#include "app/annotations/undoredomanager.h"
#include "app/core/applicationstate.h"
#include "app/core/stringutilities.h"
#include "app/media/mediacontroller.h"
#include "app/media/movie.h"
#include "app/mirelo/mirelo.h"
#include "app/playlist/playlistcontroller.h"
#include "app/viewer/viewcontroller.h"

#include <QAction>
#include <QActionGroup>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QColor>
#include <QCoreApplication>
#include <QImage>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpacerItem>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <map>
#include <set>

namespace {

// Starts the segment id that SetupFrameNoteReply() gives a fresh reply; 12 random characters
// follow it, which keeps two such replies apart.
const QString TempCommentPrefix = "MIRELO_NOTE_TEMP_ID_";

QString colourStripStyle(const QString& colour) {
    // No colour gives a fully transparent strip, the leading 00 being the alpha value.
    return "background-color:" + (colour.isEmpty() ? QString("#00000000") : colour);
}

bool isSequenceItem(unsigned int item) {
    PlaylistController* playlist = GetPlaylistController();
    // The lock spans both the lookup and the read of the movie, so only the answer leaves it, not
    // the pointer. An unknown item counts as no sequence.
    playlist->Lock();
    const Movie* movie = playlist->GetMovie(item);
    const bool sequence = movie && !movie->sequenceMembers.empty();
    playlist->UnLock();
    return sequence;
}

bool mayComment() {
    Mirelo* mirelo = MireloInstance();
    return mirelo->canCreateSegments() || mirelo->canWriteSegments();
}

//! A new note by the signed-in user.
DisplayStoreEntryNote* newNoteByUser() {
    auto* note = new DisplayStoreEntryNote;
    Mirelo* mirelo = MireloInstance();
    note->authorUserId = mirelo->userId;
    note->authorPictureUrl = QString::fromStdString(mirelo->userPhotoUrl);
    return note;
}

void giveThumbnail(DisplayStoreEntryNote* note, const QImage& thumbnail) {
    // A null image leaves the note's earlier thumbnail alone. A new one empties the scaled copies,
    // which would otherwise still show the old picture.
    if (!thumbnail.isNull()) {
        note->thumbnail = thumbnail;
        note->scaledThumbnails.clear();
    }
}

} // namespace

CommentActions::~CommentActions() {
    // A new comment that was never submitted belongs to this object; submitted ones were handed to
    // the store, and `pendingNote` was set to null then.
    delete pendingNote;
}

// Refresh

bool CommentActions::refreshDue(int64_t elapsed, bool& pending,
                                const std::function<void(int)>& schedule) {
    // Limits refreshes to one a second. At 300 ms since the last one the caller is told to wait
    // and a refresh is scheduled in 700 ms; further calls while `pending` is set schedule nothing
    // more. The flag is only set here, so the caller has to clear it when the scheduled refresh
    // runs. A negative time, as from a clock set back, refreshes at once.
    if (elapsed < 0 || elapsed >= 1000) {
        return true;
    }
    if (!pending) {
        pending = true;
        schedule(static_cast<int>(1000 - elapsed));
    }
    return false;
}

void CommentActions::currentItemAndFrame(unsigned int& item, int& frame) {
    MediaController* media = GetMediaController();
    item = media->currentMovieId;
    frame = media->HasMedia() ? std::max(0, media->GetCurrentFrame()) : 0;
    // For a sequence both values are replaced: the item becomes the member shown at that frame,
    // and the frame the member's own.
    if (isSequenceItem(item)) {
        media->SeqeunceFrameToSourceMovieAndFrame(frame, item, frame);
    }
}

void CommentActions::noteFrameAndDuration(unsigned int& item, int& frame, int& duration) {
    ViewController* view = ViewController::instance.get();
    MediaController* media = GetMediaController();
    if (!view) {
        // Without a viewer the arguments stay as they came, so the caller has to give them usable
        // values first, as SetupFrameNoteForEdit() does.
        return;
    }
    // The frame, or the in/out range around it, of what is shown.
    int shown = 0;
    view->SetFrameAndDurationWithRange(shown, duration);
    if (!isSequenceItem(media->currentMovieId)) {
        frame = shown;
        return;
    }
    // On a sequence: the member shown at the range's start and its own frames.
    memberRange(shown, duration, item, frame, duration);
}

void CommentActions::memberRange(int first, int length, unsigned int& item, int& frame,
                                 int& duration) {
    MediaController* media = GetMediaController();
    // Turns a sequence range into one of the member at its start. Say the range starts at 100 with
    // length 30, and 100 is the member's frame 20. If 130 is still in that member, at its frame
    // 50, the duration is 30. If 130 is in another member, and the first has 45 frames with an out
    // handle of 5, its last frame in the cut is 39 and the duration 19.
    media->SeqeunceFrameToSourceMovieAndFrame(first, item, frame);
    duration = 0;
    if (length <= 0) {
        return;
    }
    // The range ends where it ends in the member, or with the member's last frame in the cut.
    unsigned int lastItem = MovieIndex_Invalid;
    int last = -1;
    media->SeqeunceFrameToSourceMovieAndFrame(first + length, lastItem, last);
    if (lastItem != item) {
        PlaylistController* playlist = GetPlaylistController();
        playlist->Lock();
        if (const Movie* member = playlist->GetMovie(item)) {
            last = member->totalNumberFrames - member->outHandle - 1;
        }
        playlist->UnLock();
    }
    duration = std::max(0, last - frame);
}

bool CommentActions::MoveNoteToRange(DisplayStoreEntryNote* note) {
    MediaController* media = GetMediaController();
    const int in = media->GetInPoint();
    const int out = media->GetOutPoint();
    // Both points have to be set, -1 meaning unset. In 10 and out 25 on a plain item give frame 10
    // and duration 15.
    if (!note || -1 == in || -1 == out) {
        return false;
    }
    // The range is the sequence's: the note keeps its member's own frames.
    unsigned int rangeItem = note->movieId;
    int first = in;
    int length = out - in;
    if (isSequenceItem(media->currentMovieId)) {
        memberRange(in, out - in, rangeItem, first, length);
    }
    // A range that starts in another item never moves the note there. True is returned only for a
    // real change, which submitEntry() takes as the sign that the list must be rebuilt. The note
    // is changed in place; sending it on is up to the caller.
    if (rangeItem != note->movieId ||
        (first == note->frameNumber && length == note->frameDuration)) {
        return false;
    }
    note->frameNumber = first;
    note->frameDuration = length;
    return true;
}

void CommentActions::showSortOrder() {
    // Showing the stored setting must not look like a choice by the user, so the box's signals are
    // held back. Values other than 0 show the second entry.
    QSignalBlocker blocker(form().sortOrder);
    form().sortOrder->setCurrentIndex(0 == GetApplicationState()->mireloNotesSortOrder ? 0 : 1);
}

void CommentActions::rebuildList() {
    Mirelo* mirelo = MireloInstance();
    form().entry->UpdateToolTipAndPlaceholderText();
    form().versions->setEnabled(mirelo->canViewVersions());
    MediaController* media = GetMediaController();
    if (!media->HasMedia()) {
        form().splitter->hide();
        form().message->hide();
    } else if (commentowners::ShareOpen() && "collections" == mirelo->sharedObjectType) {
        form().splitter->setVisible(mayComment());
        form().message->setVisible(!mayComment());
    } else {
        form().splitter->show();
        form().message->hide();
    }
    if (GetPlaylistController()->GetPlaylistOrder().empty()) {
        // Emptying the box starts no comment.
        QSignalBlocker blocker(form().entry);
        form().entry->clear();
    }
    form().entryFrame->setEnabled(mayComment());
    // Has to come before listedItem(): an edit whose item left the playlist is dropped here, which
    // clears `activeNoteId`, and listedItem() would otherwise still go by it.
    CheckEditNoteMediaIsValid();

    DisplayStore* store = GetDisplayStore();
    const unsigned int item = listedItem();
    // The entry pane keeps its height; the list takes what it and the handle leave.
    const int paneHeight = GetApplicationState()->*form().paneHeight;
    QSplitter* splitter = form().splitter;
    // With a splitter 600 high, a handle of 5 and a pane of 80, the list gets 515. The lower bound
    // of 0 covers a splitter that is smaller than the pane.
    splitter->setSizes(
        {std::max(0, splitter->height() - splitter->handleWidth() - paneHeight), paneHeight});
    form().internal->setVisible(!commentowners::ShareOpen() ||
                                (form().internalInSharesWhenSignedIn && mirelo->LoggedIn()));

    const std::vector<DisplayStoreEntryNote*> notes = listedNotes(item);

    suspendListUpdates();
    store->Lock();
    // The anchor is found from the cells as they stand, so this has to run before placeCells()
    // moves or refills them.
    const size_t start = anchorIn(notes);
    listing.clear();
    for (DisplayStoreEntryNote* note : notes) {
        listing.push_back(note->id);
    }
    // The null set refills all cells in the window, unlike the live path, which names the notes
    // that changed.
    placeCells(start, nullptr);
    store->UnLock();
    // A full rebuild takes in whatever changed while the comments were hidden.
    listStale = false;
    UpdateNoteEditButtons();
    keepAgesTicking();
}

std::vector<DisplayStoreEntryNote*> CommentActions::listedNotes(unsigned int item) {
    MediaController* media = GetMediaController();
    DisplayStore* store = GetDisplayStore();
    // On a sequence the list holds the comments of every member, each shown at its frame in
    // the sequence; otherwise those of the item.
    std::vector<unsigned int> items = {item};
    // The playlist stays locked while the members and their version ids are read, and is released
    // before the store is asked for notes.
    PlaylistController* playlist = GetPlaylistController();
    playlist->Lock();
    if (Movie* current = playlist->GetMovie(media->currentMovieId);
        current && !current->sequenceMembers.empty() &&
        (item == current->id || current->MovieInSequence(item))) {
        items.clear();
        for (const unsigned int member : current->sequenceMembers) {
            // A member that occurs several times in the sequence is listed once, or its comments
            // would appear twice.
            if (playlist->MovieIndexIsValid(member) &&
                std::find(items.begin(), items.end(), member) == items.end()) {
                items.push_back(member);
            }
        }
    }
    const std::string versionName = form().versions->text().toStdString();
    std::vector<QString> versionIds;
    for (const unsigned int listed : items) {
        Movie* movie = playlist->GetMovie(listed);
        // Kept in step with `items`, index for index. An item without a movie gets an empty id so
        // that the later entries do not shift.
        versionIds.push_back(
            movie ? QString::fromStdString(movie->getVersionIdForVersionString(versionName))
                  : QString());
    }
    playlist->UnLock();
    QString search = form().search->text();
    std::vector<DisplayStoreEntryNote*> notes;
    if (1 == items.size()) {
        notes = store->GetMireloNotes(items[0], search, versionIds[0]);
    } else {
        // Each comment with its replies, the members' threads in the sort order: by creation
        // time across the members, or by frame in the members' order (the sequence's frames).
        std::vector<std::vector<DisplayStoreEntryNote*>> threads;
        for (size_t i = 0; i < items.size(); ++i) {
            const size_t before = threads.size();
            for (DisplayStoreEntryNote* note :
                 store->GetMireloNotes(items[i], search, versionIds[i])) {
                // A reply whose comment the search left out starts a thread of its own.
                if (note->parentId.isEmpty() || threads.size() == before) {
                    threads.emplace_back();
                }
                threads.back().push_back(note);
            }
        }
        if (0 == GetApplicationState()->mireloNotesSortOrder) {
            // Only the first note of each thread is compared, so replies stay under their comment.
            // Threads begun at 10 and 30 in one member and at 20 in another come out as 10, 20,
            // 30; equal times keep the members' order.
            std::stable_sort(threads.begin(), threads.end(), [](const auto& a, const auto& b) {
                return a.front()->creationTime < b.front()->creationTime;
            });
        }
        for (const std::vector<DisplayStoreEntryNote*>& thread : threads) {
            notes.insert(notes.end(), thread.begin(), thread.end());
        }
    }
    return notes;
}

unsigned int CommentActions::listedItem() {
    MediaController* media = GetMediaController();
    unsigned int item = media->currentMovieId;
    int frame = media->HasMedia() ? std::max(0, media->GetCurrentFrame()) : 0;
    // While a note is active the list follows that note's item rather than whatever is being
    // viewed. A sequence is then resolved to the member at the frame found.
    if (!activeNoteId.isEmpty()) {
        GetDisplayStore()->GetMovieAndFrameForNoteId(activeNoteId, item, frame, item, frame);
    }
    if (isSequenceItem(item)) {
        media->SeqeunceFrameToSourceMovieAndFrame(frame, item, frame);
    }
    return item;
}

// Live changes

void CommentActions::NoteChangedLive(const QString& id) {
    if (!hasForm()) {
        return; // a form made later lists what the store holds then
    }
    // Several changes to one note collapse into one entry of the set. The timer is not restarted
    // while it runs, so a steady stream of changes cannot put the update off for ever.
    liveChanges.insert(id);
    if (!liveTimer) {
        liveTimer = new QTimer(form().view);
        liveTimer->setSingleShot(true);
        QObject::connect(liveTimer, &QTimer::timeout, liveTimer, [this] { applyLiveChanges(); });
    }
    if (!liveTimer->isActive()) {
        liveTimer->start(liveChangeDelayMs);
    }
}

void CommentActions::applyLiveChanges() {
    std::set<QString> changed;
    // Taking the whole batch out first leaves an empty set for changes that arrive later.
    changed.swap(liveChanges);
    if (!hasForm() || !commentsShown()) {
        // Nothing is drawn for hidden comments. The flag makes the next batch that finds them
        // shown do a full refresh, since the ids dropped here are no longer known.
        listStale = true;
        return;
    }
    if (listStale) {
        refreshComments();
        return;
    }
    DisplayStore* store = GetDisplayStore();
    store->Lock();
    // A note that came or went changes the listing; a changed one only its cell.
    const bool membership = std::any_of(changed.begin(), changed.end(), [&](QString id) {
        const bool listed = std::find(listing.begin(), listing.end(), id) != listing.end();
        // A listed note that the store no longer has was removed; an unlisted one that it has is
        // new, or belongs elsewhere or is filtered out. In the latter cases the listing is merely
        // read again, with the same outcome.
        return listed != (store->GetNote(id) != nullptr);
    });
    size_t start = windowStart;
    if (membership) {
        const std::vector<DisplayStoreEntryNote*> notes = listedNotes(listedItem());
        start = anchorIn(notes);
        listing.clear();
        for (DisplayStoreEntryNote* note : notes) {
            listing.push_back(note->id);
        }
    }
    // Cells that keep their note and are not in `changed` are left as they are, which spares the
    // work of a full refill.
    placeCells(start, &changed);
    store->UnLock();
    UpdateNoteEditButtons();
}

void CommentActions::keepAgesTicking() {
    // One timer is made per form and kept. It stops itself once the comments are hidden, and the
    // next rebuildList() starts it again; it also restarts when the wanted interval has changed.
    if (!ageTicker) {
        ageTicker = new QTimer(form().view);
        QObject::connect(ageTicker, &QTimer::timeout, ageTicker, [this] {
            if (!commentsShown()) {
                ageTicker->stop();
                return;
            }
            for (FrameNotesCell* cell : cells()) {
                cell->updateAge();
            }
        });
    }
    if (!ageTicker->isActive() || ageTicker->interval() != ageRefreshMs) {
        ageTicker->start(ageRefreshMs);
    }
}

void CommentActions::suspendListUpdates() {
    // Painting is held back while cells are moved and refilled, and comes back from the event loop
    // once the caller has finished. With the view as context, the delayed call is dropped if the
    // view is gone.
    form().list->setUpdatesEnabled(false);
    QTimer::singleShot(1, form().view, [this] { form().list->setUpdatesEnabled(true); });
}

// The list's layout

size_t CommentActions::anchorIn(const std::vector<DisplayStoreEntryNote*>& notes) {
    // The list stays where it was: at the first shown note when it is still listed.
    std::vector<FrameNotesCell*> shown = cells();
    if (!shown.empty()) {
        // If the first cell shows the note at index 2 and a new note is listed above it, the
        // answer is 3 and the same note stays on top. If that note is gone, the old index is used,
        // cut to the new length.
        for (size_t i = 0; i < notes.size(); ++i) {
            if (notes[i]->id == shown.front()->noteId) {
                return i;
            }
        }
    }
    return std::min(windowStart, notes.size());
}

void CommentActions::placeCells(size_t start, const std::set<QString>* changed) {
    auto* layout = qobject_cast<QBoxLayout*>(form().listContents->layout());
    // Gives cells to the listed notes from `start` on, at most WindowCells of them. The layout is
    // always the top gap, the cells, the bottom gap and the spacer. A null `changed` refills each
    // cell; otherwise only named notes and cells that get another note are filled, so an empty set
    // just moves the window. The caller fills `listing` first.
    if (!topGap || layout->indexOf(topGap) < 0) {
        // The form's placeholder, or what a clear left, gives way to the gaps and the spacer
        // that keeps the cells at the top.
        ClearLayout(layout);
        topGap = new QWidget(form().listContents);
        bottomGap = new QWidget(form().listContents);
        layout->addWidget(topGap);
        layout->addWidget(bottomGap);
        layout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
        // Tied to the new top gap as context, so the connection ends with that gap and rebuilding
        // the layout does not leave old ones firing.
        QObject::connect(form().list->verticalScrollBar(), &QScrollBar::valueChanged, topGap,
                         [this](int value) { followScroll(value); });
    }
    const size_t count = listing.size();
    // Keeps the window full near the end: were WindowCells 60, a list of 200 would start at 140 at
    // the latest. A shorter list starts at 0.
    start = std::min(start, count > WindowCells ? count - WindowCells : 0);
    const size_t end = std::min(count, start + WindowCells);
    const std::set<QString> wanted(listing.begin() + static_cast<std::ptrdiff_t>(start),
                                   listing.begin() + static_cast<std::ptrdiff_t>(end));
    // Cells whose notes stay keep their place; the others are refilled for the notes that come.
    std::map<QString, FrameNotesCell*> kept;
    std::vector<FrameNotesCell*> spare;
    for (FrameNotesCell* cell : cells()) {
        // If two cells hold the same note, the first keeps it and the second becomes spare.
        if (wanted.count(cell->noteId) && !kept.count(cell->noteId)) {
            kept[cell->noteId] = cell;
        } else {
            layout->removeWidget(cell);
            spare.push_back(cell);
        }
    }
    DisplayStore* store = GetDisplayStore();
    int heights = 0;
    for (size_t i = start; i < end; ++i) {
        QString id = listing[i];
        FrameNotesCell* cell = nullptr;
        bool fill = !changed || changed->count(id);
        if (auto found = kept.find(id); found != kept.end()) {
            cell = found->second;
        } else if (!spare.empty()) {
            cell = spare.back();
            spare.pop_back();
            // A reused cell still shows its former note, so it is filled even when the new one is
            // not in `changed`.
            fill = true;
        } else {
            cell = new FrameNotesCell(form().view, nullptr);
            fill = true;
        }
        if (fill) {
            if (DisplayStoreEntryNote* note = store->GetNote(id)) {
                cell->updateCellForNewNote(note);
            }
            cell->updateNoteBoarder(highlightedNoteIds);
        }
        // The top gap has index 0, hence the 1: with `start` 10, note 12 goes to index 3. A cell
        // already in place is not touched.
        const int at = 1 + static_cast<int>(i - start);
        if (layout->indexOf(cell) != at) {
            layout->removeWidget(cell);
            layout->insertWidget(at, cell);
        }
        heights += cell->sizeHint().height();
    }
    for (FrameNotesCell* cell : spare) {
        // A cell may be the one whose button started this refresh.
        cell->hide();
        cell->deleteLater();
    }
    if (end > start) {
        // The average height of the placed cells stands for the notes without one: ten cells of
        // 900 in all give 90. It stays at least 1 because followScroll() divides by it. An empty
        // window keeps the earlier estimate.
        rowHeight = std::max(1, heights / static_cast<int>(end - start));
    }
    windowStart = start;
    // The notes outside the window take their estimated height, so the scroll bar spans all.
    topGap->setFixedHeight(static_cast<int>(start) * rowHeight);
    // With 100 notes, a window from 20 to 50 and rows of 90, the top gap is 1800 high and the
    // bottom gap 4500.
    bottomGap->setFixedHeight(static_cast<int>(count - end) * rowHeight);
}

void CommentActions::followScroll(int value) {
    const size_t count = listing.size();
    // Moving the window during an inline edit could hand the edited cell to another note and lose
    // what was typed.
    if (count <= WindowCells || !topGap || IsInlineEditInProgress()) {
        return; // every note has its cell, or an edit keeps its cell
    }
    // The listed note at the top of the view.
    std::vector<FrameNotesCell*> shown = cells();
    const int cellsTop = topGap->height();
    // Starts as the first note after the window; the cases below correct it. Inside the top gap
    // the estimate decides, so value 950 with rows of 90 gives note 10. Among the cells their real
    // geometry counts, as heights differ. Below them, whole estimated rows are added.
    size_t first = windowStart + shown.size();
    if (value < cellsTop) {
        first = static_cast<size_t>(value / rowHeight);
    } else if (!shown.empty() && value < shown.back()->geometry().bottom()) {
        for (size_t i = 0; i < shown.size(); ++i) {
            if (shown[i]->geometry().bottom() >= value) {
                first = windowStart + i;
                break;
            }
        }
    } else {
        const int below = shown.empty() ? cellsTop : shown.back()->geometry().bottom();
        first += static_cast<size_t>(std::max(0, value - below) / rowHeight);
    }
    const size_t rows = static_cast<size_t>(form().list->viewport()->height() / rowHeight) + 1;
    const size_t margin = 4;
    const size_t from = first > margin ? first - margin : 0;
    const size_t to = std::min(count, first + rows + margin);
    // While the visible rows and their margin of four still have cells, nothing is moved, so most
    // small scroll steps cost no layout work.
    if (from >= windowStart && to <= windowStart + shown.size()) {
        return;
    }
    static const std::set<QString> none;
    // Puts about a third of the window above the first visible note, so that scrolling back a
    // little needs no new move. The empty set leaves cells that keep their note unfilled.
    placeCells(first > WindowCells / 3 ? first - WindowCells / 3 : 0, &none);
}

void CommentActions::ClearLayout(QLayout* layout) {
    if (!layout) {
        return;
    }
    // takeAt() hands the item over, so it is deleted here, after nested layouts have been emptied.
    // Widgets are hidden at once but deleted later, since one of them may be the sender of the
    // signal being handled.
    while (QLayoutItem* item = layout->takeAt(0)) {
        ClearLayout(item->layout());
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
}

void CommentActions::ClearFrameNotesTable() {
    if (!hasForm()) {
        return;
    }
    // The gaps go along with the cells; the next placeCells() finds the top gap missing from the
    // layout and builds them again.
    ClearLayout(form().listContents->layout());
    listing.clear();
    windowStart = 0;
}

std::vector<FrameNotesCell*> CommentActions::cells() {
    std::vector<FrameNotesCell*> out;
    if (!hasForm()) {
        return out;
    }
    QLayout* layout = form().listContents->layout();
    for (int i = 0; i < layout->count(); ++i) {
        // The result is in layout order, top to bottom. Gaps and the spacer fail the cast and are
        // left out, and so are cells already taken out of the layout.
        if (auto* cell = qobject_cast<FrameNotesCell*>(layout->itemAt(i)->widget())) {
            out.push_back(cell);
        }
    }
    return out;
}

// Versions

QActionGroup* CommentActions::rebuildVersionsMenu() {
    auto* group = new QActionGroup(form().view);
    group->setExclusive(true);
    QString label;
    PlaylistController* playlist = GetPlaylistController();
    playlist->Lock();
    if (Movie* movie = playlist->GetMovie(GetMediaController()->currentMovieId)) {
        const QString current = QString::fromStdString(movie->mireloVersionId);
        // Runs from the last version to the first. Only active versions can be chosen, but the
        // label is looked up among all of them, so the current version's name shows even when it
        // is not offered.
        for (auto it = movie->mireloVersions.rbegin(); it != movie->mireloVersions.rend(); ++it) {
            if ("ACTIVE" == it->status) {
                QAction* action = group->addAction(it->name);
                action->setData(it->name);
            }
            if (label.isEmpty() && it->id == current) {
                label = it->name;
            }
        }
    }
    playlist->UnLock();
    // Carries no data, and showChosenVersion() tells this choice from a version by that.
    group->addAction(QCoreApplication::translate("CommentActions", "All"));
    auto* menu = new QMenu(form().view);
    menu->addActions(group->actions());
    menu->setStyleSheet("QMenu::item {     padding:9px 20px 9px 18px; } QMenu::icon {     "
                        "padding:0px 0px 0px 28px; }");
    QMenu* old = form().versions->menu();
    // The new menu is set before the old one is deleted, so the button does not hold a deleted
    // menu in between.
    form().versions->setMenu(menu);
    delete old;
    if (!label.isEmpty()) {
        form().versions->setText(label);
    }
    form().versions->setEnabled(MireloInstance()->canViewVersions());
    return group;
}

void CommentActions::showChosenVersion(QAction* action) {
    const QString version = action->data().toString();
    // The button's text is more than a label: listedNotes() reads it back as the name of the
    // version to list.
    form().versions->setText(
        version.isEmpty() ? QCoreApplication::translate("CommentActions", "ALL") : version);
}

// Cells and highlights

void CommentActions::UpdateFrameNotesCells() {
    if (commentsShown()) {
        UpdateFrameNotesCell();
    }
}

void CommentActions::UpdateFrameNotesCell() {
    if (!hasForm()) {
        return;
    }
    suspendListUpdates();
    for (FrameNotesCell* cell : cells()) {
        cell->updateTimecodeStyle();
        cell->updateNoteBoarder(highlightedNoteIds);
    }
    UpdateNoteEditButtons();
}

void CommentActions::refreshCellsOf(unsigned int item, int frame) {
    if (!hasForm()) {
        return;
    }
    suspendListUpdates();
    for (FrameNotesCell* cell : cells()) {
        // Refreshes the text in place, without reading the listing again. That is enough only when
        // no note came, went or moved; submitEntry() rebuilds the list in the other cases.
        if (cell->movieId == item && cell->noteFrame == frame) {
            cell->updateNoteText();
            cell->updateNoteBoarder(highlightedNoteIds);
        }
    }
    UpdateNoteEditButtons();
}

void CommentActions::UpdateUserIconsInNotes() {
    for (FrameNotesCell* cell : cells()) {
        cell->upateUserIcon();
    }
}

void CommentActions::UpdateNoteEditButtons() {
    // A form not made yet takes the buttons' state when it is made.
    if (!hasForm()) {
        return;
    }
    // These buttons serve the entry pane, so they are off while a cell has its own editor open,
    // even though a note is active then.
    const bool on = !activeNoteId.isEmpty() && !IsInlineEditInProgress();
    form().send->setEnabled(on);
    form().cancel->setEnabled(on);
    form().send->setToolTip(form().send->text());
}

void CommentActions::ScrollToFrameNote(QString& id, int delayMs) {
    if (id.isEmpty()) {
        return;
    }
    if (delayMs != 0) {
        // The wait lets cells that were just placed get their geometry. The id is captured by
        // value, as the caller's string may be gone by then, and copied again because the method
        // takes a non-const reference.
        QTimer::singleShot(delayMs, commentForm.view, [this, id] {
            QString copy = id;
            ScrollToFrameNote(copy, 0);
        });
        return;
    }
    if (QWidget* cell = GetWidgetForFrameNote(id)) {
        form().list->ensureWidgetVisible(cell, 50, 50);
    }
}

QWidget* CommentActions::GetWidgetForFrameNote(QString& id) {
    for (FrameNotesCell* cell : cells()) {
        if (cell->noteId == id) {
            return cell;
        }
    }
    // A listed note outside the window gets its cell: the window moves to it.
    auto it = std::find(listing.begin(), listing.end(), id);
    if (!hasForm() || it == listing.end()) {
        return nullptr;
    }
    const auto index = static_cast<size_t>(it - listing.begin());
    static const std::set<QString> none;
    placeCells(index > WindowCells / 3 ? index - WindowCells / 3 : 0, &none);
    // Runs the layout now, so the new cell has its position when the caller scrolls to it.
    form().listContents->layout()->activate();
    for (FrameNotesCell* cell : cells()) {
        if (cell->noteId == id) {
            return cell;
        }
    }
    return nullptr;
}

void CommentActions::AddActiveHighlightNote(QString& id) {
    highlightedNoteIds.push_back(id);
    UpdateNoteBoarder();
}

void CommentActions::SetActiveHighlightNotes(std::vector<QString>& ids) {
    highlightedNoteIds = ids;
    UpdateNoteBoarder();
}

void CommentActions::SetActiveHighlightNote(QString& id) {
    highlightedNoteIds = {id};
    UpdateNoteBoarder();
}

void CommentActions::keepHighlights(std::vector<QString> before) {
    // Setting up a new comment highlights that comment alone. Depending on the form, the
    // highlights from before come back or the new ones are kept.
    if (!form().newCommentKeepsHighlights) {
        before = highlightedNoteIds;
    }
    SetActiveHighlightNotes(before);
}

// Editing

DisplayStoreEntryNote* CommentActions::GetActiveNote() {
    if (activeNoteId.isEmpty()) {
        return nullptr;
    }
    // An unsubmitted comment is not in the store yet, so it has to be looked for here first.
    if (pendingNote && pendingNote->id == activeNoteId) {
        return pendingNote;
    }
    return GetDisplayStore()->GetNote(activeNoteId);
}

bool CommentActions::IsEditInProgress() {
    return 1 == editMode || IsInlineEditInProgress();
}

bool CommentActions::IsBlankNewComment() {
    return IsEditInProgress() && pendingNote && GetActiveNote() == pendingNote &&
           form().entry->toPlainText().isEmpty();
}

bool CommentActions::IsInlineEditInProgress() {
    return InlineEditInProgressCell() != nullptr;
}

FrameNotesCell* CommentActions::InlineEditInProgressCell() {
    for (FrameNotesCell* cell : cells()) {
        if (cell->editInProgress()) {
            return cell;
        }
    }
    return nullptr;
}

void CommentActions::SetKeyboardFocus() {
    form().entry->setFocus(Qt::OtherFocusReason);
    form().view->activateWindow();
}

bool CommentActions::hasChanges(DisplayStoreEntryNote* note) {
    // Unsaved drawings at the note's item and frame count as a change too, even when the text is
    // the same.
    return form().entry->toPlainText() != note->text ||
           GetDisplayStore()->HasMireloAnnotationsToSaveForMovieAndFrame(note->movieId,
                                                                         note->frameNumber);
}

void CommentActions::offerToSave(const QString& question) {
    DisplayStoreEntryNote* active = GetActiveNote();
    // The question comes last, so the user is asked only when there is something to lose. After a
    // no the edit is still open, and the caller resets it.
    if (active && hasChanges(active) &&
        commentowners::AskYesNo(QCoreApplication::translate(
                                    "CommentActions", "A frame note is currently being edited."),
                                question)) {
        submitActiveNote();
    }
}

void CommentActions::submitActiveNote() {
    DisplayStoreEntryNote* active = GetActiveNote();
    if (!active) {
        return;
    }
    QString id = active->id;
    // A listed note is submitted through its cell; a new comment has no cell and goes through the
    // entry box.
    if (auto* cell = qobject_cast<FrameNotesCell*>(GetWidgetForFrameNote(id))) {
        cell->submitNoteEdit();
    } else {
        submitEntry();
    }
}

void CommentActions::SetupFrameNoteForEdit(QString& id, int mode) {
    // An in/out range the user set stays for the edit, which moves the note to it; the range a
    // click on another comment showed is that comment's and gives way to this one's.
    MediaController* media = GetMediaController();
    // Read before the resets below, which clear both `editMode` and the highlights. The same holds
    // for `id`: a caller that means the active note has to pass a copy, as a reference to
    // `activeNoteId` would be emptied on the way.
    const bool otherCommentsRange =
        3 == editMode && std::find(highlightedNoteIds.begin(), highlightedNoteIds.end(), id) ==
                             highlightedNoteIds.end();
    const bool keepRange =
        -1 != media->GetInPoint() && -1 != media->GetOutPoint() && !otherCommentsRange;
    if (DisplayStoreEntryNote* active = GetActiveNote()) {
        if (active->id == id) {
            // Setting up the note that is already active would throw away what was typed.
            return;
        }
        offerToSave(QCoreApplication::translate(
            "CommentActions", "Do you want to save this note before editing the new note?"));
        ResetFrameNoteUI();
    } else if (form().fullResetWhenActiveGone && !activeNoteId.isEmpty()) {
        ResetFrameNoteUI();
    } else {
        ResetActiveAndPendingFrameNotes();
    }
    if (1 == mode) {
        unsigned int item = 0;
        int frame = 0;
        currentItemAndFrame(item, frame);
        // Taken before noteFrameAndDuration(), which may move the item and frame to the start of
        // the in/out range.
        QImage thumbnail = annotationview::SaveCurrentFrameForNoteThumbnail(item, frame);
        int duration = 0;
        noteFrameAndDuration(item, frame, duration);
        DisplayStoreEntryNote* note = newNoteByUser();
        note->movieId = item;
        PlaylistController* playlist = GetPlaylistController();
        playlist->Lock();
        if (Movie* movie = playlist->GetMovie(item)) {
            note->versionId = QString::fromStdString(movie->mireloVersionId);
        }
        playlist->UnLock();
        note->internal = form().internal->isChecked();
        note->colour = GetApplicationState()->currentNoteColour;
        note->frameNumber = frame;
        note->frameDuration = duration;
        giveThumbnail(note, thumbnail);
        // This object owns the comment from here, until submitEntry() hands it to the store or a
        // reset deletes it.
        pendingNote = note;
        activeNoteId = note->id;
    } else {
        DisplayStore* store = GetDisplayStore();
        DisplayStoreEntryNote* note = store->GetNote(id);
        if (!note) {
            unsigned int item = 0;
            int frame = 0;
            currentItemAndFrame(item, frame);
            // An id the store does not know falls back to the note at the current frame. If there
            // is none either, the method ends with no note active.
            note = store->GetNote(item, frame);
        }
        if (!note) {
            return;
        }
        QString noteId = note->id;
        if (auto* cell = qobject_cast<FrameNotesCell*>(GetWidgetForFrameNote(noteId))) {
            cell->setupNoteEdit();
        }
        if (!keepRange) {
            media->SetFrameAndDuration(note->movieId, note->frameNumber, note->frameDuration);
        }
        ScrollToFrameNote(noteId, 1);
        activeNoteId = noteId;
    }
    highlightedNoteIds = {activeNoteId};
    UpdateNoteBoarder();
    UpdateNoteEditButtons();
    form().entry->moveCursor(QTextCursor::End);
    // Set last, since the resets above put it back to 0. Mode 1 is a new comment; modes 2 and 3
    // work on one from the store, and entryChanged() treats 3 like no edit at all.
    editMode = mode;
}

void CommentActions::SetupFrameNoteReply(QString& parentId) {
    offerToSave(QCoreApplication::translate(
        "CommentActions", "Do you want to save this note before creating a new reply?"));
    ResetFrameNoteUI();
    DisplayStore* store = GetDisplayStore();
    DisplayStoreEntryNote* parent = store->GetNote(parentId);
    if (!parent) {
        return;
    }
    unsigned int item = 0;
    int frame = 0;
    currentItemAndFrame(item, frame);
    DisplayStoreEntryNote* reply = newNoteByUser();
    reply->frameNumber = parent->frameNumber;
    reply->frameDuration = parent->frameDuration;
    reply->movieId = parent->movieId;
    reply->versionId = parent->versionId;
    // Replies are tied to their comment by its segment id, not by the note id used for cells and
    // `activeNoteId`.
    reply->parentId = parent->mireloSegmentId;
    // A reply in an internal thread stays internal: the cell's editor offers no choice.
    reply->internal = parent->internal;
    reply->colour = parent->colour;
    reply->unsentReply = true;
    GetMediaController()->SetFrameAndDuration(reply->movieId, reply->frameNumber,
                                              reply->frameDuration);
    giveThumbnail(reply, annotationview::SaveCurrentFrameForNoteThumbnail(item, frame));
    activeNoteId = reply->id;
    highlightedNoteIds = {activeNoteId};
    UpdateNoteBoarder();
    UpdateNoteEditButtons();
    reply->mireloSegmentId =
        TempCommentPrefix + QString::fromStdString(StringUtilities::GetRandomString(12));
    // Copied beforehand: the store takes the reply over in AddNote() and may delete it.
    QString replyId = reply->id;
    if (!store->AddNote(reply)) {
        activeNoteId.clear();
        return;
    }
    // The reply's cell must exist now, so this refresh is not folded into a later one.
    refreshCommentsNow();
    if (auto* cell = qobject_cast<FrameNotesCell*>(GetWidgetForFrameNote(replyId))) {
        cell->setupNoteEdit();
    }
}

void CommentActions::submitEntry() {
    if (0 == editMode) {
        return;
    }
    DisplayStore* store = GetDisplayStore();
    int item = -1;
    int frame = -1;
    if (pendingNote) {
        item = static_cast<int>(pendingNote->movieId);
        frame = pendingNote->frameNumber;
        // With neither text nor drawings there is nothing to post, so submitting ends the edit
        // like a cancel.
        if (form().entry->toPlainText().isEmpty() &&
            !store->HasMireloAnnotationsToSaveForMovieAndFrame(pendingNote->movieId,
                                                               pendingNote->frameNumber)) {
            ResetFrameNoteUI();
            return;
        }
    }
    if (-1 == item && -1 == frame && !activeNoteId.isEmpty()) {
        item = store->GetMovieForNoteId(activeNoteId);
        frame = store->GetFrameForNoteId(activeNoteId);
    }
    // Covers both a note that was not found, with item -1, and an item that has left the playlist.
    // The edit is dropped without saving.
    if (item < 0 || !GetPlaylistController()->MovieIndexIsValid(static_cast<unsigned int>(item))) {
        ResetFrameNoteUI();
        return;
    }
    unsigned int noteItem = static_cast<unsigned int>(item);
    // Kept for the scroll at the end, as ResetFrameNoteUI() clears `activeNoteId`.
    QString noteId = activeNoteId;
    bool moved = false;
    MediaController* media = GetMediaController();
    store->Lock();
    if (2 == editMode) {
        if (isSequenceItem(noteItem)) {
            media->SeqeunceFrameToSourceMovieAndFrame(frame, noteItem, frame);
        }
        if (DisplayStoreEntryNote* note = store->GetNote(activeNoteId)) {
            note->text = form().entry->toPlainText();
            // Has to happen before ClearInOutPoints() below, which takes away the range it reads.
            moved = MoveNoteToRange(note);
            noteItem = note->movieId;
            frame = note->frameNumber;
            GetViewController()->UpdateMireloForNoteAndAnnotations(note);
        }
    } else if (pendingNote) {
        DisplayStoreEntryNote* note = pendingNote;
        // Ownership passes to the store, so the pointer is cleared first; otherwise the reset
        // below would delete a note that the store holds.
        pendingNote = nullptr;
        note->text = form().entry->toPlainText();
        note->internal = form().internal->isChecked();
        // Read before AddNote(), because a refused note is no longer there to ask. For the same
        // reason later uses of `note` depend on `added`.
        noteItem = note->movieId;
        frame = note->frameNumber;
        // A refused note is deleted by the store.
        const bool added = store->AddNote(note);
        if (added) {
            GetViewController()->UpdateMireloForNoteAndAnnotations(note);
        }
        // The comment carries the drafts of its frame now; the user's other drawings stay.
        store->RemoveCommentDrawings(noteItem, frame, true);
        // What was drawn stays on screen: the posted comment's drawings are shown, as a click
        // on its cell shows them.
        if (added && 2 != note->drawingsVisibility) {
            store->AddCommentDrawings(note->annotations, note->movieId, note->frameNumber,
                                      note->frameDuration, note->mireloSegmentId.toStdString(),
                                      false);
        }
        // A new comment has no cell yet, so only a rebuilt list can show it.
        moved = true;
    }
    store->UnLock();
    ResetFrameNoteUI();
    if (noteItem != media->currentMovieId || moved) {
        refreshComments();
        ScrollToFrameNote(noteId, 1);
    } else {
        refreshCellsOf(noteItem, frame);
    }
    refreshOtherView();
    media->ClearInOutPoints();
    store->SetHasMireloAnnotationsToSave(false);
}

void CommentActions::cancelWithQuestion() {
    if (DisplayStoreEntryNote* active = GetActiveNote()) {
        // An edit without changes is cancelled without a question; a no to the question leaves it
        // open.
        if (hasChanges(active) &&
            !commentowners::AskYesNo(
                QCoreApplication::translate("CommentActions", "Cancelling Note Edit"),
                QCoreApplication::translate(
                    "CommentActions", "Are you sure you want to cancel this note edit? Any "
                                      "changes that have been made to the note will be lost."))) {
            return;
        }
    }
    CancelNoteEdit();
}

void CommentActions::CancelNoteEdit() {
    if (!activeNoteId.isEmpty()) {
        if (DisplayStoreEntryNote* note = GetActiveNote()) {
            // Copied because the reset deletes a pending note, after which `note` must not be
            // read.
            const unsigned int item = note->movieId;
            const int frame = note->frameNumber;
            DisplayStore* store = GetDisplayStore();
            store->SetHasMireloAnnotationsToSave(false);
            // What comments showed and the drafts of this one go; the user's other drawings stay.
            store->RemoveCommentDrawings(item, frame, true);
            ResetFrameNoteUI();
            if (item != GetMediaController()->currentMovieId) {
                refreshComments();
            }
        } else {
            ResetFrameNoteUI();
        }
    }
    GetMediaController()->ClearInOutPoints();
    UpdateNoteBoarder();
    UpdateNoteEditButtons();
}

void CommentActions::ResetActiveAndPendingFrameNotes() {
    activeNoteId.clear();
    highlightedNoteIds.clear();
    // Submitting has already set this to null, so only an abandoned comment is deleted here.
    delete pendingNote;
    pendingNote = nullptr;
    annotationview::ClearSelectDisplayStoreEntry();
    GetUndoRedoManager()->clear();
    editMode = 0;
}

void CommentActions::ResetFrameNoteUI() {
    ResetActiveAndPendingFrameNotes();
    // A form not made yet is made with an empty entry box.
    if (!hasForm()) {
        return;
    }
    // Closes any editor open in a cell and empties the entry box, so both ways of editing end
    // together.
    for (FrameNotesCell* cell : cells()) {
        cell->resetNoteEdit();
    }
    resetEntry();
}

void CommentActions::resetEntry() {
    form().entry->UpdateToolTipAndPlaceholderText();
    {
        // Emptying the box starts no comment.
        QSignalBlocker blocker(form().entry);
        form().entry->clear();
    }
    form().internal->setChecked(false);
    form().colourStrip->setStyleSheet(colourStripStyle(GetApplicationState()->currentNoteColour));
}

void CommentActions::CheckEditNoteMediaIsValid() {
    if (activeNoteId.isEmpty()) {
        return;
    }
    int item = GetDisplayStore()->GetMovieForNoteId(activeNoteId);
    // The store does not know a pending comment, which therefore names its own item. Without this
    // step each refresh would throw a new comment away.
    if (item < 0 && pendingNote && pendingNote->id == activeNoteId) {
        item = static_cast<int>(pendingNote->movieId);
    }
    if (item < 0 || !GetPlaylistController()->MovieIndexIsValid(static_cast<unsigned int>(item))) {
        ResetFrameNoteUI();
    }
}

void CommentActions::OpenNoteEditorIfNoneActive() {
    if (GetActiveNote()) {
        return;
    }
    // Copied because both the reset and the setup below replace the highlights.
    std::vector<QString> before = highlightedNoteIds;
    ResetFrameNoteUI();
    QString none;
    SetupFrameNoteForEdit(none, 1);
    keepHighlights(before);
    QTimer::singleShot(50, form().view, [this] {
        // Read when the timer fires, so it scrolls to whichever note is active by then; an empty
        // id does nothing.
        QString id = activeNoteId;
        ScrollToFrameNote(id, 0);
    });
}

// Controls

void CommentActions::entryChanged() {
    // The first typed character starts a new comment when none is being edited, also while a
    // clicked one is only shown. Later keystrokes find mode 1 and pass. Setting up the comment
    // empties the box, so the text is put back with signals held, which keeps this from running
    // again.
    if ((0 == editMode || 3 == editMode) && !form().entry->toPlainText().isEmpty()) {
        // The typed text stays while the new comment is set up.
        const QString typed = form().entry->toPlainText();
        std::vector<QString> before = highlightedNoteIds;
        QString id = activeNoteId;
        SetupFrameNoteForEdit(id, 1);
        if (form().entry->toPlainText() != typed) {
            QSignalBlocker blocker(form().entry);
            form().entry->setPlainText(typed);
            form().entry->moveCursor(QTextCursor::End);
        }
        keepHighlights(before);
    }
}

void CommentActions::pickColour(const QColor& colour) {
    // Choosing a colour with no note active starts a new comment to carry it.
    if (!GetActiveNote()) {
        QString id = activeNoteId;
        SetupFrameNoteForEdit(id, 1);
    }
    DisplayStoreEntryNote* note = GetActiveNote();
    if (!note) {
        return;
    }
    // Black is stored as no colour, which colourStripStyle() shows as transparent. The choice is
    // also kept as the colour that new comments start with.
    const QString name = "#000000" == colour.name() ? QString() : colour.name();
    note->colour = name;
    GetApplicationState()->currentNoteColour = name;
    form().colourStrip->setStyleSheet(colourStripStyle(name));
    form().colourChooser->UpdateIcons();
}

void CommentActions::storePaneHeight() {
    const QList<int> sizes = form().splitter->sizes();
    // Stored through the form's pointer to a state field, the one rebuildList() reads the height
    // back from. A splitter with fewer than two panes stores 80.
    GetApplicationState()->*form().paneHeight = sizes.size() < 2 ? 80 : sizes[1];
}
