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
    FileBrowserOptions out = value;
    json.at("search").get_to(out.search);
    json.at("extension").get_to(out.extension);
    json.at("sort").get_to(out.sort);
    json.at("reverseSort").get_to(out.reverseSort);
    json.at("sequence").get_to(out.sequence);
    json.at("thumbnails").get_to(out.thumbnails);
    json.at("thumbnailHeight").get_to(out.thumbnailHeight);
    value = out;
}

} // namespace ui
} // namespace vl
