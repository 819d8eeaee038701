/*
 * Joins a stack of tracks with an optional global start time and offers searches and range queries
 * over that stack. The timeline shares ownership of the stack through a Retainer, while callers
 * get raw pointers. The search templates are defined here because each T needs its own
 * instantiation; the other queries are forwarded in Timeline.cpp.
 */
#pragma once

#include "engine/otio/Stack.h"
#include "engine/otio/Track.h"

namespace opentimelineio {

// A declaration is enough for naming Retainer<Clip> as a return type below; Timeline.cpp includes
// the full class.
class Clip;

//! A timeline: a stack of tracks with a global start time.
class Timeline : public SerializableObjectWithMetadata {
public:
    struct Schema {
        static auto constexpr name = "Timeline";
        static int constexpr version = 1;
    };
    using Parent = SerializableObjectWithMetadata;

    Timeline(std::string const& name = std::string(),
             std::optional<RationalTime> global_start_time = std::nullopt,
             AnyDictionary const& metadata = AnyDictionary());

    // The pointer carries no ownership: a caller that needs the stack beyond a later set_tracks
    // call must retain it itself.
    Stack* tracks() const noexcept { return _tracks; }
    void set_tracks(Stack* stack);

    // Empty when no start is set. The queries of this class do not add it to the ranges they
    // return.
    std::optional<RationalTime> global_start_time() const noexcept { return _global_start_time; }
    void set_global_start_time(std::optional<RationalTime> const& global_start_time) {
        _global_start_time = global_start_time;
    }

    RationalTime duration(ErrorStatus* error_status = nullptr) const;
    TimeRange range_of_child(Composable const* child, ErrorStatus* error_status = nullptr) const;

    //! The tracks of the stack (direct children) of the kind "Audio" or "Video".
    std::vector<Track*> audio_tracks() const;
    std::vector<Track*> video_tracks() const;

    std::vector<Retainer<Clip>>
    find_clips(ErrorStatus* error_status = nullptr,
               std::optional<TimeRange> const& search_range = std::nullopt,
               bool shallow_search = false) const;

    template <typename T = Composable>
    std::vector<Retainer<T>> find_children(ErrorStatus* error_status = nullptr,
                                           std::optional<TimeRange> search_range = std::nullopt,
                                           bool shallow_search = false) const {
        // Without a stack the result is empty and error_status is left untouched.
        if (!_tracks) {
            return {};
        }
        return _tracks->find_children<T>(error_status, search_range, shallow_search);
    }

    // A second name for find_children. It takes no predicate: T and the search range do the
    // selecting.
    template <typename T = Composable>
    std::vector<Retainer<T>> children_if(ErrorStatus* error_status = nullptr,
                                         std::optional<TimeRange> search_range = std::nullopt,
                                         bool shallow_search = false) const {
        return find_children<T>(error_status, search_range, shallow_search);
    }

    std::optional<Box2d> available_image_bounds(ErrorStatus* error_status = nullptr) const;

    bool read_from(Reader& reader) override;
    void write_to(Writer& writer) const override;

protected:
    ~Timeline() override;

private:
    std::optional<RationalTime> _global_start_time;
    // Replaced only with a non-null stack, by set_tracks and read_from.
    Retainer<Stack> _tracks;
};

} // namespace opentimelineio
