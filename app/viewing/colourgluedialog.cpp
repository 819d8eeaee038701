/*
 * Turns the main window's channel actions into changes of a movie's colour record. Each action
 * passes its channel number to one handler, which writes the record under the playlist's lock,
 * takes a copy and then tells the viewer, the channel menus and an active sync session. When the
 * record's flag for all movies is set, the whole record is afterwards copied to the other playlist
 * items that are no sequences.
 */
#include "app/viewing/colourgluedialog.h"

#include "app/mainwindow/mainwindow.h"
#include "app/media/mediacontroller.h"
#include "app/media/movie.h"
#include "app/playlist/playlistcontroller.h"
#include "app/session/vexa.h"
#include "app/viewer/viewcontroller.h"

#include <mutex>

namespace {

constexpr unsigned int NoItem = 4294967295U;
constexpr int Invert = -1;

//! The record the grading applies to: the current item's, or the sequence member's shown now.
//! The caller holds the playlist's lock and has made sure an item is current.
Movie* gradedItem() {
    MediaController* media = GetMediaController();
    Movie* movie = GetPlaylistController()->GetMovie(media->currentMovieId);
    if (!movie->sequenceMembers.empty() || !movie->sequenceMembersHashes.empty()) {
        // The lookup may give no member for the frame; the grading then falls back to the
        // sequence's own record.
        if (Movie* member = media->SequenceFrameToSourceMovie(media->GetCurrentFrame())) {
            return member;
        }
    }
    return movie;
}

bool vexaActive() {
    return GetVexa()->inSession;
}

} // namespace

ColourGlueDialog::ColourGlueDialog(QWidget* parent)
    : QDialog(parent) {
    setObjectName("ColourGlueDialog");
    setWindowTitle(tr("Colour Grading"));
}

void ColourGlueDialog::RedChannel_triggered(int state) {
    outputChannelChanged(1, state);
}

void ColourGlueDialog::GreenChannel_triggered(int state) {
    outputChannelChanged(2, state);
}

void ColourGlueDialog::BlueChannel_triggered(int state) {
    outputChannelChanged(3, state);
}

void ColourGlueDialog::AlphaChannel_triggered(int state) {
    outputChannelChanged(4, state);
}

void ColourGlueDialog::GreyScaleChannel_triggered(int state) {
    outputChannelChanged(5, state);
}

void ColourGlueDialog::InvertChannel_triggered(int state) {
    outputChannelChanged(Invert, state);
}

void ColourGlueDialog::outputChannelChanged(int channel, int state) {
    MediaController* media = GetMediaController();
    if (NoItem == media->currentMovieId || signalsBlocked()) {
        return;
    }
    const bool checked = Qt::Checked == state;
    PlaylistController* playlist = GetPlaylistController();
    unsigned int id = NoItem;
    ColourSettings colour;
    {
        std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
        Movie* movie = gradedItem();
        if (Invert == channel) {
            movie->colour.invert = checked;
        } else {
            // Unchecking a box goes back to 0, all channels, whichever channel was shown: with
            // green (2) active, an unchecked red also gives 0.
            movie->colour.activeChannels = checked ? channel : 0;
        }
        id = movie->id;
        // The id and settings are copied out so that the calls below need neither the lock nor the
        // record.
        colour = movie->colour;
    }
    GetViewController()->ViewUpdated(false);
    if (MainWindow* window = getMainWindow()) {
        window->UpdateColourChannelMenus();
    }
    if (vexaActive()) {
        GetVexa()->SendColourCommand(id, colour);
    }
    if (colour.applyColourGradingChangesToAllMovies) {
        setCurrentSettingsForAllFiles();
    }
}

void ColourGlueDialog::setCurrentSettingsForAllFiles() {
    MediaController* media = GetMediaController();
    if (NoItem == media->currentMovieId) {
        return;
    }
    PlaylistController* playlist = GetPlaylistController();
    // Held for the whole loop, as gradedItem() requires it and `source` is read again for each
    // item.
    std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
    Movie* source = gradedItem();
    const int count = static_cast<int>(playlist->GetPlaylistOrder().size());
    for (int position = 0; position < count; ++position) {
        Movie* movie = playlist->GetMoviePlaylistPosition(position);
        if (!movie) {
            continue;
        }
        const bool sequence =
            !movie->sequenceMembers.empty() || !movie->sequenceMembersHashes.empty();
        // Sequences keep their own record, and the source is passed over so that it is not copied
        // onto itself and sent again.
        if (sequence || movie->id == source->id) {
            continue;
        }
        movie->colour = source->colour;
        if (vexaActive()) {
            GetVexa()->SendColourCommand(movie->id, movie->colour);
        }
    }
}
