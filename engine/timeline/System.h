#pragma once

#include "engine/core/ISystem.h"

namespace vl {
namespace timeline {

//! The timeline layer's context system. Creating it registers the in-memory media-reference
//! types with the timeline type registry (once per process; later registrations are refused
//! and logged as such).
class System : public system::ISystem {
protected:
    void _init(const std::shared_ptr<system::Context>&);

    System();

public:
    ~System() override;

    static std::shared_ptr<System> create(const std::shared_ptr<system::Context>&);
};

//! Initialises the I/O layer and adds one timeline system to the context; repeated calls add
//! nothing more.
void init(const std::shared_ptr<system::Context>&);

} // namespace timeline
} // namespace vl
