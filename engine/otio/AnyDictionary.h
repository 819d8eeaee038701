#pragma once

#include <any>
#include <map>
#include <string>

namespace opentimelineio {

using std::any;

//! A dictionary of metadata values: strings, booleans, 64-bit integers, doubles, nested
//! dictionaries and vectors, time values, image bounds and retained objects. An empty `any`
//! stands for a JSON null.
class AnyDictionary : public std::map<std::string, any> {
public:
    using map::map;

    //! The value of `key` when it holds a `T`.
    template <typename T>
    bool get_if(std::string const& key, T* value) const {
        auto i = find(key);
        if (i == end() || i->second.type() != typeid(T)) {
            return false;
        }
        *value = std::any_cast<T const&>(i->second);
        return true;
    }

    bool has_key(std::string const& key) const { return find(key) != end(); }
};

} // namespace opentimelineio
