#pragma once

#include "engine/ui/IWidget.h"

#include <functional>

namespace vl {
namespace ui {

//! A single line of UTF-8 text with a cursor and a selection, edited from the keyboard with
//! copy, cut and paste through the window's clipboard, placed and selected with the mouse. Its
//! width comes from the format text, never from the content.
//!
//! Positions are byte offsets that always stand on character boundaries. The text callback
//! gets the text on Enter and when key focus is lost, the text-changed callback after every
//! edit; the setters call neither.
class LineEdit : public IWidget {
protected:
    void _init(const std::shared_ptr<system::Context>&, const std::shared_ptr<IWidget>& parent);

    LineEdit();

public:
    ~LineEdit() override;

    static std::shared_ptr<LineEdit> create(const std::shared_ptr<system::Context>&,
                                            const std::shared_ptr<IWidget>& parent = nullptr);

    const std::string& getText() const;
    //! Puts the cursor at the end; the selection is kept, and clamped to the text by the next
    //! edit or copy.
    void setText(const std::string&);
    void clearText();

    void setTextCallback(const std::function<void(const std::string&)>&);
    void setTextChangedCallback(const std::function<void(const std::string&)>&);
    void setFocusCallback(const std::function<void(bool)>&);

    void setFormat(const std::string&);
    void setFontRole(FontRole);

    int getCursorPos() const;
    //! The (anchor, end) pair; (-1, -1) for none.
    std::pair<int, int> getSelection() const;
    bool isCursorVisible() const;

    void setVisible(bool) override;
    void setEnabled(bool) override;
    void tickEvent(bool, bool, const TickEvent&) override;
    void sizeHintEvent(const SizeHintEvent&) override;
    void clipEvent(const math::Box2<int>&, bool) override;
    void drawEvent(const math::Box2<int>&, const DrawEvent&) override;
    void mouseMoveEvent(MouseMoveEvent&) override;
    void mousePressEvent(MouseClickEvent&) override;
    void keyFocusEvent(bool) override;
    void keyPressEvent(KeyEvent&) override;
    void keyReleaseEvent(KeyEvent&) override;
    void textEvent(TextEvent&) override;

protected:
    math::Box2<int> _getAlignGeometry() const;
    int _getCursorPos(const math::Vector2i&) const;
    void _textUpdate();

private:
    struct Private;
    std::unique_ptr<Private> _p;
};

} // namespace ui
} // namespace vl
