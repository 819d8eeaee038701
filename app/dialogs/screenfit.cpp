/*
 * An application-wide event filter waits for windows to be shown and passes each ordinary one to
 * FitWindowToScreen(), which shrinks it first and moves it second. That function can also be
 * called directly for a single window.
 */
#include "app/dialogs/screenfit.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

//! Fits each top-level window as it is shown.
class ScreenFit : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            const Qt::WindowType type = widget->windowType();
            if (widget->isWindow() && (type == Qt::Window || type == Qt::Dialog ||
                                       type == Qt::Sheet || type == Qt::Tool)) {
                FitWindowToScreen(widget);
            }
        }
        // The event is only observed; returning true would keep the show event from reaching its
        // widget.
        return false;
    }
};

} // namespace

void KeepWindowsOnScreen() {
    static ScreenFit* filter = nullptr;
    // Without an application object nothing is installed and the pointer stays null, so a later
    // call can still do it.
    if (!filter && qApp) {
        filter = new ScreenFit(qApp);
        qApp->installEventFilter(filter);
    }
}

void FitWindowToScreen(QWidget* window) {
    if (!window || !window->isWindow() ||
        (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
        return;
    }
    QScreen* screen = window->screen();
    if (!screen) {
        return;
    }
    const QRect area = screen->availableGeometry();
    // The frame's margins (the title bar, the borders) take room as well.
    const QSize margins = window->frameGeometry().size() - window->size();
    // With an area of 1920x1040 and margins of 16x39 the room is 1904x1001, so a 2000x900 window
    // becomes 1904x900. The minimum size wins over the room.
    const QSize room = (area.size() - margins).expandedTo(window->minimumSize());
    const QSize size = window->size().boundedTo(room);
    if (size != window->size()) {
        window->resize(size);
    }
    // Read again because the resize may have changed the frame.
    const QRect frame = window->frameGeometry();
    // QRect::right() is left + width - 1, hence the + 1. In an area from 0 to 1919, an 800 wide
    // frame at 1500 moves to 1120. If the frame is wider than the area, the outer max lines up the
    // left edges; the next line does the same for the top, which keeps the title bar in view.
    const int x = std::max(area.left(), std::min(frame.left(), area.right() + 1 - frame.width()));
    const int y = std::max(area.top(), std::min(frame.top(), area.bottom() + 1 - frame.height()));
    if (x != frame.left() || y != frame.top()) {
        window->move(x, y);
    }
}
