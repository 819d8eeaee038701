// The asset-service preferences and the mount-point window, used as a user does.

#include "dialogtestsupport.h"
#include "mirelofakeservice.h"

#include "tests/app/mainwindow/mainwindowtestsupport.h"
#include "tests/app/support/apptestsupport.h"

#include "app/core/applicationhooks.h"
#include "app/core/servicehooks.h"
#include "app/core/applicationstate.h"
#include "app/dialogs/kvfiledialog.h"
#include "app/mainwindow/mainwindow.h"
#include "app/mirelo/mirelo.h"
#include "app/mirelo/mirelologingdialog.h"
#include "app/mirelo/mirelomountpointdialog.h"
#include "app/mirelo/mirelopreferencesdialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <memory>

using mirelotest::choose;
using mirelotest::type;
using mirelotest::UserSteps;
using mirelotest::waitFor;

namespace {

// Drives the preferences, sign-in and mount-point windows of a real main window through mouse
// clicks and typed text, then compares the application state, the client and the collected message
// boxes with what a user would expect. SetUp resets the shared client, builds the window and lists
// three storages; each test fills in the session, opens the dialog, acts and saves. Windows that
// block are handled by steps registered beforehand, which wait for a condition and then act inside
// the window. File choices are answered by a replaceable function, so no native file dialog is
// needed.
class PreferencesWindow : public mainwindowtest::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        ResetMireloForTests();
        ResetMireloTaskControllerForTests();
        window = std::make_unique<MainWindow>();
        mirelotest::releaseNotesRead();
        dialog = window->mireloPreferencesDialog;
        client = MireloInstance();
        // Automatic sign-in is replaced by a function that does nothing, so a session exists only
        // where a test sets the token and app id itself.
        GetServiceHooks().tryAutoLogin = [] {};
        // Messages end up in boxes as "title | text" and no window has to be dismissed. Tests
        // compare the whole list, so an extra or missing message fails too.
        GetApplicationHooks().showMessage = [this](const QString& title, const QString& text) {
            boxes << title + " | " + text;
        };
        // Two storages serve original files and one serves proxies, which the combo box leaves
        // out. Only S-NSG has the method FILE and a folder, so it is the one that can enable the
        // mount point button.
        client->storages = {
            {"", "S-CLOUD", "Archive", "GCS", "", "FILES", ""},
            {"", "S-NSG", "Gateway", "FILE", "/mnt/gw", "FILES", ""},
            {"", "S-PROXY", "Proxies", "S3", "", "PROXIES", ""},
        };
    }
    void TearDown() override {
        // The steps go before the window, because their conditions and actions capture pointers to
        // its dialogs.
        steps.reset();
        // The answer function is static and may capture locals of the finished test by reference,
        // so it must not survive into the next one.
        KVFileDialog::answerForTests = nullptr;
        window.reset();
        ResetMireloForTests();
        ResetMireloTaskControllerForTests();
        WindowTest::TearDown();
    }
    // Finds a child by type and object name as set in the form. The result is null when either
    // differs, and the callers use it unchecked, so renaming a widget in the form means renaming
    // it here.
    template <typename T>
    T* field(QWidget* parent, const char* name) {
        return parent->findChild<T*>(name);
    }
    QComboBox* storages() { return field<QComboBox>(dialog, "comboBox_PreferredNSG"); }
    QPushButton* mountPoint() { return field<QPushButton>(dialog, "pushButton_MountPoint"); }
    void open() { window->OpenMireloPreferences(); }
    // Clicks the form's button instead of calling a slot, so the signal connection and the enabled
    // state are tested along with the saving.
    void save() { QTest::mouseClick(field<QPushButton>(dialog, "pushButton"), Qt::LeftButton); }
    QStringList entries() {
        QStringList out;
        for (int i = 0; i < storages()->count(); ++i) {
            out << storages()->itemText(i);
        }
        return out;
    }

    // Owns the dialogs the tests reach through it; the plain pointer below is valid only until
    // TearDown resets this one.
    std::unique_ptr<MainWindow> window;
    MireloPreferencesDialog* dialog = nullptr;
    Mirelo* client = nullptr;
    std::unique_ptr<UserSteps> steps = std::make_unique<UserSteps>();
    QStringList boxes;
};

} // namespace

TEST_F(PreferencesWindow, TheGatewayChoiceFollowsTheSessionAndTheStorages) {
    ApplicationState* state = GetApplicationState();
    // Signed out: nothing to choose, and Save keeps the stored choice.
    state->mireloPreferredNSGForOrginalFiles = "S-NSG";
    open();
    // With no session the combo box holds one explanatory entry in place of storages, although the
    // client already lists three.
    EXPECT_EQ(QStringList{"Connection to Mirelo required"}, entries());
    EXPECT_FALSE(storages()->isEnabled());
    EXPECT_FALSE(mountPoint()->isEnabled());
    EXPECT_EQ("You must be connected to your instance of Mirelo to set this preference.",
              storages()->toolTip());
    // The explanatory entry is the current one here, so Save has to tell it apart from a real "Not
    // Set" or it would wipe the stored id.
    save();
    EXPECT_EQ("S-NSG", state->mireloPreferredNSGForOrginalFiles);

    // Token and app id together make the session. The dialog picks them up at the next open, not
    // while it is showing.
    client->authToken = "TOKEN";
    client->appId = "APP";
    // One stored id with the row it should select and the button state that follows from that row.
    struct Case {
        std::string preferred;
        int selected;
        bool mountPointEnabled;
    };
    // S-NSG is found at row 1 and has a folder to mount. S-CLOUD is row 0 but uses GCS, so the
    // button is off. "gone" matches no storage and falls to the last row, 2, which is "Not Set".
    for (const Case& c :
         {Case{"S-NSG", 1, true}, Case{"S-CLOUD", 0, false}, Case{"gone", 2, false}}) {
        state->mireloPreferredNSGForOrginalFiles = c.preferred;
        open();
        EXPECT_EQ((QStringList{"Archive", "Gateway", "Not Set"}), entries());
        EXPECT_EQ(c.selected, storages()->currentIndex()) << c.preferred;
        EXPECT_EQ(c.mountPointEnabled, mountPoint()->isEnabled()) << c.preferred;
    }
    // The user's choice moves the button; Save stores the id behind it.
    choose(storages(), 1);
    EXPECT_TRUE(mountPoint()->isEnabled());
    choose(storages(), 2);
    EXPECT_FALSE(mountPoint()->isEnabled());
    choose(storages(), 1);
    save();
    // The loop left "gone" in the state, so S-NSG can only have come from Save.
    EXPECT_EQ("S-NSG", state->mireloPreferredNSGForOrginalFiles);
    EXPECT_FALSE(dialog->isVisible());

    // No original-file storage: only "Not Set".
    client->storages.resize(0);
    open();
    // The session is still there, so an empty storage list gives "Not Set" and not the entry that
    // asks for a connection.
    EXPECT_EQ(QStringList{"Not Set"}, entries());
    EXPECT_FALSE(mountPoint()->isEnabled());
    dialog->close();
}

TEST_F(PreferencesWindow, SavingStoresTheValuesAsTheyAreMeant) {
    ApplicationState* state = GetApplicationState();
    // One per-asset choice is planted to show later which saves keep the map and which one empties
    // it.
    client->userSelectedStorages = {{"A1", "S-NSG"}};
    struct Case {
        int stored;
        int shown;
    };
    // The spin box limits what it shows: 3 rises to 5 and 200000 falls to 99999. Save then writes
    // the limited number back, so an out-of-range stored value is corrected by opening and saving.
    for (const Case& c : {Case{3, 5}, Case{200000, 99999}}) {
        state->mireloItemsPerPage = c.stored;
        open();
        EXPECT_EQ(c.shown, field<QSpinBox>(dialog, "spinBox_itemsPerPage")->value());
        save();
        EXPECT_EQ(c.shown, state->mireloItemsPerPage);
    }
    // No change of the file type: the per-asset choices stay.
    EXPECT_EQ(1U, client->userSelectedStorages.size());
    open();
    // Blanks around the user name are trimmed on save, while those in the password are kept, since
    // they may belong to it.
    type(field<QLineEdit>(dialog, "lineEdit_Username"), "  ann@example.com ");
    type(field<QLineEdit>(dialog, "lineEdit_Password"), " pw ");
    // Only scheme, host and port survive: "u:p@" and "/app/" are dropped, port 8443 stays.
    type(field<QLineEdit>(dialog, "lineEdit_BaseUrl"), "https://u:p@mirelo.example:8443/app/");
    choose(field<QComboBox>(dialog, "comboBox_MediaType"), 0);
    // A check box without text: its box is at its left end.
    auto* logging = field<QCheckBox>(dialog, "checkBox_EnableLogging");
    QTest::mouseClick(logging, Qt::LeftButton, Qt::NoModifier, QPoint(8, logging->height() / 2));
    save();
    EXPECT_EQ("ann@example.com", state->mireloUsername);
    // The password is read back from the client, while the other fields are read from the
    // application state.
    EXPECT_EQ(" pw ", client->GetLoginPassword());
    EXPECT_EQ("https://mirelo.example:8443", state->mireloBaseUrl);
    EXPECT_EQ(0, state->mireloVersionType);
    EXPECT_TRUE(state->mireloEnableLogging);
    // The file type changed in this save, so the planted per-asset choice is gone, unlike after
    // the two saves in the loop.
    EXPECT_TRUE(client->userSelectedStorages.empty());

    // The download folder is chosen at once; a cancelled choice keeps it.
    KVFileDialog::answerForTests = [](const QString& caption, const QString&) {
        // The answer depends on the caption. Any other file dialog would get an empty list, which
        // counts as cancelled, and the folder check would fail.
        return "Select Directory" == caption ? QStringList{"/media/downloads"} : QStringList{};
    };
    open();
    QTest::mouseClick(field<QPushButton>(dialog, "pushButton_changeDownloadLocation"),
                      Qt::LeftButton);
    // Checked with the dialog still open and before any Save, because this setting does not wait
    // for the button.
    EXPECT_EQ("/media/downloads", state->downloadFolder);
    EXPECT_EQ("/media/downloads", field<QLabel>(dialog, "label_DownloadLocation")->toolTip());
    KVFileDialog::answerForTests = [](const QString&, const QString&) { return QStringList{}; };
    QTest::mouseClick(field<QPushButton>(dialog, "pushButton_changeDownloadLocation"),
                      Qt::LeftButton);
    EXPECT_EQ("/media/downloads", state->downloadFolder);
    dialog->close();
}

TEST_F(PreferencesWindow, SavingWithTheSignInOpenRefreshesIt) {
    ApplicationState* state = GetApplicationState();
    MireloLogingDialog* login = window->mireloLogingDialog;
    QString shownUser;
    // Registered before the window is shown, so the step is ready when it appears. It opens the
    // settings from inside the sign-in window, saves a new user name there and closes both.
    steps->when([&] { return login->isVisible(); },
                [&] {
                    QTest::mouseClick(login->findChild<QPushButton*>("pushButton_Settings"),
                                      Qt::LeftButton);
                    // The sign-in window has a preferences dialog of its own; the fixture's dialog
                    // pointer is not the one being used here.
                    MireloPreferencesDialog* own = login->preferencesDialog;
                    EXPECT_TRUE(own->isVisible());
                    type(own->findChild<QLineEdit*>("lineEdit_Username"), "bob@example.com");
                    QTest::mouseClick(own->findChild<QPushButton*>("pushButton"), Qt::LeftButton);
                    // Read after Save but before the window closes, which proves that the open
                    // sign-in form was refreshed and not merely filled at its next opening.
                    shownUser = login->findChild<QLineEdit*>("lineEditUsername")->text();
                    login->done(0);
                });
    login->showAndUpdate(false);
    // The step writes to locals by reference, so the test waits until it has closed the window
    // before looking at them.
    ASSERT_TRUE(waitFor([&] { return !login->isVisible(); }));
    EXPECT_EQ("bob@example.com", state->mireloUsername);
    EXPECT_EQ("bob@example.com", shownUser);
}

TEST_F(PreferencesWindow, AnotherServiceAddressSignsOutBeforeItIsUsed) {
    mirelotest::FakeMireloService fake(QJsonObject{});
    ASSERT_NE(0, fake.port);
    ApplicationState* state = GetApplicationState();
    state->mireloBaseUrl = "http://127.0.0.1:9";
    client->authToken = "OLD-SECRET-TOKEN";
    client->appId = "APP";
    // Time zero makes the token look long due for renewal. Without this, the later refresh call
    // could stay silent simply because the token was recent.
    client->authTokenTime = 0;
    open();
    type(field<QLineEdit>(dialog, "lineEdit_BaseUrl"), fake.baseUrl());
    int shown = 0;
    // Counts how often the sign-in window appears and closes it. It has to be set up before Save,
    // since saving another address is what brings that window up.
    steps->dismissWhenShown(window->mireloLogingDialog, &shown);
    save();
    EXPECT_TRUE(waitFor([&] { return 1 == shown; }, 5000));
    EXPECT_EQ(fake.baseUrl().toStdString(), state->mireloBaseUrl);
    EXPECT_TRUE(client->authToken.empty());
    // What would have renewed the old token now sends nothing.
    client->checkAndRefreshAuthToken();
    // The condition is never true, so this just runs for 1.5 seconds and gives a late request time
    // to reach the fake service.
    waitFor([] { return false; }, 1500);
    // The token belongs to the old address, so it must not appear in anything the new one
    // received.
    EXPECT_FALSE(fake.transcriptText().contains("OLD-SECRET-TOKEN"));
    EXPECT_TRUE(fake.requests("").isEmpty());
}

TEST_F(PreferencesWindow, TheMountPointWindowChangesOpensAndRestores) {
    mirelo::test::TempDir folders;
    const QString chosen = QString::fromStdString((folders / "nsg").string());
    QDir().mkpath(chosen);
    client->authToken = "TOKEN";
    client->appId = "APP";
    GetApplicationState()->mireloPreferredNSGForOrginalFiles = "S-NSG";
    open();
    MireloMountPointDialog* mount = nullptr;
    QString message;
    QString path;
    // Both flags start opposite to the expected result, so a step that never ran makes the test
    // fail.
    bool restoreBefore = true;
    bool restoreAfter = false;
    KVFileDialog::answerForTests = [&](const QString& caption, const QString&) {
        return "Select Mount Point" == caption ? QStringList{chosen} : QStringList{};
    };
    // The mount point window is created by the click, so no pointer exists in advance; it is
    // recognised as the active modal widget of the right type.
    steps->when(
        [&] {
            return nullptr !=
                   qobject_cast<MireloMountPointDialog*>(QApplication::activeModalWidget());
        },
        [&] {
            mount = qobject_cast<MireloMountPointDialog*>(QApplication::activeModalWidget());
            message = mount->findChild<QLabel*>("label_message")->text();
            path = mount->findChild<QLabel*>("label_filePath")->toolTip();
            restoreBefore = mount->findChild<QPushButton*>("pushButton_restore")->isEnabled();
            mirelotest::windowShot(mount, "asset_service_mount_point.png");
            QTest::mouseClick(mount->findChild<QPushButton*>("pushButton_change"), Qt::LeftButton);
            restoreAfter = mount->findChild<QPushButton*>("pushButton_restore")->isEnabled();
            QTest::mouseClick(mount->findChild<QPushButton*>("pushButton_cancel"), Qt::LeftButton);
        });
    // The click comes back after the step has closed the modal window, so the captured values can
    // be compared straight away.
    QTest::mouseClick(mountPoint(), Qt::LeftButton);
    EXPECT_EQ("Gateway is currently mounted to:", message);
    EXPECT_EQ("/mnt/gw", path);
    EXPECT_FALSE(restoreBefore);
    EXPECT_TRUE(restoreAfter);
    // The override is stored under the storage id as soon as the folder is chosen; leaving through
    // the cancel button does not take it back.
    EXPECT_EQ((std::map<QString, QString>{{"S-NSG", chosen}}), client->localMountPoints);
    EXPECT_EQ(
        QStringList{
            "Local Mount Point For Gateway | The local mount point was successfully changed"},
        boxes);
    dialog->close();

    // The window on its own: a cancelled choice keeps everything; an override naming the
    // storage's own folder leaves nothing to restore; a missing folder is told.
    boxes.clear();
    MireloMountPointDialog window2(nullptr, "S-NSG");
    auto* restore = window2.findChild<QPushButton*>("pushButton_restore");
    KVFileDialog::answerForTests = [](const QString&, const QString&) { return QStringList{}; };
    QTest::mouseClick(window2.findChild<QPushButton*>("pushButton_change"), Qt::LeftButton);
    EXPECT_EQ(chosen, client->localMountPoints["S-NSG"]);
    EXPECT_TRUE(boxes.isEmpty());
    QTest::mouseClick(restore, Qt::LeftButton);
    // Restoring removes the entry altogether instead of writing the storage's own folder into it.
    EXPECT_TRUE(client->localMountPoints.empty());
    EXPECT_FALSE(restore->isEnabled());
    client->addLocalMountPoint("S-NSG", "/mnt/gw");
    // The client was changed behind the window's back, so the window has to be told to read it
    // again.
    window2.updateUI();
    EXPECT_FALSE(restore->isEnabled());
    QTest::mouseClick(window2.findChild<QPushButton*>("pushButton_openFolder"), Qt::LeftButton);
    // The first message comes from the restore click, the second from opening /mnt/gw, which does
    // not exist. The cancelled choice before them added none.
    EXPECT_EQ((QStringList{"Local Mount Point For Gateway | The local mount point was successfully "
                           "restored to its default setting",
                           "NSG Mount Point Error | NSG mount point folder does not exist"}),
              boxes);

    // An empty mount point: Open Folder does nothing. An unknown storage: only Close.
    boxes.clear();
    client->addLocalMountPoint("S-NSG", "");
    window2.updateUI();
    QTest::mouseClick(window2.findChild<QPushButton*>("pushButton_openFolder"), Qt::LeftButton);
    EXPECT_TRUE(boxes.isEmpty());
    MireloMountPointDialog unknown(nullptr, "S-GONE");
    // With no storage to take a name from, the message falls back to the id itself.
    EXPECT_EQ("S-GONE is currently mounted to:",
              unknown.findChild<QLabel*>("label_message")->text());
    EXPECT_EQ("", unknown.findChild<QLabel*>("label_filePath")->toolTip());
    EXPECT_FALSE(unknown.findChild<QPushButton*>("pushButton_change")->isEnabled());
    EXPECT_FALSE(unknown.findChild<QPushButton*>("pushButton_restore")->isEnabled());
    EXPECT_FALSE(unknown.findChild<QPushButton*>("pushButton_openFolder")->isEnabled());
    EXPECT_TRUE(unknown.findChild<QPushButton*>("pushButton_cancel")->isEnabled());
    EXPECT_EQ(QSize(537, 130), unknown.size());
}

// The preferences as a signed-in person opens them: every row's label beside its field, the
// chosen download folder, the password as dots, and the buttons to act with.
TEST_F(PreferencesWindow, SignedInTheWindowShowsEveryRowTheFolderAndThePasswordAsDots) {
    client->authToken = "TOKEN";
    client->appId = "APP";
    GetApplicationState()->mireloPreferredNSGForOrginalFiles = "S-NSG";
    GetApplicationState()->downloadFolder = "/media/downloads";
    client->SetLoginPassword("secret");
    open();
    // Lets pending layout and paint events run, so the picture and the sizes show the finished
    // window.
    QCoreApplication::processEvents();
    const QImage shot = mirelotest::windowShot(dialog, "asset_service_preferences.png");
    ASSERT_FALSE(shot.isNull());
    EXPECT_EQ(QSize(597, 520), dialog->size());
    const QStringList texts = mirelo::apptest::visibleTexts(dialog);
    // The list lookup compares whole strings, so every label must match exactly, including its
    // colon.
    for (const char* text :
         {"Mirelo Preferences", "Username:", "Password:", "Base URL:", "FileType:",
          "Preferred NSG for original files:", "Items Per Page:", "Search Scope:",
          "Preferred File Uploader:", "Preferred Mirelo browser UI:", "Download Location:",
          "/media/downloads", "Change", "Mount Point",
          "Enable Logging:", "Auto Delete Downloaded Files:", "Show all file types:", "Save"}) {
        EXPECT_TRUE(texts.contains(text)) << text << " in " << texts.join(" | ").toStdString();
    }
    // This also compares whole strings: a plain-text password field would have contributed exactly
    // "secret".
    EXPECT_FALSE(texts.contains("secret")) << "the password shows as dots";
    EXPECT_FALSE(texts.contains("/somewhere")) << "the form's own placeholder folder is replaced";
    EXPECT_EQ(QLineEdit::Password, field<QLineEdit>(dialog, "lineEdit_Password")->echoMode());
    EXPECT_TRUE(field<QPushButton>(dialog, "pushButton")->isEnabled());
    dialog->close();
}
