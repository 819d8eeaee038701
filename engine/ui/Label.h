#pragma once

#include "engine/ui/IWidget.h"

namespace vl {
namespace ui {

//! One or more lines of text in one font and colour, with an optional margin. The text is
//! neither wrapped nor clipped: a smaller geometry lets it run past.
class Label : public IWidget {
protected:
    void _init(const std::shared_ptr<system::Context>&, const std::shared_ptr<IWidget>& parent);

    Label();

public:
    ~Label() override;

    static std::shared_ptr<Label> create(const std::shared_ptr<system::Context>&,
                                         const std::shared_ptr<IWidget>& parent = nullptr);
    static std::shared_ptr<Label> create(const std::string& text,
                                         const std::shared_ptr<system::Context>&,
                                         const std::shared_ptr<IWidget>& parent = nullptr);

    const std::string& getText() const;
    void setText(const std::string&);
    void setTextRole(ColorRole);
    void setMarginRole(SizeRole);
    void setFontRole(FontRole);

    void sizeHintEvent(const SizeHintEvent&) override;
    void clipEvent(const math::Box2<int>&, bool) override;
    void drawEvent(const math::Box2<int>&, const DrawEvent&) override;

private:
    struct Private;
    std::unique_ptr<Private> _p;
};

} // namespace ui
} // namespace vl
