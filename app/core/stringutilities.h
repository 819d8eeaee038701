#pragma once

#include <string>
#include <vector>

namespace StringUtilities {

//! A text of `length` characters drawn at random from the ASCII letters and digits; empty for a
//! length of 0 or less.
std::string GetRandomString(int length);

//! A byte count for display: "Zero KB", else KB, MB, GB or TB with two decimals.
std::string HumanReadableFileSizeString(long long bytes);

//! A transfer rate in decimal kbits, mbits or gbits per second over timeNumerator /
//! timeDenominator seconds; "N/A" when any argument is 0.
std::string HumanReadableDataRateString(long long bytes, long timeNumerator, long timeDenominator);

//! The non-empty pieces of `text` between any of the `delimiters`.
std::vector<std::string> Tokenize(const std::string& text, const char* delimiters);

} // namespace StringUtilities

//! Number texts of the sync-session protocol, as a standard output stream writes them.
std::string intToStr(int value);
std::string floatToStr(float value);

//! Reads "#rrggbb", "rrggbb", "#rgb" or "rgb"; other lengths leave the outputs unchanged and a
//! component that is not hexadecimal reads as 0.
void hexToRGB(std::string text, int& red, int& green, int& blue);
//! "#" and two lower-case hexadecimal digits per component, each clamped to 0-255.
std::string RGBToHex(int red, int green, int blue);
