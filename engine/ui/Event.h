#pragma once

#include "engine/core/Enum.h"
#include "engine/core/Vector.h"

#include <memory>
#include <string>
#include <vector>

namespace vl {
namespace image {
class FontSystem;
class Image;
} // namespace image

namespace timeline {
class IRender;
} // namespace timeline

namespace ui {

class IconLibrary;
class Style;

//! What the tick pass hands every widget.
struct TickEvent {
    TickEvent() = default;
    TickEvent(const std::shared_ptr<Style>&, const std::shared_ptr<IconLibrary>&,
              const std::shared_ptr<image::FontSystem>&);

    std::shared_ptr<Style> style;
    std::shared_ptr<IconLibrary> iconLibrary;
    std::shared_ptr<image::FontSystem> fontSystem;
};

//! What the size-hint pass hands every widget; the display scale multiplies the style's sizes
//! and fonts.
struct SizeHintEvent {
    SizeHintEvent() = default;
    SizeHintEvent(const std::shared_ptr<Style>&, const std::shared_ptr<IconLibrary>&,
                  const std::shared_ptr<image::FontSystem>&, float displayScale = 1.F);

    std::shared_ptr<Style> style;
    std::shared_ptr<IconLibrary> iconLibrary;
    std::shared_ptr<image::FontSystem> fontSystem;
    float displayScale = 1.F;
};

//! What the draw pass hands every widget.
struct DrawEvent {
    DrawEvent() = default;
    DrawEvent(const std::shared_ptr<Style>&, const std::shared_ptr<IconLibrary>&,
              const std::shared_ptr<timeline::IRender>&, const std::shared_ptr<image::FontSystem>&);

    std::shared_ptr<Style> style;
    std::shared_ptr<IconLibrary> iconLibrary;
    std::shared_ptr<timeline::IRender> render;
    std::shared_ptr<image::FontSystem> fontSystem;
};

//! The base of what a drag carries; receivers find out what they got with a dynamic cast.
class DragAndDropData : public std::enable_shared_from_this<DragAndDropData> {
public:
    virtual ~DragAndDropData() = 0;
};

//! A dragged text.
class TextDragAndDropData : public DragAndDropData {
public:
    explicit TextDragAndDropData(const std::string& text);
    ~TextDragAndDropData() override;

    const std::string& getText() const;

private:
    std::string _text;
};

//! A cursor move. A widget that holds a press starts a drag by filling in the drag data (and
//! optionally a cursor image with its hot spot) while it handles the move.
struct MouseMoveEvent {
    MouseMoveEvent() = default;
    MouseMoveEvent(const math::Vector2i& pos, const math::Vector2i& prev);

    math::Vector2i pos;
    math::Vector2i prev;
    bool accept = false;
    std::shared_ptr<DragAndDropData> dragAndDropData;
    std::shared_ptr<image::Image> dragAndDropCursor;
    math::Vector2i dragAndDropCursorHotspot;
};

//! A button going down or up.
struct MouseClickEvent {
    MouseClickEvent() = default;
    MouseClickEvent(int button, int modifiers, const math::Vector2i& pos);

    int button = 0;
    int modifiers = 0;
    math::Vector2i pos;
    bool accept = false;
};

//! A wheel movement in notches along x and y.
struct ScrollEvent {
    ScrollEvent() = default;
    ScrollEvent(const math::Vector2f& value, int modifiers, const math::Vector2i& pos);

    math::Vector2f value;
    int modifiers = 0;
    math::Vector2i pos;
    bool accept = false;
};

//! The keys; each is named as its label, the digits with a leading underscore.
enum class Key {
    Unknown,
    Space,
    Apostrophe,
    Comma,
    Minus,
    Period,
    Slash,
    _0,
    _1,
    _2,
    _3,
    _4,
    _5,
    _6,
    _7,
    _8,
    _9,
    Semicolon,
    Equal,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    LeftBracket,
    Backslash,
    RightBracket,
    GraveAccent,
    Escape,
    Enter,
    Tab,
    Backspace,
    Insert,
    Delete,
    Right,
    Left,
    Down,
    Up,
    PageUp,
    PageDown,
    Home,
    End,
    CapsLock,
    ScrollLock,
    NumLock,
    PrintScreen,
    Pause,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    LeftShift,
    LeftControl,
    LeftAlt,
    LeftSuper,
    RightShift,
    RightControl,
    RightAlt,
    RightSuper,
};
VL_ENUM_DECLARE(Key);

//! Modifier bits, combined in an int.
enum class KeyModifier {
    None = 0,
    Shift = 1,
    Control = 2,
    Alt = 4,
    Super = 8,
};

//! The labels of the set bits joined by "+" in the order "Shift", "Ctrl", "Alt", "Cmd"; other
//! bits are ignored.
std::string getKeyModifierLabel(int modifiers);

//! The label of a shortcut, for example "Shift+Ctrl+A"; empty for Key::Unknown.
std::string getLabel(Key, int modifiers);

//! A key going down or up, with the cursor position at that moment.
struct KeyEvent {
    KeyEvent() = default;
    KeyEvent(Key key, int modifiers, const math::Vector2i& pos);

    Key key = Key::Unknown;
    int modifiers = 0;
    math::Vector2i pos;
    bool accept = false;
};

//! Typed characters.
struct TextEvent {
    TextEvent() = default;
    explicit TextEvent(const std::string& text);

    std::string text;
    bool accept = false;
};

//! A drag over a widget or a drop on it.
struct DragAndDropEvent {
    DragAndDropEvent() = default;
    DragAndDropEvent(const math::Vector2i& pos, const math::Vector2i& prev,
                     const std::shared_ptr<DragAndDropData>& data);

    math::Vector2i pos;
    math::Vector2i prev;
    std::shared_ptr<DragAndDropData> data;
    bool accept = false;
};

} // namespace ui
} // namespace vl
