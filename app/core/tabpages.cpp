#include "app/core/tabpages.h"

#include <QPointer>
#include <QStackedWidget>

namespace {

//! The page stack of the tab widget a form made last on this thread (a form makes a tab widget
//! first, then its pages in turn); null once that tab widget is gone.
thread_local QPointer<QStackedWidget> formPageStack;

} // namespace

PageStackTabWidget::PageStackTabWidget(QWidget* parent)
    : QTabWidget(parent) {
    // The tab widget's own page stack, the one child of its kind it makes.
    formPageStack = findChild<QStackedWidget*>(QString(), Qt::FindDirectChildrenOnly);
}

TabPage::TabPage()
    : QWidget(formPageStack.data()) {}
