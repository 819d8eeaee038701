#pragma once

#include "app/core/timer.h"

// The GL loader's declarations come before Qt's OpenGL headers.
#include <engine/gl/GL.h>

#include <engine/core/Image.h>
#include <engine/core/Mesh.h>
#include <engine/core/ObserverValue.h>
#include <engine/core/Size.h>
#include <engine/timeline/CompareOptions.h>
#include <engine/timeline/DisplayOptions.h>
#include <engine/timeline/ImageOptions.h>
#include <engine/timeline/LUTOptions.h>
#include <engine/timeline/OCIOOptions.h>
#include <engine/timeline/Video.h>

#include <QCursor>
#include <QElapsedTimer>
#include <QImage>
#include <QOpenGLWindow>
#include <QRecursiveMutex>
#include <QRect>
#include <QStringList>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class ColourMeterDialog;
class FullScreenControls;
class MediaBase;
class QFontMetricsF;
class QDropEvent;
class QPainter;
struct SubtitleStyle;
struct WaterMark;

namespace vl {
namespace gl {
class OffscreenBuffer;
class Shader;
class VAO;
class VBO;
} // namespace gl
namespace timeline_gl {
class Render;
} // namespace timeline_gl
} // namespace vl

//! A transient message shown over the viewer.
struct OnScreenMessage {
    QString text;
    int id = 0;
    int64_t shownAt = 0;
};

//! The OpenGL window that shows the current media item (OpenGL 4.1 core). It repaints after
//! every buffer swap while the picture changes and for 5000 ms after the last change (the
//! display link, a deadline rather than a timer), measures the frame rate while playing, puts
//! the current frames on screen through the engine renderer and an offscreen buffer, and
//! paints its layers over them in one fixed order. GUI thread only.
class GLWidget : public QOpenGLWindow {
    Q_OBJECT

public:
    //! The milliseconds since the epoch, replaceable by tests.
    using Clock = std::function<int64_t()>;

    GLWidget();
    ~GLWidget() override;

    // Redraw period.
    void DisplayLinkStart(int ms);
    void DisplayLinkStop();
    bool DisplayLinkRunning();
    void RenderFrame();
    //! While vetoed, paints draw nothing and the display link stops; lifted, the viewer
    //! repaints again for 5 s, so a frame that arrived meanwhile is drawn at once.
    void SetVetoRender(bool value);
    bool GetVetoRender() const { return vetoRender; }
    void SetClock(Clock clock);
    int64_t Now() const;

    void Lock();
    void Unlock();
    void InitializeForNewMedia();
    float GetDeviceScale() const;
    void RecalcProjection();

    // Media pass.
    vl::math::Size2<int> GetRenderSize();
    //! The byte limit of the renderer's texture cache for the frames held: their own bytes.
    static size_t TextureCacheByteCount(const std::vector<vl::timeline::VideoData>& held);
    void RenderMedia(vl::image::Size const& size, bool colourManaged);
    void RenderVBOTexture(int textureId, vl::math::Size2<int>& size);
    void nornmalisePointOnMovie(float& x, float& y);
    void unNornmalisePointOnMovie(float& x, float& y);
    void UpdateAudioChannelsPeaks();
    bool BlackMagicDeviceIsValid();
    void ValidateAndCreateBlackMagicAnnotationLayer(QImage::Format format, int width, int height);
    void blackMagicOutputSizedChanged(vl::math::Size2<int> const& size);
    static std::string MeshVertexSource();
    static std::string MeshFragmentSource();

    // Repaint.
    static bool HaveVideoFrameData(std::vector<vl::timeline::VideoData>& videoData);
    //! Holds the current back end's frame now, without a repaint, so that a frame render for
    //! saving shows the frame just asked for (frame export moves from frame to frame with
    //! painting vetoed). False when the back end gives no frame.
    bool HoldCurrentFrame();
    //! What the viewer says over a frame the reader could not give: "Invalid File", and the
    //! missing file of a timeline's clip when that is why.
    QString UnreadableFrameText();
    bool FullRepaintRequired(unsigned int itemId, int frame, float xRotation, float yRotation);
    bool RecreateOverlay();
    void ResetFps();
    void UpdateFps(bool newFrame);
    float GetMeasuredFps() const { return measuredFps; }

    // Overlay layers drawn by the repaint.
    float GetCurrentTracingOpacity();
    void RenderTracingLayer(QPainter& painter, bool offscreenTarget, float opacity);
    void RenderSubtitles(QPainter& painter, SubtitleStyle const& style);
    void RenderCanvasMask(QPainter& painter);
    void RenderFPS(QPainter& painter, QString const& text);
    void RenderOnScreenMessage(QPainter& painter);
    //! Asks for the repaint that takes away the first of the shown messages whose time is up.
    void ArmMessageExpiry();
    //! Shows `text` for "onScreenMesssageTimeout" seconds in place of the messages of the same
    //! `id` (other than 0); an empty text only takes those away.
    void ShowOnScreenMessage(QString& text, int id);
    void ClearOnScreenMessages();
    void GetCanvasMaskPoints(QPointF& topLeft, QPointF& bottomRight);
    bool CheckAndUpdateScrubPreviewFrames();
    void CheckForAdditionalThumbnailRenders();

    //! The colour last read under the pointer by the colour picker.
    int pickedRed = 0;
    int pickedGreen = 0;
    int pickedBlue = 0;
    int pickedAlpha = 0;
    //! How many times the colour picker read the framebuffer; tests read it.
    int colourPickerReads = 0;
    //! The sampled block around the pointer: its side (64 at start), the pixels (RGBA, the
    //! bottom row first; null until the first sample) and the side they were read for.
    int ColourSampleBlockSize() const { return colourPickerSide; }
    const unsigned char* ColourSampleBlock() const { return colourPickerBuffer; }
    int ColourSampleBlockSide() const { return colourPickerBufferSide; }
    //! A new block side: the block is dropped and read at that side after the next repaint.
    void SetColourSampleBlockSize(int side);

    // Members read or written by the other viewer parts.
    float viewLeft = 0.0F;
    float viewRight = 1.0F;
    float viewTop = 0.0F;
    float viewBottom = 1.0F;
    bool frameShown = false;
    //! The current item's "Media error shown" line is in the engine log.
    bool mediaErrorLogged = false;
    //! The controls drawn over the viewer in full screen: made the first time the window goes
    //! full screen (MakeFullScreenControls), null until then.
    FullScreenControls* fullScreenControls = nullptr;
    //! Makes the full-screen controls once; true when this call made them.
    bool MakeFullScreenControls();
    std::vector<vl::timeline::VideoData> heldVideoData;
    int sphereViewport[4] = {0, 0, 0, 0};
    int64_t lastRenderTime = 0;
    //! When the redraw period last started (a change to what the viewer shows).
    int64_t lastChangeTime = 0;
    //! Starts of the redraw period so far, and the count the last paint saw: a paint since the
    //! last start has drawn every change its caller announced.
    uint64_t displayLinkStarts = 0;
    uint64_t startsPainted = 0;
    //! A viewer in its redraw period repaints only when what it shows may have changed: the
    //! check runs every `restingPollMs` when paused, every `playingPollMs` while playing (a new
    //! frame is drawn within that of its arrival, the player's own hand-over period), and a
    //! repaint is done at least every `restingRepaintMs` for what no check covers. Wall time,
    //! whatever the clock.
    //! Whether each buffer swap waits for the display's refresh (a hardware renderer with a
    //! swap interval): a playing item is then drawn at every swap, else only at its new frames.
    bool swapWaitsForDisplay = true;
    static constexpr int restingPollMs = 20;
    static constexpr int playingPollMs = 5;
    static constexpr int restingRepaintMs = 250;
    QTimer restingPoll;
    //! Until the first frame of an item arrives in a viewer that holds no picture, a paint only
    //! clears the viewer and `firstFramePoll` looks for the frame every `firstFramePollMs`, for
    //! at most `firstFrameWaitMs` on the viewer's clock from the first such paint
    //! (`firstFrameWaitStart`, -1 before it).
    QTimer firstFramePoll;
    int64_t firstFrameWaitStart = -1;
    static constexpr int firstFramePollMs = 2;
    static constexpr int firstFrameWaitMs = 500;
    //! Whether this paint only clears the viewer, the item's first frame being due.
    bool AwaitFirstFrame(MediaBase* back);
    //! The poll's check: a repaint once the frame is there, the item cannot give it or the
    //! wait is over, else the next check.
    void PollFirstFrame();
    //! Fires when the first shown on-screen message's time is up.
    QTimer messageExpiry;
    QElapsedTimer sinceLastPaint;
    //! True when the viewer's next repaint would draw what the last one drew.
    bool RestingPaintUnchanged();
    //! After a swap or a check: a repaint when what the viewer shows may have changed, else the
    //! next check; a new frame starts the redraw period again.
    void RepaintWhenChanged();
    bool penDown = false;
    std::vector<OnScreenMessage> onScreenMessages;

    // Input (glwidgetinput.cpp).
    void UpdateCursors();
    void leaveEvent(QEvent* event);
    QCursor colourPickerCursor = QCursor(Qt::CrossCursor);

    // Offscreen renders (glwidgetrender.cpp).
    //! The held frame at a size, RGBA 8888 with the top row first; null when nothing can be
    //! rendered or the render failed.
    QImage RenderCurrentFrameToImage(unsigned int movieId, int width, int height);
    //! The held frame at the media's size, rows in OpenGL order; empty when nothing can be
    //! rendered or the render failed.
    std::shared_ptr<vl::image::Image> RenderCurrentFrameToTlImage(unsigned int movieId);
    //! The held frame at the media's own size for a frame save, with the compare rendering when
    //! asked; null when nothing can be rendered or the render failed.
    //! The frame for a save; none when the back end's current frame is missing.
    QImage RenderCurrentFrameForSave(bool compare);
    //! The back end's current frame is one its reader could not give (a missing or unreadable
    //! file of an image sequence): the picture held is another frame's, never saved for it.
    bool CurrentFrameMissing();

    // Watermark (glwidgetoverlays.cpp).
    void RenderWaterMark(WaterMark& mark, QPainter& painter, bool onView);
    void unNornmalisePointForWatermark(float& x, float& y, bool onView);
    static QStringList WrapSubtitleParagraph(QString const& paragraph, QFontMetricsF const& metrics,
                                             double maxWidth);
    //! Whether the item gets the asset service's watermark now.
    static bool WaterMarkDue(std::string const& assetId);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void tabletEvent(QTabletEvent* event) override;
    bool event(QEvent* event) override;
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;

private slots:
    void frameSwappedUpdate();

private:
    //! For a sequence item: when the member under the playhead changed, applies its colour
    //! profile and lets the colour and masking dialogs refresh.
    void loadSequenceMemberProfile();
    void renderSphere(std::vector<vl::timeline::ImageOptions> const& imageOptions,
                      std::vector<vl::timeline::DisplayOptions> const& displayOptions,
                      vl::timeline::CompareOptions const& compareOptions,
                      vl::timeline::OCIOOptions const& ocio, vl::timeline::LUTOptions const& lut);
    //! Whether the view puts one render pixel of renderSize on each window pixel of size, at
    //! whole-pixel offsets; then position is the window position (GL's, from the bottom left)
    //! of the render's bottom-left pixel.
    bool pixelForPixel(vl::math::Size2<int> const& renderSize, vl::image::Size const& size,
                       vl::math::Vector2<int>& position) const;
    //! The frame through the buffer and the transfer, or drawn on the window itself at direct
    //! when that is given (see pixelForPixel).
    void renderNormal(vl::image::Size const& size, bool blit, vl::math::Vector2<int> const* direct,
                      std::vector<vl::timeline::ImageOptions>& imageOptions,
                      std::vector<vl::timeline::DisplayOptions>& displayOptions,
                      vl::timeline::CompareOptions const& compareOptions,
                      vl::timeline::OCIOOptions const& ocio, vl::timeline::LUTOptions const& lut);
    //! inverted: the pass turned A's rows over for the blit, which the device must not see.
    void handOffToOutputDevice(bool inverted,
                               std::vector<vl::timeline::ImageOptions> const& imageOptions,
                               std::vector<vl::timeline::DisplayOptions> displayOptions,
                               vl::timeline::CompareOptions const& compareOptions,
                               vl::timeline::OCIOOptions const& ocio,
                               vl::timeline::LUTOptions const& lut);
    void checkBlitError(const char* call);
    //! While the item's frames are incomplete: holds the playlist's still of this item and
    //! frame instead, when it has one (already colour-managed); false when it has none.
    bool substituteCachedFrame(MediaBase* back, unsigned int itemId, int frame);
    void buildOutputOverlay(bool playing, float tracingOpacity);
    //! Reads the colour under the pointer, draws the picker's readout while the picker is the
    //! tool and refreshes the colour meter when one is given.
    void paintColourPicker(ColourMeterDialog* meter);
    //! The minimal timeline's preview frame over the picture near the pointer, asking the
    //! engine for the frame under it.
    void paintScrubPreview();
    void paintSelection(QPainter& painter, unsigned int itemId);
    // The steps of a repaint, in their order.
    //! Takes the current video (and a still of B) as the held video; true for a new frame.
    bool takeVideo(MediaBase* back, unsigned int itemId, int frameIndex, bool& colourManaged);
    //! Renders the held video; a failure is logged and told once.
    void paintVideo(QPainter& painter, bool colourManaged);
    //! "Invalid File" over a frame the reader could not give.
    void paintUnreadableFrame(QPainter& painter, int frameIndex);
    //! The drawings of the frame (the settled layer redrawn when it is out of date), the
    //! tracing layer, the selection and the zoom box.
    void paintAnnotations(QPainter& painter, unsigned int itemId, int frameIndex, bool playing,
                          float tracingOpacity);
    void paintMovieMask(QPainter& painter, MediaBase* back, unsigned int itemId, int frameIndex);
    //! The compare wipe's line and its handle.
    void paintWipeLine(QPainter& painter);
    //! The watermark, the frame rate and the on-screen messages.
    void paintStatusOverlays(QPainter& painter);
    void dropUrls(QDropEvent* event);
    //! Renders the held video into a framebuffer of that size and reads it back (bottom row
    //! first); false when nothing can be rendered or the renderer failed.
    bool renderHeldVideo(unsigned int movieId, int width, int height, bool compare,
                         bool colourRange, std::vector<unsigned char>& pixels, const char* title);
    void fatalGLError(QString text);
    //! One message item in the engine log, through the main window when there is one.
    static void engineLog(const std::string& text);
    //! The same, written to the log file at once.
    static void engineLogAtOnce(const std::string& text);

    QRecursiveMutex viewerLock;
    int lockDepth = 0;
    int64_t lastFrameIndex = -1;

    std::shared_ptr<vl::timeline_gl::Render> render;
    std::shared_ptr<vl::gl::Shader> blitShader;
    std::shared_ptr<vl::gl::OffscreenBuffer> mediaBuffer;
    // The textured quad of the fallback transfer, kept between frames for its size.
    std::shared_ptr<vl::gl::VBO> quadVBO;
    std::shared_ptr<vl::gl::VAO> quadVAO;
    vl::math::Size2<int> quadSize;

    vl::geom::TriangleMesh3 sphereMesh;
    std::shared_ptr<vl::gl::VBO> sphereVBO;
    std::shared_ptr<vl::gl::VAO> sphereVAO;
    std::shared_ptr<vl::gl::Shader> sphereShader;
    std::shared_ptr<vl::gl::OffscreenBuffer> sphereBuffer;

    float overlayXRotation = 0.0F;
    float overlayYRotation = 0.0F;
    int overlayFieldOfView = 0;
    int overlayFrame = -1;
    int overlayItemId = -1;
    QImage* settledLayer = nullptr;
    QImage* activeLayer = nullptr;
    QImage* scratchLayer = nullptr;

    bool exceptionShown = false;
    std::shared_ptr<vl::observer::ValueObserver<vl::math::Size2<int>>> outputSizeObserver;
    std::shared_ptr<vl::image::Image> outputOverlay;

    int64_t displayLinkDeadline = 0;
    Timer fpsTimer;
    int framesCounted = 0;
    float measuredFps = 0.0F;
    bool vetoRender = false;
    int colourProfileSourceId = -1;

    int colourPickerSide = 64;
    int colourPickerBufferSide = 0;
    unsigned char* colourPickerBuffer = nullptr;
    //! What the last read saw: the pointer, the frames and the view rectangle.
    QPoint colourPickerLastPosition = QPoint(-1, -1);
    std::vector<vl::timeline::VideoData> colourPickerLastVideo;
    float colourPickerLastView[4] = {0.0F, 0.0F, 0.0F, 0.0F};

    QRect screenGeometry;
    bool scrubPreviewPending = false;
    int scrubPreviewItemId = -1;
    int scrubPreviewFrame = -1;

    Clock clock;
    bool fatalErrorPosted = false;
};
