#include "engine/ui/GridLayout.h"

#include <algorithm>
#include <map>
#include <vector>

namespace vl {
namespace ui {

namespace {

struct Cell {
    int row = 0;
    int column = 0;
};

//! The measures of the rows or the columns: their sizes, whether they hold a visible widget
//! and whether one of those expands.
struct Lines {
    std::vector<int> sizes;
    std::vector<bool> visible;
    std::vector<bool> stretch;

    int visibleCount() const {
        return static_cast<int>(std::count(visible.begin(), visible.end(), true));
    }
    int stretchCount() const {
        return static_cast<int>(std::count(stretch.begin(), stretch.end(), true));
    }
    int total() const {
        int out = 0;
        for (const int size : sizes) {
            out += size;
        }
        return out;
    }
    //! The size hint along this axis without the margins.
    int hint(int spacing) const {
        const int count = visibleCount();
        return total() + (count > 0 ? (count - 1) * spacing : 0);
    }
};

} // namespace

struct GridLayout::Private {
    std::map<std::shared_ptr<IWidget>, Cell> gridPos;
    SizeRole marginRole = SizeRole::None;
    SizeRole spacingRole = SizeRole::Spacing;
    bool sizeChanged = true;
    int margin = 0;
    int spacing = 0;

    Lines rows() const {
        Lines out;
        for (const auto& [widget, cell] : gridPos) {
            grow(out, cell.row);
            if (widget->isVisible(false)) {
                out.sizes[cell.row] = std::max(out.sizes[cell.row], widget->getSizeHint().h);
                out.visible[cell.row] = true;
                if (Stretch::Expanding == widget->getVStretch()) {
                    out.stretch[cell.row] = true;
                }
            }
        }
        return out;
    }

    Lines columns() const {
        Lines out;
        for (const auto& [widget, cell] : gridPos) {
            grow(out, cell.column);
            if (widget->isVisible(false)) {
                out.sizes[cell.column] = std::max(out.sizes[cell.column], widget->getSizeHint().w);
                out.visible[cell.column] = true;
                if (Stretch::Expanding == widget->getHStretch()) {
                    out.stretch[cell.column] = true;
                }
            }
        }
        return out;
    }

    static void grow(Lines& lines, int index) {
        const size_t size = static_cast<size_t>(index) + 1;
        if (lines.sizes.size() < size) {
            lines.sizes.resize(size, 0);
            lines.visible.resize(size, false);
            lines.stretch.resize(size, false);
        }
    }

    //! Hands the room left in "length" to the stretching lines, and returns where each line
    //! starts from "start".
    std::vector<int> place(Lines& lines, int start, int length) const {
        const int stretchCount = lines.stretchCount();
        if (stretchCount > 0) {
            const int count = lines.visibleCount();
            const int extra =
                (length - (count > 0 ? (count - 1) * spacing : 0) - lines.total()) / stretchCount;
            for (size_t i = 0; i < lines.sizes.size(); ++i) {
                if (lines.stretch[i]) {
                    lines.sizes[i] += extra;
                }
            }
        }
        std::vector<int> out(lines.sizes.size(), start);
        int pos = start;
        for (size_t i = 0; i < lines.sizes.size(); ++i) {
            out[i] = pos;
            if (lines.visible[i]) {
                pos += lines.sizes[i] + spacing;
            }
        }
        return out;
    }
};

void GridLayout::_init(const std::shared_ptr<system::Context>& context,
                       const std::shared_ptr<IWidget>& parent) {
    IWidget::_init("vl::ui::GridLayout", context, parent);
}

GridLayout::GridLayout()
    : _p(new Private) {}

GridLayout::~GridLayout() {}

std::shared_ptr<GridLayout> GridLayout::create(const std::shared_ptr<system::Context>& context,
                                               const std::shared_ptr<IWidget>& parent) {
    auto out = std::shared_ptr<GridLayout>(new GridLayout);
    out->_init(context, parent);
    return out;
}

void GridLayout::setGridPos(const std::shared_ptr<IWidget>& widget, int row, int column) {
    _p->gridPos[widget] = Cell{row, column};
    _setSizeUpdate();
}

void GridLayout::setMarginRole(SizeRole value) {
    if (value == _p->marginRole) {
        return;
    }
    _p->marginRole = value;
    _p->sizeChanged = true;
    _setSizeUpdate();
}

void GridLayout::setSpacingRole(SizeRole value) {
    if (value == _p->spacingRole) {
        return;
    }
    _p->spacingRole = value;
    _p->sizeChanged = true;
    _setSizeUpdate();
}

void GridLayout::setGeometry(const math::Box2<int>& value) {
    IWidget::setGeometry(value);
    auto& p = *_p;
    const math::Box2<int> inner = value.grow(-p.margin);
    Lines rows = p.rows();
    Lines columns = p.columns();
    const std::vector<int> tops = p.place(rows, inner.min.y, inner.getHeight());
    const std::vector<int> lefts = p.place(columns, inner.min.x, inner.getWidth());
    // The map may lose entries while the children take their geometry.
    const auto gridPos = p.gridPos;
    for (const auto& [widget, cell] : gridPos) {
        const math::Box2<int> box(lefts[cell.column], tops[cell.row], columns.sizes[cell.column],
                                  rows.sizes[cell.row]);
        widget->setGeometry(align(box, widget->getSizeHint(), widget->getHStretch(),
                                  widget->getVStretch(), widget->getHAlign(), widget->getVAlign()));
    }
}

void GridLayout::sizeHintEvent(const SizeHintEvent& event) {
    const float displayScale = _displayScale;
    IWidget::sizeHintEvent(event);
    auto& p = *_p;
    if ((displayScale != _displayScale || p.sizeChanged) && event.style) {
        p.margin = event.style->getSizeRole(p.marginRole, _displayScale);
        p.spacing = event.style->getSizeRole(p.spacingRole, _displayScale);
        p.sizeChanged = false;
    }
    _sizeHint = math::Size2i(p.columns().hint(p.spacing) + p.margin * 2,
                             p.rows().hint(p.spacing) + p.margin * 2);
}

void GridLayout::childRemovedEvent(const ChildEvent& event) {
    IWidget::childRemovedEvent(event);
    const auto i = _p->gridPos.find(event.child);
    if (i != _p->gridPos.end()) {
        _p->gridPos.erase(i);
    }
    _setSizeUpdate();
}

} // namespace ui
} // namespace vl
