/*
 * Watches the Show events of the whole application through one filter object that the application
 * owns.
 */
#include "app/mainwindow/windowexcludefromscreencapturefilter.h"

#include "app/core/applicationstate.h"
#include "app/core/platform.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

WindowExcludeFromScreenCaptureFilter::WindowExcludeFromScreenCaptureFilter(QObject* parent)
    : QObject(parent) {
    setObjectName("WindowExcludeFromScreenCaptureFilter");
}

void WindowExcludeFromScreenCaptureFilter::install() {
    QCoreApplication* app = QCoreApplication::instance();
    // The filter is made as a direct child of the application, so finding one there means that an
    // earlier call installed it.
    if (!app || app->findChild<WindowExcludeFromScreenCaptureFilter*>(QString(),
                                                                      Qt::FindDirectChildrenOnly)) {
        return;
    }
    app->installEventFilter(new WindowExcludeFromScreenCaptureFilter(app));
}

bool WindowExcludeFromScreenCaptureFilter::eventFilter(QObject* watched, QEvent* event) {
    if (QEvent::Show == event->type() && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        const Qt::WindowType type = widget->windowType();
        // Popups, tool windows and tooltips have window types of their own and are passed over.
        // The setting is read at each Show, so a change reaches a window when it is next shown.
        if ((Qt::Window == type || Qt::Dialog == type) &&
            GetApplicationState()->excludeWindowsFromScreenCapture) {
            setWindowExcludedForScreenCapture(widget, true);
        }
    }
    return QObject::eventFilter(watched, event);
}
