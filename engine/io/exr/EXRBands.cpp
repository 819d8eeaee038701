#include "engine/io/exr/EXRPrivate.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <thread>

namespace vl {
namespace exr {

namespace {

//! The band threads and their queue, first in first out.
class BandQueue {
public:
    static BandQueue& get() {
        // Never destroyed: a reader may still decode while the program's statics go.
        static BandQueue* queue = new BandQueue;
        return *queue;
    }

    size_t getThreadCount() const { return _threadCount; }

    void run(const std::vector<std::function<void()>>& jobs) {
        std::vector<std::future<void>> done;
        done.reserve(jobs.size());
        {
            std::unique_lock<std::mutex> lock(_mutex);
            if (_threads.empty()) {
                for (size_t i = 0; i < _threadCount; ++i) {
                    _threads.emplace_back([this] { _run(); });
                    _threads.back().detach();
                }
            }
            for (const auto& job : jobs) {
                _tasks.emplace_back(job);
                done.push_back(_tasks.back().get_future());
            }
        }
        _wake.notify_all();
        // Every band is waited for before the first error is given: the bands write into the
        // caller's image.
        std::exception_ptr error;
        for (auto& i : done) {
            try {
                i.get();
            } catch (...) {
                if (!error) {
                    error = std::current_exception();
                }
            }
        }
        if (error) {
            std::rethrow_exception(error);
        }
    }

private:
    BandQueue()
        : _threadCount(std::max(std::thread::hardware_concurrency(), 1U)) {}

    void _run() {
        while (true) {
            std::packaged_task<void()> task;
            {
                std::unique_lock<std::mutex> lock(_mutex);
                _wake.wait(lock, [this] { return !_tasks.empty(); });
                task = std::move(_tasks.front());
                _tasks.pop_front();
            }
            task();
        }
    }

    const size_t _threadCount;
    std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<std::packaged_task<void()>> _tasks;
    std::vector<std::thread> _threads;
};

} // namespace

size_t getBandThreadCount() {
    return BandQueue::get().getThreadCount();
}

void runBands(const std::vector<std::function<void()>>& jobs) {
    BandQueue::get().run(jobs);
}

} // namespace exr
} // namespace vl
