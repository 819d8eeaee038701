/*
 * Runs external encoder commands one at a time and reports each run on its playlist item and in
 * the uploader dialog. enqueue() appends a task and starts it if nothing is running; startNext()
 * takes the oldest task and launches it, and the process signals lead back to startNext() until
 * the queue is empty. The running flag and movieIndex describe the current run and must be set
 * before the process starts, because the signal handlers rely on them.
 */
#include "app/core/applicationstate.h"
#include "app/core/filelog.h"
#include "app/media/movie.h"
#include "app/mirelo/mirelobulkuploaderdialog.h"
#include "app/playlist/playlistcontroller.h"

#include <QFileInfo>
#include <QMetaObject>

namespace {

constexpr const char* kLog = "mirelo.txt";

bool logging() {
    return GetApplicationState()->mireloEnableLogging;
}

//! Writes the item's transfer fields under the playlist lock; an id that names no item changes
//! nothing.
void setItemStatus(unsigned int id, const QString& status, bool failed) {
    PlaylistController* playlist = GetPlaylistController();
    playlist->Lock();
    if (playlist->MovieIndexIsValid(id)) {
        Movie* item = playlist->GetMovie(id);
        item->transferStatusText = status;
        // A failure also drops the asset id and the publishing mark, so the item no longer counts
        // as being published.
        if (failed) {
            item->transferStatusIsError = true;
            item->mireloAssetId.clear();
            item->mireloPublishing = false;
        }
    }
    playlist->UnLock();
}

} // namespace

EncoderProcessManager::EncoderProcessManager(QObject* parent)
    : QObject(parent) {
    connect(&process, &QProcess::finished, this, &EncoderProcessManager::onProcessFinished);
    connect(&process, &QProcess::errorOccurred, this, &EncoderProcessManager::onErrorOccurred);
    connect(&process, &QProcess::readyReadStandardOutput, this,
            [this] { readChannel(QProcess::StandardOutput, "Encoder stdout: "); });
    connect(&process, &QProcess::readyReadStandardError, this,
            [this] { readChannel(QProcess::StandardError, "Encoder stderr: "); });
}

EncoderProcessManager::~EncoderProcessManager() {
    // Disconnecting first keeps the kill below from reaching onProcessFinished(), which would
    // start the next task in an object being destroyed.
    process.disconnect(this);
    if (QProcess::NotRunning != process.state()) {
        process.kill();
        process.waitForFinished(3000);
    }
}

void EncoderProcessManager::readChannel(QProcess::ProcessChannel channel, const char* label) {
    // readAll() reads only the selected channel. The output is taken even with logging off, so it
    // does not pile up in the process's buffer.
    process.setReadChannel(channel);
    const QByteArray output = process.readAll();
    if (logging()) {
        FileLog::Get()->LogToNamedFile(kLog, QString(label) + QString::fromUtf8(output));
    }
}

bool EncoderProcessManager::enqueue(QString& program, QList<QString>& arguments,
                                    unsigned int movieIndex) {
    if (logging()) {
        FileLog::Get()->LogToNamedFile(kLog, "Encoder command: " + program);
    }
    if (!QFileInfo(program).isFile()) {
        setItemStatus(movieIndex, tr("Error missing encoder"), true);
        if (auto* dialog = qobject_cast<MireloBulkUploaderDialog*>(parent())) {
            dialog->updateUserInterface();
        }
        return false;
    }
    // From here true means queued, not encoded: a later failure shows only in the item's status.
    queue.append({program, arguments, movieIndex});
    if (!running) {
        startNext();
    }
    return true;
}

void EncoderProcessManager::startNext() {
    if (queue.isEmpty()) {
        program.clear();
        arguments.clear();
        movieIndex = -1;
        running = false;
        return;
    }
    // Set before start(), since a launch failure may be signalled from inside that call and
    // onErrorOccurred() ignores errors while nothing is running.
    running = true;
    const ProcessTask task = queue.takeFirst();
    program = task.program;
    arguments = task.arguments;
    movieIndex = static_cast<int>(task.movieIndex);
    setItemStatus(task.movieIndex, tr("Generating proxy"), false);
    if (auto* dialog = qobject_cast<MireloBulkUploaderDialog*>(parent())) {
        dialog->updateUserInterface();
    }
    // Read-only: the tool's stdin is closed, it never waits for input.
    process.start(program, arguments, QIODevice::ReadOnly);
}

void EncoderProcessManager::failRun() {
    setItemStatus(static_cast<unsigned int>(movieIndex), tr("Error generating proxy"), true);
    if (auto* dialog = qobject_cast<MireloBulkUploaderDialog*>(parent())) {
        dialog->updateUserInterface();
    }
}

void EncoderProcessManager::onProcessFinished(int exitCode, QProcess::ExitStatus status) {
    if (!running) {
        return;
    }
    // A crashed tool may leave exit code 0: only a normal exit with 0 is a finished proxy.
    if (0 != exitCode || QProcess::NormalExit != status) {
        failRun();
    } else {
        const auto id = static_cast<unsigned int>(movieIndex);
        setItemStatus(id, tr("Generating proxy complete"), false);
        if (auto* dialog = qobject_cast<MireloBulkUploaderDialog*>(parent())) {
            dialog->updateLoadingProgress(id);
            dialog->proxyGenComplete(id);
        }
    }
    // Reached after success and failure alike, so one failed proxy does not hold up the rest of
    // the queue.
    startNext();
}

void EncoderProcessManager::onErrorOccurred(QProcess::ProcessError error) {
    // A program that cannot be started sends no finished signal: the run fails here, and the
    // next one starts once the process object has left this signal.
    if (QProcess::FailedToStart != error || !running) {
        return;
    }
    failRun();
    // Until the queued call runs, running stays true, so an enqueue() in between only appends its
    // task.
    QMetaObject::invokeMethod(
        this, [this] { startNext(); }, Qt::QueuedConnection);
}
