// The senders of the Vexa client: every session command and every per-item sync command. They
// send whenever they are called; their callers decide whether a session runs.
#include "app/core/applicationstate.h"
#include "app/core/filetransferaccount.h"
#include "app/core/stringutilities.h"
#include "app/media/mediacontroller.h"
#include "app/media/movie.h"
#include "app/media/timecodeoffset.h"
#include "app/playlist/playlistcontroller.h"
#include "app/session/vexa.h"
#include "app/session/vexahelper.h"
#include "app/viewer/moviemask.h"
#include "app/viewer/zoommodifier.h"
#include "app/colour/coloursettings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cctype>
#include <cstdio>
#include <sstream>

namespace {

// Turns each action of the client into a named command with a list of text arguments. Commands for
// the whole session go through session() to SendSessionCommand, and commands for one item go
// through item() to SendSyncCommand; RemoveDrawingObject alone calls SendSessionCommand itself.
// Arguments carry no names, so their order in each brace list is the message format and has to
// stay as the receiving side reads it. The colour, mask, compare, zoom and play senders also push
// what they send onto a queue of this object before sending, and SendGroupOrder does so after
// sending, under the playlist's lock.
const char* flag(bool value) {
    return value ? "true" : "false";
}

//! Each id followed by ",", the last one included.
std::string idList(const std::vector<unsigned int>& ids) {
    std::ostringstream out;
    for (const unsigned int id : ids) {
        // The cast prints the id as a signed number, so the largest unsigned id, 4294967295, is
        // written as -1.
        out << static_cast<int>(id) << ",";
    }
    return out.str();
}

// Adds no spaces or line breaks, so two groups A and B in SendGroupOrder give
// {"GroupOrder":["A","B"]}.
std::string compact(const QJsonObject& object) {
    // Qt writes object keys in ascending order.
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

//! {"Sequence": [...]} with each member's id and handles, in the given order.
std::string sequenceText(const std::vector<unsigned int>& ids) {
    PlaylistController* playlist = GetPlaylistController();
    QJsonArray members;
    for (const unsigned int id : ids) {
        // The result is read without a null check, so GetMovie has to give a readable object for
        // each id passed in. That includes MovieIndex_SeqPlaceholder, which addSequenceInSession
        // sends as the only member.
        Movie* movie = playlist->GetMovie(id);
        QJsonObject member;
        member.insert(QLatin1String("movieIndex"), static_cast<int>(id));
        member.insert(QLatin1String("inHandle"), movie->inHandle);
        member.insert(QLatin1String("outHandle"), movie->outHandle);
        members.append(member);
    }
    QJsonObject object;
    object.insert(QLatin1String("Sequence"), members);
    // One member with id 5 and handles 0 and 2 becomes
    // {"Sequence":[{"inHandle":0,"movieIndex":5,"outHandle":2}]}; the members keep their given
    // order, while the keys inside each are sorted.
    return compact(object);
}

std::string accountText(const std::shared_ptr<FileTransferAccount>& account) {
    QJsonObject record;
    if (account) {
        // Skipped for a null account, which leaves the record empty and makes the text "{}".
        account->jsonWrite(record, true);
    }
    return compact(record);
}

} // namespace

void Vexa::session(const char* command, std::vector<std::string> args, const char* includeMe) {
    std::string name(command);
    // The second -1 stands where RemoveDrawingObject passes an item id, so commands sent from here
    // name no item in the call; those that concern one put its id among the arguments.
    SendSessionCommand(-1, -1, name, args, includeMe);
}

void Vexa::item(unsigned int movie, const char* command, std::vector<std::string> args,
                const char* includeMe) {
    std::string type = "single";
    std::string name(command);
    // Asks GetCommandId for an id at each send. The item travels as a parameter of its own, which
    // is why the per-item senders leave it out of their arguments.
    SendSyncCommand(GetCommandId(0), static_cast<int>(movie), type, name, args, includeMe, 0);
}

// Session commands.

void Vexa::AddSyncObject(const std::string& path, const std::string& hash,
                         const std::string& longHash, const std::string& name, bool makeActive,
                         int digits) {
    // Whether the item becomes active is told by the command's name, not by an argument. The
    // arguments do not follow the parameter order: name comes before hash, and longHash goes last,
    // after digits.
    session(makeActive ? "SvrAddSyncObjectMakeActive" : "SvrAddSyncObject",
            {path, name, hash, intToStr(digits), longHash}, "true");
}

void Vexa::AddSyncObject(unsigned int id, const std::string& path, const std::string& hash,
                         const std::string& longHash, const std::string& name, bool makeActive,
                         int digits) {
    // The id is put before longHash, so longHash is the sixth argument here but the fifth in the
    // command without an id.
    session(makeActive ? "SvrAddSyncObjectWithIdMakeActive" : "SvrAddSyncObjectWithId",
            {path, name, hash, intToStr(digits), intToStr(static_cast<int>(id)), longHash}, "true");
}

void Vexa::AddSyncSeqObject(std::string& path, std::string& name, std::vector<unsigned>& itemIds,
                            bool makeActive) {
    session(makeActive ? "SvrAddSyncSeqObjectMakeActive" : "SvrAddSyncSeqObject",
            {path, name, sequenceText(itemIds)}, "true");
}

void Vexa::AddSyncSeqObject(unsigned int id, std::string path, std::string& name,
                            std::vector<unsigned>& itemIds, bool makeActive) {
    // The id follows the member text here, so the first three arguments match those of the command
    // without an id.
    session(makeActive ? "SvrAddSyncSeqObjectWithIdMakeActive" : "SvrAddSyncSeqObjectWithId",
            {path, name, sequenceText(itemIds), intToStr(static_cast<int>(id))}, "true");
}

void Vexa::UpdateSyncSeqObject(unsigned int id, std::string& name, std::vector<unsigned>& itemIds) {
    // Sends the full member list rather than a difference, and no path. As the text holds handles
    // as well as ids, a changed handle reaches the receiver even when the members stay the same.
    session("SvrUpdateSyncSeqObjectWithId",
            {name, sequenceText(itemIds), intToStr(static_cast<int>(id))}, "true");
}

void Vexa::RemoveSyncObjectById(unsigned int id) {
    session("SvrRemoveSyncObjectById", {intToStr(static_cast<int>(id))}, "false");
}

void Vexa::SetActiveSyncObject(unsigned int id) {
    // MovieIndex_Invalid goes out as empty text instead of a number, so the argument list still
    // has its one entry.
    session("SvrSetActiveSyncObjectById",
            {MovieIndex_Invalid == id ? std::string() : intToStr(static_cast<int>(id))}, "true");
}

void Vexa::SetActiveSyncObject(std::string& first, std::string& second) {
    session("SvrSetActiveSyncObject", {first, second, "", ""}, "true");
}

void Vexa::SendSyncObjectOrder(const std::vector<unsigned int>& itemIds) {
    // The sequence of the ids is the message itself: {4, 2, 9} goes out as the single argument
    // "4,2,9,".
    session("SvrSetSyncObjectOrderById", {idList(itemIds)}, "false");
}

void Vexa::AddGroup(const std::string& name) {
    session("SvrAddPlaylistGroup", {name}, "false");
}

void Vexa::UpdateGroup(const std::string& name, const std::vector<unsigned int>& itemIds) {
    // Carries the whole membership. A group without items still sends two arguments, the second
    // one empty.
    session("SvrUpdatePlaylistGroup", {name, idList(itemIds)}, "false");
}

void Vexa::RemoveGroup(const std::string& name) {
    session("SvrRemovePlaylistGroup", {name}, "false");
}

void Vexa::RemoveAllGroups() {
    session("SvrRemoveAllPlaylistGroups", {senderId}, "false");
}

void Vexa::ResolveGroupHashes() {
    // SessionLoad::Finish calls this at the end of a load in a session; the groups that load
    // announced through AddGroup went out by name alone.
    session("SvrResolveGroupHashes", {}, "true");
}

void Vexa::SendGroupOrder() {
    PlaylistController* playlist = GetPlaylistController();
    // Held until the order is both sent and queued, so the names cannot change in between and two
    // callers cannot queue their orders in another sequence than they sent them. An early return
    // added below would have to unlock first.
    playlist->Lock();
    QJsonArray names;
    for (const std::string& name : playlist->GetGroupNames()) {
        names.append(QString::fromStdString(name));
    }
    QJsonObject order;
    order.insert(QLatin1String("GroupOrder"), names);
    const std::string text = compact(order);
    session("SetGroupOrder", {text}, "true");
    // Queues the very string that was sent, not a second serialisation of the names.
    groupOrderQueue.push(text);
    playlist->UnLock();
}

void Vexa::RemoveDrawingObject(std::string id, unsigned int movie) {
    std::string command = "SvrDeleteObject";
    std::vector<std::string> args = {std::move(id)};
    // Calls SendSessionCommand directly because session() fixes the item slot at -1, and this
    // command needs the drawing's item there.
    SendSessionCommand(-1, static_cast<int>(movie), command, args, "false");
}

void Vexa::SendUserData() {
    const ApplicationState* state = GetApplicationState();
    // Holds exactly "#", six hex digits and the terminating zero.
    char colour[8];
    // The masks keep each component to two digits: 300 becomes 2c, where unmasked it would print
    // as 12c and push the last digit out of the buffer.
    std::snprintf(colour, sizeof colour, "#%02x%02x%02x", state->rV2 & 0xff, state->gV2 & 0xff,
                  state->bV2 & 0xff);
    std::string upper(colour);
    for (char& c : upper) {
        // The cast to unsigned char is needed because toupper is undefined for negative values
        // other than EOF. The "#" passes through unchanged, so "#ff8000" becomes "#FF8000".
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    session("SvrSetUserData", {senderId, state->name, upper, state->statusText, "off"}, "false");
}

void Vexa::SendPingPongMode(bool on) {
    session("PingPong", {flag(on)}, "false");
}

void Vexa::SendLoopMode(bool on) {
    session("Loop", {flag(on)}, "false");
}

void Vexa::SendCheckerBoard(bool on, int size) {
    session("CheckerBoardSettings", {flag(on), intToStr(size)}, "false");
}

void Vexa::SendGhostMode(bool on, int before, int after) {
    session("SvrGhostMode", {flag(on), intToStr(before), intToStr(after)}, "false");
}

void Vexa::Send360(bool on, int fov) {
    session("Camera360Settings", {flag(on), intToStr(fov)}, "false");
}

void Vexa::SendFrameCountStartFrame(int first) {
    session("FrameCountStartFrame", {intToStr(first)}, "false");
}

void Vexa::SendGuestPersmissions(int bits) {
    session("GuestPermissions", {intToStr(bits)}, "false");
}

void Vexa::SendCloseSession() {
    // Reads the key through helper, so helper must still be set when the session is closed. The
    // ended mark below is set only after this command has been handed over.
    session("SvrCloseSession", {helper->sessionKey}, "false");
    // The session is over for this client: what the program does while it quits (its user
    // data, its play state) is no longer the session's.
    ended = true;
}

// Per-item sync commands.

void Vexa::SendColourCommand(unsigned int movie, ColourSettings& c) {
    // Recorded before the command goes out, so the entry already exists when anything sent in
    // response arrives. It holds the same 17 values in the same order as the arguments below, but
    // not the item's id; a new setting has to be added to both lists.
    colourStates.push(ColourStateInformation(
        c.redAddValue, c.greenAddValue, c.blueAddValue, c.redMultValue, c.greenMultValue,
        c.blueMultValue, c.saturation, c.gamma, c.tint, c.contrast, c.allChannelsAddValue,
        c.brightness, c.colourRange, c.activeChannels, c.applyColourGradingChangesToAllMovies,
        c.apply, c.invert));
    item(movie, "ColourSettings",
         {floatToStr(c.redAddValue), floatToStr(c.greenAddValue), floatToStr(c.blueAddValue),
          floatToStr(c.redMultValue), floatToStr(c.greenMultValue), floatToStr(c.blueMultValue),
          floatToStr(c.saturation), floatToStr(c.gamma), floatToStr(c.tint), floatToStr(c.contrast),
          floatToStr(c.allChannelsAddValue), floatToStr(c.brightness), intToStr(c.colourRange),
          intToStr(c.activeChannels), flag(c.applyColourGradingChangesToAllMovies), flag(c.apply),
          flag(c.invert)},
         "true");
}

void Vexa::SendMaskCommand(unsigned int movie, MovieMask& mask) {
    // Each value is read once into a local, so the queued record and the command agree even if the
    // mask changes meanwhile.
    const bool all = mask.GetApplyToAllMovies();
    const bool enabled = mask.IsEnabled();
    const float alpha = mask.GetAlpha();
    const float width = mask.GetWidthRatio();
    const float height = mask.GetHeightRatio();
    const float scale = mask.GetScale();
    const float x = mask.GetXPosition();
    const float y = mask.GetYPosition();
    maskStates.push(MaskingStateInformation(all, enabled, alpha, width, height, scale, x, y));
    item(movie, "MovieMask",
         {flag(all), flag(enabled), floatToStr(alpha), floatToStr(width), floatToStr(height),
          floatToStr(scale), floatToStr(x), floatToStr(y)},
         "true");
}

// Goes out as a session command, with the B item as its first argument, unlike the other view
// settings sent per item. The on state is written as "1" or "0", while useAColourOnB is written as
// "true" or "false".
void Vexa::SendCompareOptions(unsigned int bItem, bool compareOn, bool useAColourOnB,
                              vl::timeline::CompareOptions options) {
    const int b = static_cast<int>(bItem);
    // The mode travels as its enum number, so renumbering vl::timeline::CompareMode values would
    // change what receivers read.
    const int mode = static_cast<int>(options.mode);
    compareStates.push(CompareStateInformation(b, compareOn, mode, options.wipeRotation,
                                               options.wipeCenter.x, options.wipeCenter.y,
                                               options.overlay, useAColourOnB));
    // The rotation goes before the centre on the wire.
    session("Compare",
            {intToStr(b), compareOn ? "1" : "0", intToStr(mode), floatToStr(options.wipeRotation),
             floatToStr(options.wipeCenter.x), floatToStr(options.wipeCenter.y),
             floatToStr(options.overlay), flag(useAColourOnB)},
            "true");
}

void Vexa::SendZoomOptions(unsigned int movie, ZoomModifier& zoom) {
    const float factor = zoom.zoomFactor();
    const float x = zoom.centerX();
    const float y = zoom.centerY();
    // The record takes the numbers and the command takes their text, both from the same three
    // locals.
    zoomStates.push(ZoomStateInformation(factor, x, y));
    item(movie, "Zoom", {floatToStr(factor), floatToStr(x), floatToStr(y)}, "true");
}

// Any speed other than 0 is sent as Play, so reverse playback at -1 is Play with a negative speed,
// and only 0 gives Pause. The position is sent in both cases.
void Vexa::SendPlayState(double speed, int frame, unsigned int movie) {
    const Movie* record = GetPlaylistController()->GetMovie(movie);
    // The current item's rate comes with its thumbnail, after its first frame; until then the
    // open media's, as the receiving side reads a loaded item's position.
    MediaController* media = GetMediaController();
    const float rate = movie == media->currentMovieId ? media->CurrentItemFrameRate() : record->fps;
    // An audio-only item sends the bare frame number, so frame 48 goes out as "48" and the rate
    // chosen above is not used. Other items send a time worked out from the frame and that rate.
    const std::string position = record->audioOnly
                                     ? intToStr(frame)
                                     : floatToStr(static_cast<float>(frameToTime(frame, rate)));
    // A speed that is not a number counts as not 0.
    const char* command = 0.0 == speed ? "Pause" : "Play";
    const std::string speedText = floatToStr(static_cast<float>(speed));
    // Keeps the position and speed as the texts that are sent, so the record has the same rounding
    // as the command.
    playStates.push(PlayStateInformation(command, position, speedText));
    item(movie, command, {position, speedText}, "true");
}

void Vexa::SendPlayState(double speed, int frame) {
    // Uses the session's active item, which need not be the one open in the media controller; when
    // they differ, the rate comes from the item's own record.
    SendPlayState(speed, frame, static_cast<unsigned int>(activeSyncObject));
}

void Vexa::SendLayer(unsigned int movie, int layer) {
    item(movie, "Layer", {intToStr(layer)}, "false");
}

void Vexa::SendTimeCodeOffset(unsigned int movie, TimeCodeOffset& offset) {
    // An offset of 1 hour, 2 minutes, 3 seconds and 4 frames for this item alone goes out as
    // "false", "1", "2", "3", "4".
    item(movie, "TimeCodeOffset",
         {flag(offset.applyToAll), intToStr(offset.hours), intToStr(offset.mins),
          intToStr(offset.seconds), intToStr(offset.frames)},
         "false");
}

void Vexa::Send360Camera(unsigned int movie, float x, float y) {
    item(movie, "Camera360Orient", {floatToStr(x), floatToStr(y)}, "false");
}

void Vexa::SendAddMarker(unsigned int movie, int frame) {
    item(movie, "AddMarker", {intToStr(frame)}, "false");
}

void Vexa::SendRemoveMarker(unsigned int movie, int frame) {
    item(movie, "RemoveMarker", {intToStr(frame)}, "false");
}

void Vexa::SendRemoveMarkersOnMovie(unsigned int movie) {
    // Needs no arguments, since the item passed with the command says whose markers go.
    item(movie, "RemoveMarkersOnMovie", {}, "false");
}

void Vexa::SendTracingOpacityAndColour(unsigned int movie, int opacity, int r, int g, int b) {
    item(movie, "TracingOpacityAndColour",
         {intToStr(opacity), intToStr(r), intToStr(g), intToStr(b)}, "false");
}

void Vexa::SendArbitraryPlaySpeed(unsigned int movie, float speed) {
    item(movie, "ArbitraryPlaySpeed", {floatToStr(speed)}, "false");
}

void Vexa::SendAudioOffset(unsigned int movie, double offset) {
    // Narrowing to float keeps about seven significant digits: 12345.6789 becomes roughly
    // 12345.6787 before it is turned into text.
    item(movie, "AudioOffset", {floatToStr(static_cast<float>(offset))}, "false");
}

void Vexa::SendInOutPoint(unsigned int movie, int in, int out) {
    // Both points are sent as given, with no check here of their order or of the item's length.
    item(movie, "LoopInOut", {intToStr(in), intToStr(out)}, "false");
}

void Vexa::SendFlipFlop(unsigned int movie, bool flip, bool flop) {
    item(movie, "FlippedFlopped", {flag(flip), flag(flop)}, "false");
}

void Vexa::SendPremultiplied(unsigned int movie, bool on) {
    item(movie, "Premultiplied", {flag(on)}, "false");
}

void Vexa::SendMireloLocalAssetId(unsigned int movie, std::string& baseUrl, std::string& assetId) {
    item(movie, "MireloLocalAssetId", {baseUrl, assetId}, "false");
}

void Vexa::SendShotgunVersion(unsigned int movie, int versionId, int projectId, int playlistId,
                              std::string& owner, std::string& hostId, std::string includeMe) {
    // Here the caller chooses includeMe, which the other senders fix. The pointer from c_str()
    // stays valid for the call because the string is this function's own parameter.
    item(movie, "ShotgunVersion",
         {intToStr(versionId), intToStr(projectId), intToStr(playlistId), owner, hostId},
         includeMe.c_str());
}

void Vexa::SendFileTransferAccount(unsigned int movie,
                                   std::shared_ptr<FileTransferAccount> account) {
    // A null account does not stop the command: it is sent with "{}" as its argument.
    item(movie, "SetFileTransferAccount", {accountText(account)}, "false");
}

void Vexa::SendAlternateFileTransferAccount(unsigned int movie,
                                            std::shared_ptr<FileTransferAccount> account) {
    item(movie, "SetAlternateFileTransferAccount", {accountText(account)}, "false");
}

void Vexa::SendFileTransferAccountRelocateLegacyV2(unsigned int movie,
                                                   std::shared_ptr<FileTransferAccount> account) {
    // An account marked encryptFileOnSave is not sent by this command at all. A null account
    // passes this test and is still sent, as "{}".
    if (account && account->encryptFileOnSave) {
        return;
    }
    item(movie, "SetFileTransferAccountRelocate", {accountText(account)}, "false");
}
