/*
 * Checks that playlist rows and status cells turn a movie's fields into the right text, icons and
 * buttons, and that clicks on them reach the player and the bulk uploader. Cases change the movie
 * directly and then build a widget or call its update method, since the widgets take their content
 * at those moments. The movie, the media controller's current item, the sign-in state and the
 * uploader's queue are the state shared between a widget and its test. Widgets are mostly left
 * unshown, so visibility is read with isHidden().
 */
#include "tests/app/playlist/playlistviewtestsupport.h"

#include "app/mirelo/mirelo.h"
#include "app/mirelo/mirelobulkuploaderdialog.h"
#include "app/playlist/playlistitem.h"
#include "app/playlist/playlistitemstatus.h"
#include "app/playlist/sidebarplaylistitem.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

#include <vector>

namespace {

class PlayListItemTest : public PlaylistViewTest {
protected:
    void SetUp() override {
        PlaylistViewTest::SetUp();
        // Captures the text of message boxes as title and text pairs, so a case can compare them
        // without a dialog opening.
        GetApplicationHooks().showMessage = [this](const QString& title, const QString& text) {
            messages << title << text;
        };
    }

    // sendEvent delivers synchronously and does not take ownership, so the event can live on the
    // stack and its effect can be checked on the next line.
    static void doubleClick(QWidget* widget) {
        QMouseEvent event(QEvent::MouseButtonDblClick, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    }

    // Finds a part of a row by its type and object name. The names are plain strings, so renaming
    // a widget in the row has to be matched here or the lookup returns null.
    template <typename T>
    static T* child(QWidget& row, const char* name) {
        return row.findChild<T*>(name);
    }

    QStringList messages;
};

TEST_F(PlayListItemTest, TheStatusCellNamesEachStatusCode) {
    // Pairs the expected text with the changes that bring a newly added item into that status. A
    // captureless lambda converts to the plain function pointer.
    struct Case {
        const char* text;
        void (*prepare)(Movie&);
    };
    // An untouched item reads "Unlocated" and one with a hash "Unviewed". "Downloading" is set
    // without a hash, which shows that it takes precedence over "Unlocated"; "Uploading" likewise
    // overrides the hash.
    const std::vector<Case> cases = {
        {"Unviewed", [](Movie& m) { m.SetHash("h"); }},
        {"Viewed",
         [](Movie& m) {
             m.SetHash("h");
             m.viewed = true;
         }},
        {"Viewing",
         [](Movie& m) {
             m.SetHash("h");
             GetMediaController()->currentMovieId = m.id;
         }},
        {"Downloading", [](Movie& m) { m.downloading = true; }},
        {"Unlocated", [](Movie&) {}},
        {"Uploading",
         [](Movie& m) {
             m.SetHash("h");
             m.uploading = true;
         }},
    };
    for (const Case& c : cases) {
        Movie* item = movie(add("/nowhere/" + std::string(c.text) + ".mov"));
        // Clears the current item before prepare runs, because the "Viewing" row leaves its item
        // current. Doing this after prepare would undo that row's own setup.
        GetMediaController()->currentMovieId = MovieIndex_Invalid;
        c.prepare(*item);
        PlayListItemStatus status(nullptr, *item);
        EXPECT_EQ(status.statusText().toStdString(), c.text);
        // The cell is never shown, so isVisible() would be false for every row; isHidden() reports
        // the label's own flag.
        EXPECT_EQ(!status.findChild<QLabel*>("label_eye")->isHidden(),
                  std::string(c.text) == "Viewing");
    }
    // A code without a name gives an empty text rather than a failure.
    EXPECT_EQ(PlayListItemStatus::StatusText(6), QString());
    // A row whose item left the playlist reads the empty record.
    PlayListItemStatus gone(nullptr, *Movie::EmptyMovie());
    EXPECT_EQ(gone.statusText().toStdString(), "Unlocated");
}

TEST_F(PlayListItemTest, TransfersShowTheirProgressOrTheirMessage) {
    Movie* item = movie(add("/nowhere/upload.mov", "upload"));
    // State 2 is displayed as an upload. It is set before the row is built, so the constructor
    // alone has to produce the text.
    item->transferState = 2;
    item->transferProgress = 40;
    PlayListItem row(nullptr, *item, true);
    QLabel* status = child<QLabel>(row, "status");
    EXPECT_FALSE(status->isHidden());
    EXPECT_EQ(status->text().toStdString(), "Uploading: 40%");
    EXPECT_TRUE(child<QPushButton>(row, "pushButtonStatusClear")->isHidden());

    // With the state back at 0 the progress text gives way to the message, and the error flag goes
    // with a visible clear button.
    item->transferState = 0;
    item->transferStatusText = "Upload failed";
    item->transferStatusIsError = true;
    // The bulk uploader's queue holds the item; clearing its message drops it from there too.
    MireloBulkUploaderDialog uploader;
    auto* queued = new FileUpload();
    queued->uploadMovieIndex = item->id;
    uploader.fileUploads.append(queued);
    // Changing the movie does not touch an existing row; it has to be told to read the fields
    // again.
    row.updateUserInterface();
    EXPECT_EQ(status->text().toStdString(), "Upload failed");
    QPushButton* clear = child<QPushButton>(row, "pushButtonStatusClear");
    // click() works on a hidden button too, so visibility has to be established separately first.
    ASSERT_FALSE(clear->isHidden());

    clear->click();

    EXPECT_TRUE(item->transferStatusText.isEmpty());
    EXPECT_TRUE(status->isHidden());
    EXPECT_TRUE(clear->isHidden());
    EXPECT_TRUE(uploader.fileUploads.isEmpty());
}

TEST_F(PlayListItemTest, TheUploadButtonNeedsASignedInUserWithTheRight) {
    // A reference to the live token, so assigning to it later signs the user in without a login.
    std::string& sessionToken = MireloInstance()->authToken;
    MireloBulkUploaderDialog uploader;
    // Reads the uploader's queue anew on each call and reduces it to item ids, which makes it
    // comparable with a plain list.
    const auto queued = [&uploader] {
        std::vector<unsigned int> ids;
        for (const FileUpload* entry : uploader.fileUploads) {
            ids.push_back(entry->uploadMovieIndex);
        }
        return ids;
    };
    Movie* item = movie(add("/nowhere/publish.mov", "publish"));
    // While the item has this asset id the upload is refused, which gives the failing click below.
    item->mireloAssetId = "MIRELO_FILE_PUBLISH_TEMP_ASSET_ID_1";
    PlayListItem row(nullptr, *item, true);
    QPushButton* upload = child<QPushButton>(row, "pushButton_upload");
    EXPECT_TRUE(upload->isHidden());

    sessionToken = "token";
    row.updateUserInterface();
    EXPECT_TRUE(upload->isHidden()) << "signed in without the right to upload";
    // The right is a role on the user, separate from the token; both have to be there before the
    // button appears.
    MireloInstance()->userRoles.insert("web_can_upload");
    row.updateUserInterface();
    ASSERT_FALSE(upload->isHidden());
    upload->click();
    EXPECT_EQ(messages, QStringList({"Add files to Mirelo",
                                     "The selected file could not be added to Mirelo"}));
    EXPECT_TRUE(queued().empty());
    EXPECT_FALSE(uploader.isVisible());

    // With the asset id gone and a local path set, the same button now queues the item and opens
    // the uploader. The row needs no update, because the click reads the movie's present fields.
    item->mireloAssetId.clear();
    item->filePath = "/media/local.mov";
    upload->click();
    EXPECT_EQ(queued(), std::vector<unsigned int>{item->id});
    EXPECT_TRUE(uploader.isVisible());
    uploader.hide();
    // This default is static and would carry over to later cases, so it is put back to an empty
    // upload.
    MireloBulkUploaderDialog::defaultFileUpload = FileUpload();
}

TEST_F(PlayListItemTest, DoubleClicksSwitchOnlyWhenThisUserMayControl) {
    Movie* first = movie(add("/nowhere/first.mov", "first"));
    Movie* second = movie(add("/nowhere/second.mov", "second"));
    PlayListItem row(nullptr, *first, true);
    PlayListItemStatus status(nullptr, *second);

    // The first item added becomes current, which the checks below rely on.
    ASSERT_EQ(current(), first->id);
    joinAsGuestWithoutControl();
    doubleClick(&row);
    // This click is the telling one: it targets the second item, whereas a click on the first
    // item's row could not change anything.
    doubleClick(&status);
    EXPECT_EQ(current(), first->id);

    leaveSession();
    // The second item is clicked before the first, so that each click has to cause a real change.
    doubleClick(&status);
    EXPECT_EQ(current(), second->id);
    doubleClick(&row);
    EXPECT_EQ(current(), first->id);
}

TEST_F(PlayListItemTest, TheCompactRowOfTheCurrentItemShowsTheEye) {
    Movie* first = movie(add("/nowhere/first.mov", "first"));
    Movie* second = movie(add("/nowhere/second.mov", "second"));
    GetMediaController()->currentMovieId = first->id;
    SidebarPlayListItem currentRow(nullptr, *first, false);
    SidebarPlayListItem otherRow(nullptr, *second, false);
    PlayListItem mainRow(nullptr, *second, true);

    EXPECT_FALSE(currentRow.findChild<QLabel*>("eye")->pixmap().isNull());
    EXPECT_TRUE(otherRow.findChild<QLabel*>("eye")->pixmap().isNull());
    // The main row carries an eye image even though its item is not current, so a missing image is
    // a sign for the compact rows and not for this one.
    EXPECT_FALSE(mainRow.findChild<QLabel*>("eye")->pixmap().isNull());

    // Hands an existing row another movie. The eye and the tooltip must both follow, or a reused
    // row would show a mix of two items.
    otherRow.updateCellForNewMovie(*first, false);
    EXPECT_FALSE(otherRow.findChild<QLabel*>("eye")->pixmap().isNull());
    EXPECT_EQ(otherRow.findChild<QLabel*>("movieName")->toolTip().toStdString(), "first");
}

} // namespace
