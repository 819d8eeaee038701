#pragma once

#include <OpenColorIO/OpenColorIO.h>

#include <string>
#include <vector>

namespace vl {
namespace timeline_gl {

//! One lookup texture of a colour transform's GPU code.
struct OCIOTexture {
    OCIOTexture(unsigned id, const std::string& textureName, const std::string& samplerName,
                unsigned type);

    unsigned id = 0;         //!< GL texture name
    std::string textureName; //!< name given by the shader generator
    std::string samplerName; //!< GLSL sampler uniform that reads it
    unsigned type = 0;       //!< GL_TEXTURE_1D, GL_TEXTURE_2D or GL_TEXTURE_3D
};

//! The colour configuration transform; deletes its GL textures when destroyed.
struct OCIOData {
    ~OCIOData();

    OCIO_NAMESPACE::ConstConfigRcPtr config;
    OCIO_NAMESPACE::DisplayViewTransformRcPtr displayViewTransform;
    OCIO_NAMESPACE::LegacyViewingPipelineRcPtr viewingPipeline;
    OCIO_NAMESPACE::ConstProcessorRcPtr processor;
    OCIO_NAMESPACE::ConstGPUProcessorRcPtr gpuProcessor;
    OCIO_NAMESPACE::GpuShaderDescRcPtr shaderDesc;
    std::vector<OCIOTexture> textures;
};

//! The LUT file transform; deletes its GL textures when destroyed.
struct OCIOLUTData {
    ~OCIOLUTData();

    OCIO_NAMESPACE::ConstConfigRcPtr config;
    OCIO_NAMESPACE::FileTransformRcPtr fileTransform;
    OCIO_NAMESPACE::ConstProcessorRcPtr processor;
    OCIO_NAMESPACE::ConstGPUProcessorRcPtr gpuProcessor;
    OCIO_NAMESPACE::GpuShaderDescRcPtr shaderDesc;
    std::vector<OCIOTexture> textures;
};

//! The configuration of the file, read once for each path and content (its file identity): one
//! with many colour spaces takes the library seconds to minutes to read. Safe from any thread;
//! the read is not under a lock, so a reader of another file never waits for it. Throws the
//! library's exception when the file cannot be read.
OCIO_NAMESPACE::ConstConfigRcPtr readConfig(const std::string& fileName);

} // namespace timeline_gl
} // namespace vl
