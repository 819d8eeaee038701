/*
 * Renders the current frame off screen and returns it as a QImage, either flat or as a view from
 * inside a 360 degree sphere. Media_GetImageForSaveFrame gathers videos, options and the output
 * size, binds a framebuffer and hands over to one of two render methods, which both draw through
 * saveframe::draw. The 360 path draws the flat frame into a buffer of its own first and then maps
 * that onto the sphere. Render failures are logged and end as a null image, so callers have to
 * test for one. The scale travels with the size, because the video boxes must shrink or grow by
 * the same factor as the framebuffer.
 */
#include "app/media/mediabase.h"

#include "app/core/applicationstate.h"
#include "app/media/mediacontroller.h"
#include "app/media/mediapdf.h"
#include "app/media/mediavlr.h"
#include "app/media/movie.h"
#include "app/media/offscreengl.h"
#include "app/media/saveframerender.h"
#include "app/media/sphere360.h"
#include "app/playlist/playlistcontroller.h"
#include "app/viewer/comparecontroller.h"
#include "app/colour/ociocontroller.h"

#include <engine/core/Mesh.h>
#include <engine/gl/GL.h>
#include <engine/gl/Mesh.h>
#include <engine/gl/OffscreenBuffer.h>
#include <engine/gl/Shader.h>
#include <engine/timeline/BackgroundOptions.h>
#include <engine/timeline/RenderOptions.h>
#include <engine/timeline_gl/Render.h>
#include <engine/timeline_gl/RenderShaders.h>

#include <QOpenGLFramebufferObject>

#include <algorithm>
#include <exception>

namespace {

//! The renderer's options of a frame grab: cleared to transparent black, the colour buffer of
//! the precision preference, a texture cache of its own of 256 MiB.
vl::timeline::RenderOptions saveFrameRenderOptions() {
    vl::timeline::RenderOptions out;
    out.clear = true;
    out.clearColor = vl::image::Color4f(0.F, 0.F, 0.F, 0.F);
    out.colorBuffer = static_cast<vl::image::PixelType>(
        convertColorBufferPrecision(GetApplicationState()->colorBufferPrecision));
    out.textureCacheByteCount = 268435456;
    return out;
}

// Lays out the videos for the compare mode at full size, then scales position and extent
// separately. Each value is cut towards zero, so a box 1001 wide at scale 0.5 becomes 500 wide.
std::vector<vl::math::Box2<int>> scaledBoxes(vl::timeline::CompareMode mode,
                                             const std::vector<vl::timeline::VideoData>& videos,
                                             double scale) {
    std::vector<vl::math::Box2<int>> boxes = vl::timeline::getBoxes(mode, videos);
    if (scale != 1.0) {
        const float factor = static_cast<float>(scale);
        for (auto& box : boxes) {
            box =
                vl::math::Box2<int>(static_cast<int>(static_cast<float>(box.min.x) * factor),
                                    static_cast<int>(static_cast<float>(box.min.y) * factor),
                                    static_cast<int>(static_cast<float>(box.getWidth()) * factor),
                                    static_cast<int>(static_cast<float>(box.getHeight()) * factor));
        }
    }
    return boxes;
}

} // namespace

namespace saveframe {

vl::timeline::BackgroundOptions solidBlackBackground() {
    vl::timeline::BackgroundOptions out;
    out.type = vl::timeline::BackgroundType::Solid;
    out.color0 = vl::image::Color4f(0.F, 0.F, 0.F, 1.F);
    out.color1 = vl::image::Color4f(0.F, 0.F, 0.F, 1.F);
    out.checkersSize = vl::math::Size2<int>(100, 100);
    return out;
}

// Catches engine exceptions itself and reports them as false, so that render360ForSaveFrame still
// gets to rebind the caller's framebuffer after a failed draw. The size is that of the bound
// target, while the scale applies to the video boxes alone.
bool draw(const std::shared_ptr<vl::timeline_gl::Render>& render, const vl::math::Size2<int>& size,
          const vl::timeline::OCIOOptions& ocioOptions, const vl::timeline::LUTOptions& lutOptions,
          const std::vector<vl::timeline::VideoData>& videoData,
          const std::vector<vl::timeline::ImageOptions>& imageOptions,
          const std::vector<vl::timeline::DisplayOptions>& displayOptions,
          const vl::timeline::CompareOptions& compareOptions,
          const vl::timeline::BackgroundOptions& background, double scale) {
    try {
        render->begin(size, saveFrameRenderOptions());
        render->setOCIOOptions(ocioOptions);
        render->setLUTOptions(lutOptions);
        render->drawVideo(videoData, scaledBoxes(compareOptions.mode, videoData, scale),
                          imageOptions, displayOptions, compareOptions, background);
        render->end();
    } catch (const std::exception& error) {
        mediavlroptions::logException(error);
        return false;
    }
    return true;
}

// The scale is both input and output: when the texture limit forces a smaller picture, the lowered
// value goes back to the caller, which must draw with it. The modifier then rounds the size
// without touching the scale.
vl::math::Size2<int> size(const vl::math::Size2<int>& renderSize, double& scale, int maxTextureSize,
                          int modifier) {
    vl::math::Size2<int> out(static_cast<int>(renderSize.w * scale),
                             static_cast<int>(renderSize.h * scale));
    // The longer side decides, which keeps the aspect ratio. A render size of 8192 x 4096 at scale
    // 1 with a limit of 4096 gives scale 0.5 and 4096 x 2048. A limit of zero or less switches the
    // check off.
    if (maxTextureSize > 0 && (out.w > maxTextureSize || out.h > maxTextureSize)) {
        scale = static_cast<double>(maxTextureSize) / std::max(renderSize.w, renderSize.h);
        out = vl::math::Size2<int>(static_cast<int>(renderSize.w * scale),
                                   static_cast<int>(renderSize.h * scale));
    }
    // Mode 1 cuts down to even sides, 1921 to 1920, and mode 2 to multiples of four, 1998 to 1996.
    // A side shorter than the step becomes 0, which the caller has to handle.
    switch (modifier) {
        case 1:
            out = vl::math::Size2<int>(out.w - out.w % 2, out.h - out.h % 2);
            break;
        case 2:
            out = vl::math::Size2<int>(out.w - out.w % 4, out.h - out.h % 4);
            break;
        case 3:
            out = vl::math::Size2<int>(MediaBase::GetPowerOfTwoForValue(out.w),
                                       MediaBase::GetPowerOfTwoForValue(out.h));
            break;
        default:
            break;
    }
    return out;
}

} // namespace saveframe

bool MediaBase::renderNormalForSaveFrame(
    const std::shared_ptr<vl::timeline_gl::Render>& render, const vl::math::Size2<int>& size,
    const vl::timeline::OCIOOptions& ocioOptions, const vl::timeline::LUTOptions& lutOptions,
    const std::vector<vl::timeline::VideoData>& videoData,
    const std::vector<vl::timeline::ImageOptions>& imageOptions,
    const std::vector<vl::timeline::DisplayOptions>& displayOptions,
    const vl::timeline::CompareOptions& compareOptions, double scale) {
    ApplicationState* state = GetApplicationState();
    vl::timeline::BackgroundOptions background = saveframe::solidBlackBackground();
    if (state->renderBackgroundCheckerBoard) {
        // The grid preference counts from zero in steps of 25 pixels: 0 gives squares of 25, 3
        // gives squares of 100.
        const int side = 25 * (state->checkerBoardGridSize + 1);
        background.type = vl::timeline::BackgroundType::Checkers;
        background.color0 = vl::image::Color4f(0.5F, 0.5F, 0.5F, 1.F);
        background.color1 = vl::image::Color4f(1.F, 1.F, 1.F, 1.F);
        background.checkersSize = vl::math::Size2<int>(side, side);
    }
    return saveframe::draw(render, size, ocioOptions, lutOptions, videoData, imageOptions,
                           displayOptions, compareOptions, background, scale);
}

namespace {

//! The frame of a PDF back end: its page picture.
vl::timeline::VideoData pageVideo(MediaPDF& pdf) {
    const std::shared_ptr<vl::image::Image> page = pdf.Media_GetImage();
    const vl::image::Size size = page ? page->getSize() : vl::image::Size();
    return MediaBase::StillVideo(page, size.w, size.h);
}

} // namespace

QImage MediaBase::Media_GetImageForSaveFrame(bool withCompare) {
    try {
        // Declared before every GL object of the grab, so it is destroyed after them, also on the
        // early return and when an exception unwinds the stack.
        OffscreenGL gl;
        QImage out;
        {
            auto render = vl::timeline_gl::Render::create(mediavlroptions::engineContext());
            MediaController* controller = GetMediaController();
            vl::timeline::ImageOptions imageOptions;
            vl::timeline::DisplayOptions displayOptions;
            // Both structs are fresh, as Media_SetupOptions needs, since it leaves some fields
            // untouched.
            Media_SetupOptions(controller->currentMovieId, imageOptions, displayOptions);
            OcioController* colour = GetOcioController();
            const vl::timeline::OCIOOptions ocio = colour->GetOCIOOptions();
            const vl::timeline::LUTOptions lut = colour->GetLUTOptions();

            std::vector<vl::timeline::VideoData> videos;
            // The PDF test comes first, so a PDF is drawn from its page picture whatever its
            // tracks say. Audio without video is drawn as its waveform, without a playhead.
            if (auto* pdf = dynamic_cast<MediaPDF*>(this)) {
                videos.push_back(pageVideo(*pdf));
            } else if (Media_HasAudioTrack() && !Media_HasVideoTrack()) {
                videos.push_back(StillVideo(Media_ConvertAudioWaveFormImage(false),
                                            Media_GetWidth(), Media_GetHeight()));
            } else {
                videos = Media_GetVideo(true);
            }
            // The option lists run in step with the sides of the comparison: the first entry is
            // for this media, the second, added below, for B.
            std::vector<vl::timeline::ImageOptions> imageList = {imageOptions};
            std::vector<vl::timeline::DisplayOptions> displayList = {displayOptions};
            // The compare options as the viewer draws them: mode A while compare is off.
            CompareController* comparing = GetCompareController();
            vl::timeline::CompareOptions compare = comparing->compareOptions->get();
            if (!comparing->compareEnabled->get()) {
                compare.mode = vl::timeline::CompareMode::A;
            }
            MediaBase* b = comparing->compareMedia;
            if (withCompare && b) {
                if (auto* pdf = dynamic_cast<MediaPDF*>(b)) {
                    videos.push_back(pageVideo(*pdf));
                }
                vl::timeline::ImageOptions imageB;
                vl::timeline::DisplayOptions displayB;
                Media_SetupOptions(b->movieId, imageB, displayB);
                imageList.push_back(imageB);
                displayList.push_back(displayB);
            }

            ApplicationState* state = GetApplicationState();
            double scale = state->saveFrameScale;
            // A value of -1 marks the limit as not yet asked for. It is read from GL once and kept
            // in the member for later grabs, so this needs a current context.
            if (-1 == maxTextureSize) {
                GLint limit = 0;
                glGetIntegerv(GL_MAX_TEXTURE_SIZE, &limit);
                maxTextureSize = limit;
            }
            // This call may lower the local scale, so the render calls below must come after it
            // and use the updated value.
            const vl::math::Size2<int> size =
                saveframe::size(vl::timeline::getRenderSize(compare.mode, videos), scale,
                                maxTextureSize, state->saveFrameSizeModifier);
            // Truncation can leave nothing to draw: 3 pixels at a scale of 0.25 come to 0. That
            // ends in a null image without a log entry.
            if (size.w <= 0 || size.h <= 0) {
                return QImage();
            }
            QOpenGLFramebufferObjectFormat format;
            if (withCompare) {
                // A QOpenGLFramebufferObject has neither depth nor stencil buffer unless the
                // format asks for one.
                format.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
            }
            QOpenGLFramebufferObject framebuffer(size.w, size.h, format);
            if (!framebuffer.isValid() || !framebuffer.bind()) {
                // Caught at the end of this method, where it is logged and turned into a null
                // image.
                throw std::runtime_error("Cannot make a framebuffer of " + std::to_string(size.w) +
                                         " x " + std::to_string(size.h));
            }
            const bool drawn =
                state->video360Enabled
                    ? render360ForSaveFrame(render, size, ocio, lut, videos, imageList, displayList,
                                            scale)
                    : renderNormalForSaveFrame(render, size, ocio, lut, videos, imageList,
                                               displayList, compare, scale);
            // A failed render leaves no valid frame behind: nothing is read back.
            if (drawn) {
                // The pixels are read while the framebuffer is still bound; after the release the
                // read would hit another target.
                out = readFramebufferRGBA(size.w, size.h);
            }
            framebuffer.release();
        }
        return out;
    } catch (const std::exception& error) {
        mediavlroptions::logException(error);
    }
    return QImage();
}

// Works in two passes. The flat frame goes into sphereBuffer, then the sphere, textured with that
// buffer, is drawn into whichever framebuffer was bound on entry. The first pass uses default
// compare options and a solid black background, so neither the compare mode nor the checkerboard
// preference reaches it.
bool MediaBase::render360ForSaveFrame(
    const std::shared_ptr<vl::timeline_gl::Render>& render, const vl::math::Size2<int>& size,
    const vl::timeline::OCIOOptions& ocioOptions, const vl::timeline::LUTOptions& lutOptions,
    const std::vector<vl::timeline::VideoData>& videoData,
    const std::vector<vl::timeline::ImageOptions>& imageOptions,
    const std::vector<vl::timeline::DisplayOptions>& displayOptions, double scale) {
    setupSphere();
    vl::gl::OffscreenBufferOptions options;
    options.colorPixelType = vl::image::PixelType::RGBA_U8;
    const vl::timeline::ImageFilter filter =
        mediavlroptions::imageFilterOf(GetApplicationState()->imageFilter);
    options.colorFiltering.minify = filter;
    options.colorFiltering.magnify = filter;
    bool drawn = false;
    try {
        sphereBuffer = vl::gl::OffscreenBuffer::create(size, options);
        // The caller's framebuffer is a Qt object with an id of its own, so the id is remembered
        // here instead of assuming 0.
        GLint framebuffer = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
        {
            vl::gl::OffscreenBufferBinding binding(sphereBuffer);
            drawn = saveframe::draw(render, size, ocioOptions, lutOptions, videoData, imageOptions,
                                    displayOptions, vl::timeline::CompareOptions(),
                                    saveframe::solidBlackBackground(), scale);
        }
        // Done after the scope of the binding has closed, so nothing its destructor does can undo
        // it. The sphere and the caller's read both depend on this target.
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(framebuffer));
        if (drawn) {
            // The first pass may leave GL state behind. An active scissor would clip even the
            // clear, and depth, stencil or blending could drop or mix parts of the sphere.
            glDisable(GL_DEPTH_TEST);
            glDisable(GL_STENCIL_TEST);
            glDisable(GL_SCISSOR_TEST);
            glDisable(GL_BLEND);
            glViewport(0, 0, size.w, size.h);
            glClearColor(0.F, 0.F, 0.F, 0.F);
            glClear(GL_COLOR_BUFFER_BIT);
            float xRotation = 0.F;
            float yRotation = 0.F;
            {
                // The lock covers just the copying of the two angles, so it is not held while
                // drawing.
                PlaylistController* playlist = GetPlaylistController();
                std::lock_guard<std::recursive_mutex> lock(playlist->GetMutex());
                Movie* movie = playlist->GetMovie(GetMediaController()->currentMovieId);
                xRotation = movie->camera360X;
                yRotation = movie->camera360Y;
            }
            // The height is kept at 1 or more to avoid a division by zero; 1920 x 1080 gives about
            // 1.78.
            const float aspect =
                static_cast<float>(size.w) / static_cast<float>(std::max(size.h, 1));
            sphereShader->bind();
            sphereShader->setUniform(
                "transform.mvp",
                sphere360::transform(xRotation, yRotation,
                                     static_cast<float>(GetApplicationState()->video360FOV),
                                     aspect));
            // Texture unit 0 is the one a GL sampler reads unless told otherwise.
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, sphereBuffer->getColorID());
            if (sphereVAO) {
                sphereVAO->bind();
                // The count is in vertices, three for each triangle: 200 triangles make 600.
                sphereVAO->draw(GL_TRIANGLES, 0, sphereMesh->triangles.size() * 3);
            }
        }
    } catch (const std::exception& error) {
        mediavlroptions::logException(error);
        drawn = false;
    }
    // Reached after success and after a caught failure alike, because the handler above does not
    // return.
    tearDownShere();
    return drawn;
}

// The mesh object is created once and kept, while buffers and shader are built again for each 360
// grab, since tearDownShere drops them.
void MediaBase::setupSphere() {
    if (!sphereMesh) {
        sphereMesh = std::make_shared<vl::geom::TriangleMesh3>();
    }
    sphere360::makeSphere(*sphereMesh, sphereVBO, sphereVAO);
    sphereShader =
        vl::gl::Shader::create(vl::timeline_gl::vertexSource(), sphere360::textureFragmentSource());
}

// Runs inside the grab, so these GL objects are released before the OffscreenGL of
// Media_GetImageForSaveFrame goes away. The mesh holds the geometry and stays.
void MediaBase::tearDownShere() {
    sphereVBO.reset();
    sphereVAO.reset();
    sphereShader.reset();
    sphereBuffer.reset();
}
