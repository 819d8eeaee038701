#pragma once

#include "app/core/hook.h"

#include <engine/otio/TimeRange.h>
#include <engine/timeline/CompareOptions.h>
#include <engine/timeline/DisplayOptions.h>
#include <engine/timeline/ImageOptions.h>
#include <engine/timeline/LUTOptions.h>
#include <engine/timeline/OCIOOptions.h>
#include <engine/timeline/Video.h>

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class MediaBase;
class QOffscreenSurface;
class QOpenGLContext;

namespace vl {
namespace system {
class Context;
}
namespace timeline {
class IRender;
class Timeline;
} // namespace timeline
} // namespace vl

//! What an export to a movie draws: the timeline with its whole time range and the options of
//! the current item and of the viewer.
struct MovieExportSource {
    std::shared_ptr<vl::timeline::Timeline> timeline;
    opentime::TimeRange timeRange;
    vl::timeline::ImageOptions imageOptions;
    vl::timeline::DisplayOptions displayOptions;
    vl::timeline::OCIOOptions ocioOptions;
    vl::timeline::LUTOptions lutOptions;
    vl::timeline::CompareOptions compareOptions;
};

//! Draws one frame for saving into the bound framebuffer (the frame grab's normal render).
using SaveFrameRenderCall = void(const std::shared_ptr<vl::timeline::IRender>& render,
                                 const vl::math::Size2<int>& size,
                                 const vl::timeline::OCIOOptions& ocio,
                                 const vl::timeline::LUTOptions& lut,
                                 const std::vector<vl::timeline::VideoData>& videos,
                                 const std::vector<vl::timeline::ImageOptions>& imageOptions,
                                 const std::vector<vl::timeline::DisplayOptions>& displayOptions,
                                 const vl::timeline::CompareOptions& compare, float scale);
using SaveFrameRender = std::function<SaveFrameRenderCall>;

//! The calls of the export into its neighbours. The engine back end installs `engineSource`
//! (false for other media; fills the player's timeline and time range and the item's options,
//! `Media_SetupOptions`); the viewer installs `viewerOptions` (its colour management and the
//! compare controller's options); the frame grab installs `renderForSaveFrame`. Unset, the
//! viewer adds nothing and frames are drawn with the renderer's plain video pass.
struct MovieExportHooks {
    MIRELO_HOOK_TABLE(MovieExportHooks);

    MIRELO_HOOK(engineSource, bool(MediaBase* media, MovieExportSource& source));
    MIRELO_HOOK(viewerOptions, void(MovieExportSource& source));
    MIRELO_HOOK(renderForSaveFrame, SaveFrameRenderCall);
};

MovieExportHooks& GetMovieExportHooks();

//! Renders every frame of the source's time range through the engine renderer and writes
//! them with the writer plugin of the file name's extension. "MPEG" uses the writer's
//! defaults; any other profile is handed to the FFmpeg writer. Returns false when the context
//! cannot be made current, no writer takes the file name, or the engine fails (logged).
bool ExportTimelineToMovie(const std::shared_ptr<vl::system::Context>& engine,
                           const MovieExportSource& source, const QString& fileName,
                           const QString& profile, float scale, QOpenGLContext* context,
                           QOffscreenSurface* surface);
