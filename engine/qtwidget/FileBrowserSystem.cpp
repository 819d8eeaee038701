/*
 * Holds the settings for the open-file dialog and runs it. create() builds the object and then
 * calls _init(), which fills in the starting path and the extension list. open() combines the
 * stored path with getFilter() and passes the result to the callback. Text is converted as UTF-8
 * in both directions between Qt and the engine.
 */
#include "engine/qtwidget/FileBrowserSystem.h"

#include "engine/timeline/Util.h"

#include "engine/core/FileInfo.h"

#include <QFileDialog>
#include <QObject>

namespace vl {
namespace qtwidget {

struct FileBrowserSystem::Private {
    bool native = true;
    std::string path;
    QStringList extensions;
};

FileBrowserSystem::FileBrowserSystem()
    : _p(new Private) {}

FileBrowserSystem::~FileBrowserSystem() = default;

void FileBrowserSystem::_init(const std::shared_ptr<system::Context>& context) {
    ISystem::_init("vl::qtwidget::FileBrowserSystem", context);
    _p->path = file::getCWD();
    for (const auto& extension : timeline::getExtensions(7, context)) {
        _p->extensions.push_back(QString::fromUtf8(extension.c_str()));
    }
}

std::shared_ptr<FileBrowserSystem>
FileBrowserSystem::create(const std::shared_ptr<system::Context>& context) {
    // The constructor is protected, so std::make_shared could not reach it; the object is made
    // with new inside this member.
    auto out = std::shared_ptr<FileBrowserSystem>(new FileBrowserSystem);
    out->_init(context);
    return out;
}

bool FileBrowserSystem::isNativeFileDialog() const {
    return _p->native;
}

void FileBrowserSystem::setNativeFileDialog(bool value) {
    _p->native = value;
}

const std::string& FileBrowserSystem::getPath() const {
    return _p->path;
}

void FileBrowserSystem::setPath(const std::string& value) {
    _p->path = value;
}

const QStringList& FileBrowserSystem::getExtensions() const {
    return _p->extensions;
}

QString FileBrowserSystem::getFilter() const {
    // Without this case the text would be "Files ()", a filter with no pattern in it.
    if (_p->extensions.isEmpty()) {
        return QString();
    }
    QStringList patterns;
    for (const auto& extension : _p->extensions) {
        // The extension brings its own dot, so ".mov" becomes "*.mov". Qt expects the patterns
        // inside the parentheses to be separated by spaces.
        patterns.push_back(QString("*%1").arg(extension));
    }
    return QObject::tr("Files (%1)").arg(patterns.join(" "));
}

void FileBrowserSystem::open(QWidget* window,
                             const std::function<void(const file::Path&)>& callback) {
    const QString fileName = QFileDialog::getOpenFileName(
        window, QObject::tr("Open"), QString::fromUtf8(_p->path.c_str()), getFilter());
    // Calling an empty std::function throws, so a caller may pass none; the dialog is still shown.
    if (callback) {
        callback(file::Path(fileName.toUtf8().toStdString(), file::PathOptions()));
    }
}

} // namespace qtwidget
} // namespace vl
