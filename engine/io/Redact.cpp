/*
 * Log text is built from a redacted copy of the options, and a fixed list of keys decides which
 * values that copy hides.
 */
#include "engine/io/Redact.h"

#include "engine/core/Format.h"
#include "engine/core/String.h"

#include <vector>

namespace vl {
namespace io {

bool isSecretOption(const std::string& key) {
    static const std::vector<std::string> secrets = {"FFmpeg/EncryptionCkey",
                                                     "FFmpeg/EncryptionIvec"};
    for (const auto& secret : secrets) {
        // Case is ignored, so "ffmpeg/encryptionckey" counts as secret too.
        if (string::compare(key, secret, string::Compare::CaseInsensitive)) {
            return true;
        }
    }
    return false;
}

Options redactOptions(const Options& options) {
    Options out = options;
    for (auto& i : out) {
        if (isSecretOption(i.first)) {
            // The key stays, so a log still shows that the option was set.
            i.second = redactedValue;
        }
    }
    return out;
}

std::string getLogText(const Options& options) {
    std::vector<std::string> items;
    // The returned copy lives until the loop ends, keeping the references valid.
    for (const auto& i : redactOptions(options)) {
        items.push_back(string::KeyFormat("{0}: {1}").arg(i.first).arg(i.second));
    }
    return string::join(items, ", ");
}

} // namespace io
} // namespace vl
