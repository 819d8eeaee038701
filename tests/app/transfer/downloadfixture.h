/*
 * Gives download tests a clean start and the helpers they share. DownloadTest resets the global
 * controllers, hooks and state before and after each test, then points downloads at a folder
 * inside the test's own temporary one. Tests make a source file, put it on a local server, wrap
 * its URL in a playlist item and wait for a condition. RecordingDelegate serves tests that drive a
 * download engine without the controller: it supplies the output file and keeps the outcome in
 * public fields.
 */
#pragma once

// The download tests' world: fresh controllers, state and hooks, a download folder of the
// case's own, and playlist items whose transfer account points at a local file server.

#include "app/core/applicationcontroller.h"
#include "app/core/applicationhooks.h"
#include "app/core/applicationstate.h"
#include "app/core/filetransferaccount.h"
#include "app/media/mediacontroller.h"
#include "app/media/movie.h"
#include "app/playlist/playlistcontroller.h"
#include "app/playlist/playlisthooks.h"
#include "app/transfer/downloadcontroller.h"
#include "app/transfer/downloadengine.h"
#include "app/transfer/transferaccountkinds.h"
#include "app/viewer/comparecontroller.h"
#include "tests/fakes/rangefileserver.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace downloadtest {

using mirelo::test::RangeFault;
using mirelo::test::RangeFileServer;

constexpr qint64 kMiB = 1024 * 1024;

//! A delegate that writes into a file of its own and records how the engine ended.
class RecordingDelegate : public MultipartDownloadDelegate {
public:
    explicit RecordingDelegate(QString path)
        : _path(std::move(path)) {}

    // The engine gets an open file that this delegate deletes again in mpFinished() or mpFailed(),
    // so no other code may delete it. A null result tells the engine that the file could not be
    // made.
    QFile* mpOpenOutputFile(unsigned int, const QByteArray&) override {
        auto* file = new QFile(_path);
        if (!file->open(QIODevice::ReadWrite | QIODevice::Truncate)) {
            delete file;
            return nullptr;
        }
        return file;
    }
    qint64 mpWriteOrdered(unsigned int, QFile* file, const char* data, qint64 length) override {
        // A short write counts as a failure too, so the result is either the full length or -1.
        return file->write(data, length) == length ? length : -1;
    }
    void mpProgress(unsigned int, qint64 received, qint64 total) override {
        progress.append({received, total});
    }
    void mpFinished(unsigned int, QFile* file) override {
        delete file;
        finished = true;
    }
    void mpFailed(unsigned int, QFile* file, int code_, bool, const QString& text) override {
        // Deleting a null pointer does nothing, so a failure before the file was opened needs no
        // case of its own.
        delete file;
        failed = true;
        code = code_;
        message = text;
    }
    bool mpAbortRequested(unsigned int) override { return false; }

    bool ended() const { return finished || failed; }

    bool finished = false;
    bool failed = false;
    // Stays -1 unless mpFailed() reports a code.
    int code = -1;
    QString message;
    QList<QPair<qint64, qint64>> progress; //!< (received, total) of every report

private:
    QString _path;
};

class DownloadTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to come first: run later, it would wipe the hook and the download folder set below.
        resetAll();
        InstallTransferAccountKinds();
        // Swallows messages, so that no test waits for someone to close one.
        GetApplicationHooks().showMessage = [](const QString&, const QString&) {};
        GetApplicationState()->downloadFolder = (folder / "downloads").string();
        QDir().mkpath(downloadFolder());
    }
    void TearDown() override { resetAll(); }

    static void resetAll() {
        // The download controller goes first, while the playlist, hooks and state that its running
        // transfers may still use exist.
        DownloadController::instance.reset();
        ResetCompareControllerForTests();
        ResetMediaControllerForTests();
        ResetPlaylistControllerForTests();
        ResetPlaylistHooksForTests();
        ResetApplicationHooksForTests();
        ResetApplicationStateForTests();
    }

    static bool waitFor(const std::function<bool()>& condition, int timeoutMs = 10000) {
        return mirelo::test::waitUntil(condition, timeoutMs);
    }

    QString downloadFolder() const {
        return QString::fromStdString((folder / "downloads").string());
    }
    //! The files the download folder holds.
    QStringList filesDownloaded() const { return QDir(downloadFolder()).entryList(QDir::Files); }

    //! A file of `size` pseudo-random bytes in the case's folder.
    QString sourceFile(const QString& name, qint64 size) const {
        const QString path = QString::fromStdString((folder / name.toStdString()).string());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // Seeded with the size, so a file's content is the same in every run, and two files of
        // equal size hold equal bytes.
        QRandomGenerator random(static_cast<quint32>(size));
        QByteArray block(static_cast<qsizetype>(std::min<qint64>(size, kMiB)), Qt::Uninitialized);
        for (qint64 left = size; left > 0; left -= block.size()) {
            for (qsizetype i = 0; i < block.size(); i += 4) {
                const quint32 word = random.generate();
                // The last word is cut to fit: a block of 10 bytes takes 4, 4 and 2.
                std::memcpy(block.data() + i, &word, std::min<qsizetype>(4, block.size() - i));
            }
            // The block is refilled each round and the last write is shortened. 2.5 MiB are
            // written as 1, 1 and 0.5 MiB, and a size of 0 leaves an empty file.
            file.write(block.constData(), std::min<qint64>(left, block.size()));
        }
        return path;
    }

    static QByteArray sha256(const QString& path) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            // A file that cannot be opened gives an empty array, which differs from the hash of an
            // empty file.
            return {};
        }
        QCryptographicHash hash(QCryptographicHash::Sha256);
        hash.addData(&file);
        return hash.result().toHex();
    }

    //! A playlist item downloaded from `url` through a plain account.
    static Movie* remoteItem(const std::string& name, const QString& url) {
        Movie* movie = GetPlaylistController()->NewMovie(url.toStdString(), name);
        // Each item gets an account of its own, so a test can set autoDelete or encryption on it
        // without touching other items. The playlist controller made the item, so callers do not
        // delete the pointer.
        auto account = std::make_shared<FileTransferAccount>();
        account->url = QUrl(url);
        account->scheme = account->url.scheme();
        movie->fileTransferAccount = account;
        return movie;
    }

    mirelo::test::TempDir folder;
};

} // namespace downloadtest
