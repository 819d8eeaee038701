#include "app/media/mediacontroller.h"

#include <cstring>

namespace {

bool matchesText(const unsigned char* header, int offset, const char* text) {
    return 0 == std::memcmp(header + offset, text, std::strlen(text));
}

bool isFtyp(const unsigned char* header) {
    return matchesText(header, 4, "ftyp");
}

bool isBox1C(const unsigned char* header) {
    return 0 == header[0] && 0 == header[1] && 0 == header[2] && 0x1C == header[3] &&
           isFtyp(header);
}

//! The rule table, tested in order; the first match answers. The container rules come before
//! the still-image, document and audio ones, and rule "mov" takes every "ftyp" box that the
//! "mp4" rules before it did not.
std::string detect(const unsigned char* h, bool strict) {
    if (matchesText(h, 0, "3gp5")) {
        return "mp4";
    }
    if (0 == h[0] && 0 == h[1] && 0 == h[2] && (0x18 == h[3] || 0x20 == h[3]) && isFtyp(h)) {
        return "mp4";
    }
    if (isBox1C(h) && matchesText(h, 8, "mp42") && matchesText(h, 16, "mp41mp42isom")) {
        return "mp4";
    }
    if (isBox1C(h) && matchesText(h, 8, "isom")) {
        return "mp4";
    }
    if (isBox1C(h) && matchesText(h, 8, "mp42") && 0 == h[12] && 0 == h[13] && 0 == h[14] &&
        0 == h[15]) {
        return "mp4";
    }
    if (matchesText(h, 31, "matroska")) {
        return "mkv";
    }
    if (0x1A == h[0] && 0x45 == h[1] && 0xDF == h[2] && 0xA3 == h[3]) {
        return "mkv";
    }
    if (matchesText(h, 4, "moov") || matchesText(h, 4, "mdat") || isFtyp(h) ||
        matchesText(h, 4, "wide")) {
        return "mov";
    }
    static const unsigned char asf[16] = {0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                                          0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
    if (0 == std::memcmp(h, asf, 16)) {
        return "wmv";
    }
    if (matchesText(h, 0, "RIFF") && matchesText(h, 8, "AVI")) {
        return "avi";
    }
    if (matchesText(h, 0, "RIFF") && matchesText(h, 8, "WAVE")) {
        return "wav";
    }
    if (0 == h[0] && 0 == h[1] && 1 == h[2] && h[3] >= 0xB0 && h[3] <= 0xBF) {
        return "mpg";
    }
    if (0xFF == h[0] && 0xD8 == h[1] && 0xFF == h[2]) {
        return "jpg";
    }
    if (0x89 == h[0] && matchesText(h, 1, "PNG")) {
        return "png";
    }
    if ((matchesText(h, 0, "II*") && 0 == h[3]) ||
        (matchesText(h, 0, "MM") && 0 == h[2] && '*' == h[3])) {
        return "tif";
    }
    if (matchesText(h, 0, "ID3")) {
        return "mp3";
    }
    if (0x76 == h[0] && 0x2F == h[1] && 0x31 == h[2] && 0x01 == h[3]) {
        return "exr";
    }
    if (matchesText(h, 0, "BM")) {
        // Two bytes alone match one header in 32768 random ones; the strict test also asks for
        // the zero reserved words and a known size of the bitmap information header.
        if (!strict) {
            return "bmp";
        }
        const unsigned infoSize = h[14] | (h[15] << 8) | (h[16] << 16) | (unsigned(h[17]) << 24);
        const bool reservedZero = 0 == h[6] && 0 == h[7] && 0 == h[8] && 0 == h[9];
        const bool knownInfo = 12 == infoSize || 40 == infoSize || 52 == infoSize ||
                               56 == infoSize || 64 == infoSize || 108 == infoSize ||
                               124 == infoSize;
        if (reservedZero && knownInfo) {
            return "bmp";
        }
    }
    if (matchesText(h, 0, "%PDF")) {
        return "pdf";
    }
    if (matchesText(h, 0, "SDPX") || matchesText(h, 0, "XPDS")) {
        return "dpx";
    }
    if (0x80 == h[0] && 0x2A == h[1] && 0x5F == h[2] && 0xD7 == h[3]) {
        return "cin";
    }
    if (0x01 == h[0] && 0xDA == h[1]) {
        // As for "BM": strictly, the storage flag, the bytes per channel and the dimension
        // count must hold the values an image file can have.
        if (!strict) {
            return "sgi";
        }
        const bool storage = h[2] <= 1;
        const bool bytesPerChannel = 1 == h[3] || 2 == h[3];
        const bool dimension = 0 == h[4] && h[5] >= 1 && h[5] <= 3;
        if (storage && bytesPerChannel && dimension) {
            return "sgi";
        }
    }
    if (0x06 == h[0] && 0x0E == h[1] && 0x2B == h[2] && 0x34 == h[3]) {
        return "mxf";
    }
    if (matchesText(h, 0, "FORM") && matchesText(h, 8, "AIFF")) {
        return "aiff";
    }
    return std::string();
}

} // namespace

std::string MediaController::GetFileType(unsigned char* header) {
    return header ? detect(header, false) : std::string();
}

std::string MediaController::GetFileTypeStrict(unsigned char* header) {
    return header ? detect(header, true) : std::string();
}
