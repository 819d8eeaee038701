#pragma once

#include "engine/ui/IWidget.h"
#include "engine/ui/ScrollArea.h"

namespace vl {
namespace ui {

//! An empty widget one style size long along its orientation and 0 across, for a gap in a
//! layout.
class Spacer : public IWidget {
protected:
    void _init(Orientation, const std::shared_ptr<system::Context>&,
               const std::shared_ptr<IWidget>& parent);

    Spacer();

public:
    ~Spacer() override;

    static std::shared_ptr<Spacer> create(Orientation, const std::shared_ptr<system::Context>&,
                                          const std::shared_ptr<IWidget>& parent = nullptr);

    void setSizeRole(SizeRole);

    void sizeHintEvent(const SizeHintEvent&) override;

private:
    struct Private;
    std::unique_ptr<Private> _p;
};

} // namespace ui
} // namespace vl
