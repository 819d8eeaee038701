#pragma once

#include <engine/core/Size.h>
#include <engine/timeline/BackgroundOptions.h>
#include <engine/timeline/CompareOptions.h>
#include <engine/timeline/DisplayOptions.h>
#include <engine/timeline/ImageOptions.h>
#include <engine/timeline/LUTOptions.h>
#include <engine/timeline/OCIOOptions.h>
#include <engine/timeline/Video.h>

#include <memory>
#include <vector>

namespace vl {
namespace timeline_gl {
class Render;
}
} // namespace vl

//! The pieces the frame grabs for saving share.
namespace saveframe {

//! The size of a frame grab: the render size times the scale, kept within the maximum texture
//! size (the scale lowered to fit; `scale` is updated), then shaped by the
//! "saveFrameSizeModifier" value (1 even, 2 multiples of 4, 3 powers of two, others none).
vl::math::Size2<int> size(const vl::math::Size2<int>& renderSize, double& scale, int maxTextureSize,
                          int modifier);

//! The background outside the frame: solid opaque black.
vl::timeline::BackgroundOptions solidBlackBackground();

//! One render pass into the bound framebuffer: begin (cleared to transparent black, the
//! precision preference's colour buffer, 256 MiB of textures), colour management, the videos in
//! their boxes scaled by `scale` over the background, end. False, with the engine's message
//! logged, when the renderer failed: the framebuffer then holds no valid frame.
bool draw(const std::shared_ptr<vl::timeline_gl::Render>& render, const vl::math::Size2<int>& size,
          const vl::timeline::OCIOOptions& ocioOptions, const vl::timeline::LUTOptions& lutOptions,
          const std::vector<vl::timeline::VideoData>& videoData,
          const std::vector<vl::timeline::ImageOptions>& imageOptions,
          const std::vector<vl::timeline::DisplayOptions>& displayOptions,
          const vl::timeline::CompareOptions& compareOptions,
          const vl::timeline::BackgroundOptions& background, double scale);

} // namespace saveframe
