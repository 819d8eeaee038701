#pragma once

#include "engine/otio/Item.h"

#include <map>
#include <utility>

namespace opentimelineio {

class Clip;

//! An item made of child composables: a track or a stack. A composable is the child of at most
//! one composition at a time.
class Composition : public Item {
public:
    struct Schema {
        static auto constexpr name = "Composition";
        static int constexpr version = 1;
    };
    using Parent = Item;

    Composition(std::string const& name = std::string(),
                std::optional<TimeRange> const& source_range = std::nullopt,
                AnyDictionary const& metadata = AnyDictionary(),
                std::vector<Effect*> const& effects = std::vector<Effect*>(),
                std::vector<Marker*> const& markers = std::vector<Marker*>(), bool enabled = true);

    virtual std::string composition_kind() const;

    std::vector<Retainer<Composable>> const& children() const noexcept { return _children; }

    void clear_children();
    bool set_children(std::vector<Composable*> const& children,
                      ErrorStatus* error_status = nullptr);
    //! Inserts before `index`; a negative index counts from the end, one at or past the end
    //! appends.
    bool insert_child(int index, Composable* child, ErrorStatus* error_status = nullptr);
    bool set_child(int index, Composable* child, ErrorStatus* error_status = nullptr);
    bool remove_child(int index, ErrorStatus* error_status = nullptr);
    bool append_child(Composable* child, ErrorStatus* error_status = nullptr);

    bool is_parent_of(Composable const* other) const;
    bool has_child(Composable const* child) const;
    //! The index of a direct child; -1 (with the error set) when it is not one.
    int index_of_child(Composable const* child, ErrorStatus* error_status = nullptr) const;

    //! The overlaps of the transitions before and after a child, when there are some.
    virtual std::pair<std::optional<RationalTime>, std::optional<RationalTime>>
    handles_of_child(Composable const* child, ErrorStatus* error_status = nullptr) const;

    virtual TimeRange range_of_child_at_index(int index, ErrorStatus* error_status = nullptr) const;
    virtual TimeRange trimmed_range_of_child_at_index(int index,
                                                      ErrorStatus* error_status = nullptr) const;
    virtual std::map<Composable*, TimeRange>
    range_of_all_children(ErrorStatus* error_status = nullptr) const;

    //! The range of a child (at any depth) in this composition.
    TimeRange range_of_child(Composable const* child, ErrorStatus* error_status = nullptr) const;
    //! The same trimmed by this composition's source range; none when it lies outside.
    std::optional<TimeRange> trimmed_range_of_child(Composable const* child,
                                                    ErrorStatus* error_status = nullptr) const;
    //! A child range trimmed by this composition's source range; none when it lies outside.
    std::optional<TimeRange> trim_child_range(TimeRange child_range) const;

    //! The direct children whose range intersects `search_range`.
    std::vector<Retainer<Composable>> children_in_range(TimeRange const& search_range,
                                                        ErrorStatus* error_status = nullptr) const;

    //! The children of type T, depth first (nested compositions too unless `shallow_search`),
    //! limited to those in `search_range` when it is given.
    template <typename T = Composable>
    std::vector<Retainer<T>> find_children(ErrorStatus* error_status = nullptr,
                                           std::optional<TimeRange> search_range = std::nullopt,
                                           bool shallow_search = false) const;

    template <typename T = Composable>
    std::vector<Retainer<T>> children_if(ErrorStatus* error_status = nullptr,
                                         std::optional<TimeRange> search_range = std::nullopt,
                                         bool shallow_search = false) const {
        return find_children<T>(error_status, search_range, shallow_search);
    }

    std::vector<Retainer<Clip>>
    find_clips(ErrorStatus* error_status = nullptr,
               std::optional<TimeRange> const& search_range = std::nullopt,
               bool shallow_search = false) const;

    bool read_from(Reader& reader) override;
    void write_to(Writer& writer) const override;

protected:
    ~Composition() override;

private:
    bool _can_adopt(Composable* child, ErrorStatus* error_status) const;
    //! The compositions from the child's parent up to this one.
    std::vector<Composition const*> _path_from_child(Composable const* child,
                                                     ErrorStatus* error_status) const;

    std::vector<Retainer<Composable>> _children;
};

template <typename T>
std::vector<SerializableObject::Retainer<T>>
Composition::find_children(ErrorStatus* error_status, std::optional<TimeRange> search_range,
                           bool shallow_search) const {
    std::vector<Retainer<T>> result;
    std::vector<Retainer<Composable>> const children =
        search_range ? children_in_range(*search_range, error_status) : _children;
    for (auto const& child : children) {
        if (auto* match = dynamic_cast<T*>(child.value)) {
            result.emplace_back(match);
        }
        if (shallow_search) {
            continue;
        }
        if (auto* composition = dynamic_cast<Composition*>(child.value)) {
            std::optional<TimeRange> child_range = search_range;
            if (child_range) {
                child_range = transformed_time_range(*child_range, composition, error_status);
            }
            for (auto& nested : composition->find_children<T>(error_status, child_range, false)) {
                result.push_back(std::move(nested));
            }
        }
    }
    return result;
}

} // namespace opentimelineio
