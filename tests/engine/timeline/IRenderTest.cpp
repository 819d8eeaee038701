/*
 * Checks the guard classes that save one piece of renderer state when built and put it back when
 * destroyed. RecordingRender stands in for a real renderer: its setters store the value and log
 * the call, so a test can check both the final state and the order of restoring. That order
 * follows from C++ destroying locals in reverse order of declaration. The last tests cover
 * ownership: guards share the renderer, while the renderer holds its context weakly.
 */
#include "engine/timeline/IRender.h"

#include "engine/core/Context.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

using namespace vl;
using namespace vl::timeline;

namespace {

// Writes the two corners as min-max. Expected and logged texts both come from here, so the tests
// do not depend on how a box derives its max corner.
std::string toText(const math::Box2<int>& box) {
    std::stringstream ss;
    ss << box.min.x << "," << box.min.y << "-" << box.max.x << "," << box.max.y;
    return ss.str();
}

// Keeps the state a renderer has and records every change.
class RecordingRender : public IRender {
public:
    // Returns a shared pointer because the guards take one and keep it. The context may be left
    // null by tests that do not look at it.
    static std::shared_ptr<RecordingRender>
    create(const std::shared_ptr<system::Context>& context = nullptr) {
        auto out = std::shared_ptr<RecordingRender>(new RecordingRender);
        out->_init(context);
        return out;
    }

    // One entry per logged call, oldest first. Getters and the empty overrides add nothing, so
    // saving a state leaves no trace here and restoring it does.
    std::vector<std::string> calls;
    // Makes the state getters throw, which is how a guard's constructor is made to fail; the
    // setters still work.
    bool throwOnGet = false;

    void begin(const math::Size2<int>& size, const RenderOptions&) override {
        renderSize = size;
        // Viewport and transform are assigned directly and not through their setters, so begin()
        // adds a single entry to the log.
        viewport = math::Box2<int>(0, 0, size.w, size.h);
        transform = math::orthographic(0.F, static_cast<float>(size.w), static_cast<float>(size.h),
                                       0.F, -1.F, 1.F);
        calls.push_back("begin");
    }
    void end() override { calls.push_back("end"); }
    math::Size2<int> getRenderSize() const override {
        _check();
        return renderSize;
    }
    void setRenderSize(const math::Size2<int>& value) override {
        renderSize = value;
        calls.push_back("setRenderSize " + std::to_string(value.w) + "x" + std::to_string(value.h));
    }
    math::Box2<int> getViewport() const override {
        _check();
        return viewport;
    }
    void setViewport(const math::Box2<int>& value) override {
        viewport = value;
        calls.push_back("setViewport " + toText(value));
    }
    void clearViewport(const image::Color4f&) override {}
    bool getClipRectEnabled() const override {
        _check();
        return clipRectEnabled;
    }
    void setClipRectEnabled(bool value) override {
        clipRectEnabled = value;
        calls.push_back(std::string("setClipRectEnabled ") + (value ? "1" : "0"));
    }
    math::Box2<int> getClipRect() const override {
        _check();
        return clipRect;
    }
    void setClipRect(const math::Box2<int>& value) override {
        clipRect = value;
        calls.push_back("setClipRect " + toText(value));
    }
    math::Matrix4x4<float> getTransform() const override {
        _check();
        return transform;
    }
    void setTransform(const math::Matrix4x4<float>& value) override {
        transform = value;
        calls.push_back("setTransform");
    }
    // From here on the overrides are empty: options and drawing are not state that the guards
    // under test save.
    void setOCIOOptions(const OCIOOptions&) override {}
    void setLUTOptions(const LUTOptions&) override {}
    void drawRect(const math::Box2<int>&, const image::Color4f&) override {}
    void drawMesh(const geom::TriangleMesh2&, const math::Vector2<int>&,
                  const image::Color4f&) override {}
    void drawColorMesh(const geom::TriangleMesh2&, const math::Vector2<int>&,
                       const image::Color4f&) override {}
    void drawText(const std::vector<std::shared_ptr<image::Glyph>>&, const math::Vector2<int>&,
                  const image::Color4f&) override {}
    void drawTexture(unsigned int, const math::Box2<int>&, const image::Color4f&) override {}
    void drawImage(const std::shared_ptr<image::Image>&, const math::Box2<int>&,
                   const image::Color4f&, const ImageOptions&) override {}
    void drawVideo(const std::vector<VideoData>&, const std::vector<math::Box2<int>>&,
                   const std::vector<ImageOptions>&, const std::vector<DisplayOptions>&,
                   const CompareOptions&, const BackgroundOptions&) override {}

    // Asks the base class's weak pointer whether it has expired, which does not extend the
    // context's life.
    bool hasContext() const { return !_context.expired(); }

    // Public so that a test can set a starting state without a log entry and read the result
    // without passing through _check().
    math::Size2<int> renderSize;
    math::Box2<int> viewport;
    bool clipRectEnabled = false;
    math::Box2<int> clipRect;
    math::Matrix4x4<float> transform;

private:
    void _check() const {
        if (throwOnGet) {
            throw std::runtime_error("lost context");
        }
    }
};

} // namespace

// The outer guard saves the starting viewport and the inner one saves a. Leaving the inner scope
// therefore brings back a, not the starting value, and leaving the outer one brings back the
// start. The log must show set a, set b, restore a, restore start.
TEST(IRender, NestedGuardsRestoreInReverseOrder) {
    auto render = RecordingRender::create();
    const math::Box2<int> before(0, 0, 100, 50);
    const math::Box2<int> a(10, 10, 20, 20);
    const math::Box2<int> b(15, 15, 5, 5);
    render->viewport = before;
    {
        ViewportState outer(render);
        render->setViewport(a);
        {
            ViewportState inner(render);
            render->setViewport(b);
        }
        EXPECT_EQ(a, render->viewport);
    }
    EXPECT_EQ(before, render->viewport);
    EXPECT_EQ(
        (std::vector<std::string>{"setViewport " + toText(a), "setViewport " + toText(b),
                                  "setViewport " + toText(a), "setViewport " + toText(before)}),
        render->calls);
}

TEST(IRender, ClipGuardsRestoreRectangleThenEnabledFlag) {
    auto render = RecordingRender::create();
    const math::Box2<int> saved(0, 0, 200, 100);
    const math::Box2<int> item(50, 50, 300, 10);
    render->clipRect = saved;
    {
        // Declared first, so destroyed last: the rectangle goes back before the flag. Swapping
        // these two declarations would swap the last two log entries.
        ClipRectEnabledState clipRectEnabledState(render);
        ClipRectState clipRectState(render);
        render->setClipRectEnabled(true);
        // This is the item cut to the saved rectangle: it starts at 50 and the saved width is 200,
        // which leaves 150.
        render->setClipRect(math::Box2<int>(50, 50, 150, 10));
        // The guard returns the rectangle it saved, not the current one, so later changes to the
        // renderer do not alter the answer.
        EXPECT_EQ(saved, clipRectState.getClipRect());
        render->setClipRect(item);
        EXPECT_EQ(saved, clipRectState.getClipRect());
    }
    EXPECT_FALSE(render->clipRectEnabled);
    EXPECT_EQ(saved, render->clipRect);
    // Three calls come from the test and two from the guards, which puts the restores at indexes 3
    // and 4.
    ASSERT_EQ(5u, render->calls.size());
    EXPECT_EQ("setClipRect " + toText(saved), render->calls[3]);
    EXPECT_EQ("setClipRectEnabled 0", render->calls[4]);
}

TEST(IRender, GuardsRestoreSizeAndTransformOfBegin) {
    auto render = RecordingRender::create();
    render->begin(math::Size2<int>(640, 480), RenderOptions());
    // A copy, because the renderer's own field is overwritten inside the scope below.
    const auto projection = render->transform;
    {
        RenderSizeState renderSizeState(render);
        TransformState transformState(render);
        render->setRenderSize(math::Size2<int>(32, 32));
        render->setTransform(math::translation(math::Vector3<float>(5.F, 5.F, 0.F)));
    }
    EXPECT_EQ(projection, render->transform);
    EXPECT_EQ(math::Size2<int>(640, 480), render->renderSize);
    // The size guard was declared first, so its restore is the last call. Setting the size leaves
    // the transform alone, so the projection restored just before it survives.
    EXPECT_EQ("setRenderSize 640x480", render->calls.back());
}

TEST(IRender, GuardKeepsRendererAliveAndFailedSaveRestoresNothing) {
    auto render = RecordingRender::create();
    std::weak_ptr<RecordingRender> weak = render;
    {
        // Held by pointer so that the guard can be ended in the middle of the scope. After
        // render.reset() it is the sole owner, and destroying it must also free the renderer.
        auto guard = std::make_unique<ViewportState>(render);
        render.reset();
        EXPECT_FALSE(weak.expired());
        guard.reset();
        EXPECT_TRUE(weak.expired());
    }

    auto failing = RecordingRender::create();
    failing->throwOnGet = true;
    // The getter throws inside the guard's constructor. C++ runs no destructor for an object whose
    // constructor did not finish, so no setter is called with a value that was never read.
    EXPECT_THROW(ClipRectState state(failing), std::runtime_error);
    EXPECT_THROW(TransformState state(failing), std::runtime_error);
    EXPECT_TRUE(failing->calls.empty());
    // The guards' shared pointers are released during unwinding, so a failed save leaves no owner
    // behind.
    EXPECT_EQ(1, failing.use_count());
}

TEST(IRender, InitKeepsContextWeakly) {
    auto context = system::Context::create();
    auto render = RecordingRender::create(context);
    EXPECT_TRUE(render->hasContext());
    // Drops the test's reference while the renderer still lives; a strong reference inside the
    // renderer would keep the context from expiring.
    context.reset();
    EXPECT_FALSE(render->hasContext());
}
