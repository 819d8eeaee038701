/*
 * Opens a single file browser, made on first use and then reused, and carries its options from one
 * opening to the next. open hands the stored options to the browser, and the close callback copies
 * the path and options back. Until that callback runs, the getters here return the stored values,
 * not what the user has changed in the open dialog.
 */
#include "engine/ui/FileBrowserSystem.h"

#include "engine/ui/FileBrowser.h"
#include "engine/ui/IWindow.h"
#include "engine/ui/RecentFilesModel.h"

namespace vl {
namespace ui {

struct FileBrowserSystem::Private {
    bool nativeFileDialog = true;
    std::string path;
    FileBrowserOptions options;
    std::shared_ptr<FileBrowser> fileBrowser;
    std::shared_ptr<RecentFilesModel> recentFilesModel;
};

FileBrowserSystem::FileBrowserSystem()
    : _p(new Private) {}

FileBrowserSystem::~FileBrowserSystem() = default;

void FileBrowserSystem::_init(const std::shared_ptr<system::Context>& context) {
    ISystem::_init("vl::ui::FileBrowserSystem", context);
    _p->path = file::getCWD();
    _p->recentFilesModel = RecentFilesModel::create(context);
}

std::shared_ptr<FileBrowserSystem>
FileBrowserSystem::create(const std::shared_ptr<system::Context>& context) {
    auto out = std::shared_ptr<FileBrowserSystem>(new FileBrowserSystem);
    out->_init(context);
    return out;
}

void FileBrowserSystem::open(const std::shared_ptr<IWindow>& window,
                             const std::function<void(const file::FileInfo&)>& callback) {
    auto context = _context.lock();
    // The context is held weakly; once it is gone the call ends without a dialog and without
    // running the callback.
    if (!context) {
        return;
    }
    auto& p = *_p;
    // The stored path is read here, at creation; from then on the browser holds its own.
    if (!p.fileBrowser) {
        p.fileBrowser = FileBrowser::create(p.path, context);
        p.fileBrowser->setRecentFilesModel(p.recentFilesModel);
    }
    p.fileBrowser->setOptions(p.options);
    p.fileBrowser->open(window);
    // This system owns the browser, and the browser is given both callbacks, so a shared pointer
    // in them could form a cycle.
    std::weak_ptr<FileBrowserSystem> weak(
        std::static_pointer_cast<FileBrowserSystem>(shared_from_this()));
    p.fileBrowser->setCallback([weak, callback](const file::FileInfo& value) {
        // The caller's function may be empty. It runs before the close, and the close then works
        // through a local shared pointer, which keeps the browser alive during the call.
        if (callback) {
            callback(value);
        }
        if (auto system = weak.lock()) {
            if (auto fileBrowser = system->_p->fileBrowser) {
                fileBrowser->close();
            }
        }
    });
    p.fileBrowser->setCloseCallback([weak] {
        if (auto system = weak.lock()) {
            if (auto fileBrowser = system->_p->fileBrowser) {
                system->_p->path = fileBrowser->getPath();
                system->_p->options = fileBrowser->getOptions();
            }
        }
    });
}

bool FileBrowserSystem::isNativeFileDialog() const {
    return _p->nativeFileDialog;
}

void FileBrowserSystem::setNativeFileDialog(bool value) {
    _p->nativeFileDialog = value;
}

const std::string& FileBrowserSystem::getPath() const {
    return _p->path;
}

void FileBrowserSystem::setPath(const std::string& value) {
    _p->path = value;
}

const FileBrowserOptions& FileBrowserSystem::getOptions() const {
    return _p->options;
}

void FileBrowserSystem::setOptions(const FileBrowserOptions& value) {
    _p->options = value;
}

const std::shared_ptr<RecentFilesModel>& FileBrowserSystem::getRecentFilesModel() const {
    return _p->recentFilesModel;
}

const std::shared_ptr<FileBrowser>& FileBrowserSystem::getFileBrowser() const {
    return _p->fileBrowser;
}

} // namespace ui
} // namespace vl
