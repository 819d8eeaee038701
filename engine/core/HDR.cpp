/*
 * Compares HDR metadata exactly and converts it to and from a JSON object. Both directions spell
 * out the same five keys, so a key renamed in one must be renamed in the other.
 */
#include "engine/core/HDR.h"

#include <nlohmann/json.hpp>

namespace vl {
namespace image {

VL_ENUM_IMPL(HDR_EOTF, "SDR", "HDR", "ST2084");
VL_ENUM_IMPL(HDRPrimaries, "Red", "Green", "Blue", "White");

bool HDRData::operator==(const HDRData& other) const {
    if (eotf != other.eotf) {
        return false;
    }
    for (size_t i = 0; i < primaries.size(); ++i) {
        // Exact float comparison: a NaN coordinate makes a value unequal even to itself.
        if (!(primaries[i].x == other.primaries[i].x && primaries[i].y == other.primaries[i].y)) {
            return false;
        }
    }
    return displayMasteringLuminance.getMin() == other.displayMasteringLuminance.getMin() &&
           displayMasteringLuminance.getMax() == other.displayMasteringLuminance.getMax() &&
           maxCLL == other.maxCLL && maxFALL == other.maxFALL;
}

bool HDRData::operator!=(const HDRData& other) const {
    return !(*this == other);
}

void to_json(nlohmann::json& json, const HDRData& value) {
    json = nlohmann::json::object();
    json["eotf"] = value.eotf;
    auto& primaries = json["primaries"] = nlohmann::json::array();
    // Entries carry no names; their position alone says which primary they are.
    for (const auto& i : value.primaries) {
        primaries.push_back(i);
    }
    json["displayMasteringLuminance"] = value.displayMasteringLuminance;
    json["maxCLL"] = value.maxCLL;
    json["maxFALL"] = value.maxFALL;
}

void from_json(const nlohmann::json& json, HDRData& value) {
    json.at("eotf").get_to(value.eotf);
    const auto& primaries = json.at("primaries");
    // Filled as a copy, so a list with three entries throws at index 3 and leaves value.primaries
    // untouched, though eotf is already replaced. Entries past the fourth are ignored.
    auto read = value.primaries;
    for (size_t i = 0; i < read.size(); ++i) {
        primaries.at(i).get_to(read[i]);
    }
    value.primaries = read;
    json.at("displayMasteringLuminance").get_to(value.displayMasteringLuminance);
    value.maxCLL = json.at("maxCLL").get<float>();
    value.maxFALL = json.at("maxFALL").get<float>();
}

} // namespace image
} // namespace vl
