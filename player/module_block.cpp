// Loading a module's bytes into a DOS block.
#include "player/module_block.h"

#include <algorithm>
#include <cstring>

#include "pc/program.h"

std::optional<uint16_t> load_module_block(std::span<const uint8_t> module) {
    const size_t paragraphs = (module.size() + 15) / 16;
    if (paragraphs == 0 || paragraphs > 0xFFFF) {
        return std::nullopt;
    }
    const auto segment = pc::dos_allocate(uint16_t(paragraphs));
    if (!segment) {
        return std::nullopt;
    }
    // The host pointer covers 64 KiB from its segment, so larger modules go in 64 KiB pieces.
    constexpr size_t kPiece = 0x10000;
    for (size_t at = 0; at < module.size(); at += kPiece) {
        const uint16_t piece_segment = uint16_t(*segment + at / 16);
        const size_t piece = std::min(kPiece, module.size() - at);
        std::memcpy(pc::host_ptr({0, piece_segment}, uint32_t(piece)), module.data() + at, piece);
    }
    return segment;
}
