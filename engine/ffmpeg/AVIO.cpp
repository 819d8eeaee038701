/*
 * Opens media through ffmpeg from a plain path or URL, from a block of memory, or from a file
 * encrypted with AES-256 in counter mode. For the last two, Input installs a pair of read and seek
 * callbacks on a custom I/O context, and ffmpeg pulls its bytes through them. The callbacks keep
 * their position in a data object that Input holds, so that object must outlive the I/O context.
 * Input also limits which protocols ffmpeg may use, based on the scheme of the name.
 */
#include "engine/ffmpeg/AVIO.h"

#include "engine/core/Cipher.h"
#include "engine/core/Format.h"
#include "engine/core/String.h"
#include "engine/ffmpeg/Util.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <stdexcept>

namespace vl {
namespace ffmpeg {

// Keeps the pointer without copying the bytes, so the caller's memory has to outlive the reads.
AVIOBufferData::AVIOBufferData(const uint8_t* data, uint64_t size)
    : data(data)
    , size(size) {}

int avIOBufferRead(void* opaque, uint8_t* buf, int bufSize) {
    auto* p = static_cast<AVIOBufferData*>(opaque);
    // An offset at or past the end gives 0 instead of wrapping round to a huge unsigned number.
    const uint64_t left = p->offset < p->size ? p->size - p->offset : 0;
    const uint64_t count = std::min(static_cast<uint64_t>(std::max(bufSize, 0)), left);
    // ffmpeg expects the end of the data as AVERROR_EOF, not as a count of 0. With 10000 bytes, a
    // read of 4096 at offset 8192 returns 1808, and the next one ends here.
    if (0 == count) {
        return AVERROR_EOF;
    }
    std::memcpy(buf, p->data + p->offset, count);
    p->offset += count;
    return static_cast<int>(count);
}

int64_t avIOBufferSeek(void* opaque, int64_t offset, int whence) {
    auto* p = static_cast<AVIOBufferData*>(opaque);
    // A question about the size, which must leave the position alone.
    if (whence & AVSEEK_SIZE) {
        return static_cast<int64_t>(p->size);
    }
    p->offset = static_cast<uint64_t>(std::clamp<int64_t>(offset, 0, p->size));
    return offset;
}

// The file also gets closed when Input's constructor throws, because its finished members are
// still destroyed then.
AVIODecryptContext::~AVIODecryptContext() {
    if (file) {
        std::fclose(file);
        file = nullptr;
    }
}

void avIOBufferBuildCounterIV(const std::string& iv, uint8_t out[16], uint64_t blockNumber) {
    cipher::buildCounterBlock(iv, out, blockNumber);
}

namespace {

// Serves both as the size of the I/O buffer and as the most new bytes one decrypting pass asks
// for.
constexpr size_t chunkSize = 4096;

// Lets decrypt() free the cipher context on each of its return paths.
struct CipherDeleter {
    void operator()(EVP_CIPHER_CTX* p) const { EVP_CIPHER_CTX_free(p); }
};

//! Decrypts "size" bytes in place that start at the 16-byte block "blockNumber".
int decrypt(const AVIODecryptContext& p, uint64_t blockNumber, uint8_t* data, size_t size) {
    uint8_t counter[16];
    // In counter mode the counter depends only on the block's number, so decrypting can start at
    // any block without the ones before it.
    avIOBufferBuildCounterIV(p.iv, counter, blockNumber);
    std::unique_ptr<EVP_CIPHER_CTX, CipherDeleter> ctx(EVP_CIPHER_CTX_new());
    if (!ctx) {
        return AVERROR(ENOMEM);
    }
    // The cipher takes 32 bytes from the key without knowing its length; avIOBufferReadDecrypt()
    // checks the length before it calls this.
    if (EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_ctr(), nullptr,
                           reinterpret_cast<const unsigned char*>(p.key.data()), counter) != 1) {
        return AVERROR(EIO);
    }
    int outSize = 0;
    // Counter mode gives out exactly as many bytes as it takes in, so there is no padding and no
    // final step, and a last partial block works too.
    if (EVP_DecryptUpdate(ctx.get(), data, &outSize, data, static_cast<int>(size)) != 1 ||
        outSize != static_cast<int>(size)) {
        return AVERROR(EIO);
    }
    return 0;
}

} // namespace

// Reads from the file's current position, in passes of at most one chunk. The position is kept in
// the FILE itself, which is how the seek callback and this one stay in step.
int avIOBufferReadDecrypt(void* opaque, uint8_t* buf, int bufSize) {
    auto* p = static_cast<AVIODecryptContext*>(opaque);
    if (bufSize < 1) {
        return 0;
    }
    if (!p->file || p->key.size() < decryptKeySize) {
        return AVERROR(EINVAL);
    }
    // The extra 16 bytes make room for the lead, which is at most 15.
    std::vector<uint8_t> chunk(chunkSize + 16);
    int done = 0;
    while (done < bufSize) {
        const off_t pos = ftello(p->file);
        if (pos < 0) {
            return AVERROR(EIO);
        }
        // At position 100 the block starts at 96 and the lead is 4: a pass that wants 4096 bytes
        // reads 4100, decrypts from block 6 and drops the first 4.
        const off_t blockStart = pos / 16 * 16;
        const size_t lead = static_cast<size_t>(pos - blockStart);
        const size_t want = std::min<size_t>(bufSize - done, chunkSize);
        // Read from the block boundary so that the chunk decrypts on its own.
        if (lead > 0 && fseeko(p->file, blockStart, SEEK_SET) != 0) {
            return AVERROR(EIO);
        }
        const size_t n = std::fread(chunk.data(), 1, want + lead, p->file);
        // Nothing new was read. The position was moved back to the block's start, so it is
        // restored before returning.
        if (n <= lead) {
            if (lead > 0) {
                fseeko(p->file, pos, SEEK_SET);
            }
            if (std::ferror(p->file)) {
                return AVERROR(EIO);
            }
            // Bytes from earlier passes are delivered first; the end is reported by the next call.
            return done > 0 ? done : AVERROR_EOF;
        }
        const int r = decrypt(*p, static_cast<uint64_t>(pos) / 16, chunk.data(), n);
        if (r < 0) {
            return r;
        }
        std::memcpy(buf + done, chunk.data() + lead, n - lead);
        done += static_cast<int>(n - lead);
        // A short read ends the loop, and the next call finds out whether it was the end or an
        // error.
        if (n < want + lead) {
            break;
        }
    }
    return done;
}

// Encrypted and decrypted data have the same length, so offsets in the file serve directly as
// offsets in the media.
int64_t avIOBufferSeekDecrypt(void* opaque, int64_t offset, int whence) {
    auto* p = static_cast<AVIODecryptContext*>(opaque);
    if (!p->file) {
        return AVERROR(EIO);
    }
    // ffmpeg may combine this flag with the origin, and fseeko() would not understand the result.
    whence &= ~AVSEEK_FORCE;
    if (AVSEEK_SIZE == whence) {
        // The size is found by going to the end, so the position is remembered and put back.
        const off_t pos = ftello(p->file);
        if (pos < 0 || fseeko(p->file, 0, SEEK_END) != 0) {
            return AVERROR(EIO);
        }
        const off_t size = ftello(p->file);
        fseeko(p->file, pos, SEEK_SET);
        return size < 0 ? AVERROR(EIO) : size;
    }
    if (fseeko(p->file, offset, whence) != 0) {
        return AVERROR(EIO);
    }
    const off_t pos = ftello(p->file);
    return pos < 0 ? AVERROR(EIO) : pos;
}

// Gives the protocols ffmpeg may use for a name. No scheme, or an empty one, means a local file;
// upper case is accepted.
std::string getProtocolWhitelist(const std::string& fileName) {
    const size_t i = fileName.find("://");
    if (std::string::npos == i || 0 == i) {
        return "file";
    }
    const std::string scheme = string::toLower(fileName.substr(0, i));
    // An unlisted scheme is returned as it stands below, so a comma in it would add entries to the
    // list. Names with such characters count as paths.
    if (scheme.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789+-.") != std::string::npos) {
        return "file";
    }
    // Each entry also names the protocols that its scheme is carried over, since ffmpeg checks
    // those against the list as well. The network schemes do not list "file".
    static const std::map<std::string, std::string> network = {
        {"http", "http,https,tcp,tls,crypto"},
        {"https", "http,https,tcp,tls,crypto"},
        {"rtmp", "rtmp,rtmps,tcp,tls"},
        {"rtmps", "rtmp,rtmps,tcp,tls"},
        {"rtsp", "rtsp,rtsps,rtp,srtp,udp,tcp,tls"},
        {"rtsps", "rtsp,rtsps,rtp,srtp,udp,tcp,tls"},
        {"rtp", "rtp,udp"},
        {"udp", "udp"},
        {"srt", "srt"},
        {"ftp", "ftp,tcp"},
        {"sftp", "sftp"},
        {"file", "file"}};
    const auto j = network.find(scheme);
    return j != network.end() ? j->second : scheme;
}

Input::Input(const std::string& fileName, const std::vector<file::MemoryRead>& memory,
             const Options& options) {
    limitAllocations();
    // Both the key and the vector are needed; with just one of them the file is opened as plain
    // media.
    const bool decrypting = !options.encryptionCkey.empty() && !options.encryptionIvec.empty();
    if (!memory.empty() || decrypting) {
        // Memory takes precedence over decryption, so the key's length matters only when there is
        // no memory.
        if (memory.empty() && options.encryptionCkey.size() < decryptKeySize) {
            throw std::runtime_error(string::Format("{0}: The decryption key is shorter than "
                                                    "{1} bytes")
                                         .arg(fileName)
                                         .arg(static_cast<int>(decryptKeySize)));
        }
        // Allocated by hand because the I/O context has to be attached before the input is opened.
        context = avformat_alloc_context();
        if (!context) {
            throw std::runtime_error(
                string::Format("{0}: Cannot allocate format context").arg(fileName));
        }
        void* opaque = nullptr;
        int (*read)(void*, uint8_t*, int) = nullptr;
        int64_t (*seek)(void*, int64_t, int) = nullptr;
        if (!memory.empty()) {
            _buffer = AVIOBufferData(memory[0].p, memory[0].size);
            // ffmpeg keeps the address of this member, so the object must not move while the input
            // is open.
            opaque = &_buffer;
            read = avIOBufferRead;
            seek = avIOBufferSeek;
        } else {
            _decrypt.key = options.encryptionCkey;
            _decrypt.iv = options.encryptionIvec;
            _decrypt.file = std::fopen(fileName.c_str(), "rb");
            if (!_decrypt.file) {
                // The destructor does not run when a constructor throws, so each failure from here
                // on frees by hand what was made so far.
                avformat_free_context(context);
                context = nullptr;
                throw std::runtime_error(string::Format("{0}: Cannot not open file").arg(fileName));
            }
            opaque = &_decrypt;
            read = avIOBufferReadDecrypt;
            seek = avIOBufferSeekDecrypt;
        }
        // Has to come from av_malloc(), because ffmpeg may free this buffer and put another in its
        // place.
        auto* buffer = static_cast<uint8_t*>(av_malloc(chunkSize));
        _io = buffer ? avio_alloc_context(buffer, chunkSize, 0, opaque, read, nullptr, seek)
                     : nullptr;
        if (!_io) {
            av_free(buffer);
            avformat_free_context(context);
            context = nullptr;
            throw std::runtime_error(
                string::Format("{0}: Cannot allocate I/O context").arg(fileName));
        }
        context->pb = _io;
        context->flags |= AVFMT_FLAG_CUSTOM_IO;
    }
    AVDictionary* dict = nullptr;
    av_dict_set(&dict, "protocol_whitelist", getProtocolWhitelist(fileName).c_str(), 0);
    // With custom I/O no name is passed, as the bytes come from the callbacks.
    int r = avformat_open_input(&context, _io ? nullptr : fileName.c_str(), nullptr, &dict);
    av_dict_free(&dict);
    if (r >= 0) {
        r = avformat_find_stream_info(context, nullptr);
    }
    if (r < 0) {
        // avformat_open_input() frees the context when it fails.
        if (context) {
            // Reached when opening worked but reading the stream information failed.
            avformat_close_input(&context);
        }
        if (_io) {
            // Freed through the I/O context, since the buffer may no longer be the one allocated
            // above; avio_context_free() does not free it.
            av_freep(&_io->buffer);
            avio_context_free(&_io);
        }
        throw std::runtime_error(string::Format("{0}: {1}").arg(fileName).arg(getErrorLabel(r)));
    }
}

Input::~Input() {
    // The input is closed first, because closing may still use the I/O context, and with custom
    // I/O ffmpeg leaves that context to its owner.
    avformat_close_input(&context);
    if (_io) {
        av_freep(&_io->buffer);
        avio_context_free(&_io);
    }
}

} // namespace ffmpeg
} // namespace vl
