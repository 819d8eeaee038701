/*
 * Pins down the keyboard keys' numbering and labels, their text and JSON conversions, the modifier
 * prefixes and the starting values of the event records. An enumerator's number doubles as the
 * index of its label, which is why the tests check both sides. Stream and JSON reading accept the
 * same labels in any letter case and throw the same ParseError for an unknown one; a JSON value
 * that is not a string fails earlier, inside the JSON library.
 */
#include "engine/ui/Event.h"

#include "engine/core/Error.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <sstream>

using namespace vl::ui;

TEST(Key, HasEightyEightLabelsInOrder) {
    const auto labels = getKeyLabels();
    ASSERT_EQ(88u, labels.size());
    ASSERT_EQ(88u, getKeyEnums().size());
    EXPECT_EQ("Unknown", labels[0]);
    // Index 51 here and the value 51 of Key::Tab below must agree; a key inserted before Tab would
    // shift them and fail the test.
    EXPECT_EQ("Tab", labels[51]);
    EXPECT_EQ("RightSuper", labels[87]);
    EXPECT_EQ(51, static_cast<int>(Key::Tab));
    EXPECT_EQ(49, static_cast<int>(Key::Escape));
    EXPECT_EQ(19, static_cast<int>(Key::A));
    EXPECT_EQ(68, static_cast<int>(Key::F1));
    EXPECT_EQ("0", getLabel(Key::_0));
    EXPECT_EQ("9", getLabel(Key::_9));
}

TEST(Key, StreamAndJSONRoundTripEveryKey) {
    for (const auto key : getKeyEnums()) {
        std::stringstream ss;
        ss << key;
        // Starting at Unknown makes a read that stores nothing fail for the other keys.
        Key read = Key::Unknown;
        ss >> read;
        EXPECT_EQ(key, read) << getLabel(key);

        nlohmann::json json = key;
        EXPECT_EQ(getLabel(key), json.get<std::string>());
        EXPECT_EQ(key, json.get<Key>());
    }
}

TEST(Key, ReadsLabelsIgnoringCase) {
    const std::vector<std::pair<std::string, Key>> cases = {
        {"tab", Key::Tab}, {"TAB", Key::Tab}, {"f10", Key::F10}, {"leftbracket", Key::LeftBracket}};
    for (const auto& [text, expected] : cases) {
        std::stringstream ss(text);
        Key key = Key::Unknown;
        ss >> key;
        EXPECT_EQ(expected, key) << text;
        EXPECT_EQ(expected, nlohmann::json(text).get<Key>()) << text;
    }
}

TEST(Key, RejectsTextThatIsNoKeyLabel) {
    std::stringstream ss("Ctrl");
    // A is neither the default nor a result of this text, so finding it afterwards shows that the
    // failed read left the variable alone.
    Key key = Key::A;
    try {
        ss >> key;
        FAIL() << "no error";
    } catch (const vl::error::ParseError& e) {
        EXPECT_STREQ("Cannot parse value", e.what());
    }
    EXPECT_EQ(Key::A, key);
    EXPECT_THROW(nlohmann::json("Ctrl").get<Key>(), vl::error::ParseError);
    try {
        nlohmann::json(5).get<Key>();
        FAIL() << "no error";
    } catch (const nlohmann::json::type_error& e) {
        EXPECT_EQ(302, e.id);
        EXPECT_NE(std::string::npos, std::string(e.what()).find("type must be string, but is "));
    }
}

TEST(Key, LabelsModifiersAndShortcuts) {
    // The mask is a sum of bits: 4 is Alt, 10 = 8 + 2 is Ctrl with Cmd, and 1 is left for Shift.
    // 16 lies outside these four bits and adds no text.
    EXPECT_EQ("Shift+Ctrl+Alt+Cmd", getKeyModifierLabel(15));
    EXPECT_EQ("", getKeyModifierLabel(0));
    EXPECT_EQ("", getKeyModifierLabel(16));
    EXPECT_EQ("Ctrl+Cmd", getKeyModifierLabel(10));
    const int shiftControl =
        static_cast<int>(KeyModifier::Shift) | static_cast<int>(KeyModifier::Control);
    EXPECT_EQ("Shift+Ctrl+A", getLabel(Key::A, shiftControl));
    EXPECT_EQ("F5", getLabel(Key::F5, 0));
    // Without a known key the modifiers are dropped too, so no dangling "Shift+" appears.
    EXPECT_EQ("", getLabel(Key::Unknown, static_cast<int>(KeyModifier::Shift)));
    EXPECT_EQ("Alt+Escape", getLabel(Key::Escape, 4));
}

TEST(Event, RecordsStartUnaccepted) {
    EXPECT_EQ(1.F, SizeHintEvent().displayScale);
    EXPECT_EQ(Key::Unknown, KeyEvent().key);
    const MouseMoveEvent move(vl::math::Vector2i(1, 2), vl::math::Vector2i(3, 4));
    EXPECT_EQ(vl::math::Vector2i(1, 2), move.pos);
    EXPECT_EQ(vl::math::Vector2i(3, 4), move.prev);
    EXPECT_FALSE(move.accept);
    EXPECT_FALSE(move.dragAndDropData);
    EXPECT_FALSE(MouseClickEvent(1, 2, vl::math::Vector2i()).accept);
    EXPECT_FALSE(KeyEvent(Key::A, 0, vl::math::Vector2i()).accept);
    auto data = std::make_shared<TextDragAndDropData>("clip");
    const DragAndDropEvent drag(vl::math::Vector2i(), vl::math::Vector2i(), data);
    auto text = std::dynamic_pointer_cast<TextDragAndDropData>(drag.data);
    ASSERT_TRUE(text);
    EXPECT_EQ("clip", text->getText());
}
