#pragma once

#include "engine/ui/IWidget.h"

#include "engine/timeline/BackgroundOptions.h"
#include "engine/timeline/CompareOptions.h"
#include "engine/timeline/DisplayOptions.h"
#include "engine/timeline/ImageOptions.h"
#include "engine/timeline/LUTOptions.h"
#include "engine/timeline/OCIOOptions.h"

#include "engine/core/Image.h"
#include "engine/core/ObserverList.h"
#include "engine/core/ObserverValue.h"

#include <functional>

namespace vl {
namespace timeline {
class Player;
} // namespace timeline

namespace timelineui {

//! Shows the current video of a player with the viewing options: colour management, LUT,
//! image and display options, comparison and background. The videos are rendered into an
//! offscreen buffer of the widget only when something changed; every draw shows the buffer.
//!
//! Input: the wheel zooms about the cursor (Ctrl+wheel steps the player one frame per notch),
//! Ctrl+drag pans, Alt+drag moves the wipe centre, the keys "0", "=" and "-" zoom and
//! Backspace frames the video again.
class TimelineViewport : public ui::IWidget {
protected:
    void _init(const std::shared_ptr<system::Context>&, const std::shared_ptr<IWidget>& parent);

    TimelineViewport();

public:
    ~TimelineViewport() override;

    static std::shared_ptr<TimelineViewport>
    create(const std::shared_ptr<system::Context>&,
           const std::shared_ptr<IWidget>& parent = nullptr);

    //! Option setters: a value equal to the stored one changes nothing; a new one renders.
    void setOCIOOptions(const timeline::OCIOOptions&);
    void setLUTOptions(const timeline::LUTOptions&);
    void setImageOptions(const std::vector<timeline::ImageOptions>&);
    void setDisplayOptions(const std::vector<timeline::DisplayOptions>&);
    //! Does not call the compare callback.
    void setCompareOptions(const timeline::CompareOptions&);
    void setBackgroundOptions(const timeline::BackgroundOptions&);
    //! Called when a drag moves the wipe centre.
    void setCompareCallback(const std::function<void(const timeline::CompareOptions&)>&);

    image::PixelType getColorBuffer() const;
    std::shared_ptr<observer::IValue<image::PixelType>> observeColorBuffer() const;
    void setColorBuffer(image::PixelType);

    void setPlayer(const std::shared_ptr<timeline::Player>&);

    //! The pixel offset of the render-space origin inside the widget and the widget pixels per
    //! render pixel. A zoom that is not above 0 or not finite is ignored.
    const math::Vector2i& getViewPos() const;
    double getViewZoom() const;
    void setViewPosAndZoom(const math::Vector2i&, double);
    //! Zooms about a point of the widget.
    void setViewZoom(double, const math::Vector2i& focus = math::Vector2i());

    //! While on, every draw fits the video into the widget; any view change turns it off.
    bool hasFrameView() const;
    std::shared_ptr<observer::IValue<bool>> observeFrameView() const;
    void setFrameView(bool);
    void setFrameViewCallback(const std::function<void(bool)>&);

    void viewZoom1To1();
    void viewZoomIn();
    void viewZoomOut();
    void setViewPosAndZoomCallback(const std::function<void(const math::Vector2i&, double)>&);

    //! Video frames per second over the last second or more.
    double getFPS() const;
    std::shared_ptr<observer::IValue<double>> observeFPS() const;

    //! Jumps of more than one frame between rendered frames since playback started.
    size_t getDroppedFrames() const;
    std::shared_ptr<observer::IValue<size_t>> observeDroppedFrames() const;

    //! Window positions whose colours are read from the buffer at the next draw.
    void setColorPickers(const std::vector<math::Vector2i>&);
    std::shared_ptr<observer::IList<image::Color4f>> observeColorPickers() const;

    void setGeometry(const math::Box2<int>&) override;
    void sizeHintEvent(const ui::SizeHintEvent&) override;
    void drawEvent(const math::Box2<int>&, const ui::DrawEvent&) override;
    void mouseMoveEvent(ui::MouseMoveEvent&) override;
    void mousePressEvent(ui::MouseClickEvent&) override;
    void mouseReleaseEvent(ui::MouseClickEvent&) override;
    void scrollEvent(ui::ScrollEvent&) override;
    void keyPressEvent(ui::KeyEvent&) override;
    void keyReleaseEvent(ui::KeyEvent&) override;

protected:
    void _releaseMouse() override;

private:
    math::Size2i _getRenderSize() const;
    math::Vector2i _getViewportCenter() const;
    void _frameView();
    void _droppedFramesUpdate(const opentime::RationalTime&);
    void _setView(const math::Vector2i&, double);

    struct Private;
    std::unique_ptr<Private> _p;
};

} // namespace timelineui
} // namespace vl
