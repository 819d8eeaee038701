#include "engine/ui/FileBrowserWidget.h"

#include "engine/ui/CheckBox.h"
#include "engine/ui/ComboBox.h"
#include "engine/ui/DirectoryWidget.h"
#include "engine/ui/Divider.h"
#include "engine/ui/HorizontalLayout.h"
#include "engine/ui/Label.h"
#include "engine/ui/LineEdit.h"
#include "engine/ui/PathsWidget.h"
#include "engine/ui/PushButton.h"
#include "engine/ui/RecentFilesModel.h"
#include "engine/ui/ScrollWidget.h"
#include "engine/ui/SearchBox.h"
#include "engine/ui/Spacer.h"
#include "engine/ui/Splitter.h"
#include "engine/ui/ToolButton.h"
#include "engine/ui/VerticalLayout.h"

#include "engine/io/System.h"

#include "engine/core/Context.h"
#include "engine/core/Format.h"

namespace vl {
namespace ui {

struct FileBrowserWidget::Private {
    std::string path;
    FileBrowserOptions options;
    std::vector<std::string> extensions;
    std::shared_ptr<RecentFilesModel> recentFilesModel;
    Controls controls;
    std::shared_ptr<Splitter> splitter;
    std::shared_ptr<VerticalLayout> layout;
    std::function<void(const file::FileInfo&)> callback;
    std::function<void()> cancelCallback;
    std::function<void(const FileBrowserOptions&)> optionsCallback;
};

void FileBrowserWidget::_init(const std::string& path,
                              const std::shared_ptr<system::Context>& context,
                              const std::shared_ptr<IWidget>& parent) {
    IWidget::_init("vl::ui::FileBrowserWidget", context, parent);
    setHStretch(Stretch::Expanding);
    setVStretch(Stretch::Expanding);
    _setMouseHover(true);
    _setMousePress(true, -1, -1);
    auto& p = *_p;
    auto& c = p.controls;
    p.path = path;

    std::vector<std::string> labels;
    if (context) {
        if (auto io = context->getSystem<io::System>()) {
            for (const auto& extension :
                 io->getExtensions(static_cast<int>(io::FileType::Movie) |
                                   static_cast<int>(io::FileType::Sequence) |
                                   static_cast<int>(io::FileType::Audio))) {
                p.extensions.push_back(extension);
                labels.push_back(string::Format("*{0}").arg(extension));
            }
        }
    }
    p.extensions.push_back(std::string());
    labels.push_back("*.*");

    auto titleLabel = Label::create("File Browser", context);
    titleLabel->setMarginRole(SizeRole::MarginSmall);
    titleLabel->setBackgroundRole(ColorRole::Button);

    c.upButton = ToolButton::create(context);
    c.upButton->setIcon("DirectoryUp");
    c.upButton->setToolTip("Go up a directory");
    c.reloadButton = ToolButton::create(context);
    c.reloadButton->setIcon("Reload");
    c.reloadButton->setToolTip("Reload the current directory");

    c.pathEdit = LineEdit::create(context);
    c.pathEdit->setHStretch(Stretch::Expanding);
    c.pathEdit->setToolTip("The current directory");

    c.pathsWidget = PathsWidget::create(context);
    c.pathsScrollWidget = ScrollWidget::create(context, ScrollType::Both);
    c.pathsScrollWidget->setWidget(c.pathsWidget);
    c.pathsScrollWidget->setVStretch(Stretch::Expanding);

    c.directoryWidget = DirectoryWidget::create(context);
    c.directoryScrollWidget = ScrollWidget::create(context, ScrollType::Both);
    c.directoryScrollWidget->setWidget(c.directoryWidget);
    c.directoryScrollWidget->setVStretch(Stretch::Expanding);

    c.searchBox = SearchBox::create(context);

    c.extensionsComboBox = ComboBox::create(labels, context);
    c.extensionsComboBox->setCurrentIndex(static_cast<int>(labels.size()) - 1);
    c.extensionsComboBox->setToolTip("Only show files with this extension");

    c.sortComboBox = ComboBox::create(file::getListSortLabels(), context);
    c.sortComboBox->setToolTip("Set the sort mode");

    c.reverseSortCheckBox = CheckBox::create("Reverse sort", context);
    c.reverseSortCheckBox->setToolTip("Reverse the sort");
    c.sequenceCheckBox = CheckBox::create("Sequence", context);
    c.sequenceCheckBox->setToolTip("Show sequences of files");

    c.okButton = PushButton::create("Ok", context);
    c.cancelButton = PushButton::create("Cancel", context);

    p.layout = VerticalLayout::create(context, shared_from_this());
    p.layout->setSpacingRole(SizeRole::None);
    titleLabel->setParent(p.layout);
    Divider::create(Orientation::Vertical, context, p.layout);
    auto body = VerticalLayout::create(context, p.layout);
    body->setSpacingRole(SizeRole::SpacingSmall);
    body->setMarginRole(SizeRole::MarginSmall);
    body->setVStretch(Stretch::Expanding);
    auto topRow = HorizontalLayout::create(context, body);
    topRow->setSpacingRole(SizeRole::SpacingSmall);
    c.upButton->setParent(topRow);
    c.reloadButton->setParent(topRow);
    c.pathEdit->setParent(topRow);
    p.splitter = Splitter::create(Orientation::Horizontal, context, body);
    p.splitter->setSplit(.2F);
    c.pathsScrollWidget->setParent(p.splitter);
    c.directoryScrollWidget->setParent(p.splitter);
    auto bottomRow = HorizontalLayout::create(context, body);
    bottomRow->setSpacingRole(SizeRole::SpacingSmall);
    auto label = Label::create("Search:", context, bottomRow);
    label->setMarginRole(SizeRole::MarginInside);
    c.searchBox->setParent(bottomRow);
    label = Label::create("Extensions:", context, bottomRow);
    label->setMarginRole(SizeRole::MarginInside);
    c.extensionsComboBox->setParent(bottomRow);
    label = Label::create("Sort:", context, bottomRow);
    label->setMarginRole(SizeRole::MarginInside);
    c.sortComboBox->setParent(bottomRow);
    c.reverseSortCheckBox->setParent(bottomRow);
    c.sequenceCheckBox->setParent(bottomRow);
    auto spacer = Spacer::create(Orientation::Horizontal, context, bottomRow);
    spacer->setSizeRole(SizeRole::None);
    spacer->setHStretch(Stretch::Expanding);
    c.okButton->setParent(bottomRow);
    c.cancelButton->setParent(bottomRow);

    _pathUpdate();
    _optionsUpdate();

    std::weak_ptr<FileBrowserWidget> weak(
        std::static_pointer_cast<FileBrowserWidget>(shared_from_this()));
    c.upButton->setClickedCallback([weak] {
        if (auto widget = weak.lock()) {
            widget->_p->path = file::getParent(widget->_p->path);
            widget->_pathUpdate();
        }
    });
    c.reloadButton->setClickedCallback([weak] {
        if (auto widget = weak.lock()) {
            widget->_p->controls.directoryWidget->reload();
        }
    });
    c.pathEdit->setTextCallback([weak](const std::string& value) {
        if (auto widget = weak.lock()) {
            widget->_p->path = value;
            widget->_pathUpdate();
        }
    });
    c.pathsWidget->setCallback([weak](const std::string& value) {
        if (auto widget = weak.lock()) {
            widget->_p->path = value;
            widget->_pathUpdate();
        }
    });
    c.directoryWidget->setCallback([weak](const file::FileInfo& value) {
        auto widget = weak.lock();
        if (!widget) {
            return;
        }
        auto& p = *widget->_p;
        switch (value.getType()) {
            case file::Type::Directory:
                p.path = value.getPath().get(-1, file::PathType::Full);
                widget->_pathUpdate();
                break;
            case file::Type::File:
                if (p.recentFilesModel) {
                    p.recentFilesModel->addRecent(value.getPath());
                }
                if (p.callback) {
                    auto callback = p.callback;
                    callback(value);
                }
                break;
        }
    });
    c.searchBox->setCallback([weak](const std::string& value) {
        if (auto widget = weak.lock()) {
            widget->_p->options.search = value;
            widget->_optionsChanged();
        }
    });
    c.extensionsComboBox->setIndexCallback([weak](int value) {
        if (auto widget = weak.lock()) {
            auto& p = *widget->_p;
            if (value >= 0 && value < static_cast<int>(p.extensions.size())) {
                p.options.extension = p.extensions[value];
                widget->_optionsChanged();
            }
        }
    });
    c.sortComboBox->setIndexCallback([weak](int value) {
        if (auto widget = weak.lock()) {
            widget->_p->options.sort = static_cast<file::ListSort>(value);
            widget->_optionsChanged();
        }
    });
    c.reverseSortCheckBox->setCheckedCallback([weak](bool value) {
        if (auto widget = weak.lock()) {
            widget->_p->options.reverseSort = value;
            widget->_optionsChanged();
        }
    });
    c.sequenceCheckBox->setCheckedCallback([weak](bool value) {
        if (auto widget = weak.lock()) {
            widget->_p->options.sequence = value;
            widget->_optionsChanged();
        }
    });
    c.okButton->setClickedCallback([weak] {
        auto widget = weak.lock();
        if (!widget) {
            return;
        }
        auto& p = *widget->_p;
        file::PathOptions pathOptions;
        pathOptions.maxNumberDigits = 9;
        const file::Path path(p.path, pathOptions);
        if (p.recentFilesModel) {
            p.recentFilesModel->addRecent(path);
        }
        if (p.callback) {
            auto callback = p.callback;
            callback(file::FileInfo(path));
        }
    });
    c.cancelButton->setClickedCallback([weak] {
        if (auto widget = weak.lock()) {
            if (widget->_p->cancelCallback) {
                auto callback = widget->_p->cancelCallback;
                callback();
            }
        }
    });
}

FileBrowserWidget::FileBrowserWidget()
    : _p(new Private) {}

FileBrowserWidget::~FileBrowserWidget() {}

std::shared_ptr<FileBrowserWidget>
FileBrowserWidget::create(const std::string& path, const std::shared_ptr<system::Context>& context,
                          const std::shared_ptr<IWidget>& parent) {
    auto out = std::shared_ptr<FileBrowserWidget>(new FileBrowserWidget);
    out->_init(path, context, parent);
    return out;
}

void FileBrowserWidget::setCallback(const std::function<void(const file::FileInfo&)>& value) {
    _p->callback = value;
}

void FileBrowserWidget::setCancelCallback(const std::function<void()>& value) {
    _p->cancelCallback = value;
}

const std::string& FileBrowserWidget::getPath() const {
    return _p->path;
}

const FileBrowserOptions& FileBrowserWidget::getOptions() const {
    return _p->controls.directoryWidget->getOptions();
}

void FileBrowserWidget::setOptions(const FileBrowserOptions& value) {
    if (value == _p->options) {
        return;
    }
    _p->options = value;
    _optionsUpdate();
}

void FileBrowserWidget::setOptionsCallback(
    const std::function<void(const FileBrowserOptions&)>& value) {
    _p->optionsCallback = value;
}

void FileBrowserWidget::setRecentFilesModel(const std::shared_ptr<RecentFilesModel>& value) {
    _p->recentFilesModel = value;
    _p->controls.pathsWidget->setRecentFilesModel(value);
}

const std::vector<std::string>& FileBrowserWidget::getExtensions() const {
    return _p->extensions;
}

const FileBrowserWidget::Controls& FileBrowserWidget::getControls() const {
    return _p->controls;
}

void FileBrowserWidget::setGeometry(const math::Box2<int>& value) {
    IWidget::setGeometry(value);
    _p->layout->setGeometry(value);
}

void FileBrowserWidget::sizeHintEvent(const SizeHintEvent& event) {
    IWidget::sizeHintEvent(event);
    _sizeHint = _p->layout->getSizeHint();
}

void FileBrowserWidget::_pathUpdate() {
    auto& c = _p->controls;
    c.pathEdit->setText(_p->path);
    c.directoryWidget->setPath(_p->path);
    c.directoryScrollWidget->setScrollPos(math::Vector2i(0, 0), true);
}

void FileBrowserWidget::_optionsUpdate() {
    auto& p = *_p;
    auto& c = p.controls;
    c.directoryWidget->setOptions(p.options);
    c.searchBox->setText(p.options.search);
    const auto i = std::find(p.extensions.begin(), p.extensions.end(), p.options.extension);
    if (i != p.extensions.end()) {
        c.extensionsComboBox->setCurrentIndex(static_cast<int>(i - p.extensions.begin()));
    }
    c.sortComboBox->setCurrentIndex(static_cast<int>(p.options.sort));
    c.reverseSortCheckBox->setChecked(p.options.reverseSort);
    c.sequenceCheckBox->setChecked(p.options.sequence);
}

void FileBrowserWidget::_optionsChanged() {
    auto& p = *_p;
    p.controls.directoryWidget->setOptions(p.options);
    if (p.optionsCallback) {
        p.optionsCallback(p.options);
    }
}

} // namespace ui
} // namespace vl
