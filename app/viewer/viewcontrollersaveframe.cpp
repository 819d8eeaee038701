// The frame on screen as a still image with what the user drew on it: frame saves, note
// thumbnails, whether drawing is allowed, and the hand-over of frame notes to the asset service.
#include "app/viewer/viewcontroller.h"

#include "app/annotations/displaystore.h"
#include "app/core/applicationstate.h"
#include "app/core/stringutilities.h"
#include "app/media/mediabase.h"
#include "app/media/mediacontroller.h"
#include "app/media/movie.h"
#include "app/mirelo/mirelo.h"
#include "app/playlist/playlistcontroller.h"
#include "app/viewer/comparecontroller.h"
#include "app/viewer/glwidget.h"
#include "app/viewer/viewerlinks.h"

#include <QImage>
#include <QJsonArray>
#include <QPainter>

namespace {

// Starts the made-up ids of notes on local assets. UpdateMireloForNoteAndAnnotationsCommon treats
// an id with this start like an empty one: the note still has to be created at the service.
const char* const TempNotePrefix = "MIRELO_NOTE_TEMP_ID_";
// Stands in for the segment id while a note is being created. It does not begin with
// TempNotePrefix, so the two states cannot be confused by the prefix test.
const char* const NoteInProgress = "MIRELO_NOTE_CREATION_IN_PROGRESS";
//! Lifts the compare for the length of a save without closing B: only the switch is turned
//! off, and it is put back as it was, whatever the compare options are meanwhile.
class CompareSuspension {
public:
    CompareSuspension()
        : compare(GetCompareController())
        , enabled(compare->compareEnabled->get()) {
        // The old state was read in the initialiser list above, so switching off here cannot
        // overwrite what the destructor puts back.
        compare->compareEnabled->setIfChanged(false);
    }
    ~CompareSuspension() { compare->compareEnabled->setIfChanged(enabled); }
    // A copy would put the switch back a second time, possibly while the first suspension still
    // runs.
    CompareSuspension(const CompareSuspension&) = delete;
    CompareSuspension& operator=(const CompareSuspension&) = delete;

private:
    // Must stay declared before enabled: members are initialised in declaration order, and enabled
    // is read through this pointer.
    CompareController* compare;
    bool enabled;
};

} // namespace

// Drawings and mask are first painted on a transparent overlay of the frame's size. The frame then
// receives, in this order, the tracing wash, the watermark and the overlay, so neither of the
// first two covers a drawing. The image comes in by value, so painting leaves the caller's copy as
// it was. A null list means the store's own drawings; a list that is given replaces them, even
// when it is empty.
QImage ViewController::composeSave(QImage frameImage, unsigned int movieId, int frame,
                                   bool annotations, std::vector<DisplayStoreEntryBase*>* list,
                                   bool watermark, bool tracing) {
    ApplicationState* state = GetApplicationState();
    DisplayStore* store = GetDisplayStore();
    MediaController* media = GetMediaController();
    QImage* ghost = nullptr;
    if (state->exportGhostFrames && state->ghostFrameActivated) {
        ghost = new QImage(frameImage.size(), QImage::Format_ARGB32);
        ghost->fill(Qt::transparent);
    }
    QImage overlay(frameImage.size(), QImage::Format_ARGB32);
    // A new QImage of a given size holds uninitialised pixels, so it has to be cleared before
    // anything is painted on it.
    overlay.fill(Qt::transparent);
    QPainter painter(&overlay);
    painter.setRenderHint(QPainter::Antialiasing);
    if (annotations) {
        // The layer the viewer shows the item's drawings of.
        PlaylistController* playlist = GetPlaylistController();
        playlist->Lock();
        const int layer = playlist->GetMovie(movieId)->layer;
        playlist->UnLock();
        if (list) {
            store->Render(*list, &painter, ghost, movieId, frame, state->ghostFrameActivated, layer,
                          1.0F);
        } else {
            store->Render(&painter, ghost, movieId, frame, state->ghostFrameActivated, layer, 1.0F);
        }
    }
    PlaylistController* playlist = GetPlaylistController();
    playlist->Lock();
    Movie* movie = playlist->GetMovie(movieId);
    MovieMask& mask = movie->GetMovieMask();
    // The mask belongs to the playlist's movie, so it is sized to this image and rendered while
    // the playlist is still locked.
    mask.SetMovieWidthAndHeight(static_cast<float>(frameImage.width()),
                                static_cast<float>(frameImage.height()));
    mask.Render(&painter, false, movie->flipped, movie->flopped);
    // Opacity and asset id are copied out under the lock because the movie is not touched after
    // UnLock.
    const int opacity = movie->tracingOpacity;
    const std::string assetId = movie->mireloAssetId;
    playlist->UnLock();
    // Painting on the overlay has to be finished before the overlay is drawn onto the frame.
    painter.end();

    QPainter target(&frameImage);
    if (tracing && 0 != opacity && state->saveFrameWithTracing) {
        // Scales a percentage to an alpha value and cuts off the fraction: 50 gives 127.
        target.fillRect(frameImage.rect(), QColor(255, 255, 255, static_cast<int>(opacity * 2.55)));
    }
    if (watermark && MovieIndex_Invalid != movieId && media->HasMedia() &&
        GLWidget::WaterMarkDue(assetId)) {
        renderTarget->RenderWaterMark(MireloInstance()->waterMark, target, true);
    }
    target.drawImage(frameImage.rect(), overlay, overlay.rect());
    target.end();
    delete ghost;
    return frameImage;
}

namespace {

//! The steps the saves from the media share: the annotation store's lock with its cached paths
//! cleared, the frame image at the media's size and the explicit-size mode around composing.
//! A failed render gives no image rather than a blank frame with drawings over it.
template <typename Compose>
QImage saveFromMedia(ViewController* view, bool compare, Compose compose) {
    if (!GetMediaController()->HasMedia()) {
        return QImage();
    }
    DisplayStore* store = GetDisplayStore();
    store->Lock();
    store->ClearCachedPaths();
    QImage out;
    const QImage frameImage = view->GetRenderTarget()->RenderCurrentFrameForSave(compare);
    if (!frameImage.isNull()) {
        view->explicitSizeMode = true;
        view->explicitWidth = frameImage.width();
        view->explicitHeight = frameImage.height();
        out = compose(frameImage.convertToFormat(QImage::Format_RGB888));
        view->explicitSizeMode = false;
    }
    // Cleared again before unlocking, so paths cached while composing at the save's size are not
    // left for later drawing.
    store->ClearCachedPaths();
    store->UnLock();
    return out;
}

} // namespace

QImage ViewController::SaveCurrentFrame(unsigned int movieId, int frame,
                                        const std::vector<DisplayStoreEntryBase*>& noteDrawings) {
    return saveFromMedia(this, false, [&](const QImage& image) {
        // Covers the composing only; the frame itself was rendered before this, with compare
        // passed as false.
        CompareSuspension suspension;
        if (noteDrawings.empty()) {
            return composeSave(image, movieId, frame, true, nullptr, true, true);
        }
        // On top of the store's, as a note's drawings are when its cell puts them on the frame.
        std::vector<DisplayStoreEntryBase*> all = GetDisplayStore()->Annotations();
        // The vector is a copy, so adding to it leaves the store's list unchanged. The entries
        // themselves are shared pointers to the same drawings and are not owned here.
        all.insert(all.end(), noteDrawings.begin(), noteDrawings.end());
        return composeSave(image, movieId, frame, true, &all, true, true);
    });
}

// Draws just the given entries, without the store's own and without a watermark. An empty list
// therefore gives a frame with no drawings, unlike an empty noteDrawings in SaveCurrentFrame.
QImage ViewController::SaveFrameAndAnnotationList(unsigned int movieId, int frame,
                                                  std::vector<DisplayStoreEntryBase*> annotations) {
    return saveFromMedia(this, false, [&](const QImage& image) {
        CompareSuspension suspension;
        return composeSave(image, movieId, frame, true, &annotations, false, true);
    });
}

// Leaves out drawings, watermark and tracing, but composeSave still applies the movie's mask. The
// frame number is used only for drawings, so 0 has no effect here.
QImage ViewController::SaveCurrentFrameForCompare(unsigned int movieId) {
    return saveFromMedia(this, true, [&](const QImage& image) {
        return composeSave(image, movieId, 0, false, nullptr, false, false);
    });
}

// Follows the same steps as saveFromMedia, but renders at thumbnail size under thumbnailMode
// instead of the explicit size. It also needs a frame to be shown; otherwise the result is a null
// image.
QImage ViewController::SaveCurrentFrameForNoteThumbnail(unsigned int movieId, int frame) {
    if (!GetMediaController()->HasMedia() || !renderTarget->frameShown) {
        return QImage();
    }
    DisplayStore* store = GetDisplayStore();
    // UpdateNoteAndThumbnailForFrame calls in with the store already locked, so this lock is taken
    // twice on one thread and has to allow that.
    store->Lock();
    store->ClearCachedPaths();
    thumbnailMode = true;
    int width = 0;
    int height = 0;
    GetThumbnailWidthHeight(width, height);
    QImage out;
    const QImage frameImage = renderTarget->RenderCurrentFrameToImage(movieId, width, height);
    if (!frameImage.isNull()) {
        out = composeSave(frameImage.convertToFormat(QImage::Format_RGB32), movieId, frame, true,
                          nullptr, false, true);
    }
    // Reached after a failed render too, so the mode does not stay on.
    thumbnailMode = false;
    store->ClearCachedPaths();
    store->UnLock();
    return out;
}

// A new thumbnail is made only when the note being edited belongs to the item and frame now on
// screen. The request to open an editor follows in either case, and the store stays locked
// throughout.
void ViewController::UpdateNoteAndThumbnailForFrame(unsigned int movieId, int frame) {
    unsigned int item = MovieIndex_Invalid;
    int current = 0;
    ShownItemAndFrame(item, current);
    DisplayStore* store = GetDisplayStore();
    store->Lock();
    DisplayStoreEntryNote* note = viewerlinks::EditedNote();
    if (note && note->movieId == item && note->frameNumber == current) {
        QImage thumbnail = SaveCurrentFrameForNoteThumbnail(movieId, frame);
        // A thumbnail that could not be rendered is left to the idle thumbnail work.
        if (!thumbnail.isNull()) {
            store->SetImageForNote(movieId, frame, thumbnail);
            viewerlinks::RefreshNoteThumbnails();
        }
    }
    viewerlinks::OpenNoteEditor();
    store->UnLock();
}

// Needs a current item, both segment permissions, comments allowed when in a share session, and no
// compare in progress. One failed condition is enough to refuse drawing.
bool ViewController::DrawingsEnabled() {
    if (MovieIndex_Invalid == GetMediaController()->currentMovieId) {
        return false;
    }
    Mirelo* mirelo = MireloInstance();
    if (!mirelo->canWriteSegments() || !mirelo->canCreateSegments()) {
        return false;
    }
    if (mirelo->InShareSession() && !mirelo->shareAllowComments) {
        return false;
    }
    return !GetCompareController()->InCompareMode();
}

// Takes one of three ways: a note still being created is only marked for a later update, a note on
// a local asset stays here under a temporary id, and any other note is published.
void ViewController::UpdateMireloForNoteAndAnnotations(DisplayStoreEntryNote* note) {
    if (!note) {
        return;
    }
    // The service's progress is kept in the segment id; the note's own id never changes, so
    // the comment views find the note again.
    if (note->mireloSegmentId == NoteInProgress) {
        note->updatePending = true;
        return;
    }
    // Gathered before the branch on the asset, so both local and published notes carry the frame's
    // current drawings.
    note->annotations = GetDisplayStore()->GetMireloAnnotationJsonArrayForMovieAndFrame(
        note->movieId, note->frameNumber);
    PlaylistController* playlist = GetPlaylistController();
    playlist->Lock();
    const std::string assetId = playlist->GetMovie(note->movieId)->mireloAssetId;
    playlist->UnLock();
    if (!IsLocalAssetId(assetId)) {
        UpdateMireloForNoteAndAnnotationsCommon(note);
        return;
    }
    if (note->mireloSegmentId.isEmpty()) {
        // Given only when the id is empty, so later edits of a local note keep the same temporary
        // id.
        note->mireloSegmentId =
            QString(TempNotePrefix) + QString::fromStdString(StringUtilities::GetRandomString(12));
    }
    if (note->authorUserName.isEmpty()) {
        Mirelo* mirelo = MireloInstance();
        if (mirelo->LoggedIn()) {
            note->authorUserName = mirelo->userFullName;
        } else if (mirelo->InShareSession()) {
            note->authorUserName =
                QString::fromStdString(GetApplicationState()->mireloShareURLUser);
        }
    }
}

// Goes straight to publishing, without gathering the drawings again or testing for a local asset.
// A temporary id from the local stage is replaced on the way.
void ViewController::UpdateMireloForNoteAndAnnotationsOnNewMedia(DisplayStoreEntryNote* note) {
    if (!note) {
        return;
    }
    if (note->mireloSegmentId == NoteInProgress) {
        note->updatePending = true;
        return;
    }
    UpdateMireloForNoteAndAnnotationsCommon(note);
}

void ViewController::UpdateMireloForNoteAndAnnotationsCommon(DisplayStoreEntryNote* note) {
    MireloPreviewNote preview;
    preview.applicationName = "Mirelo Player";
    preview.text = note->text;
    preview.colour = note->colour;
    preview.movieId = static_cast<int>(note->movieId);
    preview.frame = note->frameNumber;
    preview.durationFrames = note->frameDuration;
    preview.isInternal = note->internal;
    preview.parentId = note->parentId;
    PlaylistController* playlist = GetPlaylistController();
    playlist->Lock();
    Movie* movie = playlist->GetMovie(note->movieId);
    preview.fps = static_cast<float>(movie->fps);
    preview.assetId = QString::fromStdString(movie->mireloAssetId);
    // The version is sent only when the movie is not at its latest one; otherwise the field keeps
    // its default.
    if (movie->mireloVersionId != movie->getLatestMireloVersion()) {
        preview.versionId = QString::fromStdString(movie->mireloVersionId);
    }
    playlist->UnLock();
    // Set before publishing, so calls that arrive during creation take the updatePending path
    // instead of creating the note twice. A note with a real id keeps it.
    if (note->mireloSegmentId.isEmpty() || note->mireloSegmentId.startsWith(TempNotePrefix)) {
        note->mireloSegmentId = NoteInProgress;
    }
    Mirelo* mirelo = MireloInstance();
    if (note->authorUserName.isEmpty()) {
        if (mirelo->LoggedIn()) {
            note->authorUserName = mirelo->userFullName;
        } else if (mirelo->InShareSession()) {
            note->authorUserName =
                QString::fromStdString(GetApplicationState()->mireloShareURLUser);
        }
    }
    // Cleared before the call rather than after, so a request raised while it runs is not wiped
    // out.
    note->updatePending = false;
    mirelo->publishOrUpdateNote(preview, note);
}
