#pragma once

#include "engine/core/FileIO.h"
#include "engine/ffmpeg/Options.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace vl {
namespace ffmpeg {

//! Key bytes the decrypting input needs (AES-256).
constexpr size_t decryptKeySize = 32;

//! An in-memory movie read through custom I/O callbacks.
struct AVIOBufferData {
    AVIOBufferData() = default;
    AVIOBufferData(const uint8_t* data, uint64_t size);

    const uint8_t* data = nullptr;
    uint64_t size = 0;
    uint64_t offset = 0;
};

int avIOBufferRead(void* opaque, uint8_t* buf, int bufSize);
int64_t avIOBufferSeek(void* opaque, int64_t offset, int whence);

//! An AES-256-CTR encrypted movie file, decrypted while it is read. The counter block of the
//! 16-byte block n is `cipher::buildCounterBlock`'s: the nonce the IV text gives, then n, most
//! significant byte first.
struct AVIODecryptContext {
    AVIODecryptContext() = default;
    ~AVIODecryptContext();
    AVIODecryptContext(const AVIODecryptContext&) = delete;
    AVIODecryptContext& operator=(const AVIODecryptContext&) = delete;

    FILE* file = nullptr;
    std::string key; //!< raw key bytes; at least decryptKeySize of them
    std::string iv;  //!< IV text: 16 hexadecimal digits, or raw bytes of which 8 are used
};

int avIOBufferReadDecrypt(void* opaque, uint8_t* buf, int bufSize);
int64_t avIOBufferSeekDecrypt(void* opaque, int64_t offset, int whence);
void avIOBufferBuildCounterIV(const std::string& iv, uint8_t out[16], uint64_t blockNumber);

//! The protocols FFmpeg may use for a file name: "file" for local paths, the network
//! protocols of the scheme for URLs.
std::string getProtocolWhitelist(const std::string& fileName);

//! An opened FFmpeg input: the file itself, the first memory block, or the decrypted file when
//! both the key and the IV options are set. Throws std::runtime_error "<file>: ..." on failure;
//! a decryption key shorter than decryptKeySize bytes is refused before the file is opened.
class Input {
public:
    Input(const std::string& fileName, const std::vector<file::MemoryRead>&, const Options&);
    ~Input();
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    AVFormatContext* context = nullptr;

private:
    AVIOBufferData _buffer;
    AVIODecryptContext _decrypt;
    AVIOContext* _io = nullptr;
};

} // namespace ffmpeg
} // namespace vl
