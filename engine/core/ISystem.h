#pragma once

#include "engine/core/Context.h"
#include "engine/core/Log.h"

namespace vl::system {

//! The base of every system except the log system: it logs under the system's name.
class ISystem : public ICoreSystem {
protected:
    //! Stores the name and the context, finds the log system and logs "Create".
    void _init(const std::string& name, const std::shared_ptr<Context>& context);

    ISystem() = default;

public:
    //! Logs "Delete" while the log system still exists.
    ~ISystem() override;

protected:
    //! Logs under the system's name; dropped once the log system is gone.
    void _log(const std::string& value, log::Type type = log::Type::Message);

private:
    std::weak_ptr<log::System> _logSystem;
};

} // namespace vl::system
