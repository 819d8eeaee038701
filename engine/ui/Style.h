#pragma once

#include "engine/core/Color.h"
#include "engine/core/Enum.h"
#include "engine/core/FontSystem.h"
#include "engine/core/ObserverValue.h"

#include <nlohmann/json_fwd.hpp>

#include <map>
#include <memory>

namespace vl {
namespace system {
class Context;
} // namespace system

namespace ui {

//! Sizes, in pixels at display scale 1.
enum class SizeRole {
    None,
    Margin,
    MarginSmall,
    MarginLarge,
    MarginInside,
    MarginDialog,
    Spacing,
    SpacingSmall,
    SpacingLarge,
    SpacingTool,
    Border,
    ScrollArea,
    Slider,
    Handle,
    HandleSmall,
    Swatch,
    SwatchLarge,
    Shadow,
    DragLength,
};
VL_ENUM_DECLARE(SizeRole);

//! Colours.
enum class ColorRole {
    None,
    Window,
    Base,
    Button,
    Text,
    TextDisabled,
    Border,
    Hover,
    Pressed,
    Checked,
    KeyFocus,
    Overlay,
    ToolTipWindow,
    ToolTipText,
    InOut,
    FrameMarker,
    VideoCache,
    AudioCache,
    VideoClip,
    VideoGap,
    AudioClip,
    AudioGap,
    Transition,
    Red,
    Green,
    Blue,
    Cyan,
    Magenta,
    Yellow,
};
VL_ENUM_DECLARE(ColorRole);

//! Fonts, sized in pixels at display scale 1.
enum class FontRole {
    None,
    Label,
    Mono,
    Title,
};
VL_ENUM_DECLARE(FontRole);

//! The default maps; None has no size and no font entry.
std::map<SizeRole, int> defaultSizeRoles();
std::map<ColorRole, image::Color4f> defaultColorRoles();
std::map<FontRole, image::FontInfo> defaultFontRoles();

//! The values of the roles. Sizes and fonts are scaled on lookup, colours are not. Every
//! effective change notifies the observers of observeChanged() with true.
class Style : public std::enable_shared_from_this<Style> {
protected:
    void _init(const std::shared_ptr<system::Context>&);
    Style();

public:
    ~Style();

    static std::shared_ptr<Style> create(const std::shared_ptr<system::Context>&);

    //! The pixels times the scale, truncated toward zero; 0 for a role without an entry.
    int getSizeRole(SizeRole, float scale) const;
    //! Transparent black for a role without an entry.
    image::Color4f getColorRole(ColorRole) const;
    //! The size times the scale, truncated toward zero; the unscaled default font for a role
    //! without an entry.
    image::FontInfo getFontRole(FontRole, float scale) const;

    void setSizeRole(SizeRole, int);
    void setColorRole(ColorRole, const image::Color4f&);
    void setFontRole(FontRole, const image::FontInfo&);

    //! Replace the whole maps; roles missing from them have no entry afterwards.
    void setSizeRoles(const std::map<SizeRole, int>&);
    void setColorRoles(const std::map<ColorRole, image::Color4f>&);
    void setFontRoles(const std::map<FontRole, image::FontInfo>&);

    std::shared_ptr<observer::IValue<bool>> observeChanged() const;

protected:
    std::map<SizeRole, int> _sizeRoles;
    std::map<ColorRole, image::Color4f> _colorRoles;
    std::map<FontRole, image::FontInfo> _fontRoles;

private:
    struct Private;
    std::unique_ptr<Private> _p;
};

//! A colour-role map as a JSON object of label to "r,g,b,a" text. Reading stores the members
//! into the map without clearing it first.
void to_json(nlohmann::json&, const std::map<ColorRole, image::Color4f>&);
void from_json(const nlohmann::json&, std::map<ColorRole, image::Color4f>&);

} // namespace ui
} // namespace vl
