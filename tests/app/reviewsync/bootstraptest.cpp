/*
 * Checks the message that hands a newcomer the whole review state, and how the receiving side
 * takes it. The tests put a movie, notes, drawings and compare settings into the application's
 * shared objects, let the review send or receive a BOOTSTRAP, and read the captured messages. Two
 * helpers pick apart the "data" array of such a message. Order matters within a test: takeSent()
 * empties the captured messages, so at(0) is the answer to the latest request, and later states
 * build on the earlier ones.
 */
#include "reviewsynctestsupport.h"

#include "app/annotations/noteswindow.h"

using ReviewBootstrap = ReviewSyncTest;

namespace {

// Keeps the array's order and any repeats, so comparing the result checks the sequence of the
// atoms and also that no extra one was sent.
QStringList names(const QJsonObject& message) {
    QStringList out;
    for (const QJsonValue& atom : message.value("data").toArray()) {
        out << atom.toObject().value("atom").toString();
    }
    return out;
}

QJsonObject atomNamed(const QJsonObject& message, const QString& name) {
    for (const QJsonValue& atom : message.value("data").toArray()) {
        if (atom.toObject().value("atom").toString() == name) {
            return atom.toObject();
        }
    }
    // With an empty object the lookups below read a missing atom as false, 0 or an empty string;
    // contains() or names() tells the two apart.
    return QJsonObject();
}

} // namespace

TEST_F(ReviewBootstrap, TheAnswerCarriesTheWholeStateInItsOrder) {
    follow();
    MireloInstance()->assetList = {{.id = "A", .playlistItemId = "P-A"}};
    Movie* movie = item("/a.mov", "A", "A1");
    review->commandTimeStamp = 41;

    review->SendBootStrap();
    QJsonObject answer = takeSent().at(0);
    // QJsonObject returns its keys sorted, so this fixes which keys exist; the order of the atoms
    // is checked through the array below.
    EXPECT_EQ((QStringList{"command", "data", "timestamp"}), answer.keys());
    EXPECT_EQ(41, answer.value("timestamp").toInt());
    EXPECT_EQ((QStringList{"currentPlaylistItemId", "targetTime", "shouldBePlaying", "playbackRate",
                           "shouldLoop", "flip", "flop", "compareActive", "compareMode",
                           "overlayOpacity", "wipe"}),
              names(answer));
    EXPECT_EQ("P-A", atomNamed(answer, "currentPlaylistItemId").value("value").toString());
    EXPECT_FALSE(atomNamed(answer, "compareMode").contains("value")) << "mode A has no name";
    EXPECT_EQ(0, atomNamed(answer, "wipe").value("last_set_timestamp").toInt());

    // An older version, a range, a highlighted comment, an own drawing, a B item.
    MireloInstance()->contextType = "assets";
    // A2 makes the shown A1 an older version, and the answer then gains currentVersionId, which
    // the first answer did not carry.
    MireloVersion newer;
    newer.id = "A2";
    movie->addMireloVersion(newer);
    movie->inPoint = 10;
    movie->outPoint = 20;
    // The sub-clip offset counts in targetTime but not in the range: frame 24 at 24 fps is 1 s,
    // plus 1000 ms gives 2.0, while in point 10 stays at 10/24 s.
    movie->mireloSubClipStartMilliSeconds = 1000;
    media->frame = 24;
    GetApplicationState()->preferredNoteUI = 1;
    auto* note = new DisplayStoreEntryNote;
    note->id = "n1";
    note->mireloSegmentId = "S1";
    GetDisplayStore()->AddNote(note);
    // The highlight holds note ids and the message holds segment ids: n1 turns into S1, and
    // "gone", which has no note, drops out.
    getNotesWindow()->highlightedNoteIds = {"n1", "gone"};
    auto* mine = new DisplayStoreEntryArrow;
    mine->id = "mine";
    mine->movieId = movie->id;
    mine->frameNumber = 24;
    GetDisplayStore()->AddDisplayEntry(mine, false);
    auto* theirs = new DisplayStoreEntryArrow;
    theirs->id = "theirs";
    theirs->movieId = movie->id;
    theirs->frameNumber = 24;
    // This flag sets the entry apart from "mine": with it false the drawing stays out of the draft
    // annotation, though it lies on the same frame.
    theirs->toSave = false;
    GetDisplayStore()->AddDisplayEntry(theirs, false);
    // Drawn inside a range, a drawing spans it from the range's start; one drawn later does not
    // show on the frame.
    for (const auto& [id, start] : {std::pair<const char*, int>{"spanning", 10}, {"later", 30}}) {
        auto* drawn = new DisplayStoreEntryArrow;
        drawn->id = id;
        drawn->movieId = movie->id;
        drawn->frameNumber = start;
        // With the media at frame 24, a drawing from 10 lasting 20 frames covers it, and one from
        // 30 starts too late.
        drawn->frameDuration = 20;
        GetDisplayStore()->AddDisplayEntry(drawn, false);
    }
    Movie* b = GetPlaylistController()->NewMovie("/b.mov");
    // The B item travels as this version id, not as the movie's own id, which is what the compare
    // controller is given below.
    b->mireloVersionId = "B7";
    CompareController* compare = GetCompareController();
    compare->SetCurrentMovieIndex(b->id);
    vl::timeline::CompareOptions options;
    options.mode = vl::timeline::CompareMode::Horizontal;
    compare->SetCompareOptions(true, false, options);

    review->SendBootStrap();
    answer = takeSent().at(0);
    EXPECT_EQ(
        (QStringList{"currentPlaylistItemId", "currentVersionId", "targetTime", "shouldBePlaying",
                     "playbackRate", "shouldLoop", "currentSegment", "selectedSegmentIds",
                     "aggregatedDraftAnnotation", "flip", "flop", "compareActive", "compareItemId",
                     "compareMode", "overlayOpacity", "wipe"}),
        names(answer));
    // With the context set to assets, the same atom carries the asset id A instead of the playlist
    // item id P-A.
    EXPECT_EQ("A", atomNamed(answer, "currentPlaylistItemId").value("value").toString());
    EXPECT_EQ("SET", atomNamed(answer, "currentVersionId").value("action").toString());
    EXPECT_EQ(2.0, atomNamed(answer, "targetTime").value("value").toDouble());
    const QJsonObject range =
        atomNamed(answer, "currentSegment").value("value").toObject().value("range").toObject();
    EXPECT_DOUBLE_EQ(10.0 / 24.0, range.value("start").toDouble()) << "no sub-clip offset";
    EXPECT_DOUBLE_EQ(20.0 / 24.0, range.value("end").toDouble());
    EXPECT_EQ((QJsonArray{"S1"}), atomNamed(answer, "selectedSegmentIds").value("value").toArray());
    // The keys are the drawings' ids in upper case, and they are sorted because they come from a
    // QJsonObject.
    EXPECT_EQ((QStringList{"MINE", "SPANNING"}),
              atomNamed(answer, "aggregatedDraftAnnotation").value("value").toObject().keys());
    EXPECT_EQ("B7", atomNamed(answer, "compareItemId").value("value").toString());
    EXPECT_EQ("sideBySide", atomNamed(answer, "compareMode").value("value").toString());
    EXPECT_TRUE(atomNamed(answer, "compareActive").value("value").toBool());

    // Only an in point: no segment.
    movie->outPoint = -1;
    // An out point of -1 means none is set, and a range needs both ends, so the whole atom is left
    // out rather than sent half filled.
    review->SendBootStrap();
    EXPECT_FALSE(names(takeSent().at(0)).contains("currentSegment"));
    // Answers are not kept for confirmation, unlike the atoms that senders such as SendFlipped()
    // record.
    EXPECT_TRUE(review->unconfirmedAtoms.empty());
}

TEST_F(ReviewBootstrap, AskersAreAnsweredWhileMediaLoadsOrWhenNoneIsShown) {
    follow();
    MireloInstance()->assetList = {{.id = "A", .playlistItemId = "P-A"}};
    // Nothing shown: the play state alone.
    receive(QJsonObject{{"command", "BOOTSTRAP"}});
    std::vector<QJsonObject> answers = takeSent();
    ASSERT_EQ(1U, answers.size());
    EXPECT_FALSE(names(answers[0]).contains("currentPlaylistItemId"));
    EXPECT_EQ(0.0, atomNamed(answers[0], "targetTime").value("value").toDouble());
    EXPECT_FALSE(atomNamed(answers[0], "shouldBePlaying").value("value").toBool());

    // An item still loading: the item and the frame it will open at.
    Movie* movie = item("/a.mov", "A", "A1", false);
    // There is no media to ask for a frame, so the time comes from the movie: 48 / 24 = 2.0 s.
    movie->SetLastDisplayedFrame(48);
    receive(QJsonObject{{"command", "BOOTSTRAP"}});
    answers = takeSent();
    ASSERT_EQ(1U, answers.size());
    EXPECT_EQ("P-A", atomNamed(answers[0], "currentPlaylistItemId").value("value").toString());
    EXPECT_EQ(2.0, atomNamed(answers[0], "targetTime").value("value").toDouble());
}

TEST_F(ReviewBootstrap, AReceivedBootstrapIsAppliedLikeASync) {
    follow();
    Movie* movie = item("/a.mov", "A", "A1");
    // 1.0 s at 24 fps lands on frame 24. The three atoms end up in three different places: the
    // media, the movie and the application state.
    sync(QJsonArray{atom("targetTime", 1.0), atom("flip", true), atom("shouldLoop", false)},
         "BOOTSTRAP");
    EXPECT_EQ(24, media->frame);
    EXPECT_TRUE(movie->flipped);
    EXPECT_FALSE(GetApplicationState()->loop);
}

TEST_F(ReviewBootstrap, AClientThatGaveTheStateDoesNotTakeAnAnswerBack) {
    // The client asked for the state on joining alone; when a newcomer asks, it answers, and the
    // server hands that answer to every asker, this client too, later than its user's changes.
    follow();
    MireloInstance()->assetList = {{.id = "A", .playlistItemId = "P-A"}};
    Movie* movie = item("/a.mov", "A", "A1");
    receive(R"({"command":"BOOTSTRAP"})");
    const QJsonObject answer = takeSent().at(0);
    // Moves the local state away from what the answer holds (frame 0, not flipped), so that
    // applying it by mistake would show.
    media->frame = 48;
    movie->flipped = true;
    receive(answer);
    EXPECT_EQ(48, media->frame);
    EXPECT_TRUE(movie->flipped);

    // Joining again, it asks anew and takes the answer.
    review->JoinSync();
    // The message is the same one as before. What changed is that JoinSync() sent a new request,
    // so the state in the answer now replaces frame 48 and the flip.
    receive(answer);
    EXPECT_EQ(0, media->frame);
    EXPECT_FALSE(movie->flipped);
}
