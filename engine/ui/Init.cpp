#include "engine/ui/Init.h"

#include "engine/ui/FileBrowserSystem.h"
#include "engine/ui/MessageDialogSystem.h"
#include "engine/ui/ThumbnailSystem.h"

#include "engine/ffmpeg/Plugin.h"

#include "engine/gl/Init.h"

#include "engine/io/System.h"

#include "engine/core/Context.h"

namespace vl {
namespace ui {

void init(const std::shared_ptr<system::Context>& context) {
    // The thumbnail generators need GLFW for their hidden windows and the movie plugin for
    // movie thumbnails; both hooks go in before the I/O layer is initialised.
    io::setGLInit(&gl::init);
    ffmpeg::registerPlugin();
    io::init(context);
    if (!context->getSystem<FileBrowserSystem>()) {
        context->addSystem(FileBrowserSystem::create(context));
    }
    if (!context->getSystem<MessageDialogSystem>()) {
        context->addSystem(MessageDialogSystem::create(context));
    }
    if (!context->getSystem<ThumbnailSystem>()) {
        context->addSystem(ThumbnailSystem::create(context));
    }
}

} // namespace ui
} // namespace vl
