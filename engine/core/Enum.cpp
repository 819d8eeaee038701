/*
 * Turns enumeration values into label text and back for the functions that the enumeration macros
 * generate. A value is its index in the label list, so writing looks a label up by index, while
 * both readers extract a word and hand it to one shared search that throws when nothing matches.
 */
#include "engine/core/Enum.h"

#include "engine/core/Error.h"
#include "engine/core/String.h"

#include <nlohmann/json.hpp>

#include <istream>
#include <ostream>

namespace vl {
namespace enum_detail {

std::string getLabel(const std::vector<std::string>& labels, int index) {
    return index >= 0 && static_cast<size_t>(index) < labels.size() ? labels[index] : std::string();
}

std::ostream& write(std::ostream& os, const std::string& label) {
    os << label;
    return os;
}

int find(const std::vector<std::string>& labels, const std::string& word) {
    for (size_t i = 0; i < labels.size(); ++i) {
        if (string::compare(labels[i], word, string::Compare::CaseInsensitive)) {
            return static_cast<int>(i);
        }
    }
    throw error::ParseError();
}

int read(std::istream& is, const std::vector<std::string>& labels) {
    std::string word;
    is >> word;
    // Extraction at the end of the stream leaves the word empty, which is refused before the
    // search.
    if (word.empty()) {
        throw error::ParseError();
    }
    return find(labels, word);
}

void toJSON(nlohmann::json& json, const std::string& label) {
    json = label;
}

int fromJSON(const nlohmann::json& json, const std::vector<std::string>& labels) {
    const std::string word = json.get<std::string>();
    if (word.empty()) {
        throw error::ParseError();
    }
    return find(labels, word);
}

} // namespace enum_detail
} // namespace vl
