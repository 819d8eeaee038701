/*
 * Runs queued jobs on one worker thread: push appends a job under the mutex and wakes _run, which
 * calls it with the mutex released.
 */
#include "engine/ffmpeg/CopyThread.h"

namespace vl {
namespace ffmpeg {

CopyThread::CopyThread()
    : _thread([this] { _run(); }) {}

CopyThread::~CopyThread() {
    {
        std::unique_lock<std::mutex> lock(_mutex);
        _stopped = true;
    }
    _condition.notify_one();
    _thread.join();
}

void CopyThread::push(std::function<void()> job, bool urgent) {
    {
        std::unique_lock<std::mutex> lock(_mutex);
        (urgent ? _urgentJobs : _jobs).push_back(std::move(job));
    }
    _condition.notify_one();
}

void CopyThread::_run() {
    while (true) {
        std::function<void()> job;
        {
            std::unique_lock<std::mutex> lock(_mutex);
            _condition.wait(lock,
                            [this] { return _stopped || !_jobs.empty() || !_urgentJobs.empty(); });
            // Chosen again for each job, so an urgent one waits at most for the job now running.
            auto& jobs = !_urgentJobs.empty() ? _urgentJobs : _jobs;
            // Both queues are empty here only after a stop.
            if (jobs.empty()) {
                return;
            }
            job = std::move(jobs.front());
            jobs.pop_front();
        }
        job();
    }
}

} // namespace ffmpeg
} // namespace vl
