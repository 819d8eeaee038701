/*
 * Lets widget tests run without a real window. TestHost owns the context, style, recording
 * renderer and window, and its cycle() ticks, lays out, clips and draws the tree as a host would.
 * Tests feed input through TestWindow, which passes it to the IWindow handlers; TestWidget writes
 * the events it gets into a log of strings that tests can compare. Widgets must be laid out,
 * usually with settle(), before geometry is read or positions are clicked.
 */
#pragma once

#include "tests/engine/ui/RecordRender.h"

#include "engine/ui/IClipboard.h"
#include "engine/ui/IWindow.h"
#include "engine/ui/Style.h"
#include "engine/ui/WidgetPasses.h"

#include "engine/core/Context.h"
#include "engine/core/FontSystem.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace mirelo::test {

//! A window as a host makes one: it gives every child its own box and lets the tests feed
//! input.
class TestWindow : public vl::ui::IWindow {
public:
    // The shared pointer exists before _init() runs, so shared_from_this() already works inside
    // it; clip() relies on it too.
    static std::shared_ptr<TestWindow> create(const std::shared_ptr<vl::system::Context>& c) {
        auto out = std::shared_ptr<TestWindow>(new TestWindow);
        out->_init("TestWindow", c);
        return out;
    }

    // Children get the window's full box, not a share of it, so several children overlap
    // completely.
    void setGeometry(const vl::math::Box2<int>& value) override {
        IWindow::setGeometry(value);
        for (const auto& child : getChildren()) {
            child->setGeometry(value);
        }
    }

    void cursorEnter(bool value) { _cursorEnter(value); }
    void cursorPos(int x, int y) { _cursorPos(vl::math::Vector2i(x, y)); }
    void mouseButton(int button, bool press, int modifiers = 0) {
        _mouseButton(button, press, modifiers);
    }
    void press(int button = 0, int modifiers = 0) { _mouseButton(button, true, modifiers); }
    // Passes modifiers 0 whatever press() was given; use mouseButton() for a release with
    // modifiers.
    void release(int button = 0) { _mouseButton(button, false, 0); }
    void scroll(float x, float y, int modifiers = 0) {
        _scroll(vl::math::Vector2f(x, y), modifiers);
    }
    bool key(vl::ui::Key key, bool press, int modifiers = 0) { return _key(key, press, modifiers); }
    void text(const std::string& value) { _text(value); }
    void clip(const vl::math::Box2<int>& box) {
        _clipEventRecursive(shared_from_this(), box, false);
    }
};

//! A widget that logs the events it gets as "name:event" and accepts what it is told to.
class TestWidget : public vl::ui::IWidget {
public:
    // Give several widgets the same log to see the order of events across them. With a null log
    // the widget gets one of its own, because add() writes through the pointer unchecked. The log
    // is set after _init(), so this widget must not receive logged events while _init() runs.
    static std::shared_ptr<TestWidget> create(const std::string& name,
                                              const std::shared_ptr<vl::system::Context>& c,
                                              const std::shared_ptr<vl::ui::IWidget>& parent,
                                              std::shared_ptr<std::vector<std::string>> log) {
        auto out = std::shared_ptr<TestWidget>(new TestWidget);
        out->_init(name, c, parent);
        out->log = log ? log : std::make_shared<std::vector<std::string>>();
        return out;
    }

    // Sets the hover state directly, without a window or a cursor position; setPress() does the
    // same for the pressed state.
    void setHover(bool value) { _setMouseHover(value); }
    void setPress(bool value, int button = -1, int modifiers = -1) {
        _setMousePress(value, button, modifiers);
    }
    // Forgets the updates asked for so far, so that a test can see which ones its next step
    // raises.
    void clearUpdates() { _updates = 0; }

    void sizeHintEvent(const vl::ui::SizeHintEvent& e) override {
        IWidget::sizeHintEvent(e);
        // Assigned after the base call, so the size chosen by the test stands whatever the base
        // class computed.
        _sizeHint = hint;
    }
    void childAddedEvent(const vl::ui::ChildEvent& e) override {
        add("childAdded " + e.child->getObjectName());
    }
    void childRemovedEvent(const vl::ui::ChildEvent& e) override {
        add("childRemoved " + e.child->getObjectName());
    }
    void mouseEnterEvent() override {
        IWidget::mouseEnterEvent();
        add("enter");
    }
    void mouseLeaveEvent() override {
        IWidget::mouseLeaveEvent();
        add("leave");
    }
    void mouseMoveEvent(vl::ui::MouseMoveEvent& e) override {
        IWidget::mouseMoveEvent(e);
        add("move");
        // A drag is offered on each move while the widget is pressed, provided the test has set
        // dragData. The event carries the payload, cursor image and hotspot back to the caller.
        if (isMousePressed() && dragData) {
            e.dragAndDropData = dragData;
            e.dragAndDropCursor = dragCursor;
            e.dragAndDropCursorHotspot = dragHotspot;
        }
    }
    void mousePressEvent(vl::ui::MouseClickEvent& e) override {
        IWidget::mousePressEvent(e);
        add("press");
        // Runs after the press is logged, so a test can change the widget tree in the middle of
        // event delivery and still find the press in the log.
        if (onPress) {
            onPress();
        }
    }
    void mouseReleaseEvent(vl::ui::MouseClickEvent& e) override {
        IWidget::mouseReleaseEvent(e);
        add("release");
    }
    void scrollEvent(vl::ui::ScrollEvent& e) override {
        add("scroll");
        // Written in both cases, so a false flag also clears an accept that was set earlier. The
        // key, text and drag enter handlers answer the same way.
        e.accept = acceptScroll;
    }
    void keyFocusEvent(bool value) override {
        IWidget::keyFocusEvent(value);
        add(value ? "focusIn" : "focusOut");
    }
    void keyPressEvent(vl::ui::KeyEvent& e) override {
        add("keyPress " + vl::ui::getLabel(e.key));
        e.accept = acceptKeys;
    }
    void keyReleaseEvent(vl::ui::KeyEvent& e) override {
        add("keyRelease " + vl::ui::getLabel(e.key));
        e.accept = acceptKeys;
    }
    void textEvent(vl::ui::TextEvent& e) override {
        add("text " + e.text);
        e.accept = acceptKeys;
    }
    void dragEnterEvent(vl::ui::DragAndDropEvent& e) override {
        add("dragEnter");
        e.accept = acceptDrag;
    }
    void dragLeaveEvent(vl::ui::DragAndDropEvent&) override { add("dragLeave"); }
    void dragMoveEvent(vl::ui::DragAndDropEvent&) override { add("dragMove"); }
    void dropEvent(vl::ui::DragAndDropEvent& e) override {
        add("drop");
        // Kept so that a test can check that the dropped object is the one offered as dragData.
        dropped = e.data;
    }

    void add(const std::string& event) { log->push_back(getObjectName() + ":" + event); }

    std::shared_ptr<std::vector<std::string>> log;
    vl::math::Size2i hint;
    bool acceptScroll = false;
    bool acceptKeys = false;
    bool acceptDrag = false;
    std::shared_ptr<vl::ui::DragAndDropData> dragData;
    std::shared_ptr<vl::image::Image> dragCursor;
    vl::math::Vector2i dragHotspot;
    std::shared_ptr<vl::ui::DragAndDropData> dropped;
    std::function<void()> onPress;
};

//! What a host provides: the context with its font system, a style, a recording renderer,
//! and the passes over a window.
struct TestHost {
    TestHost()
        : context(vl::system::Context::create())
        , style(vl::ui::Style::create(context))
        , fontSystem(context->getSystem<vl::image::FontSystem>())
        , render(RecordRender::create(context))
        , window(TestWindow::create(context)) {}

    //! One cycle of the host: tick, and when asked for, size hints, layout, clip and draw.
    //! Returns whether it drew.
    bool cycle(int w, int h, float displayScale = 1.F) {
        // Ticking comes first so that updates a widget asks for in its tick are served in this
        // same cycle.
        vl::ui::tickEventRecursive(window, true, true,
                                   vl::ui::TickEvent(style, iconLibrary, fontSystem));
        const vl::math::Box2<int> frame(0, 0, w, h);
        // Layout is skipped when no size update is pending and neither scale nor frame changed. A
        // second cycle(1000, 800) with nothing new goes straight to the draw check.
        if (vl::ui::hasSizeUpdate(window) || displayScale != lastScale ||
            window->getGeometry() != frame) {
            lastScale = displayScale;
            // The order matters: layout works from the size hints, and clipping works from the
            // geometry that layout sets.
            vl::ui::sizeHintEventRecursive(
                window, vl::ui::SizeHintEvent(style, iconLibrary, fontSystem, displayScale));
            window->setGeometry(frame);
            window->clip(frame);
        }
        if (vl::ui::hasDrawUpdate(window)) {
            // Cleared only when a draw follows, so after a cycle that returns false the calls of
            // the last drawn frame are still there to inspect.
            render->calls.clear();
            render->begin(vl::math::Size2<int>(w, h), vl::timeline::RenderOptions());
            vl::ui::drawEventRecursive(window, frame,
                                       vl::ui::DrawEvent(style, iconLibrary, render, fontSystem));
            render->end();
            return true;
        }
        return false;
    }

    //! Runs cycles until nothing is left to lay out (a layout may ask for another one).
    void settle(int w, int h, float displayScale = 1.F) {
        // Four cycles run whatever cycle() returns. A frame drawn by an early one stays in
        // render->calls if the later ones draw nothing.
        for (int i = 0; i < 4; ++i) {
            cycle(w, h, displayScale);
        }
    }

    // Must stay the first member: members are initialised in declaration order, and the four after
    // it are built from the context.
    std::shared_ptr<vl::system::Context> context;
    std::shared_ptr<vl::ui::Style> style;
    std::shared_ptr<vl::image::FontSystem> fontSystem;
    std::shared_ptr<RecordRender> render;
    std::shared_ptr<TestWindow> window;
    //! None unless a test sets one.
    std::shared_ptr<vl::ui::IconLibrary> iconLibrary;
    // Starting at 0 makes the first cycle at the default scale of 1 lay out.
    float lastScale = 0.F;
};

//! The widgets of the class below the root (the root included), in tree order, that the test
//! accepts.
template <typename T>
std::vector<std::shared_ptr<T>> findWidgets(const std::shared_ptr<vl::ui::IWidget>& root,
                                            const std::function<bool(const T&)>& test = nullptr) {
    // The root must not be null. An empty test accepts each widget of the class.
    std::vector<std::shared_ptr<T>> out;
    if (auto widget = std::dynamic_pointer_cast<T>(root)) {
        if (!test || test(*widget)) {
            out.push_back(widget);
        }
    }
    // Children are searched even when their parent is of another class or was refused by the test.
    for (const auto& child : root->getChildren()) {
        const auto found = findWidgets<T>(child, test);
        out.insert(out.end(), found.begin(), found.end());
    }
    return out;
}

//! The centre of a widget's geometry.
inline vl::math::Vector2i centerOf(const std::shared_ptr<vl::ui::IWidget>& widget) {
    const auto& g = widget->getGeometry();
    // Integer division rounds down for positive positions: a box from 0 to 99 gives 49. The result
    // can go straight to clickAt().
    return vl::math::Vector2i((g.min.x + g.max.x) / 2, (g.min.y + g.max.y) / 2);
}

//! A press and release of the primary button at the point.
inline void clickAt(TestWindow& window, const vl::math::Vector2i& pos) {
    // The press carries no position of its own, so the cursor has to be moved to the point first.
    window.cursorEnter(true);
    window.cursorPos(pos.x, pos.y);
    window.press();
    window.release();
}

//! A clipboard held in memory.
class TestClipboard : public vl::ui::IClipboard {
public:
    static std::shared_ptr<TestClipboard> create(const std::shared_ptr<vl::system::Context>& c) {
        auto out = std::shared_ptr<TestClipboard>(new TestClipboard);
        out->_init(c);
        return out;
    }
    std::string getText() const override { return text; }
    void setText(const std::string& value) override {
        text = value;
        // Counts writes, so that setting the same text again can be told from not setting it.
        ++sets;
    }
    std::string text;
    int sets = 0;
};

} // namespace mirelo::test
