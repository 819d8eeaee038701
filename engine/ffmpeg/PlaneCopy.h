#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace vl {
namespace ffmpeg {

//! Copies `rows` rows of `samples` samples of `depth` bits (9 to 16, little- or big-endian, in
//! two bytes each) into rows of 16-bit little-endian samples, the top bits repeated below
//! (v << (16 - depth) | v >> (2 * depth - 16)), as the scaler widens them. Source rows lie
//! `srcStride` bytes apart, destination rows `dstStride` bytes apart. `stream` writes past the
//! caches (for whole frames, which nobody reads soon): the same pixels either way.
void widenRows(const uint8_t* src, std::ptrdiff_t srcStride, uint8_t* dst, std::size_t dstStride,
               std::size_t samples, std::size_t rows, int depth, bool bigEndian,
               bool stream = false);

//! Whether the processor runs AVX2 instructions (never on other processors than x86).
bool hasAVX2();

//! Copies `rows` rows of `bytes` bytes.
void copyRows(const uint8_t* src, std::ptrdiff_t srcStride, uint8_t* dst, std::size_t dstStride,
              std::size_t bytes, std::size_t rows, bool stream = false);

//! Rows `y0` to `y1` of the transpose of a plane of `rows` rows: destination row r holds
//! source column r, its sample c the source's row c. A sample is `bytes` bytes (1 to 8).
//! Source rows lie `srcStride` bytes apart, destination rows `dstStride` bytes apart.
void transposeRows(const uint8_t* src, std::size_t srcStride, std::size_t rows, uint8_t* dst,
                   std::size_t dstStride, std::size_t bytes, std::size_t y0, std::size_t y1);

//! Threads kept to run the bands of one job beside the thread that asks: the movie reader's
//! copy thread spreads a large picture's copy over them, without starting threads for every
//! picture. The threads start with the first job that needs them; the destructor ends them.
class Bands {
public:
    explicit Bands(std::size_t helpers);
    ~Bands();
    Bands(const Bands&) = delete;
    Bands& operator=(const Bands&) = delete;

    //! The bands a job may have: the helpers and the caller.
    std::size_t getMax() const;

    //! Runs `job(0)` to `job(count - 1)`, band 0 on the calling thread, and returns when every
    //! band is done. One caller at a time.
    void run(std::size_t count, const std::function<void(std::size_t)>& job);

private:
    void _helper(std::size_t band);

    const std::size_t _helpers;
    std::mutex _mutex;
    std::condition_variable _start;
    std::condition_variable _done;
    const std::function<void(std::size_t)>* _job = nullptr;
    std::size_t _count = 0;
    std::size_t _pending = 0;
    uint64_t _generation = 0;
    bool _stopped = false;
    std::vector<std::thread> _threads;
};

} // namespace ffmpeg
} // namespace vl
