/*
 * Shows clickable places in three collapsible sections and reports the directory behind a clicked
 * one. Changes in the drives or the recent files arrive through list observers, are copied into
 * the private state and lead to _pathsUpdate, which rebuilds every button. A click comes back from
 * the button group as an index into the path list, so buttons, group and paths must be filled in
 * the same order.
 */
#include "engine/ui/PathsWidget.h"

#include "engine/ui/Bellows.h"
#include "engine/ui/ButtonGroup.h"
#include "engine/ui/DrivesModel.h"
#include "engine/ui/ListButton.h"
#include "engine/ui/RecentFilesModel.h"
#include "engine/ui/VerticalLayout.h"

#include "engine/core/FileInfo.h"
#include "engine/core/OS.h"

#include <map>

namespace vl {
namespace ui {
namespace {

// Each name is the section's title and also its key in the maps, and the order here is the order
// on screen. _pathsUpdate repeats these strings: a name missing here would make its lookup insert
// an empty layout, leaving the buttons without a parent.
const std::vector<std::string> sectionNames = {"Drives", "Shortcuts", "Recent"};

} // namespace

struct PathsWidget::Private {
    std::shared_ptr<DrivesModel> drivesModel;
    std::vector<std::string> drives;
    std::shared_ptr<RecentFilesModel> recentFilesModel;
    std::vector<file::Path> recent;
    // Runs parallel to buttons and to the group's indices: paths[i] is what a click on buttons[i]
    // reports.
    std::vector<std::string> paths;
    std::vector<std::shared_ptr<ListButton>> buttons;
    std::shared_ptr<ButtonGroup> buttonGroup;
    std::map<std::string, std::shared_ptr<Bellows>> bellows;
    std::map<std::string, std::shared_ptr<VerticalLayout>> layouts;
    std::shared_ptr<VerticalLayout> layout;
    std::function<void(const std::string&)> callback;
    std::shared_ptr<observer::ListObserver<std::string>> drivesObserver;
    std::shared_ptr<observer::ListObserver<file::Path>> recentObserver;
};

void PathsWidget::_init(const std::shared_ptr<system::Context>& context,
                        const std::shared_ptr<IWidget>& parent) {
    IWidget::_init("vl::ui::PathsWidget", context, parent);
    setBackgroundRole(ColorRole::Base);
    auto& p = *_p;
    p.drivesModel = DrivesModel::create(context);
    p.buttonGroup = ButtonGroup::create(ButtonGroupType::Click, context);
    p.layout = VerticalLayout::create(context, shared_from_this());
    p.layout->setSpacingRole(SizeRole::None);
    for (const auto& name : sectionNames) {
        auto bellows = Bellows::create(name, context, p.layout);
        bellows->setOpen(true);
        auto layout = VerticalLayout::create(context);
        layout->setSpacingRole(SizeRole::None);
        bellows->setWidget(layout);
        p.bellows[name] = bellows;
        p.layouts[name] = layout;
    }
    // Fills in the shortcuts right away, without waiting for a model to report. The layouts have
    // to exist by now.
    _pathsUpdate();

    std::weak_ptr<PathsWidget> weak(std::static_pointer_cast<PathsWidget>(shared_from_this()));
    p.buttonGroup->setClickedCallback([weak](int index) {
        if (auto widget = weak.lock()) {
            auto& p = *widget->_p;
            if (index >= 0 && index < static_cast<int>(p.paths.size()) && p.callback) {
                // The path is copied because the callback may cause a rebuild, which clears the
                // list while the string is still in use.
                const std::string path = p.paths[index];
                p.callback(path);
            }
        }
    });
    p.drivesObserver = observer::ListObserver<std::string>::create(
        p.drivesModel->observeDrives(), [weak](const std::vector<std::string>& value) {
            if (auto widget = weak.lock()) {
                widget->_p->drives = value;
                widget->_pathsUpdate();
            }
        });
}

PathsWidget::PathsWidget()
    : _p(new Private) {}

PathsWidget::~PathsWidget() {}

std::shared_ptr<PathsWidget> PathsWidget::create(const std::shared_ptr<system::Context>& context,
                                                 const std::shared_ptr<IWidget>& parent) {
    auto out = std::shared_ptr<PathsWidget>(new PathsWidget);
    out->_init(context, parent);
    return out;
}

void PathsWidget::setCallback(const std::function<void(const std::string&)>& value) {
    _p->callback = value;
}

void PathsWidget::setRecentFilesModel(const std::shared_ptr<RecentFilesModel>& value) {
    auto& p = *_p;
    // The old observer goes first, so the earlier model can no longer overwrite the list. With an
    // empty value the rows already shown stay until something else changes them, as the stored
    // list is kept.
    p.recentObserver.reset();
    p.recentFilesModel = value;
    if (value) {
        std::weak_ptr<PathsWidget> weak(std::static_pointer_cast<PathsWidget>(shared_from_this()));
        p.recentObserver = observer::ListObserver<file::Path>::create(
            value->observeRecent(), [weak](const std::vector<file::Path>& value) {
                if (auto widget = weak.lock()) {
                    widget->_p->recent = value;
                    widget->_pathsUpdate();
                }
            });
    }
}

const std::vector<std::shared_ptr<ListButton>>& PathsWidget::getButtons() const {
    return _p->buttons;
}

const std::vector<std::string>& PathsWidget::getPaths() const {
    return _p->paths;
}

// Reads the layout's present children, so the result follows the last rebuild. An unknown section
// gives an empty list.
std::vector<std::shared_ptr<ListButton>> PathsWidget::getButtons(const std::string& section) const {
    std::vector<std::shared_ptr<ListButton>> out;
    const auto i = _p->layouts.find(section);
    if (i != _p->layouts.end()) {
        for (const auto& child : i->second->getChildren()) {
            if (auto button = std::dynamic_pointer_cast<ListButton>(child)) {
                out.push_back(button);
            }
        }
    }
    return out;
}

void PathsWidget::setGeometry(const math::Box2<int>& value) {
    IWidget::setGeometry(value);
    _p->layout->setGeometry(value);
}

void PathsWidget::sizeHintEvent(const SizeHintEvent& event) {
    IWidget::sizeHintEvent(event);
    _sizeHint = _p->layout->getSizeHint();
}

// Throws away all buttons and builds them again from the stored lists. Pointers and indices taken
// from getButtons or getPaths before this call no longer match the widget.
void PathsWidget::_pathsUpdate() {
    auto& p = *_p;
    p.paths.clear();
    for (const auto& layout : p.layouts) {
        // This is a copy of the child list, since setParent(nullptr) changes the layout's own list
        // during the loop.
        const auto children = layout.second->getChildren();
        for (const auto& child : children) {
            child->setParent(nullptr);
        }
    }
    p.buttons.clear();
    p.buttonGroup->clearButtons();
    auto context = _context.lock();
    // The lists are already empty here, so without a context the widget is left with no places.
    if (!context) {
        return;
    }
    // Appends to buttons, group and paths together, which keeps their indices equal. With one
    // drive, the drive is index 0 and "Current" is index 1.
    auto add = [this, &context](const std::string& text, const std::string& section,
                                const std::string& path) {
        auto& p = *_p;
        auto button = ListButton::create(context);
        button->setText(text);
        button->setParent(p.layouts[section]);
        p.buttons.push_back(button);
        p.buttonGroup->addButton(button);
        p.paths.push_back(path);
    };
    for (const auto& drive : p.drives) {
        add(drive, "Drives", drive);
    }
    // The working directory is read at each rebuild; a later change of it shows only after the
    // next one.
    add("Current", "Shortcuts", file::getCWD());
    for (auto userPath : file::getUserPathEnums()) {
        const std::string path = file::getUserPath(userPath);
        add(file::Path(path, file::PathOptions()).getBaseName(), "Shortcuts", path);
    }
    for (const auto& recent : p.recent) {
        // The row is named after the file but reports its folder, so two files from one folder
        // give two rows with the same path. The model's order is kept, which puts the newest file
        // last.
        add(recent.get(-1, file::PathType::FileName), "Recent", recent.getDirectory());
    }
    _setSizeUpdate();
}

} // namespace ui
} // namespace vl
