/*
 * Turns the colour configuration and LUT options into GLSL functions with lookup textures and
 * joins them into the "display" program. A setter drops the old piece, builds the new one through
 * OpenColorIO, then erases the program so that _displayShader() generates it again from the pieces
 * present. Each piece owns its textures, and the order in which they were recorded decides their
 * texture units. readConfig() keeps recently read configurations for the whole process behind a
 * mutex, while the rest works on one renderer and needs its GL context current.
 */
#include "engine/timeline_gl/RenderPrivate.h"
#include "engine/timeline_gl/RenderShaders.h"

#include "engine/gl/GL.h"

#include "engine/core/Context.h"
#include "engine/core/FileInfo.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>

namespace OCIO = OCIO_NAMESPACE;

namespace vl {
namespace timeline_gl {

OCIOTexture::OCIOTexture(unsigned id, const std::string& textureName,
                         const std::string& samplerName, unsigned type)
    : id(id)
    , textureName(textureName)
    , samplerName(samplerName)
    , type(type) {}

namespace {

// Called from the destructors of both data types, so a current GL context is needed wherever one
// of them is reset or destroyed.
void deleteTextures(const std::vector<OCIOTexture>& textures) {
    for (const auto& texture : textures) {
        glDeleteTextures(1, &texture.id);
    }
}

//! Filters and edge wrapping of the lookup texture bound to the target.
void setTextureParameters(GLenum target, OCIO::Interpolation interpolation) {
    // Every mode other than nearest, tetrahedral included, ends up as linear filtering.
    const GLint filter = OCIO::INTERP_NEAREST == interpolation ? GL_NEAREST : GL_LINEAR;
    // GL's default minifying filter expects mipmaps. Only level 0 is uploaded here, so without
    // this line the texture would be incomplete and could not be sampled properly.
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, filter);
    // Clamping keeps a lookup at either end of a table from blending with the opposite end.
    glTexParameteri(target, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(target, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(target, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
}

// Covers null as well as "", because the names arrive as C strings and building a std::string from
// null is undefined.
bool isEmpty(const char* value) {
    return !value || !*value;
}

//! Makes a GL texture and records it before anything is uploaded, so that the owning record
//! deletes it whatever happens next.
GLuint addTexture(std::vector<OCIOTexture>& textures, const char* textureName,
                  const char* samplerName, GLenum target) {
    GLuint id = 0;
    glGenTextures(1, &id);
    try {
        textures.emplace_back(id, textureName, samplerName, target);
    } catch (...) {
        // With no record stored, nobody else knows this texture name, so it has to be freed here.
        glDeleteTextures(1, &id);
        throw;
    }
    // Left bound on purpose: the parameter and upload calls that follow act on whatever texture is
    // bound to the target.
    glBindTexture(target, id);
    return id;
}

//! Uploads the lookup tables of the shader description as float textures.
void addTextures(const OCIO::GpuShaderDescRcPtr& desc, std::vector<OCIOTexture>& textures) {
    // Pixel store settings are context state that other uploads may have changed. The tables are
    // tightly packed floats: a row of three RGB texels is 36 bytes, which an alignment of 4 leaves
    // alone but one of 8 would pad to 40.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_SWAP_BYTES, GL_FALSE);

    for (unsigned i = 0; i < desc->getNum3DTextures(); ++i) {
        const char* textureName = nullptr;
        const char* samplerName = nullptr;
        unsigned edgeLength = 0;
        OCIO::Interpolation interpolation = OCIO::INTERP_LINEAR;
        desc->get3DTexture(i, textureName, samplerName, edgeLength, interpolation);
        // The checks come before addTexture(), so a bad description throws without making a
        // texture for it. Textures from earlier rounds are already recorded and go with their
        // owner.
        if (isEmpty(textureName) || isEmpty(samplerName) || 0 == edgeLength) {
            throw std::runtime_error("The OCIO texture data is corrupted");
        }
        const float* values = nullptr;
        desc->get3DTextureValues(i, values);
        if (!values) {
            throw std::runtime_error("The OCIO texture values are missing");
        }
        addTexture(textures, textureName, samplerName, GL_TEXTURE_3D);
        setTextureParameters(GL_TEXTURE_3D, interpolation);
        const auto size = static_cast<GLsizei>(edgeLength);
        glTexImage3D(GL_TEXTURE_3D, 0, GL_RGB32F, size, size, size, 0, GL_RGB, GL_FLOAT, values);
    }

    for (unsigned i = 0; i < desc->getNumTextures(); ++i) {
        const char* textureName = nullptr;
        const char* samplerName = nullptr;
        unsigned width = 0;
        unsigned height = 0;
        OCIO::GpuShaderDesc::TextureType channel = OCIO::GpuShaderDesc::TEXTURE_RGB_CHANNEL;
        OCIO::Interpolation interpolation = OCIO::INTERP_LINEAR;
        desc->getTexture(i, textureName, samplerName, width, height, channel, interpolation);
        if (isEmpty(textureName) || isEmpty(samplerName) || 0 == width) {
            throw std::runtime_error("The OCIO texture data is corrupted");
        }
        const float* values = nullptr;
        desc->getTextureValues(i, values);
        if (!values) {
            throw std::runtime_error("The OCIO texture values are missing");
        }
        // A 32-bit float format keeps table values below 0 or above 1, which a normalised format
        // would clamp.
        GLint internalFormat = GL_RGB32F;
        GLenum format = GL_RGB;
        // A red table holds one float per texel. Uploading it as GL_RGB would read three times as
        // much memory as the table has.
        if (OCIO::GpuShaderDesc::TEXTURE_RED_CHANNEL == channel) {
            internalFormat = GL_R32F;
            format = GL_RED;
        }
        // The library declares a one-dimensional sampler for a table of one row and a
        // two-dimensional one for a table folded into several rows.
        const GLenum target = height < 2 ? GL_TEXTURE_1D : GL_TEXTURE_2D;
        addTexture(textures, textureName, samplerName, target);
        setTextureParameters(target, interpolation);
        if (GL_TEXTURE_1D == target) {
            glTexImage1D(GL_TEXTURE_1D, 0, internalFormat, static_cast<GLsizei>(width), 0, format,
                         GL_FLOAT, values);
        } else {
            glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, static_cast<GLsizei>(width),
                         static_cast<GLsizei>(height), 0, format, GL_FLOAT, values);
        }
    }
}

//! The GPU code and lookup textures of a processor, with its function name and the prefix of
//! its resources.
template <typename T>
void addShader(T& data, const char* functionName, const char* resourcePrefix) {
    data.gpuProcessor = data.processor->getDefaultGPUProcessor();
    if (!data.gpuProcessor) {
        throw std::runtime_error("Cannot get OCIO GPU processor");
    }
    data.shaderDesc = OCIO::GpuShaderDesc::CreateShaderDesc();
    if (!data.shaderDesc) {
        throw std::runtime_error("Cannot create OCIO shader description");
    }
    // Language, function name and prefix go into the generated text, so they must be set before
    // extractGpuShaderInfo(). The prefix keeps the resource names of the two pieces apart, since
    // both texts can land in one shader.
    data.shaderDesc->setLanguage(OCIO::GPU_LANGUAGE_GLSL_4_0);
    data.shaderDesc->setFunctionName(functionName);
    data.shaderDesc->setResourcePrefix(resourcePrefix);
    data.gpuProcessor->extractGpuShaderInfo(data.shaderDesc);
    addTextures(data.shaderDesc, data.textures);
}

void build(OCIOData& data, const timeline::OCIOOptions& options) {
    // An empty file name selects the library's process-wide current configuration, which does not
    // pass through readConfig().
    data.config =
        options.fileName.empty() ? OCIO::GetCurrentConfig() : readConfig(options.fileName);
    if (!data.config) {
        throw std::runtime_error("Cannot get OCIO configuration");
    }
    data.displayViewTransform = OCIO::DisplayViewTransform::Create();
    if (!data.displayViewTransform) {
        throw std::runtime_error("Cannot create OCIO transform");
    }
    data.displayViewTransform->setSrc(options.input.c_str());
    data.displayViewTransform->setDisplay(options.display.c_str());
    data.displayViewTransform->setView(options.view.c_str());
    data.viewingPipeline = OCIO::LegacyViewingPipeline::Create();
    if (!data.viewingPipeline) {
        throw std::runtime_error("Cannot create OCIO viewing pipeline");
    }
    data.viewingPipeline->setDisplayViewTransform(data.displayViewTransform);
    // The override is on even when the look is empty; an empty override means no looks at all, not
    // the view's own.
    data.viewingPipeline->setLooksOverrideEnabled(true);
    data.viewingPipeline->setLooksOverride(options.look.c_str());
    data.processor =
        data.viewingPipeline->getProcessor(data.config, data.config->getCurrentContext());
    if (!data.processor) {
        throw std::runtime_error("Cannot get OCIO processor");
    }
    // The name has to match the call that _displayShader() writes into the source; the same goes
    // for "lutFunc" below.
    addShader(data, "ocioFunc", "ocio");
}

void build(OCIOLUTData& data, const timeline::LUTOptions& options) {
    // A LUT file is applied directly, without naming colour spaces, so the library's minimal raw
    // configuration is enough.
    data.config = OCIO::Config::CreateRaw();
    if (!data.config) {
        throw std::runtime_error("Cannot create OCIO configuration");
    }
    data.fileTransform = OCIO::FileTransform::Create();
    if (!data.fileTransform) {
        throw std::runtime_error("Cannot create OCIO transform");
    }
    data.fileTransform->setSrc(options.fileName.c_str());
    data.fileTransform->validate();
    data.processor = data.config->getProcessor(data.fileTransform);
    if (!data.processor) {
        throw std::runtime_error("Cannot get OCIO processor");
    }
    addShader(data, "lutFunc", "lut");
}

//! Builds a piece into its owner. A piece that fails is discarded with its GL textures and the
//! display program is rebuilt without it, so that the program never calls code whose lookup
//! textures are gone; then the failure is passed on.
template <typename T, typename Options>
void buildPiece(std::unique_ptr<T>& data, const Options& options,
                const std::function<void()>& rebuildDisplay) {
    try {
        // Stored in the owner before building starts, so that the reset below runs the destructor
        // and deletes the textures made up to the failure.
        data = std::make_unique<T>();
        build(*data, options);
    } catch (...) {
        data.reset();
        try {
            rebuildDisplay();
        } catch (const std::exception&) {
            // The display program stays missing and the next frame builds it again; the
            // failure of the piece is the one reported.
        }
        // A standard exception from the rebuild has been handled by now, so this rethrows the one
        // from the build.
        throw;
    }
}

} // namespace

OCIO::ConstConfigRcPtr readConfig(const std::string& fileName) {
    struct Read {
        std::optional<file::FileIdentity> identity;
        OCIO::ConstConfigRcPtr config;
        //! When it was last asked for, counted in asks: the least recently used goes first.
        uint64_t used = 0;
    };
    // Kept for the whole run (never destroyed, so no configuration outlives the library's own
    // state at exit).
    static auto* mutex = new std::mutex;
    static auto* reads = new std::map<std::string, Read>;
    // Read and advanced only under the mutex, like the map.
    static uint64_t asks = 0;
    // Taken before the file is read. If the file changes during the read, the entry carries the
    // old identity, so the next call sees a mismatch and reads again.
    const std::optional<file::FileIdentity> identity = file::fileIdentity(fileName);
    {
        const std::lock_guard<std::mutex> lock(*mutex);
        const auto i = reads->find(fileName);
        // A file without an identity never matches and is never stored, so it is read on each
        // call.
        if (identity && i != reads->end() && i->second.identity == identity) {
            i->second.used = ++asks;
            return i->second.config;
        }
    }
    // Two threads that miss on the same file together will both read it; the entry stored later
    // replaces the earlier one.
    OCIO::ConstConfigRcPtr config = OCIO::Config::CreateFromFile(fileName.c_str());
    if (identity && config) {
        const std::lock_guard<std::mutex> lock(*mutex);
        // A few files at a time: the configurations of a session, not every one ever read.
        const size_t kept = 8;
        // A path already present is overwritten in place and pushes nothing out. A ninth path
        // evicts the entry with the lowest count; anyone still holding that configuration keeps it
        // alive through the shared pointer.
        if (reads->size() >= kept && !reads->count(fileName)) {
            reads->erase(
                std::min_element(reads->begin(), reads->end(), [](const auto& a, const auto& b) {
                    return a.second.used < b.second.used;
                }));
        }
        (*reads)[fileName] = Read{identity, config, ++asks};
    }
    return config;
}

OCIOData::~OCIOData() {
    deleteTextures(textures);
}

OCIOLUTData::~OCIOLUTData() {
    deleteTextures(textures);
}

void Render::setOCIOOptions(const timeline::OCIOOptions& value) {
    auto& p = *_p;
    // The options are stored before the build, so repeating a value whose build threw returns here
    // and does not try again.
    if (value == p.ocioOptions) {
        return;
    }
    p.ocioData.reset();
    p.ocioOptions = value;
    // Input, display and view are all required, while the look and file name may be empty.
    // Otherwise no piece is built and the display program has no colour configuration step.
    if (value.enabled && !value.input.empty() && !value.display.empty() && !value.view.empty()) {
        buildPiece(p.ocioData, value, [this, &p] {
            p.shaders.erase("display");
            _displayShader();
        });
    }
    // Needed even when nothing was built, because the old program still calls the function of the
    // piece dropped above.
    p.shaders.erase("display");
    _displayShader();
}

void Render::setLUTOptions(const timeline::LUTOptions& value) {
    auto& p = *_p;
    if (value == p.lutOptions) {
        return;
    }
    p.lutData.reset();
    // Stored before the rebuild, which reads the order from here. The order is part of the
    // generated source, so changing it alone also needs a new program.
    p.lutOptions = value;
    if (value.enabled && !value.fileName.empty()) {
        buildPiece(p.lutData, value, [this, &p] {
            p.shaders.erase("display");
            _displayShader();
        });
    }
    p.shaders.erase("display");
    _displayShader();
}

void Render::_displayShader() {
    auto& p = *_p;
    auto i = p.shaders.find("display");
    if (i == p.shaders.end() || !i->second) {
        std::string ocioDef;
        std::string ocio;
        // Each piece adds two strings, the generated definitions and the line that calls them;
        // both stay empty when the piece is absent.
        if (p.ocioData && p.ocioData->shaderDesc) {
            ocioDef = p.ocioData->shaderDesc->getShaderText();
            ocio = "outColor = ocioFunc(outColor);";
        }
        std::string lutDef;
        std::string lut;
        if (p.lutData && p.lutData->shaderDesc) {
            lutDef = p.lutData->shaderDesc->getShaderText();
            lut = "outColor = lutFunc(outColor);";
        }
        const std::string source =
            displayFragmentSource(ocioDef, ocio, lutDef, lut, p.lutOptions.order);
        if (auto context = _context.lock()) {
            context->log("vl::gl::GLRender", "Creating display shader", log::Type::Message);
        }
        // emplace() does not replace an existing key, so a null entry has to go first. If
        // compiling then throws, no entry is left and the next call tries again.
        p.shaders.erase("display");
        auto shader = gl::Shader::create(vertexSource(), source);
        i = p.shaders.emplace("display", shader).first;
    }
    const auto& shader = i->second;
    shader->bind();
    // A program rebuilt in the middle of a frame has not seen the last setTransform(), so it gets
    // the current matrix here.
    shader->setUniform("transform.mvp", p.transform);
    // Numbering starts at 1 and leaves unit 0 out. With two configuration textures and one LUT
    // texture, the units are 1 and 2, then 3. Code that binds the textures has to walk the lists
    // in this same order.
    int unit = 1;
    if (p.ocioData) {
        for (const auto& texture : p.ocioData->textures) {
            shader->setUniform(texture.samplerName, unit++);
        }
    }
    if (p.lutData) {
        for (const auto& texture : p.lutData->textures) {
            shader->setUniform(texture.samplerName, unit++);
        }
    }
}

} // namespace timeline_gl
} // namespace vl
