/*
 * Shows one file or directory as a row of picture, name and right-aligned details. The labels are
 * fixed at creation and measured in the size pass; the owner reads the widths and hands back
 * column widths, without which no text is drawn. Clip events start and cancel the thumbnail
 * request, tick events collect its answer, and the drawing uses the thumbnail in place of the icon
 * once there is one. Glyphs are made on the first draw and dropped when the row is clipped or its
 * font is measured again.
 */
#include "engine/ui/Button.h"

#include "engine/ui/DrawUtil.h"
#include "engine/ui/ThumbnailSystem.h"

#include "engine/timeline/IRender.h"

#include "engine/core/Context.h"
#include "engine/core/FontSystem.h"
#include "engine/core/Format.h"
#include "engine/core/Image.h"

#include <ctime>

namespace vl {
namespace ui {

// Units are steps of 1024: 1536 bytes give "1.50KB" and 1048576 give "1.00MB". Sizes under 1 KB
// are written as a fraction of one.
std::string getSizeLabel(uint64_t bytes) {
    if (bytes < 1048576) {
        return string::Format("{0}KB").arg(static_cast<float>(bytes) / 1024.F, 2, 0, ' ');
    }
    // GB starts at exactly 1073741824 bytes; one byte less is still written in MB, as "1024.00MB"
    // after rounding.
    if (bytes > 1073741823) {
        return string::Format("{0}GB").arg(static_cast<float>(bytes) / 1073741824.F, 2, 0, ' ');
    }
    return string::Format("{0}MB").arg(static_cast<float>(bytes) / 1048576.F, 2, 0, ' ');
}

std::string getTimeLabel(int64_t seconds, const std::string& format) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm = {};
    // localtime_r fills the caller's struct instead of a shared static one, and returns null when
    // the time can't be converted.
    if (!localtime_r(&t, &tm)) {
        return std::string();
    }
    // Long day names and odd formats: what does not fit gives an empty text.
    char buffer[128];
    const size_t size = std::strftime(buffer, sizeof(buffer), format.c_str(), &tm);
    // The length comes from strftime, because the buffer's contents are unspecified when it
    // returns 0.
    return std::string(buffer, size);
}

struct Button::Private {
    file::FileInfo fileInfo;
    FileBrowserOptions options;
    std::vector<std::string> labels;
    std::vector<int> columns;
    // Held weakly, so a row does not keep the system alive and can outlive it.
    std::weak_ptr<ThumbnailSystem> thumbnailSystem;
    // True while the next unclipped clip event should ask for a thumbnail.
    bool thumbnailRequestNeeded = true;
    ThumbnailRequest thumbnailRequest;
    std::shared_ptr<image::Image> thumbnail;
    bool sizeInit = true;
    int margin = 0;
    int spacing = 0;
    int border = 0;
    bool textInit = true;
    image::FontInfo fontInfo;
    image::FontMetrics fontMetrics;
    // Runs parallel to labels, as glyphs does once drawn.
    std::vector<int> textWidths;
    std::vector<std::vector<std::shared_ptr<image::Glyph>>> glyphs;

    // A valid future marks a request as pending. Resetting the request makes the future invalid,
    // so calling this again does nothing more.
    void cancel() {
        if (thumbnailRequest.future.valid()) {
            if (auto system = thumbnailSystem.lock()) {
                system->cancelRequests({thumbnailRequest.id});
            }
        }
        thumbnailRequest = ThumbnailRequest();
    }
};

void Button::_init(const file::FileInfo& fileInfo, const FileBrowserOptions& options,
                   const std::shared_ptr<system::Context>& context,
                   const std::shared_ptr<IWidget>& parent) {
    IButton::_init("vl::ui::ListButton", context, parent);
    // Without a role, drawEvent paints no background for an unchecked row.
    _buttonRole = ColorRole::None;
    setAcceptsKeyFocus(true);
    auto& p = *_p;
    p.fileInfo = fileInfo;
    p.options = options;
    if (context) {
        p.thumbnailSystem = context->getSystem<ThumbnailSystem>();
    }
    switch (fileInfo.getType()) {
        case file::Type::File:
            setIcon("File");
            break;
        case file::Type::Directory:
            setIcon("Directory");
            break;
    }
    const file::Path& path = fileInfo.getPath();
    p.labels.push_back(path.get(-1, file::PathType::FileName));
    // Only a range of more than one frame gets a label, so the number of labels differs between
    // rows.
    if (path.getSequence().getMin() != path.getSequence().getMax()) {
        p.labels.push_back(path.getSequenceString());
    }
    switch (fileInfo.getType()) {
        case file::Type::File:
            p.labels.push_back(path.getExtension());
            break;
        case file::Type::Directory:
            // An empty text takes the extension's place, so that size and time do not move up by
            // one index.
            p.labels.push_back(std::string());
            break;
    }
    p.labels.push_back(getSizeLabel(fileInfo.getSize()));
    p.labels.push_back(getTimeLabel(fileInfo.getTime()));
}

Button::Button()
    : _p(new Private) {}

Button::~Button() {
    _p->cancel();
}

std::shared_ptr<Button> Button::create(const file::FileInfo& fileInfo,
                                       const FileBrowserOptions& options,
                                       const std::shared_ptr<system::Context>& context,
                                       const std::shared_ptr<IWidget>& parent) {
    auto out = std::shared_ptr<Button>(new Button);
    out->_init(fileInfo, options, context, parent);
    return out;
}

const file::FileInfo& Button::getFileInfo() const {
    return _p->fileInfo;
}

const std::vector<std::string>& Button::getLabels() const {
    return _p->labels;
}

const std::vector<int>& Button::getTextWidths() const {
    return _p->textWidths;
}

// Entry i is the width for label i. The first entry must be present for the name to be drawn, but
// its width is not read.
void Button::setColumns(const std::vector<int>& value) {
    _p->columns = value;
}

bool Button::hasThumbnailRequest() const {
    return _p->thumbnailRequest.future.valid();
}

bool Button::hasThumbnail() const {
    return _p->thumbnail != nullptr;
}

void Button::tickEvent(bool parentsVisible, bool parentsEnabled, const TickEvent& event) {
    IButton::tickEvent(parentsVisible, parentsEnabled, event);
    auto& p = *_p;
    // The wait of zero seconds only polls, so a slow thumbnail does not block the interface.
    if (p.thumbnailRequest.future.valid() &&
        p.thumbnailRequest.future.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
        try {
            // get() rethrows a stored exception; the assignment is then skipped and the earlier
            // picture stays.
            p.thumbnail = p.thumbnailRequest.future.get();
        } catch (const std::exception&) {
            // A cancelled request has no answer.
        }
        p.thumbnailRequest = ThumbnailRequest();
        // The thumbnail may differ in size from the icon that was measured.
        _setSizeUpdate();
    }
}

void Button::sizeHintEvent(const SizeHintEvent& event) {
    // The old scale is saved before the base class call, which may update _displayScale; the
    // comparison below depends on it.
    const float displayScale = _displayScale;
    IButton::sizeHintEvent(event);
    auto& p = *_p;
    const bool scaleChanged = displayScale != _displayScale;
    if ((scaleChanged || p.sizeInit) && event.style) {
        p.margin = event.style->getSizeRole(SizeRole::MarginInside, _displayScale);
        p.spacing = event.style->getSizeRole(SizeRole::Spacing, _displayScale);
        p.border = event.style->getSizeRole(SizeRole::Border, _displayScale);
    }
    if ((scaleChanged || p.textInit || p.sizeInit) && event.style && event.fontSystem) {
        p.fontInfo = event.style->getFontRole(_fontRole, _displayScale);
        p.fontMetrics = event.fontSystem->getMetrics(p.fontInfo);
        p.textWidths.clear();
        for (const auto& label : p.labels) {
            p.textWidths.push_back(event.fontSystem->getSize(label, p.fontInfo, 0).w);
        }
        // The glyphs belong to the previous font info; drawEvent fetches them again when needed.
        p.glyphs.clear();
    }
    p.sizeInit = false;
    p.textInit = false;

    int w = 0;
    int h = p.labels.empty() ? 0 : p.fontMetrics.lineHeight;
    if (p.thumbnail) {
        w = p.thumbnail->getWidth();
        h = std::max(h, p.thumbnail->getHeight());
    } else if (_iconImage) {
        w = _iconImage->getWidth() + (p.labels.empty() ? 0 : p.spacing);
        h = std::max(h, _iconImage->getHeight());
    }
    // Only the picture is counted in the width, as the text widths are reported by getTextWidths.
    // The four borders match the inset of two per side in drawEvent. An icon of 20x20 with spacing
    // 5, margin 4, border 1 and a line height of 16 gives 37x32.
    _sizeHint = math::Size2i(w + p.margin * 2 + p.border * 4, h + p.margin * 2 + p.border * 4);
}

void Button::clipEvent(const math::Box2<int>& clipRect, bool clipped) {
    IButton::clipEvent(clipRect, clipped);
    auto& p = *_p;
    // Leaving the view drops the pending request and the glyphs, but keeps a thumbnail that has
    // arrived; it is drawn until the one requested on return replaces it.
    if (clipped) {
        p.cancel();
        p.thumbnailRequestNeeded = true;
        p.glyphs.clear();
    } else if (p.options.thumbnails && p.thumbnailRequestNeeded) {
        // Cleared before asking, so repeated clip events in view start one request, and a failed
        // one is retried only after the row has been clipped.
        p.thumbnailRequestNeeded = false;
        if (auto system = p.thumbnailSystem.lock()) {
            p.thumbnailRequest = system->getThumbnail(
                p.fileInfo.getPath(), p.options.thumbnailHeight, time::invalidTime, io::Options());
        }
    }
}

void Button::drawEvent(const math::Box2<int>& drawRect, const DrawEvent& event) {
    IButton::drawEvent(drawRect, event);
    auto& p = *_p;
    if (!event.render || !event.style) {
        return;
    }
    const math::Box2<int>& g = _geometry;
    const int b = p.border;
    if (hasKeyFocus()) {
        event.render->drawMesh(border(g, b * 2, 0, 8), math::Vector2i(),
                               event.style->getColorRole(ColorRole::KeyFocus));
    }
    if (_checked) {
        event.render->drawRect(g, event.style->getColorRole(_checkedRole));
    } else if (_buttonRole != ColorRole::None) {
        event.render->drawRect(g, event.style->getColorRole(_buttonRole));
    }
    if (_isPressedInside()) {
        event.render->drawRect(g, event.style->getColorRole(ColorRole::Pressed));
    } else if (_mouse.inside) {
        event.render->drawRect(g, event.style->getColorRole(ColorRole::Hover));
    }

    const math::Box2<int> g2 = g.grow(-b * 2);
    int x = g2.min.x + p.margin;
    // The maximum of a box is inclusive, hence the + 1: rows 0 to 29 have their middle at 15.
    const int c = g2.min.y + (g2.max.y - g2.min.y + 1) / 2;
    const image::Color4f color =
        event.style->getColorRole(isEnabled() ? ColorRole::Text : ColorRole::TextDisabled);
    const auto& image = p.thumbnail ? p.thumbnail : _iconImage;
    if (image) {
        const int iw = image->getWidth();
        const int ih = image->getHeight();
        event.render->drawImage(image, math::Box2<int>(x, c - ih / 2, iw, ih), color,
                                timeline::ImageOptions());
        x += iw + p.spacing;
    }
    // Total width of all columns after the name, used to place them from the right edge. With
    // columns 200, 50, 60 and 120, rest is 230; for a right edge of 799 and a margin of 4 they
    // start at 565, 615 and 675, and the last ends at 795.
    int rest = 0;
    for (size_t i = 1; i < p.columns.size(); ++i) {
        rest += p.columns[i];
    }
    p.glyphs.resize(p.labels.size());
    // Stops at the shorter list, so labels without a column are left out.
    for (size_t i = 0; i < p.labels.size() && i < p.columns.size(); ++i) {
        // An empty label has no glyphs to keep, and without the last test it would be looked up on
        // every draw.
        if (p.glyphs[i].empty() && event.fontSystem && !p.labels[i].empty()) {
            p.glyphs[i] = event.fontSystem->getGlyphs(p.labels[i], p.fontInfo);
        }
        // The vertical position is the baseline: for a middle of 15, a line height of 16 and an
        // ascender of 12 it is 15 - 8 + 12 = 19.
        event.render->drawText(
            p.glyphs[i],
            math::Vector2i(x, c - p.fontMetrics.lineHeight / 2 + p.fontMetrics.ascender), color);
        if (0 == i) {
            x = g2.max.x - p.margin - rest;
        } else {
            x += p.columns[i];
        }
    }
}

void Button::keyPressEvent(KeyEvent& event) {
    // Focus is taken and the press reported before the click, so the click's handlers run last.
    buttonKeyPress(*this, event, [this] {
        takeKeyFocus();
        if (_pressedCallback) {
            _pressedCallback();
        }
        _click();
    });
}

// Accepted without further action, since the click has already been made on the press.
void Button::keyReleaseEvent(KeyEvent& event) {
    event.accept = true;
}

} // namespace ui
} // namespace vl
