#include "engine/timeline_gl/RenderPrivate.h"

namespace vl {
namespace timeline_gl {

void Render::drawVideo(const std::vector<timeline::VideoData>&, const std::vector<math::Box2<int>>&,
                       const std::vector<timeline::ImageOptions>&,
                       const std::vector<timeline::DisplayOptions>&,
                       const timeline::CompareOptions&, const timeline::BackgroundOptions&) {}

void Render::_drawBackground(const std::vector<math::Box2<int>>&,
                             const timeline::BackgroundOptions&) {}

void Render::_drawVideoA(const std::vector<timeline::VideoData>&,
                         const std::vector<math::Box2<int>>&,
                         const std::vector<timeline::ImageOptions>&,
                         const std::vector<timeline::DisplayOptions>&,
                         const timeline::CompareOptions&) {}

void Render::_drawVideoB(const std::vector<timeline::VideoData>&,
                         const std::vector<math::Box2<int>>&,
                         const std::vector<timeline::ImageOptions>&,
                         const std::vector<timeline::DisplayOptions>&,
                         const timeline::CompareOptions&) {}

void Render::_drawVideoWipe(const std::vector<timeline::VideoData>&,
                            const std::vector<math::Box2<int>>&,
                            const std::vector<timeline::ImageOptions>&,
                            const std::vector<timeline::DisplayOptions>&,
                            const timeline::CompareOptions&) {}

void Render::_drawVideoOverlay(const std::vector<timeline::VideoData>&,
                               const std::vector<math::Box2<int>>&,
                               const std::vector<timeline::ImageOptions>&,
                               const std::vector<timeline::DisplayOptions>&,
                               const timeline::CompareOptions&) {}

void Render::_drawVideoDifference(const std::vector<timeline::VideoData>&,
                                  const std::vector<math::Box2<int>>&,
                                  const std::vector<timeline::ImageOptions>&,
                                  const std::vector<timeline::DisplayOptions>&,
                                  const timeline::CompareOptions&) {}

void Render::_drawVideoTile(const std::vector<timeline::VideoData>&,
                            const std::vector<math::Box2<int>>&,
                            const std::vector<timeline::ImageOptions>&,
                            const std::vector<timeline::DisplayOptions>&,
                            const timeline::CompareOptions&) {}

void Render::_drawVideo(const timeline::VideoData&, const math::Box2<int>&,
                        const std::shared_ptr<timeline::ImageOptions>&,
                        const timeline::DisplayOptions&) {}

} // namespace timeline_gl
} // namespace vl
