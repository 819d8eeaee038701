#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

//! Reads ahead, on a thread of its own, what the adds of the files of a folder added one by one
//! are about to read: each add hashes its file before it returns, and out of the page cache the
//! disk answers those small reads one at a time, where it answers many asked together far
//! faster. From the second add in a row in one folder on, the media files that follow the added
//! one in that folder (by name, a run of digits by its value: "clip_2" before "clip_10") are
//! read ahead, at most `window` of them past the last add; the window slides on as the adds
//! come, and starts again from a file added out of that order. The adds still read their
//! files themselves (a file changed since is read as it is now); they only find the bytes in
//! memory. The thread starts with the first folder followed and ends with the object.
class FolderReadAhead {
public:
    using ReadAhead = std::function<void(const std::string& path)>;
    //! `extensions`: the lower-case extensions of the files read ahead; `readAhead` reads one
    //! file ahead on the thread (`ReadShortHashAhead` when not given).
    explicit FolderReadAhead(std::vector<std::string> extensions, size_t window = 128,
                             ReadAhead readAhead = {});
    ~FolderReadAhead();
    FolderReadAhead(const FolderReadAhead&) = delete;
    FolderReadAhead& operator=(const FolderReadAhead&) = delete;

    //! The file of this absolute path is being added. Cheap when the window is far enough
    //! ahead of it: the thread is woken only when it has to read further.
    void Added(const std::string& path);
    //! Waits until the thread has read ahead all it was asked to.
    void WaitUntilIdle();

    struct Work;

private:
    std::unique_ptr<Work> _work;
};
