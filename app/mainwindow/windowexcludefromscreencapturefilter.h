#pragma once

#include <QObject>

//! Keeps every top-level window and dialog out of screen captures while the run-time setting asks
//! for it: on each Show event of such a widget the platform is told to exclude it. The event is
//! never consumed.
class WindowExcludeFromScreenCaptureFilter : public QObject {
    Q_OBJECT

public:
    explicit WindowExcludeFromScreenCaptureFilter(QObject* parent = nullptr);

    //! Installs one filter on the application object (once per application).
    static void install();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
