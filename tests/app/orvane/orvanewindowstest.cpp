// The tracking service's settings, publish and note-editing windows in a real main window,
// offscreen, against the strict local service: what the settings store and when they ask, the
// publish table with its cells and menus, the note editor, and the menu entries that reach them.

#include "orvanefakeservice.h"

#include "tests/app/mainwindow/mainwindowcommandtest.h"
#include "tests/app/support/apptestsupport.h"

#include "app/annotations/displaystore.h"
#include "app/annotations/displaystoreentry.h"
#include "app/core/applicationhooks.h"
#include "app/media/movie.h"
#include "app/orvane/orvane.h"
#include "app/orvane/orvanebrowserdialog.h"
#include "app/orvane/orvanedialog.h"
#include "app/orvane/orvanedoubleclickimagelabel.h"
#include "app/orvane/orvaneeditnotedialog.h"
#include "app/orvane/orvanelogindialog.h"
#include "app/orvane/orvanepublishdialog.h"
#include "app/orvane/orvanepublishviewcells.h"
#include "app/orvane/orvanetask.h"
#include "app/scripting/webservercontroller.h"
#include "app/colour/colourpickerdialog.h"

#include "ui_orvanedialog.h"
#include "ui_orvaneeditnotedialog.h"
#include "ui_orvanepublishdialog.h"
#include "ui_orvanepublishviewcellnote.h"
#include "ui_orvanepublishviewcellversion.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QImage>
#include <QMenu>
#include <QNetworkProxy>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <memory>

using orvanetest::FakeOrvaneService;
using orvanetest::spin;
using orvanetest::user;
using orvanetest::waitFor;

namespace orvanewindowstest {

// Stands in for the desktop browser: QDesktopServices hands it the address the program wants to
// open, and the test reads the address back from opened. Qt finds the handler by its name at run
// time, so the class needs Q_OBJECT, and because it is defined in a .cpp file, the generated moc
// code has to be included at the end of that file.
class PageRecorder : public QObject {
    Q_OBJECT

public slots:
    // The name must match the "open" string given to setUrlHandler, and the method must stay a
    // slot taking one QUrl; otherwise Qt cannot call it and the list stays empty.
    void open(const QUrl& url) { opened.push_back(url); }

public:
    std::vector<QUrl> opened;
};

// Makes the output folder first, since saving an image does not create missing folders. mkpath
// also succeeds when the folder is already there, so tests can call this in any order.
QString windowShot(const QString& name) {
    QDir().mkpath(MIRELO_TEST_OUTPUT);
    return QString(MIRELO_TEST_OUTPUT) + "/" + name;
}

// Builds one AssetVersion entity as the service would return it. version("V-1", "P-1", "ST-1") has
// the status name "Status ST-1" and a link path that ends in "v-1". That status name differs on
// purpose from the names in the project's workflow, so a test can tell which of the two sources a
// button text came from.
QJsonObject version(const QString& id, const QString& project, const QString& status) {
    return QJsonObject{
        {"id", id},
        {"project_id", project},
        {"status", QJsonObject{{"id", status}, {"name", "Status " + status}}},
        {"_link", QJsonArray{QJsonObject{{"type", "Project"}, {"id", project}, {"name", "Show"}},
                             QJsonObject{{"type", "AssetVersion"}, {"name", id.toLower()}}}}};
}

// Fixture for the tests below. SetUp takes the two dialogs from the main window and replaces
// message boxes, questions and the browser with recorders. A test that needs the service calls
// start() and then, if it should begin with stored credentials, signedIn(). TearDown fails the
// test if the service noted any deviation.
class OrvaneWindows : public MainWindowCommandTest {
protected:
    void SetUp() override {
        ResetDisplayStoreForTests();
        MainWindowCommandTest::SetUp();
        // Requests to the local service must connect directly; a proxy configured on the machine
        // could otherwise catch them.
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
        GetApplicationHooks().showMessage = [this](const QString& title, const QString& text) {
            boxes << title + " / " + text;
        };
        // Records just the title and returns the answer field, so no real message box can block
        // the run. With the default false, a question counts as answered "No".
        GetApplicationHooks().askQuestion = [this](const QString& title, const QString&,
                                                   const QString&, const QString&) {
            questions << title;
            return answer;
        };
        // Catches addresses of the http scheme only. Qt does not own the handler object, so
        // TearDown has to unregister it before pages is destroyed.
        QDesktopServices::setUrlHandler("http", &pages, "open");
        // Both dialogs are borrowed from the window, which exists only after the base class's
        // SetUp. The pointers must not be used once the base class's TearDown has run.
        settings = window->orvaneDialog;
        publish = window->orvanePublishDialog;
        ASSERT_TRUE(folder.isValid());
    }
    void TearDown() override {
        // The settings tests that never call start() have no service, so the pointer may be null
        // here. Comparing with the empty string prints the deviations themselves when the check
        // fails.
        if (fake) {
            EXPECT_EQ("", fake->deviations().toStdString());
        }
        QDesktopServices::unsetUrlHandler("http");
        // Takes back the current item that the export test sets, so its id does not carry over to
        // a later test.
        GetMediaController()->currentMovieId = MovieIndex_Invalid;
        fake.reset();
        MainWindowCommandTest::TearDown();
        // The shared instances outlive a single test. Dropping them after the window's own
        // teardown gives the next test fresh ones, without the user id, projects or hooks left
        // from this one.
        WebServerController::instance.reset();
        ResetOrvaneTaskControllerForTests();
        ResetOrvaneForTests();
        ResetApplicationHooksForTests();
        ResetDisplayStoreForTests();
    }
    //! The service with two versions of two projects; P-1's workflow has two statuses.
    void start() {
        // The order of the statuses matters: a menu action carries the position in this list, so 0
        // is "Pending" and 1 is "Approved". Both versions below belong to P-1, so they share this
        // workflow.
        QJsonObject schema{
            {"id", "S-1"},
            {"_version_workflow",
             QJsonObject{
                 {"statuses", QJsonArray{QJsonObject{{"id", "ST-1"}, {"name", "Pending"}},
                                         QJsonObject{{"id", "ST-2"}, {"name", "Approved"}}}}}}};
        // The key holds characters with a meaning of their own in URLs ("&", "+" and "#"). A key
        // that is put into or read from an address without proper encoding would arrive changed.
        QJsonObject ann = user("U-1", "ann", "K&+#1");
        ann.insert("password", "pw");
        fake = std::make_unique<FakeOrvaneService>(QJsonObject{
            {"users", QJsonArray{ann}},
            {"entities",
             QJsonObject{{"User", QJsonArray{QJsonObject{{"id", "U-1"}, {"username", "ann"}}}},
                         {"AssetVersion",
                          QJsonArray{version("V-1", "P-1", "ST-1"), version("V-2", "P-1", "ST-2")}},
                         {"Project", QJsonArray{QJsonObject{{"id", "P-1"},
                                                            {"full_name", "One"},
                                                            {"status", "active"},
                                                            {"project_schema", schema}}}}}}});
        // A port of zero means the service is not listening. ASSERT macros return from the
        // function they are in, which is why this helper has to return void.
        ASSERT_NE(0, fake->port);
    }
    // Puts the program in the state it has after a sign-in, without the browser round trip.
    // start() must come first, as the address is taken from the running service. The user id is
    // set by hand, so no lookup is needed; a test that wants to see the lookup clears it again.
    void signedIn() {
        ApplicationState* state = GetApplicationState();
        // The credentials are tied to a server address, so both fields must agree for the stored
        // user and key to belong to this server.
        state->orvaneUrl = fake->baseUrl().toStdString();
        state->orvaneUrlCredentials = state->orvaneUrl;
        state->orvaneUser = "ann";
        state->orvaneApiKey = "K&+#1";
        OrvaneInstance()->UpdateCredentialsFromApplicationState();
        OrvaneInstance()->userId = "U-1";
    }
    // Writes a one-colour image into the temporary folder and returns its path. The name must be
    // unique within a test, or a later image replaces an earlier one.
    QString picture(const QString& name, const QColor& colour) {
        QImage image(320, 180, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = folder.filePath(name);
        EXPECT_TRUE(image.save(path));
        return path;
    }
    // Makes a note whose frame numbers tell where it came from: attachment i of note index has
    // frame 10 * index + i. Note 3 with two frames gets 30 and 31, note 4 with three gets 40, 41
    // and 42. This stays unambiguous while there are at most ten frames per note.
    OrvanePreviewNote preview(const QString& versionId, int movieId, int index,
                              const QString& content, int frames) {
        OrvanePreviewNote note;
        note.assetVersionId = versionId;
        note.movieId = movieId;
        note.noteIndex = index;
        note.content = content;
        note.frameNumber = index;
        for (int i = 0; i < frames; ++i) {
            // Note 3, frame 1 becomes "n3f1.png". The hue moves by 40 degrees per frame, so
            // neighbouring frames can be told apart in the screenshots.
            const QString path = picture(QString("n%1f%2.png").arg(index).arg(i),
                                         QColor::fromHsv((40 * i) % 360, 200, 220));
            note.attachments.push_back({path, path, QString(), 10 * index + i});
        }
        return note;
    }
    //! Two items: three notes of A (V-1), two of B (V-2).
    std::vector<OrvanePreviewNote> fiveNotes() {
        Movie* a = GetPlaylistController()->NewMovie("/media/a.mov");
        a->name = "a.mov";
        a->orvaneAssetVersionId = "V-1";
        Movie* b = GetPlaylistController()->NewMovie("/media/b.mov");
        b->name = "b.mov";
        b->orvaneAssetVersionId = "V-2";
        // The notes refer to their item by id, so the items have to be in the playlist before the
        // notes are made.
        const int ida = static_cast<int>(a->id);
        const int idb = static_cast<int>(b->id);
        // The note index equals the table row until a note is removed. The frame counts 4, 1, 0, 2
        // and 3 cover several picture rows, a single picture and none; row 1 has no text and row 2
        // has text that looks like markup.
        return {preview("V-1", ida, 0, "first of a", 4), preview("V-1", ida, 1, "", 1),
                preview("V-1", ida, 2, "<b>x</b>", 0), preview("V-2", idb, 3, "first of b", 2),
                preview("V-2", idb, 4, "last", 3)};
    }
    // Returns null both for an empty table cell and for a widget of another type, so a test can
    // use it to check that a cell is absent. Fetch the cell again after anything that may rebuild
    // the table instead of keeping the pointer.
    template <typename Cell>
    Cell* cell(int row, int column) {
        return qobject_cast<Cell*>(publish->ui->tableWidgetNotes->cellWidget(row, column));
    }
    //! The texts and enabled states of a note cell's edit menu.
    QStringList editMenu(OrvanePublishViewCellNote* note) {
        // The click handler fills the menu, so the actions are read only afterwards. The popup
        // does not block, and hiding it leaves its actions readable.
        note->on_pushButtonEdit_clicked();
        QStringList entries;
        for (QAction* action : note->editMenu->actions()) {
            entries << action->text() + (action->isEnabled() ? "" : " (off)");
        }
        note->editMenu->hide();
        return entries;
    }
    // Picks a menu entry by its data number, not by its position: 0 edits, 1 undoes, 2 removes the
    // note and 3 removes its frames, while the menu shows them in the order 0, 3, 2, 1. If no
    // action has the number, nothing is triggered.
    void choose(OrvanePublishViewCellNote* note, int data) {
        note->on_pushButtonEdit_clicked();
        for (QAction* action : note->editMenu->actions()) {
            if (action->data().toInt() == data) {
                note->editMenu->hide();
                // Sends the menu's signal directly, as a hidden popup gets no mouse click. The
                // loop must end right after it and note must not be used again, since the choice
                // may have removed its row.
                emit note->editMenu->triggered(action);
                break;
            }
        }
        // Gives work that the choice has queued, such as a refill of the table, time to run before
        // the caller checks the result.
        spin(50);
    }

    // Holds the generated pictures and is deleted with its contents when the fixture goes.
    QTemporaryDir folder;
    std::unique_ptr<FakeOrvaneService> fake;
    OrvaneDialog* settings = nullptr;
    OrvanePublishDialog* publish = nullptr;
    PageRecorder pages;
    // One entry per message box, as "title / text".
    QStringList boxes;
    QStringList questions;
    // What the stubbed question returns; set it before the action that asks.
    bool answer = false;
};

} // namespace orvanewindowstest

using orvanewindowstest::OrvaneWindows;
using orvanewindowstest::windowShot;

MIRELO_SUITE_LOADS_WEB(OrvaneWindows);

// Runs each case through the same steps: store, show, edit, then Cancel with the answer "No".
// Whether the dialog asks must match haveUnsavedSettings(), because a needless question is as
// wrong as a lost edit.
TEST_F(OrvaneWindows, TheSettingsAskOnlyAboutWhatOkWouldChange) {
    // The state is made anew for each case.
    struct Case {
        const char* what;
        std::function<void()> stored;
        std::function<void()> edit;
        bool asks;
    };
    // The second case asks although nothing was edited: no item stands for 75, so the list shows
    // another value, which OK would store. The white space case does not ask, since "  a   b " is
    // reduced to "a b", which is what is stored. The path case does not ask either, as OK keeps
    // only the server part of the address.
    const Case cases[] = {
        {"untouched", [] {}, [] {}, false},
        {"a stored page size no item offers",
         [] { GetApplicationState()->orvaneEntitiesPerPage = 75; }, [] {}, true},
        {"a colour picked", [] {},
         [this] { emit settings->colourPicker->currentColorChanged(QColor(255, 0, 0, 255)); },
         true},
        {"white space in the names", [] { GetApplicationState()->orvaneComponentNames = "a b"; },
         [this] { settings->ui->orvaneServerComponent->setText("  a   b "); }, false},
        {"a path on the server", [] { GetApplicationState()->orvaneUrl = "https://h.example"; },
         [this] { settings->ui->orvaneServerLineEdit->setText("https://h.example/x/"); }, false},
        {"logging", [] {}, [this] { settings->ui->checkBox_EnableLogging->setChecked(true); },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetApplicationStateForTests();
        // The stored values must be in place before the dialog is shown and filled, since the
        // comparison is between the widgets and the state.
        c.stored();
        questions.clear();
        answer = false;
        settings->show();
        // Fills the widgets from the state at once, so the edit that follows starts from the
        // stored values.
        emit settings->updateUINow();
        c.edit();
        EXPECT_EQ(c.asks, settings->haveUnsavedSettings());
        // With "No" as the answer, a dialog with changes stays open, while one without changes
        // closes unasked. Visibility therefore shows which path was taken.
        settings->ui->buttonBox->button(QDialogButtonBox::Cancel)->click();
        EXPECT_EQ(c.asks ? QStringList{"Unsaved Settings"} : QStringList{}, questions);
        EXPECT_EQ(c.asks, settings->isVisible()) << "\"No\" keeps the dialog and its edits";
        // Closes the dialog whatever its edits are, so the next case starts from a hidden one.
        settings->closeWithoutSaveConfirmation();
        EXPECT_FALSE(settings->isVisible());
    }
    // "All Results" stores -1, OK closes without a question, and the dialog shows it again.
    ResetApplicationStateForTests();
    questions.clear();
    settings->show();
    emit settings->updateUINow();
    // Index 5 is the "All Results" item. It has no page size of its own, so -1 stands for it in
    // the state and has to be mapped back to the item on the next fill.
    settings->ui->comboBoxEntities->setCurrentIndex(5);
    settings->ui->buttonBox->button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(-1, GetApplicationState()->orvaneEntitiesPerPage);
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_FALSE(settings->isVisible());
    settings->show();
    emit settings->updateUINow();
    EXPECT_EQ("All Results", settings->ui->comboBoxEntities->currentText());
    // The main window closing its windows (by the slot's name) never asks.
    settings->ui->checkBox_EnableLogging->setChecked(true);
    // A call by name is checked at run time only. invokeMethod returns false if the method is
    // renamed or is no longer a slot, which the compiler would not notice.
    EXPECT_TRUE(QMetaObject::invokeMethod(settings, "closeWithoutSaveConfirmation"));
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_FALSE(settings->isVisible());
}

// Checks which rows are enabled for each component type and for the encryption and watermark
// boxes, including after a box is toggled away and back.
TEST_F(OrvaneWindows, TheSettingsEnableTheRowsTheirChoicesNeed) {
    Ui_OrvaneDialog* ui = settings->ui;
    settings->show();
    emit settings->updateUINow();
    for (int type = 0; type < 4; ++type) {
        SCOPED_TRACE(type);
        // Type 2 needs the component names and type 1 the high-resolution choice; types 0 and 3
        // need neither, so both rows must be off for them.
        ui->comboBoxorvaneServerComponentType->setCurrentIndex(type);
        EXPECT_EQ(2 == type, ui->orvaneServerComponent->isEnabled());
        EXPECT_EQ(1 == type, ui->checkBox_hiresWebReviewMedia->isEnabled());
        EXPECT_EQ(1 == type, ui->label_hiresWebReviewMedia->isEnabled());
    }
    struct Case {
        bool encrypt;
        bool watermark;
    };
    for (const Case c : {Case{false, true}, Case{true, false}, Case{true, true}}) {
        SCOPED_TRACE(std::to_string(c.encrypt) + std::to_string(c.watermark));
        ui->checkBox_watermarkEncryptedFiles->setChecked(c.watermark);
        ui->checkBox_EncryptFiles->setChecked(c.encrypt);
        // Enables the button by force, so a handler that forgets to set it would leave a wrong
        // state behind for the checks below.
        ui->pushButton_colourPicker->setEnabled(true);
        if (c.encrypt && c.watermark) {
            ui->pushButton_colourPicker->click();
            EXPECT_TRUE(settings->colourPicker->isVisible());
        }
        // setChecked sends no signal when the value stays the same. Switching to the opposite and
        // back makes the handlers run and end on the value under test.
        ui->checkBox_EncryptFiles->setChecked(!c.encrypt);
        ui->checkBox_EncryptFiles->setChecked(c.encrypt);
        EXPECT_EQ(c.encrypt, ui->checkBox_watermarkEncryptedFiles->isEnabled());
        EXPECT_EQ(c.encrypt, ui->label_watermarkEncryptedFiles->isEnabled());
        for (QWidget* row : std::initializer_list<QWidget*>{ui->label_watermarkMessage,
                                                            ui->lineEdit_watermarkMessage,
                                                            ui->pushButton_colourPicker}) {
            // The watermark rows need both boxes: with encryption off they stay disabled even
            // though the watermark box is still checked.
            EXPECT_EQ(c.encrypt && c.watermark, row->isEnabled())
                << row->objectName().toStdString();
        }
    }
    // Relies on the last case of the loop, which leaves both boxes checked and the button enabled.
    // The toggling there closed the picker, so this click opens it again.
    ui->pushButton_colourPicker->click();
    ASSERT_TRUE(settings->colourPicker->isVisible());
    ui->checkBox_EncryptFiles->setChecked(false);
    EXPECT_FALSE(settings->colourPicker->isVisible()) << "encryption off closes the picker";
    spin(50);
    settings->grab().save(windowShot("orvane_settings.png"));
    settings->closeWithoutSaveConfirmation();
}

// Covers the two outcomes of OK for someone who is signed in: the same server keeps the
// credentials and reloads the browser window, another host drops them and sends nothing.
TEST_F(OrvaneWindows, OkWithAnotherServerDropsTheCredentialsAndTheSameServerReloadsTheBrowser) {
    start();
    signedIn();
    ApplicationState* state = GetApplicationState();
    OrvaneBrowserDialog* browser = window->orvaneBrowserDialog;
    browser->SetView(0, false);
    // Counts the project queries the service has received so far. The word boundary keeps out
    // entity names that merely begin with "Project".
    auto projectQueries = [&] {
        return fake->expressions().filter(QRegularExpression("from Project\\b")).size();
    };
    // Lets the queries that SetView started arrive first; otherwise they would be counted as the
    // reload.
    spin(200);
    const int before = projectQueries();
    // The same server after a validation: the browser reloads its page.
    settings->signInValidated = true;
    settings->show();
    emit settings->updateUINow();
    settings->ui->buttonBox->button(QDialogButtonBox::Ok)->click();
    // Waits for exactly one more query than before, so a double reload can be noticed as well.
    EXPECT_TRUE(waitFor([&] { return before + 1 == projectQueries(); }))
        << "the projects page asked again";
    EXPECT_EQ("ann", state->orvaneUser);
    EXPECT_TRUE(settings->signInValidated);

    // Another host: user, key and the flag go, and nothing reloads.
    settings->show();
    emit settings->updateUINow();
    // The path is left out of the stored address and the port is kept. Because the host differs
    // from the stored one, the credentials no longer apply.
    settings->ui->orvaneServerLineEdit->setText("https://other.example:8443/path/");
    settings->ui->buttonBox->button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ("https://other.example:8443", state->orvaneUrl);
    EXPECT_TRUE(state->orvaneUser.empty());
    EXPECT_TRUE(state->orvaneApiKey.empty());
    EXPECT_FALSE(settings->signInValidated);
    // The absence of a request cannot be waited for, so the test gives a reload time to appear and
    // then compares the count.
    spin(300);
    EXPECT_EQ(before + 1, projectQueries()) << "nothing reloads";
    EXPECT_FALSE(settings->isVisible());
}

// Signs in from the settings dialog: the button probes the typed server and opens its login page,
// and the callback then stores the address that was probed, the component settings and the
// credentials. Edits that the sign-in does not store are replaced by the stored values.
TEST_F(OrvaneWindows, TheSettingsSignInStoresTheProbedAddressWithItsPathAndReplacesOtherEdits) {
    start();
    ApplicationState* state = GetApplicationState();
    state->orvaneNoteStyle = 0;
    settings->show();
    emit settings->updateUINow();
    // The blanks around the address and the final slash must go, but "/studio" must survive,
    // unlike with OK, which drops the path.
    settings->ui->orvaneServerLineEdit->setText(" " + fake->baseUrl() + "/studio/ ");
    settings->ui->orvaneServerComponent->setText(" review   mov ");
    settings->ui->comboBoxorvaneServerComponentType->setCurrentIndex(2);
    settings->ui->comboBox_NoteStyle->setCurrentIndex(1);
    settings->ui->pushButtonOrvaneLogin->click();
    ASSERT_TRUE(waitFor([&] { return !pages.opened.empty(); })) << boxes.join("\n").toStdString();
    // The redirect address is itself a URL inside a query, so it has to be fully decoded before it
    // is compared with the one the local web server expects.
    const QUrlQuery query(pages.opened[0]);
    EXPECT_EQ(WebServerController::instance->RedirectAddress(),
              query.queryItemValue("redirect_url", QUrl::FullyDecoded));
    // Edited while the browser is open: the key belongs to the probed server.
    settings->ui->orvaneServerLineEdit->setText("http://127.0.0.1:1");
    std::string name = "ann";
    std::string key = "K&+#1";
    // Called directly in place of the browser's redirect back to the local web server.
    settings->CalllbackFromLogin(name, key);
    EXPECT_EQ((fake->baseUrl() + "/studio").toStdString(), state->orvaneUrl)
        << "one \"/\" dropped, the path kept";
    EXPECT_EQ(state->orvaneUrl, state->orvaneUrlCredentials);
    EXPECT_EQ("review mov", state->orvaneComponentNames);
    EXPECT_EQ(2, state->orvaneComponentType);
    EXPECT_EQ("ann", state->orvaneUser);
    // The stored style was 0 and the edit chose 1. Going back to 0 shows that the dialog was
    // refilled from the state.
    EXPECT_EQ(0, settings->ui->comboBox_NoteStyle->currentIndex()) << "the stored style again";
    EXPECT_TRUE(settings->isVisible());
    // The local web server is needed only until the credentials arrive, so it must not keep its
    // port afterwards.
    EXPECT_FALSE(WebServerController::instance->listening());
    // The user id looked up, and the sign-in confirmed.
    ASSERT_TRUE(waitFor([&] { return !OrvaneInstance()->userId.isEmpty(); }));
    EXPECT_EQ("U-1", OrvaneInstance()->userId);
    settings->closeWithoutSaveConfirmation();
}

// Checks the table twice: straight after show(), before any reply can have been handled, and again
// once the versions and projects have arrived.
TEST_F(OrvaneWindows, ThePublishTableHasAVersionCellPerItemAndSeparatorsBetweenItems) {
    start();
    signedIn();
    std::vector<OrvanePreviewNote> notes = fiveNotes();
    publish->show(notes);
    publish->resize(760, 900);
    QTableWidget* table = publish->ui->tableWidgetNotes;
    ASSERT_EQ(5, table->rowCount());
    // Only the first note of each item has a version cell, so rows 0 and 3 have one.
    const bool versions[] = {true, false, false, true, false};
    for (int row = 0; row < 5; ++row) {
        SCOPED_TRACE(row);
        auto* version = cell<OrvanePublishViewCellVersion>(row, 0);
        EXPECT_EQ(versions[row], nullptr != version);
        auto* note = cell<OrvanePublishViewCellNote>(row, 1);
        ASSERT_NE(nullptr, note);
        // The separator belongs to the first row of an item but is left out at the top of the
        // table, so of rows 0 and 3 only row 3 draws it, in both columns.
        EXPECT_EQ(3 == row, note->drawSeparator);
        if (version) {
            EXPECT_EQ(3 == row, version->drawSeparator);
            EXPECT_FALSE(version->ui->pushButtonStatus->isEnabled()) << "before the versions";
            EXPECT_EQ("Updating", version->ui->pushButtonStatus->text());
        }
    }
    // Four frames: a row of three and a row of one; one short line without frames is 141 high.
    auto* first = cell<OrvanePublishViewCellNote>(0, 1);
    EXPECT_EQ(202, first->imageAreaHeight);
    EXPECT_EQ(4, first->findChildren<OrvaneDoubleClickImageLabel*>().size());
    // Frames are stored from zero and shown from one, so stored frame 0 reads "Frame 1".
    EXPECT_EQ("Frame 1", first->findChildren<OrvaneDoubleClickImageLabel*>()[0]->toolTip());
    auto* markup = cell<OrvanePublishViewCellNote>(2, 1);
    EXPECT_EQ(74, markup->imageAreaHeight);
    EXPECT_EQ(141, markup->height());
    EXPECT_EQ(Qt::PlainText, markup->ui->noteLabel->textFormat()) << "the tags are shown";
    EXPECT_EQ("<b>x</b>", markup->ui->noteLabel->text());
    auto* empty = cell<OrvanePublishViewCellNote>(1, 1);
    // isVisibleTo asks whether the label would show if its cell did, so the result does not depend
    // on whether the window is on screen.
    EXPECT_FALSE(empty->ui->noteLabel->isVisibleTo(empty));
    EXPECT_EQ("No Notes", empty->ui->label_Title->text());

    // The versions arrive: their statuses and names.
    ASSERT_TRUE(waitFor([&] {
        // The cell is fetched again on each try, because the arriving data may replace the
        // widgets.
        auto* version = cell<OrvanePublishViewCellVersion>(0, 0);
        return version && version->ui->pushButtonStatus->isEnabled() &&
               !OrvaneInstance()->exportProjects.empty();
    }));
    auto* a = cell<OrvanePublishViewCellVersion>(0, 0);
    EXPECT_EQ("Status ST-1", a->ui->pushButtonStatus->text());
    EXPECT_EQ("a.mov", a->ui->label_Name->text());
    EXPECT_EQ("V-1", a->assetVersionId);
    EXPECT_EQ("P-1", a->projectId);
    spin(100);
    publish->grab().save(windowShot("orvane_publish_dialog.png"));
    publish->close();
    // Closing empties the dialog's list, so a test that wants the notes again has to pass them to
    // show() once more.
    EXPECT_TRUE(publish->previewNotes.empty());
}

// Follows one version cell from the moment its project is unknown, through a valid choice and one
// out of range, to a choice that equals the current status.
TEST_F(OrvaneWindows, AStatusIsChosenOnceAVersionsProjectIsKnownAndWithdrawnWhenItIsTheCurrent) {
    start();
    signedIn();
    std::vector<OrvanePreviewNote> notes = fiveNotes();
    publish->show(notes);
    // Before the projects: the menu is empty and a choice is refused.
    auto* early = cell<OrvanePublishViewCellVersion>(0, 0);
    early->on_pushButtonStatus_clicked();
    EXPECT_TRUE(early->statusMenu->actions().isEmpty());
    // Imitates a choice from a menu that was filled earlier: position 1 would be "Approved", but
    // no project is known yet to look it up in.
    QAction stale("Approved");
    stale.setData(1);
    early->onStatusChanged(&stale);
    EXPECT_EQ(QStringList{"Change Status Error / Setting up projects, please try again in a "
                          "moment"},
              boxes);
    // Both parts are needed for the menu: the version tells its project, and the project list
    // holds that project's statuses.
    ASSERT_TRUE(waitFor([&] {
        auto* version = cell<OrvanePublishViewCellVersion>(0, 0);
        return version && !version->projectId.isEmpty() &&
               !OrvaneInstance()->exportProjects.empty();
    }));
    auto* a = cell<OrvanePublishViewCellVersion>(0, 0);
    a->on_pushButtonStatus_clicked();
    QStringList names;
    for (QAction* action : a->statusMenu->actions()) {
        names << action->text();
    }
    EXPECT_EQ((QStringList{"Pending", "Approved"}), names);
    a->statusMenu->hide();
    a->onStatusChanged(a->statusMenu->actions()[1]);
    EXPECT_EQ("Approved", a->ui->pushButtonStatus->text());
    // The id comes from the project's workflow, where position 1 is "ST-2".
    EXPECT_EQ("ST-2", publish->previewNotes[0].statusId);
    EXPECT_TRUE(publish->previewNotes[1].statusId.isEmpty()) << "on the version's first note";
    // A position beyond the project's list as it is now: refused, nothing changes.
    boxes.clear();
    QAction beyond("Gone");
    // The project has two statuses, so valid positions are 0 and 1. The position must be checked
    // against the list, or 7 would read past its end.
    beyond.setData(7);
    a->onStatusChanged(&beyond);
    EXPECT_EQ(1, boxes.size());
    EXPECT_EQ("ST-2", publish->previewNotes[0].statusId);
    // Choosing the status the version has withdraws the change.
    OrvaneInstance()->getMovieForExport(publish->previewNotes[0].assetVersionId).statusName =
        "Pending";
    a->onStatusChanged(a->statusMenu->actions()[0]);
    EXPECT_TRUE(publish->previewNotes[0].statusId.isEmpty());
    EXPECT_TRUE(publish->previewNotes[0].statusName.isEmpty());
    publish->close();
}

// Checks the menu texts for notes with no frame, one frame and several, then applies the choices
// and compares the publish list, and at last checks when a change of style has to ask.
TEST_F(OrvaneWindows, TheEditMenuOffersWhatANoteHasAndItsChoicesChangeThePublishList) {
    start();
    signedIn();
    std::vector<OrvanePreviewNote> notes = fiveNotes();
    publish->show(notes);
    struct Case {
        int row;
        QStringList entries;
    };
    // The wording follows the frame count: 4 gives "frames", 1 gives "frame", and 0 keeps the
    // singular but disables the entry that removes frames only. Undo is off until a note has been
    // changed.
    const Case cases[] = {
        {2,
         {"Edit note", "Remove frame (off)", "Remove note and frame", "Undo modified note (off)"}},
        {1, {"Edit note", "Remove frame", "Remove note and frame", "Undo modified note (off)"}},
        {0, {"Edit note", "Remove frames", "Remove note and frames", "Undo modified note (off)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(c.entries, editMenu(cell<OrvanePublishViewCellNote>(c.row, 1)));
    }
    // Remove frames: the note stays with its text; then it can be undone.
    choose(cell<OrvanePublishViewCellNote>(0, 1), 3);
    EXPECT_TRUE(publish->previewNotes[0].attachments.empty());
    EXPECT_EQ("first of a", publish->previewNotes[0].content);
    // value(3) gives an empty string instead of failing hard if the menu is shorter. The missing "
    // (off)" shows that the entry is now enabled.
    EXPECT_EQ("Undo modified note", editMenu(cell<OrvanePublishViewCellNote>(0, 1)).value(3));
    choose(cell<OrvanePublishViewCellNote>(0, 1), 1);
    EXPECT_EQ(4U, publish->previewNotes[0].attachments.size());
    // Remove note: gone, and a revert does not bring it back.
    choose(cell<OrvanePublishViewCellNote>(4, 1), 2);
    ASSERT_EQ(4U, publish->previewNotes.size());
    EXPECT_EQ(4, publish->ui->tableWidgetNotes->rowCount());
    // Takes the note's index, not a row. Index 4 belongs to the note just removed, so there is
    // nothing to restore and the list keeps its four notes.
    publish->RevertNote(4);
    EXPECT_EQ(4U, publish->previewNotes.size());

    // The style question only after edits; "No" keeps style and notes.
    EXPECT_TRUE(publish->AreAnyNotesModified());
    publish->ui->comboBox_noteStyle->setCurrentIndex(1);
    // Exactly one question: putting the list back to the old style after "No" must not ask a
    // second time.
    EXPECT_EQ(QStringList{"Change Note Export Style"}, questions);
    EXPECT_EQ(0, publish->ui->comboBox_noteStyle->currentIndex());
    EXPECT_EQ(0, GetApplicationState()->orvaneNoteStyle);
    EXPECT_EQ(4U, publish->previewNotes.size());
    publish->close();
    questions.clear();
    std::vector<OrvanePreviewNote> again = notes;
    // A freshly shown list has no edits to lose, so the new style is stored without asking.
    publish->show(again);
    publish->ui->comboBox_noteStyle->setCurrentIndex(1);
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_EQ(1, GetApplicationState()->orvaneNoteStyle);
    publish->close();
}

// Works in the editor twice: first it removes a frame, changes the text and saves, then it removes
// a frame and closes without saving. The frame numbers show which picture was really removed.
TEST_F(OrvaneWindows, TheNoteEditorRemovesTheRightFrameAndSavesMarkupAsTyped) {
    start();
    signedIn();
    std::vector<OrvanePreviewNote> notes = fiveNotes();
    publish->show(notes);
    OrvaneEditNoteDialog* editor = window->orvaneEditNoteDialog;
    // The editor is modal: the test works in it once it is up.
    QTimer::singleShot(200, editor, [&] {
        ASSERT_TRUE(waitFor([&] { return editor->isVisible(); }));
        EXPECT_EQ("first of b", editor->ui->textEdit_Note->toPlainText());
        // Collects the frame widgets anew on each call, since removing one rebuilds them. They are
        // sorted by index because the order of child objects need not be the order shown.
        auto chips = [&] {
            QList<OrvanLablelWithButton*> shown;
            for (auto* chip : editor->findChildren<OrvanLablelWithButton*>()) {
                shown << chip;
            }
            std::sort(shown.begin(), shown.end(),
                      [](auto* x, auto* y) { return x->index < y->index; });
            return shown;
        };
        EXPECT_EQ(2, chips().size());
        editor->ui->textEdit_Note->setPlainText("<b>bold</b> & more");
        // Removes frame 30 and leaves 31. The text was changed just before, so the refill after
        // the removal has to keep it.
        chips()[0]->findChild<QPushButton*>()->click();
        ASSERT_TRUE(waitFor([&] { return 1 == chips().size(); }));
        EXPECT_EQ(31, chips()[0]->frameNumber) << "the second frame is left";
        // The indexes close up after a removal; a stale index 1 would make the next removal hit
        // the wrong frame.
        EXPECT_EQ(0, chips()[0]->index);
        EXPECT_EQ("Frame 32", chips()[0]->toolTip());
        EXPECT_EQ("<b>bold</b> & more", editor->ui->textEdit_Note->toPlainText())
            << "the typed text survives the refill";
        editor->resize(690, 495);
        spin(50);
        editor->grab().save(windowShot("orvane_edit_note.png"));
        editor->ui->pushButtonSave->click();
    });
    // Opens the editor on the note at row 3. The timer set above fires while the editor is open
    // and does the work there.
    choose(cell<OrvanePublishViewCellNote>(3, 1), 0);
    ASSERT_TRUE(waitFor([&] { return !editor->isVisible(); }));
    EXPECT_EQ("<b>bold</b> & more", publish->previewNotes[3].content) << "saved with its tags";
    ASSERT_EQ(1U, publish->previewNotes[3].attachments.size());
    EXPECT_EQ(31, publish->previewNotes[3].attachments[0].frameNumber);

    // Three frames, the middle one removed; closing without "Save" changes nothing.
    OrvaneNote note;
    // Links the editor's note to the entry with index 4 in the publish list, whose frames are 40,
    // 41 and 42.
    note.previewNoteId = 4;
    note.content = "last";
    note.attachments = publish->previewNotes[4].attachments;
    // The timer must be set before show(), which does not return until the editor is closed; it
    // then fires inside the editor's own event loop.
    QTimer::singleShot(0, editor, [&] {
        ASSERT_TRUE(waitFor([&] { return editor->isVisible(); }));
        QList<OrvanLablelWithButton*> chips = editor->findChildren<OrvanLablelWithButton*>();
        ASSERT_EQ(3, chips.size());
        for (auto* chip : chips) {
            if (1 == chip->index) {
                chip->findChild<QPushButton*>()->click();
            }
        }
        ASSERT_TRUE(
            waitFor([&] { return 2 == editor->findChildren<OrvanLablelWithButton*>().size(); }));
        QList<int> frames;
        for (auto* chip : editor->findChildren<OrvanLablelWithButton*>()) {
            // Packs frame and index into one number, so a single sorted list checks both and their
            // pairing: 40 at 0 gives 400, 42 at 1 gives 421.
            frames << chip->frameNumber * 10 + chip->index;
        }
        std::sort(frames.begin(), frames.end());
        EXPECT_EQ((QList<int>{400, 421}), frames) << "frames 40 and 42 at 0 and 1";
        editor->close();
    });
    editor->show(note);
    EXPECT_EQ(3U, publish->previewNotes[4].attachments.size());
    publish->close();
}

// Takes the menu entries from a program that is not set up to an export with a validated sign-in,
// and counts the validation queries to show that a second export adds none.
TEST_F(OrvaneWindows, ExportAndPreferencesValidateOnceAndReachTheirWindows) {
    start();
    ApplicationState* state = GetApplicationState();
    // Before set-up: "Preferences" offers the sign-in (purpose 99999), or the settings.
    answer = true;
    window->findChild<QAction*>("actionOrvanePreferences")->trigger();
    EXPECT_EQ(QStringList{"orvane Server Settings"}, questions);
    EXPECT_TRUE(window->orvaneLoginDialog->isVisible());
    EXPECT_EQ(99999, window->orvaneLoginDialog->validationPurpose);
    window->orvaneLoginDialog->hide();
    answer = false;
    window->findChild<QAction*>("actionOrvanePreferences")->trigger();
    EXPECT_TRUE(settings->isVisible());
    settings->closeWithoutSaveConfirmation();

    // "Export" with a note on a version: validated once (purpose 6), then the publish dialog.
    signedIn();
    // signedIn() filled in the user id; clearing it makes the later wait prove that the validation
    // looked it up.
    OrvaneInstance()->userId.clear();
    Movie* item = GetPlaylistController()->NewMovie("/media/a.mov");
    item->name = "a.mov";
    item->orvaneAssetVersionId = "V-1";
    // The export works from the current item, and its note reaches a version through the item's
    // asset version id.
    GetMediaController()->currentMovieId = item->id;
    // Points the program's frame folder into the temporary folder, so pictures written there go
    // away with the fixture.
    state->saveFrameFolder = folder.path().toStdString();
    auto* entry = new DisplayStoreEntryNote();
    entry->id = "note1";
    entry->movieId = item->id;
    entry->frameNumber = 4;
    entry->text = "too dark";
    GetDisplayStore()->AddNote(entry);
    window->findChild<QAction*>("actionExportOrvane")->trigger();
    ASSERT_TRUE(waitFor([&] { return publish->isVisible(); })) << boxes.join("\n").toStdString();
    EXPECT_TRUE(settings->signInValidated);
    ASSERT_EQ(1U, publish->previewNotes.size());
    // Stored frame 4 is written as 5. The note becomes a header line, its text and an empty line.
    EXPECT_EQ("-- Frame: 5 --\ntoo dark\n\n", publish->previewNotes[0].content);
    ASSERT_TRUE(waitFor([&] { return !OrvaneInstance()->userId.isEmpty(); }));
    // Each sign-in check sends a query that begins with this text, so counting them gives the
    // number of validations so far.
    int validations = 0;
    for (const QString& expression : fake->expressions()) {
        validations += expression.startsWith("select id from User") ? 1 : 0;
    }
    publish->close();
    window->findChild<QAction*>("actionExportOrvane")->trigger();
    ASSERT_TRUE(waitFor([&] { return publish->isVisible(); }));
    int after = 0;
    for (const QString& expression : fake->expressions()) {
        after += expression.startsWith("select id from User") ? 1 : 0;
    }
    EXPECT_EQ(validations, after) << "validated once in this run";
    publish->close();
}

#include "orvanewindowstest.moc"
