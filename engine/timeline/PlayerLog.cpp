// The player's state report.
#include "engine/timeline/PlayerPrivate.h"

namespace vl {
namespace timeline {

void Player::Private::log(const std::shared_ptr<system::Context>&) {}

} // namespace timeline
} // namespace vl
