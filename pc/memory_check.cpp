#include "pc/memory_check.h"

#include <algorithm>
#include <iterator>

namespace pc {

namespace {

constexpr uint32_t kSystemTablesBytes = 0x500;  // the vector table and the BIOS data area

}  // namespace

MemoryCheck::MemoryCheck() {
    allow(0, kSystemTablesBytes);
    allow(0xA0000, 0x10000);  // the graphics window
    allow(0xB8000, 0x8000);   // the colour text window
}

// The new stretch swallows every stretch it overlaps or touches, so that one stretch covers
// any range that lies in usable memory.
void MemoryCheck::allow(uint32_t first, uint32_t bytes) {
    if (bytes == 0) {
        return;
    }
    uint64_t end = uint64_t(first) + bytes;
    auto at = usable_.upper_bound(first);
    if (at != usable_.begin() && std::prev(at)->second >= first) {
        --at;
    }
    while (at != usable_.end() && at->first <= end) {
        first = std::min(first, at->first);
        end = std::max<uint64_t>(end, at->second);
        at = usable_.erase(at);
    }
    usable_.emplace(first, uint32_t(end));
}

void MemoryCheck::forbid(uint32_t first, uint32_t bytes) {
    if (bytes == 0) {
        return;
    }
    const uint32_t end = first + bytes;
    auto at = usable_.upper_bound(first);
    if (at != usable_.begin() && std::prev(at)->second > first) {
        --at;
    }
    while (at != usable_.end() && at->first < end) {
        const uint32_t stretch_first = at->first, stretch_end = at->second;
        at = usable_.erase(at);
        if (stretch_first < first) {
            usable_.emplace(stretch_first, first);
        }
        if (stretch_end > end) {
            usable_.emplace(end, stretch_end);
        }
    }
}

bool MemoryCheck::allows(uint32_t first, uint32_t bytes) const {
    if (bytes == 0) {
        return true;
    }
    auto at = usable_.upper_bound(first);
    if (at == usable_.begin()) {
        return false;
    }
    --at;
    return uint64_t(first) + bytes <= at->second;
}

}  // namespace pc
