/*
 * Drives the application's tool windows against real controllers and checks both what they show
 * and what they write back. The fixture resets the shared state, playlist, media and session
 * objects around each test, because the dialogs read and change them directly. Inspector tests go
 * further and open a real movie, and the update test answers over HTTPS from a local server.
 * Dialogs generally notice outside changes only after an update call or refresh hook, so the tests
 * change the data first and then refresh. Pictures of the windows are saved along the way.
 */
#include "app/core/applicationcontroller.h"
#include "app/core/applicationhooks.h"
#include "app/core/applicationstate.h"
#include "app/core/servicehooks.h"
#include "app/core/startup.h"
#include "app/dialogs/changeframeratedialog.h"
#include "app/dialogs/checkforupdatesdialog.h"
#include "app/dialogs/gotodialog.h"
#include "app/dialogs/kvfiledialog.h"
#include "app/dialogs/legaldialog.h"
#include "app/dialogs/licensedialog.h"
#include "app/dialogs/locationfoldersdialog.h"
#include "app/dialogs/mediainformationdialog.h"
#include "app/dialogs/splashscreen.h"
#include "app/dialogs/timecodedialog.h"
#include "app/media/mediacontroller.h"
#include "app/media/movie.h"
#include "app/playlist/playlistcontroller.h"
#include "app/playlist/playlisthooks.h"
#include "app/session/vexa.h"

#include "tests/app/media/enginemediatestsupport.h"
#include "tests/fakes/httpstestserver.h"
#include "tests/app/session/vexasentrecorder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSortFilterProxyModel>
#include <QSpinBox>
#include <QTextBrowser>

#include <gtest/gtest.h>

namespace {

using mirelo::test::HttpRequest;
using mirelo::test::HttpResponse;
using mirelo::test::HttpsTestServer;
using mirelo::test::TestCertificates;
using mirelo::test::waitUntil;

class WindowDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        ResetApplicationStateForTests();
        ResetPlaylistControllerForTests();
        ResetMediaControllerForTests();
        ResetVexaForTests();
        // Only the title is kept, which is why the tests compare messages with titles alone.
        GetApplicationHooks().showMessage = [this](const QString& title, const QString&) {
            messages << title;
        };
    }
    void TearDown() override {
        // The file chooser hook is static and would otherwise keep answering in later tests.
        KVFileDialog::answerForTests = nullptr;
        GetApplicationHooks().showMessage = nullptr;
        ResetVexaForTests();
        ResetMediaControllerForTests();
        ResetPlaylistControllerForTests();
        ResetApplicationStateForTests();
    }
    //! One item in the playlist, made current.
    unsigned int addCurrentItem() {
        GetPlaylistController()->AddMovie(new Movie(3, "/media/shot_010.mov"), true);
        GetPlaylistController()->GetMovie(3)->name = "shot_010";
        // The current item is set directly by id, so the dialogs have an item to describe although
        // no media has been opened.
        GetMediaController()->currentMovieId = 3;
        return 3;
    }
    static void save(QWidget* dialog, const char* name) {
        QDir().mkpath(MIRELO_TEST_OUTPUT_DIR);
        // The dialog is left open afterwards, which the location folder test relies on for its
        // refresh check.
        dialog->show();
        dialog->grab().save(QString(MIRELO_TEST_OUTPUT_DIR) + "/" + name + ".png");
    }
    QStringList messages;
};

TEST_F(WindowDialogs, LocationFoldersHoldAtMostTen) {
    KVFileDialog::answerForTests = [](const QString&, const QString&) {
        return QStringList{"/mnt/new"};
    };
    LocationFoldersDialog dialog;
    // This is a reference to the application's own list, so it follows what the dialog adds and
    // removes.
    std::vector<std::string>& folders = GetApplicationState()->locateDirectories;
    // Nine folders are put in directly, so the first addFolder() reaches ten and the second is
    // refused with a message, leaving the size at 10.
    for (int i = 0; i < 9; ++i) {
        folders.push_back("/mnt/f" + std::to_string(i));
    }
    dialog.updateUI();
    dialog.addFolder();
    EXPECT_EQ(10u, folders.size());
    EXPECT_EQ(10, dialog.folderList()->count());
    EXPECT_TRUE(messages.isEmpty());
    dialog.addFolder();
    EXPECT_EQ(10u, folders.size());
    EXPECT_EQ(QStringList{"Location Folders"}, messages);
    dialog.folderList()->setCurrentRow(0);
    dialog.removeFolder();
    EXPECT_EQ(9u, folders.size());
    // The application's refresh reaches the shown dialog.
    save(&dialog, "locationfolders");
    folders.clear();
    // The list was emptied behind the dialog's back, so its rows go away only through this hook.
    GetServiceHooks().refreshLocationFolders();
    EXPECT_EQ(0, dialog.folderList()->count());
}

TEST_F(WindowDialogs, TimeCodeOffsetAndFirstFrameReachTheSession) {
    // The recorder is created before any value changes, so that it sees the commands those changes
    // send.
    VexaSentRecorder sent;
    const unsigned int id = addCurrentItem();
    GetVexa()->inSession = true;
    TimeCodeDialog dialog;
    EXPECT_EQ(&dialog, TimeCodeDialog::instance());
    dialog.hoursBox()->setValue(1);
    dialog.minutesBox()->setValue(2);
    dialog.secondsBox()->setValue(3);
    dialog.framesBox()->setValue(4);
    dialog.firstFrameBox()->setCurrentIndex(0);
    const TimeCodeOffset& offset = GetPlaylistController()->GetMovie(id)->timecodeOffset;
    EXPECT_EQ(1, offset.hours);
    EXPECT_EQ(4, offset.frames);
    EXPECT_EQ(0, GetApplicationState()->frameCountFirstFrame);
    const std::vector<std::string> commands = sent.commands();
    // Setting four boxes may send several offset commands, so only the last two are compared: the
    // complete offset, then the first frame. The size check keeps the subtraction below from going
    // under zero.
    ASSERT_GE(commands.size(), 2u);
    EXPECT_EQ("TimeCodeOffset", commands[commands.size() - 2]);
    EXPECT_EQ((std::vector<std::string>{"false", "1", "2", "3", "4"}),
              sent.message(commands.size() - 2).args);
    EXPECT_EQ("FrameCountStartFrame", commands.back());
    EXPECT_EQ(std::vector<std::string>{"0"}, sent.last().args);
    save(&dialog, "timecode");

    // The offset is changed on the movie itself, and the box takes over the 30 when the dialog is
    // updated.
    GetPlaylistController()->GetMovie(id)->timecodeOffset.mins = 30;
    dialog.updateUINow();
    EXPECT_EQ(30, dialog.minutesBox()->value());
}

TEST_F(WindowDialogs, FrameRateAnswersApplyToAllAndTextDialogsShowTheirText) {
    {
        // The inner block ends the dialog's life, after which instance() must be null again and
        // not point to a destroyed window.
        ChangeFrameRateDialog rate;
        EXPECT_EQ(&rate, ChangeFrameRateDialog::instance());
        rate.applyToAllBox()->setChecked(true);
        EXPECT_TRUE(rate.applyToAllChecked());
        save(&rate, "changeframerate");
    }
    EXPECT_EQ(nullptr, ChangeFrameRateDialog::instance());

    LicenseDialog license;
    LegalDialog legal;
    EXPECT_TRUE(license.browser()->toPlainText().contains("Licence Agreement"));
    EXPECT_TRUE(legal.browser()->toPlainText().contains("FFmpeg"));
    EXPECT_TRUE(legal.browser()->isReadOnly());
    save(&legal, "legal");
}

TEST_F(WindowDialogs, MovieInspectorRowsAndFilter) {
    addCurrentItem();
    MovieInspectorDialog dialog;
    dialog.updateUINow();
    QStringList names;
    for (int row = 0; row < dialog.model().rowCount(); ++row) {
        names << dialog.model().data(dialog.model().index(row, 0), Qt::DisplayRole).toString();
    }
    // Without open media these seven rows are all there is; the inspector tests on a real movie
    // count its tags from the eighth row on.
    EXPECT_EQ(
        QStringList({"Name", "Path", "Frames", "Target Fps", "Playing Fps", "Encrypted", "View"}),
        names);
    EXPECT_EQ("shot_010",
              dialog.model().data(dialog.model().index(0, 1), Qt::DisplayRole).toString());
    EXPECT_EQ("/media/shot_010.mov",
              dialog.model().data(dialog.model().index(1, 1), Qt::DisplayRole).toString());
    // The filter ignores case: "fps" matches Target Fps and Playing Fps, 2 of the 7 rows.
    dialog.filterEdit()->setText("fps");
    EXPECT_EQ(2, dialog.proxyModel()->rowCount());
    dialog.filterEdit()->clear();
    save(&dialog, "movieinspector");
}

TEST_F(WindowDialogs, StartPanelShowsTheLogoAboveItsTexts) {
    SplashScreen panel;
    QString background = "No Media Loaded";
    QString instruction = "Drag media here or use File > Open";
    panel.setBackgroundText(background);
    panel.setInstuctionText(instruction);
    panel.resize(800, 450);
    save(&panel, "splashscreen");
    const QLabel* logo = panel.logoLabel();
    ASSERT_FALSE(logo->pixmap().isNull());
    // The size is compared in device-independent units, so a denser pixmap for a high-resolution
    // screen still counts as 400 by 96.
    EXPECT_EQ(QSize(400, 96), logo->pixmap().deviceIndependentSize().toSize());
    EXPECT_GE(logo->height(), 96) << "the logo is cut";
    // The logo's violet emblem is on the page, above the background text.
    const QImage shot = panel.grab().toImage();
    const QRect emblem = logo->geometry();
    // Half the logo width of 400 to the left of the centre is its left edge, and 12 pixels further
    // in lies the emblem.
    const QColor violet = shot.pixelColor(emblem.center().x() - 200 + 12, emblem.center().y());
    EXPECT_GT(violet.blue(), violet.green() + 40) << violet.name().toStdString();
    // The second label found is taken as the background text, so this check depends on the order
    // of the panel's child labels.
    EXPECT_LT(logo->geometry().bottom(), panel.findChildren<QLabel*>()[1]->geometry().top());
}

//! A movie made by ffmpeg, opened by the media controller as the current item.
class InspectorOfAMovie : public enginemedia::EngineMediaTest {
protected:
    void TearDown() override {
        // The media is unloaded before the base class tears down, and only when a controller
        // exists.
        if (MediaController::instance) {
            GetMediaController()->UnloadMedia(0);
        }
        EngineMediaTest::TearDown();
    }
};

TEST_F(InspectorOfAMovie, RowsEndWithTheTagsOfTheOpenMedia) {
    PlaylistController::AddMovieArgs args(enginemedia::fixtures().movie);
    args.makeCurrent = true;
    ASSERT_GE(GetPlaylistController()->AddMovie(args), 0);
    // Opening goes on after AddMovie returns, so the rows are read only once the controller
    // reports media.
    ASSERT_TRUE(enginemedia::waitFor([] { return GetMediaController()->HasMedia(); }));
    MovieInspectorDialog dialog;
    dialog.updateUINow();
    const InfoModel& model = dialog.model();
    // The map finds a value by its row name, and the separate list keeps the order, which the map
    // would lose by sorting.
    std::map<QString, QString> rows;
    QStringList names;
    for (int row = 0; row < model.rowCount(); ++row) {
        names << model.data(model.index(row, 0), Qt::DisplayRole).toString();
        rows[names.back()] = model.data(model.index(row, 1), Qt::DisplayRole).toString();
    }
    // More than seven rows means that at least one tag follows the fixed ones, so the slices below
    // have something to work on.
    ASSERT_GT(names.size(), 7);
    EXPECT_EQ(
        QStringList({"Name", "Path", "Frames", "Target Fps", "Playing Fps", "Encrypted", "View"}),
        names.mid(0, 7));
    EXPECT_EQ("48", rows["Frames"]);
    EXPECT_EQ("24.000", rows["Target Fps"]);
    EXPECT_EQ("160 x 90", rows["View"]);
    EXPECT_EQ("No", rows["Encrypted"]);
    // The engine's tags of the file follow.
    EXPECT_EQ("h264", rows["Video Codec"]);
    EXPECT_EQ("160 90", rows["Video Resolution"]);
    // Past the seven fixed rows there has to be exactly one row for each metadata entry of the
    // open media.
    EXPECT_EQ(GetMediaController()->currentMedia->metaData.size(),
              static_cast<size_t>(names.size() - 7));
    dialog.filterEdit()->setText("codec");
    EXPECT_EQ(1, dialog.proxyModel()->rowCount());
    dialog.filterEdit()->clear();
    QDir().mkpath(MIRELO_TEST_OUTPUT_DIR);
    dialog.show();
    dialog.grab().save(QString(MIRELO_TEST_OUTPUT_DIR) + "/movieinspector_movie.png");

    // Modify Frame Rate: the target is the rate chosen, shown once the speed is refreshed.
    MediaController* media = GetMediaController();
    media->SendSetArbitrarySpeed(30.0F);
    dialog.updatePlaySpeed();
    // The row is looked up by name at each call, so the check does not depend on its position; a
    // missing row gives an empty string and fails the comparison.
    const auto target = [&model] {
        for (int row = 0; row < model.rowCount(); ++row) {
            if ("Target Fps" == model.data(model.index(row, 0), Qt::DisplayRole).toString()) {
                return model.data(model.index(row, 1), Qt::DisplayRole).toString();
            }
        }
        return QString();
    };
    EXPECT_EQ("30.000", target());
    // A full update must keep the chosen 30.000 and not fall back to the 24.000 the movie was
    // opened with.
    dialog.updateUINow();
    EXPECT_EQ("30.000", target());
}

TEST_F(InspectorOfAMovie, APhoneMovieNamesItsTurnAndItsUprightSize) {
    const std::string home = mirelo::apptest::testHome().toStdString();
    // The frames are copied without encoding and only the rotation tag is added, so the picture
    // data is still 160 by 90. A rotation of 270 is reported as 90° clockwise, and a quarter turn
    // swaps the sides to 90 by 160.
    ASSERT_TRUE(
        mirelo::test::makeFiles(home, {"ffmpeg -y -v error -i '" + enginemedia::fixtures().movie +
                                       "' -c copy -metadata:s:v:0 rotate=270 '{dir}/turned.mp4'"}));
    PlaylistController::AddMovieArgs args(home + "/turned.mp4");
    args.makeCurrent = true;
    ASSERT_GE(GetPlaylistController()->AddMovie(args), 0);
    ASSERT_TRUE(enginemedia::waitFor([] { return GetMediaController()->HasMedia(); }));
    MovieInspectorDialog dialog;
    dialog.updateUINow();
    const InfoModel& model = dialog.model();
    std::map<QString, QString> rows;
    for (int row = 0; row < model.rowCount(); ++row) {
        rows[model.data(model.index(row, 0), Qt::DisplayRole).toString()] =
            model.data(model.index(row, 1), Qt::DisplayRole).toString();
    }
    EXPECT_EQ("90° clockwise", rows["Video Rotation"]);
    EXPECT_EQ("90 160", rows["Video Resolution"]);
    EXPECT_EQ("90 x 160", rows["View"]);
}

TEST_F(WindowDialogs, GotoReadsFramesAndTimecodes) {
    struct Case {
        const char* text;
        int first;
        long firstTimecode;
        // An empty optional stands for text that cannot be read, which keeps it apart from a
        // negative frame number.
        std::optional<int> frame;
    };
    // A plain number has the first frame subtracted: 10 with a first frame of 1 is frame 9, and
    // with 1001 it is -991. A timecode is counted at 25 frames a second, so 00:00:01:05 is 25 + 5
    // = 30 and the first frame number plays no part. One hour is 90000 frames, so 01:00:00:10
    // counted from 90000 gives 10.
    const Case cases[] = {
        {"10", 1, 0, 9},
        {"10", 0, 0, 10},
        {"00:00:01:05", 1, 0, 30},
        {"1:2", 1, 0, std::nullopt},
        {"x", 0, 0, std::nullopt},
        {"00:-1:00:00", 0, 0, std::nullopt},
        // An image sequence read with its files' numbers: the numbers shown are typed.
        {"1010", 1001, 0, 9},
        {"1001", 1001, 0, 0},
        // A number before the first is a frame outside the media, not an unreadable text.
        {"10", 1001, 0, -991},
        {"0", 1, 0, -1},
        // Timecodes count from the timecode shown for the first frame.
        {"01:00:00:10", 1, 90000, 10},
        {"99999999999", 0, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.frame, GotoDialog::FrameFromText(c.text, 25.0, c.first, c.firstTimecode))
            << c.text;
    }
}

class UpdateDialog : public WindowDialogs {
protected:
    static const TestCertificates& certificates() {
        // The certificates are made on first use and shared by later calls, so the server and the
        // CA bundle belong to the same set.
        static TestCertificates certs;
        return certs;
    }
};

TEST_F(UpdateDialog, ShowsEachAnswerOfTheServer) {
    // The variable has to be set before the certificates are installed, so that the connection to
    // the local server is accepted.
    qputenv("CA_BUNDLE", certificates().caPath().toLocal8Bit());
    CheckForAndInstallSelfSignedCerts();
    ServiceHooks& hooks = GetServiceHooks();
    int answers = 0;
    hooks.messageBoxWithCheckBox = [&](const QString&, const QString&, const QString&, bool) {
        return false;
    };
    // A check ends in one of these two calls, so counting both lets the wait below cover versions
    // that may go on and a version that must stop.
    hooks.tryAutoLogin = [&] { ++answers; };
    hooks.shutDownWithoutConformation = [&] { ++answers; };
    hooks.sessionMinimumProtocolError = [] {};
    struct Case {
        QByteArray document;
        int status;
        QString newest;
        QString says;
    };
    // The running version is 1.0.5: 1.2.0 is newer, 1.0.5 is equal, and a minimum of 2.0.0 rules
    // the running one out. The failed request has no version to show and gives Unknown.
    const Case cases[] = {
        {"<latest><version>1.2.0</version><min_valid_version>1.0.0</min_valid_version></latest>",
         200, "1.2.0", "A new version is available."},
        {"<latest><version>1.0.5</version><min_valid_version>1.0.0</min_valid_version></latest>",
         200, "1.0.5", "You are running the latest version."},
        {"<latest><version>2.0.0</version><min_valid_version>2.0.0</min_valid_version></latest>",
         200, "2.0.0", "This version is no longer supported. Please install version 2.0.0."},
        {"", 500, "Unknown", "The update server could not be reached."},
    };
    CheckForUpdatesDialog dialog;
    EXPECT_EQ("1.0.5", dialog.currentLabel()->text());
    for (const Case& c : cases) {
        // The flag is set again so that the outcome of one case does not carry over into the next.
        GetApplicationState()->validVersion = true;
        HttpsTestServer server(certificates(), [&](const HttpRequest&) {
            HttpResponse response;
            response.status = c.status;
            response.contentType = "application/xml";
            response.body = c.document;
            return response;
        });
        ASSERT_TRUE(server.listening());
        // Each case starts its own server, so the address has to be taken from it again.
        GetApplicationController()->updateCheckUrl = QUrl(server.url("/latest_version.xml"));
        // Without this reset the wait would end at once on the count left by the previous case,
        // before the labels are updated.
        answers = 0;
        dialog.checkForUpdates();
        ASSERT_TRUE(waitUntil([&] { return answers > 0; }));
        EXPECT_EQ(c.newest, dialog.newestLabel()->text()) << c.status;
        EXPECT_EQ(c.says, dialog.statusLabel()->text()) << c.newest.toStdString();
        save(&dialog, "checkforupdates");
    }
    // The hooks refer to locals of this test, so they are replaced before those go out of scope.
    hooks = ServiceHooks();
    ResetApplicationControllerForTests();
    qunsetenv("CA_BUNDLE");
    // Installing once more after the variable is removed keeps the test authority out of later
    // connections.
    CheckForAndInstallSelfSignedCerts();
}

} // namespace
