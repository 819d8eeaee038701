#pragma once

#include "engine/core/ISystem.h"

namespace vl {
namespace ui {

//! The context system behind the toolkit's message dialogs. It is registered at start-up and holds
//! nothing yet: nothing in the program opens the toolkit's message dialogs.
class MessageDialogSystem : public system::ISystem {
protected:
    void _init(const std::shared_ptr<system::Context>&);

    MessageDialogSystem();

public:
    ~MessageDialogSystem() override;

    static std::shared_ptr<MessageDialogSystem> create(const std::shared_ptr<system::Context>&);
};

} // namespace ui
} // namespace vl
