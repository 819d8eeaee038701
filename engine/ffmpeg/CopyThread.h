#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace vl {
namespace ffmpeg {

//! One thread that runs jobs in the order they were given: the movie reader copies decoded
//! pictures into images on it while its own thread goes on decoding. The destructor runs the
//! jobs still queued, then joins the thread.
class CopyThread {
public:
    CopyThread();
    ~CopyThread();
    CopyThread(const CopyThread&) = delete;
    CopyThread& operator=(const CopyThread&) = delete;

    void push(std::function<void()>);

private:
    void _run();

    std::mutex _mutex;
    std::condition_variable _condition;
    std::deque<std::function<void()>> _jobs;
    bool _stopped = false;
    std::thread _thread;
};

} // namespace ffmpeg
} // namespace vl
