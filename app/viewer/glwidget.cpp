#include "app/viewer/glwidget.h"

#include "app/annotations/displaystore.h"
#include "app/core/applicationstate.h"
#include "app/dialogs/messageboxes.h"
#include "app/mainwindow/mainwindow.h"
#include "app/media/mediabase.h"
#include "app/media/mediacontroller.h"
#include "app/media/sphere360.h"
#include "app/media/vlrcontroller.h"
#include "app/output/outputdevicecontroller.h"
#include "app/sidepanel/fullscreencontrols.h"
#include "app/viewer/viewcontroller.h"

#include <engine/core/Log.h>
#include <engine/device/OutputDevice.h>
#include <engine/gl/GL.h>
#include <engine/gl/Init.h>
#include <engine/gl/Mesh.h>
#include <engine/gl/OffscreenBuffer.h>
#include <engine/gl/Shader.h>
#include <engine/gl/Texture.h>
#include <engine/timeline_gl/Render.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdlib>

GLWidget::GLWidget()
    : QOpenGLWindow(QOpenGLWindow::NoPartialUpdate, nullptr) {
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setRedBufferSize(8);
    format.setGreenBufferSize(8);
    format.setBlueBufferSize(8);
    format.setAlphaBufferSize(8);
    setFormat(format);
    connect(this, &QOpenGLWindow::frameSwapped, this, &GLWidget::frameSwappedUpdate);
    messageExpiry.setSingleShot(true);
    connect(&messageExpiry, &QTimer::timeout, this, [this] { DisplayLinkStart(5000); });
    firstFramePoll.setSingleShot(true);
    firstFramePoll.setInterval(firstFramePollMs);
    connect(&firstFramePoll, &QTimer::timeout, this, &GLWidget::PollFirstFrame);
    restingPoll.setSingleShot(true);
    restingPoll.setInterval(restingPollMs);
    connect(&restingPoll, &QTimer::timeout, this, [this] {
        if (!vetoRender) {
            RepaintWhenChanged();
        }
    });
    ResetFps();
    // The pipette's tip is the picture's centre, the hot spot that (-1, -1) gives.
    const QPixmap picker(":/Resources/colour_picker.png");
    if (!picker.isNull()) {
        colourPickerCursor = QCursor(picker, -1, -1);
    }
    outputSizeObserver = vl::observer::ValueObserver<vl::math::Size2<int>>::create(
        GetOutputDeviceController()->GetOutputDevice()->observeSize(),
        [this](const vl::math::Size2<int>& size) { blackMagicOutputSizedChanged(size); });
}

void GLWidget::engineLog(const std::string& text) {
    if (MainWindow* window = getMainWindow()) {
        window->vlrLogMessage(text);
    } else if (auto context = GetVlrController()->GetContext()) {
        if (auto log = context->getSystem<vl::log::System>()) {
            log->print("Mirelo Player", text);
        }
    }
}

void GLWidget::engineLogAtOnce(const std::string& text) {
    engineLog(text);
    // The log publishes its queue from its tick, every 100 ms once the event loop runs again;
    // published now, the line is in the log file when the frame it reports is on screen.
    if (auto context = GetVlrController()->GetContext()) {
        if (auto log = context->getSystem<vl::log::System>()) {
            log->tick();
        }
    }
}

GLWidget::~GLWidget() {
    engineLog(QString("Killing GLWidget with lockcount %1").arg(lockDepth).toStdString());
    delete fullScreenControls;
    fullScreenControls = nullptr;
    delete settledLayer;
    delete activeLayer;
    delete scratchLayer;
    settledLayer = activeLayer = scratchLayer = nullptr;
    std::free(colourPickerBuffer);
    colourPickerBuffer = nullptr;
    // The GL objects belong to the window's context: release them with it current.
    if (context() && isValid()) {
        makeCurrent();
        render.reset();
        blitShader.reset();
        mediaBuffer.reset();
        quadVAO.reset();
        quadVBO.reset();
        sphereVAO.reset();
        sphereVBO.reset();
        sphereShader.reset();
        sphereBuffer.reset();
        doneCurrent();
    }
}

void GLWidget::SetClock(Clock value) {
    clock = std::move(value);
}

int64_t GLWidget::Now() const {
    return clock ? clock() : QDateTime::currentMSecsSinceEpoch();
}

void GLWidget::DisplayLinkStart(int ms) {
    lastChangeTime = Now();
    displayLinkDeadline = lastChangeTime + ms;
    ++displayLinkStarts;
    update();
}

void GLWidget::DisplayLinkStop() {
    displayLinkDeadline = Now();
}

bool GLWidget::DisplayLinkRunning() {
    return Now() < displayLinkDeadline;
}

void GLWidget::SetVetoRender(bool value) {
    const bool lifted = vetoRender && !value;
    vetoRender = value;
    // A paint asked for while the veto held (a media loading) drew nothing and asked for no
    // other; without a new one the media's first frame waited for the main window's fallback
    // render, half a second or more later.
    if (lifted) {
        DisplayLinkStart(5000);
    }
}

void GLWidget::RenderFrame() {
    update();
}

void GLWidget::Lock() {
    viewerLock.lock();
    ++lockDepth;
}

void GLWidget::Unlock() {
    --lockDepth;
    viewerLock.unlock();
}

void GLWidget::InitializeForNewMedia() {
    colourProfileSourceId = -1;
    frameShown = false;
    mediaErrorLogged = false;
    firstFrameWaitStart = -1;
}

float GLWidget::GetDeviceScale() const {
    return static_cast<float>(devicePixelRatio());
}

void GLWidget::fatalGLError(QString text) {
    vetoRender = true;
    QString title = tr("OpenGL Error");
    MessageBoxes::SingleButtonMessageBox(title, text, false);
    if (MainWindow* window = getMainWindow()) {
        window->shutDownWithoutConformation();
    }
    // Never end the process inside a GL callback: the event loop ends with the error code.
    if (!fatalErrorPosted) {
        fatalErrorPosted = true;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [] { QCoreApplication::exit(-1); }, Qt::QueuedConnection);
    }
}

void GLWidget::initializeGL() {
    GLint major = -1;
    GLint minor = -1;
    if (vl::gl::initGLAD() != 0) {
        glGetIntegerv(GL_MAJOR_VERSION, &major);
        glGetIntegerv(GL_MINOR_VERSION, &minor);
    }
    engineLog(QString::asprintf("Got OpenGL version %d.%d\n", major, minor).toStdString());
    if (major < 4 || (4 == major && minor < 1)) {
        fatalGLError(tr("The OpenGL version installed does not meet minimum requirements. At least "
                        "OpenGL version %1 is required.")
                         .arg(QString::asprintf("%d.%d", 4, 1)));
        return;
    }
    lastRenderTime = Now();
    swapWaitsForDisplay = !vl::gl::isSoftwareRenderer() && context()->format().swapInterval() >= 1;
    render = vl::timeline_gl::Render::create(GetVlrController()->GetContext());
    blitShader = vl::gl::Shader::create(MeshVertexSource(), MeshFragmentSource());
    settledLayer = nullptr;
    activeLayer = nullptr;
    // The sphere of the 360-degree view and its shader are made by its first render.
    if (QScreen* s = screen()) {
        screenGeometry = s->geometry();
    }
}

bool GLWidget::MakeFullScreenControls() {
    if (fullScreenControls) {
        return false;
    }
    fullScreenControls = new FullScreenControls(this);
    return true;
}

void GLWidget::resizeGL(int, int) {
    DisplayLinkStart(5000);
}

void GLWidget::frameSwappedUpdate() {
    if (vetoRender) {
        return;
    }
    RepaintWhenChanged();
}

void GLWidget::RepaintWhenChanged() {
    if (firstFramePoll.isActive()) {
        // The poll repaints once the first frame is there.
        return;
    }
    MediaController* media = GetMediaController();
    bool playing = false;
    if (media->HasMedia()) {
        MediaBase* back = media->currentMedia;
        if (back->Media_GetCurrentFrameIndex() != lastFrameIndex) {
            DisplayLinkStart(5000);
            return;
        }
        // A playing item keeps the redraw period going; the picture changes with its frames.
        playing = !(back->Media_GetPlaySpeed() == 0.0);
        if (playing && swapWaitsForDisplay) {
            // Each swap waits for the display's refresh: drawn at every swap, a new frame meets
            // the first refresh after it arrives.
            DisplayLinkStart(5000);
            return;
        }
        if (playing) {
            displayLinkDeadline = std::max(displayLinkDeadline, Now() + 5000);
        }
    }
    if (!DisplayLinkRunning()) {
        return;
    }
    // On an unchanged picture, paused or between two frames of a playing item whose swaps do
    // not wait for the display (software OpenGL, no vertical sync), the next repaint waits
    // until something may have changed: every swap drew the same picture again, as fast as
    // the machine allowed, and with software OpenGL every repaint holds the GUI thread for
    // milliseconds.
    if (RestingPaintUnchanged()) {
        restingPoll.start(playing ? playingPollMs : restingPollMs);
        return;
    }
    update();
}

void GLWidget::ResetFps() {
    fpsTimer.stop();
    framesCounted = 0;
    measuredFps = 0.0F;
}

void GLWidget::UpdateFps(bool newFrame) {
    MediaBase* media = GetMediaController()->currentMedia;
    if (!media || media->Media_GetPlaySpeed() == 0.0) {
        ResetFps();
        return;
    }
    if (fpsTimer.isStopped()) {
        fpsTimer.start();
    }
    if (!newFrame) {
        return;
    }
    ++framesCounted;
    if (fpsTimer.getElapsedTimeInSec() > 1.0) {
        // The cap uses the magnitude of the speed, so reverse playback shows a positive rate.
        const float limit = static_cast<float>(media->Media_GetTargetFramesPerSecond() *
                                               std::fabs(media->Media_GetPlaySpeed()));
        const float count = static_cast<float>(framesCounted);
        measuredFps = count <= limit ? count : limit;
        framesCounted = 0;
        fpsTimer.start();
    }
}

void GLWidget::RecalcProjection() {
    const float before[4] = {viewLeft, viewRight, viewTop, viewBottom};
    if (!GetMediaController()->HasMedia()) {
        viewLeft = 0.0F;
        viewRight = 1.0F;
        viewTop = 0.0F;
        viewBottom = 1.0F;
    } else {
        const vl::math::Size2<int> renderSize = GetRenderSize();
        if (0 == renderSize.w || 0 == renderSize.h) {
            return;
        }
        const QSize windowSize = geometry().size();
        GetViewController()->CalculateProjection(windowSize.width(), windowSize.height(),
                                                 renderSize.w, renderSize.h, viewLeft, viewRight,
                                                 viewTop, viewBottom);
    }
    if (before[0] != viewLeft || before[1] != viewRight || before[2] != viewTop ||
        before[3] != viewBottom) {
        DisplayStore* store = GetDisplayStore();
        store->ClearCachedPaths();
        store->changed = true;
        store->ClearAllActiveEntries();
    }
}

bool GLWidget::HaveVideoFrameData(std::vector<vl::timeline::VideoData>& videoData) {
    if (videoData.empty()) {
        return false;
    }
    for (const auto& video : videoData) {
        if (video.layers.empty()) {
            return false;
        }
        for (const auto& layer : video.layers) {
            if (!layer.image) {
                return false;
            }
        }
    }
    return true;
}
