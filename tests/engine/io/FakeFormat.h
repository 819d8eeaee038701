/*
 * Stands in for a reader, a writer and a plugin, so that tests can drive the I/O base classes
 * without a real image format. The test and the reader share one log: the test sets the gate and
 * the failures there, and the reader counts each decode in it and then waits on its condition
 * variable until the gate is open. A decode held at a closed gate returns only after the test
 * opens it again. The writer just records what it is asked to write, and the plugin hands out null
 * readers and writers, leaving its name, extensions and write checks to be tested.
 */
#pragma once

#include "engine/io/SequenceIO.h"

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace mirelo::test {

//! What a fake reader saw, shared with the test.
struct FakeLog {
    // Guards the gate, the counters, the two sets of failing frames and the recorded calls. The
    // reader reads failInfo, failNamed and imageInfo without it, so those are to be set before
    // reading starts.
    std::mutex mutex;
    std::condition_variable cv;
    bool gateOpen = true;
    bool failInfo = false;
    //! Frames whose next read fails (once each).
    std::set<int> failOnce;
    //! Frames whose every read fails.
    std::set<int> failAlways;
    //! Whether the failure's message begins with the file name, as the formats' do.
    bool failNamed = false;
    //! Whether a frame whose file is not there fails, as the formats' readers do.
    bool failMissing = false;
    // Decodes that have started and not yet passed the gate. With the gate open, the mutex is held
    // from the increment to the decrement, so other threads see a count above zero, and maxActive
    // passes 1, only if decodes were held.
    int active = 0;
    int maxActive = 0;
    int reads = 0;
    std::vector<std::string> fileNames;
    // The pointers as passed in, null for a frame read by file name. The log doesn't own the
    // blocks.
    std::vector<const vl::file::MemoryRead*> blocks;
    vl::image::Info imageInfo = vl::image::Info(2, 2, vl::image::PixelType::L_U8);

    void setGate(bool open) {
        {
            // Changed under the mutex, so that a decode which has just found the gate closed can't
            // miss the notification before it sleeps.
            std::lock_guard<std::mutex> lock(mutex);
            gateOpen = open;
        }
        cv.notify_all();
    }

    //! Waits (generously) until the number of decodes running reaches the count.
    bool waitActive(int count) {
        // The count has to match exactly: waiting for 2 while 3 are held gives false after the 30
        // seconds.
        std::unique_lock<std::mutex> lock(mutex);
        return cv.wait_for(lock, std::chrono::seconds(30),
                           [this, count] { return active == count; });
    }
};

//! A reader whose decodes can be held at a gate and made to fail.
class FakeRead : public vl::io::ISequenceRead {
protected:
    FakeRead() = default;

public:
    // Called here and not left to a base destructor, because by then _log and the overrides of
    // this class are gone.
    ~FakeRead() override { _finish(); }

    static std::shared_ptr<FakeRead> create(const vl::file::Path& path,
                                            const std::vector<vl::file::MemoryRead>& memory,
                                            const vl::io::Options& options,
                                            const std::shared_ptr<vl::io::Cache>& cache,
                                            const std::shared_ptr<FakeLog>& log,
                                            const std::weak_ptr<vl::log::System>& logSystem = {}) {
        auto out = std::shared_ptr<FakeRead>(new FakeRead);
        // Set before _init, since the overrides use the log without a null check.
        out->_log = log;
        out->_init(path, memory, options, cache, logSystem);
        return out;
    }

    int64_t getStartFrame() const { return _startFrame; }
    int64_t getEndFrame() const { return _endFrame; }
    float getDefaultSpeed() const { return _defaultSpeed; }

protected:
    vl::io::Info _getInfo(const std::string& fileName, const vl::file::MemoryRead*) override {
        if (_log->failInfo) {
            throw std::runtime_error(_log->failNamed ? fileName + ": Incomplete file"
                                                     : std::string("Cannot open"));
        }
        vl::io::Info out;
        out.video.push_back(_log->imageInfo);
        // Both end frames are included, hence the + 1: frames 1 to 10 give a duration of 10.
        out.videoTime =
            opentime::TimeRange(opentime::RationalTime(_startFrame, _defaultSpeed),
                                opentime::RationalTime(_endFrame - _startFrame + 1, _defaultSpeed));
        return out;
    }

    vl::io::VideoData _readVideo(const std::string& fileName, const vl::file::MemoryRead* memory,
                                 const opentime::RationalTime& time,
                                 const vl::io::Options&) override {
        bool fail = false;
        {
            std::unique_lock<std::mutex> lock(_log->mutex);
            ++_log->reads;
            _log->fileNames.push_back(fileName);
            _log->blocks.push_back(memory);
            ++_log->active;
            _log->maxActive = std::max(_log->maxActive, _log->active);
            // Wakes waitActive, which shares this condition variable with the gate.
            _log->cv.notify_all();
            // Waiting releases the mutex, which lets further decodes enter and be counted.
            _log->cv.wait(lock, [this] { return _log->gateOpen; });
            --_log->active;
            // Decided after the gate, so a test can still choose the failures while a decode is
            // held. The erase returns 1 the first time and 0 after that: with 7 in failOnce, the
            // first read of frame 7 fails and the second succeeds. A missing file matters only to
            // frames without a memory block.
            fail = _log->failOnce.erase(static_cast<int>(time.value())) > 0 ||
                   _log->failAlways.count(static_cast<int>(time.value())) > 0 ||
                   (_log->failMissing && !memory && !std::filesystem::exists(fileName));
        }
        _log->cv.notify_all();
        if (fail) {
            // Thrown once the decode is counted out and the mutex released, so a failure leaves
            // the log usable for the next read.
            throw std::runtime_error(_log->failNamed ? fileName + ": Incomplete file"
                                                     : std::string("Cannot read"));
        }
        vl::io::VideoData out;
        out.time = time;
        out.image = vl::image::Image::create(_log->imageInfo);
        // Marks the image with its frame number, so a test can tell frames apart; the byte has
        // room for 0 to 255.
        out.image->getData()[0] = static_cast<uint8_t>(time.value());
        return out;
    }

private:
    std::shared_ptr<FakeLog> _log;
};

//! A writer that records the file names it is given.
class FakeWrite : public vl::io::ISequenceWrite {
protected:
    FakeWrite() = default;

public:
    static std::shared_ptr<FakeWrite> create(const vl::file::Path& path,
                                             const vl::io::Options& options) {
        auto out = std::shared_ptr<FakeWrite>(new FakeWrite);
        out->_init(path, vl::io::Info(), options, std::weak_ptr<vl::log::System>());
        return out;
    }

    // Grows in step with options: entries at the same index come from the same call.
    std::vector<std::string> fileNames;
    std::vector<vl::io::Options> options;

protected:
    void _writeVideo(const std::string& fileName, const opentime::RationalTime&,
                     const std::shared_ptr<vl::image::Image>&,
                     const vl::io::Options& value) override {
        fileNames.push_back(fileName);
        options.push_back(value);
    }
};

//! A plugin with a name and extensions of its own; it makes no readers or writers.
class FakePlugin : public vl::io::IPlugin {
protected:
    FakePlugin() = default;

public:
    static std::shared_ptr<FakePlugin>
    create(const std::string& name, const std::map<std::string, vl::io::FileType>& extensions,
           const std::shared_ptr<vl::io::Cache>& cache = nullptr) {
        auto out = std::shared_ptr<FakePlugin>(new FakePlugin);
        out->_init(name, extensions, cache, std::weak_ptr<vl::log::System>());
        return out;
    }

    std::shared_ptr<vl::io::IRead> read(const vl::file::Path&, const vl::io::Options&) override {
        return nullptr;
    }
    std::shared_ptr<vl::io::IRead> read(const vl::file::Path&,
                                        const std::vector<vl::file::MemoryRead>&,
                                        const vl::io::Options&) override {
        return nullptr;
    }
    //! Writes L_U8 only, with a row alignment of 1.
    vl::image::Info getWriteInfo(const vl::image::Info& info,
                                 const vl::io::Options&) const override {
        // Counted even in this const method, hence mutable, so a test can tell whether a check got
        // as far as asking the plugin.
        ++writeInfoCalls;
        vl::image::Info out;
        // The size is always passed on, but other pixel types than L_U8 leave the default in the
        // result, which then differs from the request.
        out.size = info.size;
        if (vl::image::PixelType::L_U8 == info.pixelType) {
            out.pixelType = info.pixelType;
        }
        return out;
    }
    std::shared_ptr<vl::io::IWrite> write(const vl::file::Path& path, const vl::io::Info& info,
                                          const vl::io::Options& options) override {
        // Throws for video that can't be written, so the null is returned only when the check
        // passes.
        _checkWrite(path, info, options);
        return nullptr;
    }

    // Opens the protected check of the base class to tests, with no options set.
    bool isWriteCompatible(const vl::image::Info& info) const {
        return _isWriteCompatible(info, vl::io::Options());
    }

    mutable int writeInfoCalls = 0;
};

} // namespace mirelo::test
