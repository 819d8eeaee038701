/*
 * Checks two ways in which text becomes a transition. The type name of an OTIO transition must
 * match exactly, or the result is None, while labels from a stream or JSON are read without regard
 * to case.
 */
#include "engine/timeline/Transition.h"

#include "engine/core/Error.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <sstream>

using namespace vl::timeline;

TEST(Transition, OnlyTheExactDissolveTypeIsADissolve) {
    EXPECT_EQ(Transition::Dissolve, toTransition("SMPTE_Dissolve"));
    // Near misses fall back to None without throwing, unlike an unknown label.
    for (const std::string text : {"smpte_dissolve", "SMPTE_Dissolve ", "SMPTE_Dissolv", "",
                                   "Dissolve", "Custom_Transition"}) {
        EXPECT_EQ(Transition::None, toTransition(text)) << text;
    }
}

TEST(Transition, LabelsReadIgnoringCaseAndWriteAsJsonStrings) {
    Transition value = Transition::None;
    std::stringstream ss("dissolve");
    ss >> value;
    EXPECT_EQ(Transition::Dissolve, value);
    std::stringstream bad("Fade");
    EXPECT_THROW(bad >> value, vl::error::ParseError);
    nlohmann::json json = Transition::None;
    EXPECT_EQ(nlohmann::json("None"), json);
    EXPECT_EQ(Transition::Dissolve, nlohmann::json("DISSOLVE").get<Transition>());
}
