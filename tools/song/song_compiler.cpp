/*
 * Runs parsing, synthesis and writing in turn, each stage working on the finished result of the
 * one before.
 */
#include "tools/song/song_compiler.h"

#include "tools/song/instrument_synth.h"
#include "tools/song/module_writer.h"
#include "tools/song/song_parser.h"

std::vector<uint8_t> compile_song(std::string_view text) {
    const Song song = parse_song(text);
    std::array<SampleData, kSampleSlots> samples{};
    for (size_t s = 0; s < kSampleSlots; ++s) {
        const Instrument& instrument = song.instruments[s];
        // Undefined slots keep empty data, which write_module takes as unused.
        if (!instrument.defined) {
            continue;
        }
        samples[s] = synthesise(instrument);
    }
    return write_module(song, samples);
}
