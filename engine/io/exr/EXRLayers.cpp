/*
 * Sorts the channels of an OpenEXR part into layers, each shown as one image. getLayers splits the
 * list into undotted names and one list per name prefix, and hands each to a Grouping, which picks
 * out familiar sets such as RGBA or XYZ (unless the mode is None) and then makes layers of what is
 * left. Channels are matched by short name in any case and tracked by the address of their list
 * entry, so a list must stay alive and unchanged while it is grouped. Undotted layers come first
 * in the result.
 */
#include "engine/io/exr/EXRPrivate.h"

#include "engine/core/String.h"

#include <algorithm>
#include <set>

namespace vl {
namespace exr {

Channel::Channel(const std::string& name, Imf::PixelType pixelType,
                 const math::Vector2<int>& sampling)
    : name(name)
    , pixelType(pixelType)
    , sampling(sampling) {}

// The name counts here. Grouping compares Imf::Channel values instead, which carry no name.
bool Channel::operator==(const Channel& other) const {
    return name == other.name && pixelType == other.pixelType && sampling == other.sampling;
}

Layer::Layer(const std::vector<Channel>& channels, bool luminanceChroma)
    : channels(channels)
    , luminanceChroma(luminanceChroma) {
    std::vector<std::string> names;
    for (const auto& channel : channels) {
        names.push_back(channel.name);
    }
    name = getLayerName(names);
}

Channel fromImf(const std::string& name, const Imf::Channel& channel) {
    return Channel(name, channel.type, math::Vector2<int>(channel.xSampling, channel.ySampling));
}

math::Box2<int> fromImath(const Imath::Box2i& value) {
    return math::Box2<int>(math::Vector2<int>(value.min.x, value.min.y),
                           math::Vector2<int>(value.max.x, value.max.y));
}

Imf::ChannelList getDefaultLayer(const Imf::ChannelList& in) {
    Imf::ChannelList out;
    for (auto i = in.begin(); i != in.end(); ++i) {
        const std::string name = i.name();
        // A channel named just "." holds a dot but has no layer prefix, so it is kept here.
        if (name == "." || name.find('.') == std::string::npos) {
            out.insert(name, i.channel());
        }
    }
    return out;
}

// The first match in list order wins. The name is rewritten only on a match, and the returned
// pointer refers into the list.
const Imf::Channel* find(const Imf::ChannelList& list, std::string& name) {
    const std::string lower = string::toLower(name);
    for (auto i = list.begin(); i != list.end(); ++i) {
        const std::string full = i.name();
        const size_t dot = full.find_last_of('.');
        const std::string shortName = dot != std::string::npos ? full.substr(dot + 1) : full;
        if (string::toLower(shortName) == lower) {
            name = full;
            return &i.channel();
        }
    }
    return nullptr;
}

// The set sorts and merges prefixes, while suffixes keep the order given. A name without a dot
// counts as a prefix, so R, G, B and A give "A,B,G,R", whereas diffuse.R and diffuse.G give
// "diffuse.R,G".
std::string getLayerName(const std::vector<std::string>& names) {
    std::set<std::string> prefixes;
    std::vector<std::string> suffixes;
    for (const auto& name : names) {
        const size_t dot = name.find_last_of('.');
        if (dot != std::string::npos) {
            prefixes.insert(name.substr(0, dot));
            suffixes.push_back(name.substr(dot + 1));
        } else {
            prefixes.insert(name);
        }
    }
    std::string out = string::join(std::vector<std::string>(prefixes.begin(), prefixes.end()), ",");
    if (!suffixes.empty()) {
        out += "." + string::join(suffixes, ",");
    }
    return out;
}

namespace {

//! A channel found by its short name.
struct Found {
    std::string name;
    const Imf::Channel* channel = nullptr;

    explicit operator bool() const { return channel != nullptr; }
};

Found findChannel(const Imf::ChannelList& list, const std::string& name) {
    Found out;
    out.name = name;
    out.channel = find(list, out.name);
    return out;
}

Found findChannel(const Imf::ChannelList& list, const std::string& name,
                  const std::string& alternative) {
    Found out = findChannel(list, name);
    return out ? out : findChannel(list, alternative);
}

// Equality of Imf::Channel covers pixel type, both samplings and the pLinear flag.
bool compare(const std::vector<Imf::Channel>& channels) {
    for (size_t i = 1; i < channels.size(); ++i) {
        if (!(channels[i] == channels[0])) {
            return false;
        }
    }
    return true;
}

// Every entry must have been found, as the pointers are dereferenced unchecked; callers test them
// earlier in the same condition.
bool compare(const std::vector<Found>& channels) {
    std::vector<Imf::Channel> list;
    for (const auto& found : channels) {
        list.push_back(*found.channel);
    }
    return compare(list);
}

bool isSampled(const Found& found, int x, int y) {
    return found.channel->xSampling == x && found.channel->ySampling == y;
}

class Grouping {
public:
    Grouping(const Imf::ChannelList& list, ChannelGrouping mode)
        : _list(list) {
        if (mode != ChannelGrouping::None) {
            _known();
        }
        _remaining(mode);
    }

    std::vector<Layer> layers;

private:
    // Marks the channels so that _remaining passes over them. _known does not consult the marks,
    // so layers can share a channel: R, G, B, A and Y of one type give an RGBA layer and a Y with
    // A layer.
    void _add(const std::vector<Found>& channels, bool luminanceChroma = false) {
        std::vector<Channel> out;
        for (const auto& found : channels) {
            out.push_back(fromImf(found.name, *found.channel));
            _reserved.insert(found.channel);
        }
        layers.push_back(Layer(out, luminanceChroma));
    }

    void _known() {
        // Colour.
        const Found r = findChannel(_list, "r", "red");
        const Found g = findChannel(_list, "g", "green");
        const Found b = findChannel(_list, "b", "blue");
        const Found a = findChannel(_list, "a", "alpha");
        // An alpha of another type or sampling is left out, as the components of an image share
        // one pixel type.
        if (r && g && b && a && compare({r, g, b, a})) {
            _add({r, g, b, a});
        } else if (r && g && b && compare({r, g, b})) {
            _add({r, g, b});
        }

        // Luminance and position. Luminance with chroma comes first, so that a file written
        // as Y, RY, BY and A is shown in colour rather than as luminance with alpha.
        const Found y = findChannel(_list, "y");
        const Found ry = findChannel(_list, "ry");
        const Found by = findChannel(_list, "by");
        const Found x = findChannel(_list, "x");
        const Found z = findChannel(_list, "z");
        // The samplings have to differ here, so compare cannot be used. Pixel types are not
        // compared, since such layers are decoded to half floats.
        if (y && ry && by && isSampled(y, 1, 1) && isSampled(ry, 2, 2) && isSampled(by, 2, 2)) {
            if (a) {
                _add({y, ry, by, a}, true);
            } else {
                _add({y, ry, by}, true);
            }
        } else if (y && a && compare({y, a})) {
            // At most one set of this chain is made: with X, Y, Z and A all alike, Y and A form
            // the layer and X and Z are left to _remaining.
            _add({y, a});
        } else if (y && x && z && compare({x, y, z})) {
            _add({x, y, z});
        } else if (x && y && compare({x, y})) {
            _add({x, y});
        } else if (x) {
            _add({x});
        } else if (y) {
            _add({y});
        } else if (z) {
            _add({z});
        }

        // Alpha colour.
        const Found ar = findChannel(_list, "ar");
        const Found ag = findChannel(_list, "ag");
        const Found ab = findChannel(_list, "ab");
        if (ar && ag && ab && compare({ar, ag, ab})) {
            _add({ar, ag, ab});
        }
    }

    // In All mode a run grows while channels match its first one, so half, half, float, half gives
    // three layers. In other modes each leftover channel becomes its own layer.
    void _remaining(ChannelGrouping mode) {
        for (auto i = _list.begin(); i != _list.end();) {
            if (_reserved.count(&i.channel())) {
                ++i;
                continue;
            }
            std::vector<Found> run;
            run.push_back(Found{i.name(), &i.channel()});
            const Imf::Channel& first = i.channel();
            ++i;
            if (ChannelGrouping::All == mode) {
                for (; i != _list.end(); ++i) {
                    if (_reserved.count(&i.channel())) {
                        continue;
                    }
                    if (!(i.channel() == first)) {
                        // The iterator stays on the differing channel, which then starts the next
                        // run.
                        break;
                    }
                    run.push_back(Found{i.name(), &i.channel()});
                }
            }
            _add(run);
        }
    }

    const Imf::ChannelList& _list;
    std::set<const Imf::Channel*> _reserved;
};

} // namespace

std::vector<Layer> getLayers(const Imf::ChannelList& list, ChannelGrouping mode) {
    // The temporary list lives until the end of this statement, which is long enough because the
    // layers hold copies of the channel data.
    std::vector<Layer> out = Grouping(getDefaultLayer(list), mode).layers;
    std::set<std::string> names;
    list.layers(names);
    for (const auto& name : names) {
        Imf::ChannelList channels;
        Imf::ChannelList::ConstIterator first;
        Imf::ChannelList::ConstIterator last;
        list.channelsInLayer(name, first, last);
        for (auto i = first; i != last; ++i) {
            // Each prefix gets its own list because short names recur between layers: diffuse.R
            // and specular.R both answer to "r".
            channels.insert(i.name(), i.channel());
        }
        const auto layers = Grouping(channels, mode).layers;
        out.insert(out.end(), layers.begin(), layers.end());
    }
    return out;
}

} // namespace exr
} // namespace vl
