/*
 * Checks that a TimeObject reads and writes its units through a TimeUnitsModel, and that units
 * survive a trip through QDataStream. The model holds the value and the object adds the signal, so
 * a change made directly on the model shows in the getter but emits nothing. The stream operators
 * use four bytes per value; bad input is reported through the stream's status and leaves the
 * target as it was.
 */
#include "engine/qt/TimeObject.h"

#include "QtTestSupport.h"

#include "engine/core/Context.h"
#include "engine/qt/System.h"

#include <QBuffer>
#include <QSignalSpy>
#include <QVariant>

#include <gtest/gtest.h>

using namespace vl;
using vl::timeline::TimeUnits;

TEST(QtTimeObject, SignalsOnlyRealChangesMadeThroughIt) {
    qt::test::app();
    auto context = system::Context::create();
    qt::init(qt::DefaultSurfaceFormat::Unset, context);
    auto model = timeline::TimeUnitsModel::create(context);
    qt::TimeObject object(model);
    QSignalSpy spy(&object, &qt::TimeObject::timeUnitsChanged);
    EXPECT_EQ(TimeUnits::Timecode, object.timeUnits());

    struct Case {
        TimeUnits units;
        int emitted;
    };
    // The cases form a sequence, each starting from the units the one before left. From the
    // initial Timecode they go Timecode (no change), Frames (one signal), Frames again (none),
    // Seconds (one), so reordering them changes the expected counts.
    const std::vector<Case> cases = {{TimeUnits::Timecode, 0},
                                     {TimeUnits::Frames, 1},
                                     {TimeUnits::Frames, 0},
                                     {TimeUnits::Seconds, 1}};
    for (const auto& c : cases) {
        // Clearing makes the count, and the argument read at index 0, belong to this case alone.
        spy.clear();
        object.setTimeUnits(c.units);
        ASSERT_EQ(c.emitted, spy.count()) << timeline::getLabel(c.units);
        EXPECT_EQ(c.units, model->getTimeUnits());
        if (c.emitted) {
            EXPECT_EQ(c.units, spy.at(0).at(0).value<TimeUnits>());
        }
    }

    // The property reads and writes through the model.
    spy.clear();
    EXPECT_TRUE(object.setProperty("timeUnits", QVariant::fromValue(TimeUnits::Frames)));
    EXPECT_EQ(TimeUnits::Frames, object.property("timeUnits").value<TimeUnits>());
    EXPECT_EQ(1, spy.count());

    // Changes made to the model elsewhere are not signalled.
    spy.clear();
    // The object has just been left at Frames, so this is a real change and the missing signal is
    // not due to equal values.
    model->setTimeUnits(TimeUnits::Timecode);
    EXPECT_EQ(0, spy.count());
    EXPECT_EQ(TimeUnits::Timecode, object.timeUnits());
}

TEST(QtTimeObject, UnitsRoundTripThroughADataStreamInFourBytes) {
    for (const auto units : timeline::getTimeUnitsEnums()) {
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out << units;
        }
        EXPECT_EQ(4, bytes.size());
        QDataStream in(bytes);
        // The target starts at a value other than the expected one: Seconds when Frames was
        // written, Frames otherwise. A read that did nothing would therefore fail the comparison.
        TimeUnits read = units == TimeUnits::Frames ? TimeUnits::Seconds : TimeUnits::Frames;
        in >> read;
        EXPECT_EQ(units, read);
        EXPECT_EQ(QDataStream::Ok, in.status());
    }
    // A variant holding units streams them by their registered name.
    qt::test::app();
    // The context is a temporary, which is enough here because the type registration is
    // process-wide and does not depend on it afterwards.
    qt::init(qt::DefaultSurfaceFormat::Unset, system::Context::create());
    QByteArray variantBytes;
    {
        QDataStream out(&variantBytes, QIODevice::WriteOnly);
        out << QVariant::fromValue(TimeUnits::Seconds);
    }
    QDataStream variantIn(variantBytes);
    QVariant variant;
    variantIn >> variant;
    EXPECT_EQ(QDataStream::Ok, variantIn.status());
    EXPECT_EQ(TimeUnits::Seconds, variant.value<TimeUnits>());

    // The value is the enumeration's, as a big-endian signed 32-bit integer.
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << TimeUnits::Timecode;
    // The length is passed explicitly because the data begins with a zero byte, where a plain C
    // string would end.
    EXPECT_EQ(QByteArray("\x00\x00\x00\x02", 4), bytes);
}

TEST(QtTimeObject, ReadingBadStreamDataLeavesTheUnitsAlone) {
    struct Case {
        QByteArray bytes;
        QDataStream::Status status;
    };
    // Timecode is 2, so 3 is refused as corrupt, and so is ff ff ff ff, which is -1 as a signed
    // integer. Three bytes or none are too short for one value and give ReadPastEnd instead.
    const std::vector<Case> cases = {
        {QByteArray("\x00\x00\x00\x03", 4), QDataStream::ReadCorruptData},
        {QByteArray("\xff\xff\xff\xff", 4), QDataStream::ReadCorruptData},
        {QByteArray("\x00\x00\x01", 3), QDataStream::ReadPastEnd},
        {QByteArray(), QDataStream::ReadPastEnd}};
    for (const auto& c : cases) {
        QDataStream in(c.bytes);
        TimeUnits units = TimeUnits::Seconds;
        in >> units;
        EXPECT_EQ(TimeUnits::Seconds, units) << c.bytes.toHex().toStdString();
        EXPECT_EQ(c.status, in.status()) << c.bytes.toHex().toStdString();
    }
}
