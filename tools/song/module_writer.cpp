/*
 * Converts the compiler's Song and its synthesised samples into the importer's DsmSong and lets
 * import::write_dsm produce the bytes. Header, orders, samples and patterns are copied over one
 * after another, and the finished size is checked last.
 */
#include "tools/song/module_writer.h"

#include <string>

#include "import/dsm_song.h"
#include "tools/song/song_error.h"

namespace {

// The intro's module keeps the layout it was first written with: 00h 20h 00h behind the header
// fields, sample headers 64 bytes apart, and unused samples pointing at offset 0.
constexpr import::DsmLayout kIntroLayout{{0x00, 0x20, 0x00}, 64, true};
constexpr uint16_t kUnusedRateHz = 8363;

import::DsmEvent to_event(const Cell& cell){import::DsmEvent event;
event.note = cell.note;
event.instrument = cell.instrument;
// A volume of 0 is a real value, so the flag decides, not the number.
if (cell.has_volume) {
    event.volume = cell.volume;
}
if (cell.has_effect) {
    event.set_effect(cell.command, cell.parameter);
}
return event;
}  // namespace

import::DsmPattern to_pattern(const Pattern& pattern,
                              int channels){import::DsmPattern out(channels);
for (size_t row = 0; row < pattern.rows.size(); ++row) {
    for (size_t c = 0; c < pattern.rows[row].size(); ++c) {
        out.at(int(row), int(c)) = to_event(pattern.rows[row][c]);
    }
}
return out;
}

import::DsmSample to_sample(const Instrument& instrument,
                            const SampleData& data){import::DsmSample out;
out.name = instrument.name;
out.data = data.bytes;
out.loop_start = data.loop_start;
out.loop_end = data.loop_end;
// Empty data, not the instrument's own fields, marks a slot as unused.
out.base_rate = data.bytes.empty() ? kUnusedRateHz : instrument.rate_hz;
out.volume = data.bytes.empty() ? 0 : instrument.volume;
return out;
}

}  // namespace

std::vector<uint8_t> write_module(const Song& song,
                                  const std::array<SampleData, kSampleSlots>& samples) {
    import::DsmSong dsm;
    dsm.layout = kIntroLayout;
    // Assigns just the DsmHeader part of the song, its base class.
    static_cast<import::DsmHeader&>(dsm) = song;
    dsm.orders = song.order;
    // Unused slots are pushed too, so that instrument n stays at index n - 1.
    for (size_t s = 0; s < kSampleSlots; ++s) {
        dsm.samples.push_back(to_sample(song.instruments[s], samples[s]));
    }
    for (const Pattern& pattern : song.patterns) {
        dsm.patterns.push_back(to_pattern(pattern, song.channels));
    }
    const auto module = import::write_dsm(dsm);
    if (!module) {
        throw SongError(0, "the module would reach past a 16-bit paragraph offset, more than " +
                               std::to_string(kMaxModuleBytes) + " bytes");
    }
    // The check above is not enough: 16-bit paragraph offsets reach about 1 MB, while the limit
    // here is 65,536 bytes.
    if (module->size() > kMaxModuleBytes) {
        throw SongError(0, "the module would be " + std::to_string(module->size()) +
                               " bytes, more than " + std::to_string(kMaxModuleBytes));
    }
    return *module;
}
