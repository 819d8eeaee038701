/*
 * Holds a bounded list of paths and its maximum as observable values. Every change to the list
 * goes through _publish, which trims it before observers can see it, so the published list never
 * exceeds the maximum.
 */
#include "engine/ui/RecentFilesModel.h"

#include <algorithm>

namespace vl {
namespace ui {

void RecentFilesModel::_init(const std::shared_ptr<system::Context>&) {
    _recentMax = observer::Value<size_t>::create(10);
    _recent = observer::List<file::Path>::create();
}

RecentFilesModel::RecentFilesModel() = default;

RecentFilesModel::~RecentFilesModel() = default;

std::shared_ptr<RecentFilesModel>
RecentFilesModel::create(const std::shared_ptr<system::Context>& context) {
    auto out = std::shared_ptr<RecentFilesModel>(new RecentFilesModel);
    out->_init(context);
    return out;
}

size_t RecentFilesModel::getRecentMax() const {
    return _recentMax->get();
}

std::shared_ptr<observer::IValue<size_t>> RecentFilesModel::observeRecentMax() const {
    return _recentMax;
}

void RecentFilesModel::setRecentMax(size_t value) {
    if (!_recentMax->setIfChanged(value)) {
        return;
    }
    if (_recent->getSize() > value) {
        // _publish takes its argument by value, so this passes a copy that can be trimmed apart
        // from the published list.
        _publish(_recent->get());
    }
}

const std::vector<file::Path>& RecentFilesModel::getRecent() const {
    return _recent->get();
}

std::shared_ptr<observer::IList<file::Path>> RecentFilesModel::observeRecent() const {
    return _recent;
}

void RecentFilesModel::setRecent(const std::vector<file::Path>& value) {
    _publish(value);
}

void RecentFilesModel::addRecent(const file::Path& value) {
    std::vector<file::Path> recent = _recent->get();
    // Removes every equal entry, so adding a to [a, b, a, c] gives [b, c, a].
    recent.erase(std::remove(recent.begin(), recent.end(), value), recent.end());
    recent.push_back(value);
    _publish(std::move(recent));
}

void RecentFilesModel::_publish(std::vector<file::Path> value) {
    const size_t max = _recentMax->get();
    if (value.size() > max) {
        // The oldest entries are at the front: 12 paths with a maximum of 10 lose the first two. A
        // maximum of 0 empties the list.
        value.erase(value.begin(), value.begin() + static_cast<std::ptrdiff_t>(value.size() - max));
    }
    // An unchanged list is not set again, as when the newest path is added once more.
    _recent->setIfChanged(value);
}

} // namespace ui
} // namespace vl
