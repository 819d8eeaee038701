// Drawing on the loaded movie as a user does: a rectangle from the drawing-tools menu in red,
// then typed text.
#include "tests/app/mainwindow/gl/movieloadedwindow.h"

#include "app/annotations/displaystore.h"
#include "app/annotations/displaystoreentry.h"
#include "app/session/vexa.h"

#include "ui_mainwindow.h"
#include "tests/app/session/vexasentrecorder.h"

#include <QMenu>
#include <QTest>
#include <QToolButton>

namespace {

using movieloaded::MovieLoadedWindow;
using movieloaded::settle;
using movieloaded::waitFor;

//! Reddish pixels of the shot inside the rectangle.
int redPixels(const QImage& shot, const QRect& area) {
    int count = 0;
    for (int y = std::max(0, area.top()); y <= std::min(shot.height() - 1, area.bottom()); ++y) {
        for (int x = std::max(0, area.left()); x <= std::min(shot.width() - 1, area.right()); ++x) {
            const QColor c = shot.pixelColor(x, y);
            count += c.red() > 180 && c.green() < 80 && c.blue() < 80 ? 1 : 0;
        }
    }
    return count;
}

TEST_F(MovieLoadedWindow, ARedRectangleAndTypedTextAppearOnTheViewer) {
    VexaSentRecorder sent;
    QMenu* tools = window->ui->drawingToolsToolButton->menu();
    ASSERT_TRUE(tools);
    QAction* rectangle = nullptr;
    for (QAction* entry : tools->actions()) {
        rectangle = entry->text() == "Rectangle" ? entry : rectangle;
    }
    ASSERT_TRUE(rectangle);
    rectangle->trigger();
    EXPECT_EQ(DrawingToolRectangle, GetViewController()->GetCurrentDrawingTool());
    window->currentColorHasChanged(QColor(255, 0, 0));
    // As the host of a sync session: the finished rectangle reaches the other players.
    GetVexa()->inSession = true;
    GetVexa()->owner = true;

    // Over the white quarter at the bottom right of the picture.
    const QPoint from(viewer->width() * 60 / 100, viewer->height() * 60 / 100);
    const QPoint to(viewer->width() * 75 / 100, viewer->height() * 72 / 100);
    QTest::mousePress(viewer, Qt::LeftButton, Qt::NoModifier, from);
    for (int step = 1; step <= 10; ++step) {
        QTest::mouseMove(viewer, from + (to - from) * step / 10);
    }
    QTest::mouseRelease(viewer, Qt::LeftButton, Qt::NoModifier, to);
    DisplayStore* store = GetDisplayStore();
    ASSERT_EQ(1U, store->entries.size());
    auto* square = dynamic_cast<DisplayStoreEntrySquare*>(store->entries[0]);
    ASSERT_TRUE(square);
    EXPECT_EQ(255, square->r);
    EXPECT_EQ(0, square->g);
    ASSERT_EQ(1U, sent.texts.size());
    EXPECT_EQ("SquareV2", sent.message(0).command);
    EXPECT_EQ(square->id, sent.message(0).commandId);

    window->ui->actionText->trigger();
    const QPoint textAt(viewer->width() * 55 / 100, viewer->height() * 85 / 100);
    QTest::mouseClick(viewer, Qt::LeftButton, Qt::NoModifier, textAt);
    ASSERT_TRUE(waitFor([&] { return window->ui->hiddenTextEdit->hasFocus(); }, 5000));
    QTest::keyClicks(window->ui->hiddenTextEdit, "Hello");
    DisplayStoreEntryScreenNote* note = nullptr;
    for (DisplayStoreEntryBase* entry : store->entries) {
        note = note ? note : dynamic_cast<DisplayStoreEntryScreenNote*>(entry);
    }
    ASSERT_TRUE(note);
    EXPECT_EQ("Hello", note->text);
    EXPECT_EQ(255, note->r);
    settle(300);

    const QImage shot = screenshot("mainwindow_drawing_rectangle_and_text.png");
    const QPoint origin = viewer->mapToGlobal(QPoint(0, 0)) - window->mapToGlobal(QPoint(0, 0));
    const QPoint a = origin + from;
    const QPoint b = origin + to;
    // The top and left edges of the rectangle are red; its inside stays white.
    EXPECT_GT(redPixels(shot, QRect(a.x() + 10, a.y() - 4, b.x() - a.x() - 20, 9)), 20);
    EXPECT_GT(redPixels(shot, QRect(a.x() - 4, a.y() + 10, 9, b.y() - a.y() - 20)), 20);
    const QPoint middle = (a + b) / 2;
    EXPECT_EQ(0, redPixels(shot, QRect(middle.x() - 5, middle.y() - 5, 10, 10)));
    // The text stands to the right of where it was placed.
    const QPoint t = origin + textAt;
    EXPECT_GT(redPixels(shot, QRect(t.x() - 10, t.y() - 30, 160, 60)), 20);
}

} // namespace
