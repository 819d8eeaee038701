#pragma once

//! Integer conversions between red, green, blue and hue, saturation, brightness, every value
//! 0 to 255, as the colour picker and its spectrum use them.
class ColourConversions {
public:
    static void ConvertRgbToHsb(int r, int g, int b, int& h, int& s, int& v);
    static void ConvertHsbToRgb(int h, int s, int v, int& r, int& g, int& b);
};
