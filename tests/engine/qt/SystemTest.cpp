/*
 * Checks what qt::init does to a fresh context and to Qt's process-wide state: one Qt system
 * joined by the timeline, I/O and GLFW systems, engine value types that can be looked up by name,
 * and a default surface format that changes only on request. Each test makes the application
 * object first, then a context, then calls qt::init on it. Creation order and counts are read from
 * the log through created(), which ticks the log system once and so should be called once per
 * context. Type registrations and the default surface format belong to the process and outlast the
 * context that set them.
 */
#include "engine/qt/System.h"

#include "QtTestSupport.h"

#include "engine/core/Context.h"
#include "engine/core/Log.h"
#include "engine/gl/GLFWSystem.h"
#include "engine/io/System.h"
#include "engine/otio/RationalTime.h"
#include "engine/otio/TimeRange.h"
#include "engine/timeline/Playback.h"
#include "engine/timeline/System.h"

#include <QMetaType>
#include <QSurfaceFormat>
#include <QVariant>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace vl;

namespace {

//! The names of the systems whose creation was logged since the log system's last tick.
std::vector<std::string> created(const std::shared_ptr<system::Context>& context) {
    // The observer's callback writes here through a reference. Locals are destroyed in reverse
    // order, so declaring this first keeps it alive for as long as the callback can run.
    std::vector<std::string> out;
    auto logSystem = context->getSystem<log::System>();
    auto observer = observer::ListObserver<log::Item>::create(
        logSystem->observeLog(),
        [&out](const std::vector<log::Item>& items) {
            for (const auto& item : items) {
                // A creation entry carries "Create" as its message and the system's name as its
                // prefix. Entries with other messages pass by, so the result holds names in the
                // order they were logged, with repeats kept for counting.
                if ("Create" == item.message) {
                    out.push_back(item.prefix);
                }
            }
        },
        observer::CallbackAction::SkipNow);
    // SkipNow leaves out the call at subscription, so the names come from the items this tick
    // delivers. It has to run while the observer is still held, and it uses up the pending items:
    // a later call would not find them again.
    logSystem->tick();
    return out;
}

} // namespace

// The second qt::init on the same context has to find the system the first one added. Comparing
// pointers shows that the lookup still gives the first system; counting log entries shows that no
// second one was created, not even one that was then dropped.
TEST(QtSystem, InitTwiceAddsOneSystemWithTheTimelineAndGLLayers) {
    qt::test::app();
    auto context = system::Context::create();
    qt::init(qt::DefaultSurfaceFormat::Unset, context);
    auto first = context->getSystem<qt::System>();
    ASSERT_TRUE(first);
    qt::init(qt::DefaultSurfaceFormat::Unset, context);
    EXPECT_EQ(first, context->getSystem<qt::System>());
    // One list serves all the name checks below, because the tick inside created() delivers the
    // pending entries once.
    const auto names = created(context);
    EXPECT_EQ(1, std::count(names.begin(), names.end(), "vl::qt::System"));
    EXPECT_TRUE(context->getSystem<timeline::System>());
    EXPECT_TRUE(context->getSystem<io::System>());
    // The I/O layer's initialisation ran the GL set-up first.
    EXPECT_TRUE(context->getSystem<gl::GLFWSystem>());
    // A count of exactly one also guarantees that the find for this name in the next check does
    // not return end().
    EXPECT_EQ(1, std::count(names.begin(), names.end(), "vl::gl::GLFWSystem"));
    // Names are in logged order, so an earlier iterator means an earlier creation: with the GLFW
    // system at index 1 and the I/O system at index 3, the check holds as 1 < 3.
    EXPECT_LT(std::find(names.begin(), names.end(), "vl::gl::GLFWSystem"),
              std::find(names.begin(), names.end(), "vl::io::System"));
}

// Looks types up by their text name, as Qt does when it reads a streamed variant. A type added to
// the engine's registration needs its name added here as well to be covered.
TEST(QtSystem, RegistersEveryEngineTypeName) {
    qt::test::app();
    auto context = system::Context::create();
    qt::init(qt::DefaultSurfaceFormat::Unset, context);
    // The spelling matters, since the lookup goes by registered name. The time types are listed
    // under otime, although the code below names them through opentime.
    const std::vector<const char*> names = {"otime::RationalTime",
                                            "otime::TimeRange",
                                            "std::vector<otime::TimeRange>",
                                            "vl::audio::DataType",
                                            "vl::audio::DeviceID",
                                            "vl::audio::DeviceInfo",
                                            "vl::log::Item",
                                            "vl::log::Type",
                                            "vl::file::Mode",
                                            "vl::file::PathOptions",
                                            "vl::geom::Triangle2",
                                            "vl::geom::Triangle3",
                                            "vl::geom::TriangleMesh2",
                                            "vl::geom::TriangleMesh3",
                                            "vl::geom::Vertex2",
                                            "vl::geom::Vertex3",
                                            "vl::image::FontInfo",
                                            "vl::image::FontMetrics",
                                            "vl::image::GlyphInfo",
                                            "vl::image::Glyph",
                                            "vl::image::PixelType",
                                            "vl::image::Size",
                                            "vl::image::VideoLevels",
                                            "vl::math::Size2i",
                                            "vl::memory::Endian",
                                            "vl::observer::CallbackAction",
                                            "vl::os::SystemInfo",
                                            "vl::io::FileType",
                                            "vl::io::Info",
                                            "vl::io::VideoData",
                                            "vl::io::AudioData",
                                            "vl::timeline::AlphaBlend",
                                            "vl::timeline::AudioData",
                                            "vl::timeline::AudioLayer",
                                            "vl::timeline::Channels",
                                            "vl::timeline::Color",
                                            "vl::timeline::CompareMode",
                                            "vl::timeline::CompareTimeMode",
                                            "vl::timeline::CompareOptions",
                                            "vl::timeline::EXRDisplay",
                                            "vl::timeline::FileSequenceAudio",
                                            "vl::timeline::ImageFilter",
                                            "vl::timeline::ImageOptions",
                                            "vl::timeline::InputVideoLevels",
                                            "vl::timeline::LUTOptions",
                                            "vl::timeline::Levels",
                                            "vl::timeline::Loop",
                                            "vl::timeline::OCIOOptions",
                                            "vl::timeline::Options",
                                            "vl::timeline::Playback",
                                            "vl::timeline::PlayerCacheInfo",
                                            "vl::timeline::PlayerCacheOptions",
                                            "vl::timeline::PlayerOptions",
                                            "vl::timeline::TimeAction",
                                            "vl::timeline::TimeUnits",
                                            "vl::timeline::Transition",
                                            "vl::timeline::VideoData",
                                            "vl::timeline::VideoLayer"};
    for (const char* name : names) {
        // fromName gives an invalid type for a name nobody registered. The check does not stop the
        // loop, so one run reports each missing name.
        const QMetaType type = QMetaType::fromName(name);
        EXPECT_TRUE(type.isValid()) << name;
    }
    // An alias names the same type as the type's own name.
    EXPECT_EQ(QMetaType::fromType<opentime::RationalTime>(),
              QMetaType::fromName("otime::RationalTime"));
    // The container needs a registration of its own: knowing the element type does not make the
    // vector's alias known.
    EXPECT_EQ(QMetaType::fromType<std::vector<opentime::TimeRange>>(),
              QMetaType::fromName("std::vector<otime::TimeRange>"));

    // A registered value travels in a variant.
    const QVariant value = QVariant::fromValue(opentime::RationalTime(12, 24));
    // The variant's type is compared with the one found by name, which ties the alias to what
    // fromValue stores for the C++ type.
    EXPECT_EQ(QMetaType::fromName("otime::RationalTime"), value.metaType());
    // strictly_equal compares value and rate separately. The ordinary comparison rescales first,
    // so 12 at 24 would equal 24 at 48 and a changed rate would go unnoticed.
    EXPECT_TRUE(
        opentime::RationalTime(12, 24).strictly_equal(value.value<opentime::RationalTime>()));
}

// Runs both requests one after the other against the same process-wide default format, each with a
// context of its own. The second block starts from the format that the first one must have left
// untouched.
TEST(QtSystem, SurfaceFormatFollowsTheRequest) {
    qt::test::app();
    // Version 3.3 with 8 stencil bits differs both from Qt's defaults and from the 4.1 core
    // format, so a format that was kept can be told from one that was replaced.
    QSurfaceFormat own;
    own.setMajorVersion(3);
    own.setMinorVersion(3);
    own.setStencilBufferSize(8);
    // This has to come before qt::init, because Unset is expected to preserve whatever default is
    // in place at that moment.
    QSurfaceFormat::setDefaultFormat(own);
    {
        auto context = system::Context::create();
        qt::init(qt::DefaultSurfaceFormat::Unset, context);
        // The whole format is compared, so a change to a single attribute, such as the stencil
        // size, would show here.
        EXPECT_EQ(own, QSurfaceFormat::defaultFormat());
    }
    {
        auto context = system::Context::create();
        qt::init(qt::DefaultSurfaceFormat::OpenGL41Core, context);
        // The request replaces the format instead of adjusting the current one. The 8 stencil bits
        // set above must be gone, back to the value of a default-constructed format, while version
        // and profile become 4.1 core.
        const QSurfaceFormat format = QSurfaceFormat::defaultFormat();
        EXPECT_EQ(4, format.majorVersion());
        EXPECT_EQ(1, format.minorVersion());
        EXPECT_EQ(QSurfaceFormat::CoreProfile, format.profile());
        // Everything else is at Qt's defaults.
        EXPECT_EQ(QSurfaceFormat().stencilBufferSize(), format.stencilBufferSize());
    }
}
