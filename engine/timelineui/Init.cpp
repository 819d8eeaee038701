/*
 * Brings up the modules the timeline widgets build on, both within the same context.
 */
#include "engine/timelineui/Init.h"

#include "engine/ui/Init.h"

#include "engine/timeline/System.h"

namespace vl {
namespace timelineui {

void init(const std::shared_ptr<system::Context>& context) {
    timeline::init(context);
    ui::init(context);
}

} // namespace timelineui
} // namespace vl
