/*
 * Holds the host context weakly for concrete clipboards, so it does not keep the context alive.
 */
#include "engine/ui/IClipboard.h"

namespace vl {
namespace ui {

void IClipboard::_init(const std::shared_ptr<system::Context>& context) {
    _context = context;
}

IClipboard::IClipboard() {}

IClipboard::~IClipboard() {}

} // namespace ui
} // namespace vl
