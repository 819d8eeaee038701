/*
 * Compiles a vertex and a fragment source, links them into one GL program and sends uniform values
 * to it. Creation stores the sources first and then runs the build, which keeps each GL name as
 * soon as it exists, so a throw at any stage lets the destructor free what was made so far.
 * Setters that take a name resolve it to a location and pass it to the overload for that location.
 * The glUniform calls write to whichever program is current, so bind() must come before the
 * setters.
 */
#include "engine/gl/Shader.h"

#include "engine/gl/GL.h"

#include "engine/core/Format.h"
#include "engine/core/String.h"

#include <stdexcept>

namespace vl {
namespace gl {

// GL names stay 0 until their object is created, and the destructor relies on that to skip stages
// that were never reached. The sources are kept for the getters and for the compile report.
struct Shader::Private {
    std::string vertexSource;
    std::string fragmentSource;
    GLuint vertex = 0;
    GLuint fragment = 0;
    GLuint program = 0;
};

namespace {

// Size in bytes of the log buffers, terminator included; GL cuts a longer log to fit.
const int infoLogSize = 4096;

//! The source with numbered lines followed by the compiler's log.
std::string getCompileReport(GLuint shader, const std::string& source) {
    std::vector<char> infoLog(infoLogSize, 0);
    glGetShaderInfoLog(shader, infoLogSize, nullptr, infoLog.data());
    infoLog.back() = 0;
    // Empty lines are kept so that they count in the numbering, which starts at 0: "a\n\nb" is
    // reported as "0: a", "1: " and "2: b".
    auto lines = string::split(source, {'\n', '\r'}, string::SplitOptions::KeepEmpty);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        lines[i] = std::string(string::Format("{0}: ").arg(static_cast<int>(i))) + lines[i];
    }
    // Passing the buffer as a C string ends the log at its first zero byte, so the unused rest of
    // the buffer is not appended.
    lines.push_back(infoLog.data());
    return string::join(lines, '\n');
}

void compile(GLuint shader, const std::string& source) {
    const char* text = source.c_str();
    // A null length array tells GL that the text ends at its zero byte. GL copies the text during
    // the call, so the pointer need not outlive it.
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint status = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    // glCompileShader reports nothing by itself; a failure shows only in this status.
    if (!status) {
        throw std::runtime_error(getCompileReport(shader, source));
    }
}

} // namespace

Shader::Shader()
    : _p(new Private) {}

// Runs once, from create(), after both sources are set. The vertex stage is compiled before the
// fragment stage is created, so when both are wrong the error describes the vertex stage.
void Shader::_init() {
    auto& p = *_p;
    p.vertex = glCreateShader(GL_VERTEX_SHADER);
    // glCreateShader returns 0 on failure, which is also the value the destructor takes as nothing
    // to delete.
    if (!p.vertex) {
        throw std::runtime_error("Cannot create vertex shader");
    }
    compile(p.vertex, p.vertexSource);

    p.fragment = glCreateShader(GL_FRAGMENT_SHADER);
    if (!p.fragment) {
        throw std::runtime_error("Cannot create fragment shader");
    }
    compile(p.fragment, p.fragmentSource);

    p.program = glCreateProgram();
    glAttachShader(p.program, p.vertex);
    glAttachShader(p.program, p.fragment);
    // Linking matches the outputs of the vertex stage with the inputs of the fragment stage, so it
    // can fail although both stages compiled.
    glLinkProgram(p.program);
    GLint status = 0;
    glGetProgramiv(p.program, GL_LINK_STATUS, &status);
    if (!status) {
        std::vector<char> infoLog(infoLogSize, 0);
        glGetProgramInfoLog(p.program, infoLogSize, nullptr, infoLog.data());
        infoLog.back() = 0;
        throw std::runtime_error(infoLog.data());
    }
}

// The program goes first because GL keeps a deleted shader alive while it is attached to a
// program. A program that is still current is only marked, and GL frees it once another one is
// made current. The GL context must be current here.
Shader::~Shader() {
    if (_p->program) {
        glDeleteProgram(_p->program);
        _p->program = 0;
    }
    if (_p->vertex) {
        glDeleteShader(_p->vertex);
        _p->vertex = 0;
    }
    if (_p->fragment) {
        glDeleteShader(_p->fragment);
        _p->fragment = 0;
    }
}

std::shared_ptr<Shader> Shader::create(const std::string& vertexSource,
                                       const std::string& fragmentSource) {
    // The object is owned before _init() runs, so an exception there destroys it and its GL
    // objects. The constructor is protected, which rules out std::make_shared here.
    auto out = std::shared_ptr<Shader>(new Shader);
    out->_p->vertexSource = vertexSource;
    out->_p->fragmentSource = fragmentSource;
    out->_init();
    return out;
}

const std::string& Shader::getVertexSource() const {
    return _p->vertexSource;
}

const std::string& Shader::getFragmentSource() const {
    return _p->fragmentSource;
}

unsigned Shader::getProgram() const {
    return _p->program;
}

void Shader::bind() {
    glUseProgram(_p->program);
}

// Gives -1 for a name that is not an active uniform, including one the linker dropped as unused.
// The glUniform calls ignore location -1 without an error.
int Shader::_location(const std::string& name) const {
    return glGetUniformLocation(_p->program, name.c_str());
}

// Also the overload for samplers, which take the index of a texture unit and not a texture ID.
void Shader::setUniform(int location, int value) {
    glUniform1i(location, value);
}

void Shader::setUniform(int location, float value) {
    glUniform1f(location, value);
}

void Shader::setUniform(int location, const math::Vector2<float>& value) {
    const GLfloat v[] = {value.x, value.y};
    glUniform2fv(location, 1, v);
}

void Shader::setUniform(int location, const math::Vector3<float>& value) {
    const GLfloat v[] = {value.x, value.y, value.z};
    glUniform3fv(location, 1, v);
}

void Shader::setUniform(int location, const math::Vector4<float>& value) {
    const GLfloat v[] = {value.x, value.y, value.z, value.w};
    glUniform4fv(location, 1, v);
}

// GL_FALSE means no transposing: GL reads the nine elements as they lie in memory, column after
// column.
void Shader::setUniform(int location, const math::Matrix3x3<float>& value) {
    glUniformMatrix3fv(location, 1, GL_FALSE, value.e.data());
}

void Shader::setUniform(int location, const math::Matrix4x4<float>& value) {
    glUniformMatrix4fv(location, 1, GL_FALSE, value.e.data());
}

void Shader::setUniform(int location, const image::Color4f& value) {
    const GLfloat v[] = {value.r, value.g, value.b, value.a};
    glUniform4fv(location, 1, v);
}

// Reads exactly four floats from the pointer, so the caller must supply at least that many.
void Shader::setUniform(int location, const float* value) {
    glUniform4fv(location, 1, value);
}

// The count is the number of array elements. An empty vector gives a count of 0 and leaves the
// uniform as it was.
void Shader::setUniform(int location, const std::vector<int>& value) {
    glUniform1iv(location, static_cast<GLsizei>(value.size()), value.data());
}

void Shader::setUniform(int location, const std::vector<float>& value) {
    glUniform1fv(location, static_cast<GLsizei>(value.size()), value.data());
}

// Flattens the vectors into tightly packed floats, as glUniform3fv expects. The count is in
// vectors, not floats: two vectors give six floats and a count of 2.
void Shader::setUniform(int location, const std::vector<math::Vector3<float>>& value) {
    std::vector<GLfloat> v;
    v.reserve(value.size() * 3);
    for (const auto& i : value) {
        v.insert(v.end(), {i.x, i.y, i.z});
    }
    glUniform3fv(location, static_cast<GLsizei>(value.size()), v.data());
}

void Shader::setUniform(int location, const std::vector<math::Vector4<float>>& value) {
    std::vector<GLfloat> v;
    v.reserve(value.size() * 4);
    for (const auto& i : value) {
        v.insert(v.end(), {i.x, i.y, i.z, i.w});
    }
    glUniform4fv(location, static_cast<GLsizei>(value.size()), v.data());
}

// The overloads by name all look the location up again, so code that sets a uniform very often can
// keep the location and use the integer overloads.
void Shader::setUniform(const std::string& name, int value) {
    setUniform(_location(name), value);
}

void Shader::setUniform(const std::string& name, float value) {
    setUniform(_location(name), value);
}

void Shader::setUniform(const std::string& name, const math::Vector2<float>& value) {
    setUniform(_location(name), value);
}

void Shader::setUniform(const std::string& name, const math::Vector3<float>& value) {
    setUniform(_location(name), value);
}

void Shader::setUniform(const std::string& name, const math::Vector4<float>& value) {
    setUniform(_location(name), value);
}

void Shader::setUniform(const std::string& name, const math::Matrix3x3<float>& value) {
    setUniform(_location(name), value);
}

void Shader::setUniform(const std::string& name, const math::Matrix4x4<float>& value) {
    setUniform(_location(name), value);
}

void Shader::setUniform(const std::string& name, const image::Color4f& value) {
    setUniform(_location(name), value);
}

void Shader::setUniform(const std::string& name, const float* value) {
    setUniform(_location(name), value);
}

void Shader::setUniform(const std::string& name, const std::vector<int>& value) {
    setUniform(_location(name), value);
}

void Shader::setUniform(const std::string& name, const std::vector<float>& value) {
    setUniform(_location(name), value);
}

void Shader::setUniform(const std::string& name, const std::vector<math::Vector3<float>>& value) {
    setUniform(_location(name), value);
}

void Shader::setUniform(const std::string& name, const std::vector<math::Vector4<float>>& value) {
    setUniform(_location(name), value);
}

} // namespace gl
} // namespace vl
