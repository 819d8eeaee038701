#pragma once

#include "engine/otio/MediaReference.h"

namespace opentimelineio {

//! Media as numbered image files: URL base + name prefix + zero-padded frame number + name
//! suffix, every `frame_step`-th frame from `start_frame`, played at `rate`.
class ImageSequenceReference : public MediaReference {
public:
    //! What a player does for an image that is missing.
    enum class MissingFramePolicy { error = 0, black = 1, hold = 2 };

    struct Schema {
        static auto constexpr name = "ImageSequenceReference";
        static int constexpr version = 1;
    };
    using Parent = MediaReference;

    ImageSequenceReference(std::string const& target_url_base = std::string(),
                           std::string const& name_prefix = std::string(),
                           std::string const& name_suffix = std::string(), int start_frame = 1,
                           int frame_step = 1, double rate = 1, int frame_zero_padding = 0,
                           MissingFramePolicy missing_frame_policy = MissingFramePolicy::error,
                           std::optional<TimeRange> const& available_range = std::nullopt,
                           AnyDictionary const& metadata = AnyDictionary(),
                           std::optional<Box2d> const& available_image_bounds = std::nullopt);

    std::string const& target_url_base() const noexcept { return _target_url_base; }
    void set_target_url_base(std::string const& value) { _target_url_base = value; }
    std::string const& name_prefix() const noexcept { return _name_prefix; }
    void set_name_prefix(std::string const& value) { _name_prefix = value; }
    std::string const& name_suffix() const noexcept { return _name_suffix; }
    void set_name_suffix(std::string const& value) { _name_suffix = value; }
    int start_frame() const noexcept { return _start_frame; }
    void set_start_frame(int value) noexcept { _start_frame = value; }
    int frame_step() const noexcept { return _frame_step; }
    void set_frame_step(int value) noexcept { _frame_step = value; }
    double rate() const noexcept { return _rate; }
    void set_rate(double value) noexcept { _rate = value; }
    int frame_zero_padding() const noexcept { return _frame_zero_padding; }
    void set_frame_zero_padding(int value) noexcept { _frame_zero_padding = value; }
    MissingFramePolicy missing_frame_policy() const noexcept { return _missing_frame_policy; }
    void set_missing_frame_policy(MissingFramePolicy value) noexcept {
        _missing_frame_policy = value;
    }

    //! The last frame number: the start frame plus the frames of the available range, less one
    //! (the start frame without an available range).
    int end_frame() const;
    //! How many images the available range holds at the sequence's frame step.
    int number_of_images_in_sequence() const;
    //! The frame number shown at a time of the available range.
    int frame_for_time(RationalTime const& time, ErrorStatus* error_status = nullptr) const;
    //! The URL of the image with the given index (0 for the first image).
    std::string target_url_for_image_number(int image_number,
                                            ErrorStatus* error_status = nullptr) const;
    //! The time at which the image with the given index starts.
    RationalTime presentation_time_for_image_number(int image_number,
                                                    ErrorStatus* error_status = nullptr) const;

    bool read_from(Reader& reader) override;
    void write_to(Writer& writer) const override;

protected:
    ~ImageSequenceReference() override;

private:
    std::string _target_url_base;
    std::string _name_prefix;
    std::string _name_suffix;
    int _start_frame = 1;
    int _frame_step = 1;
    double _rate = 1;
    int _frame_zero_padding = 0;
    MissingFramePolicy _missing_frame_policy = MissingFramePolicy::error;
};

} // namespace opentimelineio
