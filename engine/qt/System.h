#pragma once

#include "engine/core/Enum.h"
#include "engine/core/ISystem.h"

#include <memory>

namespace vl {
namespace qt {

//! What the Qt layer's initialisation does to the process's default OpenGL surface format.
enum class DefaultSurfaceFormat {
    Unset,        //!< leave it alone
    OpenGL41Core, //!< OpenGL 4.1, core profile
};
VL_ENUM_DECLARE(DefaultSurfaceFormat);

//! The Qt layer's context system. Creating it registers the engine's value types with Qt's
//! meta-type system, so they can travel in queued signals and QVariants, and sets the default
//! surface format when asked to. It is never ticked for work.
class System : public system::ISystem {
protected:
    void _init(DefaultSurfaceFormat, const std::shared_ptr<system::Context>&);

    System();

public:
    ~System() override;

    static std::shared_ptr<System> create(DefaultSurfaceFormat,
                                          const std::shared_ptr<system::Context>&);
};

//! Installs the GL layer's set-up into the I/O layer, initialises the timeline layer (and
//! through it the I/O and GL layers), then adds one Qt system to the context; repeated calls
//! add nothing more.
void init(DefaultSurfaceFormat, const std::shared_ptr<system::Context>&);

} // namespace qt
} // namespace vl
