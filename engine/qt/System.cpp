/*
 * Connects the engine to Qt and OpenGL for one context. init() is the entry point: it installs the
 * GL hook, initialises the timeline layer, then creates the Qt system and adds it if the context
 * has none. Creating that system does the process-wide work, registering value types with Qt and
 * optionally setting the default surface format. Both effects outlive the system, as nothing here
 * undoes them.
 */
#include "engine/qt/System.h"

#include "engine/qt/TimeObject.h"
#include "engine/qt/TimelinePlayer.h"

#include "engine/core/Audio.h"
#include "engine/core/AudioSystem.h"
#include "engine/core/FileIO.h"
#include "engine/core/FontSystem.h"
#include "engine/core/Image.h"
#include "engine/core/Log.h"
#include "engine/core/Memory.h"
#include "engine/core/Mesh.h"
#include "engine/core/OS.h"
#include "engine/core/Observer.h"
#include "engine/core/Path.h"
#include "engine/core/Size.h"
#include "engine/gl/Init.h"
#include "engine/io/IO.h"
#include "engine/io/System.h"
#include "engine/otio/RationalTime.h"
#include "engine/otio/TimeRange.h"
#include "engine/timeline/Audio.h"
#include "engine/timeline/BackgroundOptions.h"
#include "engine/timeline/CompareOptions.h"
#include "engine/timeline/DisplayOptions.h"
#include "engine/timeline/ImageOptions.h"
#include "engine/timeline/LUTOptions.h"
#include "engine/timeline/OCIOOptions.h"
#include "engine/timeline/Options.h"
#include "engine/timeline/Playback.h"
#include "engine/timeline/Player.h"
#include "engine/timeline/System.h"
#include "engine/timeline/Transition.h"
#include "engine/timeline/Video.h"

#include <QMetaType>
#include <QSharedPointer>
#include <QSurfaceFormat>

#include <vector>

namespace vl {
namespace qt {

// The labels follow the order in which the header declares the enumerators.
VL_ENUM_IMPL(DefaultSurfaceFormat, "Unset", "OpenGL41Core");

namespace {

// A queued connection made from signal and slot strings looks up its argument types by the names
// spelled in the signature. A type that travels this way needs an entry here under that spelling,
// or the connection fails at run time rather than at compile time. Registering the same type and
// name again is harmless, so creating a second System changes nothing.
void registerMetaTypes() {
    // The time types of opentime are known to Qt by the "otime" names; where a name differs
    // from the type's own, Qt records it as an alias of the type.
    qRegisterMetaType<opentime::RationalTime>("otime::RationalTime");
    qRegisterMetaType<opentime::TimeRange>("otime::TimeRange");
    // Each container instance is a type of its own to Qt; registering the element type does not
    // cover a vector of it.
    qRegisterMetaType<std::vector<opentime::TimeRange>>("std::vector<otime::TimeRange>");
    qRegisterMetaType<audio::DataType>("vl::audio::DataType");
    qRegisterMetaType<audio::DeviceID>("vl::audio::DeviceID");
    qRegisterMetaType<audio::DeviceInfo>("vl::audio::DeviceInfo");
    qRegisterMetaType<log::Item>("vl::log::Item");
    qRegisterMetaType<log::Type>("vl::log::Type");
    qRegisterMetaType<file::Mode>("vl::file::Mode");
    qRegisterMetaType<file::PathOptions>("vl::file::PathOptions");
    qRegisterMetaType<geom::Triangle2>("vl::geom::Triangle2");
    qRegisterMetaType<geom::Triangle3>("vl::geom::Triangle3");
    qRegisterMetaType<geom::TriangleMesh2>("vl::geom::TriangleMesh2");
    qRegisterMetaType<geom::TriangleMesh3>("vl::geom::TriangleMesh3");
    qRegisterMetaType<geom::Vertex2>("vl::geom::Vertex2");
    qRegisterMetaType<geom::Vertex3>("vl::geom::Vertex3");
    qRegisterMetaType<image::FontInfo>("vl::image::FontInfo");
    qRegisterMetaType<image::FontMetrics>("vl::image::FontMetrics");
    qRegisterMetaType<image::GlyphInfo>("vl::image::GlyphInfo");
    qRegisterMetaType<image::Glyph>("vl::image::Glyph");
    qRegisterMetaType<image::PixelType>("vl::image::PixelType");
    qRegisterMetaType<image::Size>("vl::image::Size");
    qRegisterMetaType<image::VideoLevels>("vl::image::VideoLevels");
    qRegisterMetaType<math::Size2i>("vl::math::Size2i");
    qRegisterMetaType<memory::Endian>("vl::memory::Endian");
    qRegisterMetaType<observer::CallbackAction>("vl::observer::CallbackAction");
    qRegisterMetaType<os::SystemInfo>("vl::os::SystemInfo");
    qRegisterMetaType<io::FileType>("vl::io::FileType");
    qRegisterMetaType<io::Info>("vl::io::Info");
    qRegisterMetaType<io::VideoData>("vl::io::VideoData");
    qRegisterMetaType<io::AudioData>("vl::io::AudioData");
    qRegisterMetaType<timeline::AlphaBlend>("vl::timeline::AlphaBlend");
    qRegisterMetaType<timeline::AudioData>("vl::timeline::AudioData");
    qRegisterMetaType<timeline::AudioLayer>("vl::timeline::AudioLayer");
    qRegisterMetaType<timeline::Channels>("vl::timeline::Channels");
    qRegisterMetaType<timeline::Color>("vl::timeline::Color");
    qRegisterMetaType<timeline::CompareMode>("vl::timeline::CompareMode");
    qRegisterMetaType<timeline::CompareTimeMode>("vl::timeline::CompareTimeMode");
    qRegisterMetaType<timeline::CompareOptions>("vl::timeline::CompareOptions");
    qRegisterMetaType<timeline::EXRDisplay>("vl::timeline::EXRDisplay");
    qRegisterMetaType<timeline::FileSequenceAudio>("vl::timeline::FileSequenceAudio");
    qRegisterMetaType<timeline::ImageFilter>("vl::timeline::ImageFilter");
    qRegisterMetaType<timeline::ImageOptions>("vl::timeline::ImageOptions");
    qRegisterMetaType<timeline::InputVideoLevels>("vl::timeline::InputVideoLevels");
    qRegisterMetaType<timeline::LUTOptions>("vl::timeline::LUTOptions");
    qRegisterMetaType<timeline::Levels>("vl::timeline::Levels");
    qRegisterMetaType<timeline::Loop>("vl::timeline::Loop");
    qRegisterMetaType<timeline::OCIOOptions>("vl::timeline::OCIOOptions");
    qRegisterMetaType<timeline::Options>("vl::timeline::Options");
    qRegisterMetaType<timeline::Playback>("vl::timeline::Playback");
    qRegisterMetaType<timeline::PlayerCacheInfo>("vl::timeline::PlayerCacheInfo");
    qRegisterMetaType<timeline::PlayerCacheOptions>("vl::timeline::PlayerCacheOptions");
    qRegisterMetaType<timeline::PlayerOptions>("vl::timeline::PlayerOptions");
    qRegisterMetaType<timeline::TimeAction>("vl::timeline::TimeAction");
    qRegisterMetaType<timeline::TimeUnits>("vl::timeline::TimeUnits");
    qRegisterMetaType<timeline::Transition>("vl::timeline::Transition");
    qRegisterMetaType<timeline::VideoData>("vl::timeline::VideoData");
    qRegisterMetaType<timeline::VideoLayer>("vl::timeline::VideoLayer");
    // The names the Qt timeline viewport's signals and slots are spelled with.
    qRegisterMetaType<math::Vector2i>("vl::math::Vector2i");
    qRegisterMetaType<image::Color4f>("vl::image::Color4f");
    // size_t is an alias whose underlying type varies by platform, so registering it by this name
    // lets signatures spelled with it resolve everywhere.
    qRegisterMetaType<size_t>("size_t");
    // This type is already registered above with its full "vl::" prefix. The shorter spelling is a
    // second name for the same type, needed because Qt compares names as text and knows nothing of
    // the enclosing namespace. The same holds for LUTOptions, CompareOptions and PixelType below,
    // so a change to one spelling must not drop the other.
    qRegisterMetaType<timeline::OCIOOptions>("timeline::OCIOOptions");
    qRegisterMetaType<timeline::LUTOptions>("timeline::LUTOptions");
    qRegisterMetaType<std::vector<timeline::ImageOptions>>("std::vector<timeline::ImageOptions>");
    qRegisterMetaType<std::vector<timeline::DisplayOptions>>(
        "std::vector<timeline::DisplayOptions>");
    qRegisterMetaType<timeline::CompareOptions>("timeline::CompareOptions");
    qRegisterMetaType<timeline::BackgroundOptions>("timeline::BackgroundOptions");
    qRegisterMetaType<image::PixelType>("image::PixelType");
    // The shared pointer itself is the registered value, so a queued signal carries a counted
    // reference that keeps the player alive until delivery.
    qRegisterMetaType<QSharedPointer<TimelinePlayer>>("QSharedPointer<qt::TimelinePlayer>");
}

} // namespace

void System::_init(DefaultSurfaceFormat format, const std::shared_ptr<system::Context>& context) {
    ISystem::_init("vl::qt::System", context);

    // Runs whatever the format is, since the types are needed even when the surface format is left
    // alone.
    registerMetaTypes();

    // The default applies only to surfaces and contexts created afterwards, so this has to run
    // before the first OpenGL window or widget is made. With Unset, an application's own default
    // stays in force.
    if (DefaultSurfaceFormat::OpenGL41Core == format) {
        QSurfaceFormat surfaceFormat;
        surfaceFormat.setMajorVersion(4);
        surfaceFormat.setMinorVersion(1);
        surfaceFormat.setProfile(QSurfaceFormat::CoreProfile);
        QSurfaceFormat::setDefaultFormat(surfaceFormat);
    }
}

System::System() {}

System::~System() {}

std::shared_ptr<System> System::create(DefaultSurfaceFormat format,
                                       const std::shared_ptr<system::Context>& context) {
    // The constructor is protected, which rules out std::make_shared; a static member may call it
    // directly. Set-up happens in _init(), once a shared pointer owns the object. There is no
    // check here for a system already in the context, which is left to init().
    auto out = std::shared_ptr<System>(new System);
    out->_init(format, context);
    return out;
}

void init(DefaultSurfaceFormat format, const std::shared_ptr<system::Context>& context) {
    // The I/O layer runs the GL set-up first whenever it is initialised, so the hook goes in
    // before the timeline layer initialises it.
    io::setGLInit(&gl::init);
    timeline::init(context);
    // The context must not be null. When it already holds a Qt system, the requested format is
    // ignored: a first call with Unset followed by one with OpenGL41Core leaves the default format
    // untouched. The hook and the timeline initialisation above still run on each call.
    if (!context->getSystem<System>()) {
        context->addSystem(System::create(format, context));
    }
}

} // namespace qt
} // namespace vl
