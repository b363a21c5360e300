/*
 * Hands out memory by name from a segment counter that only moves up, so a placed area keeps its
 * segment. The first request zeroes the area and copies in its data; later ones return the
 * recorded segment and ignore the data passed.
 */
#include "pc/program_image.h"

#include <algorithm>
#include <stdexcept>

#include "pc/memory.h"

namespace pc {

uint16_t ProgramImage::area(Memory& memory, std::string_view name, uint32_t bytes,
                            std::span<const uint8_t> initial) {
    if (auto found = areas_.find(name); found != areas_.end()) {
        if (bytes > found->second.bytes) {
            throw std::length_error("image area '" + std::string(name) +
                                    "' asked for again larger");
        }
        return found->second.segment;
    }
    if (initial.size() > bytes) {
        throw std::length_error("image area '" + std::string(name) + "': data larger than area");
    }
    // Rounds up to whole paragraphs, so the next area starts on a segment boundary: 17 bytes take
    // 32 / 16 = 2.
    uint32_t paragraphs = (bytes + 15) / 16;
    if (next_segment_ + paragraphs > end_segment_) {
        throw std::length_error("program image full: no room for area '" + std::string(name) + "'");
    }
    uint16_t segment = uint16_t(next_segment_);
    next_segment_ += paragraphs;
    uint8_t* start = memory.data() + size_t(segment) * 16;
    std::fill(start, start + bytes, uint8_t(0));
    std::copy(initial.begin(), initial.end(), start);
    areas_.emplace(std::string(name), Area{segment, bytes});
    return segment;
}

}  // namespace pc
