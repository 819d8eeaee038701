// The overlay layers the repaint calls. Until the viewer's overlays are built they do the
// least: no tracing veil, subtitles, canvas mask or frame-rate box is drawn, on-screen
// messages are shown as plain text until their time-out, and no offscreen renders are made.
#include "app/viewer/glwidget.h"

#include "app/core/applicationstate.h"
#include "app/viewer/subtitlestyle.h"

#include <QPainter>

float GLWidget::GetCurrentTracingOpacity() {
    return 0.0F;
}

void GLWidget::RenderTracingLayer(QPainter&, bool, float) {}

void GLWidget::RenderSubtitles(QPainter&, SubtitleStyle const&) {}

void GLWidget::RenderCanvasMask(QPainter&) {}

void GLWidget::RenderFPS(QPainter&, QString const&) {}

void GLWidget::ShowOnScreenMessage(QString& text, int id) {
    const int timeout = GetApplicationState()->onScreenMesssageTimeout;
    if (timeout <= 0) {
        return;
    }
    if (id != 0) {
        for (auto i = onScreenMessages.begin(); i != onScreenMessages.end();) {
            i = i->id == id ? onScreenMessages.erase(i) : i + 1;
        }
    }
    onScreenMessages.push_back(OnScreenMessage{text, id, Now()});
    DisplayLinkStart(5000);
}

void GLWidget::ClearOnScreenMessages() {
    onScreenMessages.clear();
}

void GLWidget::RenderOnScreenMessage(QPainter& painter) {
    const int64_t timeout =
        static_cast<int64_t>(GetApplicationState()->onScreenMesssageTimeout) * 1000;
    const int64_t now = Now();
    for (auto i = onScreenMessages.begin(); i != onScreenMessages.end();) {
        i = now - i->shownAt >= timeout ? onScreenMessages.erase(i) : i + 1;
    }
    painter.setPen(Qt::white);
    // Qt uploads its glyphs with the default row alignment, which the renderer changes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    int y = height() - 20;
    for (auto i = onScreenMessages.rbegin(); i != onScreenMessages.rend(); ++i) {
        painter.drawText(20, y, i->text);
        y -= painter.fontMetrics().height();
    }
}

void GLWidget::GetCanvasMaskPoints(QPointF& topLeft, QPointF& bottomRight) {
    topLeft = QPointF(0.0, 0.0);
    bottomRight = QPointF(width(), height());
}

void GLWidget::CheckAndUpdateScrubPreviewFrames() {}

void GLWidget::CheckForAdditionalThumbnailRenders() {}
