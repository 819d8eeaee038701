#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// Identity hashes of media files: SHA-1 (the reference interface of RFC 3174) over the low 32
// bits of the file size and the file's bytes, written as 40 lower-case hexadecimal digits into
// a buffer of at least 41 bytes. The empty text stands for no hash.

enum { shaSuccess = 0, shaNull = 1, shaInputTooLong = 2, shaStateError = 3 };
constexpr int SHA1HashSize = 20;

struct SHA1Context {
    uint32_t Intermediate_Hash[SHA1HashSize / 4];
    uint32_t Length_Low;
    uint32_t Length_High;
    int_least16_t Message_Block_Index;
    uint8_t Message_Block[64];
    int Computed;
    int Corrupted;
};

int SHA1Reset(SHA1Context* context);
int SHA1Input(SHA1Context* context, const uint8_t* message, unsigned int length);
int SHA1Result(SHA1Context* context, uint8_t digest[SHA1HashSize]);
void SHA1PadMessage(SHA1Context* context);
void SHA1ProcessMessageBlock(SHA1Context* context);
//! Takes the result and writes it as hash text (41 bytes with the terminating zero).
int SHA1HexResult(SHA1Context* context, char* out);

//! Only regular files are hashed: the hash of a folder, pipe or device is the empty text. This
//! says why a path is not one (empty for a regular file).
std::string NotARegularFile(const char* path);

//! Size and at most the first and last KiB of the file (2048 bytes, zero padded).
void GetShortHashForFile(const char* path, char* out);
//! The first bytes of a file, as a short hash that read them hands them on.
struct FileHead {
    static constexpr size_t size = 128;
    unsigned char bytes[size] = {};
    //! Whether `bytes` hold the file's first bytes (false when it was not read or is shorter).
    bool read = false;
};
//! The short hash, and the file's first bytes in `head` when the hash read them. Returns
//! whether the hash was taken from the current `FileHashesAhead` rather than read now.
bool GetShortHashForFile(const char* path, char* out, FileHead& head);
//! Asks the kernel to bring what the short hash reads of a regular file (its first and last
//! KiB) into the page cache, without waiting for it: a short hash of the file soon after reads
//! it from memory. Other files (a pipe, a folder) are left alone.
void ReadShortHashAhead(const char* path);
//! Small files whole, files of 15 MiB or more sampled; empty while long hashes are switched off
//! in the application state.
void GetLongHashForFile(const char* path, char* out);
//! The long hash, whatever the application state says.
void GetLongHashForFileAlways(const char* path, char* out);
//! Begins the long hash of a regular file on a worker thread. The next long hash asked for the
//! same file, by any path, takes that result when the file is unchanged since (the same file,
//! size and modification time), waiting for it if need be; otherwise it reads the file again.
void HashFileAhead(const char* path);
//! The short and long hashes of many files, read ahead on a few threads of their own while the
//! caller adds the files one by one: while the object lives, `GetShortHashForFile` and
//! `GetLongHashForFile` of a file of the list (by the same path) take its hashes from here,
//! waiting for them if need be, when the file is unchanged since. Its end waits for the threads.
class FileHashesAhead {
public:
    explicit FileHashesAhead(std::vector<std::string> paths);
    ~FileHashesAhead();
    FileHashesAhead(const FileHashesAhead&) = delete;
    FileHashesAhead& operator=(const FileHashesAhead&) = delete;
    //! Whether a hash asked for `path` now is answered without waiting for the reading: its
    //! file is read, or it is not one of these files.
    bool Ready(const std::string& path) const;

    struct Work;

private:
    std::shared_ptr<Work> _work;
};
//! Whether the current `FileHashesAhead` has read this file's hashes (by the same path): its
//! long hash is then had without reading the file.
bool HashesReadAhead(const char* path);
//! The long hash of a file read on a worker thread after it is asked for (`HashLongLater`).
//! `get()` answers it from any thread: at once when it is read, else it waits for the worker
//! reading it, or reads the file itself when no worker has begun it yet.
class LongHashLater : public std::enable_shared_from_this<LongHashLater> {
public:
    explicit LongHashLater(std::string path);
    LongHashLater(const LongHashLater&) = delete;
    LongHashLater& operator=(const LongHashLater&) = delete;
    std::string get();
    //! The hash into `out` when it is read within `limit` (one not begun yet is begun on a
    //! thread of its own); false when it is not read by then. Once a wait gave up, the next
    //! ones do not wait until the hash is read.
    bool getWithin(std::chrono::milliseconds limit, std::string& out);
    //! Whether a wait of `getWithin` gave up and the hash is still not read.
    bool late();
    //! Whether `get()` answers without reading or waiting.
    bool ready();
    //! Reads the hash unless someone else is reading it or has read it.
    void read();

private:
    enum class State { Waiting, Reading, Read };
    const std::string _path;
    std::mutex _mutex;
    std::condition_variable _read;
    State _state = State::Waiting;
    bool _gaveUp = false;
    std::string _hash;
};
//! Queues the long hash of the file (whatever the application state says) for the two hash
//! workers; a handle let go before its turn is not read.
std::shared_ptr<LongHashLater> HashLongLater(const std::string& path);
//! Waits until the two hash workers have read every hash queued so far, and every read that
//! `getWithin` began on a thread of its own has ended (the fuzz targets wait for the work an
//! input started before the next input).
void WaitForLongHashesLater();

void GetHashForWholeFile(const char* path, char* out);

//! The whole file in a buffer from malloc (the caller frees it); null for an unreadable or
//! empty file.
char* ReadMalloc(const char* path, long long& length);
