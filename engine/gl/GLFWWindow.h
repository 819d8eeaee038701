#pragma once

#include "engine/core/Size.h"
#include "engine/core/Vector.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

struct GLFWwindow;

namespace vl {
namespace system {
class Context;
} // namespace system

namespace gl {

//! Window option bits.
enum GLFWWindowOptions {
    GLFWWindowVisible = 0x1,      //!< the window is shown
    GLFWWindowDoubleBuffer = 0x2, //!< the framebuffer is double-buffered
    GLFWWindowMakeCurrent = 0x4,  //!< the context is made current at the end of create()
};

//! A GLFW window with its own OpenGL 4.1 core context; usually hidden and 1x1, used only to
//! give a worker thread a context.
class GLFWWindow : public std::enable_shared_from_this<GLFWWindow> {
protected:
    GLFWWindow();
    void _init(const std::string& name, const math::Size2<int>&,
               const std::shared_ptr<system::Context>&, int options,
               const std::shared_ptr<GLFWWindow>& share);

public:
    virtual ~GLFWWindow();

    //! Makes the window; its context shares objects with that of "share" when given. Throws
    //! std::runtime_error "Cannot create window" when GLFW cannot make it.
    static std::shared_ptr<GLFWWindow> create(const std::string& name, const math::Size2<int>&,
                                              const std::shared_ptr<system::Context>&,
                                              int options = 0,
                                              const std::shared_ptr<GLFWWindow>& share = nullptr);

    GLFWwindow* getGLFW() const;

    const math::Size2<int>& getSize() const;
    void setSize(const math::Size2<int>&);
    const math::Size2<int>& getFrameBufferSize() const;
    const math::Vector2<float>& getContentScale() const;

    void show();
    void hide();

    //! Makes the context current on the calling thread; the first time also loads the GL
    //! function pointers.
    void makeCurrent();
    //! Makes no context current on the calling thread.
    void doneCurrent();

    void swap();
    bool shouldClose() const;

    //! The index of the monitor that shows most of the window, -1 with no monitor.
    int getScreen() const;

    bool isFullScreen() const;
    void setFullScreen(bool, int screen = -1);

    bool isFloatOnTop() const;
    void setFloatOnTop(bool);

    void setSizeCallback(const std::function<void(const math::Size2<int>&)>&);
    void setFrameBufferSizeCallback(const std::function<void(const math::Size2<int>&)>&);
    void setContentScaleCallback(const std::function<void(const math::Vector2<float>&)>&);
    void setRefreshCallback(const std::function<void()>&);
    void setCursorEnterCallback(const std::function<void(bool)>&);
    void setCursorPosCallback(const std::function<void(const math::Vector2<float>&)>&);
    void setButtonCallback(const std::function<void(int, int, int)>&);
    void setScrollCallback(const std::function<void(const math::Vector2<float>&)>&);
    void setKeyCallback(const std::function<void(int, int, int, int)>&);
    void setCharCallback(const std::function<void(uint32_t)>&);
    void setDropCallback(const std::function<void(int, const char**)>&);

    struct Private;

private:
    std::unique_ptr<Private> _p;
};

} // namespace gl
} // namespace vl
