#pragma once

#include "app/annotations/displaystore.h"
#include "app/annotations/displaystoreentry.h"
#include "app/core/applicationhooks.h"
#include "app/core/applicationstate.h"
#include "app/core/filelog.h"
#include "app/dialogs/messageboxes.h"
#include "app/media/mediacontroller.h"
#include "app/media/mediacontrollerhooks.h"
#include "app/media/medianull.h"
#include "app/media/movie.h"
#include "app/mirelo/mirelo.h"
#include "app/playlist/playlistcontroller.h"
#include "app/playlist/playlisthooks.h"
#include "app/reviewsync/reviziz.h"
#include "app/scripting/scriptdialog.h"
#include "app/session/vexa.h"
#include "app/session/vexacontroller.h"
#include "app/shotgun/shotgun.h"
#include "app/transfer/downloadcontroller.h"
#include "app/transfer/uploadcontroller.h"
#include "app/viewer/comparecontroller.h"
#include "app/colour/ociocontroller.h"
#include "tests/app/support/apptestsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

//! A media back end that opens any file, noting the item and the frame it opens at, and
//! plays nothing; its current frame is what it was last set to.
class RecordingMedia : public MediaNULL {
public:
    explicit RecordingMedia(std::vector<std::pair<unsigned int, int>>& opened)
        : opened(opened) {}
    bool Media_Open(const Media_Open_Args& args) override {
        opened.emplace_back(args.movieId, args.startFrame);
        return true;
    }
    int Media_GetNumberOfFrames() override { return 100; }
    int Media_GetCurrentFrameIndex() override { return frame; }
    void Media_SetCurrentFrameIndex(int index) override { frame = index; }

    std::vector<std::pair<unsigned int, int>>& opened;
    int frame = 0;
};

//! Every playlist test starts from fresh singletons, with the message boxes recorded. The real
//! media controller loads the items: one without a local file only becomes current, and a
//! local ".pdf" file opens through a recording back end (`loads`: item and frame).
class PlaylistTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetAll();
        ASSERT_TRUE(folder.isValid());
        MessageBoxes::SetRecordingForTests(true);
        SetPdfBackEndForTests([this]() -> MediaBase* { return new RecordingMedia(loads); });
    }
    void TearDown() override {
        MessageBoxes::SetRecordingForTests(false);
        resetAll();
    }

    static void resetAll() {
        // The transfers go first: a download they started reads the playlist's items.
        DownloadController::instance.reset();
        UploadController::instance.reset();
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
};
