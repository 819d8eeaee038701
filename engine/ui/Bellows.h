#pragma once

#include "engine/ui/IWidget.h"

namespace vl {
namespace ui {

//! A collapsible section: a header button with an open or closed arrow above a content
//! widget that is shown only while the section is open. It starts closed.
class Bellows : public IWidget {
protected:
    void _init(const std::shared_ptr<system::Context>&, const std::shared_ptr<IWidget>& parent);

    Bellows();

public:
    ~Bellows() override;

    static std::shared_ptr<Bellows> create(const std::shared_ptr<system::Context>&,
                                           const std::shared_ptr<IWidget>& parent = nullptr);
    static std::shared_ptr<Bellows> create(const std::string& text,
                                           const std::shared_ptr<system::Context>&,
                                           const std::shared_ptr<IWidget>& parent = nullptr);

    void setText(const std::string&);

    bool isOpen() const;
    void setOpen(bool);

    //! The content, placed under the header; the previous one is detached, not destroyed.
    void setWidget(const std::shared_ptr<IWidget>&);

    void setGeometry(const math::Box2<int>&) override;
    void sizeHintEvent(const SizeHintEvent&) override;

private:
    struct Private;
    std::unique_ptr<Private> _p;
};

} // namespace ui
} // namespace vl
