#include "engine/timeline_gl/RenderPrivate.h"

#include "engine/timeline_gl/RenderShaders.h"

#include "engine/gl/GL.h"

namespace vl {
namespace timeline_gl {

OCIOTexture::OCIOTexture(unsigned id, const std::string& textureName,
                         const std::string& samplerName, unsigned type)
    : id(id)
    , textureName(textureName)
    , samplerName(samplerName)
    , type(type) {}

OCIOData::~OCIOData() {
    for (const auto& i : textures) {
        glDeleteTextures(1, &i.id);
    }
}

OCIOLUTData::~OCIOLUTData() {
    for (const auto& i : textures) {
        glDeleteTextures(1, &i.id);
    }
}

void Render::setOCIOOptions(const timeline::OCIOOptions& value) {
    _p->ocioOptions = value;
}

void Render::setLUTOptions(const timeline::LUTOptions& value) {
    _p->lutOptions = value;
}

void Render::_displayShader() {
    auto& p = *_p;
    auto& shader = p.shaders["display"];
    if (!shader) {
        shader = gl::Shader::create(vertexSource(),
                                    displayFragmentSource("", "", "", "", p.lutOptions.order));
    }
    shader->bind();
    shader->setUniform("transform.mvp", p.transform);
}

} // namespace timeline_gl
} // namespace vl
