/*
 * Writes a pattern row by row, with a flag byte in front of each filled cell, and patches the
 * total size in at the end.
 */
#include "tools/song/pattern_packer.h"

namespace {

constexpr uint8_t kHasEffect = 0x10;
constexpr uint8_t kHasVolume = 0x20;
constexpr uint8_t kHasInstrument = 0x40;
constexpr uint8_t kHasNote = 0x80;

void pack_cell(const Cell& cell, uint8_t channel, std::vector<uint8_t>& out) {
    // The channel sits in the low four bits; with at most 16 channels it stays clear of the flags.
    uint8_t flags = channel;
    if (cell.note != 0) {
        flags |= kHasNote;
    }
    if (cell.instrument != 0) {
        flags |= kHasInstrument;
    }
    if (cell.has_volume) {
        flags |= kHasVolume;
    }
    if (cell.has_effect) {
        flags |= kHasEffect;
    }
    out.push_back(flags);
    if (cell.note != 0) {
        out.push_back(cell.note);
    }
    if (cell.instrument != 0) {
        out.push_back(cell.instrument);
    }
    if (cell.has_volume) {
        out.push_back(cell.volume);
    }
    if (cell.has_effect) {
        out.push_back(cell.command);
        out.push_back(cell.parameter);
    }
}

}  // namespace

std::vector<uint8_t> pack_pattern(const Pattern& pattern) {
    std::vector<uint8_t> out = {0, 0};
    for (const std::vector<Cell>& row : pattern.rows) {
        for (size_t c = 0; c < row.size(); ++c) {
            // An empty cell on channel 0 would give a flag byte of 0, which means end of row.
            if (!row[c].empty()) {
                pack_cell(row[c], uint8_t(c), out);
            }
        }
        out.push_back(0);
    }
    // Low byte first, counting these two bytes: 64 empty rows give 66, stored as 42h 00h.
    out[0] = uint8_t(out.size() & 0xFF);
    out[1] = uint8_t(out.size() >> 8);
    return out;
}
