/*
 * Wraps one GLFW window and its OpenGL context behind callbacks that use the engine's own types.
 * Creation sets the hints, makes the window while keeping the calling thread's GLX context, reads
 * the starting sizes, and only then connects GLFW's events. An event finds its object through the
 * window's user pointer, refreshes the cached state where there is some, and forwards to the
 * std::function set for it, if any. The getters for size, frame buffer size and content scale
 * therefore return the last values GLFW reported. The GL functions are loaded the first time
 * makeCurrent() is called.
 */
#include "engine/gl/GLFWWindow.h"

#include "engine/gl/GLFWSystem.h"
#include "engine/gl/Init.h"

#include "engine/core/Box.h"
#include "engine/core/Context.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"

// GLFW goes after the GL loader's header, which stands in for the system's GL header.
#include "engine/gl/GL.h"

#include <GLFW/glfw3.h>

#include <dlfcn.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace vl {
namespace gl {

struct GLFWWindow::Private {
    // Weak, so a window does not keep the context alive; once the context is gone, log() drops its
    // messages.
    std::weak_ptr<system::Context> context;
    GLFWwindow* glfw = nullptr;
    bool glLoadPending = true;
    math::Size2<int> size;
    math::Vector2<int> restorePos;
    // Counted in pixels, while `size` is in screen coordinates; the two can differ, for instance
    // 2560x1440 for a 1280x720 window at a content scale of 2.
    math::Size2<int> frameBufferSize;
    math::Vector2<float> contentScale;
    bool fullScreen = false;
    math::Size2<int> restoreSize;
    bool floatOnTop = false;

    std::function<void(const math::Size2<int>&)> sizeCallback;
    std::function<void(const math::Size2<int>&)> frameBufferSizeCallback;
    std::function<void(const math::Vector2<float>&)> contentScaleCallback;
    std::function<void()> refreshCallback;
    std::function<void(bool)> cursorEnterCallback;
    std::function<void(const math::Vector2<float>&)> cursorPosCallback;
    std::function<void(int, int, int)> buttonCallback;
    std::function<void(const math::Vector2<float>&)> scrollCallback;
    std::function<void(int, int, int, int)> keyCallback;
    std::function<void(uint32_t)> charCallback;
    std::function<void(int, const char**)> dropCallback;

    void log(const std::string& message) {
        if (auto c = context.lock()) {
            c->log("vl::gl::GLFWWindow", message, log::Type::Message);
        }
    }

    // Needs the user pointer that _init() sets before it registers any event. It points to the raw
    // object, which stays valid because the destructor destroys the GLFW window along with it.
    static Private& get(GLFWwindow* window) {
        return *static_cast<GLFWWindow*>(glfwGetWindowUserPointer(window))->_p;
    }
};

namespace {

void sizeEvent(GLFWwindow* window, int w, int h) {
    auto& p = GLFWWindow::Private::get(window);
    // Stored before the callback runs, so that getSize() called from inside it already gives the
    // new size. The next two events keep the same order.
    p.size = math::Size2<int>(w, h);
    if (p.sizeCallback) {
        p.sizeCallback(p.size);
    }
}

void frameBufferSizeEvent(GLFWwindow* window, int w, int h) {
    auto& p = GLFWWindow::Private::get(window);
    p.frameBufferSize = math::Size2<int>(w, h);
    if (p.frameBufferSizeCallback) {
        p.frameBufferSizeCallback(p.frameBufferSize);
    }
}

void contentScaleEvent(GLFWwindow* window, float x, float y) {
    auto& p = GLFWWindow::Private::get(window);
    p.contentScale = math::Vector2<float>(x, y);
    if (p.contentScaleCallback) {
        p.contentScaleCallback(p.contentScale);
    }
}

void refreshEvent(GLFWwindow* window) {
    auto& p = GLFWWindow::Private::get(window);
    if (p.refreshCallback) {
        p.refreshCallback();
    }
}

void cursorEnterEvent(GLFWwindow* window, int value) {
    auto& p = GLFWWindow::Private::get(window);
    if (p.cursorEnterCallback) {
        p.cursorEnterCallback(GLFW_TRUE == value);
    }
}

void cursorPosEvent(GLFWwindow* window, double x, double y) {
    auto& p = GLFWWindow::Private::get(window);
    if (p.cursorPosCallback) {
        p.cursorPosCallback(math::Vector2<float>(static_cast<float>(x), static_cast<float>(y)));
    }
}

void buttonEvent(GLFWwindow* window, int button, int action, int modifiers) {
    auto& p = GLFWWindow::Private::get(window);
    if (p.buttonCallback) {
        p.buttonCallback(button, action, modifiers);
    }
}

void scrollEvent(GLFWwindow* window, double x, double y) {
    auto& p = GLFWWindow::Private::get(window);
    if (p.scrollCallback) {
        p.scrollCallback(math::Vector2<float>(static_cast<float>(x), static_cast<float>(y)));
    }
}

void keyEvent(GLFWwindow* window, int key, int scanCode, int action, int modifiers) {
    auto& p = GLFWWindow::Private::get(window);
    if (p.keyCallback) {
        p.keyCallback(key, scanCode, action, modifiers);
    }
}

void charEvent(GLFWwindow* window, unsigned int code) {
    auto& p = GLFWWindow::Private::get(window);
    if (p.charCallback) {
        p.charCallback(code);
    }
}

void dropEvent(GLFWwindow* window, int count, const char** paths) {
    auto& p = GLFWWindow::Private::get(window);
    if (p.dropCallback) {
        // GLFW owns the array and its strings, which are valid only until the callback returns, so
        // a receiver that needs the paths later must copy them.
        p.dropCallback(count, paths);
    }
}

struct MonitorData {
    int index = 0;
    math::Size2<int> size;
    int refreshRate = 0;
    math::Box2<int> overlap;
};

} // namespace

namespace {

//! The GLX context current on the calling thread, as GLX itself knows it. Making a window, GLFW
//! makes the new context current for a moment and then makes current again the context that
//! GLFW last made current, which is not the one another toolkit on the thread (Qt) made current:
//! that toolkit would go on drawing with no context. The calls are looked up at run time in the
//! library GLFW loads; without it (no GLX) there is nothing to keep.
class CurrentGLX {
public:
    // Records the state at construction, so the object has to be made before the call that may
    // change the current context. Without the GLX calls the members stay null and restore() does
    // nothing.
    CurrentGLX() {
        const auto& f = calls();
        if (f.getContext) {
            _display = f.getDisplay();
            _draw = f.getDrawable();
            _read = f.getReadDrawable();
            _context = f.getContext();
        }
    }

    //! Makes the context current again when something else became current meanwhile.
    void restore() const {
        const auto& f = calls();
        // With no context current at construction there is none to go back to, and whatever GLFW
        // left current stays.
        if (!f.getContext || !_context || f.getContext() == _context) {
            return;
        }
        f.makeContextCurrent(_display, _draw, _read, _context);
    }

private:
    // GLX handles written as plain types, so that no GLX header is needed: pointers for the
    // display and the context, unsigned long for the drawables.
    struct Calls {
        void* (*getContext)() = nullptr;
        void* (*getDisplay)() = nullptr;
        unsigned long (*getDrawable)() = nullptr;
        unsigned long (*getReadDrawable)() = nullptr;
        int (*makeContextCurrent)(void*, unsigned long, unsigned long, void*) = nullptr;
    };

    static const Calls& calls() {
        // Looked up once, on first use; other threads wait until it is done. The library is left
        // open, since the pointers are called for the rest of the run.
        static const Calls out = [] {
            Calls c;
            void* library = dlopen("libGL.so.1", RTLD_LAZY | RTLD_LOCAL);
            if (!library) {
                return c;
            }
            c.getContext = reinterpret_cast<void* (*)()>(dlsym(library, "glXGetCurrentContext"));
            c.getDisplay = reinterpret_cast<void* (*)()>(dlsym(library, "glXGetCurrentDisplay"));
            c.getDrawable =
                reinterpret_cast<unsigned long (*)()>(dlsym(library, "glXGetCurrentDrawable"));
            c.getReadDrawable =
                reinterpret_cast<unsigned long (*)()>(dlsym(library, "glXGetCurrentReadDrawable"));
            c.makeContextCurrent =
                reinterpret_cast<int (*)(void*, unsigned long, unsigned long, void*)>(
                    dlsym(library, "glXMakeContextCurrent"));
            // All or nothing: a null getContext is the one sign the callers test, so a partly
            // found set is marked as missing here.
            if (!c.getDisplay || !c.getDrawable || !c.getReadDrawable || !c.makeContextCurrent) {
                c.getContext = nullptr;
            }
            return c;
        }();
        return out;
    }

    void* _display = nullptr;
    unsigned long _draw = 0;
    unsigned long _read = 0;
    void* _context = nullptr;
};

} // namespace

GLFWWindow::GLFWWindow()
    : _p(new Private) {}

void GLFWWindow::_init(const std::string& name, const math::Size2<int>& size,
                       const std::shared_ptr<system::Context>& context, int options,
                       const std::shared_ptr<GLFWWindow>& share) {
    auto& p = *_p;
    p.context = context;

    // GLFW starts with the context's first window.
    if (auto glfw = context ? context->getSystem<GLFWSystem>() : nullptr) {
        // The result is not used: if GLFW did not start, glfwCreateWindow() returns null and the
        // exception below reports it.
        glfw->isInitialized();
    }
    // Hints stay in force for later windows too. Visibility and double buffering are therefore set
    // either way, so that one window's options do not carry over to the next. The version is a
    // minimum; the driver may give a higher one, which is logged at the end.
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 4);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 1);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_VISIBLE, (options & GLFWWindowVisible) ? GLFW_TRUE : GLFW_FALSE);
    glfwWindowHint(GLFW_DOUBLEBUFFER, (options & GLFWWindowDoubleBuffer) ? GLFW_TRUE : GLFW_FALSE);

    p.log(string::Format("Create window: {0}").arg(size));
    // Has to be built before glfwCreateWindow() and restored right after it, ahead of the null
    // check, so that the caller's context comes back even when creation fails.
    const CurrentGLX current;
    p.glfw =
        glfwCreateWindow(size.w, size.h, name.c_str(), nullptr, share ? share->getGLFW() : nullptr);
    current.restore();
    if (!p.glfw) {
        throw std::runtime_error("Cannot create window");
    }

    // The window system may not grant the requested size, and the callbacks are not connected yet,
    // so the starting values are read here.
    glfwGetWindowSize(p.glfw, &p.size.w, &p.size.h);
    glfwGetFramebufferSize(p.glfw, &p.frameBufferSize.w, &p.frameBufferSize.h);
    glfwGetWindowContentScale(p.glfw, &p.contentScale.x, &p.contentScale.y);
    p.log(string::Format("Window size: {0}").arg(p.size));
    p.log(string::Format("Frame buffer size: {0}").arg(p.frameBufferSize));
    p.log(string::Format("Content scale: {0}").arg(p.contentScale));

    // Comes before the callbacks, which use this pointer without a check.
    glfwSetWindowUserPointer(p.glfw, this);
    glfwSetWindowSizeCallback(p.glfw, sizeEvent);
    glfwSetFramebufferSizeCallback(p.glfw, frameBufferSizeEvent);
    glfwSetWindowContentScaleCallback(p.glfw, contentScaleEvent);
    glfwSetWindowRefreshCallback(p.glfw, refreshEvent);
    glfwSetCursorEnterCallback(p.glfw, cursorEnterEvent);
    glfwSetCursorPosCallback(p.glfw, cursorPosEvent);
    glfwSetMouseButtonCallback(p.glfw, buttonEvent);
    glfwSetScrollCallback(p.glfw, scrollEvent);
    glfwSetKeyCallback(p.glfw, keyEvent);
    glfwSetCharCallback(p.glfw, charEvent);
    glfwSetDropCallback(p.glfw, dropEvent);

    if (options & GLFWWindowMakeCurrent) {
        makeCurrent();
    }

    const int major = glfwGetWindowAttrib(p.glfw, GLFW_CONTEXT_VERSION_MAJOR);
    const int minor = glfwGetWindowAttrib(p.glfw, GLFW_CONTEXT_VERSION_MINOR);
    const int revision = glfwGetWindowAttrib(p.glfw, GLFW_CONTEXT_REVISION);
    p.log(string::Format("OpenGL version: {0}.{1}.{2}").arg(major).arg(minor).arg(revision));
}

GLFWWindow::~GLFWWindow() {
    if (_p->glfw) {
        // Destroys the context too, which must not be current on another thread at this point.
        glfwDestroyWindow(_p->glfw);
        _p->glfw = nullptr;
    }
}

std::shared_ptr<GLFWWindow> GLFWWindow::create(const std::string& name,
                                               const math::Size2<int>& size,
                                               const std::shared_ptr<system::Context>& context,
                                               int options,
                                               const std::shared_ptr<GLFWWindow>& share) {
    auto out = std::shared_ptr<GLFWWindow>(new GLFWWindow);
    out->_init(name, size, context, options, share);
    return out;
}

GLFWwindow* GLFWWindow::getGLFW() const {
    return _p->glfw;
}

const math::Size2<int>& GLFWWindow::getSize() const {
    return _p->size;
}

void GLFWWindow::setSize(const math::Size2<int>& value) {
    // Only a request: the cached size changes when sizeEvent() is called, so getSize() may still
    // give the old value right after this.
    glfwSetWindowSize(_p->glfw, value.w, value.h);
}

const math::Size2<int>& GLFWWindow::getFrameBufferSize() const {
    return _p->frameBufferSize;
}

const math::Vector2<float>& GLFWWindow::getContentScale() const {
    return _p->contentScale;
}

void GLFWWindow::show() {
    glfwShowWindow(_p->glfw);
}

void GLFWWindow::hide() {
    glfwHideWindow(_p->glfw);
}

void GLFWWindow::makeCurrent() {
    glfwMakeContextCurrent(_p->glfw);
    // Loading the GL functions needs a current context, so this can only follow the line above.
    if (_p->glLoadPending) {
        _p->glLoadPending = false;
        initGLAD();
    }
}

void GLFWWindow::doneCurrent() {
    glfwMakeContextCurrent(nullptr);
}

void GLFWWindow::swap() {
    glfwSwapBuffers(_p->glfw);
}

bool GLFWWindow::shouldClose() const {
    return glfwWindowShouldClose(_p->glfw) != 0;
}

int GLFWWindow::getScreen() const {
    math::Vector2<int> pos;
    math::Size2<int> size;
    glfwGetWindowPos(_p->glfw, &pos.x, &pos.y);
    glfwGetWindowSize(_p->glfw, &size.w, &size.h);
    int count = 0;
    GLFWmonitor** monitors = glfwGetMonitors(&count);
    if (!monitors || count <= 0) {
        return -1;
    }
    std::vector<MonitorData> data;
    for (int i = 0; i < count; ++i) {
        MonitorData d;
        d.index = i;
        math::Vector2<int> monitorPos;
        glfwGetMonitorPos(monitors[i], &monitorPos.x, &monitorPos.y);
        if (const GLFWvidmode* mode = glfwGetVideoMode(monitors[i])) {
            d.size = math::Size2<int>(mode->width, mode->height);
            d.refreshRate = mode->refreshRate;
        }
        // For a window 400 wide at x = 1800 over two monitors 1920 wide, side by side, the first
        // overlap runs from 1800 to 1919 and the second from 1920 to 2199. The widths compared
        // below are 119 and 279, so index 1 is chosen. Inclusive corners make both one less than
        // the true width, which does not change the order.
        d.overlap = math::Box2<int>(
            math::Vector2<int>(std::max(monitorPos.x, pos.x), std::max(monitorPos.y, pos.y)),
            math::Vector2<int>(std::min(monitorPos.x + d.size.w - 1, pos.x + size.w - 1),
                               std::min(monitorPos.y + d.size.h - 1, pos.y + size.h - 1)));
        data.push_back(d);
    }
    // Width decides, and height only breaks ties. With both equal the stable sort keeps GLFW's
    // order, in which the primary monitor is first.
    std::stable_sort(data.begin(), data.end(), [](const MonitorData& a, const MonitorData& b) {
        const int aw = a.overlap.max.x - a.overlap.min.x;
        const int bw = b.overlap.max.x - b.overlap.min.x;
        if (aw != bw) {
            return aw > bw;
        }
        return a.overlap.max.y - a.overlap.min.y > b.overlap.max.y - b.overlap.min.y;
    });
    return data.front().index;
}

bool GLFWWindow::isFullScreen() const {
    return _p->fullScreen;
}

void GLFWWindow::setFullScreen(bool value, int screen) {
    auto& p = *_p;
    if (value == p.fullScreen) {
        return;
    }
    p.fullScreen = value;
    if (!value) {
        // A null monitor means windowed mode; GLFW then uses the saved placement and ignores the
        // refresh rate, hence the 0.
        glfwSetWindowMonitor(p.glfw, nullptr, p.restorePos.x, p.restorePos.y, p.restoreSize.w,
                             p.restoreSize.h, 0);
        return;
    }
    // Read before the switch below, after which GLFW would report the full screen placement
    // instead.
    glfwGetWindowPos(p.glfw, &p.restorePos.x, &p.restorePos.y);
    glfwGetWindowSize(p.glfw, &p.restoreSize.w, &p.restoreSize.h);
    int count = 0;
    GLFWmonitor** monitors = glfwGetMonitors(&count);
    // A negative screen means the monitor the window is on now; getScreen() numbers monitors in
    // the same order as the list above.
    if (screen < 0) {
        screen = getScreen();
        if (screen < 0) {
            return;
        }
    }
    if (monitors && screen < count) {
        if (const GLFWvidmode* mode = glfwGetVideoMode(monitors[screen])) {
            // Passing the monitor's current mode keeps its resolution and refresh rate. GLFW
            // ignores the position when a monitor is given.
            glfwSetWindowMonitor(p.glfw, monitors[screen], 0, 0, mode->width, mode->height,
                                 mode->refreshRate);
        }
    }
}

bool GLFWWindow::isFloatOnTop() const {
    return _p->floatOnTop;
}

void GLFWWindow::setFloatOnTop(bool value) {
    if (value == _p->floatOnTop) {
        return;
    }
    _p->floatOnTop = value;
    // Creation hints do not affect an existing window, so the attribute is changed directly.
    // isFloatOnTop() returns the value last requested here, without asking GLFW.
    glfwSetWindowAttrib(_p->glfw, GLFW_FLOATING, value ? GLFW_TRUE : GLFW_FALSE);
}

// Replaces the previous callback; an empty function turns the forwarding off, and the same holds
// for the setters below. Setting one does not report the current size, which has to be read with
// getSize().
void GLFWWindow::setSizeCallback(const std::function<void(const math::Size2<int>&)>& value) {
    _p->sizeCallback = value;
}

void GLFWWindow::setFrameBufferSizeCallback(
    const std::function<void(const math::Size2<int>&)>& value) {
    _p->frameBufferSizeCallback = value;
}

void GLFWWindow::setContentScaleCallback(
    const std::function<void(const math::Vector2<float>&)>& value) {
    _p->contentScaleCallback = value;
}

void GLFWWindow::setRefreshCallback(const std::function<void()>& value) {
    _p->refreshCallback = value;
}

void GLFWWindow::setCursorEnterCallback(const std::function<void(bool)>& value) {
    _p->cursorEnterCallback = value;
}

void GLFWWindow::setCursorPosCallback(
    const std::function<void(const math::Vector2<float>&)>& value) {
    _p->cursorPosCallback = value;
}

void GLFWWindow::setButtonCallback(const std::function<void(int, int, int)>& value) {
    _p->buttonCallback = value;
}

void GLFWWindow::setScrollCallback(const std::function<void(const math::Vector2<float>&)>& value) {
    _p->scrollCallback = value;
}

void GLFWWindow::setKeyCallback(const std::function<void(int, int, int, int)>& value) {
    _p->keyCallback = value;
}

void GLFWWindow::setCharCallback(const std::function<void(uint32_t)>& value) {
    _p->charCallback = value;
}

void GLFWWindow::setDropCallback(const std::function<void(int, const char**)>& value) {
    _p->dropCallback = value;
}

} // namespace gl
} // namespace vl
