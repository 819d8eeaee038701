#pragma once

#include "engine/ui/IWidget.h"

#include <functional>

namespace vl {
namespace ui {

//! Which axes scroll.
enum class ScrollType { Horizontal, Vertical, Both, Menu };

enum class Orientation { Horizontal, Vertical };

//! The viewport of a scrolled content: it lays its children out at their size hints (widened
//! to the viewport on the axes that do not scroll), shifted by the scroll position, and
//! clips them to its box less an optional border.
class ScrollArea : public IWidget {
protected:
    void _init(const std::shared_ptr<system::Context>&, ScrollType,
               const std::shared_ptr<IWidget>& parent);

    ScrollArea();

public:
    ~ScrollArea() override;

    static std::shared_ptr<ScrollArea> create(const std::shared_ptr<system::Context>&,
                                              ScrollType = ScrollType::Both,
                                              const std::shared_ptr<IWidget>& parent = nullptr);

    //! The extent of the content.
    const math::Vector2i& getScrollSize() const;
    void setScrollSizeCallback(const std::function<void(const math::Vector2i&)>&);

    //! The content offset shown at the viewport's top-left. With "clamp" the position is
    //! kept inside the range the content allows; the children move at the next layout.
    const math::Vector2i& getScrollPos() const;
    void setScrollPos(const math::Vector2i&, bool clamp = true);
    void setScrollPosCallback(const std::function<void(const math::Vector2i&)>&);

    //! The geometry less the border.
    math::Box2<int> getViewport() const;

    void setBorder(bool);

    void setGeometry(const math::Box2<int>&) override;
    void sizeHintEvent(const SizeHintEvent&) override;
    void drawEvent(const math::Box2<int>&, const DrawEvent&) override;

private:
    math::Vector2i _clamp(const math::Vector2i&) const;

    struct Private;
    std::unique_ptr<Private> _p;
};

} // namespace ui
} // namespace vl
