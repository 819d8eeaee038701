#pragma once

#include "engine/core/Color.h"
#include "engine/core/Matrix.h"
#include "engine/core/Vector.h"

#include <memory>
#include <string>
#include <vector>

namespace vl {
namespace gl {

//! A linked GL program of a vertex and a fragment stage.
class Shader : public std::enable_shared_from_this<Shader> {
protected:
    Shader();
    void _init();

public:
    ~Shader();
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    //! Compiles and links the program. Throws std::runtime_error: a stage that does not
    //! compile gives its source with numbered lines followed by the compiler's log; a program
    //! that does not link gives the linker's log.
    static std::shared_ptr<Shader> create(const std::string& vertexSource,
                                          const std::string& fragmentSource);

    const std::string& getVertexSource() const;
    const std::string& getFragmentSource() const;
    unsigned getProgram() const;

    //! Makes the program current; the setters act on the current program.
    void bind();

    void setUniform(int, int);
    void setUniform(int, float);
    void setUniform(int, const math::Vector2<float>&);
    void setUniform(int, const math::Vector3<float>&);
    void setUniform(int, const math::Vector4<float>&);
    void setUniform(int, const math::Matrix3x3<float>&);
    void setUniform(int, const math::Matrix4x4<float>&);
    void setUniform(int, const image::Color4f&);
    //! Four floats.
    void setUniform(int, const float*);
    void setUniform(int, const std::vector<int>&);
    void setUniform(int, const std::vector<float>&);
    void setUniform(int, const std::vector<math::Vector3<float>>&);
    void setUniform(int, const std::vector<math::Vector4<float>>&);

    //! By name; the location is looked up on every call, and a name the program lacks
    //! changes nothing.
    void setUniform(const std::string&, int);
    void setUniform(const std::string&, float);
    void setUniform(const std::string&, const math::Vector2<float>&);
    void setUniform(const std::string&, const math::Vector3<float>&);
    void setUniform(const std::string&, const math::Vector4<float>&);
    void setUniform(const std::string&, const math::Matrix3x3<float>&);
    void setUniform(const std::string&, const math::Matrix4x4<float>&);
    void setUniform(const std::string&, const image::Color4f&);
    void setUniform(const std::string&, const float*);
    void setUniform(const std::string&, const std::vector<int>&);
    void setUniform(const std::string&, const std::vector<float>&);
    void setUniform(const std::string&, const std::vector<math::Vector3<float>>&);
    void setUniform(const std::string&, const std::vector<math::Vector4<float>>&);

private:
    int _location(const std::string&) const;

    struct Private;
    std::unique_ptr<Private> _p;
};

} // namespace gl
} // namespace vl
