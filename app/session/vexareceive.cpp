// The receive dispatcher of the Vexa client: one received message at a time, fed by the
// transport's held messages. A handler ends as applied (the last receive time is renewed) or as
// ignored (an item it needs is not valid, an echo of this client's own command, a message
// shorter than what its handler reads, a message of another session).
#include "app/annotations/displaystore.h"
#include "app/core/stringutilities.h"
#include "app/mainwindow/mainwindow.h"
#include "app/media/mediacontroller.h"
#include "app/media/movie.h"
#include "app/playlist/playlistcontroller.h"
#include "app/playlist/playlistneighbours.h"
#include "app/session/userlist.h"
#include "app/session/vexa.h"
#include "app/session/vexacontroller.h"
#include "app/session/vexahelper.h"
#include "app/session/vexaneighbours.h"

#include <QString>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <unordered_map>

namespace {

// Names the receive method that gets a command; the switch in dispatch maps each value to one.
enum class Handler { Session, Item, Group, Other, Drawing, ItemView };

// The rows of the table below are filled by position, so the order of these fields must not change
// without the table.
struct Row {
    Handler handler;
    //! The fewest arguments the handler reads; a shorter message is ignored whole.
    std::size_t least;
    //! The handler first checks that the sync object id names an item.
    bool item;
};

// The one list of known commands, built on the first call and only read afterwards. A new command
// needs a row here and a branch in its handler, and its least count must cover the highest
// argument that the handler indexes: receiveItem reads args[4] for "SvrSetActiveSyncObject", so
// that row says 5.
const std::unordered_map<std::string, Row>& rows() {
    static const std::unordered_map<std::string, Row> table = {
        {"SvrSessionCreated", {Handler::Session, 1, false}},
        {"SvrSessionJoined", {Handler::Session, 0, false}},
        {"SvrCloseSession", {Handler::Session, 0, false}},
        {"SvrMinimumProtocolError", {Handler::Session, 0, false}},
        {"SvrSessionJoinedFailed", {Handler::Session, 0, false}},
        {"SvrFailedJoinPasswordRequired", {Handler::Session, 0, false}},
        {"SvrGenericMessage", {Handler::Session, 3, false}},
        {"SvrSessionFull", {Handler::Session, 0, false}},
        {"SvrTick", {Handler::Session, 0, false}},
        {"SvrRemoveSyncObject", {Handler::Item, 1, false}},
        {"SvrRemoveSyncObjectById", {Handler::Item, 1, false}},
        {"SvrUpdateSyncSeqObjectWithId", {Handler::Item, 3, false}},
        {"SvrAddSyncSeqObject", {Handler::Item, 4, false}},
        {"SvrAddSyncObject", {Handler::Item, 5, false}},
        {"SvrRelocateSyncObject", {Handler::Item, 2, false}},
        {"SvrSetActiveSyncObject", {Handler::Item, 5, false}},
        {"SvrSetSyncObjectOrderById", {Handler::Item, 1, false}},
        {"SvrFlippedFlopped", {Handler::Item, 0, false}},
        {"SvrUpdatePlaylistGroup", {Handler::Group, 2, false}},
        {"SvrAddPlaylistGroup", {Handler::Group, 1, false}},
        {"SvrResolveGroupHashes", {Handler::Group, 0, false}},
        {"SvrRemoveAllPlaylistGroups", {Handler::Group, 0, false}},
        {"SvrRemovePlaylistGroup", {Handler::Group, 1, false}},
        {"SetGroupOrder", {Handler::Group, 1, false}},
        {"SvrSetUserData", {Handler::Other, 5, false}},
        {"SvrAddUser", {Handler::Other, 5, false}},
        {"SvrRemoveUser", {Handler::Other, 1, false}},
        {"SvrDeleteObject", {Handler::Other, 1, false}},
        {"SvrObjectReplay", {Handler::Other, 2, false}},
        {"SvrObjectReplayDone", {Handler::Other, 0, false}},
        {"SvrSessionReplayComplete", {Handler::Other, 0, false}},
        // Item and view commands (vexareceiveview.cpp).
        {"TracingOpacityAndColour", {Handler::ItemView, 1, true}},
        {"AddMarker", {Handler::ItemView, 1, true}},
        {"RemoveMarker", {Handler::ItemView, 1, true}},
        {"RemoveMarkersOnMovie", {Handler::ItemView, 0, false}},
        {"Zoom", {Handler::ItemView, 3, true}},
        {"Compare", {Handler::ItemView, 7, false}},
        {"SvrGhostMode", {Handler::ItemView, 3, false}},
        {"ShotgunVersion", {Handler::ItemView, 5, true}},
        {"MireloLocalAssetId", {Handler::ItemView, 2, true}},
        {"AudioOffset", {Handler::ItemView, 1, true}},
        {"Camera360Orient", {Handler::ItemView, 2, true}},
        {"CheckerBoardSettings", {Handler::ItemView, 2, false}},
        {"Camera360Settings", {Handler::ItemView, 2, false}},
        {"SetAlternateFileTransferAccount", {Handler::ItemView, 1, true}},
        {"SetFileTransferAccount", {Handler::ItemView, 1, true}},
        {"SetFileTransferAccountRelocate", {Handler::ItemView, 1, true}},
        {"TimeCodeOffset", {Handler::ItemView, 5, true}},
        {"ArbitraryPlaySpeed", {Handler::ItemView, 1, true}},
        {"Layer", {Handler::ItemView, 1, true}},
        {"LoopInOut", {Handler::ItemView, 2, true}},
        {"PingPong", {Handler::ItemView, 1, false}},
        {"FrameCountStartFrame", {Handler::ItemView, 1, false}},
        {"GuestPermissions", {Handler::ItemView, 1, false}},
        {"Loop", {Handler::ItemView, 1, false}},
        {"Premultiplied", {Handler::ItemView, 1, true}},
        {"FlippedFlopped", {Handler::ItemView, 2, true}},
        {"MovieMask", {Handler::ItemView, 8, true}},
        {"ColourSettings", {Handler::ItemView, 17, true}},
        {"Play", {Handler::ItemView, 2, false}},
        {"Pause", {Handler::ItemView, 1, false}},
        // Drawing commands: the annotation store reads them and checks their lengths.
        {"CircleV2", {Handler::Drawing, 0, false}},
        {"ScreenNoteUpdateText", {Handler::Drawing, 0, false}},
        {"ScreenNoteUpdatePosFontAndColour", {Handler::Drawing, 0, false}},
        {"ScreenNoteCreate", {Handler::Drawing, 0, false}},
        {"StraightLineV2", {Handler::Drawing, 0, false}},
        {"ArrowV2", {Handler::Drawing, 0, false}},
        {"EllipseV2", {Handler::Drawing, 0, false}},
        {"Cross", {Handler::Drawing, 0, false}},
        {"SquareV2", {Handler::Drawing, 0, false}},
        {"LaserStartV2", {Handler::Drawing, 0, false}},
        {"LaserEndV2", {Handler::Drawing, 0, false}},
        {"LaserV2", {Handler::Drawing, 0, false}},
        {"Eraser", {Handler::Drawing, 0, false}},
        {"EraserStartV2", {Handler::Drawing, 0, false}},
        {"EraserEnd", {Handler::Drawing, 0, false}},
        {"Line", {Handler::Drawing, 0, false}},
        {"LineStartV2", {Handler::Drawing, 0, false}},
        {"LineEnd", {Handler::Drawing, 0, false}},
    };
    return table;
}

// Ids arrive as signed numbers and are cast by the callers. The parser's default of -1 becomes
// 4294967295 here, and the playlist decides whether that is an item.
bool validItem(unsigned int id) {
    return GetPlaylistController()->MovieIndexIsValid(id);
}

//! Answers of the server to a create or join request.
bool answersCreateOrJoin(const JSONParseResult& m) {
    // Asked only for commands of the Session kind. A tick answers nothing, and a generic message
    // counts only if its third argument is "true", that is, if it also ends the session. The size
    // is tested before args[2] is read, so the function does not depend on the table's count.
    return "SvrTick" != m.command &&
           ("SvrGenericMessage" != m.command || (m.args.size() > 2 && "true" == m.args[2]));
}

} // namespace

bool VexaRefused(const std::string& command, const char* why) {
    MainWindow::vlrLogMessage("Session message \"" + command + "\" dropped: " + why);
    return false;
}

bool VexaArgumentInRange(const std::string& text, long long least, long long most, int& out) {
    bool ok = false;
    // The whole text must be a number, so "12x" and an empty text are refused, where
    // VexaArgumentInt would give 12 and 0. On failure out is left untouched.
    const long long value = QString::fromStdString(text).toLongLong(&ok);
    if (!ok || value < least || value > most) {
        return false;
    }
    // The cast loses nothing as long as callers pass limits that fit an int.
    out = static_cast<int>(value);
    return true;
}

bool VexaItemList(const std::string& list, std::vector<unsigned int>& ids) {
    // The list is emptied first and then filled piece by piece. After a false return it holds the
    // ids read up to the bad one, so callers must not use it.
    ids.clear();
    for (const std::string& piece : StringUtilities::Tokenize(list, ",")) {
        int id = 0;
        // The tests build on each other: the text must be a number, the number an item, and the
        // item not in the list yet. With items 3 and 7 present, "3,7" gives both, while "3,7,3"
        // fails at the second 3.
        if (!VexaArgumentInRange(piece, 0, std::numeric_limits<int>::max(), id) ||
            !validItem(static_cast<unsigned int>(id)) ||
            std::find(ids.begin(), ids.end(), static_cast<unsigned int>(id)) != ids.end()) {
            return false;
        }
        ids.push_back(static_cast<unsigned int>(id));
    }
    return true;
}

// The raw text travels along with the parsed message because dispatch also has to recognise
// "ProxyError", which does not parse as JSON.
void Vexa::OnDataCallback(const char* text) {
    JSONParseResult message = VexaHelper::ParseResult(text);
    OnParsedMessage(text, message);
}

void Vexa::OnParsedMessage(const char* text, JSONParseResult& message) {
    // An ignored message leaves the receive time as it was. An unknown command does renew it,
    // since dispatch returns true for it.
    if (dispatch(text, message)) {
        lastReceiveTime = secondsNow();
    }
}

// Checks in a fixed order that the message belongs to this session, that the command is known,
// that it has enough arguments and that its item exists, and only then calls the handler. The
// handlers index their arguments without checks of their own, so they must be reached through
// here.
bool Vexa::dispatch(const char* text, JSONParseResult& message) {
    // Once a session has its key, a message of another session is not ours to apply. Keys are
    // shown and typed in capitals and may come back in the server's own case.
    if (!helper->sessionKey.empty() && !message.sessionKey.empty() &&
        0 != QString::fromStdString(message.sessionKey)
                 .compare(QString::fromStdString(helper->sessionKey), Qt::CaseInsensitive)) {
        // Reached only when both keys are set and differ in more than case: "ab12" matches "AB12".
        // With either key empty, as before a session has its key, the message goes on.
        return false;
    }
    const auto found = rows().find(message.command);
    if (rows().end() == found) {
        // Text that is not JSON has an empty command and so ends up here. The raw text is compared
        // whole, after a test for null.
        if (text && 0 == std::strcmp(text, "ProxyError")) {
            GetVexaController()->SessionJoinFailed();
        }
        // Unknown commands change nothing.
        return true;
    }
    const Row& row = found->second;
    // Only too few arguments are refused; extra ones are let through and left unread.
    if (message.args.size() < row.least) {
        return false;
    }
    if (row.item && !validItem(static_cast<unsigned int>(message.syncObjectId))) {
        return false;
    }
    switch (row.handler) {
        case Handler::Session:
            // The controller is told of the answer before the event is handled, because handling
            // it may run the password dialog and return only when the user has closed it.
            if (answersCreateOrJoin(message)) {
                GetVexaController()->SessionAnswered();
            }
            return receiveSessionEvent(message);
        case Handler::Item:
            return receiveItem(message);
        case Handler::Group:
            return receiveGroup(message);
        case Handler::Other:
            return receiveOther(message);
        case Handler::ItemView:
            return receiveItemView(message);
        case Handler::Drawing:
            // Accepted without passing it to the annotation store: nothing is drawn, but the
            // receive time is renewed.
            if ("Cross" == message.command) {
                return true;
            }
            // The store's own result decides whether the message counts as applied.
            return GetDisplayStore()->ReceiveDrawingCommand(
                message.command, message.commandId, static_cast<unsigned int>(message.syncObjectId),
                message.timeStamp, message.args);
    }
    // Every case above returns, so this line only gives the function a value on each path the
    // compiler can see.
    return true;
}

// Carries out the server's messages about the session itself, mostly by calling the controller's
// event methods. It returns true whatever the command, so each of them renews the receive time.
bool Vexa::receiveSessionEvent(const JSONParseResult& m) {
    VexaController* controller = GetVexaController();
    const std::string& command = m.command;
    if ("SvrSessionCreated" == command) {
        owner = true;
        // The host's key from now on: the share bar and the invite show it, the commands carry
        // it.
        helper->sessionKey = m.sessionKey;
        controller->RegisterIpAddress(m.args[0], m.sessionKey);
    } else if ("SvrSessionJoined" == command) {
        // The flags are set before SessionJoined, which sends user data and refreshes the menus
        // and dialogs, so that code already finds the client in a session and not as its owner.
        inSession = true;
        replaying = true;
        owner = false;
        controller->SessionJoined();
    } else if ("SvrCloseSession" == command) {
        // While the main window is closing the message is passed over, so no box is queued during
        // shutdown.
        if (!vexaneighbours::mainWindowClosing()) {
            controller->SessionClosed(true);
        }
    } else if ("SvrMinimumProtocolError" == command) {
        controller->SessionMinimumProtocolError();
    } else if ("SvrSessionJoinedFailed" == command) {
        controller->SessionJoinFailed();
    } else if ("SvrFailedJoinPasswordRequired" == command) {
        controller->SessionPasswordRequired();
    } else if ("SvrGenericMessage" == command) {
        // Only the exact text "true" closes the session; "True" or "1" just shows the message.
        controller->SessionShowGenericMessage(m.args[0], m.args[1], "true" == m.args[2]);
    } else if ("SvrSessionFull" == command) {
        controller->SessionFull();
    } else if ("SvrTick" == command) {
        std::string reply = "SvrTickRsp";
        std::vector<std::string> none;
        // Each tick is answered at once. The reply concerns no item and has no arguments, so both
        // ids are -1 and the list is empty.
        SendSessionCommand(-1, -1, reply, none, "false");
    }
    return true;
}

// Applies changes to the playlist's items. Removal, relocation, order and the active item are
// handled here, while adding items and updating sequences have methods of their own.
bool Vexa::receiveItem(const JSONParseResult& m) {
    PlaylistController* playlist = GetPlaylistController();
    const std::string& command = m.command;
    if ("SvrRemoveSyncObject" == command || "SvrRemoveSyncObjectById" == command) {
        unsigned int id = MovieIndex_Invalid;
        if ("SvrRemoveSyncObject" == command) {
            std::string path = m.args[0];
            playlist->Lock();
            // The lookup and the read of the id happen under one lock. Only the number leaves the
            // locked part, so no Movie pointer is held when the item is removed.
            id = playlist->GetMovieFromSourceFilePath(path)->id;
            playlist->UnLock();
        } else {
            id = static_cast<unsigned int>(VexaArgumentInt(m.args[0]));
        }
        // A removal that names no item of the playlist ends here, before any window is refreshed.
        if (!validItem(id)) {
            return false;
        }
        playlist->RemoveMovie(id, true);
        vexaneighbours::refreshAfterItemRemoved();
        // When the last item has gone there is nothing left to show, so the current movie is
        // unloaded and the windows with its notes and info are closed.
        if (playlist->GetPlaylistOrder().empty()) {
            playlist->UnloadCurrentMovie();
            playlistneighbours::closeNotesAndInfoBrowserWindows(true);
        }
        return true;
    }
    if ("SvrAddSyncObject" == command) {
        return receiveAddSyncObject(m);
    }
    if ("SvrAddSyncSeqObject" == command) {
        return receiveAddSyncSeqObject(m);
    }
    if ("SvrUpdateSyncSeqObjectWithId" == command) {
        return receiveUpdateSyncSeqObject(m);
    }
    if ("SvrRelocateSyncObject" == command) {
        playlist->Lock();
        if (Movie* movie =
                playlist->GetMoviePtr(static_cast<unsigned int>(VexaArgumentInt(m.args[0])))) {
            // Only the path changes; the item keeps its id, so what refers to it by id still
            // holds. For an unknown id nothing changes, but the message counts as applied.
            movie->sourceFilePath = m.args[1];
        }
        playlist->UnLock();
        return true;
    }
    if ("SvrSetSyncObjectOrderById" == command) {
        std::vector<unsigned int> order;
        // The whole list is checked before the playlist is locked or touched, so a bad list leaves
        // the present order as it was.
        if (!VexaItemList(m.args[0], order)) {
            return VexaRefused(command, "not a list of the playlist's items, each once");
        }
        playlist->Lock();
        playlist->SetPlaylist(order);
        playlist->UnLock();
        // The panels are refreshed after the lock has been released, and so show the new order.
        vexaneighbours::refreshPlaylistNow();
        playlistneighbours::refreshCompareDialog();
        return true;
    }
    if ("SvrSetActiveSyncObject" == command) {
        // An empty argument has to be caught here: VexaArgumentInt would turn it into 0, which
        // could name a real item, whereas -1 stands for none.
        const int id = m.args[4].empty() ? -1 : VexaArgumentInt(m.args[4]);
        if (!validItem(static_cast<unsigned int>(id))) {
            return false;
        }
        // Stored before the test below, so the active item is kept up to date even when the
        // message is then ignored.
        activeSyncObject = id;
        MediaController* media = GetMediaController();
        if (media->currentMovieId == static_cast<unsigned int>(id)) {
            // An item that is already current is not loaded again: its pending values stay and
            // playback is not disturbed.
            return false;
        }
        playlist->Lock();
        Movie* movie = playlist->GetMovie(static_cast<unsigned int>(id));
        // Both pending values are overwritten before the load, so what an earlier command left
        // there does not reach it; LoadMedia is given the last displayed frame instead.
        movie->pendingStartSeconds = -1.0F;
        movie->pendingPlaySpeed = MovieUnsetValue;
        // The version id and the frame are copied while the lock is held. After UnLock the movie
        // pointer is not used again, and the load below runs without the lock.
        std::string assetVersion = movie->orvaneAssetVersionId;
        const int lastFrame = movie->GetLastDisplayedFrame();
        playlist->UnLock();
        if (!assetVersion.empty()) {
            // An item with an asset version has its notes brought up to date for the change; for
            // one without, the notes and info windows are closed, so they do not go on showing the
            // previous item.
            media->UpdateOrvaneForPlayListChange(assetVersion, static_cast<unsigned int>(id),
                                                 lastFrame);
        } else {
            playlistneighbours::closeNotesAndInfoBrowserWindows(true);
        }
        media->LoadMedia(static_cast<unsigned int>(id), lastFrame);
        return true;
    }
    // "SvrFlippedFlopped" changes nothing.
    return true;
}
