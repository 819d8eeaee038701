#pragma once

#include "engine/otio/Color.h"
#include "engine/otio/SerializableObjectWithMetadata.h"

namespace opentimelineio {

//! A named, coloured range of an item's time with a comment. The colour is a value with a
//! name; markers written before colours were values held only a name (one of those below),
//! which reads as that colour and is written again when an older version is asked for.
class Marker : public SerializableObjectWithMetadata {
public:
    //! The marker colour names.
    struct Color {
        static auto constexpr pink = "PINK";
        static auto constexpr red = "RED";
        static auto constexpr orange = "ORANGE";
        static auto constexpr yellow = "YELLOW";
        static auto constexpr green = "GREEN";
        static auto constexpr cyan = "CYAN";
        static auto constexpr blue = "BLUE";
        static auto constexpr purple = "PURPLE";
        static auto constexpr magenta = "MAGENTA";
        static auto constexpr black = "BLACK";
        static auto constexpr white = "WHITE";
    };

    struct Schema {
        static auto constexpr name = "Marker";
        static int constexpr version = 3;
    };
    using Parent = SerializableObjectWithMetadata;

    Marker(std::string const& name = std::string(), TimeRange const& marked_range = TimeRange(),
           opentimelineio::Color const& color = opentimelineio::Color::from_name(Color::green),
           AnyDictionary const& metadata = AnyDictionary(),
           std::string const& comment = std::string());

    opentimelineio::Color const& color() const noexcept { return _color; }
    void set_color(opentimelineio::Color const& color) { _color = color; }

    TimeRange marked_range() const noexcept { return _marked_range; }
    void set_marked_range(TimeRange const& marked_range) { _marked_range = marked_range; }

    std::string const& comment() const noexcept { return _comment; }
    void set_comment(std::string const& comment) { _comment = comment; }

    bool read_from(Reader& reader) override;
    void write_to(Writer& writer) const override;

protected:
    ~Marker() override;

private:
    opentimelineio::Color _color;
    TimeRange _marked_range;
    std::string _comment;
};

} // namespace opentimelineio
