#pragma once

#include "engine/core/Context.h"
#include "engine/io/System.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <optional>

namespace vl::timeline::test {

//! What the fake reader was asked for, with the promises the test answers.
struct FakeControl {
    std::mutex mutex;
    std::condition_variable cv;
    //! Answer reads at once instead of keeping their promises for the test.
    bool autoAnswer = false;
    //! Answer reads with an error.
    bool fail = false;
    //! Frames (media time) missing from their folder, answered at once without a picture and
    //! with this run around them, as the sequence reader answers a missing file.
    opentime::TimeRange missing = time::invalidTimeRange;
    //! Make creating a reader throw.
    bool throwOnRead = false;
    //! The media information readers give; fakeInfo() when not set.
    std::optional<io::Info> info;
    size_t readCount = 0;
    //! The readers destroyed.
    size_t closedCount = 0;
    std::vector<io::Options> readOptions;
    struct Video {
        std::string path;
        opentime::RationalTime time;
        std::promise<io::VideoData> promise;
    };
    std::deque<Video> video;
    std::vector<std::pair<std::string, opentime::RationalTime>> videoTimes;
    //! The options of each video read, in the order of videoTimes.
    std::vector<io::Options> videoOptions;
    std::vector<opentime::TimeRange> audioRanges;
    //! Let cancelVideo() answer the unanswered reads of its time empty, as the movie and
    //! sequence readers do; off, it does nothing (a reader that cannot cancel).
    bool cancellable = false;
    //! The reads ('r') and cancels ('c') the readers were asked for, by frame, in order.
    std::vector<std::pair<char, double>> events;

    //! Waits until the number of unanswered video reads reaches the count.
    bool waitForVideo(size_t count) {
        std::unique_lock<std::mutex> lock(mutex);
        return cv.wait_for(lock, std::chrono::seconds(20), [&] { return video.size() >= count; });
    }

    //! Answers the unanswered video read at the index.
    void answer(size_t index) {
        std::unique_lock<std::mutex> lock(mutex);
        auto& v = video.at(index);
        io::VideoData data;
        data.time = v.time;
        data.image = makeImage(v.path);
        v.promise.set_value(data);
        video.erase(video.begin() + index);
    }

    static std::shared_ptr<image::Image> makeImage(const std::string& path) {
        image::Info info(image::Size(16, 16), image::PixelType::RGBA_U8);
        info.name = path;
        return image::Image::create(info);
    }
};

inline io::Info fakeInfo() {
    io::Info info;
    info.video.push_back(image::Info(image::Size(16, 16), image::PixelType::RGBA_U8));
    info.videoTime = opentime::TimeRange(0, 240, 24);
    info.audio = audio::Info(1, audio::DataType::F32, 48000);
    info.audioTime = opentime::TimeRange(0, 480000, 48000);
    return info;
}

class FakeRead : public io::IRead {
public:
    FakeRead(const file::Path& path, const io::Options& options,
             const std::shared_ptr<FakeControl>& control)
        : _control(control) {
        _init(path, {}, options, nullptr, {});
    }

    ~FakeRead() override {
        std::unique_lock<std::mutex> lock(_control->mutex);
        ++_control->closedCount;
        _control->cv.notify_all();
    }

    std::future<io::Info> getInfo() override {
        std::promise<io::Info> promise;
        std::unique_lock<std::mutex> lock(_control->mutex);
        promise.set_value(_control->info ? *_control->info : fakeInfo());
        return promise.get_future();
    }

    std::future<io::VideoData> readVideo(const opentime::RationalTime& time,
                                         const io::Options& options) override {
        std::promise<io::VideoData> promise;
        auto future = promise.get_future();
        std::unique_lock<std::mutex> lock(_control->mutex);
        _control->videoTimes.emplace_back(_path.get(), time);
        _control->videoOptions.push_back(options);
        _control->events.emplace_back('r', time.value());
        if (_control->fail) {
            promise.set_exception(
                std::make_exception_ptr(std::runtime_error(_path.get() + ": Cannot decode")));
        } else if (_control->missing.duration().value() > 0.0 && _control->missing.contains(time)) {
            io::VideoData data;
            data.time = time;
            data.missing = _control->missing;
            promise.set_value(data);
        } else if (_control->autoAnswer) {
            io::VideoData data;
            data.time = time;
            data.image = FakeControl::makeImage(_path.get());
            promise.set_value(data);
        } else {
            _control->video.push_back({_path.get(), time, std::move(promise)});
            _control->cv.notify_all();
        }
        return future;
    }

    std::future<io::AudioData> readAudio(const opentime::TimeRange& range,
                                         const io::Options&) override {
        std::promise<io::AudioData> promise;
        {
            std::unique_lock<std::mutex> lock(_control->mutex);
            _control->audioRanges.push_back(range);
        }
        io::AudioData data;
        data.time = range.start_time();
        data.audio =
            audio::Audio::create(fakeInfo().audio, static_cast<size_t>(range.duration().value()));
        float* p = reinterpret_cast<float*>(data.audio->getData());
        for (size_t i = 0; i < data.audio->getSampleCount(); ++i) {
            p[i] = 1.F;
        }
        promise.set_value(data);
        return promise.get_future();
    }

    void cancelRequests() override {}

    void cancelVideo(const opentime::RationalTime& time, const io::Options&) override {
        std::vector<std::promise<io::VideoData>> cancelled;
        {
            std::unique_lock<std::mutex> lock(_control->mutex);
            _control->events.emplace_back('c', time.value());
            if (!_control->cancellable) {
                return;
            }
            auto& video = _control->video;
            for (auto i = video.begin(); i != video.end();) {
                if (i->path == _path.get() && i->time.value() == time.value() &&
                    i->time.rate() == time.rate()) {
                    cancelled.push_back(std::move(i->promise));
                    i = video.erase(i);
                } else {
                    ++i;
                }
            }
        }
        for (auto& promise : cancelled) {
            promise.set_value(io::VideoData());
        }
    }

private:
    std::shared_ptr<FakeControl> _control;
};

class FakePlugin : public io::IPlugin {
public:
    explicit FakePlugin(const std::shared_ptr<FakeControl>& control)
        : _control(control) {
        _init("Fake", {{".fake", io::FileType::Movie}}, nullptr, {});
    }

    std::shared_ptr<io::IRead> read(const file::Path& path, const io::Options& options) override {
        return read(path, {}, options);
    }
    std::shared_ptr<io::IRead> read(const file::Path& path, const std::vector<file::MemoryRead>&,
                                    const io::Options& options) override {
        {
            std::unique_lock<std::mutex> lock(_control->mutex);
            if (_control->throwOnRead) {
                throw std::runtime_error(path.get() + ": Cannot open fake media");
            }
            ++_control->readCount;
            _control->readOptions.push_back(options);
        }
        return std::make_shared<FakeRead>(path, options, _control);
    }
    image::Info getWriteInfo(const image::Info&, const io::Options&) const override {
        return image::Info();
    }
    std::shared_ptr<io::IWrite> write(const file::Path&, const io::Info&,
                                      const io::Options&) override {
        return nullptr;
    }

private:
    std::shared_ptr<FakeControl> _control;
};

} // namespace vl::timeline::test
