/*
 * Works out where compared images are placed, how large the whole picture is, and which time to
 * show from the compared clip. The layout starts from image sizes, taken directly or out of the
 * video data, and getBoxes() turns them into one box per placed image. getRenderSize() then
 * measures the area those boxes cover, so both follow the same layout rules. The functions keep no
 * state between calls.
 */
#include "engine/timeline/CompareOptions.h"

#include <algorithm>
#include <cmath>

namespace vl {
namespace timeline {

VL_ENUM_IMPL(CompareMode, "A", "B", "Wipe", "Overlay", "Difference", "Horizontal", "Vertical",
             "Tile");

VL_ENUM_IMPL(CompareTimeMode, "Relative", "Absolute");

namespace {

// Width in square pixels, with the fraction cut off: 721 at a pixel aspect ratio of 1.5 gives
// 1081.
int displayWidth(const image::Size& size) {
    return static_cast<int>(static_cast<float>(size.w) * size.pixelAspectRatio);
}

std::vector<image::Size> getSizes(const std::vector<VideoData>& videoData) {
    std::vector<image::Size> out;
    for (const auto& i : videoData) {
        out.push_back(i.size);
    }
    return out;
}

} // namespace

std::vector<math::Box2<int>> getBoxes(CompareMode mode, const std::vector<image::Size>& sizes) {
    std::vector<math::Box2<int>> out;
    const size_t count = sizes.size();
    if (0 == count) {
        return out;
    }
    const int w0 = displayWidth(sizes[0]);
    const int h0 = sizes[0].h;
    switch (mode) {
        // Both boxes take the first image's size, and images past the second get none. Two of
        // 1920x1080 sit at x 0 and x 1920, which makes a render size of 3840x1080.
        case CompareMode::Horizontal:
            out.push_back(math::Box2<int>(0, 0, w0, h0));
            if (count >= 2) {
                out.push_back(math::Box2<int>(w0, 0, w0, h0));
            }
            break;
        case CompareMode::Vertical:
            out.push_back(math::Box2<int>(0, 0, w0, h0));
            if (count >= 2) {
                out.push_back(math::Box2<int>(0, h0, w0, h0));
            }
            break;
        case CompareMode::Tile: {
            image::Size tileSize(0, 0, 1.F);
            for (const auto& size : sizes) {
                const int w = displayWidth(size);
                const int tw = displayWidth(tileSize);
                // The widest image sets the size of every tile, and height only breaks a tie:
                // 1920x1080 wins over 1000x2000.
                if (w > tw || (w == tw && size.h > tileSize.h)) {
                    tileSize = size;
                }
            }
            const int tw = displayWidth(tileSize);
            const int th = tileSize.h;
            int columns = 1;
            int rows = 1;
            // Two images are stacked in one column. From three on the grid is close to square:
            // five give ceil(2.24) = 3 columns and 5 / 3 = 1 row, plus one for the remainder.
            if (2 == count) {
                rows = 2;
            } else if (count >= 3) {
                const float sqrt = static_cast<float>(std::sqrt(static_cast<double>(count)));
                columns = static_cast<int>(std::ceil(sqrt));
                const int n = static_cast<int>(count);
                rows = n / columns + (n % columns > 0 ? 1 : 0);
            }
            size_t i = 0;
            int y = 0;
            for (int row = 0; row < rows; ++row, y += th) {
                int x = 0;
                for (int column = 0; column < columns; ++column, ++i) {
                    // The grid can have more cells than images; with five images in 3 by 2, the
                    // sixth cell gets no box.
                    if (i < count) {
                        out.push_back(math::Box2<int>(x, y, tw, th));
                    }
                    x = static_cast<int>(static_cast<float>(x) + static_cast<float>(tileSize.w) *
                                                                     tileSize.pixelAspectRatio);
                }
            }
            break;
        }
        // The remaining modes lay both images over the same area, so the second box is a copy of
        // the first whatever its own size.
        default:
            out.push_back(math::Box2<int>(0, 0, w0, h0));
            if (count >= 2) {
                out.push_back(out[0]);
            }
            break;
    }
    return out;
}

std::vector<math::Box2<int>> getBoxes(CompareMode mode, const std::vector<VideoData>& videoData) {
    return getBoxes(mode, getSizes(videoData));
}

math::Size2<int> getRenderSize(CompareMode mode, const std::vector<image::Size>& sizes) {
    const auto boxes = getBoxes(mode, sizes);
    if (boxes.empty()) {
        return math::Size2<int>();
    }
    int minX = boxes[0].min.x;
    int minY = boxes[0].min.y;
    int maxX = boxes[0].max.x;
    int maxY = boxes[0].max.y;
    for (const auto& box : boxes) {
        minX = std::min(minX, box.min.x);
        minY = std::min(minY, box.min.y);
        maxX = std::max(maxX, box.max.x);
        maxY = std::max(maxY, box.max.y);
    }
    // The maximum corner lies inside the box, hence the added one: x from 0 to 1919 is 1920 wide.
    return math::Size2<int>(maxX - minX + 1, maxY - minY + 1);
}

math::Size2<int> getRenderSize(CompareMode mode, const std::vector<VideoData>& videoData) {
    return getRenderSize(mode, getSizes(videoData));
}

// The result is counted in whole frames at the compared range's rate and is not clamped to that
// range. In relative mode, time 110 in a range starting at 100, both at 24, is 10 frames in; at
// rate 30 that is 12.5, floored to 12 and added to the compared start. A time before the start
// gives a negative offset.
opentime::RationalTime getCompareTime(const opentime::RationalTime& time,
                                      const opentime::TimeRange& timeRange,
                                      const opentime::TimeRange& compareTimeRange,
                                      CompareTimeMode mode) {
    const double rate = compareTimeRange.duration().rate();
    switch (mode) {
        case CompareTimeMode::Absolute:
            return time.rescaled_to(rate).floor();
        case CompareTimeMode::Relative: {
            const auto offset = (time - timeRange.start_time()).rescaled_to(rate).floor();
            return compareTimeRange.start_time() + offset;
        }
        default:
            break;
    }
    return opentime::RationalTime(0, 1);
}

} // namespace timeline
} // namespace vl
