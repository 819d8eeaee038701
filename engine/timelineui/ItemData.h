#pragma once

#include "engine/timeline/Options.h"
#include "engine/timeline/TimeUnits.h"

#include "engine/io/IO.h"

#include "engine/core/Image.h"
#include "engine/core/Mesh.h"

#include <map>
#include <memory>
#include <string>

namespace vl {
namespace timelineui {

//! The data shared by every item of one timeline widget, used on the GUI thread only. The
//! caches are filled by the clip items and emptied only by the timeline widget.
struct ItemData {
    //! The timeline's default speed in frames per second; duration labels use this rate.
    double speed = 0.0;
    //! The directory of the player's media path, for relative media paths.
    std::string directory;
    //! A copy of the player's timeline options.
    timeline::Options options;
    std::shared_ptr<timeline::ITimeUnitsModel> timeUnitsModel;
    //! Media information, thumbnails and waveforms by cache key.
    std::map<std::string, std::shared_ptr<io::Info>> info;
    std::map<std::string, std::shared_ptr<image::Image>> thumbnailImages;
    std::map<std::string, std::shared_ptr<geom::TriangleMesh2>> waveformMeshes;
};

} // namespace timelineui
} // namespace vl
