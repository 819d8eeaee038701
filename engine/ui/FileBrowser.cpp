/*
 * Wraps one FileBrowserWidget in a dialog and passes the file settings and queries on to it,
 * keeping no copy of its own. The widget exists only once _init has run, so the forwarding methods
 * rely on the object having been made through create.
 */
#include "engine/ui/FileBrowser.h"

#include "engine/ui/FileBrowserWidget.h"

namespace vl {
namespace ui {

struct FileBrowser::Private {
    std::shared_ptr<FileBrowserWidget> widget;
};

void FileBrowser::_init(const std::string& path, const std::shared_ptr<system::Context>& context,
                        const std::shared_ptr<IWidget>& parent) {
    IDialog::_init("vl::ui::FileBrowser", context, parent);
    _p->widget = FileBrowserWidget::create(path, context, shared_from_this());
    // The dialog owns the widget that is given this callback, so capturing a shared pointer could
    // form a cycle that keeps both alive.
    std::weak_ptr<FileBrowser> weak(std::static_pointer_cast<FileBrowser>(shared_from_this()));
    _p->widget->setCancelCallback([weak] {
        if (auto dialog = weak.lock()) {
            dialog->close();
        }
    });
}

FileBrowser::FileBrowser()
    : _p(new Private) {}

FileBrowser::~FileBrowser() {}

std::shared_ptr<FileBrowser> FileBrowser::create(const std::string& path,
                                                 const std::shared_ptr<system::Context>& context,
                                                 const std::shared_ptr<IWidget>& parent) {
    // The shared pointer has to own the object before _init runs, because _init calls
    // shared_from_this; the constructor could not do that work.
    auto out = std::shared_ptr<FileBrowser>(new FileBrowser);
    out->_init(path, context, parent);
    return out;
}

void FileBrowser::setCallback(const std::function<void(const file::FileInfo&)>& value) {
    _p->widget->setCallback(value);
}

std::string FileBrowser::getPath() const {
    return _p->widget->getPath();
}

FileBrowserOptions FileBrowser::getOptions() const {
    return _p->widget->getOptions();
}

void FileBrowser::setOptions(const FileBrowserOptions& value) {
    _p->widget->setOptions(value);
}

void FileBrowser::setRecentFilesModel(const std::shared_ptr<RecentFilesModel>& value) {
    _p->widget->setRecentFilesModel(value);
}

const std::shared_ptr<FileBrowserWidget>& FileBrowser::getWidget() const {
    return _p->widget;
}

} // namespace ui
} // namespace vl
