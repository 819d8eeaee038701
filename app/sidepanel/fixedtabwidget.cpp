/*
 * Sizes each tab from its own text and icon, and sets up the bar to scroll when the tabs outgrow
 * it rather than squeeze or cut their labels.
 */
#include "app/sidepanel/fixedtabwidget.h"

#include <QFontMetrics>

FixedWidthTabBar::FixedWidthTabBar(QWidget* parent)
    : QTabBar(parent) {}

QSize FixedWidthTabBar::tabSizeHint(int index) const {
    // Text 60 pixels wide gives a tab of 100, or 120 with an icon.
    int width = QFontMetrics(font()).horizontalAdvance(tabText(index)) + 40;
    if (!tabIcon(index).isNull()) {
        width += 20;
    }
    return {width, QTabBar::tabSizeHint(index).height()};
}

QSize FixedWidthTabBar::minimumTabSizeHint(int index) const {
    return tabSizeHint(index);
}

FixedTabWidget::FixedTabWidget(QWidget* parent)
    : PageStackTabWidget(parent) {
    auto* bar = new FixedWidthTabBar(this);
    setTabBar(bar);
    // Set after the bar is taken: taking it applies the tab widget's own defaults.
    bar->setUsesScrollButtons(true);
    bar->setExpanding(false);
    bar->setElideMode(Qt::ElideNone);
}
