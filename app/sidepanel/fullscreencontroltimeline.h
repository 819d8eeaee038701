#pragma once

#include <QImage>
#include <QRect>

#include <functional>
#include <vector>

class DisplayStoreEntryNote;
class FullScreenControlButton;
class QPainter;
class QSinglePointEvent;

//! The timeline of the on-viewer controls: a thin bar across the viewer above the control row
//! with the frame range, cuts, played part, in/out range, cached frames and one marker per
//! commented frame. Presses scrub, jump to a comment or grab an in/out handle.
class FullScreenControlTimeline {
public:
    FullScreenControlTimeline();
    ~FullScreenControlTimeline();
    FullScreenControlTimeline(const FullScreenControlTimeline&) = delete;
    FullScreenControlTimeline& operator=(const FullScreenControlTimeline&) = delete;

    //! The bar's rectangle: x 8 to W - 8, 15 rows from the top of the main window's strip and
    //! control bar height above the viewer's bottom.
    QRect SliderContentRect();
    //! Nothing while the main window's own timeline widget is shown.
    void Paint(QPainter& painter);
    void DrawBackGroundAndPlayPosition(QPainter& painter);
    void DrawCachedFrames(QPainter& painter);
    void DrawFrameMarkers(QPainter& painter);
    //! True when the press was taken.
    bool ButtonPressed(QSinglePointEvent* event);
    //! True while a drag takes the move.
    bool MouseMoved(QSinglePointEvent* event);
    //! Ends a handle drag; never takes the release.
    bool ButtonReleased(QSinglePointEvent* event);
    void ResetInOutHandleFlags();
    bool MulitpleNotesForFrame(std::vector<DisplayStoreEntryNote*> notes, int frame);

    //! Whether an event lies over an open menu of the controls; set by the owner.
    std::function<bool(QSinglePointEvent*)> pointerInMenu;

    bool dragging = false;
    std::vector<FullScreenControlButton*> markers;
    QImage inHandleImage;
    QImage outHandleImage;
    QImage currentFrameDot;
    QRect inHandleRect;
    QRect outHandleRect;
    bool inHandleDragging = false;
    bool outHandleDragging = false;

private:
    void deleteMarkers();
    //! The viewer's width and height.
    QSize viewerSize() const;
    //! The bar's width in pixels, W - 15, never below 0.
    int barWidth() const;
};
