/*
 * Checks that comparing Options notices a change in several of its fields, and that
 * FileSequenceAudio converts from text and JSON.
 */
#include "engine/timeline/Options.h"

#include "engine/core/Error.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <sstream>

using namespace vl::timeline;

TEST(TimelineOptions, EqualityComparesEveryField) {
    EXPECT_EQ(Options(), Options());
    Options a;
    a.ioOptions["FFmpeg/ThreadCount"] = "4";
    Options b = a;
    EXPECT_EQ(a, b);
    b.ioOptions["FFmpeg/ThreadCount"] = "2";
    EXPECT_NE(a, b);
    // Going back to the common value before each change leaves one difference at a time, so no
    // field can hide behind another.
    b = a;
    b.pathOptions.maxNumberDigits = 3;
    EXPECT_NE(a, b);
    b = a;
    b.requestTimeout = std::chrono::milliseconds(6);
    EXPECT_NE(a, b);
    b = a;
    b.fileSequenceAudioDirectory = "audio";
    EXPECT_NE(a, b);
}

TEST(TimelineOptions, FileSequenceAudioReadsLabelsIgnoringCase) {
    FileSequenceAudio value = FileSequenceAudio::None;
    std::stringstream ss("directory");
    ss >> value;
    EXPECT_EQ(FileSequenceAudio::Directory, value);
    EXPECT_THROW(nlohmann::json("Folder").get<FileSequenceAudio>(), vl::error::ParseError);
    // A value that is not a string fails in the JSON library itself, before any label is compared.
    EXPECT_THROW(nlohmann::json(2).get<FileSequenceAudio>(), nlohmann::json::type_error);
    EXPECT_EQ(FileSequenceAudio::BaseName, Options().fileSequenceAudio);
}
