/*
 * Hosts a toolkit widget in a ContainerWidget under a real Qt window and checks painting, size
 * hints, mouse input and keys. The fixture builds the parent, the container and a FillWidget, then
 * waits until the tree has been laid out and drawn. The tests send Qt events to the container and
 * read what FillWidget recorded, or grab the framebuffer and compare pixels. A key that the hosted
 * widget refuses goes on to KeyParent, so the two key lists together show where it ended. A change
 * that should show in the picture needs a settle() before the check.
 */
#include "engine/qtwidget/ContainerWidget.h"

#include "QtWidgetTestSupport.h"

#include "engine/ui/IWidget.h"
#include "engine/ui/Style.h"

#include "engine/timeline/IRender.h"

#include "engine/io/System.h"

#include <QDir>
#include <QImage>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace vl;
using mirelo::test::qtwidget::app;

namespace {

//! Fills its geometry with one colour and records the input it receives.
class FillWidget : public ui::IWidget {
protected:
    FillWidget() = default;

public:
    static std::shared_ptr<FillWidget> create(const image::Color4f& color,
                                              const std::shared_ptr<system::Context>& context) {
        // The constructor is protected, so std::make_shared cannot reach it; _init() has to follow
        // before the widget is used.
        auto out = std::shared_ptr<FillWidget>(new FillWidget);
        out->_init("FillWidget", context, nullptr);
        out->color = color;
        out->_setMouseHover(true);
        out->_setMousePress(true, -1, -1);
        return out;
    }

    void sizeHintEvent(const ui::SizeHintEvent& event) override {
        IWidget::sizeHintEvent(event);
        // Set after the base call so that this fixed size stands. It differs from the container's
        // 300 x 40, so a hint cannot be mistaken for the geometry.
        _sizeHint = math::Size2i(200, 60);
    }

    void drawEvent(const math::Box2<int>& drawRect, const ui::DrawEvent& event) override {
        IWidget::drawEvent(drawRect, event);
        event.render->drawRect(getGeometry(), color);
        if (bottom.a > 0.F) {
            const auto& g = getGeometry();
            // The middle is rounded up: with 40 rows starting at 0 the second colour begins at row
            // 20 and rows 0 to 19 keep the first.
            event.render->drawRect(
                math::Box2<int>(math::Vector2i(g.min.x, (g.min.y + g.max.y + 1) / 2), g.max),
                bottom);
        }
        // Tests compare this count before and after a wait to tell whether the tree was drawn
        // again.
        ++draws;
    }

    void mouseMoveEvent(ui::MouseMoveEvent& event) override {
        IWidget::mouseMoveEvent(event);
        lastMove = event.pos;
    }

    void mousePressEvent(ui::MouseClickEvent& event) override {
        IWidget::mousePressEvent(event);
        ++presses;
        lastButton = event.button;
    }

    void keyPressEvent(ui::KeyEvent& event) override {
        // Recorded before the answer is given, so a refused key appears here as well as in the
        // parent's list.
        keys.push_back(event.key);
        event.accept = acceptKeys;
    }

    image::Color4f color;
    //! Fills the lower half when not transparent.
    image::Color4f bottom = image::Color4f(0.F, 0.F, 0.F, 0.F);
    int draws = 0;
    int presses = 0;
    // Starts at a value that neither tested button gives (0 for left, -1 for right), so an
    // untouched field cannot pass for a press.
    int lastButton = -2;
    math::Vector2<int> lastMove;
    std::vector<ui::Key> keys;
    bool acceptKeys = true;
};

} // namespace

namespace {

//! Records the keys that reach it, as the Qt parent of a container.
class KeyParent : public QWidget {
public:
    std::vector<int> keys;

protected:
    // The base class would ignore the event; without that call it stays accepted and goes no
    // further up.
    void keyPressEvent(QKeyEvent* event) override { keys.push_back(event->key()); }
};

class ContainerWidgetTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Tested before the application, the context and the window are built, since those need
        // the display.
        if (qgetenv("DISPLAY").isEmpty()) {
            MIRELO_SKIP_MISSING() << "The container needs a display (Xvfb) for OpenGL";
        }
        app();
        context = system::Context::create();
        io::init(context);
        style = ui::Style::create(context);
        parent = std::make_unique<KeyParent>();
        parent->resize(300, 40);
        container = new qtwidget::ContainerWidget(style, context, parent.get());
        container->resize(300, 40);
        widget = FillWidget::create(image::Color4f(1.F, 0.F, 0.F, 1.F), context);
        container->setWidget(widget);
        parent->show();
        // A fatal failure here keeps the test body from running against a window that never
        // appeared.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(parent.get()));
        settle();
    }

    // GoogleTest calls this even when SetUp() stopped early; resetting an empty pointer does
    // nothing.
    void TearDown() override {
        // The parent goes first and deletes the container with it, while the style and context the
        // container was built from still exist.
        parent.reset();
        widget.reset();
        style.reset();
        context.reset();
    }

    //! Lets the container's timer run the passes and paint.
    void settle() {
        // Twenty waits of 10 ms, about 200 ms in all, with Qt's event loop running so that timers
        // can fire.
        for (int i = 0; i < 20; ++i) {
            QTest::qWait(10);
        }
    }

    std::shared_ptr<system::Context> context;
    std::shared_ptr<ui::Style> style;
    std::unique_ptr<KeyParent> parent;
    // Owned by the parent under Qt's parent-child rule, so it must not be deleted here or used
    // once the parent is reset.
    qtwidget::ContainerWidget* container = nullptr;
    std::shared_ptr<FillWidget> widget;
};

} // namespace

TEST_F(ContainerWidgetTest, ShowsTheHostedTreeFromItsTopLeftCorner) {
    EXPECT_GT(widget->draws, 0);
    // The hosted widget gets the container's whole size, not its own 200 x 60 hint.
    EXPECT_EQ(math::Box2<int>(0, 0, 300, 40), widget->getGeometry());
    const QImage image = container->grabFramebuffer();
    // A grabbed framebuffer is measured in device pixels, so this size holds at a scale factor of
    // 1.
    ASSERT_EQ(QSize(300, 40), image.size());
    EXPECT_EQ(QColor(255, 0, 0), image.pixelColor(0, 0));
    EXPECT_EQ(QColor(255, 0, 0), image.pixelColor(299, 39));
    QDir().mkpath(MIRELO_TEST_OUTPUT);
    image.save(QString(MIRELO_TEST_OUTPUT) + "/container_red.png");

    // Only the hosted widget's own redraw request repaints the tree.
    const int draws = widget->draws;
    settle();
    EXPECT_EQ(draws, widget->draws);
    // The picture is upright: the toolkit's top rows are the widget's top rows.
    widget->bottom = image::Color4f(0.F, 0.F, 1.F, 1.F);
    // Writing the plain field above asks for nothing; the changed role is what makes the widget
    // request a redraw.
    widget->setBackgroundRole(ui::ColorRole::Window);
    settle();
    EXPECT_GT(widget->draws, draws);
    const QImage halves = container->grabFramebuffer();
    // Rows 19 and 20 lie on either side of the split. An upside-down picture would already fail at
    // row 0, which would be blue.
    EXPECT_EQ(QColor(255, 0, 0), halves.pixelColor(150, 0));
    EXPECT_EQ(QColor(255, 0, 0), halves.pixelColor(150, 19));
    EXPECT_EQ(QColor(0, 0, 255), halves.pixelColor(150, 20));
    EXPECT_EQ(QColor(0, 0, 255), halves.pixelColor(150, 39));
    halves.save(QString(MIRELO_TEST_OUTPUT) + "/container_halves.png");
}

TEST_F(ContainerWidgetTest, SizeHintsComeFromTheHostedWidget) {
    EXPECT_EQ(QSize(200, 60), container->sizeHint());
    EXPECT_EQ(QSize(200, 60), container->minimumSizeHint());
    container->setWidget(nullptr);
    EXPECT_FALSE(container->getWidget());
    // The test still holds the widget, so this shows that the link to the old parent is cut rather
    // than the widget destroyed.
    EXPECT_FALSE(widget->getParent().lock());
    EXPECT_EQ(QSize(1, 1), container->sizeHint());
}

TEST_F(ContainerWidgetTest, PassesMouseInput) {
    // Positions are rounded, halves away from zero.
    QMouseEvent move(QEvent::MouseMove, QPointF(10.5, 3.2), QPointF(10.5, 3.2), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(container, &move);
    // 10.5 becomes 11 and 3.2 becomes 3; cutting off the fraction would give 10 for x.
    EXPECT_EQ(math::Vector2i(11, 3), widget->lastMove);
    QTest::mousePress(container, Qt::LeftButton, Qt::NoModifier, QPoint(10, 3));
    QTest::mouseRelease(container, Qt::LeftButton, Qt::NoModifier, QPoint(10, 3));
    EXPECT_EQ(1, widget->presses);
    EXPECT_EQ(0, widget->lastButton);
    QTest::mousePress(container, Qt::RightButton, Qt::NoModifier, QPoint(12, 3));
    QTest::mouseRelease(container, Qt::RightButton, Qt::NoModifier, QPoint(12, 3));
    EXPECT_EQ(2, widget->presses);
    EXPECT_EQ(-1, widget->lastButton);

    // Without input nothing reaches the toolkit and the widget takes no focus.
    container->setInputEnabled(false);
    EXPECT_FALSE(container->isInputEnabled());
    EXPECT_EQ(Qt::NoFocus, container->focusPolicy());
    EXPECT_FALSE(container->hasMouseTracking());
    QTest::mousePress(container, Qt::LeftButton, Qt::NoModifier, QPoint(20, 3));
    EXPECT_EQ(2, widget->presses);
    container->setInputEnabled(true);
    EXPECT_EQ(Qt::StrongFocus, container->focusPolicy());
}

TEST_F(ContainerWidgetTest, ConvertsKeysAndPassesOnThoseTheToolkitRefuses) {
    container->setFocus();
    // The toolkit keeps a key focus apart from Qt's. The container needs the one and the hosted
    // widget the other for a key to arrive.
    widget->takeKeyFocus();
    QTest::keyClick(container, Qt::Key_A);
    QTest::keyClick(container, Qt::Key_BracketLeft);
    QTest::keyClick(container, Qt::Key_F5);
    QTest::keyClick(container, Qt::Key_5);
    QTest::keyClick(container, Qt::Key_Enter);
    QTest::keyClick(container, Qt::Key_Return);
    // Return and the keypad's Enter are two keys in Qt but one in the toolkit, so six clicks end
    // in two equal entries.
    EXPECT_EQ((std::vector<ui::Key>{ui::Key::A, ui::Key::LeftBracket, ui::Key::F5, ui::Key::_5,
                                    ui::Key::Enter, ui::Key::Enter}),
              widget->keys);
    EXPECT_TRUE(parent->keys.empty());
    widget->acceptKeys = false;
    QTest::keyClick(container, Qt::Key_B);
    EXPECT_EQ((std::vector<int>{Qt::Key_B}), parent->keys);
    const size_t count = widget->keys.size();
    container->setInputEnabled(false);
    QTest::keyClick(container, Qt::Key_C);
    // B was seen by the widget and refused; C, sent with input off, never reaches it and goes
    // straight to the parent.
    EXPECT_EQ(count, widget->keys.size());
    EXPECT_EQ((std::vector<int>{Qt::Key_B, Qt::Key_C}), parent->keys);
}
