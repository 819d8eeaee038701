/*
 * Keeps the items in a list and runs one routine, doLayout, both to measure and to place them.
 * heightForWidth runs it as a dry run and setGeometry runs it for real, so the height promised to
 * the parent matches the lines drawn.
 */
#include "app/dialogs/flowlayout.h"

#include <QWidget>

#include <algorithm>

FlowLayout::FlowLayout(QWidget* parent, int margin, int horizontalSpacing, int verticalSpacing)
    : QLayout(parent)
    , hSpace(horizontalSpacing)
    , vSpace(verticalSpacing) {
    setContentsMargins(margin, margin, margin, margin);
}

FlowLayout::FlowLayout(int margin, int horizontalSpacing, int verticalSpacing)
    : FlowLayout(nullptr, margin, horizontalSpacing, verticalSpacing) {}

FlowLayout::~FlowLayout() {
    clear();
}

void FlowLayout::clear() {
    // takeAt returns null once the list is empty, which ends the loop. Each item leaves the list
    // before its widget is deleted; an item without a widget gives null, which delete accepts.
    while (QLayoutItem* item = takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

void FlowLayout::addItem(QLayoutItem* item) {
    items.append(item);
}

QLayoutItem* FlowLayout::takeAt(int index) {
    if (index < 0 || index >= items.size()) {
        return nullptr;
    }
    QLayoutItem* item = items.takeAt(index);
    invalidate();
    return item;
}

int FlowLayout::heightForWidth(int width) const {
    return doLayout(QRect(0, 0, width, 0), true);
}

QSize FlowLayout::minimumSize() const {
    QSize size;
    for (const QLayoutItem* item : items) {
        size = size.expandedTo(item->minimumSize());
    }
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

void FlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    doLayout(rect, false);
}

int FlowLayout::doLayout(const QRect& rect, bool testOnly) const {
    const QMargins margins = contentsMargins();
    const QRect area =
        rect.adjusted(margins.left(), margins.top(), -margins.right(), -margins.bottom());
    int x = area.x();
    int y = area.y();
    int lineHeight = 0;
    for (QLayoutItem* item : items) {
        // Hidden items take neither room nor spacing.
        if (item->widget() && !item->widget()->isVisibleTo(parentWidget())) {
            continue;
        }
        const QSize hint = item->sizeHint();
        int nextX = x + hint.width() + hSpace;
        // The spacing after an item does not count against the edge. In an area 100 wide with
        // spacing 10, items of width 40 end at 40, 90 and 140, so the third wraps. The test of
        // `lineHeight` keeps an item wider than the area on a line it starts, instead of moving it
        // down once more.
        if (nextX - hSpace > area.right() + 1 && lineHeight > 0) {
            x = area.x();
            y += lineHeight + vSpace;
            nextX = x + hint.width() + hSpace;
            lineHeight = 0;
        }
        if (!testOnly) {
            item->setGeometry(QRect(QPoint(x, y), hint));
        }
        x = nextX;
        lineHeight = std::max(lineHeight, hint.height());
    }
    // The start of `rect` is taken off, so this is a height and not a bottom edge.
    return y + lineHeight - rect.y() + margins.bottom();
}
