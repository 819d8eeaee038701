/*
 * Brings up the modules this layer builds on and registers its own systems, and separately loads
 * fonts into Qt. The two functions are independent calls: init() loads no fonts.
 */
#include "engine/qtwidget/Init.h"

#include "engine/qtwidget/FileBrowserSystem.h"
#include "engine/qtwidget/System.h"

#include "engine/timelineui/Init.h"

#include "engine/core/Context.h"
#include "engine/core/FontSystem.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/String.h"

#include <QtCore/QStringList>
#include <QtGui/QFontDatabase>

namespace vl {
namespace qtwidget {

void init(qt::DefaultSurfaceFormat format, const std::shared_ptr<system::Context>& context) {
    timelineui::init(context);
    qt::init(format, context);
    // The lookup before each addSystem() keeps a second init() on the same context from
    // registering another instance.
    if (!context->getSystem<System>()) {
        context->addSystem(System::create(context));
    }
    if (!context->getSystem<FileBrowserSystem>()) {
        context->addSystem(FileBrowserSystem::create(context));
    }
}

void initFonts(const std::shared_ptr<system::Context>& context) {
    std::vector<std::string> families;
    for (const auto& name : {"NotoMono-Regular", "NotoSans-Bold", "NotoSans-Regular"}) {
        const auto data = image::getFontData(name);
        // QByteArray copies the bytes, so the font data may go out of scope after each pass. On
        // failure Qt returns -1, which has no families, so that font is simply missing from the
        // log line.
        const int id = QFontDatabase::addApplicationFontFromData(
            QByteArray(reinterpret_cast<const char*>(data.data()), static_cast<int>(data.size())));
        for (const auto& family : QFontDatabase::applicationFontFamilies(id)) {
            // Duplicates are kept: two files of one family, such as a regular and a bold face,
            // list its name twice.
            families.push_back(family.toUtf8().toStdString());
        }
    }
    context->log(
        "vl::qtwidget::initFonts",
        string::Format("Added Qt application fonts: {0}").arg(string::join(families, ", ")),
        log::Type::Message);
}

} // namespace qtwidget
} // namespace vl
