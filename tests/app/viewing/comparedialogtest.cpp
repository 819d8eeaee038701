/*
 * Drives the compare dialog through its widgets and through the compare controller, and checks
 * that the two stay in step. A test fills the playlist, opens the dialog, then clicks a control,
 * changes the controller or emits updateUINow(), and reads the result from the controller, the
 * widgets or the recorded messages. Two channels are recorded separately: the review atoms, which
 * need connectReview(), and the Vexa session messages, which need inSession.
 */
#include "tests/app/viewing/viewingtestsupport.h"

#include "app/core/filetransferaccount.h"
#include "app/viewing/comparedialog.h"
#include "tests/app/support/reviewsyncsent.h"
#include "tests/app/session/vexasentrecorder.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include <memory>

using viewingtest::ViewingTest;
using vl::timeline::CompareMode;

namespace {

// Owns the dialog under test and, on request, a review recorder. Widgets are found by object name,
// so renaming one in the dialog breaks these tests at run time and not at compile time.
class Compare : public ViewingTest {
protected:
    // The dialog is destroyed first, so it is gone before the Mirelo state and the base fixture it
    // works with are reset.
    void TearDown() override {
        dialog.reset();
        ResetMireloForTests();
        ViewingTest::TearDown();
    }

    // Builds a new dialog from the current playlist and controller state; a previous one is
    // destroyed once the new one exists. The fixture keeps ownership of the returned pointer.
    CompareDialog* open() {
        dialog = std::make_unique<CompareDialog>();
        return dialog.get();
    }
    // Needs an open dialog. A missing widget is reported by name but null is still returned, since
    // a function with a return value cannot use ASSERT; a test that has to stop there checks the
    // pointer itself.
    template <typename T>
    T* child(const char* name) {
        T* widget = dialog->findChild<T*>(name);
        EXPECT_NE(nullptr, widget) << name;
        return widget;
    }
    QComboBox* bList() { return child<QComboBox>("comboBox_bMedia"); }
    //! The item ids of the B list's entries, in order.
    std::vector<unsigned int> bIds() {
        std::vector<unsigned int> ids;
        for (int i = 0; i < bList()->count(); ++i) {
            // An entry without item data would read as 0 here, so the placeholder of an empty list
            // is checked through isValid() instead.
            ids.push_back(bList()->itemData(i, Qt::UserRole).toUInt());
        }
        return ids;
    }
    // Makes a playlist item that is a version of one shared asset. All items made here have the
    // same asset id, which is what lets the dialog offer them as versions of each other; an item
    // made with item() alone gets no asset id here.
    static Movie* version(const std::string& name, const std::string& versionId,
                          bool current = false) {
        Movie* movie = item(name, current);
        movie->mireloAssetId = "asset-1";
        movie->mireloVersionId = versionId;
        return movie;
    }
    //! Joins the review as a following participant; `sent()` then lists the atoms sent since
    //! the last `clearSent()`.
    void connectReview() { review = std::make_unique<ReviewSyncSent>(); }
    // Empty without a review, so a test that never connects can still call it.
    std::vector<std::string> sent() const {
        return review ? review->atoms() : std::vector<std::string>();
    }
    void clearSent() {
        if (review) {
            review->texts.clear();
        }
    }

    // Null until connectReview(); sent() and clearSent() allow for that.
    std::unique_ptr<ReviewSyncSent> review;

    std::unique_ptr<CompareDialog> dialog;
};

} // namespace

TEST_F(Compare, TheBListFollowsTheShareAssetAndVersionRules) {
    // An empty playlist: both lists disabled, each with one entry without an item.
    open();
    for (const char* name : {"comboBox_aMedia", "comboBox_bMedia"}) {
        QComboBox* list = child<QComboBox>(name);
        EXPECT_FALSE(list->isEnabled()) << name;
        ASSERT_EQ(1, list->count()) << name;
        EXPECT_FALSE(list->itemData(0, Qt::UserRole).isValid()) << name;
    }
    // Emitting the signal by hand stands in for a user's pick, which a disabled list would not
    // accept. The entry carries no item, so the compare item stays at -1.
    emit bList()->activated(0);
    EXPECT_EQ(-1, GetCompareController()->compareMovieId) << "the placeholder chooses nothing";

    // One local item: it is its own B candidate.
    Movie* local = item("local", true);
    // The item was added after the dialog opened; this signal makes the dialog rebuild its lists.
    emit dialog->updateUINow();
    EXPECT_EQ(std::vector<unsigned int>{local->id}, bIds());

    // A share open that does not let its guests see versions: enabled and empty.
    ResetPlaylistControllerForTests();
    // v1 is the current item, the A side, so it is left out of the versions offered for B below.
    Movie* v1 = version("shot_v1", "ver-1", true);
    Movie* v2 = version("shot_v2", "ver-2");
    Movie* v3 = version("shot_v3", "ver-3");
    item("local");
    MireloInstance()->shareAuthToken = "token";
    emit dialog->updateUINow();
    EXPECT_TRUE(bList()->isEnabled());
    EXPECT_TRUE(bIds().empty());

    // A share that does: the other versions, by name in descending order; the local file is
    // no version of the asset.
    MireloInstance()->shareAllowViewVersions = true;
    emit dialog->updateUINow();
    // Descending names put shot_v3 before shot_v2, although they were added the other way round.
    EXPECT_EQ((std::vector<unsigned int>{v3->id, v2->id}), bIds());
    (void)v1;
}

TEST_F(Compare, CandidatesSortByNameAsBytesDescending) {
    ResetPlaylistControllerForTests();
    Movie* a = item("a", true);
    Movie* upperB = item("B");
    Movie* b = item("b");
    Movie* upperA = item("A");
    // By byte value b is 98, a 97, B 66 and A 65, so both lower case names come before the upper
    // case ones; a sort that ignored case would mix them. The current item "a" is itself a
    // candidate here, as these items are no versions of an asset. The call is static and needs no
    // open dialog.
    EXPECT_EQ((std::vector<unsigned int>{b->id, a->id, upperB->id, upperA->id}),
              CompareDialog::BCandidates());
}

TEST_F(Compare, AModeSetElsewhereLeavesTheListAndGreysTheInstructions) {
    item("a", true);
    open();
    CompareController* compare = GetCompareController();
    // The options are copied out, changed in one field and handed back whole, so the other options
    // keep their values.
    vl::timeline::CompareOptions options = compare->compareOptions->get();
    options.mode = CompareMode::Overlay;
    compare->SetCompareOptions(true, false, options);
    QComboBox* modes = child<QComboBox>("comboBox_mode");
    EXPECT_EQ(1, modes->currentIndex());
    EXPECT_TRUE(child<QSlider>("horizontalSlider_overlay")->isEnabled());

    options.mode = CompareMode::Difference;
    compare->SetCompareOptions(true, false, options);
    // Without a matching entry the list keeps its last selection, Overlay at index 1, so the
    // greyed labels and controls are what shows that the mode is a different one.
    EXPECT_EQ(1, modes->currentIndex()) << "Difference has no entry";
    for (const char* name : {"labelCompareInstructions", "labelCompareInstructions2"}) {
        EXPECT_EQ(QColor(Qt::darkGray), child<QLabel>(name)->palette().color(QPalette::WindowText));
    }
    EXPECT_FALSE(child<QSlider>("horizontalSlider_overlay")->isEnabled());
    EXPECT_FALSE(child<QPushButton>("pushButton_overlay_a")->isEnabled());

    options.mode = CompareMode::Wipe;
    compare->SetCompareOptions(true, false, options);
    // Going back to a mode that has an entry selects it again and turns the label white.
    EXPECT_EQ(0, modes->currentIndex());
    EXPECT_EQ(QColor(Qt::white),
              child<QLabel>("labelCompareInstructions")->palette().color(QPalette::WindowText));
}

TEST_F(Compare, TheOverlayControlsSetAndSendTheAmount) {
    item("a", true);
    open();
    connectReview();
    CompareController* compare = GetCompareController();
    vl::timeline::CompareOptions options = compare->compareOptions->get();
    options.mode = CompareMode::Overlay;
    compare->SetCompareOptions(true, false, options);
    QSlider* slider = child<QSlider>("horizontalSlider_overlay");
    // The slider runs from 0 at the B end to 99 at the A end, and the overlay amount is the value
    // divided by 99. A slider signals only when its value changes, so the rows move it from one
    // end to the other.
    const struct {
        int value;
        float overlay;
        const char* sent;
    } cases[] = {{99, 1.0F, "overlayOpacity 1"}, {0, 0.0F, "overlayOpacity 0"}};
    for (const auto& c : cases) {
        clearSent();
        slider->setValue(c.value);
        EXPECT_FLOAT_EQ(c.overlay, compare->compareOptions->get().overlay) << c.value;
        // Comparing the whole list, after clearing it, shows that one move sends exactly one atom.
        EXPECT_EQ(std::vector<std::string>{c.sent}, sent()) << c.value;
    }
    child<QPushButton>("pushButton_overlay_a")->click();
    EXPECT_FLOAT_EQ(1.0F, compare->compareOptions->get().overlay);
    EXPECT_EQ(99, slider->value()) << "the refresh moves the slider to its A end";
    child<QPushButton>("pushButton_overlay_b")->click();
    EXPECT_EQ(0, slider->value());
    EXPECT_EQ("overlayOpacity 0", sent().back());

    // Not connected: the controller still changes, nothing is sent.
    GetReviziz()->connected = false;
    clearSent();
    slider->setValue(40);
    // 40 / 99 is about 0.404, which shows that the amount is scaled and not just switched between
    // the two ends.
    EXPECT_NEAR(40.0F / 99.0F, compare->compareOptions->get().overlay, 1e-6);
    EXPECT_TRUE(sent().empty());
}

TEST_F(Compare, EnableSwitches360OffAndSendsTheOtherBFirst) {
    VexaSentRecorder vexaSent;
    Movie* a = version("shot_v1", "ver-1", true);
    Movie* b = version("shot_v2", "ver-2");
    b->filePath = "/media/shot_v2.mov";
    // Signed in with the role that shows versions.
    MireloInstance()->authToken = "token";
    MireloInstance()->userRoles = {"web_can_view_versions"};
    // Comparing is switched off to start with, so that the click below turns it on.
    GetCompareController()->SetCompareOptions(false, false,
                                              GetCompareController()->compareOptions->get());
    // The compare item is set to the current item, which is not in the B list, so enabling has to
    // choose b in its place.
    GetCompareController()->compareMovieId = static_cast<int>(a->id);
    open();
    ASSERT_EQ(std::vector<unsigned int>{b->id}, bIds());
    ApplicationState* state = GetApplicationState();
    state->video360Enabled = true;
    GetVexa()->inSession = true;
    connectReview();

    child<QCheckBox>("checkBox_enabled")->click();
    EXPECT_FALSE(state->video360Enabled);
    // An ASSERT, because message(0) below needs at least one recorded message.
    ASSERT_FALSE(vexaSent.texts.empty());
    EXPECT_EQ("Camera360Settings", vexaSent.message(0).command);
    EXPECT_TRUE(GetCompareController()->compareEnabled->get());
    EXPECT_EQ(static_cast<int>(b->id), GetCompareController()->compareMovieId);
    // The item goes out before the switch, so a peer already knows which version to show when
    // comparing becomes active.
    EXPECT_EQ((std::vector<std::string>{"compareItemId ver-2", "compareActive true"}), sent());

    // Unticking leaves the 360-degree view alone.
    state->video360Enabled = true;
    child<QCheckBox>("checkBox_enabled")->click();
    EXPECT_TRUE(state->video360Enabled);
    EXPECT_EQ("compareActive false", sent().back());
}

TEST_F(Compare, EscapeAndTheCloseButtonCloseTheDialog) {
    open();
    dialog->show();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // sendEvent() delivers the key straight to the dialog, so the test does not depend on the
    // window having keyboard focus.
    QApplication::sendEvent(dialog.get(), &press);
    QApplication::processEvents();
    EXPECT_FALSE(dialog->isVisible());
    dialog->show();
    auto* buttons = child<QDialogButtonBox>("buttonBox_close");
    ASSERT_TRUE(buttons);
    buttons->button(QDialogButtonBox::Close)->click();
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(Compare, TheModeListShowsTheEnginesModeFromTheStart) {
    item("a", true);
    CompareController* compare = GetCompareController();
    vl::timeline::CompareOptions options = compare->compareOptions->get();
    options.mode = CompareMode::A;
    compare->SetCompareOptions(false, false, options);
    open();
    // A mode without an entry at opening leaves nothing selected, as there is no earlier selection
    // to keep.
    EXPECT_EQ(-1, child<QComboBox>("comboBox_mode")->currentIndex()) << "A has no entry";
    options.mode = CompareMode::Horizontal;
    // The list follows the controller by itself; no updateUINow() is emitted here.
    compare->SetCompareOptions(false, false, options);
    EXPECT_EQ("Side by Side", child<QComboBox>("comboBox_mode")->currentText());
}

// Separates the two ways of choosing B: setupBMedia() stands for a request from the session and
// filters by address, setupAndSendBMedia() for the user's own pick. The encryption and watermark
// settings made first are expected again on the account created for the download.
TEST_F(Compare, ASessionRequestDownloadsOnlyAWebAddress) {
    ApplicationState* state = GetApplicationState();
    state->mireloEncryptAndAutoDeleteFiles = true;
    state->mireloEncryptWaterMarkEnabled = true;
    state->mireloEncryptWaterMarkMessage = "seen";
    state->mireloEncryptWaterMarkRgba = 0x11223344U;
    item("a", true);
    Movie* ftp = item("ftp");
    ftp->sourceFilePath = "ftp://files.example/b.mov";
    Movie* web = item("web");
    web->sourceFilePath = "https://files.example/c.mov";
    open();
    DownloadController* downloads = GetDownloadController();

    dialog->setupBMedia(ftp->id);
    // The ftp item still becomes the compare item; only its download is left out.
    EXPECT_EQ(static_cast<int>(ftp->id), GetCompareController()->compareMovieId);
    EXPECT_TRUE(downloads->requested.empty()) << "no download for an ftp address";
    EXPECT_EQ(nullptr, ftp->fileTransferAccount);
    dialog->setupBMedia(4242);
    EXPECT_TRUE(downloads->requested.empty()) << "nor for an item not in the playlist";

    dialog->setupBMedia(web->id);
    // Exactly one request, so the ftp item and the unknown id before it left nothing in the list.
    EXPECT_EQ(std::vector<unsigned int>{web->id}, downloads->requested);
    ASSERT_NE(nullptr, web->fileTransferAccount);
    const FileTransferAccount& account = *web->fileTransferAccount;
    EXPECT_TRUE(account.autoDelete);
    EXPECT_TRUE(account.encryptFileOnSave);
    EXPECT_TRUE(account.watermarkEnabled);
    EXPECT_EQ("seen", account.watermarkMessage);
    EXPECT_EQ(0x11223344U, account.watermarkRGBA);
    EXPECT_EQ(1, account.whocansave);

    // The user's own choice keeps downloading whatever the item's address is.
    dialog->setupAndSendBMedia(ftp->id);
    EXPECT_EQ((std::vector<unsigned int>{web->id, ftp->id}), downloads->requested);
}
