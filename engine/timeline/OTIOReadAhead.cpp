// A timeline file read ahead of its open, on a thread of its own.
#include "engine/timeline/TimelinePrivate.h"

#include "engine/core/FileInfo.h"
#include "engine/core/String.h"
#include "engine/otio/TypeRegistry.h"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace otio = opentimelineio;

namespace vl {
namespace timeline {

namespace {

struct ReadAhead {
    std::mutex mutex;
    std::condition_variable changed;
    //! The thread of the read under way or ended; not joinable when there is none.
    std::thread thread;
    //! Whether the file to read is known yet, and its name (empty for none).
    bool named = false;
    std::string name;
    //! Whether the read has ended, and what it gave (nothing when it failed or the file
    //! changed while it was read).
    bool done = false;
    otio::SerializableObject::Retainer<otio::Timeline> timeline;
    std::optional<file::FileIdentity> stamp;

    ~ReadAhead() {
        if (thread.joinable()) {
            thread.join();
        }
    }
};

ReadAhead& readAhead() {
    // The type registry a read uses is made first, so that it outlives a read still under way
    // when the program ends.
    otio::TypeRegistry::instance();
    static ReadAhead out;
    return out;
}

} // namespace

void readOTIOAhead(std::function<file::Path()> find) {
    releaseOTIOReadAhead();
    ReadAhead& ahead = readAhead();
    std::lock_guard<std::mutex> lock(ahead.mutex);
    ahead.named = false;
    ahead.name.clear();
    ahead.done = false;
    ahead.timeline = nullptr;
    ahead.stamp.reset();
    ahead.thread = std::thread([&ahead, find = std::move(find)] {
        std::string name;
        try {
            const file::Path path = find();
            if (".otio" == string::toLower(path.getExtension())) {
                name = path.get();
            }
        } catch (const std::exception&) {
            name.clear();
        }
        {
            std::lock_guard<std::mutex> lock(ahead.mutex);
            ahead.named = true;
            ahead.name = name;
        }
        ahead.changed.notify_all();
        otio::SerializableObject::Retainer<otio::Timeline> timeline;
        std::optional<file::FileIdentity> stamp;
        if (!name.empty()) {
            // Only a read that succeeded on a file that stayed as it was is kept: any other
            // open reads the file itself and meets its errors there (an exception too, such as
            // running out of memory).
            try {
                stamp = file::fileIdentity(name);
                otio::ErrorStatus status;
                otio::SerializableObject::Retainer<> object(
                    stamp ? otio::SerializableObject::from_json_file(name, &status) : nullptr);
                if (stamp && !otio::is_error(status) && file::fileIdentity(name) == stamp) {
                    timeline = dynamic_cast<otio::Timeline*>(object.value);
                }
            } catch (const std::exception&) {
                timeline = nullptr;
            }
        }
        {
            std::lock_guard<std::mutex> lock(ahead.mutex);
            ahead.done = true;
            ahead.timeline = timeline;
            ahead.stamp = stamp;
            // The open that takes it holds the only reference.
            timeline = nullptr;
        }
        ahead.changed.notify_all();
    });
}

void releaseOTIOReadAhead() {
    ReadAhead& ahead = readAhead();
    std::thread thread;
    otio::SerializableObject::Retainer<otio::Timeline> timeline;
    {
        std::lock_guard<std::mutex> lock(ahead.mutex);
        thread = std::move(ahead.thread);
    }
    // The read ends outside the lock, which it takes to hand its result over.
    if (thread.joinable()) {
        thread.join();
    }
    std::lock_guard<std::mutex> lock(ahead.mutex);
    timeline = std::move(ahead.timeline);
    ahead.timeline = nullptr;
    ahead.named = false;
    ahead.name.clear();
}

otio::SerializableObject::Retainer<otio::Timeline> takeOTIOReadAhead(const std::string& name) {
    ReadAhead& ahead = readAhead();
    std::unique_lock<std::mutex> lock(ahead.mutex);
    if (!ahead.thread.joinable()) {
        return nullptr;
    }
    ahead.changed.wait(lock, [&ahead] { return ahead.named; });
    if (ahead.name.empty() || ahead.name != name) {
        return nullptr;
    }
    ahead.changed.wait(lock, [&ahead] { return ahead.done; });
    otio::SerializableObject::Retainer<otio::Timeline> out = ahead.timeline;
    ahead.timeline = nullptr;
    // Taken once: a later open of the file reads it again.
    ahead.name.clear();
    if (out && file::fileIdentity(name) != ahead.stamp) {
        return nullptr;
    }
    return out;
}

} // namespace timeline
} // namespace vl
