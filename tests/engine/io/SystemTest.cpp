/*
 * Covers how the io system is put together and how it picks a plugin. Plugins come from fixed
 * slots, some filled through process-wide factory hooks, and a path's extension then decides which
 * one reads or writes it. Tests that set hooks hold a HookReset, since a hook left behind would
 * change the systems made by later tests.
 */
#include "engine/io/System.h"

#include "engine/core/Context.h"
#include "engine/io/Cache.h"
#include "tests/engine/io/FakeFormat.h"

#include <gtest/gtest.h>

using namespace vl;
using mirelo::test::FakePlugin;

namespace {

//! Restores the process-wide hooks when a test ends.
struct HookReset {
    // Empty functions stand for "no hook", so each slot and the GL set-up are cleared whichever of
    // them the test had set.
    ~HookReset() {
        for (auto slot : io::getPluginSlotEnums()) {
            io::setPluginFactory(slot, io::PluginFactory());
        }
        io::setGLInit(io::GLInit());
    }
};

// The name, extension and type are captured by value because the factory is kept in a global slot
// and runs after this call has returned.
io::PluginFactory fakeFactory(const std::string& name, const std::string& extension,
                              io::FileType type) {
    return [name, extension, type](const std::shared_ptr<io::Cache>& cache,
                                   const std::weak_ptr<log::System>&) {
        return FakePlugin::create(name, {{extension, type}}, cache);
    };
}

} // namespace

TEST(System, InitAddsOneSystemAndRunsTheGLSetUpEveryTime) {
    HookReset reset;
    int glCalls = 0;
    // The GL set-up must run before the system is added to the context, so the lookup finds
    // nothing here.
    io::setGLInit([&glCalls](const std::shared_ptr<system::Context>& context) {
        EXPECT_FALSE(context->getSystem<io::System>());
        ++glCalls;
    });
    auto context = system::Context::create();
    io::init(context);
    auto system = context->getSystem<io::System>();
    ASSERT_TRUE(system);
    EXPECT_EQ("vl::io::System", system->getName());
    EXPECT_EQ(std::chrono::milliseconds(0), system->getTickTime());
    // The system exists by the second init, so this hook only counts; the first one's check would
    // fail.
    io::setGLInit([&glCalls](const std::shared_ptr<system::Context>&) { ++glCalls; });
    io::init(context);
    EXPECT_EQ(2, glCalls);
    EXPECT_EQ(system, context->getSystem<io::System>());
    // A context that already has a system gets that one back from create.
    EXPECT_EQ(system, io::System::create(context));
    ASSERT_TRUE(system->getCache());
    // One cache is shared by the system and all its plugins, compared here by pointer.
    for (const auto& plugin : system->getPlugins()) {
        EXPECT_EQ(system->getCache(), plugin->getCache());
    }
}

TEST(System, PluginsTakeTheirFixedPlacesIncludingHookedOnes) {
    HookReset reset;
    auto context = system::Context::create();
    EXPECT_EQ(
        std::vector<std::string>({"Cineon", "DPX", "PPM", "SGI", "JPEG", "OpenEXR", "PNG", "TIFF"}),
        io::System::create(context)->getNames());

    // The movie plugin comes from a module above this one and still lands fifth; a plugin
    // of a later slot follows it.
    io::setPluginFactory(io::PluginSlot::JPEG, fakeFactory("JPEG", ".jpg", io::FileType::Sequence));
    // Hooks are set out of slot order to show that the slot, not the order of the calls, decides
    // the place. They must be set before create, which is when the factories are used.
    io::setPluginFactory(io::PluginSlot::FFmpeg,
                         fakeFactory("FFmpeg", ".mov", io::FileType::Movie));
    io::setPluginFactory(io::PluginSlot::Cineon,
                         fakeFactory("Cineon", ".cin", io::FileType::Sequence));
    auto system = io::System::create(context);
    EXPECT_EQ(std::vector<std::string>(
                  {"Cineon", "DPX", "PPM", "SGI", "FFmpeg", "JPEG", "OpenEXR", "PNG", "TIFF"}),
              system->getNames());

    // Without a context no plugin is made.
    EXPECT_TRUE(io::System::create(nullptr)->getNames().empty());
}

TEST(System, SelectsPluginsByLowerCasedExtension) {
    HookReset reset;
    io::setPluginFactory(io::PluginSlot::FFmpeg, [](const std::shared_ptr<io::Cache>& cache,
                                                    const std::weak_ptr<log::System>&) {
        return FakePlugin::create(
            "FFmpeg", {{".mov", io::FileType::Movie}, {".wav", io::FileType::Audio}}, cache);
    });
    auto context = system::Context::create();
    io::init(context);
    auto system = context->getSystem<io::System>();

    EXPECT_EQ(io::FileType::Sequence, system->getFileType(".PPM"));
    EXPECT_EQ(io::FileType::Sequence, system->getFileType(".rgba"));
    EXPECT_EQ(io::FileType::Movie, system->getFileType(".mov"));
    EXPECT_EQ(io::FileType::Audio, system->getFileType(".wav"));
    // An extension must match whole once lower-cased: the dot is required and a trailing space is
    // not trimmed.
    for (const std::string extension : {"", ".xyz", "ppm", ".ppm "}) {
        EXPECT_EQ(io::FileType::None, system->getFileType(extension)) << extension;
    }

    EXPECT_EQ("SGI", system->getPlugin(file::Path("/tmp/render.0001.RGB"))->getName());
    EXPECT_FALSE(system->getPlugin(file::Path("/tmp/render.0001.xyz")));
    EXPECT_FALSE(system->read(file::Path("/tmp/render.0001.xyz")));
    EXPECT_FALSE(system->read(file::Path("/tmp/render.0001.xyz"), std::vector<file::MemoryRead>()));
    EXPECT_FALSE(system->write(file::Path("/tmp/render.0001.xyz"), io::Info()));
    // Choosing a reader depends on the extension alone, so a path with a known one gets a reader
    // without its file having to be there.
    EXPECT_TRUE(system->read(file::Path("/tmp/missing.0001.ppm")));

    // The argument is a mask of file types, so ".mov" and ".wav" are left out here. A mask of 0
    // selects nothing, and the default takes in all types: these 13 plus the two make 15.
    EXPECT_EQ(std::set<std::string>({".bw", ".cin", ".dpx", ".exr", ".jpeg", ".jpg", ".png", ".ppm",
                                     ".rgb", ".rgba", ".sgi", ".tif", ".tiff"}),
              system->getExtensions(static_cast<int>(io::FileType::Sequence)));
    EXPECT_TRUE(system->getExtensions(0).empty());
    EXPECT_EQ(15U, system->getExtensions().size());

    // Selection takes the first plugin listing an extension, the file type the last one.
    auto second = FakePlugin::create("Other", {{".ppm", io::FileType::Movie}});
    // The added plugin comes after PPM in the list, so the two lookups disagree on ".ppm" until it
    // is removed.
    system->addPlugin(second);
    EXPECT_EQ("PPM", system->getPlugin(file::Path("/tmp/a.ppm"))->getName());
    EXPECT_EQ(io::FileType::Movie, system->getFileType(".ppm"));
    system->removePlugin(second);
    EXPECT_EQ(io::FileType::Sequence, system->getFileType(".ppm"));

    const size_t count = system->getPlugins().size();
    // Removing a plugin that was never added changes nothing.
    system->removePlugin(FakePlugin::create("Stranger", {}));
    EXPECT_EQ(count, system->getPlugins().size());
    system->removePlugin(system->getPlugin(file::Path("/tmp/a.sgi")));
    EXPECT_FALSE(system->getPlugin(file::Path("/tmp/a.sgi")));
    // The list of names still holds "SGI" after its plugin is removed, so it does not tell whether
    // a plugin can be selected.
    EXPECT_EQ(std::vector<std::string>(
                  {"Cineon", "DPX", "PPM", "SGI", "FFmpeg", "JPEG", "OpenEXR", "PNG", "TIFF"}),
              system->getNames());
}

TEST(System, WriteRefusalsPassThrough) {
    auto context = system::Context::create();
    auto system = io::System::create(context);
    io::Info info;
    // The PPM plugin refuses a picture with an alpha channel. Unlike an unknown extension, which
    // gives a null writer, this refusal reaches the caller as an exception.
    info.video.push_back(image::Info(4, 4, image::PixelType::RGBA_U8));
    try {
        system->write(file::Path("/tmp/out.0001.ppm"), info);
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ("/tmp/out.0001.ppm: Unsupported video", e.what());
    }
}
