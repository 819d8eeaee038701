#include "app/media/mediabase.h"

#include "app/core/applicationstate.h"
#include "app/media/mediavlr.h"
#include "app/media/saveframerender.h"

#include <engine/timeline/BackgroundOptions.h>
#include <engine/timeline/RenderOptions.h>
#include <engine/timeline_gl/Render.h>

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

vl::math::Size2<int> size(const vl::math::Size2<int>& renderSize, double& scale, int maxTextureSize,
                          int modifier) {
    vl::math::Size2<int> out(static_cast<int>(renderSize.w * scale),
                             static_cast<int>(renderSize.h * scale));
    if (maxTextureSize > 0 && (out.w > maxTextureSize || out.h > maxTextureSize)) {
        scale = static_cast<double>(maxTextureSize) / std::max(renderSize.w, renderSize.h);
        out = vl::math::Size2<int>(static_cast<int>(renderSize.w * scale),
                                   static_cast<int>(renderSize.h * scale));
    }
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
        const int side = 25 * (state->checkerBoardGridSize + 1);
        background.type = vl::timeline::BackgroundType::Checkers;
        background.color0 = vl::image::Color4f(0.5F, 0.5F, 0.5F, 1.F);
        background.color1 = vl::image::Color4f(1.F, 1.F, 1.F, 1.F);
        background.checkersSize = vl::math::Size2<int>(side, side);
    }
    return saveframe::draw(render, size, ocioOptions, lutOptions, videoData, imageOptions,
                           displayOptions, compareOptions, background, scale);
}
