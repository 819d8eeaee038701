#pragma once

#include <QObject>
#include <QPoint>
#include <QRectF>
#include <QSize>
#include <QString>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class DisplayStoreEntryBase;
class DisplayStoreEntryNote;
class DisplayStoreEntrySelect;
class GLWidget;
class QEvent;
class QImage;
class QNativeGestureEvent;
class QWheelEvent;
class QWidget;

//! A full turn in radians, in the single precision the viewer's angles have always used.
inline constexpr double ViewFullTurn = 6.2831855;

//! The application side of the viewer: owns the viewer window and its container, keeps the
//! stack of drawing tools and the zoom box, and converts between view pixels, normalised view
//! coordinates and normalised image coordinates. GUI thread only.
class ViewController : public QObject {
    Q_OBJECT

public:
    //! The value both corners of an unset zoom box lie at.
    static constexpr float ZoomBoxUnset = 9999.99F;

    ViewController();
    ~ViewController() override;

    //! Deletes the viewer window and its container, and makes new ones.
    void CreateRenderTarget();
    //! Sets the viewer window's OpenGL up while the window is not shown, as its first show does:
    //! its context made and `initializeGL` run (the renderer, the shaders), at the given size.
    //! The first show then only maps and draws it (with software OpenGL the set-up is a third
    //! of that show). Nothing once set up, nor where the platform gives the window no OpenGL.
    void SetUpRenderTargetUnshown(const QSize& size);
    GLWidget* GetRenderTarget() const { return renderTarget; }
    QWidget* GetRenderTargetWidget() const { return renderTargetWidget; }

    // Forwarded to the viewer window.
    void DisplayLinkStart();
    void DisplayLinkStop();
    bool DisplayLinkRunning();
    int64_t GetLastRenderTimer();
    //! When the viewer's redraw period last started.
    int64_t GetLastChangeTimer();
    void ClearOnScreenMessages();
    void ShowOnScreenMessage(QString& text, int id);
    void InitializeForNewMedia();

    // View and size.
    void ViewUpdated(bool resized);
    void UpdateSize();
    bool ZoomEnabled() const { return true; }
    bool ZoomBoxValid() const;
    void SetZoomBoxUnset();
    float GetFps();
    static int DistanceBetween(QPoint& a, QPoint& b);

    // Drawing tools.
    int GetCurrentDrawingTool() const;
    void SetCurrentDrawingTool(int tool);
    void PushCurrentDrawingTool(int tool);
    void PopCurrentDrawingTool();
    const std::vector<int>& GetDrawingToolStack() const { return drawingTools; }

    // Coordinate conversions, in place.
    void NormaliseOnView(float& x, float& y);
    void NormaliseOnMovie(float& x, float& y);
    void UnNormaliseOnView(float& x, float& y);
    void UnNormaliseOnMovie(float& x, float& y);
    float ConvertToPixelWidthF(int width, float scale);
    int ConvertToPixelWidth(int width, float scale);
    void GetThumbnailWidthHeight(int& width, int& height);

    // Projection.
    //! The visible range of normalised image coordinates across a view of the image.
    void CalculateProjectionImp(int viewW, int viewH, int imageW, int imageH, float& left,
                                float& right, float& top, float& bottom, bool storeUnzoomed,
                                bool applyZoom);
    //! The window projection, and the output-device and canvas projections beside it.
    void CalculateProjection(int viewW, int viewH, int imageW, int imageH, float& left,
                             float& right, float& top, float& bottom);

    //! Whether the current item is a sequence item (it has member items).
    bool CurrentItemIsSequence();

    //! The frame and duration a new annotation gets: an in/out range around the current frame
    //! covers the whole range.
    void SetFrameAndDurationWithRange(int& frame, int& duration);

    // Zoom commands.
    void ZoomIn();
    void ZoomOut();
    void ZoomReset();

    // State, in the order of the record.
    bool outputDeviceMode = false;
    int outputDeviceWidth = 0;
    int outputDeviceHeight = 0;
    float outputDeviceProjection[4] = {0.0F, 1.0F, 0.0F, 1.0F};
    float canvasProjection[4] = {0.0F, 1.0F, 0.0F, 1.0F};
    int scrubPreviewX = -1;
    int scrubPreviewFrame = -1;
    bool thumbnailMode = false;
    bool explicitSizeMode = false;
    int explicitWidth = 0;
    int explicitHeight = 0;
    std::string activeEntryId;
    QRectF zoomBox;
    double lastPanX = 0.0;
    double lastPanY = 0.0;
    QPoint previousPointerPosition;
    int64_t last360CameraSendTime = 0;
    bool pending360Send = false;
    bool wipeRotation = false;
    float lastNormalisedPointX = 0.0F;
    float lastNormalisedPointY = 0.0F;

    // Pointer input (viewcontrollerinput.cpp).
    void ProcessMouseEvent(QEvent* event);
    void ProcessMouseButtonPressEvent(QEvent* event);
    void ProcessMouseMoveEvent(QEvent* event);
    void ProcessMouseButtonReleaseEvent(QEvent* event, bool fromUser);
    void ProcessMouseWheelEvent(QWheelEvent* event);
    void ProcessGestureEvent(QNativeGestureEvent* event);
    //! The event's point on the item's image (flip and flop applied); nothing for item -1.
    void GetNormalisedPointOnMovieFromEvent(QEvent* event, float& x, float& y, unsigned int itemId);
    void GetNormalisedPointOnMovieFromEventIgnoreFlipFlop(QEvent* event, float& x, float& y,
                                                          unsigned int itemId);
    //! The pen pressure of a tablet event ("penPressureModifier" applies), else 1.
    static float EventPressure(QEvent* event);
    void Reset360CameraTimer();

    // Annotation drawing (viewcontrollerdrawing.cpp).
    //! The item and frame on screen: the current ones, or the sequence member shown and its
    //! own frame.
    static void ShownItemAndFrame(unsigned int& item, int& frame);
    //! Ends the editing of a text annotation and brings back the tool it replaced.
    void ClearActiveDisplayEntryId();
    void ClearSelectDisplayStoreEntry();
    //! Removes the selected annotation, undoably, and tells the review sync; the selection is
    //! dropped in every case.
    void RemoveSelectedAnnotation();
    //! The select tool's selection, owned; null when nothing is selected.
    DisplayStoreEntrySelect* selectEntry = nullptr;
    //! The tool that was current when the text annotation being edited was activated; -1.
    int activeEntrySavedTool = -1;

    // Frame saves and note thumbnails (viewcontrollersaveframe.cpp).
    //! The frame with all its drawings, and the drawings given (those the frame's notes hold,
    //! not owned) over them.
    QImage SaveCurrentFrame(unsigned int movieId, int frame,
                            const std::vector<DisplayStoreEntryBase*>& noteDrawings = {});
    QImage SaveFrameAndAnnotationList(unsigned int movieId, int frame,
                                      std::vector<DisplayStoreEntryBase*> annotations);
    QImage SaveCurrentFrameForCompare(unsigned int movieId);
    QImage SaveCurrentFrameForNoteThumbnail(unsigned int movieId, int frame);
    void UpdateNoteAndThumbnailForFrame(unsigned int movieId, int frame);
    bool DrawingsEnabled();
    void UpdateMireloForNoteAndAnnotations(DisplayStoreEntryNote* note);
    void UpdateMireloForNoteAndAnnotationsOnNewMedia(DisplayStoreEntryNote* note);
    void UpdateMireloForNoteAndAnnotationsCommon(DisplayStoreEntryNote* note);

    static std::shared_ptr<ViewController> instance;

private:
    // The annotation phases of a press, a move and a release; the press answers true when
    // it ended the press.
    bool annotationGatesAllow(bool press);
    bool annotationPress(QEvent* event);
    void annotationMove(QEvent* event);
    void annotationRelease(QEvent* event);
    void selectionPress(QEvent* event, float x, float y, unsigned int item, int frame);
    void wipePointer(QEvent* event, bool press);
    void record360Camera(DisplayStoreEntryBase* entry);
    void camera360Drag(QEvent* event);
    //! Moves the zoomed picture with the pointer from the last pan position to `point`
    //! (normalised view coordinates); the caller does not hold the playlist's lock.
    void panTo(unsigned int item, QPointF point);
    //! The frame image, annotations, mask, veil and watermark of a save.
    QImage composeSave(QImage frameImage, unsigned int movieId, int frame, bool annotations,
                       std::vector<DisplayStoreEntryBase*>* list, bool watermark, bool tracing);

    void zoomCommand(int which);

    std::vector<int> drawingTools;
    GLWidget* renderTarget = nullptr;
    QWidget* renderTargetWidget = nullptr;
};

//! The view controller, created on first use on the GUI thread.
ViewController* GetViewController();

//! Test only: drops the view controller with its viewer window.
void ResetViewControllerForTests();
