#include "engine/io/SequenceIO.h"

#include "engine/core/FileInfo.h"
#include "engine/core/Format.h"
#include "engine/core/OS.h"
#include "engine/core/FrameTrace.h"
#include "engine/core/Log.h"
#include "engine/io/Cache.h"
#include "engine/io/SequenceIOPrivate.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <iterator>
#include <list>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include <dirent.h>
#include <sys/stat.h>

namespace vl {
namespace io {

namespace {

const std::chrono::milliseconds waitSlice(5);
const float statusSeconds = 10.F;

//! Whether a run of missing frames of the sequence is reported for the first time in this
//! process: the readers that open one sequence side by side (the player's, a preview's) name
//! each run once between them. The record is bounded; past its bound it starts again.
bool firstReport(const std::string& sequence, int64_t first, int64_t last) {
    static std::mutex mutex;
    static std::set<std::string> reported;
    constexpr size_t kept = 4096;
    const std::string key = sequence + "\n" + std::to_string(first) + "\n" + std::to_string(last);
    std::lock_guard<std::mutex> lock(mutex);
    if (reported.size() >= kept) {
        reported.clear();
    }
    return reported.insert(key).second;
}

//! The frames first to last at the rate.
opentime::TimeRange missingRange(int64_t first, int64_t last, double rate) {
    return opentime::TimeRange(opentime::RationalTime(static_cast<double>(first), rate),
                               opentime::RationalTime(static_cast<double>(last - first + 1), rate));
}

} // namespace

struct ISequenceRead::Private {
    size_t threadCount = 16;
    Info info;

    struct InfoRequest {
        std::promise<Info> promise;
    };

    struct VideoRequest {
        opentime::RationalTime time = time::invalidTime;
        Options options;
        std::promise<VideoData> promise;
        std::future<void> future;
        std::string key;
        std::string fileName;
        // Written by the frame task under the mutex.
        bool done = false;
        bool ok = false;
        std::string error;
        VideoData result;
    };

    std::mutex mutex;
    std::list<std::shared_ptr<InfoRequest>> infoRequests;
    std::list<std::shared_ptr<VideoRequest>> videoRequests;
    bool stopped = false;
    size_t finishedTasks = 0;

    std::list<std::shared_ptr<VideoRequest>> videoRequestsInProgress;
    //! The files whose failure has been logged.
    std::set<std::string> failedFiles;
    //! The runs of frames of a numbered sequence that failed, first frame to last: a sparse
    //! sequence's gap of a billion frames is one run, logged once as it begins and once with
    //! its range at the end, never a line and a record a frame.
    std::map<int64_t, int64_t> failedRuns;

    //! Records the failed frame; true when it begins a run of its own.
    bool addFailedFrame(int64_t frame);

    //! The frame numbers of the sequence's files in its folder, sorted, listed when a frame's
    //! file is first found missing and again once the folder has changed (its modification
    //! time), with the runs of frames found missing from that listing, first to last.
    struct Listing {
        bool listed = false;
        int64_t modified = 0;
        std::vector<int64_t> frames;
        std::map<int64_t, int64_t> missingRuns;
    };
    Listing listing;
    //! The run of frames a frame already found missing lies in, while the folder is as it was
    //! listed; false for any other frame.
    bool knownMissing(const file::Path&, int64_t frame, int64_t& first, int64_t& last);
    //! Whether the frame's file is not in the folder (listed again when it changed), and the
    //! run of frames around it whose files are not there either; `added` tells whether the run
    //! was not known before.
    bool findMissing(const file::Path&, int64_t frame, int64_t& first, int64_t& last, bool& added);
    std::chrono::steady_clock::time_point logTimer;
    std::condition_variable cv;
    std::thread thread;
    std::atomic<bool> running = false;

    static void addTags(Info&);
};

void ISequenceRead::Private::addTags(Info& info) {
    if (info.video.empty()) {
        return;
    }
    const auto& video = info.video[0];
    auto& tags = info.tags;
    tags["Video Resolution"] = string::Format("{0} {1}").arg(video.size.w).arg(video.size.h);
    tags["Video Pixel Aspect Ratio"] = string::Format("{0}").arg(video.size.pixelAspectRatio, 2);
    tags["Video Pixel Type"] = string::Format("{0}").arg(video.pixelType);
    tags["Video Levels"] = string::Format("{0}").arg(video.videoLevels);
    opentime::ErrorStatus error;
    tags["Video Start Time"] = info.videoTime.start_time().to_timecode(&error);
    tags["Video Duration"] = info.videoTime.duration().to_timecode(&error);
    tags["Video Speed"] = string::Format("{0} FPS").arg(info.videoTime.start_time().rate(), 2);
}

bool ISequenceRead::Private::addFailedFrame(int64_t frame) {
    auto next = failedRuns.upper_bound(frame);
    if (next != failedRuns.begin()) {
        const auto before = std::prev(next);
        if (before->second >= frame) {
            return false;
        }
        if (before->second == frame - 1) {
            before->second = frame;
            if (next != failedRuns.end() && next->first == frame + 1) {
                before->second = next->second;
                failedRuns.erase(next);
            }
            return false;
        }
    }
    if (next != failedRuns.end() && next->first == frame + 1) {
        const int64_t last = next->second;
        failedRuns.erase(next);
        failedRuns.emplace(frame, last);
        return false;
    }
    failedRuns.emplace(frame, frame);
    return true;
}

namespace {

//! The folder of a sequence's files as opendir and stat take it.
std::string folderOf(const file::Path& path) {
    const std::string directory = path.getDirectory();
    return directory.empty() ? std::string(".") : directory;
}

//! The folder's modification time in nanoseconds; 0 when it cannot be read.
int64_t folderModified(const std::string& folder) {
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) {
        return 0;
    }
    return static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 +
           static_cast<int64_t>(info.st_mtim.tv_nsec);
}

} // namespace

bool ISequenceRead::Private::knownMissing(const file::Path& path, int64_t frame, int64_t& first,
                                          int64_t& last) {
    if (!listing.listed || listing.missingRuns.empty()) {
        return false;
    }
    auto i = listing.missingRuns.upper_bound(frame);
    if (i == listing.missingRuns.begin() || std::prev(i)->second < frame) {
        return false;
    }
    if (folderModified(folderOf(path)) != listing.modified) {
        // Files came or went: every frame is looked for again.
        listing = Listing();
        return false;
    }
    --i;
    first = i->first;
    last = i->second;
    return true;
}

bool ISequenceRead::Private::findMissing(const file::Path& path, int64_t frame, int64_t& first,
                                         int64_t& last, bool& added) {
    added = false;
    if (file::exists(path.get(static_cast<int>(frame), file::PathType::NoProtocol))) {
        // The file is there: it failed for another reason.
        return false;
    }
    const std::string folder = folderOf(path);
    const int64_t modified = folderModified(folder);
    if (!listing.listed || modified != listing.modified) {
        listing = Listing();
        listing.listed = true;
        listing.modified = modified;
        if (DIR* dir = ::opendir(folder.c_str())) {
            // Numbers as long as the sequence's own are frame numbers too.
            file::PathOptions options;
            options.maxNumberDigits = std::max(options.maxNumberDigits, path.getNumber().size());
            while (const struct dirent* entry = ::readdir(dir)) {
                const std::string name = entry->d_name;
                const file::Path other(path.getDirectory(), name, options);
                if (path.sequence(other) &&
                    path.get(other.getFrame(), file::PathType::FileName) == name) {
                    listing.frames.push_back(other.getFrame());
                }
            }
            ::closedir(dir);
        } else {
            // A folder that cannot be listed says nothing of which files are there.
            listing.listed = false;
            return false;
        }
        std::sort(listing.frames.begin(), listing.frames.end());
    }
    const auto next = std::lower_bound(listing.frames.begin(), listing.frames.end(), frame);
    if (next != listing.frames.end() && *next == frame) {
        // The file is there: it failed for another reason.
        return false;
    }
    // File numbers are 32-bit; the runs end where the numbers do.
    first = next == listing.frames.begin() ? std::numeric_limits<int32_t>::min() : *(next - 1) + 1;
    last = next == listing.frames.end() ? std::numeric_limits<int32_t>::max() : *next - 1;
    added = listing.missingRuns.emplace(first, last).second;
    return true;
}

ISequenceRead::ISequenceRead()
    : _p(new Private) {}

ISequenceRead::~ISequenceRead() {
    // Derived readers call _finish() first; this only keeps a forgotten call from leaving a
    // joinable thread behind.
    _finish();
}

void ISequenceRead::_init(const file::Path& path, const std::vector<file::MemoryRead>& memory,
                          const Options& options, const std::shared_ptr<Cache>& cache,
                          const std::weak_ptr<log::System>& logSystem) {
    IRead::_init(path, memory, options, cache, logSystem);
    if (!_path.getNumber().empty()) {
        if (_memory.empty()) {
            _startFrame = _path.getSequence().getMin();
            _endFrame = _path.getSequence().getMax();
        } else {
            std::stringstream ss(_path.getNumber());
            ss >> _startFrame;
            _endFrame = _startFrame + static_cast<int64_t>(_memory.size()) - 1;
        }
    }
    auto i = options.find("SequenceIO/ThreadCount");
    if (i != options.end()) {
        std::stringstream ss(i->second);
        uint64_t value = 0;
        ss >> value;
        // No frame could ever start with a count of 0; one task at a time is the least.
        _p->threadCount = std::max(static_cast<size_t>(value), static_cast<size_t>(1));
    }
    io::readOption(options, "SequenceIO/DefaultSpeed", _defaultSpeed);
    _p->running = true;
    _p->thread = std::thread([this] {
        os::setThreadName("vl sequence");
        _run();
    });
}

std::future<Info> ISequenceRead::getInfo() {
    auto request = std::make_shared<Private::InfoRequest>();
    auto future = request->promise.get_future();
    bool stopped = false;
    {
        std::lock_guard<std::mutex> lock(_p->mutex);
        stopped = _p->stopped;
        if (!stopped) {
            _p->infoRequests.push_back(request);
        }
    }
    if (stopped) {
        request->promise.set_value(Info());
    } else {
        _p->cv.notify_one();
    }
    return future;
}

std::future<VideoData> ISequenceRead::readVideo(const opentime::RationalTime& time,
                                                const Options& options) {
    auto request = std::make_shared<Private::VideoRequest>();
    request->time = time;
    request->options = merge(options, _options);
    frametrace::stamp(_path.get(), time.to_seconds(), frametrace::Stage::Requested);
    auto future = request->promise.get_future();
    bool stopped = false;
    {
        std::lock_guard<std::mutex> lock(_p->mutex);
        stopped = _p->stopped;
        if (!stopped) {
            _p->videoRequests.push_back(request);
        }
    }
    if (stopped) {
        request->promise.set_value(VideoData());
    } else {
        _p->cv.notify_one();
    }
    return future;
}

void ISequenceRead::cancelRequests() {
    _cancelRequests();
}

void ISequenceRead::cancelVideo(const opentime::RationalTime& time, const Options& options) {
    const Options merged = merge(options, _options);
    std::list<std::shared_ptr<Private::VideoRequest>> cancelled;
    {
        std::lock_guard<std::mutex> lock(_p->mutex);
        auto& requests = _p->videoRequests;
        for (auto i = requests.begin(); i != requests.end();) {
            if ((*i)->time.value() == time.value() && (*i)->time.rate() == time.rate() &&
                (*i)->options == merged) {
                cancelled.push_back(*i);
                i = requests.erase(i);
            } else {
                ++i;
            }
        }
    }
    for (const auto& request : cancelled) {
        request->promise.set_value(VideoData());
    }
}

void ISequenceRead::_finish() {
    _p->running = false;
    _p->cv.notify_one();
    if (_p->thread.joinable()) {
        _p->thread.join();
    }
}

opentime::TimeRange ISequenceRead::_getVideoTime(float speed) const {
    return opentime::TimeRange(
        opentime::RationalTime(static_cast<double>(_startFrame), speed),
        opentime::RationalTime(static_cast<double>(_endFrame - _startFrame + 1), speed));
}

std::shared_ptr<file::FileIO> openFrame(const std::string& fileName,
                                        const file::MemoryRead* memory) {
    return memory ? file::FileIO::create(fileName, *memory)
                  : file::FileIO::create(fileName, file::Mode::Read, file::ReadType::MemoryMapped);
}

VideoData ISequenceRead::_createVideoData(const opentime::RationalTime& time, const Info& info) {
    VideoData out;
    out.time = time;
    out.image = image::Image::create(info.video[0]);
    out.image->setTags(info.tags);
    return out;
}

void ISequenceRead::_run() {
    try {
        _p->info = _getInfo(_path.get(-1, file::PathType::NoProtocol),
                            _memory.empty() ? nullptr : &_memory[0]);
        Private::addTags(_p->info);
        _thread();
    } catch (const std::exception& e) {
        _logError(_path.get(), _path.get(-1, file::PathType::NoProtocol), e.what());
    } catch (...) {
        _logError(_path.get(), _path.get(-1, file::PathType::NoProtocol), "Unknown error");
    }
    _finishRequests();
    for (const auto& [first, last] : _p->failedRuns) {
        if (last > first) {
            _logError(_path.get(), _path.get(-1, file::PathType::NoProtocol),
                      string::Format("frames {0} to {1} could not be read").arg(first).arg(last));
        }
    }
    {
        std::lock_guard<std::mutex> lock(_p->mutex);
        _p->stopped = true;
    }
    _cancelRequests();
}

void ISequenceRead::_logError(const std::string& name, const std::string& fileName,
                              const std::string& text) {
    if (auto logSystem = _logSystem.lock()) {
        // The formats' messages mostly begin with the file name already.
        const bool named =
            text.find(fileName) != std::string::npos || text.find(name) != std::string::npos;
        logSystem->print(
            string::KeyFormat("vl::io::ISequenceRead ({0}: {1})").arg(__FILE__).arg(__LINE__),
            named ? text : std::string(string::KeyFormat("{0}: {1}").arg(name).arg(text)),
            log::Type::Error);
    }
}

void ISequenceRead::_thread() {
    auto& p = *_p;
    p.logTimer = std::chrono::steady_clock::now();
    const bool hasNumber = !_path.getNumber().empty();
    while (p.running) {
        std::list<std::shared_ptr<Private::InfoRequest>> infoRequests;
        std::list<std::shared_ptr<Private::VideoRequest>> videoRequests;
        {
            std::unique_lock<std::mutex> lock(p.mutex);
            // Wake for new work that can be taken, for a finished frame task, or to stop; a
            // queue held back by the thread count waits for a task to finish.
            const auto ready = [&p] {
                return !p.infoRequests.empty() ||
                       (!p.videoRequests.empty() &&
                        p.videoRequestsInProgress.size() < p.threadCount) ||
                       p.finishedTasks > 0 || !p.running;
            };
            if (p.cv.wait_for(lock, waitSlice, ready)) {
                infoRequests = std::move(p.infoRequests);
                p.infoRequests.clear();
                while (!p.videoRequests.empty() &&
                       p.videoRequestsInProgress.size() + videoRequests.size() < p.threadCount) {
                    videoRequests.push_back(p.videoRequests.front());
                    p.videoRequests.pop_front();
                }
                p.finishedTasks = 0;
            }
        }

        for (const auto& request : infoRequests) {
            request->promise.set_value(p.info);
        }

        try {
            while (!videoRequests.empty()) {
                const auto request = videoRequests.front();
                request->key =
                    getVideoCacheKey(_path, request->time, _options,
                                     getRequestKeyOptions(request->options, "SequenceIO"));
                VideoData cached;
                if (_cache && _cache->getVideo(request->key, cached)) {
                    videoRequests.pop_front();
                    request->promise.set_value(cached);
                    continue;
                }
                int64_t first = 0;
                int64_t last = 0;
                if (hasNumber && _memory.empty() &&
                    p.knownMissing(_path, toFrame<int32_t>(request->time.value()), first, last)) {
                    // A frame of a run already found missing is answered at once.
                    VideoData missing;
                    missing.time = request->time;
                    missing.missing = missingRange(first, last, request->time.rate());
                    videoRequests.pop_front();
                    request->promise.set_value(missing);
                    continue;
                }
                const std::string fileName =
                    hasNumber ? _path.get(toFrame<int32_t>(request->time.value()),
                                          file::PathType::NoProtocol)
                              : _path.get(-1, file::PathType::NoProtocol);
                Private::VideoRequest* r = request.get();
                r->fileName = fileName;
                request->future = std::async(std::launch::async, [this, r, hasNumber, fileName] {
                    bool ok = false;
                    std::string error;
                    VideoData data;
                    const file::MemoryRead* block = nullptr;
                    bool read = true;
                    if (!_memory.empty()) {
                        if (hasNumber) {
                            const int64_t index = toFrame<int64_t>(r->time.value()) - _startFrame;
                            if (index >= 0 && index < static_cast<int64_t>(_memory.size())) {
                                block = &_memory[index];
                            }
                        } else {
                            block = &_memory[0];
                        }
                        // A frame outside the blocks has no data; the caller's path is not a
                        // file to be opened.
                        read = block != nullptr;
                    }
                    if (read) {
                        try {
                            data = _readVideo(fileName, block, r->time, r->options);
                            ok = true;
                        } catch (const std::exception& e) {
                            data = VideoData();
                            error = e.what();
                        } catch (...) {
                            data = VideoData();
                            error = "Unknown error";
                        }
                    }
                    // A file is read and decoded into its image in one step.
                    frametrace::stamp(_path.get(), r->time.to_seconds(), frametrace::Stage::Copied);
                    {
                        std::lock_guard<std::mutex> lock(_p->mutex);
                        r->result = data;
                        r->ok = ok;
                        r->error = error;
                        r->done = true;
                        ++_p->finishedTasks;
                    }
                    _p->cv.notify_one();
                });
                videoRequests.pop_front();
                p.videoRequestsInProgress.push_back(request);
            }
        } catch (...) {
            // Requests taken in this pass that could not start are answered, never dropped.
            for (const auto& request : videoRequests) {
                request->promise.set_value(VideoData());
            }
            throw;
        }

        auto i = p.videoRequestsInProgress.begin();
        while (i != p.videoRequestsInProgress.end()) {
            const auto request = *i;
            bool done = false;
            {
                std::lock_guard<std::mutex> lock(p.mutex);
                done = request->done;
            }
            if (done) {
                request->future.wait();
                // A frame whose file is not in the folder is answered with the run of frames
                // missing around it, the run logged once with its range; the run, not the
                // cache, keeps it until the folder changes. Another failure is logged once for
                // its file, before it is answered, and kept like a frame, so the frame is not
                // decoded again at every request until the cache lets it go.
                int64_t first = 0;
                int64_t last = 0;
                bool added = false;
                const bool missing = !request->ok && hasNumber && _memory.empty() &&
                                     p.findMissing(_path, toFrame<int32_t>(request->time.value()),
                                                   first, last, added);
                if (missing) {
                    request->result.missing = missingRange(first, last, request->time.rate());
                    if (added && firstReport(_path.get(), first, last)) {
                        _logError(
                            _path.get(), _path.get(-1, file::PathType::NoProtocol),
                            first == last
                                ? std::string(string::Format("frame {0} is missing").arg(first))
                                : std::string(string::Format("frames {0} to {1} are missing")
                                                  .arg(first)
                                                  .arg(last)));
                    }
                } else if (!request->ok && !request->error.empty() &&
                           (hasNumber ? p.addFailedFrame(toFrame<int64_t>(request->time.value()))
                                      : p.failedFiles.insert(request->fileName).second)) {
                    _logError(request->fileName, request->fileName, request->error);
                }
                request->promise.set_value(request->result);
                frametrace::stamp(_path.get(), request->time.to_seconds(),
                                  frametrace::Stage::Answered);
                if (_cache && !missing) {
                    _cache->addVideo(request->key, request->result);
                }
                i = p.videoRequestsInProgress.erase(i);
            } else {
                ++i;
            }
        }

        if (auto logSystem = _logSystem.lock()) {
            const auto now = std::chrono::steady_clock::now();
            const float seconds =
                static_cast<float>(
                    std::chrono::duration_cast<std::chrono::nanoseconds>(now - p.logTimer)
                        .count()) /
                1e9F;
            if (seconds > statusSeconds) {
                p.logTimer = now;
                size_t requests = 0;
                {
                    std::lock_guard<std::mutex> lock(p.mutex);
                    requests = p.videoRequests.size();
                }
                std::stringstream address;
                address << this;
                logSystem->print(
                    string::KeyFormat("vl::io::ISequenceRead {0}").arg(address.str()),
                    string::KeyFormat("\n    Path: {0}\n    Requests: {1}, {2} in progress\n    "
                                      "Thread count: {3}")
                        .arg(_path.get())
                        .arg(requests)
                        .arg(p.videoRequestsInProgress.size())
                        .arg(p.threadCount));
            }
        }
    }
}

void ISequenceRead::_finishRequests() {
    for (const auto& request : _p->videoRequestsInProgress) {
        VideoData data;
        data.time = request->time;
        if (request->future.valid()) {
            request->future.wait();
            data = request->result;
        }
        request->promise.set_value(data);
    }
    _p->videoRequestsInProgress.clear();
}

void ISequenceRead::_cancelRequests() {
    std::list<std::shared_ptr<Private::InfoRequest>> infoRequests;
    std::list<std::shared_ptr<Private::VideoRequest>> videoRequests;
    {
        std::lock_guard<std::mutex> lock(_p->mutex);
        infoRequests = std::move(_p->infoRequests);
        _p->infoRequests.clear();
        videoRequests = std::move(_p->videoRequests);
        _p->videoRequests.clear();
    }
    for (const auto& request : infoRequests) {
        request->promise.set_value(Info());
    }
    for (const auto& request : videoRequests) {
        request->promise.set_value(VideoData());
    }
}

} // namespace io
} // namespace vl
