#include "engine/ui/FileBrowserOptions.h"

#include <nlohmann/json.hpp>

namespace vl {
namespace ui {

bool FileBrowserOptions::operator==(const FileBrowserOptions& other) const {
    return search == other.search && extension == other.extension && sort == other.sort &&
           reverseSort == other.reverseSort && sequence == other.sequence &&
           thumbnails == other.thumbnails && thumbnailHeight == other.thumbnailHeight;
}

bool FileBrowserOptions::operator!=(const FileBrowserOptions& other) const {
    return !(*this == other);
}

void to_json(nlohmann::json& json, const FileBrowserOptions& value) {
    json = nlohmann::json{{"search", value.search},
                          {"extension", value.extension},
                          {"sort", value.sort},
                          {"reverseSort", value.reverseSort},
                          {"sequence", value.sequence},
                          {"thumbnails", value.thumbnails},
                          {"thumbnailHeight", value.thumbnailHeight}};
}

void from_json(const nlohmann::json& json, FileBrowserOptions& value) {
    // Each field is stored as soon as it is read: a missing or mistyped key ends the read
    // with the fields before it taken and the ones after it as they were.
    json.at("search").get_to(value.search);
    json.at("extension").get_to(value.extension);
    json.at("sort").get_to(value.sort);
    json.at("reverseSort").get_to(value.reverseSort);
    json.at("sequence").get_to(value.sequence);
    json.at("thumbnails").get_to(value.thumbnails);
    json.at("thumbnailHeight").get_to(value.thumbnailHeight);
}

} // namespace ui
} // namespace vl
