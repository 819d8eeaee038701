#include "engine/io/SequenceIO.h"

#include "engine/core/Context.h"
#include "engine/io/System.h"
#include "tests/engine/io/FakeFormat.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace vl;
using mirelo::test::FakeWrite;

TEST(SequenceIOWrite, NamesEachFileAfterTheTimesFrame) {
    auto write = FakeWrite::create(file::Path("/tmp/render.0001.exr"), {{"a", "1"}, {"b", "1"}});
    write->writeVideo(opentime::RationalTime(12, 24), nullptr);
    write->writeVideo(opentime::RationalTime(12.9, 30), nullptr, {{"b", "2"}});
    ASSERT_EQ(2U, write->fileNames.size());
    EXPECT_EQ("/tmp/render.0012.exr", write->fileNames[0]);
    EXPECT_EQ("/tmp/render.0012.exr", write->fileNames[1]);
    EXPECT_EQ(io::Options({{"a", "1"}, {"b", "1"}}), write->options[0]);
    EXPECT_EQ(io::Options({{"a", "1"}, {"b", "2"}}), write->options[1]);

    auto single = FakeWrite::create(file::Path("/tmp/out.png"), {});
    single->writeVideo(opentime::RationalTime(5, 24), nullptr);
    EXPECT_EQ("/tmp/out5.png", single->fileNames[0]);
}

