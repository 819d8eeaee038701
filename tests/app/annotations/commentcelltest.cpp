// The comment cell: its buttons by rights and author, the badges, the drawings toggle, delete
// with the service's answer, its texts, ages, initials, position label and author picture.

#include "tests/app/support/reviewsyncsent.h"
#include "tests/app/annotations/commenttestsupport.h"
#include "tests/app/support/logrecorder.h"

#include "app/core/applicationstate.h"
#include "app/core/startup.h"
#include "app/mainwindow/mainwindow.h"
#include "app/media/thumbnailcache.h"
#include "app/reviewsync/reviziz.h"

#include "tests/fakes/httpstestserver.h"

#include "ui_framenotescell.h"
#include "tests/app/session/vexasentrecorder.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonObject>

#include <memory>

namespace {

// Builds FrameNotesCell widgets over notes that addComment puts into the display store, then
// compares the buttons, labels and store contents with what is expected. The item, the sign-in,
// the share, the time style and the cell's clock are shared state, so the tests set them first and
// construct a new cell for each situation. Clicks are made by calling the cell's slots directly.
// The delete and picture tests also run a local HTTPS server and wait for its requests or answers,
// because those effects arrive after the call has returned. The text, age and initials helpers are
// static and are tested without an item.
class CommentCellTest : public CommentTest {
protected:
    void SetUp() override {
        CommentTest::SetUp();
        movie = item("/media/shot.mov");
        movie->mireloVersionId = "ver-2";
        media = makeCurrent(movie);
    }

    //! A comment of the item on the frame, held by the store.
    DisplayStoreEntryNote* addComment(const QString& segment, int frame,
                                      const QString& parent = QString()) {
        // The note is handed to the store and the returned pointer is only borrowed. Once a delete
        // or a cancelled reply has removed the note, look it up again by id instead of using the
        // old pointer.
        auto* note = new DisplayStoreEntryNote;
        note->movieId = movie->id;
        note->frameNumber = frame;
        note->mireloSegmentId = segment;
        note->parentId = parent;
        // Matches the item's version from SetUp, so the comment counts as one of the current
        // version. A test that needs a foreign comment changes it, as the "ver-1" case does.
        note->versionId = "ver-2";
        note->text = "text of " + segment;
        note->authorUserName = "ann lee";
        // The rights cases compare this id with the signed-in user's: "user-7" is the author,
        // "user-8" is someone else.
        note->authorUserId = "user-7";
        store()->AddNote(note);
        return note;
    }

    //! A drawing record of a square at x.
    static QJsonObject squareRecord(double x) {
        // Two opposite corners describe the square: x = 0.1 gives (0.1, 0.1) and (0.2, 0.2). A
        // second record at x = 0.5 therefore does not overlap it.
        return QJsonObject{{"type", "RECTANGLE"},
                           {"version", 2},
                           {"color", "#ff0000"},
                           {"width", 0.005},
                           {"points", QJsonArray{QJsonObject{{"x", x}, {"y", 0.1}},
                                                 QJsonObject{{"x", x + 0.1}, {"y", 0.2}}}}};
    }

    //! The drawings of a segment in the store.
    int drawingsOf(const std::string& segment) {
        // Counts only entries carrying the segment's id. Strokes made with square() get no segment
        // id, so "draft" or "kept" never adds to the count of a comment.
        int count = 0;
        for (DisplayStoreEntryBase* entry : store()->entries) {
            count += entry->mireloSegmentId == segment ? 1 : 0;
        }
        return count;
    }

    Movie* movie = nullptr;
    CommentMedia* media = nullptr;
};

} // namespace

TEST_F(CommentCellTest, ButtonsFollowRightsAuthorAndAsset) {
    DisplayStoreEntryNote* note = addComment("seg-1", 5);
    Mirelo* mirelo = MireloInstance();
    struct Case {
        // The first four members are the situation, the last three the expected result. `edit`
        // covers both the edit and the delete button, which must appear and disappear together.
        const char* name;
        const char* assetId;
        bool signedIn;
        const char* userId;
        bool rights;
        bool reply, edit, drawingsEnabled;
    };
    // Without an asset, a signed-out user may do everything, and a signed-in one needs the rights.
    // The temporary publishing id behaves like a local item here. With a real asset, editing also
    // needs a signed-in user who is the author, while replying and the drawings toggle do not
    // depend on the author.
    const std::vector<Case> cases = {
        {"local item, signed out", "", false, "", false, true, true, true},
        {"local item, rights", "", true, "", true, true, true, true},
        {"local item, no rights", "", true, "", false, false, false, true},
        {"item being published", "MIRELO_FILE_PUBLISH_TEMP_ASSET_ID_9", false, "", true, true, true,
         true},
        {"real asset, own comment", "asset-1", true, "user-7", true, true, true, true},
        {"real asset, someone else's", "asset-1", true, "user-8", true, true, false, true},
        {"real asset, not signed in", "asset-1", false, "user-7", true, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        movie->mireloAssetId = c.assetId;
        mirelo->authToken = c.signedIn ? "token" : "";
        mirelo->userId = c.userId;
        // The Mirelo instance is shared by the cases. Without clearing, the roles of "local item,
        // rights" would still be there for "local item, no rights" and its buttons would show.
        mirelo->userRoles.clear();
        if (c.rights) {
            mirelo->userRoles = {"can_write_segments", "can_create_segments"};
        }
        FrameNotesCell cell(nullptr, note);
        // The cell is never shown, so isVisible() would be false for every button. isVisibleTo()
        // tells whether the button would appear if the cell did.
        EXPECT_EQ(c.reply, cell.ui->pushButton_reply->isVisibleTo(&cell));
        EXPECT_EQ(c.edit, cell.ui->pushButton_editNote->isVisibleTo(&cell));
        EXPECT_EQ(c.edit, cell.ui->pushButton_deleteNote->isVisibleTo(&cell));
        EXPECT_EQ(c.drawingsEnabled, cell.ui->pushButton_toggledrawings->isEnabled());
    }
    // In an open share only the user's own comment shows its drawings.
    movie->mireloAssetId = "asset-1";
    // The user is not the author, as in the "someone else's" row where the toggle was enabled. The
    // open share is what turns it off here.
    mirelo->shareAuthToken = "share";
    mirelo->userId = "user-8";
    FrameNotesCell other(nullptr, note);
    EXPECT_FALSE(other.ui->pushButton_toggledrawings->isEnabled());
    // Another version's comment may not be written to.
    note->versionId = "ver-1";
    // The item is still at "ver-2", so the comment now belongs to another version. The rights are
    // still granted, which leaves the version as the reason for the missing reply button.
    FrameNotesCell old(nullptr, note);
    EXPECT_FALSE(old.isEnabled(false));
    EXPECT_FALSE(old.ui->pushButton_reply->isVisibleTo(&old));
}

TEST_F(CommentCellTest, ParentBadgeReplyIndentAndInternal) {
    // In a subclip, a comment whose asset id differs from the item's own carries the parent badge:
    // "parent-9" against "sub-1" shows it, "sub-1" against "sub-1" does not.
    movie->mireloType = "SUBCLIP";
    movie->mireloAssetId = "sub-1";
    DisplayStoreEntryNote* parentAsset = addComment("seg-1", 5);
    parentAsset->assetId = "parent-9";
    parentAsset->internal = true;
    DisplayStoreEntryNote* own = addComment("seg-2", 6);
    own->assetId = "sub-1";
    DisplayStoreEntryNote* reply = addComment("seg-3", 5, "seg-1");
    FrameNotesCell a(nullptr, parentAsset);
    FrameNotesCell b(nullptr, own);
    FrameNotesCell c(nullptr, reply);
    EXPECT_TRUE(a.ui->label_Parent->isVisibleTo(&a));
    EXPECT_FALSE(b.ui->label_Parent->isVisibleTo(&b));
    EXPECT_TRUE(a.ui->label_Internal->isVisibleTo(&a));
    EXPECT_FALSE(b.ui->label_Internal->isVisibleTo(&b));
    EXPECT_FALSE(a.ui->indentWidget->isVisibleTo(&a));
    // The entry button of a top-level comment has a text, that of a reply has an icon and no text.
    EXPECT_EQ("Save", a.ui->pushbutton_addFrameComment->text());
    EXPECT_TRUE(c.ui->indentWidget->isVisibleTo(&c));
    EXPECT_TRUE(c.ui->pushbutton_addFrameComment->text().isEmpty());
    EXPECT_FALSE(c.ui->pushbutton_addFrameComment->icon().isNull());
}

TEST_F(CommentCellTest, TheDrawingsToggleCyclesAndResetsSiblings) {
    DisplayStoreEntryNote* a = addComment("seg-a", 5);
    DisplayStoreEntryNote* b = addComment("seg-b", 5);
    // The record sits only on the note at first. The drawing is not among the store's entries
    // until a click shows it, which is what drawingsOf() counts below.
    a->annotations = QJsonArray{squareRecord(0.1)};
    // The sibling starts with its drawings marked as shown, so the first click has something to
    // reset to 0.
    b->drawingsVisibility = 1;
    ReviewSyncSent review;
    FrameNotesCell cell(nullptr, a);
    std::vector<int> levels;
    for (int i = 0; i < 3; ++i) {
        cell.on_pushButton_toggledrawings_clicked();
        levels.push_back(a->drawingsVisibility);
        EXPECT_EQ(0, b->drawingsVisibility);
        // Only level 1 puts the comment's drawing into the store. Over the three clicks the levels
        // are 1, 2, 1 and the counts 1, 0, 1, so the drawing also has to return after it was taken
        // away.
        EXPECT_EQ(levels.back() == 1 ? 1 : 0, drawingsOf("seg-a"));
    }
    EXPECT_EQ(std::vector<int>({1, 2, 1}), levels);
    // Toggling also moves the item to the comment's frame, 5, and the review session is told which
    // segment is selected.
    EXPECT_EQ(5, media->frame);
    EXPECT_TRUE(review.sent("selectedSegmentIds [\"seg-a\"]"));
}

TEST_F(CommentCellTest, DeletingACommentKeepsOtherDrawings) {
    // The service: deletes are accepted until `refuse` is set.
    bool refuse = false;
    // The handler captures `refuse` by reference, so setting it later changes the answers of the
    // server that is already running, from 204 to 403.
    mirelo::test::HttpsTestServer service([&](const mirelo::test::HttpRequest&) {
        return refuse ? mirelo::test::HttpResponse{403, "text/plain", "Forbidden"}
                      : mirelo::test::HttpResponse{204, "application/json", ""};
    });
    GetApplicationState()->mireloBaseUrl = service.url("").toStdString();
    // Lists every request the server received, whatever its method, so the comparison with a
    // one-element list also fails on a repeated or unexpected request.
    auto deletes = [&] {
        QStringList sent;
        for (const mirelo::test::HttpRequest& request : service.requests()) {
            sent << QString::fromLatin1(request.method + " " + request.path);
        }
        return sent;
    };
    VexaSentRecorder sent;
    movie->mireloAssetId = "asset-1";
    // The recorder captures what is sent to the session. Being in a session is the precondition
    // for the SvrDeleteObject checked below.
    GetVexa()->inSession = true;
    DisplayStoreEntryNote* a = addComment("seg-a", 5);
    addComment("seg-b", 5);
    store()->AddCommentDrawings(QJsonArray{squareRecord(0.1)}, movie->id, 5, 0, "seg-a", false);
    store()->AddCommentDrawings(QJsonArray{squareRecord(0.5)}, movie->id, 5, 0, "seg-b", false);
    // A stroke on frame 9 that belongs to no comment. It must survive a delete made on frame 5.
    store()->AddDisplayEntry(square("stroke-elsewhere", 0.1F, 0.1F, 0.2F, 0.2F, movie->id, 9),
                             false);
    // The drawing's id has to be read now, since the entry is gone after the click and the
    // announcement to the session is compared with it.
    const std::string removedId = [&] {
        for (DisplayStoreEntryBase* entry : store()->entries) {
            if (entry->mireloSegmentId == "seg-a") {
                return entry->id;
            }
        }
        return std::string();
    }();
    FrameNotesCell cell(nullptr, a);
    // The question is asked inside the click handler, so its answer must be in place before the
    // click.
    answers = {true};
    cell.on_pushButton_deleteNote_clicked();
    ASSERT_EQ(1, asked.size());
    EXPECT_EQ("Delete Note / Are you sure you want to delete the note and annotations for this "
              "frame?",
              asked[0]);
    // The comment and its drawing vanish at once, before the service has answered. The request is
    // only waited for further down.
    EXPECT_EQ(0, drawingsOf("seg-a"));
    EXPECT_EQ(1, drawingsOf("seg-b"));
    EXPECT_TRUE(store()->DisplayStoreEntryExists("stroke-elsewhere"));
    QString segment = "seg-a";
    EXPECT_EQ(nullptr, store()->GetMireloNote(segment));
    ASSERT_TRUE(mirelo::test::waitUntil([&] { return !deletes().isEmpty(); }, 5000));
    EXPECT_EQ(QStringList{"DELETE /API/assets/v1/assets/asset-1/segments/seg-a/"}, deletes());
    // Only the removed drawing is announced to the session.
    ASSERT_EQ(1U, sent.texts.size());
    EXPECT_EQ("SvrDeleteObject", sent.last().command);
    EXPECT_EQ(std::vector<std::string>{removedId}, sent.last().args);
    // Lets the service's answer be handled and looks again: an accepted delete must not bring the
    // comment back.
    settle();
    EXPECT_EQ(nullptr, store()->GetMireloNote(segment));

    // A refused delete brings the comment and its drawing back.
    answers = {true};
    refuse = true;
    // The assignment inside the call also changes `segment` for the rest of the test, so every
    // later lookup, including the one in the waiting lambda, is for "seg-b".
    FrameNotesCell other(nullptr, store()->GetMireloNote(segment = "seg-b"));
    mirelo::test::LogRecorder logs;
    other.on_pushButton_deleteNote_clicked();
    // Here too the comment goes first. Seeing it absent before the wait proves that it was
    // restored by the 403 and had not simply stayed.
    EXPECT_EQ(nullptr, store()->GetMireloNote(segment));
    EXPECT_EQ(0, drawingsOf("seg-b"));
    ASSERT_TRUE(
        mirelo::test::waitUntil([&] { return nullptr != store()->GetMireloNote(segment); }, 5000));
    // The failure is in the program's log, not in Qt's messages, which the program discards.
    EXPECT_TRUE(logs.engineHas("The comment could not be deleted on the asset service (403 "
                               "Forbidden); it is kept."));
    for (const QString& message : logs.qtMessages()) {
        EXPECT_FALSE(message.contains("could not be deleted")) << message.toStdString();
    }
    DisplayStoreEntryNote* back = store()->GetMireloNote(segment);
    ASSERT_NE(nullptr, back);
    EXPECT_EQ("text of seg-b", back->text);
    EXPECT_EQ(1, drawingsOf("seg-b"));

    // Answered No, nothing happens.
    answers = {false};
    FrameNotesCell kept(nullptr, back);
    kept.on_pushButton_deleteNote_clicked();
    EXPECT_NE(nullptr, store()->GetMireloNote(segment));
}

TEST_F(CommentCellTest, CancellingAnEditKeepsOtherFramesAndAnUnsentReplyGoes) {
    DisplayStoreEntryNote* a = addComment("seg-a", 5);
    a->annotations = QJsonArray{squareRecord(0.1)};
    store()->AddDisplayEntry(square("draft", 0.1F, 0.1F, 0.2F, 0.2F, movie->id, 5), false);
    // On frame 30, away from the comment's frame 5. Cancelling the edit throws away the unsaved
    // stroke on frame 5 but must leave this one.
    store()->AddDisplayEntry(square("kept", 0.1F, 0.1F, 0.2F, 0.2F, movie->id, 30), false);
    FrameNotesCell cell(nullptr, a);
    cell.on_pushButton_editNote_clicked();
    // Opening the editor puts the comment's own drawing into the store so that it can be worked
    // on.
    EXPECT_EQ(1, drawingsOf("seg-a"));
    cell.on_pushbutton_cancelFrameComment_clicked();
    EXPECT_FALSE(store()->DisplayStoreEntryExists("draft"));
    EXPECT_TRUE(store()->DisplayStoreEntryExists("kept"));
    QString id = a->id;
    EXPECT_NE(nullptr, store()->GetNote(id));

    DisplayStoreEntryNote* reply = addComment("MIRELO_NOTE_TEMP_ID_r", 5, "seg-a");
    reply->unsentReply = true;
    FrameNotesCell replyCell(nullptr, reply);
    // The id is copied before the cancel, because cancelling an unsent reply removes the note and
    // `reply` may not be read afterwards.
    QString replyId = reply->id;
    replyCell.on_pushbutton_cancelFrameComment_clicked();
    EXPECT_EQ(nullptr, store()->GetNote(replyId));
    EXPECT_TRUE(store()->DisplayStoreEntryExists("kept"));
}

TEST_F(CommentCellTest, AReplyIsAsOldAsItsPostNotAsItsBox) {
    addComment("seg-a", 5);
    DisplayStoreEntryNote* reply = addComment("MIRELO_NOTE_TEMP_ID_r", 5, "seg-a");
    reply->unsentReply = true;
    // The box opened at ten; the reply was typed for an hour and posted at eleven.
    const QDateTime opened(QDate(2026, 6, 1), QTime(10, 0), Qt::UTC);
    reply->creationTime = opened;
    QDateTime now = opened.addSecs(3600);
    // The clock is static, so it serves every cell, and it refers to the local `now`. Moving `now`
    // moves the time for the cell; the clock must be reset before the test returns, or it would
    // refer to a variable that no longer exists.
    FrameNotesCell::clock = [&now] { return now; };
    FrameNotesCell cell(nullptr, reply);
    cell.on_pushButton_editNote_clicked();
    cell.ui->textEdit_addFrameComment->setPlainText("Agreed");
    cell.on_pushbutton_addFrameComment_clicked();
    EXPECT_FALSE(reply->unsentReply);
    // Posting an unsent reply replaces the time its box was opened, 10:00, with the time of the
    // post, 11:00.
    EXPECT_EQ(opened.addSecs(3600), reply->creationTime);
    now = now.addSecs(120);
    // It is now 11:02, two minutes after the post. Counted from the opening of the box, the reply
    // would already be 62 minutes old.
    cell.updateAge();
    EXPECT_EQ("2 minutes ago", cell.ui->label_noteAge->text());

    // A posted comment edited later keeps its own time.
    cell.on_pushButton_editNote_clicked();
    cell.ui->textEdit_addFrameComment->setPlainText("Agreed, later");
    // The edit is saved at 12:02. The reply is no longer unsent, so its time stays at 11:00.
    now = now.addSecs(3600);
    cell.on_pushbutton_addFrameComment_clicked();
    EXPECT_EQ(opened.addSecs(3600), reply->creationTime);
    FrameNotesCell::clock = nullptr;
}

TEST(CommentCellTexts, MentionsBecomeGreyNamesAndTextStaysText) {
    struct Case {
        const char* text;
        bool firstWord;
        const char* html;
    };
    // A mention needs a non-empty id in its brackets, and the brackets are dropped from the
    // result. The grey span starts at the first @ before them, which is why "@here and @Ann"
    // becomes one span. With `firstWord` the name ends at its first space. All other text is
    // escaped, so typed markup is shown as written, and line breaks become <br/>.
    const std::vector<Case> cases = {
        {"Hi @Ann Lee[user_id:7] & bye", false,
         "Hi <span style=\"color:#868482;\">@Ann Lee</span> &amp; bye"},
        {"Hi @Ann Lee[user_id:7] & bye", true,
         "Hi <span style=\"color:#868482;\">@Ann</span> &amp; bye"},
        {"@Ann", false, "@Ann"},
        {"@Ann[user_id:]", false, "@Ann[user_id:]"},
        {"see @here and @Ann[user_id:7]", false,
         "see <span style=\"color:#868482;\">@here and @Ann</span>"},
        {"one\ntwo", false, "one<br/>two"},
        {"<b>bold</b>", false, "&lt;b&gt;bold&lt;/b&gt;"},
        {"Tom & Jerry", false, "Tom &amp; Jerry"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.html, FrameNotesCell::mentionTextToHtml(c.text, c.firstWord)) << c.text;
    }
}

TEST(CommentCellTexts, AgesAndInitials) {
    const QDateTime now(QDate(2026, 6, 1), QTime(12, 0), Qt::UTC);
    struct Age {
        qint64 seconds;
        const char* text;
    };
    // The largest unit that fits is used and the rest is cut off, not rounded: 86399 seconds is
    // one short of a day and gives 23 hours, 31535999 is one short of 365 days and gives 12
    // months. A time in the future gives a negative count.
    const std::vector<Age> ages = {
        {3600, "1 hour ago"},        {7200, "2 hours ago"},    {59, "59 seconds ago"},
        {-5, "-5 seconds ago"},      {86399, "23 hours ago"},  {1, "1 second ago"},
        {31535999, "12 months ago"}, {31536000, "1 year ago"}, {604800 * 2, "2 weeks ago"},
    };
    for (const Age& a : ages) {
        EXPECT_EQ(a.text, FrameNotesCell::ageText(now.addSecs(-a.seconds), now)) << a.seconds;
    }
    // A comment without a valid time counts as brand new.
    EXPECT_EQ("0 seconds ago", FrameNotesCell::ageText(QDateTime(), now));
    EXPECT_EQ("AL", FrameNotesCell::initialsForName("ann lee"));
    // The first two words count, not the first and the last. A name of only spaces gives no
    // initials, while an empty name gives question marks.
    EXPECT_EQ("AM", FrameNotesCell::initialsForName("Ann Marie Lee"));
    EXPECT_EQ("P", FrameNotesCell::initialsForName("Prince"));
    EXPECT_EQ("", FrameNotesCell::initialsForName("   "));
    EXPECT_EQ("??", FrameNotesCell::initialsForName(""));
}

TEST_F(CommentCellTest, ThePositionLabelFollowsTheTimeStyle) {
    GetApplicationState()->frameCountFirstFrame = 1;
    DisplayStoreEntryNote* note = addComment("seg-1", 10);
    note->frameDuration = 4;
    const QDateTime created = QDateTime::currentDateTimeUtc();
    note->creationTime = created;
    // Fixed at one hour after the creation time, so the age is the same for each style however
    // long the test runs.
    FrameNotesCell::clock = [created] { return created.addSecs(3600); };
    struct Case {
        int style;
        const char* prefix;
    };
    const std::vector<Case> cases = {
        {0, "Frame: "}, {1, "Time: "}, {2, "Timecode: "}, {3, "Feet: "}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        GetApplicationState()->timeCodeStyle = c.style;
        FrameNotesCell cell(nullptr, note);
        MediaController* mc = GetMediaController();
        // With style 0 the label uses format 5 of the media controller; the other styles are
        // passed on unchanged.
        const int style = 0 == c.style ? 5 : c.style;
        // The range runs from the comment's frame to that frame plus its duration: 10 and 10 + 4 =
        // 14.
        const QString expected = c.prefix +
                                 mc->GetFrameTimeStringFromFrame(10, movie->id, 24.0, style) + "-" +
                                 mc->GetFrameTimeStringFromFrame(14, movie->id, 24.0, style);
        EXPECT_EQ(expected, cell.ui->frameNumber->text());
        EXPECT_EQ("1 hour ago", cell.ui->label_noteAge->text());
        EXPECT_EQ("ann lee", cell.ui->label_username->text());
    }
    // Style 0 again, as the loop ended with 3. With the first frame counted as 1, the stored
    // frames 10 and 14 read 11 and 15.
    GetApplicationState()->timeCodeStyle = 0;
    FrameNotesCell frames(nullptr, note);
    EXPECT_EQ("Frame: 11-15", frames.ui->frameNumber->text());

    // An audio item shows times even though the style still asks for frames.
    movie->audioOnly = true;
    FrameNotesCell audio(nullptr, note);
    EXPECT_TRUE(audio.ui->frameNumber->text().startsWith("Time: "));
    EXPECT_TRUE(audio.ui->frameNumber->text().endsWith("s"));
    EXPECT_TRUE(audio.ui->frameNumber->text().contains("-"));
    movie->audioOnly = false;
    // An item of type 2 shows a single page without a range, although the comment still has a
    // duration of 4.
    movie->type = 2;
    FrameNotesCell page(nullptr, note);
    EXPECT_EQ("Page: " + GetMediaController()->GetFrameTimeStringFromFrame(10, movie->id, 24.0, 0),
              page.ui->frameNumber->text());
    movie->type = 0;
    DisplayStoreEntryNote* reply = addComment("seg-2", 10, "seg-1");
    FrameNotesCell replyCell(nullptr, reply);
    EXPECT_FALSE(replyCell.ui->frameNumber->isVisibleTo(&replyCell));
    // The type is back to 0 and the note is no reply, so the single frame alone hides the label
    // here.
    movie->totalNumberFrames = 1;
    FrameNotesCell still(nullptr, note);
    EXPECT_FALSE(still.ui->frameNumber->isVisibleTo(&still));
}

namespace {

using mirelo::test::HttpRequest;
using mirelo::test::HttpResponse;
using mirelo::test::HttpsTestServer;
using mirelo::test::TestCertificates;
using mirelo::test::waitUntil;

// Plain blue can be told from both the grey disc and the white letters of the initials, and the
// image has no transparency of its own.
QByteArray bluePng() {
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

TEST_F(CommentCellTest, TheAuthorPictureIsTheInitialsThenThePhotoInACircle) {
    static TestCertificates certificates;
    // The variable must be set before the certificates are installed. The end of the test unsets
    // it and installs them again, so that the test authority does not stay in use.
    qputenv("CA_BUNDLE", certificates.caPath().toLocal8Bit());
    CheckForAndInstallSelfSignedCerts();
    HttpsTestServer server(certificates, [](const HttpRequest&) {
        HttpResponse response;
        response.contentType = "image/png";
        response.body = bluePng();
        return response;
    });
    ASSERT_TRUE(server.listening());
    GetApplicationState()->preferredNoteUI = 1;
    NotesWindow* window = getNotesWindow();
    window->show();
    DisplayStoreEntryNote* note = addComment("seg-1", 5);
    // The address must be on the note before updateUserInterface() makes the cell for it.
    note->authorPictureUrl = server.url("/ann.png?signature=1");
    window->updateUserInterface();
    std::vector<FrameNotesCell*> cells = window->cells();
    ASSERT_EQ(1U, cells.size());
    FrameNotesCell* cell = cells[0];

    // Looked at before any waiting, while the cell still has the initials. The corner has to be
    // transparent because the disc does not reach it, and (4, 16) lies on the disc, left of the
    // letters.
    const QImage initials = cell->avatarPixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(QSize(32, 32), initials.size());
    EXPECT_EQ(0, qAlpha(initials.pixel(0, 0)));
    const QColor edge = initials.pixelColor(4, 16);
    EXPECT_EQ(QColor(Qt::darkGray).rgb(), edge.rgb());
    // The letters' exact shape depends on the installed fonts, so it is enough that some nearly
    // white pixels exist.
    int white = 0;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            white += initials.pixelColor(x, y).lightness() > 240 ? 1 : 0;
        }
    }
    EXPECT_GT(white, 5);
    // The cache key is made from the initials and the size, "AL" for "ann lee" and 32 pixels.
    QString key = "AL_avatarThumbnailFrameNotes_32";
    EXPECT_TRUE(TheThumbnailCache()->thumbnailInCache(true, key));

    // The photo arrives: the cell shows it clipped to a circle.
    ASSERT_TRUE(waitUntil(
        [&] {
            // Blue alone would not do, since a white letter pixel has full blue as well. The low
            // red value rules that out, and the grey disc has too little blue.
            const QImage shown = cell->avatarPixmap.toImage();
            return !shown.isNull() && shown.pixelColor(16, 16).blue() > 200 &&
                   shown.pixelColor(16, 16).red() < 50;
        },
        15000));
    const QImage photo = cell->avatarPixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    // The served image is opaque everywhere, so a transparent corner can only come from the
    // clipping.
    EXPECT_EQ(0, qAlpha(photo.pixel(0, 0)));
    EXPECT_EQ(255, qAlpha(photo.pixel(16, 16)));
    ASSERT_FALSE(server.requests().isEmpty());
    EXPECT_EQ("/ann.png?signature=1", server.requests()[0].path);
    window->hide();
    TheThumbnailCache()->clearPendingTasks();
    qunsetenv("CA_BUNDLE");
    CheckForAndInstallSelfSignedCerts();
}
