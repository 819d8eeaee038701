#include "app/core/tabpages.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

//! Counts the parent and style changes a widget is given.
class Changes : public QObject {
public:
    int parent = 0;
    int style = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        parent += QEvent::ParentChange == event->type() ? 1 : 0;
        style += QEvent::StyleChange == event->type() ? 1 : 0;
        return false;
    }
};

// A form's pages, made as a form makes them, under a style sheet of the application's and one of
// the window's: each page is a child of the tab widget's page stack from the start, so joining
// the tabs neither moves it nor restyles what it holds (a combo box would make its popup then).
TEST(TabPages, AFormsPagesAreMadeInTheirTabWidgetAndJoinItWithoutARestyle) {
    const QString appSheet = qApp->styleSheet();
    qApp->setStyleSheet("QLineEdit { background-color: #2d2d2d }");
    QWidget window;
    window.setStyleSheet("QSlider::groove:horizontal { height: 2px }");
    auto* tabs = new PageStackTabWidget(&window);
    Changes changes;
    std::vector<QWidget*> pages;
    for (const char* name : {"first", "second"}) {
        auto* page = new TabPage();
        auto* combo = new QComboBox(page);
        (new QVBoxLayout(page))->addWidget(combo);
        page->installEventFilter(&changes);
        combo->installEventFilter(&changes);
        tabs->addTab(page, name);
        pages.push_back(page);
    }
    EXPECT_EQ(0, changes.parent);
    EXPECT_EQ(0, changes.style);
    ASSERT_EQ(2, tabs->count());
    EXPECT_EQ(pages[0], tabs->widget(0));
    EXPECT_EQ(pages[1], tabs->widget(1));
    EXPECT_TRUE(qobject_cast<QStackedWidget*>(pages[1]->parentWidget()));
    EXPECT_EQ(pages[0], tabs->currentWidget());

    // Once its tab widget is gone, a page is made without a parent, as a plain page is.
    delete tabs;
    TabPage alone;
    EXPECT_EQ(nullptr, alone.parentWidget());
    qApp->setStyleSheet(appSheet);
}

} // namespace
