/*
 * Finds room by walking the gaps between blocks in segment order; with no free list, released
 * neighbours merge by themselves.
 */
#include "pc/dos_arena.h"

namespace pc {

DosArena::DosArena(uint16_t first_segment, uint16_t end_segment)
    : first_(first_segment), end_(end_segment < first_segment ? first_segment : end_segment) {}

std::optional<uint16_t> DosArena::allocate(uint16_t paragraphs) {
    const uint32_t needed = uint32_t(paragraphs) + 1;
    auto place = [&](uint32_t header) {
        uint16_t segment = uint16_t(header + 1);
        blocks_.emplace(segment, needed);
        return segment;
    };
    // From first segment 1000h, a request for 16 paragraphs takes 17 and returns 1001h; the next
    // gap then starts at 1011h, so a second block is at 1012h.
    uint32_t gap_start = first_;
    for (auto [segment, size] : blocks_) {
        uint32_t header = segment - 1u;
        if (header - gap_start >= needed) {
            return place(gap_start);
        }
        gap_start = header + size;
    }
    if (end_ - gap_start >= needed) {
        return place(gap_start);
    }
    return std::nullopt;
}

bool DosArena::release(uint16_t segment) {
    return blocks_.erase(segment) == 1;
}

uint16_t DosArena::paragraphs(uint16_t segment) const {
    const auto block = blocks_.find(segment);
    return block == blocks_.end() ? 0 : uint16_t(block->second - 1);
}

}  // namespace pc
