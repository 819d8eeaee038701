#pragma once

#include "engine/ffmpeg/Util.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

struct AVFrame;
struct AVPacket;

namespace vl {
namespace ffmpeg {

//! Decoders of a stream whose every frame decodes on its own, for a codec that decodes on the
//! calling thread alone (MJPEG): each packet goes to the next decoder, each on a thread of its
//! own, and the pictures come back in the order their packets went in, as from one decoder on
//! frame threads. `send`, `receive` and `flush` answer as `avcodec_send_packet`,
//! `avcodec_receive_frame` and `avcodec_flush_buffers` do; one caller at a time.
class IntraDecoders {
public:
    //! Each decoder decodes one packet into one picture, with no delay.
    explicit IntraDecoders(std::vector<CodecContextPtr>);
    ~IntraDecoders();
    IntraDecoders(const IntraDecoders&) = delete;
    IntraDecoders& operator=(const IntraDecoders&) = delete;

    //! Whether the decoders of the codec may be run so.
    static bool suits(const AVCodec*);

    size_t getCount() const;

    //! `AVERROR(EAGAIN)` while each decoder holds a packet whose picture was not taken; a null
    //! packet drains them.
    int send(const AVPacket*);
    //! The picture of the oldest packet sent, or its decoding's error; `AVERROR(EAGAIN)` while
    //! a decoder is free for the next packet, `AVERROR_EOF` once drained.
    int receive(AVFrame*);
    //! Waits for the packets in hand and drops their pictures.
    void flush();

private:
    struct Job {
        AVPacket* packet = nullptr;
        AVFrame* frame = nullptr;
        int result = 0;
        bool done = false;
    };

    void _run(size_t decoder);
    void _waitOldest(std::unique_lock<std::mutex>&);

    std::vector<CodecContextPtr> _decoders;
    std::mutex _mutex;
    std::condition_variable _work;
    std::condition_variable _finished;
    std::deque<std::shared_ptr<Job>> _jobs;  //!< in the order their packets were sent
    std::vector<std::shared_ptr<Job>> _next; //!< each decoder's job to start, if any
    size_t _sent = 0;
    bool _draining = false;
    bool _stopped = false;
    std::vector<std::thread> _threads;
};

} // namespace ffmpeg
} // namespace vl
