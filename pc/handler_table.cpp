/*
 * Fills both maps together, so a handler's address leads back to it. A handler keeps its first
 * address even when asked for with another segment.
 */
#include "pc/handler_table.h"

#include <stdexcept>

namespace pc {

FarPtr HandlerTable::address_of(Handler handler, uint16_t segment) {
    if (auto found = addresses_.find(handler); found != addresses_.end()) {
        return found->second;
    }
    uint16_t& next = next_offset_.try_emplace(segment, uint16_t(0x0010)).first->second;
    if (next == 0) {
        throw std::length_error("no room left for interrupt handlers");
    }
    FarPtr address{next, segment};
    next = uint16_t(next + 0x10);  // wraps to 0 when the segment is full
    addresses_.emplace(handler, address);
    by_linear_.emplace(address.linear(), handler);
    return address;
}

Handler HandlerTable::at(FarPtr address) const {
    // Looked up by linear address, so 0700:0010 and 0701:0000 find the same handler.
    auto found = by_linear_.find(address.linear());
    return found == by_linear_.end() ? nullptr : found->second;
}

}  // namespace pc
