#pragma once

#include "engine/core/ISystem.h"

namespace vl {
namespace qtwidget {

//! The Qt widget layer's context system: creating it makes the layer's Qt resources (the
//! "vlQtWidget" bundle of SVG icons under ":/Icons") available. It holds nothing else.
class System : public system::ISystem {
protected:
    void _init(const std::shared_ptr<system::Context>&);

    System();

public:
    ~System() override;

    static std::shared_ptr<System> create(const std::shared_ptr<system::Context>&);
};

} // namespace qtwidget
} // namespace vl
