/*
 * Fills in the events that widgets are handed and turns key shortcuts into text. The constructors
 * copy their arguments into public fields and leave the rest at the defaults set in the class, so
 * accept starts false wherever an event has it. Shortcut text is built in two steps, the modifiers
 * first and then the key's own label.
 */
#include "engine/ui/Event.h"

#include "engine/core/Error.h"
#include "engine/core/String.h"

#include <nlohmann/json.hpp>

#include <istream>
#include <ostream>

namespace vl {
namespace ui {

TickEvent::TickEvent(const std::shared_ptr<Style>& style,
                     const std::shared_ptr<IconLibrary>& iconLibrary,
                     const std::shared_ptr<image::FontSystem>& fontSystem)
    : style(style)
    , iconLibrary(iconLibrary)
    , fontSystem(fontSystem) {}

SizeHintEvent::SizeHintEvent(const std::shared_ptr<Style>& style,
                             const std::shared_ptr<IconLibrary>& iconLibrary,
                             const std::shared_ptr<image::FontSystem>& fontSystem,
                             float displayScale)
    : style(style)
    , iconLibrary(iconLibrary)
    , fontSystem(fontSystem)
    , displayScale(displayScale) {}

DrawEvent::DrawEvent(const std::shared_ptr<Style>& style,
                     const std::shared_ptr<IconLibrary>& iconLibrary,
                     const std::shared_ptr<timeline::IRender>& render,
                     const std::shared_ptr<image::FontSystem>& fontSystem)
    : style(style)
    , iconLibrary(iconLibrary)
    , render(render)
    , fontSystem(fontSystem) {}

// Pure virtual in the class yet defined here, because the destructor of a derived class calls it.
DragAndDropData::~DragAndDropData() {}

TextDragAndDropData::TextDragAndDropData(const std::string& text)
    : _text(text) {}

TextDragAndDropData::~TextDragAndDropData() {}

// The reference points into this object, so a caller that needs the text for longer than the drag
// data lives must copy it.
const std::string& TextDragAndDropData::getText() const {
    return _text;
}

MouseMoveEvent::MouseMoveEvent(const math::Vector2i& pos, const math::Vector2i& prev)
    : pos(pos)
    , prev(prev) {}

MouseClickEvent::MouseClickEvent(int button, int modifiers, const math::Vector2i& pos)
    : button(button)
    , modifiers(modifiers)
    , pos(pos) {}

ScrollEvent::ScrollEvent(const math::Vector2f& value, int modifiers, const math::Vector2i& pos)
    : value(value)
    , modifiers(modifiers)
    , pos(pos) {}

// The labels stand in the order of the Key enumerators, so a key added to the enum needs its label
// at the same place here. The digits drop the underscore, which their enumerators need because a
// C++ name cannot start with a digit.
VL_ENUM_IMPL(Key, "Unknown", "Space", "Apostrophe", "Comma", "Minus", "Period", "Slash", "0", "1",
             "2", "3", "4", "5", "6", "7", "8", "9", "Semicolon", "Equal", "A", "B", "C", "D", "E",
             "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U", "V",
             "W", "X", "Y", "Z", "LeftBracket", "Backslash", "RightBracket", "GraveAccent",
             "Escape", "Enter", "Tab", "Backspace", "Insert", "Delete", "Right", "Left", "Down",
             "Up", "PageUp", "PageDown", "Home", "End", "CapsLock", "ScrollLock", "NumLock",
             "PrintScreen", "Pause", "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10",
             "F11", "F12", "LeftShift", "LeftControl", "LeftAlt", "LeftSuper", "RightShift",
             "RightControl", "RightAlt", "RightSuper");

std::string getKeyModifierLabel(int modifiers) {
    std::vector<std::string> out;
    // Each bit is tested on its own, so the order of the tests sets the order of the labels: 5 is
    // Shift (1) plus Alt (4) and gives "Shift+Alt".
    if (modifiers & static_cast<int>(KeyModifier::Shift)) {
        out.push_back("Shift");
    }
    if (modifiers & static_cast<int>(KeyModifier::Control)) {
        out.push_back("Ctrl");
    }
    if (modifiers & static_cast<int>(KeyModifier::Alt)) {
        out.push_back("Alt");
    }
    if (modifiers & static_cast<int>(KeyModifier::Super)) {
        out.push_back("Cmd");
    }
    return string::join(out, '+');
}

std::string getLabel(Key key, int modifiers) {
    std::string out;
    // An unknown key gives an empty text even with modifiers held. With no modifiers the prefix is
    // skipped, which would otherwise leave a leading "+": Key::A gives "A" for 0 and "Ctrl+A" for
    // 2.
    if (key != Key::Unknown) {
        if (modifiers != 0) {
            out = getKeyModifierLabel(modifiers) + "+";
        }
        out += getLabel(key);
    }
    return out;
}

KeyEvent::KeyEvent(Key key, int modifiers, const math::Vector2i& pos)
    : key(key)
    , modifiers(modifiers)
    , pos(pos) {}

TextEvent::TextEvent(const std::string& text)
    : text(text) {}

DragAndDropEvent::DragAndDropEvent(const math::Vector2i& pos, const math::Vector2i& prev,
                                   const std::shared_ptr<DragAndDropData>& data)
    : pos(pos)
    , prev(prev)
    , data(data) {}

} // namespace ui
} // namespace vl
