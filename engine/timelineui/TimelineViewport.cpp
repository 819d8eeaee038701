/*
 * Shows the player's current video in a widget, with panning, zooming, a wipe comparison and
 * colour picking. Setters, player observers and mouse input store their state in Private, set
 * doRender and ask for a redraw; drawEvent then renders the picture into an offscreen buffer and
 * draws that buffer into the window. When doRender is not set, the existing buffer is drawn again
 * without rendering the video. While frame view is on, each draw first fits the picture to the
 * widget, so a change of position or zoom by the user has to turn frame view off. The observable
 * values are created in _init, which create() runs before handing out the widget.
 */
#include "engine/timelineui/TimelineViewport.h"

#include "engine/timeline/IRender.h"
#include "engine/timeline/Player.h"

#include "engine/gl/GL.h"
#include "engine/gl/OffscreenBuffer.h"

#include "engine/core/Context.h"
#include "engine/core/Matrix.h"
#include "engine/core/Mesh.h"
#include "engine/core/Time.h"

#include <cmath>

namespace vl {
namespace timelineui {

namespace {

enum class ViewportMouseMode { None, Pan, Wipe };

// Rejects zero, negative, infinite and NaN values. This keeps viewZoom usable as a divisor in
// setViewZoom and in the wipe calculation.
bool isValidZoom(double value) {
    return std::isfinite(value) && value > 0.0;
}

} // namespace

struct TimelineViewport::Private {
    timeline::CompareOptions compareOptions;
    std::function<void(const timeline::CompareOptions&)> compareCallback;
    timeline::OCIOOptions ocioOptions;
    timeline::LUTOptions lutOptions;
    std::vector<timeline::ImageOptions> imageOptions;
    std::vector<timeline::DisplayOptions> displayOptions;
    timeline::BackgroundOptions backgroundOptions;
    std::shared_ptr<observer::Value<image::PixelType>> colorBuffer;
    std::shared_ptr<timeline::Player> player;
    std::vector<timeline::VideoData> videoData;
    // The offset of the picture's origin from the widget's corner, in widget pixels; it is not
    // scaled by the zoom.
    math::Vector2i viewPos;
    double viewZoom = 1.0;
    std::shared_ptr<observer::Value<bool>> frameView;
    std::function<void(bool)> frameViewCallback;
    std::function<void(const math::Vector2i&, double)> viewPosAndZoomCallback;
    std::shared_ptr<observer::Value<double>> fps;
    system::Context::Clock::time_point fpsTimer;
    // Video updates counted since fpsTimer; both are restarted together.
    size_t fpsFrameCount = 0;
    std::shared_ptr<observer::Value<size_t>> droppedFrames;
    // Makes the next rendered frame with a valid time the new starting point for counting dropped
    // frames.
    bool droppedFramesInit = true;
    double droppedFramesLast = 0.0;
    std::vector<math::Vector2i> colorPickers;
    std::shared_ptr<observer::List<image::Color4f>> colorPickerColors;
    // Set when the buffer's content is out of date. A redraw request alone does not render the
    // picture again, so changes to what the buffer shows must set this as well.
    bool doRender = false;
    std::shared_ptr<gl::OffscreenBuffer> buffer;
    ViewportMouseMode mouseMode = ViewportMouseMode::None;
    // The view position when a pan began; the pan adds the whole mouse distance to it.
    math::Vector2i viewPosMousePress;
    std::shared_ptr<observer::ValueObserver<timeline::Playback>> playbackObserver;
    std::shared_ptr<observer::ListObserver<timeline::VideoData>> videoDataObserver;
};

void TimelineViewport::_init(const std::shared_ptr<system::Context>& context,
                             const std::shared_ptr<IWidget>& parent) {
    IWidget::_init("vl::ui::TimelineViewport", context, parent);
    setStretch(ui::Stretch::Expanding, ui::Stretch::Expanding);
    _setMouseHover(true);
    _setMousePress(true, -1, -1);
    auto& p = *_p;
    p.colorBuffer = observer::Value<image::PixelType>::create(image::PixelType::RGBA_U8);
    // Frame view starts on, so the first picture is fitted without any call from outside.
    p.frameView = observer::Value<bool>::create(true);
    p.fps = observer::Value<double>::create(0.0);
    p.droppedFrames = observer::Value<size_t>::create(0);
    p.colorPickerColors = observer::List<image::Color4f>::create();
}

TimelineViewport::TimelineViewport()
    : _p(new Private) {}

TimelineViewport::~TimelineViewport() {}

std::shared_ptr<TimelineViewport>
TimelineViewport::create(const std::shared_ptr<system::Context>& context,
                         const std::shared_ptr<IWidget>& parent) {
    auto out = std::shared_ptr<TimelineViewport>(new TimelineViewport);
    out->_init(context, parent);
    return out;
}

namespace {

// Lets the option setters ignore a value equal to the stored one, so that setting the same options
// again does not cause a render.
template <typename T>
bool storeIfChanged(T& stored, const T& value) {
    if (value == stored) {
        return false;
    }
    stored = value;
    return true;
}

} // namespace

void TimelineViewport::setOCIOOptions(const timeline::OCIOOptions& value) {
    if (storeIfChanged(_p->ocioOptions, value)) {
        _p->doRender = true;
        _setDrawUpdate();
    }
}

void TimelineViewport::setLUTOptions(const timeline::LUTOptions& value) {
    if (storeIfChanged(_p->lutOptions, value)) {
        _p->doRender = true;
        _setDrawUpdate();
    }
}

void TimelineViewport::setImageOptions(const std::vector<timeline::ImageOptions>& value) {
    if (storeIfChanged(_p->imageOptions, value)) {
        _p->doRender = true;
        _setDrawUpdate();
    }
}

void TimelineViewport::setDisplayOptions(const std::vector<timeline::DisplayOptions>& value) {
    if (storeIfChanged(_p->displayOptions, value)) {
        _p->doRender = true;
        _setDrawUpdate();
    }
}

void TimelineViewport::setCompareOptions(const timeline::CompareOptions& value) {
    if (storeIfChanged(_p->compareOptions, value)) {
        _p->doRender = true;
        _setDrawUpdate();
    }
}

void TimelineViewport::setBackgroundOptions(const timeline::BackgroundOptions& value) {
    if (storeIfChanged(_p->backgroundOptions, value)) {
        _p->doRender = true;
        _setDrawUpdate();
    }
}

void TimelineViewport::setCompareCallback(
    const std::function<void(const timeline::CompareOptions&)>& value) {
    _p->compareCallback = value;
}

image::PixelType TimelineViewport::getColorBuffer() const {
    return _p->colorBuffer->get();
}

std::shared_ptr<observer::IValue<image::PixelType>> TimelineViewport::observeColorBuffer() const {
    return _p->colorBuffer;
}

// The buffer is not replaced here: the next draw passes the new pixel type to gl::doCreate, which
// decides whether a new buffer is needed.
void TimelineViewport::setColorBuffer(image::PixelType value) {
    if (_p->colorBuffer->setIfChanged(value)) {
        _p->doRender = true;
        _setDrawUpdate();
    }
}

// Restarts the frame rate and dropped frame counts, then moves the observers to the new player. A
// null player is allowed and clears the picture. The widget must already be owned by a shared
// pointer, because shared_from_this is used.
void TimelineViewport::setPlayer(const std::shared_ptr<timeline::Player>& value) {
    auto& p = *_p;
    p.fpsTimer = system::Context::now();
    p.fpsFrameCount = 0;
    p.fps->setIfChanged(0.0);
    p.droppedFrames->setIfChanged(0);
    p.droppedFramesInit = true;

    // The old observers go before the player is replaced, so no callback of the previous player
    // can write into the state that was just reset.
    p.playbackObserver.reset();
    p.videoDataObserver.reset();

    p.player = value;

    if (p.player) {
        // The callbacks hold the widget weakly. The widget owns the observers, so a shared pointer
        // captured here would form a cycle and keep the widget alive.
        std::weak_ptr<TimelineViewport> weak(
            std::static_pointer_cast<TimelineViewport>(shared_from_this()));
        p.playbackObserver = observer::ValueObserver<timeline::Playback>::create(
            p.player->observePlayback(), [weak](timeline::Playback value) {
                auto widget = weak.lock();
                if (!widget) {
                    return;
                }
                switch (value) {
                    case timeline::Playback::Forward:
                    case timeline::Playback::Reverse:
                        // Time spent stopped would otherwise count towards the measured interval
                        // and lower the first frame rate after playback starts. Other playback
                        // values leave the last measured rate in place.
                        widget->_p->fpsTimer = system::Context::now();
                        widget->_p->fpsFrameCount = 0;
                        widget->_p->droppedFramesInit = true;
                        break;
                    default:
                        break;
                }
            });
        p.videoDataObserver = observer::ListObserver<timeline::VideoData>::create(
            p.player->observeCurrentVideo(), [weak](const std::vector<timeline::VideoData>& value) {
                auto widget = weak.lock();
                if (!widget) {
                    return;
                }
                auto& p = *widget->_p;
                p.videoData = value;
                ++p.fpsFrameCount;
                const auto now = system::Context::now();
                const double elapsed =
                    std::chrono::duration_cast<std::chrono::nanoseconds>(now - p.fpsTimer).count() /
                    1000000000.0;
                // The rate is an average over at least a second, published only when such an
                // interval is full: 30 updates in 1.25 seconds give 24. The timer and the count
                // then start again.
                if (elapsed > 1.0) {
                    p.fps->setIfChanged(p.fpsFrameCount / elapsed);
                    p.fpsTimer = now;
                    p.fpsFrameCount = 0;
                }
                p.doRender = true;
                widget->_setDrawUpdate();
            });
    } else if (!p.videoData.empty()) {
        // No observer is left to replace the last frames, so they are removed here and the next
        // render shows just the background.
        p.videoData.clear();
        p.doRender = true;
        _setDrawUpdate();
    }
}

const math::Vector2i& TimelineViewport::getViewPos() const {
    return _p->viewPos;
}

double TimelineViewport::getViewZoom() const {
    return _p->viewZoom;
}

// The common path for a view chosen from outside or by zooming. Callers check the zoom first,
// since nothing is checked here. The view callback runs before the frame view callback.
void TimelineViewport::_setView(const math::Vector2i& pos, double zoom) {
    auto& p = *_p;
    p.viewPos = pos;
    p.viewZoom = zoom;
    p.doRender = true;
    _setDrawUpdate();
    if (p.viewPosAndZoomCallback) {
        p.viewPosAndZoomCallback(p.viewPos, p.viewZoom);
    }
    // Without this, the next drawEvent would fit the picture again and overwrite the position and
    // zoom just set.
    setFrameView(false);
}

// An invalid zoom or an unchanged view returns early, with no redraw and no callback.
void TimelineViewport::setViewPosAndZoom(const math::Vector2i& pos, double zoom) {
    if (!isValidZoom(zoom) || (pos == _p->viewPos && zoom == _p->viewZoom)) {
        return;
    }
    _setView(pos, zoom);
}

// Zooms while keeping the picture point under focus in place; focus is relative to the widget's
// corner, not to the window.
void TimelineViewport::setViewZoom(double zoom, const math::Vector2i& focus) {
    auto& p = *_p;
    if (!isValidZoom(zoom)) {
        return;
    }
    const double ratio = zoom / p.viewZoom;
    // The distance from the focus to the picture's origin grows with the zoom. With focus 100,
    // position 20 and a zoom from 1 to 2, the new position is 100 + (20 - 100) * 2 = -60. The
    // picture point under the focus is 80 both before, (100 - 20) / 1, and after, (100 + 60) / 2.
    const math::Vector2i pos(static_cast<int>(focus.x + (p.viewPos.x - focus.x) * ratio),
                             static_cast<int>(focus.y + (p.viewPos.y - focus.y) * ratio));
    if (pos == p.viewPos && zoom == p.viewZoom) {
        return;
    }
    _setView(pos, zoom);
}

bool TimelineViewport::hasFrameView() const {
    return _p->frameView->get();
}

std::shared_ptr<observer::IValue<bool>> TimelineViewport::observeFrameView() const {
    return _p->frameView;
}

// Turning this on does not compute the view; the fitting happens in the next drawEvent. An
// unchanged value returns before the callback, so a callback that sets the same value again does
// not loop.
void TimelineViewport::setFrameView(bool value) {
    auto& p = *_p;
    if (!p.frameView->setIfChanged(value)) {
        return;
    }
    if (p.frameViewCallback) {
        p.frameViewCallback(value);
    }
    p.doRender = true;
    _setDrawUpdate();
}

void TimelineViewport::setFrameViewCallback(const std::function<void(bool)>& value) {
    _p->frameViewCallback = value;
}

void TimelineViewport::viewZoom1To1() {
    setViewZoom(1.0, _getViewportCenter());
}

// Zooms about the middle of the widget, unlike the keys and the wheel, which zoom about the mouse.
void TimelineViewport::viewZoomIn() {
    setViewZoom(_p->viewZoom * 2.0, _getViewportCenter());
}

void TimelineViewport::viewZoomOut() {
    setViewZoom(_p->viewZoom * .5, _getViewportCenter());
}

void TimelineViewport::setViewPosAndZoomCallback(
    const std::function<void(const math::Vector2i&, double)>& value) {
    _p->viewPosAndZoomCallback = value;
}

double TimelineViewport::getFPS() const {
    return _p->fps->get();
}

std::shared_ptr<observer::IValue<double>> TimelineViewport::observeFPS() const {
    return _p->fps;
}

size_t TimelineViewport::getDroppedFrames() const {
    return _p->droppedFrames->get();
}

std::shared_ptr<observer::IValue<size_t>> TimelineViewport::observeDroppedFrames() const {
    return _p->droppedFrames;
}

void TimelineViewport::setColorPickers(const std::vector<math::Vector2i>& value) {
    if (storeIfChanged(_p->colorPickers, value)) {
        // Only a redraw is needed, as the colours are read from the buffer already rendered.
        _setDrawUpdate();
    }
}

std::shared_ptr<observer::IList<image::Color4f>> TimelineViewport::observeColorPickers() const {
    return _p->colorPickerColors;
}

void TimelineViewport::setGeometry(const math::Box2<int>& value) {
    // The comparison has to come before the base class call, which is given the new geometry to
    // take over.
    const bool changed = value != _geometry;
    IWidget::setGeometry(value);
    if (changed) {
        _p->doRender = true;
    }
}

void TimelineViewport::sizeHintEvent(const ui::SizeHintEvent& event) {
    IWidget::sizeHintEvent(event);
    const int size =
        event.style ? event.style->getSizeRole(ui::SizeRole::ScrollArea, _displayScale) : 0;
    _sizeHint = math::Size2i(size, size);
}

void TimelineViewport::drawEvent(const math::Box2<int>& drawRect, const ui::DrawEvent& event) {
    IWidget::drawEvent(drawRect, event);
    auto& p = *_p;
    if (p.frameView->get()) {
        // Must run before the render below, which uses viewPos and viewZoom. It does not set
        // doRender itself: the changes that affect the fit, namely geometry, video, compare
        // options and frame view, already do so.
        _frameView();
    }
    const math::Size2i size = _geometry.getSize();
    if (p.doRender && event.render) {
        // Cleared before the work starts, so a render that throws is logged once and not repeated
        // on every draw until something changes again.
        p.doRender = false;
        try {
            // These objects enclose the offscreen pass, which changes the size, viewport, clipping
            // and transform of the shared renderer. They are destroyed on leaving the try block,
            // also by an exception, and so before the buffer is drawn into the window.
            const timeline::ViewportState viewportState(event.render);
            const timeline::ClipRectEnabledState clipRectEnabledState(event.render);
            const timeline::ClipRectState clipRectState(event.render);
            const timeline::TransformState transformState(event.render);
            const timeline::RenderSizeState renderSizeState(event.render);

            gl::OffscreenBufferOptions options;
            options.colorPixelType = p.colorBuffer->get();
            if (!p.displayOptions.empty()) {
                options.colorFiltering = p.displayOptions.front().imageFilters;
            }
            options.depthBits = gl::OffscreenDepth::_24;
            options.stencilBits = gl::OffscreenStencil::_8;
            // The buffer is kept between renders and is created again only when gl::doCreate asks
            // for it, given the current size and options.
            if (gl::doCreate(p.buffer, size, options)) {
                p.buffer = gl::OffscreenBuffer::create(size, options);
            }
            if (p.buffer) {
                // Drawing goes to the buffer as long as this object lives, so it must outlast the
                // calls below.
                const gl::OffscreenBufferBinding binding(p.buffer);
                event.render->setRenderSize(size);
                event.render->setViewport(math::Box2<int>(0, 0, size.w, size.h));
                event.render->setClipRectEnabled(false);
                event.render->clearViewport(image::Color4f(0.F, 0.F, 0.F, 1.F));
                event.render->setOCIOOptions(p.ocioOptions);
                event.render->setLUTOptions(p.lutOptions);
                const auto ortho = math::orthographic(0.F, static_cast<float>(size.w), 0.F,
                                                      static_cast<float>(size.h), -1.F, 1.F);
                event.render->setTransform(ortho);

                const math::Box2<int> box(0, 0, size.w, size.h);
                const auto& bg = p.backgroundOptions;
                switch (bg.type) {
                    case timeline::BackgroundType::Solid:
                        event.render->drawRect(box, bg.color0);
                        break;
                    case timeline::BackgroundType::Checkers:
                        event.render->drawColorMesh(
                            geom::checkers(box, bg.color0, bg.color1, bg.checkersSize),
                            math::Vector2i(), image::Color4f(1.F, 1.F, 1.F, 1.F));
                        break;
                    case timeline::BackgroundType::Gradient: {
                        geom::TriangleMesh2 mesh;
                        mesh.positions = {math::Vector2f(0.F, 0.F), math::Vector2f(size.w - 1, 0.F),
                                          math::Vector2f(size.w - 1, size.h - 1),
                                          math::Vector2f(0.F, size.h - 1)};
                        // The indices in the vertices below start at 1, and a 0 in the middle
                        // place means no texture coordinate. Corners 1 and 2 at y = 0 take color0
                        // and corners 3 and 4 at the far edge take color1, so the gradient runs
                        // along the height.
                        mesh.colors = {
                            math::Vector4f(bg.color0.r, bg.color0.g, bg.color0.b, bg.color0.a),
                            math::Vector4f(bg.color1.r, bg.color1.g, bg.color1.b, bg.color1.a)};
                        geom::Triangle2 a;
                        a.vertices = {geom::Vertex2(1, 0, 1), geom::Vertex2(2, 0, 1),
                                      geom::Vertex2(3, 0, 2)};
                        geom::Triangle2 b;
                        b.vertices = {geom::Vertex2(3, 0, 2), geom::Vertex2(4, 0, 2),
                                      geom::Vertex2(1, 0, 1)};
                        mesh.triangles = {a, b};
                        event.render->drawColorMesh(mesh, math::Vector2i(),
                                                    image::Color4f(1.F, 1.F, 1.F, 1.F));
                        break;
                    }
                    default:
                        break;
                }

                if (!p.videoData.empty()) {
                    // The scaling applies first and the translation after it, so a picture point
                    // lands at point * viewZoom + viewPos. The background above was drawn with the
                    // plain projection and therefore does not move with the view.
                    event.render->setTransform(
                        ortho * math::translation(math::Vector3f(p.viewPos.x, p.viewPos.y, 0.F)) *
                        math::scaling(math::Vector3f(p.viewZoom, p.viewZoom, 1.F)));
                    const auto boxes = timeline::getBoxes(p.compareOptions.mode, p.videoData);
                    // The chosen background is already in the buffer, so drawVideo is given a
                    // fully transparent one instead of the stored options.
                    timeline::BackgroundOptions transparent;
                    transparent.color0 = image::Color4f(0.F, 0.F, 0.F, 0.F);
                    event.render->drawVideo(p.videoData, boxes, p.imageOptions, p.displayOptions,
                                            p.compareOptions, transparent);
                    // Dropped frames are judged by the frames that get rendered, not by those the
                    // player delivers.
                    _droppedFramesUpdate(p.videoData.front().time);
                }
            }
        } catch (const std::exception& e) {
            if (auto context = _context.lock()) {
                context->log("vl::timelineui::TimelineViewport", e.what(), log::Type::Error);
            }
        }
    }

    // Outside the doRender branch, so that a plain redraw of the window still shows the last
    // rendered picture.
    if (p.buffer && event.render) {
        event.render->drawTexture(p.buffer->getColorID(), _geometry,
                                  image::Color4f(1.F, 1.F, 1.F, 1.F));
    }

    if (p.buffer && !p.colorPickers.empty()) {
        std::vector<image::Color4f> colors;
        // The buffer has to be bound again for reading, because the binding used for rendering
        // ended with its block.
        const gl::OffscreenBufferBinding binding(p.buffer);
        for (const auto& pos : p.colorPickers) {
            image::Color4f color;
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            // The picker positions are in window coordinates, so the widget's corner is subtracted
            // to get buffer pixels. One RGBA pixel is written as four floats starting at color.r,
            // which needs the four channels of the colour to lie next to each other.
            glReadPixels(pos.x - _geometry.min.x, pos.y - _geometry.min.y, 1, 1, GL_RGBA, GL_FLOAT,
                         &color.r);
            colors.push_back(color);
        }
        p.colorPickerColors->setIfChanged(colors);
    }
}

void TimelineViewport::mouseMoveEvent(ui::MouseMoveEvent& event) {
    IWidget::mouseMoveEvent(event);
    auto& p = *_p;
    switch (p.mouseMode) {
        case ViewportMouseMode::Pan:
            // Computed from the press position and the view at that time, so rounding and repeated
            // events do not accumulate. A press at 200 moved to 230 with a starting view of 50
            // gives 80.
            p.viewPos.x = _mouse.pos.x - _mouse.pressPos.x + p.viewPosMousePress.x;
            p.viewPos.y = _mouse.pos.y - _mouse.pressPos.y + p.viewPosMousePress.y;
            p.doRender = true;
            _setDrawUpdate();
            if (p.viewPosAndZoomCallback) {
                p.viewPosAndZoomCallback(p.viewPos, p.viewZoom);
            }
            // A pan is a view chosen by the user; frame view would undo it at the next draw.
            setFrameView(false);
            break;
        case ViewportMouseMode::Wipe:
            if (p.player) {
                const auto& info = p.player->getIOInfo();
                if (!info.video.empty()) {
                    const auto& imageInfo = info.video.front();
                    // The width is corrected for non-square pixels, as the wipe centre is a
                    // fraction of the displayed picture and not of the stored one.
                    const double w =
                        imageInfo.size.w * static_cast<double>(imageInfo.size.pixelAspectRatio);
                    const double h = imageInfo.size.h;
                    // Undoes the view transform and divides by the picture size. With the widget
                    // at 10, the mouse at 510, a view position of 100, a zoom of 0.5 and a width
                    // of 1600, this is (510 - 10 - 100) / 0.5 / 1600 = 0.5, the middle. Values
                    // outside 0 to 1 are not clamped.
                    p.compareOptions.wipeCenter.x = static_cast<float>(
                        ((_mouse.pos.x - _geometry.min.x - p.viewPos.x) / p.viewZoom) / w);
                    p.compareOptions.wipeCenter.y = static_cast<float>(
                        ((_mouse.pos.y - _geometry.min.y - p.viewPos.y) / p.viewZoom) / h);
                    p.doRender = true;
                    _setDrawUpdate();
                    if (p.compareCallback) {
                        // The wipe changes the stored options directly, so the callback is how the
                        // owner of the options learns of the new centre.
                        p.compareCallback(p.compareOptions);
                    }
                }
            }
            break;
        default:
            break;
    }
}

void TimelineViewport::mousePressEvent(ui::MouseClickEvent& event) {
    IWidget::mousePressEvent(event);
    takeKeyFocus();
    auto& p = *_p;
    if (0 == event.button) {
        // Control is tested first, so holding Control and Alt together pans. A plain press only
        // takes the focus.
        if (event.modifiers & static_cast<int>(ui::KeyModifier::Control)) {
            p.mouseMode = ViewportMouseMode::Pan;
            p.viewPosMousePress = p.viewPos;
        } else if (event.modifiers & static_cast<int>(ui::KeyModifier::Alt)) {
            p.mouseMode = ViewportMouseMode::Wipe;
        }
    }
}

void TimelineViewport::mouseReleaseEvent(ui::MouseClickEvent& event) {
    IWidget::mouseReleaseEvent(event);
    _p->mouseMode = ViewportMouseMode::None;
}

void TimelineViewport::scrollEvent(ui::ScrollEvent& event) {
    auto& p = *_p;
    if (0 == event.modifiers) {
        event.accept = true;
        // A purely sideways wheel movement keeps the zoom.
        double zoom = p.viewZoom;
        if (event.value.y > 0.F) {
            // One step up multiplies the zoom by 1.1 and one step down divides by 1.1, so from a
            // zoom of 2 the wheel goes to 2.2 and back to about 2.
            zoom = event.value.y * 1.1 * p.viewZoom;
        } else if (event.value.y < 0.F) {
            zoom = p.viewZoom / (-event.value.y * 1.1);
        }
        if (zoom != p.viewZoom) {
            setViewZoom(zoom, event.pos - _geometry.min);
        }
    } else if (event.modifiers & static_cast<int>(ui::KeyModifier::Control)) {
        event.accept = true;
        if (p.player) {
            const auto& t = p.player->getCurrentTime();
            // Steps in units of the current time's own rate: at time 100, a wheel value of 1 seeks
            // to 101 and -1 to 99.
            p.player->seek(opentime::RationalTime(t.value() + event.value.y, t.rate()));
        }
    }
}

void TimelineViewport::keyPressEvent(ui::KeyEvent& event) {
    if (event.modifiers != 0) {
        return;
    }
    auto& p = *_p;
    // Keyboard zoom keeps the picture point under the mouse in place, in the same widget
    // coordinates that setViewZoom expects.
    const math::Vector2i focus = _mouse.pos - _geometry.min;
    switch (event.key) {
        case ui::Key::_0:
            event.accept = true;
            setViewZoom(1.0, focus);
            break;
        case ui::Key::Equal:
            event.accept = true;
            setViewZoom(p.viewZoom * 2.0, focus);
            break;
        case ui::Key::Minus:
            event.accept = true;
            setViewZoom(p.viewZoom * .5, focus);
            break;
        case ui::Key::Backspace:
            event.accept = true;
            setFrameView(true);
            break;
        default:
            break;
    }
}

void TimelineViewport::keyReleaseEvent(ui::KeyEvent& event) {
    event.accept = true;
}

// Ends a pan or wipe that is interrupted before the button is released.
void TimelineViewport::_releaseMouse() {
    IWidget::_releaseMouse();
    _p->mouseMode = ViewportMouseMode::None;
}

math::Size2i TimelineViewport::_getRenderSize() const {
    return timeline::getRenderSize(_p->compareOptions.mode, _p->videoData);
}

// The centre is relative to the widget's corner, so it can be passed to setViewZoom as the focus.
math::Vector2i TimelineViewport::_getViewportCenter() const {
    return math::Vector2i(_geometry.getWidth() / 2, _geometry.getHeight() / 2);
}

// Fits the whole picture into the widget and centres it. It writes the view directly rather than
// through _setView, which would turn frame view off, and it asks for no redraw since it runs
// inside drawEvent.
void TimelineViewport::_frameView() {
    auto& p = *_p;
    const int w = _geometry.getWidth();
    const int h = _geometry.getHeight();
    const math::Size2i r = _getRenderSize();
    // Nothing to fit without a picture.
    if (r.w <= 0 || r.h <= 0 || w <= 0 || h <= 0) {
        return;
    }
    // Fits the width first and falls back to the height if the picture would be too tall. A 1600
    // by 1200 picture in a 1000 by 600 widget starts at 0.625, which is 750 high, so the zoom
    // becomes 0.5. The position is then 500 - 800 * 0.5 = 100 across and 300 - 600 * 0.5 = 0 down.
    double zoom = w / static_cast<double>(r.w);
    if (r.h * zoom > h) {
        zoom = h / static_cast<double>(r.h);
    }
    const math::Vector2i c(r.w / 2, r.h / 2);
    const math::Vector2i pos(static_cast<int>(w * .5F - c.x * zoom),
                             static_cast<int>(h * .5F - c.y * zoom));
    // Keeps the callback quiet on the many draws where the fit has not changed.
    if (pos == p.viewPos && zoom == p.viewZoom) {
        return;
    }
    p.viewPos = pos;
    p.viewZoom = zoom;
    if (p.viewPosAndZoomCallback) {
        p.viewPosAndZoomCallback(p.viewPos, p.viewZoom);
    }
}

// Compares the time of each rendered frame with the one before. The first valid time after a new
// player or a playback start only resets the count to zero.
void TimelineViewport::_droppedFramesUpdate(const opentime::RationalTime& value) {
    auto& p = *_p;
    if (value.is_valid_time() && p.droppedFramesInit) {
        p.droppedFramesInit = false;
        p.droppedFrames->setIfChanged(0);
    } else if (std::fabs(value.value() - p.droppedFramesLast) > 1.0) {
        p.droppedFrames->setIfChanged(p.droppedFrames->get() + 1);
    }
    p.droppedFramesLast = value.value();
}

} // namespace timelineui
} // namespace vl
