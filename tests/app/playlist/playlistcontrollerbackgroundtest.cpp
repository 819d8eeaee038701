#include "tests/app/playlist/playlistviewtestsupport.h"

#include "app/core/filetransferaccount.h"
#include "app/media/mediacontroller.h"
#include "app/playlist/playlistdialog.h"
#include "app/playlist/playlisttable.h"
#include "app/transfer/downloadcontroller.h"
#include "app/transfer/filetransferdownloadauthdialog.h"
#include "tests/app/media/pdffixtures.h"
#include "tests/app/session/vexasentrecorder.h"

#include <engine/core/Image.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

namespace {

using Ids = std::vector<unsigned int>;

class PlaylistBackground : public PlaylistTest {
protected:
    //! A local item, so that auto-save has something to keep.
    void addLocalItem() { add(writeFile("local.mov", 1)); }

    static QString autoSaveFile() {
        return QString::fromStdString(GetVexaController()->GetAutoSaveSessionName());
    }
};

std::shared_ptr<vl::image::Image> image() {
    return vl::image::Image::create(vl::image::Info(4, 4, vl::image::PixelType::RGBA_U8));
}

TEST(FrameCache, KeepsTheLastTwentyFirstInFirstOut) {
    FrameCache cache(20);
    std::vector<std::shared_ptr<vl::image::Image>> images;
    for (int i = 0; i < 21; ++i) {
        images.push_back(image());
    }
    for (int i = 0; i < 20; ++i) {
        cache.insert(i, 0, images[i]);
    }
    // Storing the oldest again replaces its image but does not save it from eviction.
    cache.insert(0, 0, images[20]);
    EXPECT_EQ(images[20], cache.get(0, 0));
    cache.insert(QString("asset"), 7, images[0]);
    EXPECT_EQ(20, cache.size());
    EXPECT_FALSE(cache.get(0, 0));
    EXPECT_EQ(images[1], cache.get(1, 0));
    EXPECT_EQ(images[0], cache.get(QString("asset"), 7));
    // A movie id is never found under a text key, and frames are part of the key.
    cache.insert(5, 3, images[5]);
    EXPECT_FALSE(cache.get(QString("5"), 3));
    EXPECT_FALSE(cache.get(5, 4));
}

TEST_F(PlaylistBackground, AutoSavesOncePerChangeAndRetriesAFailedWrite) {
    ApplicationState* state = GetApplicationState();
    state->autoSaveMode = 1;
    // A file where the auto-save folder should go makes every write fail (even for root).
    const QString blocked = folder.filePath("blocked");
    writeFile("blocked", 1, 8);
    state->autoSaveFolder = blocked.toStdString();
    addLocalItem();
    PlaylistController* playlist = GetPlaylistController();
    playlist->AutoSaveTimeout();

    QFile::remove(blocked);
    const QString saved = autoSaveFile();
    EXPECT_FALSE(QFile::exists(saved));
    // The failed write was not taken for a saved state: the next tick writes.
    playlist->AutoSaveTimeout();
    ASSERT_TRUE(QFile::exists(saved));
    EXPECT_EQ(GetVexaController()->SaveSessionToText(),
              mirelo::apptest::readTextFile(saved).toUtf8());

    // Unchanged: not written again.
    QFile::remove(saved);
    playlist->AutoSaveTimeout();
    EXPECT_FALSE(QFile::exists(saved));
    // Changed: written.
    add("/nowhere/second.mov");
    playlist->AutoSaveTimeout();
    EXPECT_TRUE(QFile::exists(saved));
}

TEST_F(PlaylistBackground, AutoSaveNeedsItsModeAndALocalFile) {
    ApplicationState* state = GetApplicationState();
    state->autoSaveFolder = folder.filePath("saves").toStdString();
    PlaylistController* playlist = GetPlaylistController();
    PlaylistController::AddMovieArgs service("/nowhere/asset.mov");
    service.mireloAssetId = "asset";
    playlist->AddMovie(service);
    const QString saved = autoSaveFile();
    struct Case {
        int mode;
        bool inSession;
        bool local;
        bool written;
    };
    for (const Case& c : std::vector<Case>{{1, false, false, false},
                                           {0, true, true, false},
                                           {2, false, true, false},
                                           {2, true, true, true}}) {
        if (c.local && !playlist->HasLocalFiles()) {
            addLocalItem();
        }
        state->autoSaveMode = c.mode;
        GetVexa()->inSession = c.inSession;
        playlist->AutoSaveTimeout();
        EXPECT_EQ(c.written, QFile::exists(saved)) << c.mode << c.inSession << c.local;
    }
}

TEST_F(PlaylistBackground, AutoSaveIntervalIsInMinutesAndAtLeastOne) {
    PlaylistController* playlist = GetPlaylistController();
    for (const auto& [minutes, interval] :
         std::vector<std::pair<int, int>>{{5, 300000}, {0, 60000}, {-3, 60000}}) {
        GetApplicationState()->autoSaveInterval = minutes;
        playlist->UpdateAutoSaveTimer();
        ASSERT_TRUE(playlist->GetAutoSaveTimer());
        EXPECT_EQ(interval, playlist->GetAutoSaveTimer()->interval());
        EXPECT_TRUE(playlist->GetAutoSaveTimer()->isActive());
    }
    EXPECT_EQ(30000, playlist->GetIntegrationTimer()->interval());
    EXPECT_TRUE(playlist->ThumbnailTickRuns());
}

//! Thumbnails are rendered by the items themselves: PDF pages need no OpenGL display.
class PlaylistThumbnails : public PlaylistViewTest {
protected:
    //! A one-page PDF; each width makes another file.
    std::string pdf(const QString& name, double width) {
        const QString path = folder.filePath(name);
        EXPECT_TRUE(writeQtPdf(path, {QSizeF(width, 180)}));
        return path.toStdString();
    }
};

TEST_F(PlaylistThumbnails, RendersOneThumbnailPerTickAndRefreshesThePanelOnceASecond) {
    PlaylistController* playlist = GetPlaylistController();
    playlist->StopThumbnailTick();
    PlayListDialog panel;
    // The first item added becomes current; it has no local file, so nothing renders it.
    const auto c = static_cast<unsigned int>(add("/nowhere/c.mov"));
    const auto a = static_cast<unsigned int>(add(pdf("a.pdf", 320)));
    const auto b = static_cast<unsigned int>(add(pdf("b.pdf", 240)));
    wait(150); // the panel's refresh for the adds
    int refreshes = 0;
    onTableRefresh(panel, [&refreshes] { ++refreshes; });
    playlist->AddThumbnailTask(999); // no such item: not queued
    playlist->AddThumbnailTask(a);
    playlist->AddThumbnailTask(a);
    playlist->AddThumbnailTask(b);
    const Ids queued = playlist->GetThumbnailTasks();
    Ids rendered;
    for (size_t i = 0; i < queued.size() + 2; ++i) {
        playlist->ThumbnailGenTimeOut();
        for (const unsigned int id : {a, b, c}) {
            if (!movie(static_cast<int>(id))->thumbnail.isNull() &&
                std::find(rendered.begin(), rendered.end(), id) == rendered.end()) {
                rendered.push_back(id);
            }
        }
        EXPECT_LE(rendered.size(), i + 1) << "one thumbnail per tick";
    }
    EXPECT_EQ((Ids{a, b}), rendered);
    EXPECT_EQ(2, movie(static_cast<int>(a))->type) << "the PDF page was read";
    EXPECT_TRUE(playlist->GetThumbnailTasks().empty());
    EXPECT_EQ(0, refreshes);
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 1300) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    EXPECT_EQ(1, refreshes) << "the panel shows the new thumbnails once";
    // The rows with the two rendered pages, for a person to look at.
    panel.resize(800, 400);
    QDir().mkpath(MIRELO_TEST_OUTPUT);
    EXPECT_TRUE(panel.grab().toImage().save(QString(MIRELO_TEST_OUTPUT) +
                                            "/playlist_background_thumbnails.png"));
}

TEST_F(PlaylistThumbnails, WaitWhileALoadAwaitsItsFirstFrameAndShowOneItMadeMeanwhile) {
    PlaylistController* playlist = GetPlaylistController();
    playlist->StopThumbnailTick();
    PlayListDialog panel;
    add("/nowhere/c.mov"); // the current item, which nothing renders
    const auto a = static_cast<unsigned int>(add(pdf("a.pdf", 320)));
    const auto b = static_cast<unsigned int>(add(pdf("b.pdf", 240)));
    wait(150);
    int refreshes = 0;
    onTableRefresh(panel, [&refreshes] { ++refreshes; });
    // The adds queued both items.
    const Ids queued = playlist->GetThumbnailTasks();
    ASSERT_EQ(a, queued.front());

    // A load waits for its first frame: the queue keeps its tasks and renders nothing.
    auto waiting = std::make_shared<int>(0);
    GetMediaController()->firstFrameWait = waiting;
    ASSERT_TRUE(GetMediaController()->ThumbnailsWaitForFirstFrame());
    for (int i = 0; i < 3; ++i) {
        playlist->ThumbnailGenTimeOut();
    }
    EXPECT_EQ(queued, playlist->GetThumbnailTasks());
    EXPECT_TRUE(movie(static_cast<int>(a))->thumbnail.isNull());
    EXPECT_TRUE(movie(static_cast<int>(b))->thumbnail.isNull());

    // Meanwhile the load made the thumbnail of its own item; once the wait is over the queue
    // goes on, and the panel shows that thumbnail too.
    movie(static_cast<int>(a))->GenerateThumbnail();
    ASSERT_FALSE(movie(static_cast<int>(a))->thumbnail.isNull());
    waiting.reset();
    EXPECT_FALSE(GetMediaController()->ThumbnailsWaitForFirstFrame());
    playlist->ThumbnailGenTimeOut();
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 1300) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    EXPECT_EQ(1, refreshes) << "the thumbnail the load made is shown";
    for (size_t i = 1; i < queued.size(); ++i) {
        playlist->ThumbnailGenTimeOut();
    }
    EXPECT_FALSE(movie(static_cast<int>(b))->thumbnail.isNull());
    EXPECT_TRUE(playlist->GetThumbnailTasks().empty());
}

std::shared_ptr<FileTransferAccount> account(const QString& url) {
    auto out = std::make_shared<FileTransferAccount>();
    out->url = QUrl(url);
    return out;
}

TEST_F(PlaylistBackground, TriesTypedCredentialsOnceThenAsks) {
    PlaylistController* playlist = GetPlaylistController();
    // The main window's prompt of refused downloads, which the playlist finds while it lives.
    FileTransferDownloadAuthDialog prompt;
    playlist->AddPasswordAndUserNameToTempStore({"ann", "pw"}, QUrl("https://files.example.com"));

    auto refused = account("https://files.example.com/a.mov");
    EXPECT_EQ(1, playlist->AuthenticateDownloadTransfer(1, refused));
    EXPECT_EQ("ann", refused->sessionUserName);
    EXPECT_EQ("pw", refused->sessionPassword);
    // The credentials stay out of the URL, which is sent to peers and logged.
    EXPECT_TRUE(refused->url.userName().isEmpty());
    EXPECT_TRUE(refused->url.password().isEmpty());
    EXPECT_FALSE(prompt.isVisible());

    EXPECT_EQ(2, playlist->AuthenticateDownloadTransfer(1, refused));
    EXPECT_TRUE(prompt.isVisible());
    ASSERT_EQ(1u, prompt.accountsToAuthenticate.size());
    // Another refused item of the same server (scheme, host and port), the typed pair tried:
    // it waits in the same prompt.
    auto second = account("https://files.example.com/b");
    second->authenticationAttempts = 1;
    EXPECT_EQ(2, playlist->AuthenticateDownloadTransfer(2, second));
    EXPECT_EQ(2u, prompt.accountsToAuthenticate.size());
    // Another host while the prompt shows this one: failed.
    auto elsewhere = account("https://other.example.com/c.mov");
    elsewhere->authenticationAttempts = 1;
    EXPECT_EQ(0, playlist->AuthenticateDownloadTransfer(3, elsewhere));
    // No upload prompt: failed.
    auto upload = account("https://other.example.com/c.mov");
    upload->authenticationAttempts = 1;
    EXPECT_EQ(0, playlist->AuthenticateUploadTransfer(3, upload));
}

TEST_F(PlaylistBackground, KeepsCredentialsPerSchemeHostPortAndUser) {
    PlaylistController* playlist = GetPlaylistController();
    playlist->AddPasswordAndUserNameToTempStore({"ann", "tls"}, QUrl("https://h.example.com"));
    playlist->AddPasswordAndUserNameToTempStore({"bob", "ftp"}, QUrl("ftp://h.example.com:2121"));
    struct Case {
        QString url;
        bool found;
        QString password;
    };
    for (const Case& c : std::vector<Case>{{"https://h.example.com/x", true, "tls"},
                                           {"https://h.example.com:443/x", true, "tls"},
                                           {"https://ann@h.example.com/x", true, "tls"},
                                           {"https://eve@h.example.com/x", false, ""},
                                           // Never from a TLS connection to a plain one.
                                           {"http://h.example.com/x", false, ""},
                                           {"https://h.example.com:8443/x", false, ""},
                                           {"ftp://h.example.com:2121/x", true, "ftp"},
                                           {"ftp://h.example.com/x", false, ""},
                                           {"https://H2.example.com/x", false, ""}}) {
        UserNamePasswordRecord record;
        EXPECT_EQ(c.found, playlist->GetPasswordAndUserNameFromTempStore(record, QUrl(c.url)))
            << c.url.toStdString();
        EXPECT_EQ(c.password, record.password) << c.url.toStdString();
    }
}

TEST_F(PlaylistBackground, RelocatesAnItemAndStartsOnlyWebDownloads) {
    VexaSentRecorder sent;
    // The download controller records every item it is asked to download.
    const std::vector<unsigned int>& downloads = GetDownloadController()->requested;
    PlaylistController* playlist = GetPlaylistController();
    Movie* item = movie(add("/nowhere/a.mov"));
    std::string ftp = "ftp://files.example.com/a.mov";
    playlist->RelocateMovie(*item, ftp);
    EXPECT_TRUE(downloads.empty());
    EXPECT_EQ(ftp, item->sourceFilePath);
    ASSERT_TRUE(item->fileTransferAccount);

    GetVexa()->inSession = true;
    // An address that refuses at once: the download the controller starts ends there.
    std::string https = "https://127.0.0.1:9/a.mov?sig=1";
    item->downloading = true;
    playlist->RelocateMovie(*item, https);
    EXPECT_TRUE(downloads.empty());
    item->downloading = false;
    playlist->RelocateMovie(*item, https);
    EXPECT_EQ((Ids{item->id}), downloads);
    // The download's start tells the session's participants the user's status.
    EXPECT_EQ((std::vector<std::string>{"SetFileTransferAccountRelocate", "SvrSetUserData",
                                        "SetFileTransferAccountRelocate"}),
              sent.commands());

    item->fileTransferAccount->encryptFileOnSave = true;
    playlist->RelocateMovie(*item, https);
    EXPECT_EQ("SetFileTransferAccount", sent.commands().back());
    item->uploading = true;
    std::string ignored = "https://elsewhere.example.com/b.mov";
    playlist->RelocateMovie(*item, ignored);
    EXPECT_EQ(https, item->sourceFilePath);
}

TEST_F(PlaylistBackground, TheIntegrationTimerRenewsTheServiceToken) {
    int renewals = 0;
    GetPlaylistHooks().checkAndRefreshAuthToken = [&renewals] { ++renewals; };
    GetPlaylistController()->IntegrationTimeoutUpdate();
    EXPECT_EQ(1, renewals);
}

} // namespace
