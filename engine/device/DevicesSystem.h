#pragma once

#include "engine/core/ISystem.h"

namespace vl {
namespace bmd {

//! The context system of the video-output cards. Until a device layer exists it finds no
//! device and starts no poll thread.
class DevicesSystem : public system::ISystem {
protected:
    void _init(const std::shared_ptr<system::Context>&);

    DevicesSystem();

public:
    ~DevicesSystem() override;

    static std::shared_ptr<DevicesSystem> create(const std::shared_ptr<system::Context>&);
};

} // namespace bmd
} // namespace vl
