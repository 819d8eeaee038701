/*
 * Puts one timeline system into a context and registers the in-memory media-reference types with
 * OTIO's type registry. init() is the way in: it sets up the movie plugin and the I/O layer first,
 * then creates the System, whose _init() does the registering and logs each result.
 */
#include "engine/timeline/System.h"

#include "engine/timeline/MemoryReference.h"

#include "engine/core/Format.h"
#include "engine/ffmpeg/Plugin.h"
#include "engine/io/System.h"
#include "engine/otio/TypeRegistry.h"

#include <utility>
#include <vector>

namespace otio = opentimelineio;

namespace vl {
namespace timeline {

namespace {

// The registry keeps the lambda as a factory, which is why T needs a default constructor. The
// schema name is returned with the result so that _init() can log a refused type by name.
template <typename T>
std::pair<std::string, bool> registerType() {
    const bool result = otio::TypeRegistry::instance().register_type(
        typeid(T), T::Schema::name, T::Schema::name,
        []() -> otio::SerializableObject* { return new T; }, T::Schema::version);
    return std::make_pair(std::string(T::Schema::name), result);
}

} // namespace

void System::_init(const std::shared_ptr<system::Context>& context) {
    ISystem::_init("vl::timeline::System", context);
    const std::vector<std::pair<std::string, bool>> results = {
        registerType<RawMemoryReference>(),         registerType<SharedMemoryReference>(),
        registerType<RawMemorySequenceReference>(), registerType<SharedMemorySequenceReference>(),
        registerType<ZipMemoryReference>(),         registerType<ZipMemorySequenceReference>()};
    for (const auto& result : results) {
        _log(string::Format("register type {0}: {1}")
                 .arg(result.first)
                 .arg(static_cast<int>(result.second)));
    }
}

System::System() {}

System::~System() {}

std::shared_ptr<System> System::create(const std::shared_ptr<system::Context>& context) {
    // std::make_shared cannot reach the protected constructor, so new is called here.
    auto out = std::shared_ptr<System>(new System);
    out->_init(context);
    return out;
}

void init(const std::shared_ptr<system::Context>& context) {
    // The movie plugin takes its place in the I/O system's plugin order.
    ffmpeg::registerPlugin();
    io::init(context);
    if (!context->getSystem<System>()) {
        context->addSystem(System::create(context));
    }
}

} // namespace timeline
} // namespace vl
