#pragma once

#include "engine/ui/IWidget.h"

#include <functional>

namespace vl {
namespace ui {

class LineEdit;
class ToolButton;

//! A line edit with a button that clears it. The callback gets the text after every edit and
//! an empty text when the button clears it; setText calls nothing.
class SearchBox : public IWidget {
protected:
    void _init(const std::shared_ptr<system::Context>&, const std::shared_ptr<IWidget>& parent);

    SearchBox();

public:
    ~SearchBox() override;

    static std::shared_ptr<SearchBox> create(const std::shared_ptr<system::Context>&,
                                             const std::shared_ptr<IWidget>& parent = nullptr);

    const std::string& getText() const;
    void setText(const std::string&);
    void setCallback(const std::function<void(const std::string&)>&);

    const std::shared_ptr<LineEdit>& getLineEdit() const;
    const std::shared_ptr<ToolButton>& getClearButton() const;

    void setGeometry(const math::Box2<int>&) override;
    void sizeHintEvent(const SizeHintEvent&) override;

private:
    struct Private;
    std::unique_ptr<Private> _p;
};

} // namespace ui
} // namespace vl
