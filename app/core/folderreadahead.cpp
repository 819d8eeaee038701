#include "app/core/folderreadahead.h"

#include "app/core/filehash.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>

namespace {

//! A folder of more media files than this is not followed: its names alone would hold
//! megabytes, and adds one by one are not how such a folder is added.
constexpr size_t maxListed = 100000;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

//! Name order with each run of digits taken by its value ("clip_9" before "clip_10"); names of
//! one value ("clip_01", "clip_1") by their bytes.
bool nameBefore(const std::string& a, const std::string& b) {
    size_t i = 0;
    size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            size_t endA = i;
            size_t endB = j;
            while (endA < a.size() && isDigit(a[endA])) {
                ++endA;
            }
            while (endB < b.size() && isDigit(b[endB])) {
                ++endB;
            }
            while (i + 1 < endA && '0' == a[i]) {
                ++i;
            }
            while (j + 1 < endB && '0' == b[j]) {
                ++j;
            }
            if (endA - i != endB - j) {
                return endA - i < endB - j;
            }
            if (const int order = a.compare(i, endA - i, b, j, endB - j); order != 0) {
                return order < 0;
            }
            i = endA;
            j = endB;
            continue;
        }
        if (a[i] != b[j]) {
            return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]);
        }
        ++i;
        ++j;
    }
    if (i < a.size() || j < b.size()) {
        return i == a.size();
    }
    return a < b;
}

std::string lowerExtension(const std::string& name) {
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos) {
        return {};
    }
    std::string extension = name.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

std::string joined(const std::string& folder, const std::string& name) {
    return "/" == folder ? folder + name : folder + "/" + name;
}

bool sameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

} // namespace

struct FolderReadAhead::Work {
    std::unordered_set<std::string> extensions;
    size_t window = 0;
    ReadAhead readAhead;

    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::atomic<bool> stopping{false};
    std::thread thread;

    //! The folder of the last add.
    std::string lastFolder;
    //! The file of the followed folder to read past, and the requests made and served.
    std::string folder;
    std::string name;
    uint64_t asked = 0;
    uint64_t served = 0;

    //! The thread's listing of a folder: its media files in name order, and its modification
    //! time then (a file not in the listing lists the folder again only when it changed).
    std::string listedFolder;
    std::vector<std::string> files;
    std::unordered_map<std::string, size_t> indexOf;
    timespec listedAt{};
    //! Files [readFrom, readEnd) of the listing are read ahead.
    size_t readFrom = 0;
    size_t readEnd = 0;

    //! Whether the thread has read far enough past file `at` of the listing.
    bool farEnoughAhead(size_t at) const {
        return at + 1 >= readFrom && at < readEnd &&
               readEnd >= std::min(files.size(), at + 1 + window / 2);
    }

    bool folderChanged(const std::string& path) const {
        struct stat status {};
        return 0 != ::stat(path.c_str(), &status) || !sameTime(status.st_mtim, listedAt);
    }

    //! The folder's media files in name order; empty when it cannot be read, holds too many or
    //! the object ends meanwhile.
    std::vector<std::string> list(const std::string& path, timespec& modified) const {
        std::vector<std::string> out;
        DIR* dir = ::opendir(path.c_str());
        if (!dir) {
            return out;
        }
        struct stat status {};
        // Taken before the entries: a file made while they are read lists the folder again.
        if (0 == ::fstat(::dirfd(dir), &status)) {
            modified = status.st_mtim;
        }
        while (const dirent* entry = ::readdir(dir)) {
            if (stopping || out.size() > maxListed) {
                out.clear();
                break;
            }
            const std::string entryName = entry->d_name;
            // Hidden files too are left out (the "._" companions a Mac leaves beside movies).
            if (entryName.empty() || '.' == entryName[0] || DT_DIR == entry->d_type ||
                0 == extensions.count(lowerExtension(entryName))) {
                continue;
            }
            if (DT_REG != entry->d_type &&
                (0 != ::fstatat(::dirfd(dir), entry->d_name, &status, 0) ||
                 !S_ISREG(status.st_mode))) {
                continue;
            }
            out.push_back(entryName);
        }
        ::closedir(dir);
        std::sort(out.begin(), out.end(), nameBefore);
        return out;
    }

    void run() {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return stopping || served != asked; });
            if (stopping) {
                return;
            }
            const uint64_t request = asked;
            const std::string wantedFolder = folder;
            const std::string wantedName = name;
            if (listedFolder != wantedFolder ||
                (0 == indexOf.count(wantedName) && folderChanged(wantedFolder))) {
                lock.unlock();
                timespec modified{};
                std::vector<std::string> listed = list(wantedFolder, modified);
                lock.lock();
                if (stopping) {
                    return;
                }
                files = std::move(listed);
                indexOf.clear();
                for (size_t i = 0; i < files.size(); ++i) {
                    indexOf.emplace(files[i], i);
                }
                listedFolder = wantedFolder;
                listedAt = modified;
                readFrom = 0;
                readEnd = 0;
            }
            if (const auto at = indexOf.find(wantedName); at != indexOf.end()) {
                const size_t first = at->second + 1;
                if (first < readFrom || first > readEnd) {
                    // Out of the order followed: the window starts again past this file.
                    readFrom = first;
                    readEnd = first;
                }
                const size_t end = std::min(files.size(), first + window);
                // A newer add is served first: it may have moved the window elsewhere.
                while (readEnd < end && asked == request && !stopping) {
                    const std::string path = joined(listedFolder, files[readEnd]);
                    lock.unlock();
                    readAhead(path);
                    lock.lock();
                    ++readEnd;
                }
            }
            if (stopping) {
                return;
            }
            if (asked == request) {
                served = request;
                idle.notify_all();
            }
        }
    }
};

FolderReadAhead::FolderReadAhead(std::vector<std::string> extensions, size_t window,
                                 ReadAhead readAhead)
    : _work(std::make_unique<Work>()) {
    for (std::string& extension : extensions) {
        _work->extensions.insert(std::move(extension));
    }
    _work->window = std::max<size_t>(1, window);
    _work->readAhead = readAhead ? std::move(readAhead) : [](const std::string& path) {
        ReadShortHashAhead(path.c_str());
    };
}

FolderReadAhead::~FolderReadAhead() {
    {
        std::lock_guard<std::mutex> lock(_work->mutex);
        _work->stopping = true;
    }
    _work->wake.notify_all();
    _work->idle.notify_all();
    if (_work->thread.joinable()) {
        _work->thread.join();
    }
}

void FolderReadAhead::Added(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (path.empty() || '/' != path[0] || slash + 1 >= path.size()) {
        return;
    }
    const std::string folder = 0 == slash ? std::string("/") : path.substr(0, slash);
    std::string name = path.substr(slash + 1);
    Work& work = *_work;
    std::lock_guard<std::mutex> lock(work.mutex);
    if (folder != work.lastFolder) {
        // One add of a folder reads nothing ahead: a single file is added on its own.
        work.lastFolder = folder;
        return;
    }
    if (work.listedFolder == folder && work.served == work.asked) {
        const auto at = work.indexOf.find(name);
        if (at != work.indexOf.end() && work.farEnoughAhead(at->second)) {
            return;
        }
    }
    work.folder = folder;
    work.name = std::move(name);
    ++work.asked;
    if (!work.thread.joinable()) {
        work.thread = std::thread([&work] { work.run(); });
    } else {
        work.wake.notify_one();
    }
}

void FolderReadAhead::WaitUntilIdle() {
    Work& work = *_work;
    std::unique_lock<std::mutex> lock(work.mutex);
    work.idle.wait(lock, [&work] { return work.stopping || work.served == work.asked; });
}
