// A MOD module as read from its file, before any conversion: what `dsmplay --info` shows of it.
//
//     auto read = import::read_mod(bytes);
//     if (!read) std::cerr << name << ": " << read.error().message;
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/result.h"
#include "import/mod_format.h"

namespace import {

struct ModSample {
    std::string name;
    std::vector<int8_t> data;
    int8_t finetune = 0;  // eighths of a semitone, -8 to 7
    uint8_t volume = 0;   // as the file gives it; above 64 plays as 64
    uint32_t loop_start_bytes = 0;
    uint32_t loop_length_bytes = 0;  // 2 (one word) or less: no loop
};

struct ModSong {
    std::string title;
    std::string kind;  // the tag, or "15-sample (no tag)"
    bool tagless = false;
    bool ultimate = false;  // the first Soundtracker's 15-sample songs: 1xy arpeggio, 2xy bend
    int channels = 4;
    std::vector<ModSample> samples;  // 15 or 31
    uint8_t song_length = 1;
    uint8_t restart = 0;
    std::array<uint8_t, mod::kOrderEntries> orders{};
    int pattern_count = 0;
    std::vector<mod::Cell> cells;     // pattern by pattern, row by row, channel by channel
    size_t missing_sample_bytes = 0;  // sample data the file ends before, read as silence

    const mod::Cell& cell(int pattern, int row, int channel) const {
        return cells[(size_t(pattern) * mod::kRowsPerPattern + size_t(row)) * size_t(channels) +
                     size_t(channel)];
    }
};

// Success when the content says MOD (a known tag at byte 1080, or a plausible 15-sample layout);
// otherwise a sentence for the user that says what the file is.
base::Result<void> recognise_mod(std::span<const uint8_t> bytes);

// True when a file of `size_bytes` that begins with `head` (its first kLayout31.patterns bytes,
// or all of a shorter file) says MOD by its content: a MOD tag at byte 1080, known or refused,
// or a plausible 15-sample layout.
bool looks_like_mod(std::span<const uint8_t> head, uint64_t size_bytes);

// The module, or the first fault as a message without the file name.
base::Result<ModSong> read_mod(std::span<const uint8_t> bytes);

}  // namespace import
