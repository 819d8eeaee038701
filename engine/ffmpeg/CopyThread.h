#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace vl {
namespace ffmpeg {

//! One thread that runs jobs in the order they were given, the urgent ones first: the movie
//! reader copies decoded pictures into images on it while its own thread goes on decoding,
//! the pictures asked for before those decoded on the way to them. The destructor runs the
//! jobs still queued, then joins the thread.
class CopyThread {
public:
    CopyThread();
    ~CopyThread();
    CopyThread(const CopyThread&) = delete;
    CopyThread& operator=(const CopyThread&) = delete;

    void push(std::function<void()>, bool urgent = false);

private:
    void _run();

    std::mutex _mutex;
    std::condition_variable _condition;
    std::deque<std::function<void()>> _jobs;
    std::deque<std::function<void()>> _urgentJobs;
    bool _stopped = false;
    std::thread _thread;
};

} // namespace ffmpeg
} // namespace vl
