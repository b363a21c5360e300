// A DSM module in parts, as the MOD conversion and the song compiler build it, and its writer:
// header, tables, sample headers, packed patterns and sample data, each on a paragraph boundary.
//
//     DsmSong song;  ... fill it ...
//     auto bytes = write_dsm(song);  // nullopt when the parts outgrow the format's offsets
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "player/module_format.h"

namespace import {

struct DsmEvent {
    uint8_t note = 0;        // 1 to 72; 0 for none
    uint8_t instrument = 0;  // 1 to the sample count; 0 for none
    uint8_t volume = 0xFF;   // 0 to 64; bit 7 set for none
    bool has_effect = false;
    uint8_t command = 0;
    uint8_t param = 0;

    bool empty() const { return note == 0 && instrument == 0 && volume >= 0x80 && !has_effect; }
    // Equal as the writer packs them: an absent effect or volume counts whatever it held.
    bool operator==(const DsmEvent& o) const {
        return note == o.note && instrument == o.instrument &&
               (volume < 0x80 ? volume == o.volume : o.volume >= 0x80) &&
               has_effect == o.has_effect &&
               (!has_effect || (command == o.command && param == o.param));
    }
    void set_effect(uint8_t c, uint8_t p) {
        has_effect = true;
        command = c;
        param = p;
    }
};

struct DsmPattern {
    std::vector<DsmEvent> events;  // kRowsPerPattern rows of `channels` events
    int channels = 0;

    explicit DsmPattern(int channel_count)
        : events(size_t(kRowsPerPattern) * size_t(channel_count)), channels(channel_count) {}
    DsmEvent& at(int row, int channel) {
        return events[size_t(row) * size_t(channels) + size_t(channel)];
    }
    const DsmEvent& at(int row, int channel) const {
        return events[size_t(row) * size_t(channels) + size_t(channel)];
    }
};

struct DsmSample {
    std::string name;
    std::vector<int8_t> data;  // at most 65,535 bytes
    uint16_t loop_start = 0;
    uint16_t loop_end = 0;  // 0: no loop
    uint16_t base_rate = 8363;
    uint8_t volume = 64;
};

// The choices the format leaves to the writer, none of them read by the player. The defaults are
// the converted modules'; the song compiler lays out the intro's module with its own.
struct DsmLayout {
    std::array<uint8_t, 3> header_fill{};  // header bytes 45 to 47
    size_t sample_header_bytes = 48;       // headers lie this far apart: 47 bytes, to paragraphs
    bool unused_data_at_zero = false;      // a sample without data: offset 0, not a paragraph
};

// The header's fields, with the values a song has unless it sets them.
struct DsmHeader {
    std::string title;
    uint8_t channels = 4;
    uint8_t speed = 6;
    uint8_t tempo = 125;
    uint8_t global_volume = 64;
    uint8_t amplification = 64;
};

struct DsmSong : DsmHeader {
    DsmLayout layout;
    std::vector<uint8_t> orders;
    std::vector<DsmSample> samples;
    std::vector<DsmPattern> patterns;
};

// The module's bytes, or nullopt when a part would start beyond the reach of a 16-bit
// paragraph offset.
std::optional<std::vector<uint8_t>> write_dsm(const DsmSong& song);

}  // namespace import
