// The player's cache of frames and audio seconds around the current time.
#include "engine/timeline/PlayerPrivate.h"

namespace vl {
namespace timeline {

void Player::Private::cacheUpdate() {}

void Player::Private::clearRequests() {}

void Player::Private::clearCache() {}

} // namespace timeline
} // namespace vl
