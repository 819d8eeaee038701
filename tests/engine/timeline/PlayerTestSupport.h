#pragma once

#include "FakeIO.h"

#include "engine/timeline/Player.h"
#include "engine/timeline/System.h"

#include "engine/core/Log.h"
#include "engine/otio/Clip.h"
#include "engine/otio/ExternalReference.h"

#include <chrono>
#include <functional>
#include <thread>

namespace vl::timeline {

//! Reaches the player's private state.
struct PlayerTest {
    using Private = Player::Private;

    static Private& get(const std::shared_ptr<Player>& player) { return *player->_p; }
};

} // namespace vl::timeline

namespace vl::timeline::test {

//! A context with the fake media plugin, and timelines of one fake clip.
struct PlayerFixture {
    //! Reads are answered at once unless a test turns that off, and then it must answer them
    //! (see AnswerAllAtEnd).
    PlayerFixture() {
        control->autoAnswer = true;
        timeline::init(context);
        context->getSystem<io::System>()->addPlugin(std::make_shared<FakePlugin>(control));
    }

    //! A video and an audio track of one clip each, of the given length at 24 frames per
    //! second.
    std::shared_ptr<Timeline> makeTimeline(const std::string& url = "a.fake", int frames = 100) {
        namespace otio = opentimelineio;
        otio::SerializableObject::Retainer<otio::Timeline> out(new otio::Timeline("t"));
        out->set_tracks(new otio::Stack());
        for (const std::string kind : {otio::Track::Kind::video, otio::Track::Kind::audio}) {
            auto track = new otio::Track(std::string(), std::nullopt, kind);
            track->append_child(new otio::Clip(
                url, new otio::ExternalReference(url, opentime::TimeRange(0, 240, 24)),
                opentime::TimeRange(0, frames, 24)));
            out->tracks()->append_child(track);
        }
        return Timeline::create(out, context);
    }

    std::shared_ptr<system::Context> context = system::Context::create();
    std::shared_ptr<FakeControl> control = std::make_shared<FakeControl>();
};

//! Answers the reads the fake still holds and every later one, when it goes out of scope: a
//! timeline waits for the reads in progress when it is destroyed. Declared after the player.
struct AnswerAllAtEnd {
    explicit AnswerAllAtEnd(const std::shared_ptr<FakeControl>& control)
        : control(control) {}
    ~AnswerAllAtEnd() {
        std::unique_lock<std::mutex> lock(control->mutex);
        control->autoAnswer = true;
        for (auto& video : control->video) {
            io::VideoData data;
            data.time = video.time;
            video.promise.set_value(data);
        }
        control->video.clear();
    }
    std::shared_ptr<FakeControl> control;
};

//! Media information with video and without audio.
inline io::Info videoOnlyInfo() {
    io::Info out = fakeInfo();
    out.audio = audio::Info();
    return out;
}

//! Ticks the player until the condition holds; false after 20 s.
inline bool tickUntil(const std::shared_ptr<Player>& player, const std::function<bool()>& f) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < end) {
        player->tick();
        if (f()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

//! The items printed to the context's log since the last call.
inline std::vector<log::Item> takeLog(const std::shared_ptr<system::Context>& context) {
    std::vector<log::Item> out;
    auto logSystem = context->getSystem<log::System>();
    auto observer = observer::ListObserver<log::Item>::create(
        logSystem->observeLog(),
        [&out](const std::vector<log::Item>& items) {
            out.insert(out.end(), items.begin(), items.end());
        },
        observer::CallbackAction::SkipNow);
    logSystem->tick();
    return out;
}

//! Counts the changes of a value from now on.
template <typename T>
std::shared_ptr<void> watch(const std::shared_ptr<observer::IValue<T>>& value, int& count) {
    return observer::ValueObserver<T>::create(
        value, [&count](const T&) { ++count; }, observer::CallbackAction::SkipNow);
}

//! Counts the changes of a list from now on.
template <typename T>
std::shared_ptr<void> watchList(const std::shared_ptr<observer::IList<T>>& list, int& count) {
    return observer::ListObserver<T>::create(
        list, [&count](const std::vector<T>&) { ++count; }, observer::CallbackAction::SkipNow);
}

//! A player of a 100-frame timeline at 24 frames per second without audio.
struct VideoPlayer : PlayerFixture {
    explicit VideoPlayer(const PlayerOptions& options = PlayerOptions()) {
        control->info = videoOnlyInfo();
        control->autoAnswer = true;
        player = Player::create(makeTimeline(), context, options);
    }
    std::shared_ptr<Player> player;
};

} // namespace vl::timeline::test
