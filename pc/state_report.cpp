// The machine's description of itself, and its JSON form for the headless report.
#include <cstdio>
#include <sstream>

#include "pc/machine_impl.h"

namespace pc {

// Reads the live devices and memory without changing them, so a report can be taken at any point.
StateReport Machine::Impl::report() const {
    StateReport r;
    r.virtual_seconds = to_seconds(now);
    r.program_ended = program_ended;
    r.video_mode = vga.mode();
    for (int i = 0; i < 256; ++i) {
        // Compared with the copy held in boot_vectors, so a vector that was changed and then put
        // back is not listed.
        if (memory.read_far(ivt_entry(uint8_t(i))) != boot_vectors[size_t(i)]) {
            r.vectors_changed.push_back(uint8_t(i));
        }
    }
    r.imr = master.imr();
    r.imr_at_boot = kMasterImrAtBoot;
    r.pit_count = pit.reload();
    for (int c = 0; c < 4; ++c) {
        r.dma_masked[size_t(c)] = dma.masked(c);
    }
    r.blocks_allocated = arena.blocks();
    // The card is optional: without one the speaker counts as off and the bytes played as 0.
    r.speaker_on = sound_blaster && sound_blaster->speaker_on();
    // The count is stored as two words, low word first: 0002h then 0001h reads as 65538.
    r.bios_ticks = uint32_t(memory.read16(bda::kTimerTicks) |
                            uint32_t(memory.read16(bda::kTimerTicks + 2)) << 16);
    r.card_bytes_played = sound_blaster ? sound_blaster->bytes_played() : 0;
    return r;
}

std::string StateReport::to_json() const {
    auto boolean = [](bool b) { return b ? "true" : "false"; };
    char seconds[32];
    // Fixed notation with six decimals, so 1.5 becomes 1.500000 and no exponent appears.
    std::snprintf(seconds, sizeof seconds, "%.6f", virtual_seconds);
    std::ostringstream out;
    out << "{\"virtual_seconds\": " << seconds << ", \"program_ended\": " << boolean(program_ended)
        << ", \"video_mode\": " << int(video_mode) << ", \"vectors_changed\": [";
    for (size_t i = 0; i < vectors_changed.size(); ++i) {
        // The cast prints a byte as a number, where the stream would write a character. The
        // separator precedes every item but the first, so an empty list gives [].
        out << (i ? ", " : "") << int(vectors_changed[i]);
    }
    out << "], \"imr\": " << int(imr) << ", \"imr_at_boot\": " << int(imr_at_boot)
        << ", \"pit_count\": " << pit_count << ", \"dma_masked\": [";
    for (size_t i = 0; i < dma_masked.size(); ++i) {
        out << (i ? ", " : "") << boolean(dma_masked[i]);
    }
    out << "], \"blocks_allocated\": " << blocks_allocated
        << ", \"speaker_on\": " << boolean(speaker_on) << ", \"bios_ticks\": " << bios_ticks
        << ", \"card_bytes_played\": " << card_bytes_played << "}";
    return out.str();
}

}  // namespace pc
