#pragma once

#include <QTabBar>
#include <QTabWidget>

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

//! A tab widget on a `FixedWidthTabBar` (scroll buttons, not expanding, no eliding).
class FixedTabWidget : public QTabWidget {
    Q_OBJECT

public:
    explicit FixedTabWidget(QWidget* parent = nullptr);
};
