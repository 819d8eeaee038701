#pragma once

#include <memory>
#include <string>

namespace vl::qt::test {

//! An OpenGL 4.1 core context of Qt's on an offscreen surface. Kept apart from the engine's
//! GL loader, whose declarations clash with Qt's OpenGL headers.
class QtGLContext {
public:
    QtGLContext();
    ~QtGLContext();

    //! False, with the reason, when the platform gives no such context.
    bool isValid(std::string& reason) const;
    //! The version the context got, as major * 10 + minor.
    int getVersion() const;

    //! Makes the context current, clears its surface to the colour and finishes; false when
    //! the context could not be made current or is not the current one afterwards.
    bool clear(float r, float g, float b, float a);

private:
    struct Private;
    std::unique_ptr<Private> _p;
};

} // namespace vl::qt::test
