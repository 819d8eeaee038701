#pragma once

#include <QTabWidget>

class QStackedWidget;

//! A tab widget whose pages, made as `TabPage` by a form, are made inside its page stack. A
//! form makes each page of a tab widget parentless, fills it and then moves it into the tabs;
//! under the application's style sheet that move restyles every widget of the page again (each
//! combo box making its popup for it), tens of milliseconds for a large form. Made in place,
//! each widget is styled once, as it is made, and the move does nothing.
class PageStackTabWidget : public QTabWidget {
public:
    explicit PageStackTabWidget(QWidget* parent = nullptr);
};

//! A page of the `PageStackTabWidget` made last on this thread: a child of its page stack from
//! the start, which the form's `addTab` then keeps in place. Made elsewhere, it has no parent,
//! as a plain page has.
class TabPage : public QWidget {
public:
    TabPage();
};
