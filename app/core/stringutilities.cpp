/*
 * Turns sizes, data rates, numbers and colours into text, splits text into tokens, reads hex
 * colours and makes random strings. The functions stand alone and keep no state between calls,
 * apart from Qt's global random generator. Input without a useful result gives a fixed text, an
 * empty result or untouched outputs rather than an error.
 */
#include "app/core/stringutilities.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace StringUtilities {

namespace {

// The pattern must hold exactly one conversion for a double. Text beyond 63 characters is cut.
std::string format(const char* pattern, double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), pattern, value);
    return buffer;
}

} // namespace

std::string GetRandomString(int length) {
    static const char chars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string out;
    for (int i = 0; i < length; ++i) {
        // 62 is 26 + 26 + 10 characters and leaves out the terminating null; it must change
        // together with the table. A length of zero or less gives an empty string.
        out += chars[QRandomGenerator::global()->bounded(62)];
    }
    return out;
}

std::string HumanReadableFileSizeString(long long bytes) {
    if (bytes == 0) {
        return "Zero KB";
    }
    const double k = static_cast<double>(bytes) / 1024.0;
    // Units step by 1024: 5242880 bytes are 5120 KB and print as "5.00 MB". The test uses the
    // unrounded value, so 1048575 bytes still print as "1024.00 KB". Negative counts stay in KB.
    if (k / 1024.0 < 1.0) {
        return format("%2.2lf KB", k);
    }
    if (k / 1024.0 / 1024.0 < 1.0) {
        return format("%2.2lf MB", k / 1024.0);
    }
    if (k / 1024.0 / 1024.0 / 1024.0 < 1.0) {
        return format("%2.2lf GB", k / 1024.0 / 1024.0);
    }
    return format("%2.2lf TB", k / 1024.0 / 1024.0 / 1024.0);
}

std::string HumanReadableDataRateString(long long bytes, long timeNumerator, long timeDenominator) {
    // Either zero time part would lead to a division by zero below.
    if (bytes == 0 || timeNumerator == 0 || timeDenominator == 0) {
        return "N/A";
    }
    const double seconds =
        static_cast<double>(timeNumerator) / static_cast<double>(timeDenominator);
    // Rates step by 1000, unlike sizes: 1000000 bytes in 2/1 seconds are 4000 kbits/s, shown as
    // "4.00 mbits/s".
    const double kbits = static_cast<double>(bytes) * 8.0 / seconds / 1000.0;
    const double mbits = kbits / 1000.0;
    if (mbits < 1.0) {
        return format("%2.2lf kbits/s", kbits);
    }
    if (mbits / 1000.0 < 1.0) {
        return format("%2.2lf mbits/s", mbits);
    }
    return format("%2.2lf gbits/s", mbits / 1000.0);
}

// Each character of `delimiters` separates on its own, and runs of them count as one, so no token
// is empty: "a,,b;" with ",;" gives "a" and "b". Null or empty delimiters give the whole text as
// one token.
std::vector<std::string> Tokenize(const std::string& text, const char* delimiters) {
    std::vector<std::string> out;
    const std::string delims = delimiters ? delimiters : "";
    if (delims.empty()) {
        if (!text.empty()) {
            out.push_back(text);
        }
        return out;
    }
    size_t start = text.find_first_not_of(delims);
    while (start != std::string::npos) {
        const size_t end = text.find_first_of(delims, start);
        out.push_back(
            text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        start = end == std::string::npos ? end : text.find_first_not_of(delims, end);
    }
    return out;
}

} // namespace StringUtilities

std::string intToStr(int value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

std::string floatToStr(float value) {
    std::ostringstream out;
    // The stream's default precision keeps six significant digits, so 1234567 becomes
    // "1.23457e+06".
    out << static_cast<double>(value);
    return out.str();
}

// Accepts three or six digits, with or without "#". Any other length leaves the outputs as they
// were, so callers should set them beforehand.
void hexToRGB(std::string text, int& red, int& green, int& blue) {
    if (!text.empty() && text[0] == '#') {
        text.erase(0, 1);
    }
    const auto component = [](const std::string& digits) {
        int value = 0;
        for (const char c : digits) {
            int digit = 0;
            if (c >= '0' && c <= '9') {
                digit = c - '0';
            } else if (c >= 'a' && c <= 'f') {
                digit = c - 'a' + 10;
            } else if (c >= 'A' && c <= 'F') {
                digit = c - 'A' + 10;
            } else {
                // One bad digit makes the whole component 0, not just that digit.
                return 0;
            }
            // For "2F" this gives 2 * 16 + 15 = 47.
            value = value * 16 + digit;
        }
        return value;
    };
    if (text.size() == 3) {
        // The short form doubles each digit: "f80" is read as ff, 88, 00, that is 255, 136, 0.
        red = component(std::string(2, text[0]));
        green = component(std::string(2, text[1]));
        blue = component(std::string(2, text[2]));
    } else if (text.size() == 6) {
        red = component(text.substr(0, 2));
        green = component(text.substr(2, 2));
        blue = component(text.substr(4, 2));
    }
}

std::string RGBToHex(int red, int green, int blue) {
    // Room for "#", six digits and the null. Clamping keeps each component to two digits: 300,
    // 128, -5 gives "#ff8000".
    char buffer[8];
    std::snprintf(buffer, sizeof(buffer), "#%02x%02x%02x", std::clamp(red, 0, 255),
                  std::clamp(green, 0, 255), std::clamp(blue, 0, 255));
    return buffer;
}
