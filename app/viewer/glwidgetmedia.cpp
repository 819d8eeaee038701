// The media pass of the viewer window: the current frames through the engine renderer into an
// offscreen buffer, then onto the window; the 360-degree sphere; the hand-off to the
// video-output device.
#include "app/viewer/glwidget.h"

#include "app/core/applicationstate.h"
#include "app/mainwindow/mainwindow.h"
#include "app/media/mediabase.h"
#include "app/media/mediacontroller.h"
#include "app/media/mediavlr.h"
#include "app/media/movie.h"
#include "app/media/sphere360.h"
#include "app/output/outputdevicecontroller.h"
#include "app/playlist/playlistcontroller.h"
#include "app/viewer/comparecontroller.h"
#include "app/colour/ociocontroller.h"
#include "app/colour/ocioprofile.h"
#include "app/viewer/viewcontroller.h"
#include "app/colour/colourgluedialog.h"
#include "app/viewing/maskingdialog.h"

#include <engine/core/Matrix.h>
#include <engine/device/OutputDevice.h>
#include <engine/gl/GL.h>
#include <engine/gl/Mesh.h>
#include <engine/gl/OffscreenBuffer.h>
#include <engine/gl/Shader.h>
#include <engine/timeline/CompareOptions.h>
#include <engine/timeline_gl/Render.h>
#include <engine/timeline_gl/RenderShaders.h>

#include <QTimer>

#include <cmath>

namespace {

//! The state the renderer leaves set, turned off for the window's own drawing after it.
void endRendererState() {
    // Besides spoiling later drawing, a scissor test left on would also clip the glClear calls
    // that follow in the sphere and normal passes.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
}

// Shared by the sphere, direct and buffered passes, and built anew for each, so the texture budget
// follows the frames held at that moment.
vl::timeline::RenderOptions renderOptions(const std::vector<vl::timeline::VideoData>& held) {
    vl::timeline::RenderOptions options;
    options.clear = true;
    options.clearColor = vl::image::Color4f(0.F, 0.F, 0.F, 0.F);
    options.colorBuffer = static_cast<vl::image::PixelType>(
        convertColorBufferPrecision(GetApplicationState()->colorBufferPrecision));
    options.textureCacheByteCount = GLWidget::TextureCacheByteCount(held);
    return options;
}

vl::timeline::BackgroundOptions backgroundOptions() {
    vl::timeline::BackgroundOptions options;
    ApplicationState* state = GetApplicationState();
    if (state->renderBackgroundCheckerBoard) {
        options.type = vl::timeline::BackgroundType::Checkers;
        options.color0 = vl::image::Color4f(0.5F, 0.5F, 0.5F, 1.F);
        options.color1 = vl::image::Color4f(1.F, 1.F, 1.F, 1.F);
        // The stored grid size counts from zero: 0 gives squares of 25 pixels, 3 gives 25 * 4 =
        // 100.
        const int side = 25 * (state->checkerBoardGridSize + 1);
        options.checkersSize = vl::math::Size2<int>(side, side);
    }
    return options;
}

//! The compare settings the pass uses: mode A while compare is switched off.
vl::timeline::CompareOptions passCompareOptions() {
    // The settings are copied, so forcing mode A below changes this pass alone and the user's
    // chosen mode is still there when compare is switched on again.
    CompareController* compare = GetCompareController();
    vl::timeline::CompareOptions options = compare->compareOptions->get();
    if (!compare->compareEnabled->get()) {
        options.mode = vl::timeline::CompareMode::A;
    }
    return options;
}

//! The engine defaults filled from an item's settings (for a sequence, of the member shown):
//! grading, channels, levels, alpha, video range, mirrors and filters.
void setupOptions(unsigned int itemId, vl::timeline::ImageOptions& image,
                  vl::timeline::DisplayOptions& display) {
    // Both are reset before they are filled. renderNormal calls this twice on the same pair for
    // the compared item, and the second call must not inherit values from the first. Without
    // current media the defaults stay.
    image = vl::timeline::ImageOptions();
    display = vl::timeline::DisplayOptions();
    if (MediaBase* media = GetMediaController()->currentMedia) {
        media->Media_SetupOptions(itemId, image, display);
    }
}

} // namespace

// Sums the bytes of both images of each layer. A 1920x1080 image at 4 bytes a pixel adds
// 8,294,400; a layer holding two such images, as in a dissolve, adds 16,588,800. A missing image
// adds nothing, and with no frames held the budget is zero.
size_t GLWidget::TextureCacheByteCount(const std::vector<vl::timeline::VideoData>& held) {
    // The textures of the frames shown now, and of no others: a frame's textures (and their
    // upload buffers, in the process itself under software OpenGL) are as large as the frame,
    // and the cache's keys keep its images alive. With room for 256 MiB, a 4K movie played kept
    // five frames the player had let go of, with their textures. A new frame fills the set the
    // cache drops (the renderer keeps it as a spare), so playing makes no new textures.
    size_t out = 0;
    for (const auto& video : held) {
        for (const auto& layer : video.layers) {
            for (const auto& image : {layer.image, layer.imageB}) {
                if (image) {
                    out += static_cast<size_t>(image->getDataByteCount());
                }
            }
        }
    }
    return out;
}

vl::math::Size2<int> GLWidget::GetRenderSize() {
    // Each held frame at its own size (the frames of a sequence may differ in size), else the
    // media's.
    const auto sizeOf = [this](size_t index, MediaBase* media) {
        // A held frame counts only if both its sides are positive. Otherwise, as before the first
        // frame arrives, the size the media reports stands in. Either way the pixel aspect is set
        // to 1.
        if (index < heldVideoData.size()) {
            const vl::image::Size& held = heldVideoData[index].size;
            if (held.w > 0 && held.h > 0) {
                return vl::image::Size(held.w, held.h, 1.0F);
            }
        }
        return vl::image::Size(media->Media_GetWidth(), media->Media_GetHeight(), 1.0F);
    };
    std::vector<vl::image::Size> sizes;
    MediaBase* media = GetMediaController()->currentMedia;
    if (media) {
        sizes.push_back(sizeOf(0, media));
    }
    CompareController* compare = GetCompareController();
    if (compare->compareMedia) {
        // The index is the number of sizes collected so far, so the compared item reads held frame
        // 1 after a current item, and frame 0 when there is none.
        sizes.push_back(sizeOf(sizes.size(), compare->compareMedia));
    }
    // The mode comes from passCompareOptions, so the size agrees with the layout the same pass
    // draws.
    return vl::timeline::getRenderSize(passCompareOptions().mode, sizes);
}

// Gathers the item's options, picks the way to the window, draws, and then feeds the output
// device. The order matters: a sequence member's profile must be loaded before the colour options
// are read from the controller.
void GLWidget::RenderMedia(vl::image::Size const& size, bool colourManaged) {
    const vl::timeline::CompareOptions compareOptions = passCompareOptions();
    MediaController* media = GetMediaController();
    if (!media->currentMedia) {
        // No profile is remembered without media or for an item that is not a sequence, so the
        // next sequence shown loads its member's profile even if it is the same member as before.
        colourProfileSourceId = -1;
        return;
    }
    const unsigned int itemId = media->currentMovieId;
    if (!GetViewController()->CurrentItemIsSequence()) {
        colourProfileSourceId = -1;
    } else {
        loadSequenceMemberProfile();
    }

    vl::timeline::ImageOptions imageA;
    vl::timeline::DisplayOptions displayA;
    setupOptions(itemId, imageA, displayA);

    ApplicationState* state = GetApplicationState();
    CompareController* compare = GetCompareController();
    const bool blit = state->useGLBlitFrameBuffer;
    const bool single = !state->video360Enabled && !compare->InCompareMode();
    vl::math::Vector2<int> directPosition;
    // The direct way is for a single item whose render pixels fall exactly on window pixels. It
    // takes precedence over the blit, and since it draws no buffer it needs no inverted rows.
    const bool direct = single && pixelForPixel(GetRenderSize(), size, directPosition);
    const bool inverted = blit && single && !direct;
    if (inverted) {
        // The blit reads the buffer with its rows in the other order.
        displayA.mirror.y = !displayA.mirror.y;
    }
    std::vector<vl::timeline::ImageOptions> imageOptions = {imageA};
    std::vector<vl::timeline::DisplayOptions> displayOptions = {displayA};

    vl::timeline::OCIOOptions ocio;
    vl::timeline::LUTOptions lut;
    // Without colour management both option sets keep the engine's defaults, for the window and
    // for the output device alike.
    if (colourManaged) {
        OcioController* colour = GetOcioController();
        ocio = colour->GetOCIOOptions();
        lut = colour->GetLUTOptions();
    }

    if (state->video360Enabled) {
        renderSphere(imageOptions, displayOptions, compareOptions, ocio, lut);
    } else {
        // The option vectors go in by reference: in compare mode renderNormal appends the second
        // item's entries, and the output device below receives both.
        renderNormal(size, blit, direct ? &directPosition : nullptr, imageOptions, displayOptions,
                     compareOptions, ocio, lut);
    }
    if (BlackMagicDeviceIsValid()) {
        handOffToOutputDevice(inverted, imageOptions, displayOptions, compareOptions, ocio, lut);
    }
}

bool GLWidget::pixelForPixel(vl::math::Size2<int> const& renderSize, vl::image::Size const& size,
                             vl::math::Vector2<int>& position) const {
    // An empty render or window has no pixels to match, so the caller takes the buffered way.
    if (renderSize.w <= 0 || renderSize.h <= 0 || size.w <= 0 || size.h <= 0) {
        return false;
    }
    // The part of the render the window shows, in render pixels (rows from the top). The
    // projection holds whole pixels as fractions of the render, so its products land within
    // rounding of the whole numbers.
    const float x0 = viewLeft * static_cast<float>(renderSize.w);
    const float x1 = viewRight * static_cast<float>(renderSize.w);
    const float y0 = viewTop * static_cast<float>(renderSize.h);
    const float y1 = viewBottom * static_cast<float>(renderSize.h);
    const auto whole = [](float value) { return std::fabs(value - std::round(value)) < 1e-3F; };
    // Both the offset and the span must be whole, and the span must equal the window. With a
    // 1920x1080 render, a 960x540 window and a view from 0.25 to 0.75 both ways, x runs from 480
    // to 1440 and y from 270 to 810, which passes. An offset of 480.5 would need filtering, so it
    // fails.
    if (!whole(x0) || !whole(y0) || std::lround(x1 - x0) != size.w ||
        std::lround(y1 - y0) != size.h || !whole(x1 - x0) || !whole(y1 - y0)) {
        return false;
    }
    // Where the render's bottom-left pixel lies on the window, in GL's window coordinates.
    position.x = -static_cast<int>(std::lround(x0));
    // The view counts rows from the top and GL from the bottom, hence the switch. A 1080-row
    // render centred in a 1200-row window has y0 = -60, giving -60 + 1200 - 1080 = 60, the height
    // of the bar below it. In the 960x540 example above the result is 270 + 540 - 1080 = -270.
    position.y = static_cast<int>(std::lround(y0)) + size.h - renderSize.h;
    return true;
}

// Loads the colour profile of the sequence member under the current frame, once per change of
// member. It needs current media that is a sequence, which RenderMedia has checked.
void GLWidget::loadSequenceMemberProfile() {
    MediaController* media = GetMediaController();
    const int frame = media->currentMedia->Media_GetCurrentFrameIndex();
    PlaylistController* playlist = GetPlaylistController();
    playlist->Lock();
    Movie* member = media->SequenceFrameToSourceMovie(frame);
    const int memberId = static_cast<int>(member->id);
    // The same member as in the last pass: its profile is already loaded. This exit has to release
    // the lock itself, as there is no guard object.
    if (memberId == colourProfileSourceId) {
        playlist->UnLock();
        return;
    }
    OcioController* colour = GetOcioController();
    OCIOProfile* profile =
        colour->GetOcioProfile(QString::fromStdString(member->colour.ocioProfile));
    if (profile->name.isEmpty()) {
        // The member names a profile that is gone: it falls back to "Default".
        member->colour.ocioProfile = "Default";
        profile = colour->GetOcioProfile("Default");
    }
    // The path is copied while the lock still protects the member, because the load below runs
    // after the lock is released.
    const std::string path = member->filePath;
    playlist->UnLock();
    colour->LoadProfile(*profile, path);
    colourProfileSourceId = memberId;
    // The dialogs are refreshed from the event loop, after this render pass has returned, not in
    // the middle of drawing. The window is looked up again then, since it may be gone by that
    // time, and a dialog that does not exist or is hidden is passed over.
    QTimer::singleShot(0, [] {
        MainWindow* window = getMainWindow();
        if (!window) {
            return;
        }
        ColourGlueDialog* colour = window->colourGlueDialog.made();
        if (colour && colour->isVisible()) {
            emit colour->updateUINow();
        }
        MaskingDialog* masking = window->maskingDialog.made();
        if (masking && masking->isVisible()) {
            emit masking->updateUINow();
        }
    });
}

// Works in two steps: the frame is drawn flat into sphereBuffer at the media's own size, then that
// buffer is put as a texture on a sphere seen from the movie's stored rotation.
void GLWidget::renderSphere(std::vector<vl::timeline::ImageOptions> const& imageOptions,
                            std::vector<vl::timeline::DisplayOptions> const& displayOptions,
                            vl::timeline::CompareOptions const& compareOptions,
                            vl::timeline::OCIOOptions const& ocio,
                            vl::timeline::LUTOptions const& lut) {
    MediaController* media = GetMediaController();
    PlaylistController* playlist = GetPlaylistController();
    // The rotation is copied under the lock, so the movie is not touched during the drawing.
    playlist->Lock();
    Movie* movie = playlist->GetMovie(media->currentMovieId);
    const float xRotation = movie->camera360X;
    const float yRotation = movie->camera360Y;
    playlist->UnLock();

    const int width = media->currentMedia->Media_GetWidth();
    const int height = media->currentMedia->Media_GetHeight();
    const vl::math::Size2<int> imageSize(width, height);
    vl::gl::OffscreenBufferOptions options;
    options.colorPixelType = vl::image::PixelType::RGBA_U8;
    const vl::timeline::ImageFilter filter =
        mediavlroptions::imageFilterOf(GetApplicationState()->imageFilter);
    options.colorFiltering.minify = filter;
    options.colorFiltering.magnify = filter;
    if (vl::gl::doCreate(sphereBuffer, imageSize, options)) {
        sphereBuffer = vl::gl::OffscreenBuffer::create(imageSize, options);
    }
    // Both sides are divisors in the fitting below, so an empty image has to stop here.
    if (!sphereBuffer || width <= 0 || height <= 0) {
        return;
    }
    {
        // The binding lasts for this block. When it ends, drawing goes back to the framebuffer
        // bound before, where the sphere is to appear.
        vl::gl::OffscreenBufferBinding binding(sphereBuffer);
        render->begin(imageSize, renderOptions(heldVideoData));
        render->setOCIOOptions(ocio);
        render->setLUTOptions(lut);
        // The front options alone are passed, as one item is drawn here, and a default background
        // is used, so the checkerboard setting does not reach the sphere's texture.
        render->drawVideo(heldVideoData, vl::timeline::getBoxes(compareOptions.mode, heldVideoData),
                          {imageOptions.front()}, {displayOptions.front()}, compareOptions,
                          vl::timeline::BackgroundOptions());
        render->end();
    }
    endRendererState();

    // Qt gives the window's size in device-independent pixels while GL works in real ones, hence
    // the scale.
    const float s = GetDeviceScale();
    const int W = static_cast<int>(static_cast<float>(this->width()) * s);
    const int H = static_cast<int>(static_cast<float>(this->height()) * s);
    // Tries the full window width first. A 4000x2000 image in a 1600x1000 window would be 800
    // high, which fits, so the viewport is 0, 100, 1600, 800 with equal bars above and below.
    const int fittedHeight = W * height / width;
    if (width > height && fittedHeight <= H) {
        sphereViewport[0] = 0;
        sphereViewport[1] = (H - fittedHeight) / 2;
        sphereViewport[2] = W;
        sphereViewport[3] = fittedHeight;
    } else {
        // Otherwise the full height is used. The same 4000x2000 image in a 1000x400 window would
        // need 500 rows, so the width becomes 4000 * 400 / 2000 = 800 and the left edge 100.
        const int fittedWidth = width * H / height;
        sphereViewport[0] = (W - fittedWidth) / 2;
        sphereViewport[1] = 0;
        sphereViewport[2] = fittedWidth;
        sphereViewport[3] = H;
    }
    glViewport(sphereViewport[0], sphereViewport[1], sphereViewport[2], sphereViewport[3]);
    // glClear ignores the viewport, so the bars around the fitted picture are cleared as well.
    glClearColor(0.F, 0.F, 0.F, 0.F);
    glClear(GL_COLOR_BUFFER_BIT);

    // The fitted height can round down to zero for a very flat image; the lower bound of 1 keeps
    // the division defined.
    const float aspect =
        static_cast<float>(sphereViewport[2]) / static_cast<float>(std::max(sphereViewport[3], 1));
    const vl::math::Matrix4x4<float> mvp = sphere360::transform(
        xRotation, yRotation, static_cast<float>(GetApplicationState()->video360FOV), aspect);

    // The mesh, its buffers and the shader are made together on first use, so the shader's
    // presence stands for all of them. Nothing here depends on the movie or the window, and later
    // passes reuse them.
    if (!sphereShader) {
        sphere360::makeSphere(sphereMesh, sphereVBO, sphereVAO);
        sphereShader = vl::gl::Shader::create(MeshVertexSource(), MeshFragmentSource());
    }
    sphereShader->bind();
    sphereShader->setUniform("transform.mvp", mvp);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, sphereBuffer->getColorID());
    if (sphereVAO) {
        sphereVAO->bind();
        sphereVAO->draw(GL_TRIANGLES, 0, sphereMesh.triangles.size() * 3);
    }
}

// Puts the frame on the window in one of three ways: drawn straight onto it, blitted from
// mediaBuffer, or drawn as a quad textured with mediaBuffer. The last is also what a failed blit
// falls back to.
void GLWidget::renderNormal(vl::image::Size const& size, bool blit,
                            vl::math::Vector2<int> const* direct,
                            std::vector<vl::timeline::ImageOptions>& imageOptions,
                            std::vector<vl::timeline::DisplayOptions>& displayOptions,
                            vl::timeline::CompareOptions const& compareOptions,
                            vl::timeline::OCIOOptions const& ocio,
                            vl::timeline::LUTOptions const& lut) {
    MediaController* media = GetMediaController();
    CompareController* compare = GetCompareController();
    ApplicationState* state = GetApplicationState();
    const vl::math::Size2<int> renderSize = GetRenderSize();
    vl::gl::OffscreenBufferOptions options;
    options.colorPixelType = vl::image::PixelType::RGBA_U8;
    const vl::timeline::ImageFilter filter = mediavlroptions::imageFilterOf(state->imageFilter);
    options.colorFiltering.minify = filter;
    options.colorFiltering.magnify = filter;
    options.depthBits = vl::gl::OffscreenDepth::_24;
    options.stencilBits = vl::gl::OffscreenStencil::_8;
    const bool positive = renderSize.w > 0 && renderSize.h > 0;
    if (direct) {
        // One render pixel per window pixel at whole-pixel offsets: the transfer would copy the
        // buffer unchanged, so the renderer draws the same pixels on the window itself and the
        // buffer, its clear and the transfer's full-window pass are left out. Its begin clears
        // the whole window to transparent black, as the transfer's clear does.
        glBindFramebuffer(GL_FRAMEBUFFER, defaultFramebufferObject());
        render->begin(renderSize, renderOptions(heldVideoData));
        render->setViewport(vl::math::Box2<int>(direct->x, -direct->y, renderSize.w, renderSize.h));
        render->setOCIOOptions(ocio);
        render->setLUTOptions(lut);
        render->drawVideo(heldVideoData, vl::timeline::getBoxes(compareOptions.mode, heldVideoData),
                          imageOptions, displayOptions, compareOptions, backgroundOptions());
        render->end();
        // The renderer's viewport was moved to the render's place on the window; what is drawn
        // afterwards expects the whole window.
        glViewport(0, 0, size.w, size.h);
        endRendererState();
        return;
    }
    // The buffer is kept from pass to pass and remade when doCreate finds that the size or the
    // options no longer match.
    if (positive && vl::gl::doCreate(mediaBuffer, renderSize, options)) {
        mediaBuffer = vl::gl::OffscreenBuffer::create(renderSize, options);
    }
    if (positive && mediaBuffer) {
        vl::gl::OffscreenBufferBinding binding(mediaBuffer);
        render->begin(renderSize, renderOptions(heldVideoData));
        render->setOCIOOptions(ocio);
        render->setLUTOptions(lut);
        // The second item's options go after the first's, in the order of the held frames. The
        // direct way above can skip this because it is not taken in compare mode.
        if (compare->InCompareMode()) {
            vl::timeline::ImageOptions imageB;
            vl::timeline::DisplayOptions displayB;
            setupOptions(static_cast<unsigned int>(compare->compareMovieId), imageB, displayB);
            if (compare->applyAColourToB->get()) {
                // A's colour on B, with B's own mirrors.
                const vl::timeline::Mirror mirrorB = displayB.mirror;
                setupOptions(media->currentMovieId, imageB, displayB);
                displayB.mirror = mirrorB;
            }
            imageOptions.push_back(imageB);
            displayOptions.push_back(displayB);
        }
        render->drawVideo(heldVideoData, vl::timeline::getBoxes(compareOptions.mode, heldVideoData),
                          imageOptions, displayOptions, compareOptions, backgroundOptions());
        render->end();
    }

    glViewport(0, 0, size.w, size.h);
    endRendererState();
    // Stays 0 by 0 without a buffer; the code below tests the buffer itself before it draws.
    const vl::math::Size2<int> bufferSize =
        mediaBuffer ? mediaBuffer->getSize() : vl::math::Size2<int>();
    // This must agree with the inverted flag in RenderMedia, which has already flipped the rows
    // for the blit. Direct drawing has returned and the sphere does not come here, so compare mode
    // is all that is left to rule out.
    const bool blitted = blit && !compare->InCompareMode();
    // The transfer writes every window pixel when the window shows only the buffer's pixels
    // (the view lies inside the render); then clearing the window first changes nothing.
    const bool covered =
        mediaBuffer && viewLeft >= 0.F && viewTop >= 0.F && viewRight <= 1.F && viewBottom <= 1.F &&
        viewRight > viewLeft && viewBottom > viewTop &&
        (!blitted || (static_cast<int>(viewRight * static_cast<float>(bufferSize.w)) >
                          static_cast<int>(viewLeft * static_cast<float>(bufferSize.w)) &&
                      static_cast<int>(viewBottom * static_cast<float>(bufferSize.h)) >
                          static_cast<int>(viewTop * static_cast<float>(bufferSize.h))));
    // The blit truncates its source edges to whole pixels, so a tiny view can turn out empty: 0.1
    // to 0.1004 of 1920 columns is 192 to 192 and copies nothing. Such a view does not count as
    // covering the window, which is then cleared.
    if (!covered) {
        glClearColor(0.F, 0.F, 0.F, 0.F);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    if (!mediaBuffer) {
        return;
    }
    if (blitted) {
        const float W = static_cast<float>(bufferSize.w);
        const float H = static_cast<float>(bufferSize.h);
        // Errors left by earlier calls are not the blit's.
        for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
        }
        // The read binding alone changes; the window's framebuffer remains the one drawn to.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, mediaBuffer->getID());
        checkBlitError("glBindFramebuffer");
        // Row 0 of the window is its bottom, so the view's bottom edge is sent there and its top
        // edge to size.h. GL mirrors the copy when source and destination run in opposite
        // directions, which undoes the flipped rows RenderMedia asked for.
        glBlitFramebuffer(static_cast<int>(viewLeft * W), static_cast<int>(viewBottom * H),
                          static_cast<int>(viewRight * W), static_cast<int>(viewTop * H), 0, 0,
                          size.w, size.h, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        checkBlitError("glBlitFramebuffer");
        // Put back so that later reads from the framebuffer see the window and not the media
        // buffer.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, defaultFramebufferObject());
        checkBlitError("glBindFramebuffer");
        // The setting is read afresh because checkBlitError switches it off on failure, while the
        // local flag still holds the value from the start of the pass.
        if (covered && !GetApplicationState()->useGLBlitFrameBuffer) {
            // The blit failed and wrote nothing: the window is cleared as before it.
            glClearColor(0.F, 0.F, 0.F, 0.F);
            glClear(GL_COLOR_BUFFER_BIT);
        }
    } else {
        vl::math::Size2<int> textureSize = bufferSize;
        RenderVBOTexture(static_cast<int>(mediaBuffer->getColorID()), textureSize);
    }
}

// Reads the error of the call just made, so it has to follow that call directly. A failure
// switches the setting off, and from the next pass on RenderMedia leaves the rows unflipped and
// renderNormal draws the quad.
void GLWidget::checkBlitError(const char* call) {
    const GLenum error = glGetError();
    if (GL_NO_ERROR == error) {
        return;
    }
    // The blit is abandoned for the rest of the run (and for later saves of the preferences).
    GetApplicationState()->useGLBlitFrameBuffer = false;
    const std::string text =
        QString("%1 failed, error %2 - reverting to VBO").arg(call).arg(error).toStdString();
    engineLog(text);
}

// The quad has the size of the buffer in pixels and does not move; zoom and pan lie in the
// projection, which picks out the visible part.
void GLWidget::RenderVBOTexture(int textureId, vl::math::Size2<int>& size) {
    blitShader->bind();
    const float w = static_cast<float>(size.w);
    const float h = static_cast<float>(size.h);
    // With a 1920-wide buffer and a view from 0.25 to 0.75, columns 480 to 1440 fill the window.
    // Bottom is given the larger value, so y grows downwards as the view's rows do.
    const vl::math::Matrix4x4<float> projection =
        vl::math::orthographic(viewLeft * w, viewRight * w, viewBottom * h, viewTop * h, -1.F, 1.F);
    blitShader->setUniform("transform.mvp", projection * vl::math::Matrix4x4<float>());
    blitShader->setUniform("textureSampler", 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(textureId));
    // The quad depends only on the size: keep its buffers until the size changes.
    if (!quadVAO || quadSize != size) {
        vl::geom::TriangleMesh3 mesh;
        mesh.positions = {{0.F, 0.F, 0.F}, {w, 0.F, 0.F}, {w, h, 0.F}, {0.F, h, 0.F}};
        // The v coordinate runs against y: the quad's top edge at y = 0 takes v = 1, because GL
        // stores the buffer's bottom row first.
        mesh.textureCoords = {{0.F, 1.F}, {1.F, 1.F}, {1.F, 0.F}, {0.F, 0.F}};
        vl::geom::Triangle3 a;
        // The indices count from 1, and each vertex uses one number for both its position and its
        // texture coordinate. The two triangles share the diagonal between corners 1 and 3.
        a.vertices = {vl::geom::Vertex3(1, 1), vl::geom::Vertex3(4, 4), vl::geom::Vertex3(3, 3)};
        vl::geom::Triangle3 b;
        b.vertices = {vl::geom::Vertex3(3, 3), vl::geom::Vertex3(2, 2), vl::geom::Vertex3(1, 1)};
        mesh.triangles = {a, b};
        // Two triangles of three vertices make 6, the same count as in the draw call below.
        quadVBO = vl::gl::VBO::create(6, vl::gl::VBOType::Pos3_F32_UV_U16);
        quadVBO->copy(vl::gl::convert(mesh, vl::gl::VBOType::Pos3_F32_UV_U16));
        quadVAO = vl::gl::VAO::create(vl::gl::VBOType::Pos3_F32_UV_U16, quadVBO->getID());
        // Recorded last, so that the next pass with this size skips the rebuild.
        quadSize = size;
    }
    quadVAO->bind();
    quadVAO->draw(GL_TRIANGLES, 0, 6);
    glBindVertexArray(0);
}

// Gives the device the same frame settings as the window, but with its own view, levels and
// volume. RenderMedia calls it after BlackMagicDeviceIsValid has passed. The display options come
// by value, so the changes made here stay here.
void GLWidget::handOffToOutputDevice(bool inverted,
                                     std::vector<vl::timeline::ImageOptions> const& imageOptions,
                                     std::vector<vl::timeline::DisplayOptions> displayOptions,
                                     vl::timeline::CompareOptions const& compareOptions,
                                     vl::timeline::OCIOOptions const& ocio,
                                     vl::timeline::LUTOptions const& lut) {
    auto device = GetOutputDeviceController()->GetOutputDevice();
    ViewController* view = GetViewController();
    MediaController* media = GetMediaController();
    ApplicationState* state = GetApplicationState();
    CompareController* compare = GetCompareController();
    const vl::math::Size2<int> renderSize = GetRenderSize();
    const float* p = view->outputDeviceProjection;
    const float W = static_cast<float>(renderSize.w);
    const float H = static_cast<float>(renderSize.h);
    // The width of the visible part in render pixels. For a 1920-wide render seen from 0.25 to
    // 0.75 it is 960, so an output 3840 wide gives a zoom of 4 and a left offset of -0.25 * 1920 *
    // 4 = -1920. An empty span falls back to a zoom of 1.
    const float span = p[1] * W - p[0] * W;
    const double zoom = span > 0.F ? static_cast<double>(view->outputDeviceWidth) / span : 1.0;
    PlaylistController* playlist = GetPlaylistController();
    playlist->Lock();
    Movie* movie = playlist->GetMovie(media->currentMovieId);
    // True at a zoom factor of exactly 1. It is read under the lock together with the audio
    // offset, so the movie is not needed afterwards.
    const bool frame = 1.0F == movie->GetZoomModifier().zoomFactor();
    const double audioOffset = movie->audioOffset;
    playlist->UnLock();
    device->setView(vl::math::Vector2<int>(static_cast<int>(-p[0] * W * zoom),
                                           static_cast<int>(-p[2] * H * zoom)),
                    zoom, frame);
    device->setOCIOOptions(ocio);
    device->setLUTOptions(lut);
    device->setImageOptions(imageOptions);
    device->setOverlay(outputOverlay);
    const auto levels =
        GetOutputDeviceController()->GetDevicesModel()->observeData()->get().videoLevels;
    for (auto& display : displayOptions) {
        // The rows were flipped for the window's blit alone; toggling again restores the item's
        // own mirror for the device.
        if (inverted) {
            display.mirror.y = !display.mirror.y;
        }
        display.videoLevels = levels;
    }
    device->setDisplayOptions(displayOptions);
    // With compare off the device gets default options, not the stored ones, so settings kept for
    // later do not show on the output.
    if (compare->compareEnabled->get()) {
        device->setCompareOptions(compare->compareOptions->get());
    } else {
        device->setCompareOptions(vl::timeline::CompareOptions());
    }
    (void)compareOptions;
    device->setBackgroundOptions(backgroundOptions());
    // For other values of the setting the device is silenced through its volume; the audio offset
    // is passed on all the same.
    const bool deviceAudio =
        0 == state->outputDeviceAudioOutput || 1 == state->outputDeviceAudioOutput;
    // The factor is 1/128, so a stored volume of 64 becomes 0.5.
    device->setVolume(deviceAudio ? static_cast<float>(state->volume) * 0.0078125F : 0.F);
    device->setAudioOffset(audioOffset);
}

// The device must be enabled and have a device, a display mode and a pixel type chosen. An index
// of -1 means no choice, and one missing choice is enough to stop the hand-off.
bool GLWidget::BlackMagicDeviceIsValid() {
    auto device = GetOutputDeviceController()->GetOutputDevice();
    if (!device->isEnabled()) {
        return false;
    }
    const vl::bmd::DeviceConfig config = device->getConfig();
    return config.deviceIndex != -1 && config.displayModeIndex != -1 &&
           config.pixelType != vl::image::PixelType::None;
}

// Replaces the overlay with a newly created image at each call; handOffToOutputDevice passes it to
// the device in the next media pass. A format other than the two tested leaves the pixel type at
// None.
void GLWidget::ValidateAndCreateBlackMagicAnnotationLayer(QImage::Format format, int width,
                                                          int height) {
    vl::image::PixelType type = vl::image::PixelType::None;
    if (QImage::Format_ARGB4444_Premultiplied == format) {
        type = static_cast<vl::image::PixelType>(28);
    } else if (QImage::Format_RGBA8888 == format) {
        type = vl::image::PixelType::RGBA_U8;
    }
    vl::image::Info info(vl::image::Size(width, height, 1.0F), type);
    outputOverlay = vl::image::Image::create(info);
}

void GLWidget::blackMagicOutputSizedChanged(vl::math::Size2<int> const& size) {
    const float f = GetApplicationState()->outputDeviceOverlayScale;
    // The instance is read directly and tested, so a size change that arrives while there is no
    // view controller does nothing.
    if (ViewController* view = ViewController::instance.get()) {
        // handOffToOutputDevice takes its zoom from this width, and unNornmalisePointOnMovie
        // scales by both. An output of 1920x1080 at a scale of 0.5 is kept as 960x540.
        view->outputDeviceWidth = static_cast<int>(static_cast<float>(size.w) * f);
        view->outputDeviceHeight = static_cast<int>(static_cast<float>(size.h) * f);
    }
}

// Maps a point in place from fractions of the unzoomed view to the movie's coordinates. A sequence
// first goes through its canvas projection, and the result of that is what the unzoomed projection
// then takes; swapping the two steps would give another point.
void GLWidget::nornmalisePointOnMovie(float& x, float& y) {
    if (GetViewController()->CurrentItemIsSequence()) {
        const float* c = GetViewController()->canvasProjection;
        x = c[0] + (c[1] - c[0]) * x;
        y = c[2] + (c[3] - c[2]) * y;
    }
    ApplicationState* state = GetApplicationState();
    // Linear between the edges: 0 gives the left edge and 1 the right. With edges at -0.5 and 1.5,
    // an x of 0.25 gives -0.5 + 2 * 0.25 = 0, the movie's own left edge.
    x = state->unzoomedProjectionLeft +
        (state->unzoomedProjectionRight - state->unzoomedProjectionLeft) * x;
    y = state->unzoomedProjectionTop +
        (state->unzoomedProjectionBottom - state->unzoomedProjectionTop) * y;
}

// Turns a point on the movie into a position in pixels, in place, for one of three targets: the
// output device if that mode is on, the canvas area for a sequence, else the window. Points
// outside the visible part are not clamped. Each projection must have a span other than zero, as
// it is divided by.
void GLWidget::unNornmalisePointOnMovie(float& x, float& y) {
    ViewController* view = GetViewController();
    if (view->outputDeviceMode) {
        const float* p = view->outputDeviceProjection;
        x = (x - p[0]) / (p[1] - p[0]) * static_cast<float>(view->outputDeviceWidth);
        // The vertical edges are used in reverse: a y equal to p[3] lands on row 0 and one equal
        // to p[2] on the full output height.
        y = (y - p[3]) / (p[2] - p[3]) * static_cast<float>(view->outputDeviceHeight);
        return;
    }
    if (GetViewController()->CurrentItemIsSequence()) {
        QPointF topLeft;
        QPointF bottomRight;
        GetCanvasMaskPoints(topLeft, bottomRight);
        const float* c = view->canvasProjection;
        // The canvas may cover just part of the window, so the point is scaled to the canvas's
        // size and then moved by its top-left corner.
        const float rw = static_cast<float>(bottomRight.x() - topLeft.x());
        const float rh = static_cast<float>(bottomRight.y() - topLeft.y());
        x = (x - c[0]) / (c[1] - c[0]) * rw + static_cast<float>(topLeft.x());
        y = (y - c[2]) / (c[3] - c[2]) * rh + static_cast<float>(topLeft.y());
        return;
    }
    // The result is in Qt's device-independent pixels, without the device scale. With a view from
    // 0.25 to 0.75 and a window 800 wide, x = 0.5 gives 0.25 / 0.5 * 800 = 400.
    x = (x - viewLeft) / (viewRight - viewLeft) * static_cast<float>(width());
    y = (y - viewTop) / (viewBottom - viewTop) * static_cast<float>(height());
}

// Copies the media's current audio peaks into the application state. With no media, or media of
// another type, it returns early and the stored peaks keep their last values.
void GLWidget::UpdateAudioChannelsPeaks() {
    MediaBase* media = GetMediaController()->currentMedia;
    if (!media || media->Media_GetType() != "MediaVLR") {
        return;
    }
    const std::vector<float> peaks = media->Media_GetAudioPeaks();
    std::vector<AudioChannel>& channels = GetApplicationState()->audioChannels;
    // The list grows to 16 but is not cut down, so the loop below can index it freely and longer
    // lists keep their further entries.
    if (channels.size() < 16) {
        channels.resize(16);
    }
    for (size_t i = 0; i < 16; ++i) {
        // Channels the media has no peak for are set to zero, so levels from an earlier item do
        // not linger. Stereo media fills entries 0 and 1 and clears 2 to 15.
        channels[i].peak = i < peaks.size() ? peaks[i] : 0.F;
    }
}

std::string GLWidget::MeshVertexSource() {
    // The renderer's own mesh program: positions and texture coordinates at the locations the
    // engine's vertex arrays give them.
    return vl::timeline_gl::vertexSource();
}

// Paired with MeshVertexSource when renderSphere builds its shader, so the two must agree on the
// values passed between the stages.
std::string GLWidget::MeshFragmentSource() {
    return sphere360::textureFragmentSource();
}
