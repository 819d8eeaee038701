#include "engine/io/exr/EXRPrivate.h"

#include <algorithm>
#include <condition_variable>
#include <atomic>
#include <map>
#include <future>
#include <mutex>
#include <thread>

namespace vl {
namespace exr {

namespace {

//! The band threads and their queue, in the order the frames' reads began, each frame's bands
//! in turn.
class BandQueue {
public:
    static BandQueue& get() {
        // Never destroyed: a reader may still decode while the program's statics go.
        static BandQueue* queue = new BandQueue;
        return *queue;
    }

    size_t getThreadCount() const { return _threadCount; }

    size_t getQueued() {
        std::unique_lock<std::mutex> lock(_mutex);
        return _tasks.size();
    }

    void run(const std::vector<std::function<void()>>& jobs, uint64_t order) {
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
                auto i = _tasks.emplace(order, std::packaged_task<void()>(job));
                done.push_back(i->second.get_future());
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
                task = std::move(_tasks.begin()->second);
                _tasks.erase(_tasks.begin());
            }
            task();
        }
    }

    const size_t _threadCount;
    std::mutex _mutex;
    std::condition_variable _wake;
    //! By the order of their frame's read; a frame's bands keep the order they came in.
    std::multimap<uint64_t, std::packaged_task<void()>> _tasks;
    std::vector<std::thread> _threads;
};

} // namespace

size_t getBandThreadCount() {
    return BandQueue::get().getThreadCount();
}

size_t getQueuedBandCount() {
    return BandQueue::get().getQueued();
}

uint64_t takeBandOrder() {
    static std::atomic<uint64_t> next{0};
    return next++;
}

void runBands(const std::vector<std::function<void()>>& jobs, uint64_t order) {
    BandQueue::get().run(jobs, order);
}

} // namespace exr
} // namespace vl
