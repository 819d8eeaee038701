#pragma once

#include "app/core/tabpages.h"

#include <QTabBar>

//! A tab bar whose tabs are as wide as their text needs: the text's advance in the bar's font
//! plus 40 pixels, and 20 more for a tab with an icon. Style sheets and eliding leave it alone.
class FixedWidthTabBar : public QTabBar {
    Q_OBJECT

public:
    explicit FixedWidthTabBar(QWidget* parent = nullptr);

protected:
    QSize tabSizeHint(int index) const override;
    QSize minimumTabSizeHint(int index) const override;
};

//! A tab widget on a `FixedWidthTabBar` (scroll buttons, not expanding, no eliding), whose
//! `TabPage`s are made in place.
class FixedTabWidget : public PageStackTabWidget {
    Q_OBJECT

public:
    explicit FixedTabWidget(QWidget* parent = nullptr);
};
