/*
 * Draws sound waveforms on background threads, one for each request that can be set up, and stores
 * finished pictures on their playlist items. GenerateWaveFormForMovie copies what it needs under
 * the playlist lock, lists a thread and starts it. A thread that runs to its end takes itself off
 * the list, while TerminateAllWaveformThreads stops and removes those still on it. DeliverWaveForm
 * accepts a picture only while the item's index is valid.
 */
#include "app/media/mediacontroller.h"

#include "app/core/applicationstate.h"
#include "app/core/servicehooks.h"
#include "app/mainwindow/mainwindow.h"
#include "app/media/ffmpegwaveform.h"
#include "app/media/movie.h"
#include "app/playlist/playlistcontroller.h"

#include <QIcon>
#include <QThread>

#include <algorithm>

void MediaController::AddFormThread(QThread* thread) {
    std::lock_guard<std::recursive_mutex> lock(_waveformMutex);
    _waveformThreads.push_back(thread);
}

void MediaController::RemoveWaveFormThread(QThread* thread) {
    std::lock_guard<std::recursive_mutex> lock(_waveformMutex);
    const auto found = std::find(_waveformThreads.begin(), _waveformThreads.end(), thread);
    // A missing entry is ignored, because a thread can remove itself while
    // TerminateAllWaveformThreads still holds it in its copy of the list.
    if (found != _waveformThreads.end()) {
        _waveformThreads.erase(found);
    }
}

std::vector<QThread*> MediaController::GetWaveFormThreads() {
    std::lock_guard<std::recursive_mutex> lock(_waveformMutex);
    return _waveformThreads;
}

void MediaController::TerminateAllWaveformThreads() {
    // Never wait while holding the mutex: a finishing thread removes itself under it.
    const std::vector<QThread*> threads = GetWaveFormThreads();
    for (QThread* thread : threads) {
        if (thread->isRunning()) {
            // The request has to come before the wait, or the wait would last until the whole file
            // had been read and drawn.
            thread->requestInterruption();
            thread->wait();
        }
        RemoveWaveFormThread(thread);
    }
}

void MediaController::GenerateWaveFormForMovie(unsigned int item) {
    PlaylistController* playlist = GetPlaylistController();
    std::string path;
    bool encrypted = false;
    playlist->Lock();
    Movie* movie = playlist->GetMovie(item);
    // An invalid index leaves the path empty, which ends the call below once the lock is released.
    if (playlist->MovieIndexIsValid(item)) {
        path = movie->filePath.empty() ? movie->sourceFilePath : movie->filePath;
        encrypted = movie->ContainsEncryptedMedia();
    }
    playlist->UnLock();
    if (path.empty()) {
        return;
    }
    auto job = std::make_shared<FFmpegWaveForm>();
    // Set up on the calling thread, so a file that fails here never starts a thread.
    if (!job->SetupWaveFormImage(QString::fromStdString(path), encrypted)) {
        return;
    }
    const int preferred = GetApplicationState()->audioOnlyImageType;
    // The job belongs to the thread's task: it is released when the task ends, whether it ran
    // to the end or was stopped.
    QThread* thread = QThread::create([this, job, preferred, item]() mutable {
        if (job->ReadAudioData()) {
            // The style in use is drawn first so that it arrives soonest: a preference of 1 draws
            // 1 and then 0.
            const int first = preferred != 0 ? 1 : 0;
            job->GenerateWaveFormImage(first, item);
            if (!FFmpegWaveForm::StopRequested()) {
                job->GenerateWaveFormImage(1 - first, item);
            }
        }
        const bool stopped = FFmpegWaveForm::StopRequested();
        // Released before the thread leaves the list, so a thread that has removed itself no
        // longer holds a job.
        job.reset();
        // A stopped thread leaves its entry to TerminateAllWaveformThreads, which removes it after
        // waiting.
        if (!stopped) {
            RemoveWaveFormThread(QThread::currentThread());
        }
    });
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    // Listed before it starts, or a very short task could look for its entry before it was there
    // and leave it behind.
    AddFormThread(thread);
    thread->start(QThread::InheritPriority);
}

void MediaController::DeliverWaveForm(const QImage& picture, int style, unsigned int item) {
    if (MainWindow* window = getMainWindow(); window && window->closing) {
        return;
    }
    PlaylistController* playlist = GetPlaylistController();
    playlist->Lock();
    bool refresh = false;
    if (playlist->MovieIndexIsValid(item) && (style == 0 || style == 1)) {
        Movie* movie = playlist->GetMovie(item);
        movie->waveformImages[style] = picture;
        if (style == GetApplicationState()->audioOnlyImageType) {
            // The picture of the style in use is also the item's thumbnail, so the cached
            // thumbnails and the icon made from the earlier one are dropped with it.
            movie->thumbnail = picture;
            movie->cachedThumbnails.clear();
            movie->thumbnailIcon = QIcon();
            refresh = true;
        }
    }
    playlist->UnLock();
    // Called after the unlock, so the refresh does not run under the lock taken here.
    if (refresh && GetServiceHooks().refreshPlaylistAndCompare) {
        GetServiceHooks().refreshPlaylistAndCompare();
    }
}
