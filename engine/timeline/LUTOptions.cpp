/*
 * Lists the LUT formats known to OpenColorIO. Both functions walk the same index range and add one
 * entry per index, so equal positions describe the same format.
 */
#include "engine/timeline/LUTOptions.h"

#include <OpenColorIO/OpenColorIO.h>

namespace OCIO = OCIO_NAMESPACE;

namespace vl {
namespace timeline {

VL_ENUM_IMPL(LUTOrder, "PostColorConfig", "PreColorConfig");

std::vector<std::string> getLUTFormatNames() {
    std::vector<std::string> out;
    const int count = OCIO::FileTransform::GetNumFormats();
    for (int i = 0; i < count; ++i) {
        const char* name = OCIO::FileTransform::GetFormatNameByIndex(i);
        // A null name becomes an empty entry, which keeps the later positions aligned.
        out.push_back(name ? name : "");
    }
    return out;
}

std::vector<std::string> getLUTFormatExtensions() {
    std::vector<std::string> out;
    const int count = OCIO::FileTransform::GetNumFormats();
    for (int i = 0; i < count; ++i) {
        const char* extension = OCIO::FileTransform::GetFormatExtensionByIndex(i);
        std::string value = extension ? extension : "";
        // "cube" becomes ".cube"; a value that already has its dot, or is empty, stays unchanged.
        if (!value.empty() && value[0] != '.') {
            value.insert(value.begin(), '.');
        }
        out.push_back(value);
    }
    return out;
}

} // namespace timeline
} // namespace vl
