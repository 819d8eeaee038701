/*
 * Lists a directory as a column of buttons and lets clicks on directories navigate. A new path,
 * new options, a reload or a click on a directory all lead to _directoryUpdate, which rebuilds the
 * rows and asks for a new size pass. That pass and setGeometry then call _columnsUpdate, which
 * gathers the text widths of all rows and hands the combined columns back to each, so that they
 * line up. Clicks travel from the button group through an index map to the file entry behind the
 * row.
 */
#include "engine/ui/DirectoryWidget.h"

#include "engine/ui/Button.h"
#include "engine/ui/ButtonGroup.h"
#include "engine/ui/VerticalLayout.h"

#include "engine/io/System.h"

#include "engine/core/Context.h"
#include "engine/core/String.h"

#include <map>

namespace vl {
namespace ui {

// The first row that is not empty fixes the number of columns; later rows widen only the columns
// they share with it. Rows {50, 20} and {30, 40} with spacing 8 combine to {50, 40} and give {58,
// 40}.
std::vector<int> getColumns(const std::vector<std::vector<int>>& widths, int spacing) {
    std::vector<int> out;
    for (const auto& row : widths) {
        if (out.empty()) {
            out = row;
        } else {
            const size_t n = std::min(out.size(), row.size());
            for (size_t i = 0; i < n; ++i) {
                out[i] = std::max(out[i], row[i]);
            }
        }
    }
    // Written as i + 1 < size because size() - 1 would wrap around for an empty result.
    for (size_t i = 0; i + 1 < out.size(); ++i) {
        out[i] += spacing;
    }
    return out;
}

struct DirectoryWidget::Private {
    std::string path;
    FileBrowserOptions options;
    std::vector<file::FileInfo> fileInfos;
    std::vector<std::shared_ptr<Button>> buttons;
    // Maps a button to its place in fileInfos, which differs from its row once entries are
    // filtered out. If the first of three entries is hidden, rows 0 and 1 stand for entries 1 and
    // 2.
    std::map<std::shared_ptr<Button>, size_t> buttonIndexes;
    std::shared_ptr<ButtonGroup> buttonGroup;
    std::shared_ptr<VerticalLayout> layout;
    std::function<void(const file::FileInfo&)> callback;
    int spacing = 0;
    std::vector<int> columns;
};

void DirectoryWidget::_init(const std::shared_ptr<system::Context>& context,
                            const std::shared_ptr<IWidget>& parent) {
    IWidget::_init("vl::ui::DirectoryWidget", context, parent);
    setBackgroundRole(ColorRole::Base);
    auto& p = *_p;
    p.buttonGroup = ButtonGroup::create(ButtonGroupType::Click, context);
    p.layout = VerticalLayout::create(context, shared_from_this());
    p.layout->setSpacingRole(SizeRole::None);
    // The widget owns the group that stores this closure, so a shared capture would keep the
    // widget alive forever.
    std::weak_ptr<DirectoryWidget> weak(
        std::static_pointer_cast<DirectoryWidget>(shared_from_this()));
    p.buttonGroup->setClickedCallback([weak](int index) {
        auto widget = weak.lock();
        if (!widget) {
            return;
        }
        auto& p = *widget->_p;
        if (index < 0 || index >= static_cast<int>(p.buttons.size())) {
            return;
        }
        const auto i = p.buttonIndexes.find(p.buttons[index]);
        if (i == p.buttonIndexes.end() || i->second >= p.fileInfos.size()) {
            return;
        }
        // Copied, because the callback may call setPath or reload, which empties fileInfos while
        // the entry is still needed below.
        const file::FileInfo fileInfo = p.fileInfos[i->second];
        if (p.callback) {
            p.callback(fileInfo);
        }
        if (file::Type::Directory == fileInfo.getType()) {
            // The callback has already run, so inside it getPath() still gives the directory that
            // held the entry. A path set by the callback is replaced here when the entry is a
            // directory.
            p.path = fileInfo.getPath().get(-1, file::PathType::Full);
            widget->_directoryUpdate();
        }
    });
}

DirectoryWidget::DirectoryWidget()
    : _p(new Private) {}

DirectoryWidget::~DirectoryWidget() {}

std::shared_ptr<DirectoryWidget>
DirectoryWidget::create(const std::shared_ptr<system::Context>& context,
                        const std::shared_ptr<IWidget>& parent) {
    auto out = std::shared_ptr<DirectoryWidget>(new DirectoryWidget);
    out->_init(context, parent);
    return out;
}

void DirectoryWidget::setCallback(const std::function<void(const file::FileInfo&)>& value) {
    _p->callback = value;
}

const std::string& DirectoryWidget::getPath() const {
    return _p->path;
}

void DirectoryWidget::setPath(const std::string& value) {
    if (value == _p->path) {
        return;
    }
    _p->path = value;
    _directoryUpdate();
}

void DirectoryWidget::reload() {
    _directoryUpdate();
}

const FileBrowserOptions& DirectoryWidget::getOptions() const {
    return _p->options;
}

void DirectoryWidget::setOptions(const FileBrowserOptions& value) {
    if (value == _p->options) {
        return;
    }
    _p->options = value;
    _directoryUpdate();
}

const std::vector<std::shared_ptr<Button>>& DirectoryWidget::getButtons() const {
    return _p->buttons;
}

const std::vector<int>& DirectoryWidget::getColumns() const {
    return _p->columns;
}

void DirectoryWidget::setGeometry(const math::Box2<int>& value) {
    IWidget::setGeometry(value);
    // Done before the layout gets its geometry, so the rows already have their columns when they
    // are placed.
    _columnsUpdate();
    _p->layout->setGeometry(value);
}

void DirectoryWidget::sizeHintEvent(const SizeHintEvent& event) {
    IWidget::sizeHintEvent(event);
    auto& p = *_p;
    if (event.style) {
        p.spacing = event.style->getSizeRole(SizeRole::Spacing, _displayScale);
    }
    _sizeHint = p.layout->getSizeHint();
    _columnsUpdate();
    // Adds the total of the shared columns to the layout's width, for example 58 + 40 = 98.
    for (int column : p.columns) {
        _sizeHint.w += column;
    }
}

void DirectoryWidget::_columnsUpdate() {
    auto& p = *_p;
    std::vector<std::vector<int>> widths;
    for (const auto& button : p.buttons) {
        widths.push_back(button->getTextWidths());
    }
    // Qualified because the member function of the same name hides the free one inside the class.
    p.columns = ui::getColumns(widths, p.spacing);
    for (const auto& button : p.buttons) {
        button->setColumns(p.columns);
    }
}

void DirectoryWidget::_directoryUpdate() {
    auto& p = *_p;
    // The rows are also children of the layout, so they have to be detached first; clearing the
    // vector alone would leave the old rows in place.
    for (const auto& button : p.buttons) {
        button->setParent(nullptr);
    }
    p.buttons.clear();
    p.buttonIndexes.clear();
    p.buttonGroup->clearButtons();
    p.fileInfos.clear();
    auto context = _context.lock();
    // The old rows are gone by now, so without a context the list stays empty.
    if (!context) {
        return;
    }
    file::ListOptions listOptions;
    listOptions.sort = p.options.sort;
    listOptions.reverseSort = p.options.reverseSort;
    listOptions.sortDirectoriesFirst = true;
    listOptions.dotAndDotDotDirs = false;
    listOptions.dotFiles = false;
    listOptions.sequence = p.options.sequence;
    if (auto io = context->getSystem<io::System>()) {
        listOptions.sequenceExtensions =
            io->getExtensions(static_cast<int>(io::FileType::Sequence));
    }
    listOptions.maxNumberDigits = 9;
    file::list(p.path, p.fileInfos, listOptions);
    for (size_t i = 0; i < p.fileInfos.size(); ++i) {
        const auto& fileInfo = p.fileInfos[i];
        const file::Path& path = fileInfo.getPath();
        // The search text applies to directories as well as files, while the extension test below
        // lets every directory through so that navigation stays possible. Both ignore case.
        if (!p.options.search.empty() &&
            !string::contains(path.get(-1, file::PathType::FileName), p.options.search,
                              string::Compare::CaseInsensitive)) {
            continue;
        }
        if (!p.options.extension.empty() && file::Type::File == fileInfo.getType() &&
            !string::compare(path.getExtension(), p.options.extension,
                             string::Compare::CaseInsensitive)) {
            continue;
        }
        auto button = Button::create(fileInfo, p.options, context);
        button->setParent(p.layout);
        p.buttons.push_back(button);
        // Stores the index into fileInfos, which keeps counting over entries skipped above.
        p.buttonIndexes[button] = i;
        p.buttonGroup->addButton(button);
    }
    // The columns still hold the widths of the previous rows until the pass requested here
    // measures the new ones.
    _setSizeUpdate();
}

} // namespace ui
} // namespace vl
