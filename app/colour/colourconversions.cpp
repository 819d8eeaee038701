/*
 * Converts colours between RGB and HSB, with the hue circle divided into 256 steps instead of 360
 * degrees. The functions keep no state, and since both cut off fractions, a round trip can come
 * back slightly changed.
 */
#include "app/colour/colourconversions.h"

#include <algorithm>

void ColourConversions::ConvertRgbToHsb(int r, int g, int b, int& h, int& s, int& v) {
    const int max = std::max({r, g, b});
    if (0 == max) {
        h = 0;
        s = 0;
        v = 0;
        return;
    }
    const int min = std::min({r, g, b});
    const int diff = max - min;
    s = (255 * diff) / max;
    v = max;
    // For values up to 255, s is 0 just when diff is 0, so greys leave here before the divisions
    // by diff.
    if (0 == s) {
        h = 0;
        return;
    }
    if (r >= std::max(g, b)) {
        h = (43 * (g - b)) / diff;
    } else if (g == max) {
        h = 85 + (43 * (b - r)) / diff;
    } else {
        h = 171 + (43 * (r - g)) / diff;
    }
    // Reds leaning to blue come out negative: 255, 0, 128 gives -21, which wraps to 235.
    if (h < 0) {
        h += 256;
    }
}

void ColourConversions::ConvertHsbToRgb(int h, int s, int v, int& r, int& g, int& b) {
    // Six sectors of 256 / 6 hue steps; f is the place inside the sector in 1/128 steps.
    const int d = (h & 255) * 1536;
    // A hue of 64 gives d = 98304, so sector 1 and f = 0.5; with s and v at 255 the colour is 127,
    // 255, 0.
    const int sector = d >> 16;
    const float f = static_cast<float>(d & 0xFE00) * (1.0F / 65536.0F);
    const float sf = static_cast<float>(s) / 255.0F;
    const float vf = static_cast<float>(v) / 255.0F;
    const int p = static_cast<int>((1.0F - sf) * vf * 255.0F);
    const int q = static_cast<int>((1.0F - sf * f) * vf * 255.0F);
    const int t = static_cast<int>((1.0F - (1.0F - f) * sf) * vf * 255.0F);
    switch (sector) {
        case 0:
            r = v, g = t, b = p;
            break;
        case 1:
            r = q, g = v, b = p;
            break;
        case 2:
            r = p, g = v, b = t;
            break;
        case 3:
            r = p, g = q, b = v;
            break;
        case 4:
            r = t, g = p, b = v;
            break;
        default:
            r = v, g = p, b = q;
            break;
    }
}
