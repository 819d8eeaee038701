/*
 * Checks that ToolTipsFilter stops tool tip events and lets other events through. One test
 * installs it on a widget that counts what arrives; the other creates it through the meta-object
 * and calls eventFilter directly. Qt runs event filters before the target's event(), so a
 * swallowed event never reaches the counters.
 */
#include "engine/qt/ToolTipsFilter.h"

#include "QtTestSupport.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include <gtest/gtest.h>

using namespace vl;

// Fontconfig, which Qt loads for the widget's font, keeps its caches until the process ends;
// the leak checker of sanitizer builds leaves them out.
extern "C" const char* __lsan_default_suppressions() {
    // The leak sanitizer's runtime looks this function up by its plain name, hence the C linkage.
    // It applies to the whole test program, with one pattern per line.
    return "leak:libfontconfig.so\n";
}

namespace {

//! A widget that counts the events that reach it.
class CountingWidget : public QWidget {
public:
    int toolTips = 0;
    int mousePresses = 0;
    int keyPresses = 0;

protected:
    // Counts first, then passes each event on to QWidget, so the widget still behaves normally.
    bool event(QEvent* event) override {
        switch (event->type()) {
            case QEvent::ToolTip:
                ++toolTips;
                break;
            case QEvent::MouseButtonPress:
                ++mousePresses;
                break;
            case QEvent::KeyPress:
                ++keyPresses;
                break;
            default:
                break;
        }
        return QWidget::event(event);
    }
};

} // namespace

TEST(QtToolTipsFilter, SwallowsToolTipsOnlyWhileInstalled) {
    qt::test::app();
    CountingWidget widget;
    widget.setToolTip("tip");
    qt::ToolTipsFilter filter;
    widget.installEventFilter(&filter);

    const QPoint pos(1, 1);
    QHelpEvent toolTip(QEvent::ToolTip, pos, widget.mapToGlobal(pos));
    // sendEvent delivers synchronously and does not take ownership, so events on the stack are
    // fine and the counters are up to date on return.
    QCoreApplication::sendEvent(&widget, &toolTip);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(pos), QPointF(widget.mapToGlobal(pos)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &press);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QCoreApplication::sendEvent(&widget, &key);
    EXPECT_EQ(0, widget.toolTips);
    EXPECT_EQ(1, widget.mousePresses);
    EXPECT_EQ(1, widget.keyPresses);

    widget.removeEventFilter(&filter);
    // After removal the same kind of event must arrive, which shows that the earlier zero came
    // from the filter and not from how the event was built.
    QHelpEvent again(QEvent::ToolTip, pos, widget.mapToGlobal(pos));
    QCoreApplication::sendEvent(&widget, &again);
    EXPECT_EQ(1, widget.toolTips);
}

TEST(QtToolTipsFilter, IsMadeThroughTheMetaObject) {
    qt::test::app();
    QObject parent;
    // Works only for a constructor that is marked invokable and takes a QObject pointer; otherwise
    // the result is null. The parent owns the new object and deletes it at the end of the test.
    QObject* object = qt::ToolTipsFilter::staticMetaObject.newInstance(Q_ARG(QObject*, &parent));
    ASSERT_TRUE(qobject_cast<qt::ToolTipsFilter*>(object));
    EXPECT_EQ(&parent, object->parent());
    QHelpEvent toolTip(QEvent::ToolTip, QPoint(), QPoint());
    QEvent other(QEvent::MouseMove);
    // True means the event stops here, false that it goes on to its target.
    EXPECT_TRUE(object->eventFilter(&parent, &toolTip));
    EXPECT_FALSE(object->eventFilter(&parent, &other));
}
