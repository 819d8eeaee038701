/*
 * Spreads packets over several decoders in turn and gives the pictures back in packet order. send
 * puts each job both in _jobs, which keeps the order, and in the _next slot of one decoder, whose
 * thread decodes it in _run; receive and flush take jobs from the front of _jobs. One mutex guards
 * the queues, the flags and the results, and is released during decoding so that the decoders run
 * side by side.
 */
#include "engine/ffmpeg/IntraDecoders.h"

#include "engine/core/OS.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace vl {
namespace ffmpeg {

namespace {

// Both calls accept a null pointer and leave null behind, so a half-built job can be released too.
void release(AVPacket*& packet, AVFrame*& frame) {
    av_packet_free(&packet);
    av_frame_free(&frame);
}

} // namespace

IntraDecoders::IntraDecoders(std::vector<CodecContextPtr> decoders)
    : _decoders(std::move(decoders))
    , _next(_decoders.size()) {
    for (size_t i = 0; i < _decoders.size(); ++i) {
        _threads.emplace_back([this, i] {
            os::setThreadName("vl decode " + std::to_string(i));
            _run(i);
        });
    }
}

IntraDecoders::~IntraDecoders() {
    {
        std::unique_lock<std::mutex> lock(_mutex);
        _stopped = true;
    }
    _work.notify_all();
    for (auto& thread : _threads) {
        thread.join();
    }
    // Jobs still in a _next slot are in _jobs as well, so this frees those never started. It must
    // follow the joins: until then a decoder may be reading its packet.
    for (auto& job : _jobs) {
        release(job->packet, job->frame);
    }
}

bool IntraDecoders::suits(const AVCodec* codec) {
    // Each MJPEG packet is a whole picture once the container says the stream is progressive,
    // and the decoder keeps nothing from one to the next.
    return codec && AV_CODEC_ID_MJPEG == codec->id &&
           !(codec->capabilities &
             (AV_CODEC_CAP_FRAME_THREADS | AV_CODEC_CAP_SLICE_THREADS | AV_CODEC_CAP_DELAY));
}

size_t IntraDecoders::getCount() const {
    return _decoders.size();
}

int IntraDecoders::send(const AVPacket* packet) {
    std::unique_lock<std::mutex> lock(_mutex);
    if (_draining) {
        return AVERROR_EOF;
    }
    if (!packet || (!packet->data && 0 == packet->size)) {
        _draining = true;
        return 0;
    }
    if (_jobs.size() >= _decoders.size()) {
        return AVERROR(EAGAIN);
    }
    auto job = std::make_shared<Job>();
    job->packet = av_packet_alloc();
    job->frame = av_frame_alloc();
    // The job holds its own reference, so the caller may reuse its packet. On failure nothing is
    // queued and _sent stays as it was.
    if (!job->packet || !job->frame || av_packet_ref(job->packet, packet) < 0) {
        release(job->packet, job->frame);
        return AVERROR(ENOMEM);
    }
    // The packets in hand are the last ones sent, each with a decoder of its own: the decoder
    // this one goes to has given its last picture back.
    _next[_sent % _decoders.size()] = job;
    // With three decoders, packet 3 goes to decoder 0, once packet 0 has left _jobs.
    ++_sent;
    _jobs.push_back(std::move(job));
    lock.unlock();
    // All threads wait on this one condition, each for its own slot: waking a single one could
    // wake the wrong one.
    _work.notify_all();
    return 0;
}

int IntraDecoders::receive(AVFrame* frame) {
    std::unique_lock<std::mutex> lock(_mutex);
    while (true) {
        if (_jobs.empty()) {
            return _draining ? AVERROR_EOF : AVERROR(EAGAIN);
        }
        if (!_jobs.front()->done) {
            // With a decoder free the caller is asked for another packet instead of being blocked;
            // when all are busy, or while draining, waiting is the only way on.
            if (!_draining && _jobs.size() < _decoders.size()) {
                return AVERROR(EAGAIN);
            }
            _waitOldest(lock);
        }
        const std::shared_ptr<Job> job = _jobs.front();
        _jobs.pop_front();
        const int result = job->result;
        if (0 == result) {
            av_frame_move_ref(frame, job->frame);
        }
        release(job->packet, job->frame);
        // A packet that held no picture gives none, as from one decoder.
        if (result != AVERROR(EAGAIN)) {
            return result;
        }
    }
}

void IntraDecoders::flush() {
    std::unique_lock<std::mutex> lock(_mutex);
    while (!_jobs.empty()) {
        _waitOldest(lock);
        release(_jobs.front()->packet, _jobs.front()->frame);
        _jobs.pop_front();
    }
    // Every decoder is idle, with nothing to start.
    for (auto& decoder : _decoders) {
        avcodec_flush_buffers(decoder.get());
    }
    _draining = false;
}

void IntraDecoders::_waitOldest(std::unique_lock<std::mutex>& lock) {
    const std::shared_ptr<Job> job = _jobs.front();
    _finished.wait(lock, [&job] { return job->done; });
}

void IntraDecoders::_run(size_t decoder) {
    AVCodecContext* context = _decoders[decoder].get();
    std::unique_lock<std::mutex> lock(_mutex);
    while (true) {
        _work.wait(lock, [this, decoder] { return _stopped || _next[decoder]; });
        if (_stopped) {
            return;
        }
        const std::shared_ptr<Job> job = std::move(_next[decoder]);
        _next[decoder].reset();
        lock.unlock();
        // Packet and frame are used without the mutex: the other methods leave them alone until
        // done is set.
        int result = avcodec_send_packet(context, job->packet);
        if (result >= 0) {
            result = avcodec_receive_frame(context, job->frame);
        }
        lock.lock();
        job->result = result;
        job->done = true;
        _finished.notify_all();
    }
}

} // namespace ffmpeg
} // namespace vl
