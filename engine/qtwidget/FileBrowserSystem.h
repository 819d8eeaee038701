#pragma once

#include "engine/core/ISystem.h"

namespace vl {
namespace qtwidget {

//! The context system behind the Qt widget layer's file browser. It is registered at start-up
//! and holds nothing yet: nothing in the program opens that browser.
class FileBrowserSystem : public system::ISystem {
protected:
    void _init(const std::shared_ptr<system::Context>&);

    FileBrowserSystem();

public:
    ~FileBrowserSystem() override;

    static std::shared_ptr<FileBrowserSystem> create(const std::shared_ptr<system::Context>&);
};

} // namespace qtwidget
} // namespace vl
