#pragma once

#include <engine/otio/TimeRange.h>
#include <engine/timeline/CompareOptions.h>
#include <engine/timeline/DisplayOptions.h>
#include <engine/timeline/ImageOptions.h>
#include <engine/timeline/LUTOptions.h>
#include <engine/timeline/OCIOOptions.h>
#include <engine/timeline/Video.h>

#include <QString>

#include <memory>
#include <vector>

class QOffscreenSurface;
class QOpenGLContext;

namespace vl {
namespace system {
class Context;
}
namespace timeline {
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

//! Renders every frame of the source's time range through the engine renderer and writes
//! them with the writer plugin of the file name's extension. "MPEG" uses the writer's
//! defaults; any other profile is handed to the FFmpeg writer. Returns false when the context
//! cannot be made current, no writer takes the file name, or the engine fails (logged). Each
//! frame is drawn by the frame grab's normal render (`MediaBase::renderNormalForSaveFrame`).
bool ExportTimelineToMovie(const std::shared_ptr<vl::system::Context>& engine,
                           const MovieExportSource& source, const QString& fileName,
                           const QString& profile, float scale, QOpenGLContext* context,
                           QOffscreenSurface* surface);
