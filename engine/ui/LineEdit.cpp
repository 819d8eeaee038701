#include "engine/ui/LineEdit.h"

#include "engine/ui/DrawUtil.h"
#include "engine/ui/IClipboard.h"
#include "engine/ui/IWindow.h"

#include "engine/timeline/IRender.h"

#include "engine/core/Context.h"
#include "engine/core/FontSystem.h"

#include <algorithm>

namespace vl {
namespace ui {
namespace {

bool isContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

//! The start of the character after the one at the byte offset.
int nextChar(const std::string& text, int pos) {
    const int size = static_cast<int>(text.size());
    if (pos >= size) {
        return size;
    }
    ++pos;
    while (pos < size && isContinuation(text[pos])) {
        ++pos;
    }
    return pos;
}

//! The start of the character before the byte offset.
int prevChar(const std::string& text, int pos) {
    if (pos <= 0) {
        return 0;
    }
    --pos;
    while (pos > 0 && isContinuation(text[pos])) {
        --pos;
    }
    return pos;
}

//! The byte offset of the character with the index (the end past the last one).
int charToByte(const std::string& text, int index) {
    int pos = 0;
    for (int i = 0; i < index && pos < static_cast<int>(text.size()); ++i) {
        pos = nextChar(text, pos);
    }
    return pos;
}

//! The offset clamped to the text and moved back onto a character boundary.
int clampPos(const std::string& text, int pos) {
    pos = std::clamp(pos, 0, static_cast<int>(text.size()));
    while (pos > 0 && pos < static_cast<int>(text.size()) && isContinuation(text[pos])) {
        --pos;
    }
    return pos;
}

} // namespace

struct LineEdit::Private {
    std::string text;
    std::function<void(const std::string&)> textCallback;
    std::function<void(const std::string&)> textChangedCallback;
    std::string format = std::string(20, ' ');
    std::function<void(bool)> focusCallback;
    FontRole fontRole = FontRole::Mono;
    int cursorPos = 0;
    bool cursorVisible = false;
    system::Context::Clock::time_point cursorTimer;
    std::pair<int, int> selection = {-1, -1};
    bool sizeInit = true;
    int margin = 0;
    int border = 0;
    bool textInit = true;
    image::FontInfo fontInfo;
    image::FontMetrics fontMetrics;
    math::Size2i formatSize;
    std::vector<std::shared_ptr<image::Glyph>> glyphs;
    std::vector<math::Box2<int>> glyphBoxes;

    bool hasSelection() const {
        return selection.first != -1 && selection.second != -1 &&
               selection.first != selection.second;
    }
    //! The selection's low and high ends clamped to the text.
    std::pair<int, int> selectionRange() const {
        const int a = clampPos(text, selection.first);
        const int b = clampPos(text, selection.second);
        return {std::min(a, b), std::max(a, b)};
    }
    //! An active selection after clamping.
    bool hasClampedSelection() const {
        if (!hasSelection()) {
            return false;
        }
        const auto range = selectionRange();
        return range.first != range.second;
    }
};

void LineEdit::_init(const std::shared_ptr<system::Context>& context,
                     const std::shared_ptr<IWidget>& parent) {
    IWidget::_init("vl::ui::LineEdit", context, parent);
    setAcceptsKeyFocus(true);
    _setMouseHover(true);
    _setMousePress(true, -1, -1);
    _textUpdate();
}

LineEdit::LineEdit()
    : _p(new Private) {}

LineEdit::~LineEdit() {}

std::shared_ptr<LineEdit> LineEdit::create(const std::shared_ptr<system::Context>& context,
                                           const std::shared_ptr<IWidget>& parent) {
    auto out = std::shared_ptr<LineEdit>(new LineEdit);
    out->_init(context, parent);
    return out;
}

const std::string& LineEdit::getText() const {
    return _p->text;
}

void LineEdit::setText(const std::string& value) {
    if (value == _p->text) {
        return;
    }
    _p->text = value;
    _p->cursorPos = static_cast<int>(value.size());
    _textUpdate();
}

void LineEdit::clearText() {
    if (_p->text.empty()) {
        return;
    }
    _p->text.clear();
    _p->cursorPos = 0;
    _textUpdate();
}

void LineEdit::setTextCallback(const std::function<void(const std::string&)>& value) {
    _p->textCallback = value;
}

void LineEdit::setTextChangedCallback(const std::function<void(const std::string&)>& value) {
    _p->textChangedCallback = value;
}

void LineEdit::setFocusCallback(const std::function<void(bool)>& value) {
    _p->focusCallback = value;
}

void LineEdit::setFormat(const std::string& value) {
    if (value == _p->format) {
        return;
    }
    _p->format = value;
    _textUpdate();
}

void LineEdit::setFontRole(FontRole value) {
    if (value == _p->fontRole) {
        return;
    }
    _p->fontRole = value;
    _textUpdate();
}

int LineEdit::getCursorPos() const {
    return _p->cursorPos;
}

std::pair<int, int> LineEdit::getSelection() const {
    return _p->selection;
}

bool LineEdit::isCursorVisible() const {
    return _p->cursorVisible;
}

void LineEdit::setVisible(bool value) {
    const bool changed = value != _visible;
    IWidget::setVisible(value);
    if (changed && !_visible && _p->cursorVisible) {
        _p->cursorVisible = false;
        _setDrawUpdate();
    }
}

void LineEdit::setEnabled(bool value) {
    const bool changed = value != _enabled;
    IWidget::setEnabled(value);
    if (changed && !_enabled && _p->cursorVisible) {
        _p->cursorVisible = false;
        _setDrawUpdate();
    }
}

void LineEdit::tickEvent(bool parentsVisible, bool parentsEnabled, const TickEvent& event) {
    IWidget::tickEvent(parentsVisible, parentsEnabled, event);
    auto& p = *_p;
    if (hasKeyFocus()) {
        const auto now = system::Context::now();
        const float seconds =
            std::chrono::duration_cast<std::chrono::nanoseconds>(now - p.cursorTimer).count() /
            1e9F;
        if (seconds > .5F) {
            p.cursorVisible = !p.cursorVisible;
            _setDrawUpdate();
            p.cursorTimer = now;
        }
    } else if (p.cursorVisible) {
        p.cursorVisible = false;
        _setDrawUpdate();
    }
}

void LineEdit::sizeHintEvent(const SizeHintEvent& event) {
    const float displayScale = _displayScale;
    IWidget::sizeHintEvent(event);
    auto& p = *_p;
    const bool scaleChanged = displayScale != _displayScale;
    if ((scaleChanged || p.sizeInit) && event.style) {
        p.margin = event.style->getSizeRole(SizeRole::MarginInside, _displayScale);
        p.border = event.style->getSizeRole(SizeRole::Border, _displayScale);
    }
    if ((scaleChanged || p.textInit || p.sizeInit) && event.style && event.fontSystem) {
        p.fontInfo = event.style->getFontRole(p.fontRole, _displayScale);
        p.fontMetrics = event.fontSystem->getMetrics(p.fontInfo);
        p.formatSize = event.fontSystem->getSize(p.format, p.fontInfo, 0);
        p.glyphs.clear();
        p.glyphBoxes.clear();
    }
    p.sizeInit = false;
    p.textInit = false;
    _sizeHint = math::Size2i(p.formatSize.w + p.margin * 2 + p.border * 4,
                             p.fontMetrics.lineHeight + p.margin * 2 + p.border * 4);
}

void LineEdit::clipEvent(const math::Box2<int>& clipRect, bool clipped) {
    IWidget::clipEvent(clipRect, clipped);
    if (clipped) {
        _p->glyphs.clear();
        _p->glyphBoxes.clear();
    }
}

void LineEdit::drawEvent(const math::Box2<int>& drawRect, const DrawEvent& event) {
    IWidget::drawEvent(drawRect, event);
    auto& p = *_p;
    if (!event.render || !event.style) {
        return;
    }
    const math::Box2<int>& g = _getAlignGeometry();
    const int m = p.margin;
    const int b = p.border;
    if (hasKeyFocus()) {
        event.render->drawMesh(border(g, b * 2, 0, 8), math::Vector2i(),
                               event.style->getColorRole(ColorRole::KeyFocus));
    } else {
        event.render->drawMesh(border(g.grow(-b), b, 0, 8), math::Vector2i(),
                               event.style->getColorRole(ColorRole::Border));
    }
    const math::Box2<int> field = g.grow(-b * 2);
    event.render->drawRect(field, event.style->getColorRole(ColorRole::Base));

    const timeline::ClipRectEnabledState clipRectEnabledState(event.render);
    const timeline::ClipRectState clipRectState(event.render);
    event.render->setClipRectEnabled(true);
    event.render->setClipRect(field.intersect(drawRect));

    const int x0 = g.min.x + m + b * 2;
    const int y0 = g.min.y + m + b * 2;
    const int y1 = g.max.y - (m + b * 2);
    const int h = y1 - y0 + 1;
    auto width = [&](int n) {
        if (!event.fontSystem) {
            return 0;
        }
        n = std::clamp(n, 0, static_cast<int>(p.text.size()));
        return event.fontSystem->getSize(p.text.substr(0, n), p.fontInfo, 0).w;
    };
    if (p.hasClampedSelection()) {
        const auto range = p.selectionRange();
        const int xa = x0 + width(range.first);
        const int xb = x0 + width(range.second) - 1;
        event.render->drawRect(
            math::Box2<int>(math::Vector2i(xa, y0), math::Vector2i(xb, y0 + h - 1)),
            event.style->getColorRole(ColorRole::Checked));
    }
    if (!p.text.empty() && p.glyphs.empty() && event.fontSystem) {
        p.glyphs = event.fontSystem->getGlyphs(p.text, p.fontInfo);
        p.glyphBoxes = event.fontSystem->getBox(p.text, p.fontInfo, 0);
    }
    if (!p.glyphs.empty()) {
        event.render->drawText(
            p.glyphs,
            math::Vector2i(x0, y0 + h / 2 - p.fontMetrics.lineHeight / 2 + p.fontMetrics.ascender),
            event.style->getColorRole(isEnabled() ? ColorRole::Text : ColorRole::TextDisabled));
    }
    if (p.cursorVisible) {
        const int x = x0 + width(p.cursorPos);
        event.render->drawRect(
            math::Box2<int>(math::Vector2i(x, y0), math::Vector2i(x + b - 1, y0 + h - 1)),
            event.style->getColorRole(ColorRole::Text));
    }
}

void LineEdit::mouseMoveEvent(MouseMoveEvent& event) {
    IWidget::mouseMoveEvent(event);
    auto& p = *_p;
    if (!_mouse.press) {
        return;
    }
    const int pos = _getCursorPos(event.pos);
    if (pos != p.cursorPos) {
        p.cursorPos = pos;
        p.cursorVisible = true;
        p.cursorTimer = system::Context::now();
        _setDrawUpdate();
    }
    if (pos != p.selection.second) {
        p.selection.second = pos;
        _setDrawUpdate();
    }
}

void LineEdit::mousePressEvent(MouseClickEvent& event) {
    IWidget::mousePressEvent(event);
    auto& p = *_p;
    const int pos = _getCursorPos(event.pos);
    if (pos != p.cursorPos) {
        p.cursorPos = pos;
        p.cursorVisible = true;
        p.cursorTimer = system::Context::now();
        _setDrawUpdate();
    }
    if (p.selection != std::make_pair(pos, pos)) {
        p.selection = {pos, pos};
        _setDrawUpdate();
    }
    takeKeyFocus();
}

void LineEdit::keyFocusEvent(bool value) {
    IWidget::keyFocusEvent(value);
    auto& p = *_p;
    if (!value) {
        p.selection = {-1, -1};
        if (p.textCallback) {
            p.textCallback(p.text);
        }
        _setDrawUpdate();
    }
    if (p.focusCallback) {
        p.focusCallback(value);
    }
}

void LineEdit::keyPressEvent(KeyEvent& event) {
    auto& p = *_p;
    switch (event.key) {
        case Key::Tab:
        case Key::Down:
        case Key::Up:
        case Key::PageUp:
        case Key::PageDown:
            return;
        default:
            break;
    }
    event.accept = true;
    const bool ctrl = event.modifiers & static_cast<int>(KeyModifier::Control);
    const bool shift = event.modifiers & static_cast<int>(KeyModifier::Shift);
    // setText and clearText keep the selection, which may now reach past the text.
    p.cursorPos = clampPos(p.text, p.cursorPos);
    std::shared_ptr<IClipboard> clipboard;
    if (auto window = getWindow()) {
        clipboard = window->getClipboard();
    }
    auto edited = [this] {
        auto& p = *_p;
        if (p.textChangedCallback) {
            p.textChangedCallback(p.text);
        }
        _textUpdate();
    };
    auto removeSelection = [this] {
        auto& p = *_p;
        const auto range = p.selectionRange();
        p.text.erase(range.first, range.second - range.first);
        p.cursorPos = range.first;
        p.selection = {-1, -1};
    };
    auto move = [this, shift](int pos) {
        auto& p = *_p;
        if (shift) {
            if (-1 == p.selection.first) {
                p.selection.first = p.cursorPos;
            }
            p.selection.second = pos;
        } else {
            p.selection = {-1, -1};
        }
        p.cursorPos = pos;
        p.cursorVisible = true;
        p.cursorTimer = system::Context::now();
        _setDrawUpdate();
    };
    const int size = static_cast<int>(p.text.size());
    switch (event.key) {
        case Key::A:
            if (ctrl) {
                p.selection = {0, size};
                _setDrawUpdate();
            }
            break;
        case Key::C:
            if (ctrl && p.hasClampedSelection() && clipboard) {
                const auto range = p.selectionRange();
                clipboard->setText(p.text.substr(range.first, range.second - range.first));
            }
            break;
        case Key::X:
            if (ctrl && p.hasClampedSelection() && clipboard) {
                const auto range = p.selectionRange();
                clipboard->setText(p.text.substr(range.first, range.second - range.first));
                removeSelection();
                edited();
            }
            break;
        case Key::V:
            if (ctrl && clipboard) {
                const std::string text = clipboard->getText();
                if (p.hasClampedSelection()) {
                    const auto range = p.selectionRange();
                    p.text.replace(range.first, range.second - range.first, text);
                    p.cursorPos = range.first + static_cast<int>(text.size());
                    p.selection = {-1, -1};
                } else {
                    p.text.insert(p.cursorPos, text);
                    p.cursorPos += static_cast<int>(text.size());
                }
                edited();
            }
            break;
        case Key::Escape:
            if (hasKeyFocus()) {
                releaseKeyFocus();
            }
            break;
        case Key::Enter:
            if (p.textCallback) {
                p.textCallback(p.text);
            }
            break;
        case Key::Backspace:
            if (p.hasClampedSelection()) {
                removeSelection();
                edited();
            } else if (p.cursorPos > 0) {
                const int prev = prevChar(p.text, p.cursorPos);
                p.text.erase(prev, p.cursorPos - prev);
                p.cursorPos = prev;
                edited();
            }
            break;
        case Key::Delete:
            if (p.hasClampedSelection()) {
                removeSelection();
                edited();
            } else if (p.cursorPos < size) {
                p.text.erase(p.cursorPos, nextChar(p.text, p.cursorPos) - p.cursorPos);
                edited();
            }
            break;
        case Key::Right:
            if (p.cursorPos < size) {
                move(nextChar(p.text, p.cursorPos));
            }
            break;
        case Key::Left:
            if (p.cursorPos > 0) {
                move(prevChar(p.text, p.cursorPos));
            }
            break;
        case Key::Home:
            if (p.cursorPos > 0) {
                move(0);
            }
            break;
        case Key::End:
            if (p.cursorPos < size) {
                move(size);
            }
            break;
        default:
            break;
    }
}

void LineEdit::keyReleaseEvent(KeyEvent& event) {
    event.accept = true;
}

void LineEdit::textEvent(TextEvent& event) {
    event.accept = true;
    auto& p = *_p;
    p.cursorPos = clampPos(p.text, p.cursorPos);
    if (p.hasClampedSelection()) {
        const auto range = p.selectionRange();
        p.text.replace(range.first, range.second - range.first, event.text);
        p.cursorPos = range.first + static_cast<int>(event.text.size());
        p.selection = {-1, -1};
    } else {
        p.text.insert(p.cursorPos, event.text);
        p.cursorPos += static_cast<int>(event.text.size());
    }
    if (p.textChangedCallback) {
        p.textChangedCallback(p.text);
    }
    _textUpdate();
}

math::Box2<int> LineEdit::_getAlignGeometry() const {
    return align(_geometry, _sizeHint, Stretch::Expanding, Stretch::Expanding, _hAlign, _vAlign);
}

int LineEdit::_getCursorPos(const math::Vector2i& value) const {
    const auto& p = *_p;
    const math::Box2<int> g = _getAlignGeometry().grow(-p.border * 2);
    const int x = std::clamp(value.x, g.min.x, std::max(g.min.x, g.max.x - 1));
    if (p.glyphBoxes.empty()) {
        return 0;
    }
    // Measured from where the text is drawn.
    const int x0 = g.min.x + p.margin;
    int index = static_cast<int>(p.glyphBoxes.size());
    for (size_t i = 0; i < p.glyphBoxes.size(); ++i) {
        if (x0 + p.glyphBoxes[i].max.x + 1 > x) {
            index = static_cast<int>(i);
            break;
        }
    }
    return charToByte(p.text, index);
}

void LineEdit::_textUpdate() {
    _p->textInit = true;
    _setSizeUpdate();
}

} // namespace ui
} // namespace vl
