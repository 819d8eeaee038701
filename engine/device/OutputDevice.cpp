/*
 * Sends a player's picture and sound to an output device by passing copies of state between three
 * threads. The setters and tick() on the GUI thread write a RenderState and an AudioState, each
 * behind its own mutex. The render thread waits for a change, copies the RenderState, opens or
 * closes the output to match, draws off screen and hands the pixels over. The driver's audio
 * callback copies the AudioState and starts again whenever the reset count differs from the one it
 * last handled. The render thread is started by tick(), so nothing goes out until that is called.
 */
#include "engine/device/OutputDevice.h"

#include "engine/device/DevicesSystem.h"

#include "engine/timeline_gl/Render.h"

#include "engine/timeline/Player.h"
#include "engine/timeline/Util.h"

#include "engine/gl/GL.h"
#include "engine/gl/GLFWWindow.h"
#include "engine/gl/OffscreenBuffer.h"

#include "engine/core/AudioResample.h"
#include "engine/core/Context.h"
#include "engine/core/Log.h"
#include "engine/core/Matrix.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <future>
#include <list>
#include <mutex>
#include <thread>

namespace vl {
namespace bmd {

namespace {

// The longest single wait of the render thread. It also sets the pace at which a frame that failed
// to draw is tried again.
constexpr std::chrono::milliseconds renderTimeout(5);

// Index 0 is a real choice, so only -1 and None mean that something has not been chosen.
bool isUsable(const DeviceConfig& config) {
    return config.deviceIndex != -1 && config.displayModeIndex != -1 &&
           config.pixelType != image::PixelType::None;
}

//! Everything the render thread draws with.
struct RenderState {
    // run() compares this with the configuration the open output was made with; a difference
    // closes that output and opens another.
    DeviceConfig config;
    bool enabled = false;
    math::Vector2<int> viewPosition;
    double viewZoom = 1.0;
    bool viewFrame = true;
    timeline::OCIOOptions ocioOptions;
    timeline::LUTOptions lutOptions;
    std::vector<timeline::ImageOptions> imageOptions;
    std::vector<timeline::DisplayOptions> displayOptions;
    timeline::CompareOptions compareOptions;
    timeline::BackgroundOptions backgroundOptions;
    // Copying the state copies only the pointer, so the GUI and render threads share these pixels.
    std::shared_ptr<image::Image> overlay;
    std::vector<timeline::VideoData> video;
};

//! Everything the driver's audio callback mixes with.
struct AudioState {
    audio::Info info;
    timeline::Playback playback = timeline::Playback::Stop;
    double speed = 0.0;
    // The rate of the timeline's duration. A playback speed that differs from it makes the
    // callback change the speed of the sound.
    double timelineRate = 0.0;
    // The player's time at the last restart, not its current time: the callback counts on from
    // here by itself.
    opentime::RationalTime start;
    opentime::RationalTime timelineStart;
    //! Keyed by the second's index from the timeline's start.
    std::vector<timeline::AudioData> audioData;
    float volume = 1.F;
    // In seconds, and subtracted from the read position: 0.5 with 48000 Hz media reads 24000
    // samples earlier in the timeline.
    double offset = 0.0;
    //! Raised whenever the sound must start again from "start".
    uint64_t resets = 0;
};

//! Reads the bound RGBA 8-bit buffer. The output's projection draws the video's first row at
//! the bottom of the buffer, so GL's bottom-up rows come out top row first.
std::shared_ptr<image::Image> readPixels(const math::Size2<int>& size) {
    auto out = image::Image::create(size.w, size.h, image::PixelType::RGBA_U8);
    // Rows are packed without padding: 1920 pixels take 7680 bytes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Reads whichever framebuffer is bound, so the caller's binding must still be alive here.
    glReadPixels(0, 0, size.w, size.h, GL_RGBA, GL_UNSIGNED_BYTE, out->getData());
    return out;
}

} // namespace

// State is grouped by the threads that share it. No two of the three mutexes are held at once, so
// there is no lock order to keep; a change that nests them has to introduce one.
struct OutputDevice::Private {
    // Weak, so that the device does not keep the context alive.
    std::weak_ptr<system::Context> context;
    std::weak_ptr<log::System> logSystem;
    std::shared_ptr<IDriver> driver;
    std::shared_ptr<timeline::Player> player;
    std::shared_ptr<observer::Value<math::Size2<int>>> size;
    // Made and destroyed on the GUI thread, but current on the render thread in between.
    std::shared_ptr<gl::GLFWWindow> window;
    // Stays set after the first failure, so that tick() does not try again and log the same error
    // on each call.
    bool windowFailed = false;
    // This and the next two fields hold what the last tick() saw of the player; a difference
    // restarts the sound.
    timeline::Playback lastPlayback = timeline::Playback::Stop;
    opentime::RationalTime lastSeek = time::invalidTime;
    opentime::RationalTime lastTime = time::invalidTime;

    // Shared with the render thread.
    struct Mutex {
        std::mutex mutex;
        std::condition_variable cv;
        RenderState state;
        // Starts true so that the first pass of run() acts on the state without waiting for a
        // setter.
        bool changed = true;
        bool stop = false;
        // The open output's frame size, written by the render thread and passed on to observers by
        // tick().
        math::Size2<int> size;
    } mutex;

    // Shared with the driver's audio callback.
    struct AudioMutex {
        std::mutex mutex;
        AudioState state;
    } audioMutex;

    // The driver's audio callback thread only.
    struct AudioThread {
        // The reset count last acted on; a different shared count means that a restart is due.
        uint64_t resets = 0;
        // Samples read since the last restart, counted at the media's rate and not the output's.
        int64_t frame = 0;
        std::shared_ptr<audio::AudioResample> resample;
        // Resampled sound in the output's format, kept until there is enough for a whole block.
        std::list<std::shared_ptr<audio::Audio>> buffer;
    } audioThread;

    // The format of the opened output's audio, set by the render thread.
    std::mutex audioOutputMutex;
    audio::Info audioOutputInfo;

    std::thread thread;

    // The function passed in runs with the mutex held, so it must not call anything that locks it
    // again, such as isEnabled(): a std::mutex cannot be taken twice by one thread.
    void changed(const std::function<void(RenderState&)>& change) {
        {
            std::lock_guard<std::mutex> lock(mutex.mutex);
            change(mutex.state);
            mutex.changed = true;
        }
        // Notified after the lock is released, so the woken thread can take the mutex at once.
        mutex.cv.notify_one();
    }

    //! One field of the state, woken for only when its value is new: the controller sets some
    //! on every tick, and each wake drew the unchanged picture again.
    template <typename T>
    void changedIfNew(T RenderState::*field, const T& value) {
        {
            std::lock_guard<std::mutex> lock(mutex.mutex);
            if (mutex.state.*field == value) {
                return;
            }
            mutex.state.*field = value;
            mutex.changed = true;
        }
        mutex.cv.notify_one();
    }

    void startThread();
    void run(timeline_gl::Render&);
    void renderFrame(const RenderState&, IOutput&, timeline_gl::Render&,
                     std::shared_ptr<gl::OffscreenBuffer>&);
    void audioCallback(uint8_t* data, size_t sampleCount, const audio::Info& outputInfo);
};

OutputDevice::OutputDevice()
    : _p(new Private) {
    _p->size = observer::Value<math::Size2<int>>::create(math::Size2<int>(0, 0));
}

OutputDevice::~OutputDevice() {
    auto& p = *_p;
    {
        // The flag is set under the mutex so that the render thread cannot miss it between testing
        // its condition and going to sleep.
        std::lock_guard<std::mutex> lock(p.mutex.mutex);
        p.mutex.stop = true;
    }
    p.mutex.cv.notify_one();
    if (p.thread.joinable()) {
        p.thread.join();
    }
    // Has to follow the join: until the thread ends, it has this window's context current.
    p.window.reset();
}

std::shared_ptr<OutputDevice>
OutputDevice::create(const std::shared_ptr<system::Context>& context) {
    auto out = std::shared_ptr<OutputDevice>(new OutputDevice);
    out->_p->context = context;
    if (context) {
        out->_p->logSystem = context->getSystem<log::System>();
    }
    // Without a context or a devices system the driver stays null, and tick() then does not start
    // the render thread.
    if (auto system = context ? context->getSystem<DevicesSystem>() : nullptr) {
        out->_p->driver = system->getDriver();
    }
    return out;
}

void OutputDevice::setPlayer(const std::shared_ptr<timeline::Player>& player) {
    auto& p = *_p;
    if (player == p.player) {
        return;
    }
    p.player = player;
    p.lastPlayback = timeline::Playback::Stop;
    p.lastSeek = time::invalidTime;
    // An invalid time keeps the first tick with the new player from taking its position for a loop
    // jump.
    p.lastTime = time::invalidTime;
    // tick() returns early when there is no player, so the last picture and sound have to be
    // cleared here.
    if (!player) {
        p.changed([](RenderState& state) { state.video.clear(); });
        std::lock_guard<std::mutex> lock(p.audioMutex.mutex);
        p.audioMutex.state.info = audio::Info();
        p.audioMutex.state.playback = timeline::Playback::Stop;
        p.audioMutex.state.audioData.clear();
        // The callback checks the count before it checks for Stop, so the sound it has buffered is
        // dropped although playback is stopped.
        ++p.audioMutex.state.resets;
    }
}

void OutputDevice::setConfig(const DeviceConfig& value) {
    _p->changedIfNew(&RenderState::config, value);
}

void OutputDevice::setEnabled(bool value) {
    _p->changedIfNew(&RenderState::enabled, value);
}

bool OutputDevice::isEnabled() const {
    std::lock_guard<std::mutex> lock(_p->mutex.mutex);
    return _p->mutex.state.enabled;
}

DeviceConfig OutputDevice::getConfig() const {
    std::lock_guard<std::mutex> lock(_p->mutex.mutex);
    return _p->mutex.state.config;
}

math::Size2<int> OutputDevice::getSize() const {
    // The size as of the last tick(), which may trail the render thread's own value.
    return _p->size->get();
}

std::shared_ptr<observer::IValue<math::Size2<int>>> OutputDevice::observeSize() const {
    return _p->size;
}

void OutputDevice::setView(const math::Vector2<int>& position, double zoom, bool frame) {
    // The three values change under one lock, so a frame is not drawn with the new zoom and the
    // old position.
    _p->changed([&](RenderState& state) {
        state.viewPosition = position;
        state.viewZoom = zoom;
        state.viewFrame = frame;
    });
}

void OutputDevice::setOCIOOptions(const timeline::OCIOOptions& value) {
    _p->changed([&](RenderState& state) { state.ocioOptions = value; });
}

void OutputDevice::setLUTOptions(const timeline::LUTOptions& value) {
    _p->changed([&](RenderState& state) { state.lutOptions = value; });
}

void OutputDevice::setImageOptions(const std::vector<timeline::ImageOptions>& value) {
    _p->changed([&](RenderState& state) { state.imageOptions = value; });
}

void OutputDevice::setDisplayOptions(const std::vector<timeline::DisplayOptions>& value) {
    _p->changed([&](RenderState& state) { state.displayOptions = value; });
}

void OutputDevice::setCompareOptions(const timeline::CompareOptions& value) {
    _p->changed([&](RenderState& state) { state.compareOptions = value; });
}

void OutputDevice::setBackgroundOptions(const timeline::BackgroundOptions& value) {
    _p->changed([&](RenderState& state) { state.backgroundOptions = value; });
}

void OutputDevice::setOverlay(const std::shared_ptr<image::Image>& value) {
    _p->changed([&](RenderState& state) { state.overlay = value; });
}

void OutputDevice::setVolume(float value) {
    std::lock_guard<std::mutex> lock(_p->audioMutex.mutex);
    // Raises no reset: blocks mixed from now on use the new volume, while those already buffered
    // keep the old one. A value of 1.5 is stored as 1.
    _p->audioMutex.state.volume = std::clamp(value, 0.F, 1.F);
}

void OutputDevice::setAudioOffset(double value) {
    std::lock_guard<std::mutex> lock(_p->audioMutex.mutex);
    // Setting the same offset again raises no reset, so the buffered sound plays on.
    if (value != _p->audioMutex.state.offset) {
        _p->audioMutex.state.offset = value;
        ++_p->audioMutex.state.resets;
    }
}

void OutputDevice::tick() {
    auto& p = *_p;
    bool wanted = false;
    math::Size2<int> size;
    {
        std::lock_guard<std::mutex> lock(p.mutex.mutex);
        wanted = p.mutex.state.enabled && isUsable(p.mutex.state.config);
        size = p.mutex.size;
    }
    // Published outside the lock and on the GUI thread, so an observer may call back into this
    // object without blocking on the mutex.
    p.size->setIfChanged(size);
    // The thread starts on the first tick that needs it and then stays until the destructor.
    // Disabling the device only makes run() close the output.
    if (wanted && p.driver && !p.thread.joinable()) {
        p.startThread();
    }
    // Placed after the size and the thread are dealt with, so both work without a player.
    if (!p.player) {
        return;
    }
    // The frames and the sound are mirrored for the render thread and the driver's audio
    // callback; while no device runs, nothing reads them, and only where playback stands is
    // followed (a device started later starts its sound from there).
    const bool running = p.thread.joinable();
    if (running) {
        const auto video = p.player->observeCurrentVideo()->get();
        std::lock_guard<std::mutex> lock(p.mutex.mutex);
        // An unchanged picture does not wake the render thread, so a paused player causes no
        // redrawing.
        if (video != p.mutex.state.video) {
            p.mutex.state.video = video;
            p.mutex.changed = true;
            p.mutex.cv.notify_one();
        }
    }

    const timeline::Playback playback = p.player->observePlayback()->get();
    const opentime::RationalTime seek = p.player->observeSeek()->get();
    const opentime::TimeRange& range = p.player->getTimeRange();
    std::vector<timeline::AudioData> audioData;
    if (running) {
        audioData = p.player->getCurrentAudio();
        for (auto& data : audioData) {
            // Turns a time on the player's timeline into an index from its start: with a start at
            // 3600 s, data at 3605 s gets the key 5. The callback's read position is counted from
            // the same start, so the two must change together.
            data.seconds = std::round(data.seconds - range.start_time().to_seconds());
        }
    }
    std::lock_guard<std::mutex> lock(p.audioMutex.mutex);
    // From here the fields are written under a single lock, so the callback cannot pair a new
    // reset count with an old start time.
    AudioState& state = p.audioMutex.state;
    state.info = p.player->getIOInfo().audio;
    state.speed = p.player->observeSpeed()->get();
    state.timelineRate = range.duration().rate();
    state.timelineStart = range.start_time();
    state.audioData = std::move(audioData);
    const opentime::RationalTime now = p.player->observeCurrentTime()->get();
    // A loop jumps back without a seek.
    const bool jumped = p.lastTime.is_valid_time() && now.is_valid_time() &&
                        ((timeline::Playback::Forward == playback && now < p.lastTime) ||
                         (timeline::Playback::Reverse == playback && now > p.lastTime));
    // Updated on each tick, also while stopped, so a jump is judged against the previous tick
    // only. Playing forward from frame 99 to frame 0 is a jump; moving while stopped is not.
    p.lastTime = now;
    if (playback != p.lastPlayback || !(seek == p.lastSeek) || jumped) {
        // Sound starts again from where the player stands.
        p.lastPlayback = playback;
        p.lastSeek = seek;
        state.playback = playback;
        state.start = now;
        ++state.resets;
    }
}

void OutputDevice::Private::startThread() {
    if (windowFailed) {
        return;
    }
    auto ctx = context.lock();
    // The failure flag is left alone here, because no window was tried.
    if (!ctx) {
        return;
    }
    try {
        // GLFW makes windows on the GUI thread only; the render thread only makes it current.
        window = gl::GLFWWindow::create("vl::bmd::OutputDevice", math::Size2<int>(1, 1), ctx, 0);
    } catch (const std::exception& e) {
        windowFailed = true;
        ctx->log("vl::bmd::OutputDevice", e.what(), log::Type::Error);
        return;
    }
    // The promise and the context pointer below refer to locals of this function. The thread may
    // use them only up to set_value(), since this function can return right after it.
    std::promise<void> ready;
    auto readyFuture = ready.get_future();
    const std::shared_ptr<system::Context>* startContext = &ctx;
    thread = std::thread([this, startContext, &ready] {
        window->makeCurrent();
        std::shared_ptr<timeline_gl::Render> render;
        try {
            render = timeline_gl::Render::create(*startContext);
        } catch (const std::exception& e) {
            (*startContext)->log("vl::bmd::OutputDevice", e.what(), log::Type::Error);
        }
        // Reached whether or not the renderer was made; otherwise the GUI thread would wait
        // forever.
        ready.set_value();
        if (render) {
            run(*render);
        }
        // The renderer has to go while the GL context is still current.
        render.reset();
        window->doneCurrent();
    });
    // The renderer is made while this thread holds the context, so the render thread never
    // owns it.
    readyFuture.wait();
}

// The render thread's loop. It alone owns the output and the offscreen buffer, so neither needs a
// lock; what other threads must know of them is copied out under a mutex.
void OutputDevice::Private::run(timeline_gl::Render& render) {
    std::shared_ptr<IOutput> output;
    DeviceConfig openConfig;
    std::shared_ptr<gl::OffscreenBuffer> buffer;
    bool draw = false;
    std::string renderError;
    while (true) {
        RenderState state;
        {
            std::unique_lock<std::mutex> lock(mutex.mutex);
            mutex.cv.wait_for(lock, renderTimeout, [this] { return mutex.stop || mutex.changed; });
            if (mutex.stop) {
                break;
            }
            // A plain timeout ends here unless the last frame failed to draw.
            if (!mutex.changed && !draw) {
                continue;
            }
            // Cleared before drawing, so a change made during the drawing causes another pass.
            // Several changes between two passes end in one frame with the latest values.
            mutex.changed = false;
            // Copied so that the setters are not held up while the frame is drawn.
            state = mutex.state;
        }
        const bool wanted = state.enabled && isUsable(state.config);
        // Closed before the next one is opened, so this loop does not hold two outputs at once.
        if (output && (!wanted || !(state.config == openConfig))) {
            output.reset();
        }
        if (wanted && !output) {
            openConfig = state.config;
            try {
                output =
                    driver->open(state.config.deviceIndex, state.config.displayModeIndex,
                                 state.config.pixelType, [this](uint8_t* data, size_t sampleCount) {
                                     audio::Info info;
                                     {
                                         // The format is looked up for each block, because the
                                         // callback is handed to open() before the output can be
                                         // asked for its format.
                                         std::lock_guard<std::mutex> lock(audioOutputMutex);
                                         info = audioOutputInfo;
                                     }
                                     audioCallback(data, sampleCount, info);
                                 });
            } catch (const std::exception&) {
                // With no output the size is published as 0 x 0, and the next change of state
                // tries to open it again.
                output.reset();
            }
            std::lock_guard<std::mutex> lock(audioOutputMutex);
            audioOutputInfo = output ? output->getAudioInfo() : audio::Info();
        }
        {
            std::lock_guard<std::mutex> lock(mutex.mutex);
            mutex.size = output ? output->getFrameSize() : math::Size2<int>(0, 0);
        }
        draw = false;
        if (output) {
            try {
                renderFrame(state, *output, render, buffer);
            } catch (const std::exception& e) {
                // A frame that cannot be drawn is logged once and tried again.
                if (e.what() != renderError) {
                    renderError = e.what();
                    if (auto log = logSystem.lock()) {
                        log->print("vl::bmd::OutputDevice", renderError, log::Type::Error);
                    }
                }
                // Lets the next pass go ahead without a change, after one timeout at the latest.
                draw = true;
            }
        }
    }
    // Both are released before run() returns, while the caller still has the GL context current.
    output.reset();
    buffer.reset();
}

// Draws one frame into the offscreen buffer, video first and overlay on top, then reads it back
// for the output. It must run on the render thread, and what it throws is caught by run().
void OutputDevice::Private::renderFrame(const RenderState& state, IOutput& output,
                                        timeline_gl::Render& render,
                                        std::shared_ptr<gl::OffscreenBuffer>& buffer) {
    const math::Size2<int> size = output.getFrameSize();
    if (size.w <= 0 || size.h <= 0) {
        return;
    }
    gl::OffscreenBufferOptions options;
    options.colorPixelType = image::PixelType::RGBA_U8;
    // The buffer belongs to run() and is kept from frame to frame; it is replaced only when
    // doCreate() asks for it.
    if (gl::doCreate(buffer, size, options)) {
        buffer = gl::OffscreenBuffer::create(size, options);
    }
    // Lasts until the function returns, so it also covers the reading of the pixels at the end.
    gl::OffscreenBufferBinding binding(buffer);
    render.begin(size);
    render.clearViewport(image::Color4f(0.F, 0.F, 0.F, 1.F));
    render.setOCIOOptions(state.ocioOptions);
    render.setLUTOptions(state.lutOptions);
    // One unit is one output pixel, so the view's position needs no conversion.
    const math::Matrix4x4<float> projection = math::orthographic(
        0.F, static_cast<float>(size.w), 0.F, static_cast<float>(size.h), -1.F, 1.F);
    if (!state.video.empty()) {
        const math::Size2<int> videoSize =
            timeline::getRenderSize(state.compareOptions.mode, state.video);
        math::Vector2<float> position(static_cast<float>(state.viewPosition.x),
                                      static_cast<float>(state.viewPosition.y));
        float zoom = static_cast<float>(state.viewZoom);
        if (state.viewFrame && videoSize.w > 0 && videoSize.h > 0) {
            // The smaller ratio makes the whole image fit, and the rest is split into equal
            // borders. For 4096 x 2160 video on a 1920 x 1080 output, the ratios are 0.46875 and
            // 0.5; zoom is 0.46875, x is 0 and y is (1080 - 1012.5) / 2 = 33.75.
            zoom = std::min(static_cast<float>(size.w) / static_cast<float>(videoSize.w),
                            static_cast<float>(size.h) / static_cast<float>(videoSize.h));
            position.x = (static_cast<float>(size.w) - videoSize.w * zoom) / 2.F;
            position.y = (static_cast<float>(size.h) - videoSize.h * zoom) / 2.F;
        }
        // Applied from right to left: the image is scaled first and then moved, so the position is
        // not multiplied by the zoom.
        render.setTransform(projection *
                            math::translation(math::Vector3<float>(position.x, position.y, 0.F)) *
                            math::scaling(math::Vector3<float>(zoom, zoom, 1.F)));
        render.drawVideo(state.video, timeline::getBoxes(state.compareOptions.mode, state.video),
                         state.imageOptions, state.displayOptions, state.compareOptions,
                         state.backgroundOptions);
    }
    if (state.overlay) {
        // The overlay is painted top row first: it is turned over to match.
        render.setTransform(projection * math::translation(math::Vector3<float>(0.F, size.h, 0.F)) *
                            math::scaling(math::Vector3<float>(1.F, -1.F, 1.F)));
        // Fills the whole output whatever the view's position and zoom, and is drawn even when
        // there is no video.
        render.drawImage(state.overlay, math::Box2<int>(0, 0, size.w, size.h),
                         image::Color4f(1.F, 1.F, 1.F, 1.F));
    }
    render.end();
    output.videoFrame(readPixels(size));
}

// Fills one block for the driver, on the driver's own thread. It reads media samples from the
// current position, mixes the layers, adapts direction, speed and format, and buffers the result
// until a block is complete. A block that is not complete goes out as silence.
void OutputDevice::Private::audioCallback(uint8_t* data, size_t sampleCount,
                                          const audio::Info& outputInfo) {
    // For two channels of 16-bit samples this is 4 bytes, so a block of 512 samples takes 2048.
    const size_t frameBytes = outputInfo.channelCount * audio::getByteCount(outputInfo.dataType);
    // Silence comes first, so each early return below leaves a valid block.
    std::memset(data, 0, sampleCount * frameBytes);
    if (0 == frameBytes || 0 == sampleCount) {
        return;
    }
    AudioState state;
    {
        std::lock_guard<std::mutex> lock(audioMutex.mutex);
        // Mixing works on a copy, so tick() does not wait for it.
        state = audioMutex.state;
    }
    AudioThread& t = audioThread;
    // Compared for difference only: several resets between two callbacks cause one restart.
    if (state.resets != t.resets) {
        t.resets = state.resets;
        t.frame = 0;
        t.buffer.clear();
        if (t.resample) {
            // The resampler may still hold sound from before the restart.
            t.resample->flush();
        }
    }
    const audio::Info& mediaInfo = state.info;
    if (timeline::Playback::Stop == state.playback || 0 == mediaInfo.sampleRate ||
        0 == mediaInfo.channelCount || state.speed <= 0.0) {
        return;
    }
    // Nothing may escape into the driver's thread: a block that cannot be made plays as silence.
    try {
        // Kept between blocks, because it carries samples over from one to the next, and remade
        // only when either format changes.
        if (!t.resample || t.resample->getInputInfo() != mediaInfo ||
            t.resample->getOutputInfo() != outputInfo) {
            t.resample = audio::AudioResample::create(mediaInfo, outputInfo, context.lock());
        }
        const double mediaRate = static_cast<double>(mediaInfo.sampleRate);
        const double ratio = mediaRate / static_cast<double>(outputInfo.sampleRate);
        const bool forward = timeline::Playback::Forward == state.playback;
        // Media samples that cover one output block, rounded up. For 44100 Hz media, a 48000 Hz
        // output and 512 samples: 512 * 0.91875 = 470.4, so 471.
        const int64_t count =
            std::max<int64_t>(1, static_cast<int64_t>(std::ceil(sampleCount * ratio)));
        // A few blocks at most: the resampler holds some input back at first.
        for (int i = 0; i < 4 && audio::getSampleCount(t.buffer) < sampleCount; ++i) {
            const opentime::RationalTime offset = state.start - state.timelineStart;
            int64_t position = static_cast<int64_t>(offset.rescaled_to(mediaRate).value() -
                                                    state.offset * mediaRate);
            // A start 10 s into the timeline at 48000 Hz is sample 480000; after 1024 samples,
            // forward playback reads at 481024 and reverse at 478976.
            position += forward ? t.frame : -t.frame;
            auto layers =
                timeline::audioCopy(mediaInfo, state.audioData, state.playback, position, count);
            t.frame += count;
            if (layers.empty()) {
                continue;
            }
            // The first layer's length is used for all of them, so the layers must be equally
            // long.
            const size_t layerCount = layers[0]->getSampleCount();
            auto mixed = audio::Audio::create(mediaInfo, layerCount);
            std::vector<const uint8_t*> inputs;
            for (const auto& layer : layers) {
                inputs.push_back(layer->getData());
            }
            std::vector<float> peaks;
            audio::mix(inputs.data(), inputs.size(), mixed->getData(), state.volume, layerCount,
                       mediaInfo.channelCount, mediaInfo.dataType, peaks, {}, {});
            if (!forward) {
                // Reversed before the resampler sees it, since that needs the samples in the order
                // they are heard.
                mixed = audio::reverse(mixed);
            }
            // A 24 fps timeline played at 48 gives the factor 0.5; at its own rate the step is
            // skipped.
            if (state.timelineRate > 0.0 && state.speed != state.timelineRate) {
                mixed = audio::changeSpeed(mixed, state.timelineRate / state.speed);
            }
            if (auto out = t.resample->process(mixed)) {
                if (out->getSampleCount() > 0) {
                    t.buffer.push_back(out);
                }
            }
        }
        // Too little sound stays buffered for the next callback, and this block remains silent.
        if (audio::getSampleCount(t.buffer) >= sampleCount) {
            audio::move(t.buffer, data, sampleCount);
        }
    } catch (const std::exception&) {
        // The failure may have come after part of the block was written, so it is silenced again.
        std::memset(data, 0, sampleCount * frameBytes);
        t.buffer.clear();
    }
}

} // namespace bmd
} // namespace vl
