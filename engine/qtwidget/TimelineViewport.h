#pragma once

#include "engine/qtwidget/ContainerWidget.h"

#include "engine/timeline/BackgroundOptions.h"
#include "engine/timeline/CompareOptions.h"
#include "engine/timeline/DisplayOptions.h"
#include "engine/timeline/ImageOptions.h"
#include "engine/timeline/LUTOptions.h"
#include "engine/timeline/OCIOOptions.h"

#include "engine/core/Color.h"
#include "engine/core/Image.h"
#include "engine/core/Vector.h"

#include <QSharedPointer>

#include <memory>
#include <vector>

namespace vl {
namespace qt {
class TimelinePlayer;
} // namespace qt

namespace timelineui {
class TimelineViewport;
} // namespace timelineui

namespace qtwidget {

//! The toolkit timeline viewport in a Qt window. The slots forward to the hosted viewport; its
//! compare, view and frame-view callbacks and its frames-per-second, dropped-frame and
//! colour-picker values come back as the signals (the picker signal carries the first colour
//! of each new list).
class TimelineViewport : public ContainerWidget {
    Q_OBJECT

public:
    TimelineViewport(const std::shared_ptr<ui::Style>&, const std::shared_ptr<system::Context>&,
                     QWidget* parent = nullptr);
    ~TimelineViewport() override;

    image::PixelType colorBuffer() const;
    const math::Vector2i& viewPos() const;
    double viewZoom() const;
    bool hasFrameView() const;
    double getFPS() const;
    size_t getDroppedFrames() const;

Q_SIGNALS:
    void compareOptionsChanged(const vl::timeline::CompareOptions&);
    void viewPosAndZoomChanged(const vl::math::Vector2i&, double);
    void frameViewChanged(bool);
    void fpsChanged(double);
    void droppedFramesChanged(size_t);
    void colorPickerChanged(const vl::image::Color4f&);

public Q_SLOTS:
    void setOCIOOptions(const timeline::OCIOOptions&);
    void setLUTOptions(const timeline::LUTOptions&);
    void setImageOptions(const std::vector<timeline::ImageOptions>&);
    void setDisplayOptions(const std::vector<timeline::DisplayOptions>&);
    void setCompareOptions(const timeline::CompareOptions&);
    void setBackgroundOptions(const timeline::BackgroundOptions&);
    void setColorBuffer(image::PixelType);
    void setPlayer(const QSharedPointer<qt::TimelinePlayer>&);
    void setViewPosAndZoom(const vl::math::Vector2i&, double);
    void setViewZoom(double, const vl::math::Vector2i& focus = vl::math::Vector2i());
    void setFrameView(bool);
    void viewZoom1To1();
    void viewZoomIn();
    void viewZoomOut();

private:
    struct Private;
    std::unique_ptr<Private> _p;
};

} // namespace qtwidget
} // namespace vl
