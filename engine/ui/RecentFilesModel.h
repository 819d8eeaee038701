#pragma once

#include "engine/core/ObserverList.h"
#include "engine/core/ObserverValue.h"
#include "engine/core/Path.h"

#include <memory>
#include <vector>

namespace vl {
namespace system {
class Context;
} // namespace system

namespace ui {

//! The file browser's recent files, oldest first, at most "recent max" of them, published as
//! observables. Nothing is stored between runs.
class RecentFilesModel : public std::enable_shared_from_this<RecentFilesModel> {
protected:
    void _init(const std::shared_ptr<system::Context>&);

    RecentFilesModel();

public:
    ~RecentFilesModel();

    static std::shared_ptr<RecentFilesModel> create(const std::shared_ptr<system::Context>&);

    size_t getRecentMax() const;
    std::shared_ptr<observer::IValue<size_t>> observeRecentMax() const;
    //! A smaller maximum drops the oldest entries.
    void setRecentMax(size_t);

    const std::vector<file::Path>& getRecent() const;
    std::shared_ptr<observer::IList<file::Path>> observeRecent() const;
    //! Keeps the newest entries, duplicates included.
    void setRecent(const std::vector<file::Path>&);
    //! Moves the path to the end, adding it when it is not listed.
    void addRecent(const file::Path&);

private:
    void _publish(std::vector<file::Path>);

    std::shared_ptr<observer::Value<size_t>> _recentMax;
    std::shared_ptr<observer::List<file::Path>> _recent;
};

} // namespace ui
} // namespace vl
