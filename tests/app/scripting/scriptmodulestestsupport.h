#pragma once

#include "app/annotations/displaystore.h"
#include "app/core/applicationcontroller.h"
#include "app/core/applicationhooks.h"
#include "app/core/applicationstate.h"
#include "app/core/mixpanelcontroller.h"
#include "app/dialogs/messageboxes.h"
#include "app/dialogs/tobrikconnectionerrorbox.h"
#include "app/mainwindow/mainwindow.h"
#include "app/media/mediacontroller.h"
#include "app/media/mediacontrollerhooks.h"
#include "app/media/medianull.h"
#include "app/media/movie.h"
#include "app/output/outputdevicecontroller.h"
#include "app/playlist/playlistcontroller.h"
#include "app/scripting/codeoutput.h"
#include "app/scripting/scriptdialog.h"
#include "app/session/vexa.h"
#include "app/session/vexacontroller.h"
#include "app/viewer/comparecontroller.h"
#include "app/colour/ociocontroller.h"
#include "app/viewer/viewcontroller.h"
#include "app/viewing/saveframecontroller.h"
#include "tests/app/mainwindow/windowtestenvironment.h"
#include "tests/app/support/apptestsupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <QUuid>

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace scriptmodulestest {

//! A back end that opens any file and plays nothing; its frame is what it was last set to.
class OpenAnything : public MediaNULL {
public:
    explicit OpenAnything(std::vector<std::pair<unsigned int, int>>& opened)
        : opened(opened) {}
    bool Media_Open(const Media_Open_Args& args) override {
        opened.emplace_back(args.movieId, args.startFrame);
        frame = args.startFrame < 0 ? 0 : args.startFrame;
        return true;
    }
    int Media_GetNumberOfFrames() override { return 100; }
    int Media_GetCurrentFrameIndex() override { return frame; }
    void Media_SetCurrentFrameIndex(int index) override { frame = index; }

    std::vector<std::pair<unsigned int, int>>& opened;
    int frame = 0;
};

inline void resetSingletons() {
    ResetViewControllerForTests();
    ResetMediaControllerForTests();
    ResetMediaControllerHooksForTests();
    ResetPlaylistControllerForTests();
    ResetCompareControllerForTests();
    ResetOcioControllerForTests();
    ResetOutputDeviceControllerForTests();
    ResetVexaForTests();
    ResetVexaControllerForTests();
    ResetDisplayStoreForTests();
    ResetSaveFrameControllerForTests();
    ResetApplicationControllerForTests();
    ResetMixPanelControllerForTests();
    ResetApplicationHooksForTests();
    ResetApplicationStateForTests();
}

//! The real main window with its console and the real controllers, kept off the network, with
//! the message boxes recorded (`boxes`). Local ".pdf" files open through a back end that plays
//! nothing.
class ScriptModulesTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetSingletons();
        ASSERT_TRUE(folder.isValid());
        QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
        MessageBoxes::SetRecordingForTests(true);
        GetApplicationHooks().showMessage = [this](const QString& title, const QString& text) {
            boxes << title + ": " + text;
        };
        TobrikConnectionErrorBox::shownForTests = [this](TobrikConnectionErrorBox& box) {
            boxes << box.title() + ": " + box.text();
        };
        SetPdfBackEndForTests([this]() -> MediaBase* { return new OpenAnything(loads); });
        GetMixPanelController()->geolocationUrl = QUrl("https://127.0.0.1:9");
        GetMixPanelController()->analyticsUrl = QUrl("https://127.0.0.1:9");
        GetApplicationController()->updateCheckUrl = QUrl("https://127.0.0.1:9/version.xml");
        GetApplicationState()->logPython = false;
        window = std::make_unique<MainWindow>();
        console = window->scriptDialog;
        ASSERT_NE(nullptr, console);
        ASSERT_TRUE(console->pythonRunning());
        auto now = std::make_shared<std::atomic<qint64>>(1000);
        console->clock.now = [now] { return now->load(); };
        console->clock.sleep = [now](int milliseconds) { *now += milliseconds; };
    }
    void TearDown() override {
        window.reset();
        SetPdfBackEndForTests(nullptr);
        MessageBoxes::SetRecordingForTests(false);
        TobrikConnectionErrorBox::shownForTests = nullptr;
        resetSingletons();
    }

    //! Runs a script now and answers what the pane gained.
    QString run(const QString& text) {
        console->onClearConsoleAction();
        console->execScript(text);
        return console->debugWindow->toPlainText();
    }
    //! The printed value of a Python expression.
    QString value(const QString& expression) {
        QString pane = run("print(" + expression + ")");
        pane.chop(2); // print's line break and the one after the captured output
        return pane;
    }

    //! Lets the queue hand over and run every queued script.
    void drain() {
        QDeadlineTimer deadline(10000);
        while (!console->queued.empty() && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        ASSERT_TRUE(console->queued.empty());
    }

    //! A local file of a few bytes under the test folder; its absolute path.
    std::string writeFile(const QString& name, const QByteArray& bytes = "media") {
        const QString path = folder.filePath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return QFileInfo(path).absoluteFilePath().toStdString();
    }

    //! Adds a local ".pdf" item and answers its id.
    unsigned int addItem(const QString& name) {
        PlaylistController::AddMovieArgs args(writeFile(name + ".pdf", name.toUtf8()));
        args.name = name.toStdString();
        return static_cast<unsigned int>(GetPlaylistController()->AddMovie(args));
    }

    static unsigned int current() { return GetMediaController()->currentMovieId; }

    QTemporaryDir folder;
    //! The one-button boxes shown: title and text.
    QStringList boxes;
    std::vector<std::pair<unsigned int, int>> loads;
    std::unique_ptr<MainWindow> window;
    ScriptDialog* console = nullptr;
};

} // namespace scriptmodulestest
