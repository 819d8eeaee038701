/*
 * Builds the 4x4 colour matrices of the display options, one function for each kind of adjustment.
 * color() multiplies the four in a fixed order into a single matrix, so one multiplication per
 * pixel applies them all. The functions keep no state and do not clamp, so results may leave the
 * range 0 to 1.
 */
#include "engine/timeline/DisplayOptions.h"

#include <cmath>
#include <numbers>

namespace vl {
namespace timeline {

VL_ENUM_IMPL(Channels, "Color", "Red", "Green", "Blue", "Alpha");

math::Matrix4x4<float> brightness(const math::Vector3<float>& v) {
    return math::Matrix4x4<float>(v.x, 0.F, 0.F, 0.F, //
                                  0.F, v.y, 0.F, 0.F, //
                                  0.F, 0.F, v.z, 0.F, //
                                  0.F, 0.F, 0.F, 1.F);
}

math::Matrix4x4<float> contrast(const math::Vector3<float>& v) {
    return math::Matrix4x4<float>(v.x, 0.F, 0.F, .5F - .5F * v.x, //
                                  0.F, v.y, 0.F, .5F - .5F * v.y, //
                                  0.F, 0.F, v.z, .5F - .5F * v.z, //
                                  0.F, 0.F, 0.F, 1.F);
}

math::Matrix4x4<float> saturation(const math::Vector3<float>& v) {
    // The three weights add up to 1, so with equal factors a grey keeps its value.
    const float wr = .3086F;
    const float wg = .6094F;
    const float wb = .082F;
    const float ar = (1.F - v.x) * wr;
    const float ag = (1.F - v.y) * wg;
    const float ab = (1.F - v.z) * wb;
    return math::Matrix4x4<float>(ar + v.x, ag, ab, 0.F, //
                                  ar, ag + v.y, ab, 0.F, //
                                  ar, ag, ab + v.z, 0.F, //
                                  0.F, 0.F, 0.F, 1.F);
}

// Turns the colour about the grey axis. Each group adds up to 1, so greys stay put; at v = 1/3, k
// and q are both 0.5 and pure red becomes pure green.
math::Matrix4x4<float> tint(float v) {
    const double angle = 2.0 * std::numbers::pi * v;
    const float c = static_cast<float>(std::cos(angle));
    const float s = static_cast<float>(std::sin(angle));
    const float oneThird = .33333334F;
    const float oneOverSqrt3 = .57735026F;
    const float k = oneThird * (1.F - c);
    const float q = oneOverSqrt3 * s;
    return math::Matrix4x4<float>(static_cast<float>((1.F - c) / 3.0 + c), k - q, k + q, 0.F, //
                                  k + q, c + k, k - q, 0.F,                                   //
                                  k - q, k + q, c + k, 0.F,                                   //
                                  0.F, 0.F, 0.F, 1.F);
}

math::Matrix4x4<float> color(const Color& in) {
    // The product treats each group as a column, so applied to a colour the rightmost factor
    // acts last: brightness, contrast, saturation, then tint.
    return brightness(in.brightness) * contrast(in.contrast) * saturation(in.saturation) *
           tint(in.tint);
}

} // namespace timeline
} // namespace vl
