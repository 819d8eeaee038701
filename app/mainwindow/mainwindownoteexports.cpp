// The note exports to the three review services: every annotated frame of the playlist is
// saved first, then the frame notes and the saved images become the service's note records,
// which its publish dialog receives.
#include "app/mainwindow/mainwindow.h"
#include "app/mainwindow/mainwindowexports.h"

#include "app/annotations/displaystore.h"
#include "app/annotations/displaystoreentry.h"
#include "app/core/applicationstate.h"
#include "app/dialogs/messageboxes.h"
#include "app/media/mediacontroller.h"
#include "app/media/movie.h"
#include "app/mirelo/mirelo.h"
#include "app/mirelo/mirelopublishnotesdialog.h"
#include "app/orvane/orvane.h"
#include "app/orvane/orvanedialog.h"
#include "app/orvane/orvanepublishdialog.h"
#include "app/playlist/playlistcontroller.h"
#include "app/session/vexacontroller.h"
#include "app/shotgun/shotgunpublishdialog.h"
#include "app/viewing/saveframecontroller.h"

#include <QTimer>

#include <set>

// Empty unless a test sets it. GatherShotgunNotes then takes its time from here, which makes the
// subject line of the notes predictable.
std::function<QDateTime()> MainWindow::exportClockForTests;

namespace {

//! The saved images of an annotated frame: each 360-degree camera view, each annotated layer,
//! then the plain frame; views never saved are left out.
std::vector<QString> savedImagesOfFrame(Movie& movie, int frame) {
    DisplayStore* store = GetDisplayStore();
    SaveFrameController* saving = GetSaveFrameController();
    std::vector<QString> paths;
    // An empty path means that this view was not saved, and it is dropped here. With one camera
    // view and annotated layers 0 and 2, all saved, the result is four paths: the camera's, layer
    // 0's, layer 2's and the plain frame's.
    auto add = [&paths](const QString& path) {
        if (!path.isEmpty()) {
            paths.push_back(path);
        }
    };
    for (Drawing360Camera camera : store->GetUniqueCameraSettingsOnFrame(movie.id, frame)) {
        add(saving->LastUsedPathForSavedFrame(movie, frame, &camera, -1));
    }
    for (const int layer : store->GetAnnotatedLayersOnFrame(movie.id, frame)) {
        add(saving->LastUsedPathForSavedFrame(movie, frame, nullptr, layer));
    }
    // A null camera together with layer -1 asks for the plain frame. The calls above set just one
    // of the two, which is how the three kinds of saved image are told apart.
    add(saving->LastUsedPathForSavedFrame(movie, frame, nullptr, -1));
    return paths;
}

QString frameSection(int frame, const QString& text) {
    // Frames count from 0 inside the player and from 1 for the reader: frame 11 is headed "--
    // Frame: 12 --". The text is appended rather than passed to asprintf, so a "%" in a note is
    // not taken as a format sign.
    return QString::asprintf("-- Frame: %d --\n", frame + 1) + text + "\n\n";
}

} // namespace

// Notes written during a connected session carry its key, so a key "ab12" gives
// "DuruvaDezira_AB12". Without a connection, or while the key is still empty, the player's name is
// used.
QString MainWindow::PublisherName() {
    VexaController* session = GetVexaController();
    if (session->IsConnected() && !session->GetSessionKeyString().empty()) {
        return "DuruvaDezira_" + QString::fromStdString(session->GetSessionKeyString()).toUpper();
    }
    return "Mirelo Player";
}

// Checks that there is something to export, saves the annotated frames and then runs `gather`.
// True means that the checks passed, not that the export is finished: saving and gathering happen
// later from timers. `gather` must therefore capture nothing that ends with the caller.
bool MainWindow::startNoteExport(const QString& service, bool checkPermissions,
                                 std::function<void()> gather) {
    if (MovieIndex_Invalid == GetMediaController()->currentMovieId) {
        return false;
    }
    DisplayStore* store = GetDisplayStore();
    if (0 == store->NumberOfAnnotedFrames() && 0 == store->NumberOfNotes()) {
        mainwindowexports::showOnce(
            tr("Exporting To %1").arg(service),
            tr("There are no frames or notes to export to %1.").arg(service));
        return false;
    }
    // With an empty `gather` the call is only a test. The exports use it to report an empty
    // playlist before they ask the user to sign in, and nothing has been saved by then.
    if (!gather) {
        return true;
    }
    SaveFrameController* saving = GetSaveFrameController();
    if (!saving->CheckSaveFrameFolder()) {
        return false;
    }
    // This check answers the other way round from the folder check above: true means the export
    // has to stop.
    if (checkPermissions && saving->CheckSaveFramePermissionsOnAllMovies()) {
        return false;
    }
    QString busy = tr("Saving Annotated Frames");
    showBusyDialog(busy, false);
    // The short delay returns control to the event loop, so that the busy dialog can be drawn
    // before saving blocks the main thread.
    QTimer::singleShot(50, this, [this, gather = std::move(gather)] {
        {
            // The lock covers the saving alone and is released at the end of this block, before
            // the busy dialog is hidden and the gathering starts. The gathering functions take the
            // lock again themselves.
            mainwindowexports::StoreAndPlaylistLock lock;
            PerformSaveAllAnnotatedFramesInPlaylist(false);
        }
        hideBusyDialog();
        // Gathering must come after the saving, because it looks up the path last used for each
        // saved frame. The second delay lets the busy dialog disappear before a publish dialog or
        // message comes up.
        QTimer::singleShot(50, this, gather);
    });
    return true;
}

// The first call only tests, so a user with nothing to export is told that rather than being told
// about the missing login. The second call repeats the tests and then does the work.
void MainWindow::on_actionExport_triggered() {
    if (!startNoteExport("Mirelo", false, {})) {
        return;
    }
    if (MireloInstance()->appId.empty()) {
        mainwindowexports::showOnce(tr("Exporting To Mirelo"),
                                    tr("You are currently not logged into Mirelo"));
        return;
    }
    startNoteExport("Mirelo", false, [this] {
        std::vector<MireloPreviewNote> records = GatherMireloNotes();
        if (!records.empty()) {
            mireloPublishNotesDialog->Show(records);
        }
    });
}

// Makes one record for each note with text, then a record without text for each annotated frame
// that has a saved image but no record yet. With a note on frame 10 and saved annotations on 10
// and 20, the result is frame 10 with its text and frame 20 without. Items lacking an asset id are
// skipped.
std::vector<MireloPreviewNote> MainWindow::GatherMireloNotes() {
    std::vector<MireloPreviewNote> records;
    PlaylistController* playlist = GetPlaylistController();
    DisplayStore* store = GetDisplayStore();
    SaveFrameController* saving = GetSaveFrameController();
    const QString publisher = PublisherName();
    mainwindowexports::StoreAndPlaylistLock lock;
    for (const unsigned int id : playlist->GetPlaylistOrder()) {
        Movie* movie = playlist->GetMovie(id);
        if (!movie || movie->mireloAssetId.empty()) {
            continue;
        }
        auto record = [&](int frame, const QString& text) {
            MireloPreviewNote note;
            note.publisherName = publisher;
            note.text = text;
            note.fps = static_cast<float>(movie->fps);
            note.frame = frame;
            note.movieId = static_cast<int>(movie->id);
            note.assetId = QString::fromStdString(movie->mireloAssetId);
            note.imagePath = saving->LastUsedPathForSavedFrame(*movie, frame, nullptr, -1);
            // The size describes the image, so it is filled in only when there is one; a note on a
            // frame that was never saved keeps the record's initial size.
            if (!note.imagePath.isEmpty()) {
                note.width = movie->width;
                note.height = movie->height;
            }
            return note;
        };
        // Holds the frames that already have a record, for this item alone. It keeps a frame with
        // both a note and a drawing from being exported twice, while two notes on one frame still
        // give two records.
        std::set<int> done;
        for (DisplayStoreEntryNote* note : store->GetNotes(id)) {
            if (!note->text.isEmpty()) {
                records.push_back(record(note->frameNumber, note->text));
                done.insert(note->frameNumber);
            }
        }
        for (const int frame : store->GetAnnotatedFramesOnMovie(id, false, false)) {
            if (done.count(frame) ||
                saving->LastUsedPathForSavedFrame(*movie, frame, nullptr, -1).isEmpty()) {
                continue;
            }
            records.push_back(record(frame, QString()));
            done.insert(frame);
        }
    }
    return records;
}

void MainWindow::on_actionExportOrvane_triggered() {
    if (!startNoteExport("orvane", true, {})) {
        return;
    }
    // Validation with purpose 6 brings the user back to this handler through
    // SetupBrowserForValidation, so the export continues by itself after sign-in.
    if (!orvaneDialog->signInValidated) {
        ValidateWithOrvane(6);
        return;
    }
    if (OrvaneInstance()->userId.isEmpty()) {
        OrvaneInstance()->setupUserId(false);
    }
    startNoteExport("orvane", true, [this] {
        // A non-zero style gives one note per frame note, zero one note per item. Both receive the
        // publish dialog's present list as `previous`, so that a status chosen there earlier
        // survives a new export.
        if (0 != GetApplicationState()->orvaneNoteStyle) {
            ExportOrvaneNotes1PerFrame(true, orvanePublishDialog->previewNotes);
        } else {
            ExportOrvaneNotes1PerMovie(true, orvanePublishDialog->previewNotes);
        }
    });
}

// Copies the status from the first earlier note on the same version and returns true. Without a
// match it returns false and leaves the note as it is.
bool MainWindow::SetStatusFormPreviousPreviewNotes(OrvanePreviewNote& note,
                                                   std::vector<OrvanePreviewNote>& previous) {
    for (const OrvanePreviewNote& earlier : previous) {
        if (earlier.assetVersionId == note.assetVersionId) {
            note.statusId = earlier.statusId;
            note.statusName = earlier.statusName;
            return true;
        }
    }
    return false;
}

// An empty list ends with the message only if the caller asked for one; otherwise the dialog is
// shown with no notes in it.
void MainWindow::publishOrvaneNotes(std::vector<OrvanePreviewNote>& notes, bool showEmptyMessage) {
    if (notes.empty() && showEmptyMessage) {
        mainwindowexports::showOnce(tr("Exporting To orvane"),
                                    tr("There are no frames or notes to export to orvane."));
        return;
    }
    orvanePublishDialog->show(notes);
    orvanePublishDialog->UpdateNotesTable();
}

namespace {

//! The items of the tracking service's own server, in playlist order.
template <typename Visit>
void visitOrvaneItems(Visit visit) {
    PlaylistController* playlist = GetPlaylistController();
    const std::string server = GetApplicationState()->orvaneUrl;
    for (const unsigned int id : playlist->GetPlaylistOrder()) {
        Movie* movie = playlist->GetMovie(id);
        // An item without a server address of its own counts as belonging to the current server.
        // With server A set, items marked A or unmarked are visited and those marked B are
        // skipped, since their version ids belong to another server.
        if (!movie || movie->orvaneAssetVersionId.empty() ||
            (!movie->orvaneUrl.empty() && movie->orvaneUrl != server)) {
            continue;
        }
        visit(*movie);
    }
}

OrvanePreviewNote orvaneNote(Movie& movie, const QString& publisher) {
    OrvanePreviewNote note;
    note.assetVersionId = QString::fromStdString(movie.orvaneAssetVersionId);
    note.publisherName = publisher;
    note.movieId = static_cast<int>(movie.id);
    return note;
}

void addOrvaneImages(OrvanePreviewNote& note, Movie& movie, int frame) {
    for (const QString& path : savedImagesOfFrame(movie, frame)) {
        note.attachments.push_back({path, path, QString(), frame});
    }
}

//! The notes `make` adds for each item of the tracking service's own server, in playlist
//! order, under the store's and the playlist's locks.
template <typename Make>
std::vector<OrvanePreviewNote> orvaneNotes(Make make) {
    std::vector<OrvanePreviewNote> notes;
    // The lock is held while `make` works with the movies and the store's entries. The finished
    // notes are returned by value, so the publish dialog can be opened after the lock is released.
    mainwindowexports::StoreAndPlaylistLock lock;
    DisplayStore* store = GetDisplayStore();
    visitOrvaneItems([&](Movie& movie) { make(movie, store, notes); });
    return notes;
}

} // namespace

// Makes a single note per item: the texts of its frame notes are joined as headed sections and the
// saved images of its annotated frames are attached. An item with neither gets no note.
void MainWindow::ExportOrvaneNotes1PerMovie(bool showEmptyMessage,
                                            std::vector<OrvanePreviewNote>& previous) {
    const QString publisher = PublisherName();
    std::vector<OrvanePreviewNote> notes =
        orvaneNotes([&](Movie& movie, DisplayStore* store, std::vector<OrvanePreviewNote>& made) {
            OrvanePreviewNote note = orvaneNote(movie, publisher);
            for (DisplayStoreEntryNote* frameNote : store->GetNotes(movie.id)) {
                if (!frameNote->text.isEmpty()) {
                    note.content += frameSection(frameNote->frameNumber, frameNote->text);
                }
            }
            for (const int frame : store->GetAnnotatedFramesOnMovie(movie.id, false, false)) {
                addOrvaneImages(note, movie, frame);
            }
            if (note.attachments.empty() && note.content.isEmpty()) {
                return;
            }
            // The earlier statuses are read here, before publishOrvaneNotes hands the dialog its
            // new list. `previous` may be that dialog's own list, so this order matters.
            SetStatusFormPreviousPreviewNotes(note, previous);
            // Taken before the note is added, so the index equals the note's position in the
            // finished list, starting at 0 and running on across items.
            note.noteIndex = static_cast<int>(made.size());
            made.push_back(note);
        });
    publishOrvaneNotes(notes, showEmptyMessage);
}

// Makes a separate note for each frame note of an item, with the images of the annotated frames
// the store returns for that frame. The text goes in without a heading, because the frame number
// has a field of its own here.
void MainWindow::ExportOrvaneNotes1PerFrame(bool showEmptyMessage,
                                            std::vector<OrvanePreviewNote>& previous) {
    const QString publisher = PublisherName();
    std::vector<OrvanePreviewNote> notes =
        orvaneNotes([&](Movie& movie, DisplayStore* store, std::vector<OrvanePreviewNote>& made) {
            bool statusCarried = false;
            for (DisplayStoreEntryNote* frameNote : store->GetNotes(movie.id)) {
                OrvanePreviewNote note = orvaneNote(movie, publisher);
                for (const int frame : store->GetAnnotatedFramesOnMovieForFrame(
                         movie.id, frameNote->frameNumber, false)) {
                    addOrvaneImages(note, movie, frame);
                }
                // A note without text is still exported when it has images. One with neither is
                // dropped before the status is looked up, so it cannot use up the status meant for
                // a later note.
                if (note.attachments.empty() && frameNote->text.isEmpty()) {
                    continue;
                }
                note.content = frameNote->text;
                note.frameNumber = frameNote->frameNumber;
                if (frameNote->creationTime.isValid()) {
                    note.noteTime = frameNote->creationTime;
                }
                // A version's status change travels with one note of the item.
                if (!statusCarried) {
                    // Stays false until a match is found. With three exported notes on a version
                    // whose status was set earlier, the first one carries it and the other two do
                    // not.
                    statusCarried = SetStatusFormPreviousPreviewNotes(note, previous);
                }
                note.noteIndex = static_cast<int>(made.size());
                made.push_back(note);
            }
        });
    publishOrvaneNotes(notes, showEmptyMessage);
}

void MainWindow::on_actionExportShotgun_triggered() {
    startNoteExport("Flow", true, [this] {
        bool hostError = false;
        std::vector<ShotgunPreviewNote> notes = GatherShotgunNotes(hostError);
        const QString title = tr("Exporting To Flow");
        // An empty result has two causes, and hostError tells them apart. When only some items had
        // the wrong host, the user is told so and the dialog still opens with the rest.
        if (notes.empty()) {
            mainwindowexports::showOnce(
                title, hostError ? tr("Notes or annotations could not be exported due to a "
                                      "host name error.")
                                 : tr("There are no frames or notes to export to Flow."));
            return;
        }
        if (hostError) {
            mainwindowexports::showOnce(
                title, tr("Some notes or annotations could not be exported due to a host name "
                          "error."));
        }
        shotgunPublishDialog->show(notes);
    });
}

namespace {

//! The items whose notes a Flow item exports: a Flow sequence's members found in the playlist,
//! in the sequence's order; a Flow version the item itself; anything else none.
std::vector<Movie*> shotgunNoteSources(PlaylistController& playlist, Movie& movie) {
    std::vector<Movie*> sources;
    // The id -1 means that the item is not a sequence. This is tested first, so a sequence is
    // represented by its members even if it has a version id too. Members missing from the
    // playlist are left out.
    if (movie.shotgunSequence.id != -1) {
        for (const ShotgunSequenceMember& member : movie.shotgunSequence.members) {
            Movie* found = playlist.GetMovieForShotgunVersionId(member.versionId);
            if (found && found->id != MovieIndex_Invalid) {
                sources.push_back(found);
            }
        }
    } else if (movie.shotgunProjectId != -1 && movie.shotgunVersionId != -1) {
        sources.push_back(&movie);
    }
    return sources;
}

} // namespace

// Makes at most one note per playlist item; for a sequence the texts and images of its members go
// into that one note. hostError is set when an item was skipped because its host differs from the
// one logged into, and is reset here, so its value on entry does not matter.
std::vector<ShotgunPreviewNote> MainWindow::GatherShotgunNotes(bool& hostError) {
    const QDateTime now =
        exportClockForTests ? exportClockForTests() : QDateTime::currentDateTime();
    // Built once before the loop, so the notes of one export share the same time. In the format
    // "MM" is the month and "mm" the minutes; the case matters.
    const QString subject = PublisherName() + now.toString(" dd.MM.yy hh:mm");
    std::vector<ShotgunPreviewNote> notes;
    hostError = false;
    mainwindowexports::StoreAndPlaylistLock lock;
    PlaylistController* playlist = GetPlaylistController();
    DisplayStore* store = GetDisplayStore();
    MediaController* media = GetMediaController();
    for (const unsigned int id : playlist->GetPlaylistOrder()) {
        Movie* movie = playlist->GetMovie(id);
        if (!movie) {
            continue;
        }
        if (!movie->ShotgunHostIdMatchLoggedInShotgun()) {
            hostError = true;
            continue;
        }
        const bool sequence = movie->shotgunSequence.id != -1;
        ShotgunPreviewNote note;
        for (Movie* source : shotgunNoteSources(*playlist, *movie)) {
            // A sequence's notes are numbered along the sequence; a frame of a member's handles
            // is not in it (-1) and stays on the member's own note.
            auto frameOf = [&](int frame) {
                return sequence ? media->SourceMovieAndFrameToSeqeunceFrame(id, source->id, frame)
                                : frame;
            };
            for (DisplayStoreEntryNote* frameNote : store->GetNotes(source->id)) {
                const int frame = frameOf(frameNote->frameNumber);
                // A negative frame has no place in the sequence and is left out. If frame 5 of a
                // member maps to sequence frame 105, its section is headed "-- Frame: 106 --".
                if (!frameNote->text.isEmpty() && frame >= 0) {
                    note.content += frameSection(frame, frameNote->text);
                }
            }
            for (const int annotated : store->GetAnnotatedFramesOnMovie(source->id, false, false)) {
                const int frame = frameOf(annotated);
                if (frame < 0) {
                    continue;
                }
                // The images are looked up by the member's own item and frame number, because they
                // were saved under those, while the attachment gets the frame number within the
                // sequence.
                for (const QString& path : savedImagesOfFrame(*source, annotated)) {
                    ShotGunAttachment attachment;
                    attachment.url = path;
                    attachment.imageUrl = path;
                    attachment.frame = frame;
                    attachment.uploadPending = true;
                    note.attachments.push_back(attachment);
                }
            }
        }
        if (note.attachments.empty() && note.content.isEmpty()) {
            continue;
        }
        note.subject = subject;
        // These ids come from the playlist item itself, not from the member the text or image was
        // taken from, so a sequence's note is filed under the sequence.
        note.projectId = movie->shotgunProjectId;
        note.versionId = movie->shotgunVersionId;
        note.sequenceId = movie->shotgunSequence.id;
        note.movieId = static_cast<int>(id);
        notes.push_back(note);
    }
    return notes;
}
