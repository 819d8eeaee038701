/*
 * Checks how times are written and read in frames, seconds and timecode, and how the model that
 * holds the current unit tells its observers. Conversions run in both directions, with odd input
 * included: a zero rate, a unit outside the enum, empty or malformed text. The validator patterns
 * are tested against text the formats produce, so the two have to be changed together.
 */
#include "engine/timeline/TimeUnits.h"

#include "engine/core/Context.h"
#include "engine/core/Error.h"
#include "engine/core/Time.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>

using namespace vl;
using namespace vl::timeline;
using opentime::RationalTime;

TEST(TimeUnits, TimeToTextTable) {
    struct Case {
        RationalTime time;
        TimeUnits units;
        std::string text;
    };
    // Frames are cut towards zero, so -3.2 gives -3 where a floor would give -4. A rate of 0
    // yields a fixed text for each unit instead of a division by zero, and a unit outside the enum
    // yields an empty text.
    const std::vector<Case> cases = {
        {RationalTime(36, 24), TimeUnits::Frames, "36"},
        {RationalTime(36, 24), TimeUnits::Seconds, "1.50"},
        {RationalTime(36, 24), TimeUnits::Timecode, "00:00:01:12"},
        {RationalTime(100.7, 24), TimeUnits::Frames, "100"},
        {RationalTime(-3.2, 24), TimeUnits::Frames, "-3"},
        {RationalTime(5, 1), TimeUnits::Seconds, "5.00"},
        {RationalTime(12, 0), TimeUnits::Seconds, "0.00"},
        {RationalTime(12, 0), TimeUnits::Timecode, "--:--:--:--"},
        {RationalTime(12, 0), TimeUnits::Frames, "0"},
        {RationalTime(1, 24), static_cast<TimeUnits>(7), ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.text, timeToText(c.time, c.units)) << c.time.value() << " " << c.time.rate();
    }
}

TEST(TimeUnits, TextToTimeTable) {
    EXPECT_TRUE(RationalTime(36, 24).strictly_equal(textToTime("1.5", 24, TimeUnits::Seconds)));
    // Reading takes the leading digits and ignores the rest, and text without digits counts as 0.
    // Neither is reported as an error.
    EXPECT_TRUE(RationalTime(12, 24).strictly_equal(textToTime("12abc", 24, TimeUnits::Frames)));
    EXPECT_TRUE(RationalTime(0, 24).strictly_equal(textToTime("", 24, TimeUnits::Frames)));
    opentime::ErrorStatus status;
    EXPECT_TRUE(RationalTime(36, 24).strictly_equal(
        textToTime("00:00:01:12", 24, TimeUnits::Timecode, &status)));
    EXPECT_FALSE(opentime::is_error(status));
    // The same status object is used again: it was clear after the good timecode, so the error
    // found now comes from this call.
    textToTime("nonsense", 24, TimeUnits::Timecode, &status);
    EXPECT_TRUE(opentime::is_error(status));
    EXPECT_TRUE(
        vl::time::invalidTime.strictly_equal(textToTime("1", 24, static_cast<TimeUnits>(9))));
}

TEST(TimeUnits, ValidatorAcceptsWhatTheFormatsWrite) {
    EXPECT_EQ("000000", formatString(TimeUnits::Frames));
    EXPECT_EQ("000000.00", formatString(TimeUnits::Seconds));
    EXPECT_EQ("00:00:00;00", formatString(TimeUnits::Timecode));
    const std::regex timecode(validator(TimeUnits::Timecode));
    EXPECT_TRUE(std::regex_match("01:02:03:04", timecode));
    // Drop-frame time codes are written with ";" before the frames.
    const std::string dropFrame = RationalTime(1800, 30000.0 / 1001.0).to_timecode();
    EXPECT_NE(std::string::npos, dropFrame.find(';'));
    EXPECT_TRUE(std::regex_match(dropFrame, timecode));
    // The semicolon is accepted only before the frames, not between the other fields.
    EXPECT_FALSE(std::regex_match("01;02:03:04", timecode));
    const std::regex seconds(validator(TimeUnits::Seconds));
    EXPECT_EQ(21U, validator(TimeUnits::Seconds).size());
    EXPECT_TRUE(std::regex_match("1.5", seconds));
    EXPECT_TRUE(std::regex_match("15", seconds));
    EXPECT_FALSE(std::regex_match("1.", seconds));
    EXPECT_TRUE(std::regex_match("0123", std::regex(validator(TimeUnits::Frames))));
}

TEST(TimeUnits, ModelNotifiesOnlyOnChange) {
    auto model = TimeUnitsModel::create(system::Context::create());
    EXPECT_EQ(TimeUnits::Timecode, model->getTimeUnits());
    std::vector<TimeUnits> units;
    int changes = 0;
    auto unitsObserver = observer::ValueObserver<TimeUnits>::create(
        model->observeTimeUnits(), [&units](TimeUnits value) { units.push_back(value); },
        observer::CallbackAction::SkipNow);
    auto changeObserver = observer::ValueObserver<bool>::create(
        model->observeTimeUnitsChanged(), [&changes](bool) { ++changes; },
        observer::CallbackAction::SkipNow);
    // Timecode is already the unit held, so neither observable may fire. Each of the two real
    // changes below fires both once.
    model->setTimeUnits(TimeUnits::Timecode);
    EXPECT_TRUE(units.empty());
    EXPECT_EQ(0, changes);
    model->setTimeUnits(TimeUnits::Frames);
    model->setTimeUnits(TimeUnits::Seconds);
    EXPECT_EQ(std::vector<TimeUnits>({TimeUnits::Frames, TimeUnits::Seconds}), units);
    EXPECT_EQ(2, changes);
    EXPECT_EQ("1.50", model->getLabel(RationalTime(36, 24)));
}

TEST(TimeUnits, LabelsReadIgnoringCase) {
    TimeUnits value = TimeUnits::Frames;
    std::stringstream ss("seconds");
    ss >> value;
    EXPECT_EQ(TimeUnits::Seconds, value);
    // One letter short of the label: ignoring case does not mean that a prefix is enough.
    std::stringstream bad("Second");
    EXPECT_THROW(bad >> value, vl::error::ParseError);
}
