#include "app/core/filehash.h"

#include "app/core/applicationstate.h"
#include "engine/core/FileInfo.h"
#include "app/core/platform.h"

#include <openssl/evp.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

std::string NotARegularFile(const char* path) {
    struct stat status {};
    if (!path || 0 != ::stat(path, &status)) {
        return std::strerror(errno);
    }
    if (S_ISREG(status.st_mode)) {
        return std::string();
    }
    if (S_ISDIR(status.st_mode)) {
        return "it is a folder, not a file";
    }
    if (S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode)) {
        return "it is a pipe or socket, not a file";
    }
    return "it is a device, not a file";
}

namespace {

inline uint32_t rotl(int bits, uint32_t word) {
    return (word << bits) | (word >> (32 - bits));
}

constexpr long long shortHashSize = 2048;
constexpr long long longHashWholeLimit = 0xF00000;
//! What a whole-file hash reads at a time: a buffer that stays in the processor's cache, and
//! is not a fresh allocation the size of the file that the kernel faults in page by page.
constexpr long long wholeFilePiece = 262144;
constexpr long long samplesPerFile = 5000;
//! Past what a stream read of a sample can fill its buffer from (the file system's block size).
constexpr long long streamBuffer = 8192;

//! The size of a regular file; -1 for anything else (a folder's end is no size, and a pipe or
//! device has none to sample).
long long fileSize(FILE* file) {
    struct stat status {};
    if (0 == fstat(fileno(file), &status) && S_ISREG(status.st_mode)) {
        return status.st_size;
    }
    return -1;
}

// The regular file opened for reading with its size; null when it cannot be opened, is empty
// or is no regular file (looked at first: opening a pipe waits for a writer).
FILE* openNonEmpty(const char* path, long long& size) {
    if (!NotARegularFile(path).empty()) {
        return nullptr;
    }
    FILE* file = fileOpen(path, "rb");
    if (!file) {
        return nullptr;
    }
    size = fileSize(file);
    if (size <= 0) {
        std::fclose(file);
        return nullptr;
    }
    return file;
}

//! SHA-1 of the file hashes through OpenSSL's digest: the same digest as the reference
//! functions below, many times faster, which counts for a long hash's 10 MB.
class FileDigest {
public:
    FileDigest()
        : _context(EVP_MD_CTX_new()) {
        _ok = _context && EVP_DigestInit_ex(_context, sha1(), nullptr) == 1;
    }
    ~FileDigest() { EVP_MD_CTX_free(_context); }
    FileDigest(const FileDigest&) = delete;
    FileDigest& operator=(const FileDigest&) = delete;

    void input(const uint8_t* bytes, size_t count) {
        _ok = _ok && EVP_DigestUpdate(_context, bytes, count) == 1;
    }
    //! The low 32 bits of the file size, least significant byte first.
    void inputSize(long long size) {
        const auto low = static_cast<uint32_t>(size);
        const uint8_t bytes[4] = {static_cast<uint8_t>(low), static_cast<uint8_t>(low >> 8),
                                  static_cast<uint8_t>(low >> 16), static_cast<uint8_t>(low >> 24)};
        input(bytes, 4);
    }
    //! Writes the hash text; the empty text when the digest failed.
    void result(char* out) {
        uint8_t digest[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        out[0] = 0;
        if (!_ok || EVP_DigestFinal_ex(_context, digest, &length) != 1 || length != SHA1HashSize) {
            return;
        }
        static const char hex[] = "0123456789abcdef";
        for (int i = 0; i < SHA1HashSize; ++i) {
            out[i * 2] = hex[digest[i] >> 4];
            out[i * 2 + 1] = hex[digest[i] & 0xf];
        }
        out[SHA1HashSize * 2] = 0;
    }

private:
    //! The digest looked up once: `EVP_sha1()` looks it up again in every digest, a good share
    //! of the time of a short hash.
    static const EVP_MD* sha1() {
        static const EVP_MD* fetched = EVP_MD_fetch(nullptr, "SHA1", nullptr);
        return fetched ? fetched : EVP_sha1();
    }

    EVP_MD_CTX* _context;
    bool _ok = false;
};

void wholeFileHash(FILE* file, long long size, char* out) {
    FileDigest digest;
    digest.inputSize(size);
    const auto buffer = std::make_unique_for_overwrite<uint8_t[]>(
        static_cast<size_t>(std::min(size, wholeFilePiece)));
    long long left = size;
    while (left > 0) {
        const size_t want = static_cast<size_t>(std::min(left, wholeFilePiece));
        const size_t got = std::fread(buffer.get(), 1, want, file);
        if (0 == got) {
            // The file shrank while it was read: hash what was there.
            break;
        }
        digest.input(buffer.get(), got);
        left -= static_cast<long long>(got);
    }
    digest.result(out);
}

} // namespace

int SHA1Reset(SHA1Context* context) {
    if (!context) {
        return shaNull;
    }
    context->Length_Low = 0;
    context->Length_High = 0;
    context->Message_Block_Index = 0;
    context->Intermediate_Hash[0] = 0x67452301;
    context->Intermediate_Hash[1] = 0xEFCDAB89;
    context->Intermediate_Hash[2] = 0x98BADCFE;
    context->Intermediate_Hash[3] = 0x10325476;
    context->Intermediate_Hash[4] = 0xC3D2E1F0;
    context->Computed = 0;
    context->Corrupted = 0;
    return shaSuccess;
}

int SHA1Result(SHA1Context* context, uint8_t digest[SHA1HashSize]) {
    if (!context || !digest) {
        return shaNull;
    }
    if (context->Corrupted) {
        return context->Corrupted;
    }
    if (!context->Computed) {
        SHA1PadMessage(context);
        std::memset(context->Message_Block, 0, sizeof(context->Message_Block));
        context->Length_Low = 0;
        context->Length_High = 0;
        context->Computed = 1;
    }
    for (int i = 0; i < SHA1HashSize; ++i) {
        digest[i] =
            static_cast<uint8_t>(context->Intermediate_Hash[i >> 2] >> 8 * (3 - (i & 0x03)));
    }
    return shaSuccess;
}

int SHA1Input(SHA1Context* context, const uint8_t* message, unsigned int length) {
    if (0 == length) {
        return shaSuccess;
    }
    if (!context || !message) {
        return shaNull;
    }
    if (context->Computed) {
        context->Corrupted = shaStateError;
        return shaStateError;
    }
    if (context->Corrupted) {
        return context->Corrupted;
    }
    while (length-- && !context->Corrupted) {
        context->Message_Block[context->Message_Block_Index++] = *message & 0xFF;
        context->Length_Low += 8;
        if (0 == context->Length_Low) {
            context->Length_High++;
            if (0 == context->Length_High) {
                context->Corrupted = 1;
            }
        }
        if (64 == context->Message_Block_Index) {
            SHA1ProcessMessageBlock(context);
        }
        ++message;
    }
    return shaSuccess;
}

void SHA1ProcessMessageBlock(SHA1Context* context) {
    static const uint32_t K[] = {0x5A827999, 0x6ED9EBA1, 0x8F1BBCDC, 0xCA62C1D6};
    uint32_t W[80];
    for (int t = 0; t < 16; ++t) {
        W[t] = static_cast<uint32_t>(context->Message_Block[t * 4]) << 24;
        W[t] |= static_cast<uint32_t>(context->Message_Block[t * 4 + 1]) << 16;
        W[t] |= static_cast<uint32_t>(context->Message_Block[t * 4 + 2]) << 8;
        W[t] |= static_cast<uint32_t>(context->Message_Block[t * 4 + 3]);
    }
    for (int t = 16; t < 80; ++t) {
        W[t] = rotl(1, W[t - 3] ^ W[t - 8] ^ W[t - 14] ^ W[t - 16]);
    }
    uint32_t A = context->Intermediate_Hash[0];
    uint32_t B = context->Intermediate_Hash[1];
    uint32_t C = context->Intermediate_Hash[2];
    uint32_t D = context->Intermediate_Hash[3];
    uint32_t E = context->Intermediate_Hash[4];
    for (int t = 0; t < 80; ++t) {
        uint32_t f = 0;
        if (t < 20) {
            f = (B & C) | ((~B) & D);
        } else if (t < 40 || t >= 60) {
            f = B ^ C ^ D;
        } else {
            f = (B & C) | (B & D) | (C & D);
        }
        const uint32_t temp = rotl(5, A) + f + E + W[t] + K[t / 20];
        E = D;
        D = C;
        C = rotl(30, B);
        B = A;
        A = temp;
    }
    context->Intermediate_Hash[0] += A;
    context->Intermediate_Hash[1] += B;
    context->Intermediate_Hash[2] += C;
    context->Intermediate_Hash[3] += D;
    context->Intermediate_Hash[4] += E;
    context->Message_Block_Index = 0;
}

void SHA1PadMessage(SHA1Context* context) {
    if (context->Message_Block_Index > 55) {
        context->Message_Block[context->Message_Block_Index++] = 0x80;
        while (context->Message_Block_Index < 64) {
            context->Message_Block[context->Message_Block_Index++] = 0;
        }
        SHA1ProcessMessageBlock(context);
        while (context->Message_Block_Index < 56) {
            context->Message_Block[context->Message_Block_Index++] = 0;
        }
    } else {
        context->Message_Block[context->Message_Block_Index++] = 0x80;
        while (context->Message_Block_Index < 56) {
            context->Message_Block[context->Message_Block_Index++] = 0;
        }
    }
    for (int i = 0; i < 4; ++i) {
        context->Message_Block[56 + i] = static_cast<uint8_t>(context->Length_High >> (24 - 8 * i));
        context->Message_Block[60 + i] = static_cast<uint8_t>(context->Length_Low >> (24 - 8 * i));
    }
    SHA1ProcessMessageBlock(context);
}

int SHA1HexResult(SHA1Context* context, char* out) {
    uint8_t digest[SHA1HashSize];
    const int r = SHA1Result(context, digest);
    if (r != shaSuccess) {
        out[0] = 0;
        return r;
    }
    static const char hex[] = "0123456789abcdef";
    for (int i = 0; i < SHA1HashSize; ++i) {
        out[i * 2] = hex[digest[i] >> 4];
        out[i * 2 + 1] = hex[digest[i] & 0xf];
    }
    out[SHA1HashSize * 2] = 0;
    return shaSuccess;
}

namespace {

//! The hashes of a file of the current `FileHashesAhead`, when it has them for this path.
bool takeHashAhead(const char* path, char* out, bool shortHash);
void shortHashOf(const char* path, char* out, FileHead* head = nullptr);
void longHashOf(const char* path, char* out);

} // namespace

void GetShortHashForFile(const char* path, char* out) {
    if (!takeHashAhead(path, out, true)) {
        shortHashOf(path, out);
    }
}

bool GetShortHashForFile(const char* path, char* out, FileHead& head) {
    head.read = false;
    if (takeHashAhead(path, out, true)) {
        return true;
    }
    shortHashOf(path, out, &head);
    return false;
}

void ReadShortHashAhead(const char* path) {
    // Not blocking: a pipe named like a movie would otherwise wait for a writer.
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return;
    }
    struct stat status {};
    if (0 == fstat(fd, &status) && S_ISREG(status.st_mode) && status.st_size > 0) {
        const long long size = status.st_size;
        const long long half = shortHashSize / 2;
        if (size > shortHashSize) {
            (void)posix_fadvise(fd, 0, half, POSIX_FADV_WILLNEED);
            (void)posix_fadvise(fd, size - half, half, POSIX_FADV_WILLNEED);
        } else {
            (void)posix_fadvise(fd, 0, size, POSIX_FADV_WILLNEED);
        }
    }
    ::close(fd);
}

namespace {

void shortHashOf(const char* path, char* out, FileHead* head) {
    out[0] = 0;
    long long size = 0;
    FILE* file = openNonEmpty(path, size);
    if (!file) {
        return;
    }
    // Read straight into the buffer: a stream would read a block of its own for each half.
    uint8_t buffer[shortHashSize] = {};
    size_t first = 0;
    if (size > shortHashSize) {
        const size_t half = shortHashSize / 2;
        first = fileReadAt(file, buffer, half, 0);
        (void)fileReadAt(file, buffer + half, half, size - static_cast<long long>(half));
    } else {
        first = fileReadAt(file, buffer, static_cast<size_t>(size), 0);
    }
    std::fclose(file);
    if (head && first >= FileHead::size) {
        std::memcpy(head->bytes, buffer, FileHead::size);
        head->read = true;
    }
    FileDigest digest;
    digest.inputSize(size);
    digest.input(buffer, shortHashSize);
    digest.result(out);
}

} // namespace

void GetHashForWholeFile(const char* path, char* out) {
    out[0] = 0;
    long long size = 0;
    if (FILE* file = openNonEmpty(path, size)) {
        wholeFileHash(file, size, out);
        std::fclose(file);
    }
}

namespace {

struct AheadHash {
    vl::file::FileIdentity identity;
    std::future<std::string> hash; //!< empty when the file changed while it was read
};

struct AheadHashes {
    std::mutex mutex;
    std::vector<AheadHash> hashes;
};

AheadHashes& aheadHashes() {
    // Never destroyed: a hash still being read when the program ends does not hold up its end.
    static auto* hashes = new AheadHashes;
    return *hashes;
}

//! The long hash begun ahead for this file, if it is unchanged since; taken once.
bool takeAheadHash(const char* path, char* out) {
    if (!path) {
        return false;
    }
    AheadHashes& ahead = aheadHashes();
    std::future<std::string> hash;
    {
        std::lock_guard<std::mutex> lock(ahead.mutex);
        if (ahead.hashes.empty()) {
            return false;
        }
        const std::optional<vl::file::FileIdentity> identity = vl::file::fileIdentity(path);
        if (!identity) {
            return false;
        }
        const auto i = std::find_if(ahead.hashes.begin(), ahead.hashes.end(),
                                    [&](const AheadHash& a) { return a.identity == *identity; });
        if (i == ahead.hashes.end()) {
            return false;
        }
        hash = std::move(i->hash);
        ahead.hashes.erase(i);
    }
    const std::string text = hash.get();
    if (text.empty()) {
        return false;
    }
    std::memcpy(out, text.c_str(), text.size() + 1);
    return true;
}

} // namespace

void HashFileAhead(const char* path) {
    if (!path) {
        return;
    }
    const std::optional<vl::file::FileIdentity> identity = vl::file::fileIdentity(path);
    if (!identity) {
        return;
    }
    std::future<std::string> hash =
        std::async(std::launch::async, [file = std::string(path), before = *identity] {
            char out[64] = {};
            longHashOf(file.c_str(), out);
            return vl::file::fileIdentity(file) == before ? std::string(out) : std::string();
        });
    AheadHashes& ahead = aheadHashes();
    std::lock_guard<std::mutex> lock(ahead.mutex);
    ahead.hashes.push_back({*identity, std::move(hash)});
}

void GetLongHashForFileAlways(const char* path, char* out) {
    out[0] = 0;
    if (!takeHashAhead(path, out, false) && !takeAheadHash(path, out)) {
        longHashOf(path, out);
    }
}

namespace {

//! Reads the hash on a thread of its own, counted with the workers' reads.
void readAside(std::shared_ptr<LongHashLater> hash);

} // namespace

LongHashLater::LongHashLater(std::string path)
    : _path(std::move(path)) {}

void LongHashLater::read() {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (_state != State::Waiting) {
            return;
        }
        _state = State::Reading;
    }
    char out[64] = {};
    GetLongHashForFileAlways(_path.c_str(), out);
    std::lock_guard<std::mutex> lock(_mutex);
    _hash = out;
    _state = State::Read;
    _read.notify_all();
}

std::string LongHashLater::get() {
    read();
    std::unique_lock<std::mutex> lock(_mutex);
    _read.wait(lock, [this] { return State::Read == _state; });
    return _hash;
}

bool LongHashLater::getWithin(std::chrono::milliseconds limit, std::string& out) {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (State::Waiting == _state) {
            readAside(shared_from_this());
        }
    }
    std::unique_lock<std::mutex> lock(_mutex);
    if (!_read.wait_for(lock, _gaveUp ? std::chrono::milliseconds(0) : limit,
                        [this] { return State::Read == _state; })) {
        _gaveUp = true;
        return false;
    }
    out = _hash;
    return true;
}

bool LongHashLater::late() {
    std::lock_guard<std::mutex> lock(_mutex);
    return _gaveUp && State::Read != _state;
}

bool LongHashLater::ready() {
    std::lock_guard<std::mutex> lock(_mutex);
    return State::Read == _state;
}

namespace {

//! The long hashes asked for later, oldest first, and the workers that read them. A worker
//! takes several at a time and, once it has read them all, looks again a little later before
//! it sleeps until woken: a wake for every hash asked for (a script adding a thousand files in
//! one go) would hand the asking thread's processor to the worker a thousand times.
struct LaterHashes {
    static constexpr int workers = 2;
    static constexpr size_t batch = 16;
    static constexpr std::chrono::milliseconds lookAgain{10};
    std::mutex mutex;
    std::condition_variable queued;
    std::deque<std::weak_ptr<LongHashLater>> waiting;
    //! Hashes taken by a worker, or read on a thread of their own, and not read yet.
    size_t reading = 0;
    std::condition_variable idle;
    int started = 0;
    //! Workers that sleep until woken.
    int sleeping = 0;

    void work() {
        std::vector<std::shared_ptr<LongHashLater>> next;
        const auto queuedHashes = [this] { return !waiting.empty(); };
        for (;;) {
            next.clear();
            {
                std::unique_lock<std::mutex> lock(mutex);
                if (!queued.wait_for(lock, lookAgain, queuedHashes)) {
                    ++sleeping;
                    queued.wait(lock, queuedHashes);
                    --sleeping;
                }
                while (!waiting.empty() && next.size() < batch) {
                    if (auto hash = waiting.front().lock()) {
                        next.push_back(std::move(hash));
                    }
                    waiting.pop_front();
                }
                reading += next.size();
            }
            for (const auto& hash : next) {
                hash->read();
            }
            {
                std::lock_guard<std::mutex> lock(mutex);
                reading -= next.size();
                next.clear();
            }
            idle.notify_all();
        }
    }

    void waitIdle() {
        std::unique_lock<std::mutex> lock(mutex);
        idle.wait(lock, [this] {
            // A handle let go before its turn is never read.
            while (!waiting.empty() && waiting.front().expired()) {
                waiting.pop_front();
            }
            return waiting.empty() && 0 == reading;
        });
    }

    void readAside(std::shared_ptr<LongHashLater> hash) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            ++reading;
        }
        std::thread([this, hash = std::move(hash)] {
            hash->read();
            {
                std::lock_guard<std::mutex> lock(mutex);
                --reading;
            }
            idle.notify_all();
        }).detach();
    }

    void add(const std::shared_ptr<LongHashLater>& hash) {
        std::lock_guard<std::mutex> lock(mutex);
        waiting.push_back(hash);
        if (started < workers && (0 == started || waiting.size() > batch)) {
            ++started;
            std::thread([this] { work(); }).detach();
        } else if (sleeping == started) {
            queued.notify_one();
        }
    }
};

LaterHashes& laterHashes() {
    // Never destroyed, and its workers never end: a hash being read when the program ends does
    // not hold up its end.
    static auto* hashes = new LaterHashes;
    return *hashes;
}

void readAside(std::shared_ptr<LongHashLater> hash) {
    laterHashes().readAside(std::move(hash));
}

} // namespace

void WaitForLongHashesLater() {
    laterHashes().waitIdle();
}

std::shared_ptr<LongHashLater> HashLongLater(const std::string& path) {
    auto hash = std::make_shared<LongHashLater>(path);
    laterHashes().add(hash);
    return hash;
}

struct FileHashesAhead::Work {
    struct File {
        std::string path;
        std::optional<vl::file::FileIdentity> identity; //!< as the file was before it was read
        bool done = false;
        char shortHash[64] = {};
        char longHash[64] = {};
    };
    std::vector<File> files;
    std::unordered_map<std::string, size_t> byPath;
    bool longHashes = true; //!< off while long hashes are switched off
    std::atomic<size_t> next{0};
    std::mutex mutex;
    std::condition_variable finished;
    std::vector<std::thread> threads;

    void run() {
        for (size_t i = next++; i < files.size(); i = next++) {
            File& file = files[i];
            const std::optional<vl::file::FileIdentity> before = vl::file::fileIdentity(file.path);
            char shortHash[64] = {};
            char longHash[64] = {};
            if (before) {
                shortHashOf(file.path.c_str(), shortHash);
                if (longHashes) {
                    longHashOf(file.path.c_str(), longHash);
                }
            }
            const bool unchanged = before && vl::file::fileIdentity(file.path) == before;
            std::lock_guard<std::mutex> lock(mutex);
            if (unchanged) {
                file.identity = before;
                std::memcpy(file.shortHash, shortHash, sizeof shortHash);
                std::memcpy(file.longHash, longHash, sizeof longHash);
            }
            file.done = true;
            finished.notify_all();
        }
    }
};

namespace {

std::mutex aheadWorkMutex;
//! The hashes being read ahead now (one set at a time: a nested one waits its turn).
std::shared_ptr<FileHashesAhead::Work> aheadWork;

bool takeHashAhead(const char* path, char* out, bool shortHash) {
    std::shared_ptr<FileHashesAhead::Work> work;
    {
        std::lock_guard<std::mutex> lock(aheadWorkMutex);
        work = aheadWork;
    }
    if (!work || (!shortHash && !work->longHashes)) {
        return false;
    }
    const auto at = work->byPath.find(path);
    if (at == work->byPath.end()) {
        return false;
    }
    FileHashesAhead::Work::File& file = work->files[at->second];
    std::unique_lock<std::mutex> lock(work->mutex);
    work->finished.wait(lock, [&file] { return file.done; });
    // A file changed since it was read is read again by the caller.
    if (!file.identity || vl::file::fileIdentity(path) != file.identity) {
        return false;
    }
    const char* hash = shortHash ? file.shortHash : file.longHash;
    std::memcpy(out, hash, std::strlen(hash) + 1);
    return true;
}

} // namespace

bool HashesReadAhead(const char* path) {
    std::shared_ptr<FileHashesAhead::Work> work;
    {
        std::lock_guard<std::mutex> lock(aheadWorkMutex);
        work = aheadWork;
    }
    if (!work || !work->longHashes) {
        return false;
    }
    const auto at = work->byPath.find(path);
    if (at == work->byPath.end()) {
        return false;
    }
    std::lock_guard<std::mutex> lock(work->mutex);
    return work->files[at->second].done;
}

FileHashesAhead::FileHashesAhead(std::vector<std::string> paths) {
    if (paths.empty()) {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(aheadWorkMutex);
        if (aheadWork) {
            return;
        }
    }
    _work = std::make_shared<Work>();
    _work->longHashes = !GetApplicationState()->disableLongHash;
    _work->files.resize(paths.size());
    for (size_t i = 0; i < paths.size(); ++i) {
        _work->byPath.emplace(paths[i], i);
        _work->files[i].path = std::move(paths[i]);
    }
    // Reading and hashing a file is quick; a few threads keep ahead of the adds.
    const size_t threads = std::min<size_t>(
        {4, std::max(1u, std::thread::hardware_concurrency() / 2), _work->files.size()});
    for (size_t i = 0; i < threads; ++i) {
        _work->threads.emplace_back([work = _work.get()] { work->run(); });
    }
    std::lock_guard<std::mutex> lock(aheadWorkMutex);
    aheadWork = _work;
}

bool FileHashesAhead::Ready(const std::string& path) const {
    if (!_work) {
        return true;
    }
    const auto at = _work->byPath.find(path);
    if (at == _work->byPath.end()) {
        return true;
    }
    std::lock_guard<std::mutex> lock(_work->mutex);
    return _work->files[at->second].done;
}

FileHashesAhead::~FileHashesAhead() {
    if (!_work) {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(aheadWorkMutex);
        aheadWork.reset();
    }
    // The files not added are not read any more; a hash asked for one of them meanwhile (by
    // another thread) is read by its caller.
    _work->next = _work->files.size();
    for (std::thread& thread : _work->threads) {
        thread.join();
    }
    std::lock_guard<std::mutex> lock(_work->mutex);
    for (Work::File& file : _work->files) {
        file.done = true;
    }
    _work->finished.notify_all();
}

namespace {

void longHashOf(const char* path, char* out) {
    out[0] = 0;
    long long size = 0;
    FILE* file = openNonEmpty(path, size);
    if (!file) {
        return;
    }
    if (size < longHashWholeLimit) {
        wholeFileHash(file, size, out);
        std::fclose(file);
        return;
    }
    const long long step = size / samplesPerFile;
    // Each sample is a read of its own, far from the one before: asked for together first, the
    // kernel fetches them at once instead of one after another (a 2 GB file out of the page
    // cache took several times longer sample by sample). Each hint covers the stream's buffer
    // that a sample's read fills.
    const int fd = fileno(file);
    const long long stride = shortHashSize + step;
    for (long long at = 0; at<size; at = size - at> stride ? at + stride : size) {
        (void)posix_fadvise(fd, at, std::min(streamBuffer, size - at), POSIX_FADV_WILLNEED);
    }
    FileDigest digest;
    digest.inputSize(size);
    uint8_t buffer[shortHashSize];
    long long remaining = size;
    while (remaining > 0) {
        const size_t want = static_cast<size_t>(std::min(shortHashSize, remaining));
        const size_t got = std::fread(buffer, 1, want, file);
        digest.input(buffer, got);
        if (0 == got || remaining - static_cast<long long>(got) <= step ||
            fseeko(file, step, SEEK_CUR) != 0) {
            break;
        }
        remaining -= static_cast<long long>(got) + step;
    }
    std::fclose(file);
    digest.result(out);
}

} // namespace

void GetLongHashForFile(const char* path, char* out) {
    out[0] = 0;
    if (GetApplicationState()->disableLongHash) {
        return;
    }
    GetLongHashForFileAlways(path, out);
}

char* ReadMalloc(const char* path, long long& length) {
    length = 0;
    long long size = 0;
    FILE* file = openNonEmpty(path, size);
    if (!file) {
        return nullptr;
    }
    char* data = static_cast<char*>(std::malloc(static_cast<size_t>(size)));
    if (!data) {
        std::fclose(file);
        return nullptr;
    }
    const size_t got = std::fread(data, 1, static_cast<size_t>(size), file);
    std::fclose(file);
    if (got != static_cast<size_t>(size)) {
        std::free(data);
        return nullptr;
    }
    length = size;
    return data;
}
