#pragma once

#include "engine/core/ISystem.h"

#include <memory>

namespace vl {
namespace gl {

//! Starts GLFW once for the engine context, when the first GLFW window is made, and stops it
//! when the context lets the system go; every GLFW window must be destroyed before. Never
//! ticked.
class GLFWSystem : public system::ISystem {
protected:
    GLFWSystem();
    void _init(const std::shared_ptr<system::Context>&);

public:
    ~GLFWSystem() override;

    //! Makes the system; the GL layer's init() adds it to the context.
    static std::shared_ptr<GLFWSystem> create(const std::shared_ptr<system::Context>&);

    //! Whether GLFW could be initialised; the first call (from the set-up thread, as for the
    //! windows) starts it.
    bool isInitialized() const;

private:
    struct Private;
    std::unique_ptr<Private> _p;
};

} // namespace gl
} // namespace vl
