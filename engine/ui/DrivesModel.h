#pragma once

#include "engine/core/ObserverList.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vl {
namespace system {
class Context;
} // namespace system

namespace ui {

//! The file-system roots, listed every 100 ms on a worker thread and published by a timer on
//! the thread that ticks the context.
class DrivesModel : public std::enable_shared_from_this<DrivesModel> {
protected:
    void _init(const std::shared_ptr<system::Context>&);

    DrivesModel();

public:
    //! Waits for the worker thread, up to one listing and one 100 ms wait.
    ~DrivesModel();

    static std::shared_ptr<DrivesModel> create(const std::shared_ptr<system::Context>&);

    std::shared_ptr<observer::IList<std::string>> observeDrives() const;

    //! The listing the models made from now on run on their worker threads (file::getDrives
    //! unless replaced; empty puts it back). For tests.
    using ListFunction = std::function<std::vector<std::string>()>;
    static void setListFunction(const ListFunction&);

private:
    struct Private;
    std::unique_ptr<Private> _p;
};

} // namespace ui
} // namespace vl
