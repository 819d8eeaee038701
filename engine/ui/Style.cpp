/*
 * Maps size, colour and font roles to values that widgets look up when they measure and draw.
 * _init() fills the three maps from the default tables, the getters read them, and the setters
 * compare first and signal only when something differs. All setters share one boolean observable,
 * so an observer learns that the style changed but not which role. The JSON functions at the end
 * work on a colour map alone and do not touch a Style object.
 */
#include "engine/ui/Style.h"

#include "engine/core/Context.h"

#include <nlohmann/json.hpp>

#include <sstream>

namespace vl {
namespace ui {

// The labels stand in the same order as the enumerators in Style.h, so a new role has to be added
// to both lists at the same position.
VL_ENUM_IMPL(SizeRole, "None", "Margin", "MarginSmall", "MarginLarge", "MarginInside",
             "MarginDialog", "Spacing", "SpacingSmall", "SpacingLarge", "SpacingTool", "Border",
             "ScrollArea", "Slider", "Handle", "HandleSmall", "Swatch", "SwatchLarge", "Shadow",
             "DragLength");

// These labels are also the keys written by to_json() and parsed by from_json(), so renaming one
// changes the stored format.
VL_ENUM_IMPL(ColorRole, "None", "Window", "Base", "Button", "Text", "TextDisabled", "Border",
             "Hover", "Pressed", "Checked", "KeyFocus", "Overlay", "ToolTipWindow", "ToolTipText",
             "InOut", "FrameMarker", "VideoCache", "AudioCache", "VideoClip", "VideoGap",
             "AudioClip", "AudioGap", "Transition", "Red", "Green", "Blue", "Cyan", "Magenta",
             "Yellow");

VL_ENUM_IMPL(FontRole, "None", "Label", "Mono", "Title");

std::map<SizeRole, int> defaultSizeRoles() {
    // Unscaled values; None is left out, so looking it up takes the path for a missing entry and
    // gives 0.
    return {
        {SizeRole::Margin, 10},      {SizeRole::MarginSmall, 5},   {SizeRole::MarginLarge, 20},
        {SizeRole::MarginInside, 2}, {SizeRole::MarginDialog, 40}, {SizeRole::Spacing, 10},
        {SizeRole::SpacingSmall, 5}, {SizeRole::SpacingLarge, 20}, {SizeRole::SpacingTool, 2},
        {SizeRole::Border, 1},       {SizeRole::ScrollArea, 200},  {SizeRole::Slider, 100},
        {SizeRole::Handle, 8},       {SizeRole::HandleSmall, 6},   {SizeRole::Swatch, 20},
        {SizeRole::SwatchLarge, 40}, {SizeRole::Shadow, 15},       {SizeRole::DragLength, 10},
    };
}

std::map<ColorRole, image::Color4f> defaultColorRoles() {
    using image::Color4f;
    // Unlike in the size table, None has an entry here, a fully transparent one. Some roles share
    // the same colour, such as VideoCache and VideoClip, but they are separate entries and can be
    // changed independently.
    return {
        {ColorRole::None, Color4f(0.F, 0.F, 0.F, 0.F)},
        {ColorRole::Window, Color4f(.2F, .2F, .2F)},
        {ColorRole::Base, Color4f(.17F, .17F, .17F)},
        {ColorRole::Button, Color4f(.3F, .3F, .3F)},
        {ColorRole::Text, Color4f(1.F, 1.F, 1.F)},
        {ColorRole::TextDisabled, Color4f(.5F, .5F, .5F)},
        {ColorRole::Border, Color4f(.13F, .13F, .13F)},
        {ColorRole::Hover, Color4f(1.F, 1.F, 1.F, .1F)},
        {ColorRole::Pressed, Color4f(1.F, 1.F, 1.F, .2F)},
        {ColorRole::Checked, Color4f(.6F, .4F, .2F)},
        {ColorRole::KeyFocus, Color4f(.6F, .6F, .4F)},
        {ColorRole::Overlay, Color4f(0.F, 0.F, 0.F, .5F)},
        {ColorRole::ToolTipWindow, Color4f(1.F, .95F, .7F)},
        {ColorRole::ToolTipText, Color4f(0.F, 0.F, 0.F)},
        {ColorRole::InOut, Color4f(1.F, .7F, .2F, .1F)},
        {ColorRole::FrameMarker, Color4f(.6F, .4F, .2F)},
        {ColorRole::VideoCache, Color4f(.2F, .4F, .4F)},
        {ColorRole::AudioCache, Color4f(.3F, .25F, .4F)},
        {ColorRole::VideoClip, Color4f(.2F, .4F, .4F)},
        {ColorRole::VideoGap, Color4f(.25F, .31F, .31F)},
        {ColorRole::AudioClip, Color4f(.3F, .25F, .4F)},
        {ColorRole::AudioGap, Color4f(.25F, .24F, .3F)},
        {ColorRole::Transition, Color4f(.4F, .3F, .3F)},
        {ColorRole::Red, Color4f(.6F, .3F, .3F)},
        {ColorRole::Green, Color4f(.3F, .6F, .3F)},
        {ColorRole::Blue, Color4f(.3F, .3F, .6F)},
        {ColorRole::Cyan, Color4f(.3F, .6F, .6F)},
        {ColorRole::Magenta, Color4f(.6F, .3F, .6F)},
        {ColorRole::Yellow, Color4f(.6F, .6F, .3F)},
    };
}

std::map<FontRole, image::FontInfo> defaultFontRoles() {
    return {
        {FontRole::Label, image::FontInfo("NotoSans-Regular", 12)},
        {FontRole::Mono, image::FontInfo("NotoMono-Regular", 12)},
        {FontRole::Title, image::FontInfo("NotoSans-Regular", 16)},
    };
}

struct Style::Private {
    std::weak_ptr<system::Context> context;
    // Holds false until the first change and true from then on, so the value itself carries no
    // information; only the notification does.
    std::shared_ptr<observer::Value<bool>> changed;
};

void Style::_init(const std::shared_ptr<system::Context>& context) {
    _p->context = context;
    _sizeRoles = defaultSizeRoles();
    _colorRoles = defaultColorRoles();
    _fontRoles = defaultFontRoles();
    _p->changed = observer::Value<bool>::create(false);
}

Style::Style()
    : _p(new Private) {}

Style::~Style() {}

std::shared_ptr<Style> Style::create(const std::shared_ptr<system::Context>& context) {
    auto out = std::shared_ptr<Style>(new Style);
    out->_init(context);
    return out;
}

namespace {

// The cast drops the fraction instead of rounding: 5 at scale 1.5 is 7.5 and becomes 7, and a
// Border of 1 at scale 0.5 becomes 0.
int scaled(int value, float scale) {
    return static_cast<int>(static_cast<float>(value) * scale);
}

// Uses find() because operator[] would insert missing roles and cannot be called on a const map.
// The result is returned by value, since callers pass temporaries as the fallback and a reference
// to one would dangle.
template <typename K, typename V>
V valueOr(const std::map<K, V>& map, K key, const V& fallback) {
    const auto i = map.find(key);
    return i != map.end() ? i->second : fallback;
}

} // namespace

int Style::getSizeRole(SizeRole role, float scale) const {
    const auto i = _sizeRoles.find(role);
    return i != _sizeRoles.end() ? scaled(i->second, scale) : 0;
}

image::Color4f Style::getColorRole(ColorRole role) const {
    return valueOr(_colorRoles, role, image::Color4f());
}

image::FontInfo Style::getFontRole(FontRole role, float scale) const {
    const auto i = _fontRoles.find(role);
    if (i == _fontRoles.end()) {
        return image::FontInfo();
    }
    // Only the size is scaled, the family is passed on: the default Title of 16 at scale 1.5 is
    // requested at 24.
    return image::FontInfo(i->second.family, scaled(i->second.size, scale));
}

void Style::setSizeRole(SizeRole role, int value) {
    // A missing role compares as 0, so setting it to 0 adds no entry and notifies nobody;
    // getSizeRole() returns 0 either way.
    if (valueOr(_sizeRoles, role, 0) == value) {
        return;
    }
    _sizeRoles[role] = value;
    // The observable is already true after the first change, so a setter that skipped equal values
    // would stay silent from the second change on.
    _p->changed->setAlways(true);
}

void Style::setColorRole(ColorRole role, const image::Color4f& value) {
    if (valueOr(_colorRoles, role, image::Color4f()) == value) {
        return;
    }
    _colorRoles[role] = value;
    _p->changed->setAlways(true);
}

void Style::setFontRole(FontRole role, const image::FontInfo& value) {
    if (valueOr(_fontRoles, role, image::FontInfo()) == value) {
        return;
    }
    _fontRoles[role] = value;
    _p->changed->setAlways(true);
}

void Style::setSizeRoles(const std::map<SizeRole, int>& value) {
    // Compares the complete maps, keys included, so applying an identical set causes no update. A
    // different set gives one notification, however many roles differ.
    if (_sizeRoles == value) {
        return;
    }
    _sizeRoles = value;
    _p->changed->setAlways(true);
}

void Style::setColorRoles(const std::map<ColorRole, image::Color4f>& value) {
    if (_colorRoles == value) {
        return;
    }
    _colorRoles = value;
    _p->changed->setAlways(true);
}

void Style::setFontRoles(const std::map<FontRole, image::FontInfo>& value) {
    if (_fontRoles == value) {
        return;
    }
    _fontRoles = value;
    _p->changed->setAlways(true);
}

std::shared_ptr<observer::IValue<bool>> Style::observeChanged() const {
    return _p->changed;
}

void to_json(nlohmann::json& json, const std::map<ColorRole, image::Color4f>& value) {
    // Starts from an empty object, which discards earlier content and makes an empty map come out
    // as {} and not as null.
    json = nlohmann::json::object();
    for (const auto& i : value) {
        std::stringstream ss;
        ss << i.second;
        json[getLabel(i.first)] = ss.str();
    }
}

void from_json(const nlohmann::json& json, std::map<ColorRole, image::Color4f>& value) {
    // Roles that the JSON does not name keep the value they had in the map, so a partial object
    // can be read over the defaults.
    for (auto i = json.begin(); i != json.end(); ++i) {
        std::stringstream ss(i.key());
        ColorRole role = ColorRole::None;
        ss >> role;
        // get<std::string>() throws a type_error if the member is not a string; entries read
        // before that one stay in the map.
        std::stringstream ss2(i.value().get<std::string>());
        image::Color4f color;
        ss2 >> color;
        // Overwrites an existing entry, whereas insert() would keep the old colour.
        value[role] = color;
    }
}

} // namespace ui
} // namespace vl
