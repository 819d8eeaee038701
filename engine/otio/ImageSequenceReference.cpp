/*
 * Converts between image indexes, frame numbers, times and URLs for a numbered image sequence.
 * Calculations use the available range and the image rate, which is the frame rate divided by the
 * frame step. The index-based methods check against number_of_images_in_sequence, which is 0 when
 * range, rate or step is unusable. Reading checks the rate and the policy text before the parent's
 * fields are read.
 */
#include "engine/otio/ImageSequenceReference.h"

#include <cmath>
#include <cstdlib>

namespace opentimelineio {

namespace {

// These labels must match the strings that read_from compares. The error case leaves the switch
// and shares the final return with values outside the enum.
char const* policy_label(ImageSequenceReference::MissingFramePolicy policy) {
    switch (policy) {
        case ImageSequenceReference::MissingFramePolicy::black:
            return "black";
        case ImageSequenceReference::MissingFramePolicy::hold:
            return "hold";
        case ImageSequenceReference::MissingFramePolicy::error:
            break;
    }
    return "error";
}

} // namespace

ImageSequenceReference::ImageSequenceReference(std::string const& target_url_base,
                                               std::string const& name_prefix,
                                               std::string const& name_suffix, int start_frame,
                                               int frame_step, double rate, int frame_zero_padding,
                                               MissingFramePolicy missing_frame_policy,
                                               std::optional<TimeRange> const& available_range,
                                               AnyDictionary const& metadata,
                                               std::optional<Box2d> const& available_image_bounds)
    : Parent(std::string(), available_range, metadata, available_image_bounds)
    , _target_url_base(target_url_base)
    , _name_prefix(name_prefix)
    , _name_suffix(name_suffix)
    , _start_frame(start_frame)
    , _frame_step(frame_step)
    , _rate(rate)
    , _frame_zero_padding(frame_zero_padding)
    , _missing_frame_policy(missing_frame_policy) {}

ImageSequenceReference::~ImageSequenceReference() = default;

int ImageSequenceReference::end_frame() const {
    auto const range = available_range();
    if (!range || _rate <= 0) {
        return _start_frame;
    }
    // Adding 1e-9 before floor keeps a count such as 47.9999999999 from dropping to 47. With start
    // frame 1 and 2 seconds at rate 24, 48 frames give end frame 48.
    auto const frames =
        static_cast<int64_t>(std::floor(range->duration().value_rescaled_to(_rate) + 1e-9));
    return static_cast<int>(_start_frame + frames - 1);
}

int ImageSequenceReference::number_of_images_in_sequence() const {
    auto const range = available_range();
    if (!range || _rate <= 0 || _frame_step <= 0) {
        return 0;
    }
    // One image covers frame_step frames: rate 24 with step 2 plays 12 images per second.
    double const playback_rate = _rate / _frame_step;
    double const images = range->duration().value_rescaled_to(playback_rate);
    // Written as a negation so that NaN also ends up here.
    if (!(images > 0)) {
        return 0;
    }
    // Whole counts that come out a hair above an integer by rounding are not a partial image.
    double const whole = std::round(images);
    // A partial image counts as one: 25 frames at step 2 make 12.5, so 13 images. A value like
    // 24.0000000001 stays 24 instead of becoming 25.
    double const count = std::abs(images - whole) < 1e-9 ? whole : std::ceil(images);
    // Capped at the largest 32-bit int, because casting a double beyond the int range is
    // undefined.
    return count > 2147483647.0 ? 2147483647 : static_cast<int>(count);
}

int ImageSequenceReference::frame_for_time(RationalTime const& time,
                                           ErrorStatus* error_status) const {
    auto const range = available_range();
    if (!range || !range->contains(time)) {
        set_error(error_status, ErrorStatus::INVALID_TIME_RANGE,
                  "The time is outside the available range of the image sequence", this);
        // 0 can also be a real frame number, so callers need the error status to tell failure
        // apart.
        return 0;
    }
    if (_rate <= 0 || _frame_step <= 0) {
        set_error(error_status, ErrorStatus::INVALID_TIME_RANGE, "The image sequence has no frames",
                  this);
        return 0;
    }
    double const playback_rate = _rate / _frame_step;
    // The offset is counted in images, not frames. At rate 24, step 2 and start frame 1, a time 5
    // frames in gives 2.5, so image 2 and frame 5.
    double const offset = (time - range->start_time()).value_rescaled_to(playback_rate);
    auto const image = static_cast<int64_t>(std::floor(offset + 1e-9));
    return static_cast<int>(_start_frame + image * _frame_step);
}

std::string ImageSequenceReference::target_url_for_image_number(int image_number,
                                                                ErrorStatus* error_status) const {
    // Rate and duration are tested before the index so that these cases get their own message;
    // otherwise the count of 0 would report them as a bad index.
    if (_rate <= 0) {
        set_error(error_status, ErrorStatus::INVALID_TIME_RANGE,
                  "Zero rate sequence has no frames.", this);
        return std::string();
    }
    auto const range = available_range();
    if (!range || range->duration().value() == 0) {
        set_error(error_status, ErrorStatus::INVALID_TIME_RANGE,
                  "Zero duration sequences has no frames.", this);
        return std::string();
    }
    if (image_number < 0 || image_number >= number_of_images_in_sequence()) {
        set_error(error_status, ErrorStatus::ILLEGAL_INDEX,
                  "Image number " + std::to_string(image_number) + " is outside the sequence",
                  this);
        return std::string();
    }
    // Widened to 64 bits before multiplying, so a large index times the step does not overflow
    // int.
    int64_t const frame = int64_t(_start_frame) + int64_t(image_number) * _frame_step;
    // The sign is left out here and put before the padding: frame -5 with padding 4 becomes
    // "-0005". Padding counts digits only, and longer numbers are not cut.
    std::string digits = std::to_string(std::llabs(frame));
    if (static_cast<int>(digits.size()) < _frame_zero_padding) {
        digits.insert(0, _frame_zero_padding - digits.size(), '0');
    }
    std::string separator;
    // A slash is added only when the base is not empty and lacks one, so an empty base yields a
    // bare file name.
    if (!_target_url_base.empty() && _target_url_base.back() != '/') {
        separator = "/";
    }
    return _target_url_base + separator + _name_prefix + (frame < 0 ? "-" : "") + digits +
           _name_suffix;
}

RationalTime
ImageSequenceReference::presentation_time_for_image_number(int image_number,
                                                           ErrorStatus* error_status) const {
    // Passing this check also proves that a range exists and the rate is positive, which the
    // unchecked dereference below relies on.
    if (image_number < 0 || image_number >= number_of_images_in_sequence()) {
        set_error(error_status, ErrorStatus::ILLEGAL_INDEX,
                  "Image number " + std::to_string(image_number) + " is outside the sequence",
                  this);
        return RationalTime();
    }
    // Image 3 at step 2 and rate 24 starts 6 frames, or 0.25 seconds, after the range's start.
    RationalTime const offset(double(image_number) * _frame_step, _rate);
    return available_range()->start_time() + offset;
}

bool ImageSequenceReference::read_from(Reader& reader) {
    // The policy is stored as text, so it is read into a local string and translated further down.
    std::string policy;
    if (!(reader.read("target_url_base", &_target_url_base) &&
          reader.read("name_prefix", &_name_prefix) && reader.read("name_suffix", &_name_suffix) &&
          reader.read("start_frame", &_start_frame) && reader.read("frame_step", &_frame_step) &&
          reader.read("rate", &_rate) && reader.read("frame_zero_padding", &_frame_zero_padding) &&
          reader.read("missing_frame_policy", &policy))) {
        return false;
    }
    // The JSON dialect admits NaN and Infinity; the finite test is what stops positive infinity,
    // which would pass the comparison alone.
    if (!(std::isfinite(_rate) && _rate > 0.0)) {
        // At no rate above zero none of the sequence's frames has a time.
        reader.error(ErrorStatus::INVALID_TIME_RANGE,
                     "The key \"rate\" of ImageSequenceReference is not above zero");
        return false;
    }
    if (policy == "black") {
        _missing_frame_policy = MissingFramePolicy::black;
    } else if (policy == "hold") {
        // An empty string is taken as the error policy, but unknown text fails the read instead of
        // falling back to it.
        _missing_frame_policy = MissingFramePolicy::hold;
    } else if (policy.empty() || policy == "error") {
        _missing_frame_policy = MissingFramePolicy::error;
    } else {
        reader.error(ErrorStatus::JSON_PARSE_ERROR,
                     "Unknown missing_frame_policy \"" + policy + "\" of ImageSequenceReference");
        return false;
    }
    return Parent::read_from(reader);
}

void ImageSequenceReference::write_to(Writer& writer) const {
    Parent::write_to(writer);
    writer.write("target_url_base", _target_url_base);
    writer.write("name_prefix", _name_prefix);
    writer.write("name_suffix", _name_suffix);
    writer.write("start_frame", _start_frame);
    writer.write("frame_step", _frame_step);
    writer.write("rate", _rate);
    writer.write("frame_zero_padding", _frame_zero_padding);
    // Written as a label, not as the enum's number, to match what read_from expects.
    writer.write("missing_frame_policy", policy_label(_missing_frame_policy));
}

} // namespace opentimelineio
