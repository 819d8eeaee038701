#pragma once

#include <memory>
#include <string>

namespace vl {
namespace system {
class Context;
} // namespace system

namespace ui {

//! The platform clipboard as the host provides it.
class IClipboard : public std::enable_shared_from_this<IClipboard> {
protected:
    void _init(const std::shared_ptr<system::Context>&);
    IClipboard();

public:
    virtual ~IClipboard() = 0;

    virtual std::string getText() const = 0;
    virtual void setText(const std::string&) = 0;

protected:
    std::weak_ptr<system::Context> _context;
};

} // namespace ui
} // namespace vl
