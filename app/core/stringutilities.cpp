#include "app/core/stringutilities.h"

#include <QRandomGenerator>

namespace StringUtilities {

std::string GetRandomString(int length) {
    static const char chars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string out;
    for (int i = 0; i < length; ++i) {
        out += chars[QRandomGenerator::global()->bounded(62)];
    }
    return out;
}

} // namespace StringUtilities
