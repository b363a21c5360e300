// --trace: the sequencer's state after each tick, as TSV, with the output sample it starts at.
// A MOD's trace shows the MOD's order entry, pattern and row that the tick belongs to.
#include <vector>

#include "host/output/interruption.h"
#include "player/mixer.h"
#include "player/offline_render.h"
#include "player/sequencer.h"
#include "tools/dsmplay/commands/commands.h"

namespace dsmplay {
namespace {

void print_header(std::ostream& out) {
    out << "sample\torder\tpattern\trow\ttick\tspeed\ttempo";
    for (unsigned c = 0; c < seq.channel_count; ++c) {
        out << '\t' << c << ".period\t" << c << ".output_period\t" << c << ".volume\t" << c
            << ".output_volume\t" << c << ".position";
    }
    out << '\n';
}

void print_tick(std::ostream& out, const import::ImportedSong& song, uint64_t sample,
                unsigned tick) {
    import::SongPlace place{seq.order, seq.pattern, seq.row};
    if (song.from_mod) {
        place = file_place(song, {seq.order_played, seq.pattern, seq.row});
    }
    out << sample << '\t' << unsigned(place.order) << '\t' << unsigned(place.pattern) << '\t'
        << unsigned(place.row) << '\t' << tick << '\t' << unsigned(seq.speed) << '\t'
        << unsigned(seq.tempo);
    for (unsigned c = 0; c < seq.channel_count; ++c) {
        const Channel& ch = seq.channels[c];
        out << '\t' << ch.period << '\t' << ch.output_period << '\t' << unsigned(ch.volume) << '\t'
            << unsigned(ch.output_volume) << '\t' << ch.position;
    }
    out << '\n';
}

}  // namespace

void trace_command(const Options& options, const import::ImportedSong& song, std::ostream& out) {
    const uint64_t samples = output_samples(options);
    print_header(out);
    std::vector<uint8_t> discarded(0x10000);
    // A failed write (a closed pipe) or SIGINT ends the trace early.
    for (uint64_t sample = 0; sample < samples && out && host::interruption() == 0;) {
        const bool row_tick = seq_next_tick_is_row_tick();
        mix_tick_if_due();
        const uint16_t length = mix.tick_left;
        print_tick(out, song, sample, row_tick ? 0 : uint8_t(seq.speed - seq.tick_count));
        mix_render(std::span(discarded).first(length));
        sample += length;
    }
}

}  // namespace dsmplay
