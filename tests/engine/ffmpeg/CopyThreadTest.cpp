// The movie reader's copy thread: jobs run in the order given, the urgent ones (frames asked
// for) before the others (frames decoded on the way to them), and none is lost at the end.
#include "engine/ffmpeg/CopyThread.h"

#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <vector>

TEST(FFmpegCopyThread, RunsUrgentJobsFirstAndEveryJobBeforeItEnds) {
    std::vector<int> order;
    std::mutex mutex;
    auto record = [&](int value) {
        return [&order, &mutex, value] {
            std::lock_guard<std::mutex> lock(mutex);
            order.push_back(value);
        };
    };
    {
        vl::ffmpeg::CopyThread thread;
        // The first job holds the thread until the others are queued.
        std::promise<void> release;
        auto released = release.get_future().share();
        std::promise<void> started;
        thread.push([&started, released] {
            started.set_value();
            released.wait();
        });
        started.get_future().wait();
        thread.push(record(1));
        thread.push(record(2));
        thread.push(record(10), true);
        thread.push(record(3));
        thread.push(record(11), true);
        release.set_value();
    }
    EXPECT_EQ((std::vector<int>{10, 11, 1, 2, 3}), order);
}
