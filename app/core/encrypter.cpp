/*
 * Encrypts and decrypts with AES-256 in counter mode: in sequential pieces, from a chosen offset,
 * or a whole file at once. Key and IV are either fixed by the constructor or read from the
 * application state on use, and a process-wide table can hold a separate IV for a path. The
 * sequential calls keep one context per direction, whose keystream position carries over between
 * calls until Reset. The offset and whole-file calls make their own context, so they leave a
 * running stream alone.
 */
#include "app/core/encrypter.h"

#include "app/core/applicationstate.h"
#include "app/core/filehash.h"
#include "app/core/platform.h"

#include <engine/core/Cipher.h>

#include <QDebug>
#include <QRandomGenerator>

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <mutex>
#include <cstdlib>
#include <cstring>

namespace {

// Longest piece a sequential call accepts. It keeps the length within the int that the EVP update
// calls take.
constexpr unsigned long maxPiece = 0x40000000;
constexpr size_t fileChunk = 65536;
constexpr size_t growBy = 1048576;

struct CipherDeleter {
    void operator()(EVP_CIPHER_CTX* p) const { EVP_CIPHER_CTX_free(p); }
};
using CipherPtr = std::unique_ptr<EVP_CIPHER_CTX, CipherDeleter>;

// Starts a cipher context at the given counter block, or returns null. The caller owns the result.
// AES-256 reads exactly 32 key bytes, so a shorter key is refused before OpenSSL could read past
// its end, and bytes beyond the 32nd have no effect.
EVP_CIPHER_CTX* createCtx(bool encrypt, const std::string& key, const unsigned char* counter) {
    if (key.size() < 32) {
        return nullptr;
    }
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    if (!ctx) {
        return nullptr;
    }
    const auto* k = reinterpret_cast<const unsigned char*>(key.data());
    const int ok = encrypt ? EVP_EncryptInit_ex(ctx, EVP_aes_256_ctr(), nullptr, k, counter)
                           : EVP_DecryptInit_ex(ctx, EVP_aes_256_ctr(), nullptr, k, counter);
    if (ok != 1) {
        EVP_CIPHER_CTX_free(ctx);
        return nullptr;
    }
    // Counter mode yields one output byte for each input byte, so no padding is wanted.
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    return ctx;
}

// Decrypts a whole stored file, handing each decrypted chunk to "append"; false on failure.
template <typename Append>
bool decryptFile(const std::string& path, const std::string& key, const std::string& iv,
                 Append append) {
    FILE* file = fileOpen(path.c_str(), "rb");
    if (!file) {
        return false;
    }
    unsigned char counter[16];
    Encrypter::BuildCounterIV(counter, 0, iv);
    CipherPtr ctx(Encrypter::CreateDecryptCtx(key, counter));
    if (!ctx) {
        std::fclose(file);
        return false;
    }
    // The output buffer can equal the input in size because counter mode never lengthens the data.
    std::vector<unsigned char> in(fileChunk);
    std::vector<unsigned char> out(fileChunk);
    bool ok = true;
    for (;;) {
        const size_t got = std::fread(in.data(), 1, fileChunk, file);
        if (got > 0) {
            int outLength = 0;
            if (EVP_DecryptUpdate(ctx.get(), out.data(), &outLength, in.data(),
                                  static_cast<int>(got)) != 1 ||
                !append(out.data(), static_cast<size_t>(outLength))) {
                ok = false;
                break;
            }
        }
        // A short read means end of file or a read error, and ferror tells them apart. A file of
        // exactly 65536 bytes takes a second read that returns 0 and ends the loop.
        if (got < fileChunk) {
            ok = ok && !std::ferror(file);
            break;
        }
    }
    int finalLength = 0;
    if (ok && EVP_DecryptFinal_ex(ctx.get(), out.data(), &finalLength) == 1 && finalLength > 0) {
        ok = append(out.data(), static_cast<size_t>(finalLength));
    }
    std::fclose(file);
    return ok;
}

} // namespace

// Owned here: created by initSSL_locks, deleted by killSSL_locks, null in between. It holds
// pointers because a std::mutex cannot be moved when the vector grows.
std::vector<std::unique_ptr<std::mutex>>* lockArray = nullptr;

Encrypter::Encrypter() = default;

Encrypter::Encrypter(const std::string& key, const std::string& iv)
    : _explicit(true)
    , _key(key)
    , _iv(iv) {}

Encrypter::~Encrypter() {
    Reset();
}

// Copies the settings but never the cipher contexts: they are raw pointers that each destructor
// frees, so the copy starts its own streams at block 0. An object without an explicit key copies
// no key or IV, since it fetches them from the application state anyway.
Encrypter::Encrypter(const Encrypter& other)
    : _explicit(other._explicit)
    , _key(other._explicit ? other._key : std::string())
    , _iv(other._explicit ? other._iv : std::string()) {}

Encrypter& Encrypter::operator=(const Encrypter& other) {
    if (this != &other) {
        Reset();
        _explicit = other._explicit;
        _key = other._explicit ? other._key : std::string();
        _iv = other._explicit ? other._iv : std::string();
    }
    return *this;
}

// Ends both sequential streams and clears their failure flags. The next sequential call makes a
// new context at block 0, so this must come between two independent streams. Freeing a null
// context does nothing, which lets it run at any time.
void Encrypter::Reset() {
    EVP_CIPHER_CTX_free(_encryptCtx);
    EVP_CIPHER_CTX_free(_decryptCtx);
    _encryptCtx = nullptr;
    _decryptCtx = nullptr;
    _encryptFailed = false;
    _decryptFailed = false;
}

// Refreshes key and IV from the application state unless they were given explicitly. A later
// change there is thus seen by the next key() or iv() call, while a stream already running keeps
// the key it began with until Reset.
void Encrypter::_material() const {
    if (!_explicit) {
        _key = GetApplicationState()->mediaEncryptionKey;
        _iv = GetApplicationState()->mediaEncryptionIV;
    }
}

namespace {

// Guards the table returned by fileIVs(), which must be touched only while this is held. The mutex
// is not recursive, so code holding it must not call RememberFileIV or IVForFile.
std::mutex& fileIVMutex() {
    static std::mutex mutex;
    return mutex;
}

std::map<std::string, std::string>& fileIVs() {
    static std::map<std::string, std::string> map;
    return map;
}

} // namespace

// Makes 8 random bytes from the system generator and writes them as 16 lowercase hex digits. Byte
// 167, for example, gives 167 >> 4 = 10 and 167 & 15 = 7, so "a7".
std::string Encrypter::NewIV() {
    static const char digits[] = "0123456789abcdef";
    std::string iv;
    for (int i = 0; i < 8; ++i) {
        const quint32 byte = QRandomGenerator::system()->bounded(256U);
        iv += digits[byte >> 4];
        iv += digits[byte & 15];
    }
    return iv;
}

// Keeps the IV in memory only, under the exact path string. A second call for the same path
// replaces the first.
void Encrypter::RememberFileIV(const std::string& path, const std::string& iv) {
    std::lock_guard<std::mutex> lock(fileIVMutex());
    fileIVs()[path] = iv;
}

std::string Encrypter::IVForFile(const std::string& path) {
    std::lock_guard<std::mutex> lock(fileIVMutex());
    auto found = fileIVs().find(path);
    return found == fileIVs().end() ? std::string() : found->second;
}

// With a remembered IV the result is explicit and holds the media key as it is now. Without one it
// is a default object that follows the application state.
Encrypter Encrypter::ForFile(const std::string& path) {
    const std::string iv = IVForFile(path);
    return iv.empty() ? Encrypter() : Encrypter(GetApplicationState()->mediaEncryptionKey, iv);
}

const std::string& Encrypter::key() const {
    _material();
    return _key;
}

const std::string& Encrypter::iv() const {
    _material();
    return _iv;
}

// The block must have room for 16 bytes. The index counts 16-byte cipher blocks from the start of
// the data, so 0 is the start.
void Encrypter::BuildCounterIV(unsigned char* counterBlock, unsigned long blockIndex,
                               const std::string& iv) {
    // The engine's decrypting input reads the same files: one layout for both.
    vl::cipher::buildCounterBlock(iv, counterBlock, static_cast<uint64_t>(blockIndex));
}

void Encrypter::BuildCounterIV(unsigned char* counterBlock, unsigned long blockIndex) const {
    BuildCounterIV(counterBlock, blockIndex, iv());
}

EVP_CIPHER_CTX* Encrypter::CreateDecryptCtx(const std::string& key,
                                            const unsigned char* counterBlock) {
    return createCtx(false, key, counterBlock);
}

// Shared step of both sequential directions: creates the context on first use, then advances it by
// the given length. Returns the number of bytes processed, and 0 for a failure as well as for an
// empty piece. A context that cannot be created does not set the failure flag, so the next call
// tries again.
long Encrypter::_update(EVP_CIPHER_CTX*& ctx, bool& failed, bool encrypt, char* in,
                        unsigned long length, char* out) {
    if (failed) {
        return 0;
    }
    if (!ctx) {
        unsigned char counter[16];
        BuildCounterIV(counter, 0);
        ctx = createCtx(encrypt, key(), counter);
        if (!ctx) {
            return 0;
        }
    }
    if (0 == length) {
        return 0;
    }
    int outLength = 0;
    const auto* src = reinterpret_cast<const unsigned char*>(in);
    auto* dst = reinterpret_cast<unsigned char*>(out);
    const int ok = encrypt ? EVP_EncryptUpdate(ctx, dst, &outLength, src, static_cast<int>(length))
                           : EVP_DecryptUpdate(ctx, dst, &outLength, src, static_cast<int>(length));
    // Output shorter than the input would shift the data that follows against the keystream, so it
    // counts as a failure too.
    if (ok != 1 || outLength != static_cast<int>(length)) {
        // The stream cannot go on from where it stood: refuse the rest of it rather than start
        // the keystream again at block 0.
        EVP_CIPHER_CTX_free(ctx);
        ctx = nullptr;
        // Without this flag the null context would make the next call start a new stream. Only
        // Reset clears it.
        failed = true;
        return 0;
    }
    return outLength;
}

long Encrypter::EncryptBufferSequential(char* in, unsigned long length, char* out) {
    if (length > maxPiece) {
        return 0;
    }
    return _update(_encryptCtx, _encryptFailed, true, in, length, out);
}

long Encrypter::DecryptBufferSequential(char* in, unsigned long length, char* out) {
    if (length > maxPiece) {
        return 0;
    }
    return _update(_decryptCtx, _decryptFailed, false, in, length, out);
}

// Decrypts a range without touching the sequential streams. The pointer must be to the start of
// the stored data, not to the offset, because the offset is added here.
bool Encrypter::DecryptAtOffset(const unsigned char* stored, unsigned long long offset,
                                unsigned long length, unsigned char* out) const {
    // The keystream can only be entered at a 16-byte block, so decryption starts at the block
    // holding the offset and the surplus is dropped. Offset 37 with length 20 gives block 2 and
    // skip 5: 25 bytes are decrypted from position 32, and the last 20 are copied out.
    const unsigned long long block = offset / 16;
    const size_t skip = static_cast<size_t>(offset % 16);
    unsigned char counter[16];
    BuildCounterIV(counter, static_cast<unsigned long>(block));
    CipherPtr ctx(CreateDecryptCtx(key(), counter));
    if (!ctx) {
        return false;
    }
    std::vector<unsigned char> plain(skip + length);
    int outLength = 0;
    if (EVP_DecryptUpdate(ctx.get(), plain.data(), &outLength, stored + (offset - skip),
                          static_cast<int>(skip + length)) != 1 ||
        outLength != static_cast<int>(skip + length)) {
        return false;
    }
    std::memcpy(out, plain.data() + skip, length);
    return true;
}

// Returns a malloc'd buffer that the caller must release with free, and sets the length. On
// failure, or for an empty or missing file, it returns null with length 0.
unsigned char* Encrypter::DecryptFileToMemory(const std::string& path, long long& length) {
    length = 0;
    const long size = GetFileSize(path);
    if (size <= 0) {
        return nullptr;
    }
    size_t capacity = static_cast<size_t>(size);
    size_t total = 0;
    auto* buffer = static_cast<unsigned char*>(std::malloc(capacity));
    if (!buffer) {
        return nullptr;
    }
    // An explicit IV wins, then the one remembered for this path, then the application's. The
    // empty string marks "none remembered".
    const std::string fileIV = _explicit ? std::string() : IVForFile(path);
    const bool ok = decryptFile(
        path, key(), fileIV.empty() ? iv() : fileIV, [&](const unsigned char* data, size_t n) {
            // The plain text is as long as the file, so growth is needed only when the file got
            // longer after its size was read.
            if (total + n > capacity) {
                const size_t grown = std::max(capacity + growBy, total + n);
                auto* p = static_cast<unsigned char*>(std::realloc(buffer, grown));
                if (!p) {
                    return false;
                }
                // Taken over only after realloc succeeded. On failure the old block stays valid
                // and is freed below.
                buffer = p;
                capacity = grown;
            }
            std::memcpy(buffer + total, data, n);
            total += n;
            return true;
        });
    if (!ok || 0 == total) {
        std::free(buffer);
        return nullptr;
    }
    length = static_cast<long long>(total);
    return buffer;
}

// Same IV choice and growth as the malloc variant, but into the caller's vector, which is emptied
// first and ends up empty on failure.
bool Encrypter::DecryptFileToMemory(const std::string& path,
                                    std::shared_ptr<std::vector<unsigned char>> data) {
    if (!data) {
        return false;
    }
    data->clear();
    const long size = GetFileSize(path);
    if (size <= 0) {
        return false;
    }
    data->resize(static_cast<size_t>(size));
    size_t total = 0;
    const std::string fileIV = _explicit ? std::string() : IVForFile(path);
    const bool ok = decryptFile(path, key(), fileIV.empty() ? iv() : fileIV,
                                [&](const unsigned char* p, size_t n) {
                                    if (total + n > data->size()) {
                                        data->resize(std::max(data->size() + growBy, total + n));
                                    }
                                    std::memcpy(data->data() + total, p, n);
                                    total += n;
                                    return true;
                                });
    // Cuts the vector to the bytes really decrypted, for a file that got shorter after it was
    // measured.
    data->resize(ok ? total : 0);
    return ok && total > 0;
}

// Gives 0 for a file that cannot be opened or measured as well as for an empty one, so callers
// treat all of these alike.
long Encrypter::GetFileSize(const std::string& path) {
    FILE* file = fileOpen(path.c_str(), "rb");
    if (!file) {
        return 0;
    }
    long size = 0;
    if (0 == fseeko(file, 0, SEEK_END)) {
        size = static_cast<long>(ftello(file));
    }
    std::fclose(file);
    return size < 0 ? 0 : size;
}

bool Encrypter::WriteDataToFile(const std::string& path, unsigned char* data, long size) {
    if (size <= 0 || !data) {
        return false;
    }
    FILE* file = fileOpen(path.c_str(), "wb");
    if (!file) {
        return false;
    }
    const size_t written = fileWrite(data, static_cast<size_t>(size), 1, file);
    // Buffered data may reach the disk only on closing, so a failed close counts as a failed
    // write.
    const bool closed = 0 == std::fclose(file);
    return 1 == written && closed;
}

// Loads the bytes as stored, without decrypting. On failure the vector keeps its old content,
// unlike in DecryptFileToMemory.
bool Encrypter::ReadFileToMemory(const std::string& path,
                                 std::shared_ptr<std::vector<unsigned char>> data) {
    if (!data) {
        return false;
    }
    long long length = 0;
    char* bytes = ReadMalloc(path.c_str(), length);
    if (!bytes) {
        return false;
    }
    data->assign(bytes, bytes + length);
    std::free(bytes);
    return true;
}

// Round-trip check on random data with this object's key and IV. A cycle adds three results: full,
// chunked and random-access decryption. It resets the object's streams, so none may be in use.
Encrypter::TestResult Encrypter::RunTest(int cycles) {
    TestResult result;
    auto* random = QRandomGenerator::global();
    for (int cycle = 1; cycle <= cycles; ++cycle) {
        const size_t size =
            1 == cycle ? 8388608 + random->bounded(5242880) : 2097152 + random->bounded(2097152);
        qDebug() << "Encrypter Test" << cycle << "/" << cycles << " size=" << size;
        std::vector<char> plain(size);
        random->fillRange(reinterpret_cast<quint32*>(plain.data()), size / 4);
        // fillRange writes whole 32-bit words, so up to 3 bytes at the end are filled one by one.
        for (size_t i = size / 4 * 4; i < size; ++i) {
            plain[i] = static_cast<char>(random->bounded(256));
        }
        std::vector<char> stored(size);
        Reset();
        size_t sum = 0;
        while (sum < size) {
            const size_t n = std::min<size_t>(1 + random->bounded(1023), size - sum);
            const long done = EncryptBufferSequential(plain.data() + sum, n, stored.data() + sum);
            if (done <= 0) {
                break;
            }
            sum += static_cast<size_t>(done);
        }
        // Without complete stored data the three checks mean nothing, so the cycle counts as one
        // failure.
        if (sum != size) {
            qDebug() << "FAILED (encrypt size mismatch) got=" << sum << " expected=" << size;
            ++result.failed;
            continue;
        }
        std::vector<char> back(size);
        Reset();
        const bool full =
            DecryptBufferSequential(stored.data(), size, back.data()) == static_cast<long>(size) &&
            back == plain;
        qDebug() << (full ? "passed (full decrypt) size=" : "FAILED (full decrypt) size=") << size;
        ++(full ? result.passed : result.failed);

        // The full pass left the decrypt stream at the end of the data, and the chunked pass must
        // begin at block 0 again.
        Reset();
        std::fill(back.begin(), back.end(), 0);
        size_t at = 0;
        bool chunked = true;
        while (at < size && chunked) {
            const size_t n = std::min<size_t>(1 + random->bounded(1023), size - at);
            chunked = DecryptBufferSequential(stored.data() + at, n, back.data() + at) ==
                      static_cast<long>(n);
            at += n;
        }
        chunked = chunked && back == plain;
        qDebug() << (chunked ? "passed (chunked decrypt) size=" : "FAILED (chunked decrypt) size=")
                 << size;
        ++(chunked ? result.passed : result.failed);

        bool randomOk = true;
        for (int i = 0; i < 10 && randomOk; ++i) {
            // Stopping at size - 2 leaves at least 1 for the bound below, and the range stays
            // inside the data. With size 2097152 and p 2097150, the bound is 1 and n is 1.
            const size_t p = random->bounded(static_cast<quint64>(size - 1));
            const size_t n =
                1 + random->bounded(static_cast<quint64>(std::min<size_t>(4095, size - p - 1)));
            std::vector<unsigned char> out(n);
            if (!DecryptAtOffset(reinterpret_cast<const unsigned char*>(stored.data()), p,
                                 static_cast<unsigned long>(n), out.data())) {
                qDebug() << "FAILED (random access ctx) offset=" << p;
                randomOk = false;
            } else if (std::memcmp(out.data(), plain.data() + p, n) != 0) {
                qDebug() << "FAILED (random access) offset=" << p << " length=" << n;
                randomOk = false;
            }
        }
        if (randomOk) {
            qDebug() << "passed (random access)";
        }
        ++(randomOk ? result.passed : result.failed);
    }
    Reset();
    qDebug() << "Test Complete \u2014 passed=" << result.passed << " failed=" << result.failed;
    return result;
}

void initSSL_locks() {
    // Deletes an earlier array first, so a repeated call does not leak it.
    killSSL_locks();
    // OpenSSL 3 reports one lock; older versions named their count through CRYPTO_num_locks().
    const int count = 1;
    lockArray = new std::vector<std::unique_ptr<std::mutex>>();
    for (int i = 0; i < count; ++i) {
        lockArray->push_back(std::make_unique<std::mutex>());
    }
}

// No mutex may be held at this point. Clearing the pointer turns lock_callback into a no-op and
// makes a second call harmless.
void killSSL_locks() {
    delete lockArray;
    lockArray = nullptr;
}

// Bit 0 of the mode asks for locking, otherwise the mutex is released. With one mutex in the array
// only n = 0 has an effect, and other numbers are ignored.
void lock_callback(int mode, int n, const char*, int) {
    if (!lockArray || n < 0 || n >= static_cast<int>(lockArray->size())) {
        return;
    }
    if (mode & 1) {
        (*lockArray)[static_cast<size_t>(n)]->lock();
    } else {
        (*lockArray)[static_cast<size_t>(n)]->unlock();
    }
}

unsigned long thread_id() {
    return currentThreadId();
}
