#pragma once

#include "app/annotations/displaystore.h"
#include "app/annotations/displaystoreentry.h"
#include "app/core/applicationhooks.h"
#include "app/core/applicationstate.h"
#include "app/core/filelog.h"
#include "app/dialogs/messageboxes.h"
#include "app/media/mediacontroller.h"
#include "app/media/mediacontrollerhooks.h"
#include "app/media/movie.h"
#include "app/mirelo/mirelo.h"
#include "app/playlist/playlistcontroller.h"
#include "app/playlist/playlisthooks.h"
#include "app/reviewsync/reviziz.h"
#include "app/scripting/scriptdialog.h"
#include "app/session/vexa.h"
#include "app/session/vexacontroller.h"
#include "app/shotgun/shotgun.h"
#include "app/viewer/comparecontroller.h"
#include "app/viewer/ociocontroller.h"
#include "tests/app/support/apptestsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

//! Every playlist test starts from fresh singletons, with the message boxes recorded and a
//! media controller stand-in installed in the playlist's hooks: loading makes the item
//! current, unloading writes the frame into the current record (as the media controller does)
//! and makes nothing current.
class PlaylistTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetAll();
        ASSERT_TRUE(folder.isValid());
        MessageBoxes::SetRecordingForTests(true);
        PlaylistHooks& hooks = GetPlaylistHooks();
        hooks.loadMedia = [this](unsigned int id, int frame) {
            loads.emplace_back(id, frame);
            GetMediaController()->currentMovieId = id;
        };
        hooks.unloadMedia = [this](bool) {
            MediaController* media = GetMediaController();
            Movie* current = GetPlaylistController()->GetMoviePtr(media->currentMovieId);
            unloadSawRecord.push_back(current != nullptr);
            if (current) {
                current->SetLastDisplayedFrame(unloadFrame);
            }
            media->currentMovieId = MovieIndex_Invalid;
        };
    }
    void TearDown() override {
        MessageBoxes::SetRecordingForTests(false);
        resetAll();
    }

    static void resetAll() {
        ResetPlaylistControllerForTests();
        ResetPlaylistHooksForTests();
        ResetMediaControllerForTests();
        ResetMediaControllerHooksForTests();
        ResetVexaForTests();
        ResetVexaControllerForTests();
        ResetRevizizForTests();
        ResetDisplayStoreForTests();
        ResetShotgunForTests();
        ResetScriptDialogForTests();
        ResetCompareControllerForTests();
        ResetOcioControllerForTests();
        ResetMireloForTests();
        ResetApplicationHooksForTests();
        ResetApplicationStateForTests();
    }

    //! Writes a file of `size` bytes of a pattern seeded by `seed` under the test folder.
    std::string writeFile(const QString& name, int seed, int size = 4096) {
        const QString path = folder.filePath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        std::ofstream out(path.toStdString(), std::ios::binary);
        for (int i = 0; i < size; ++i) {
            out.put(static_cast<char>((i * 31 + seed * 7 + i / 251) & 0xff));
        }
        return QFileInfo(path).absoluteFilePath().toStdString();
    }

    //! Adds a path (which need not exist) and returns the id.
    int add(const std::string& path, const std::string& name = std::string()) {
        PlaylistController::AddMovieArgs args(path);
        args.name = name;
        return GetPlaylistController()->AddMovie(args);
    }

    static Movie* movie(int id) {
        return GetPlaylistController()->GetMovie(static_cast<unsigned int>(id));
    }

    static unsigned int current() { return GetMediaController()->currentMovieId; }

    static QString conflictLog() {
        return mirelo::apptest::readTextFile(FileLog::GetLogFolder() +
                                             "/Mirelo Player/conflicts.txt");
    }

    QTemporaryDir folder;
    std::vector<std::pair<unsigned int, int>> loads;
    std::vector<bool> unloadSawRecord;
    int unloadFrame = 42;
};
