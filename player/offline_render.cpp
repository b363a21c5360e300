// Offline rendering through the refill's own mixing and conversion.
#include "player/offline_render.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "pc/program.h"

#include "player/lifecycle.h"
#include "player/mixer.h"
#include "player/sequencer.h"

// Plays a song without a card, by one of two routes. mix_render produces and converts each chunk
// on the spot, while mix_note runs the same sequencing but only records channel snapshots, which
// mix_noted later mixes in buffers of its own. The first two advance the shared `seq` and `mix`
// state, so a successful offline_song_start must come before either.
bool offline_song_start(uint16_t module_segment, uint16_t mixing_rate_hz) {
    if (!seq_check_module(module_segment, mixing_rate_hz)) {
        return false;
    }
    seq.mixing_rate_hz = mixing_rate_hz;
    restart_offline_song();
    player.song_loaded = true;  // the control operations steer it as they steer a started song
    return true;
}

void restart_offline_song() {
    seq_setup_song(seq.mixing_rate_hz);
    mix_build_volume_table();
    mix_build_clip_table(mix.amplification);
    // This also zeroes mix.tick_left, so the next mix_produce runs a sequencer tick before its
    // first sample.
    mix_reset_ring();
}

void mix_render(std::span<uint8_t> out) {
    while (!out.empty()) {
        const uint16_t n = uint16_t(std::min<size_t>(out.size(), kMixMaxChunk));
        mix_produce(n);
        // Each chunk is converted to the ring's start, overwriting the previous one, so it must be
        // copied out before the next pass.
        mix_convert(0, 0, n);
        std::memcpy(out.data(), mix_data() + mix.ring, n);
        out = out.subspan(n);
    }
}

namespace {

// The notes that mix_note is filling on this thread.
constinit thread_local MixNotes* t_notes = nullptr;

std::array<MixVoice, kChannelSlots> voices_of(Channel* channels, const uint8_t* const* samples,
                                              size_t count) {
    std::array<MixVoice, kChannelSlots> voices{};
    for (size_t c = 0; c < count; ++c) {
        voices[c] = {&channels[c], samples[c]};
    }
    return voices;
}

// In place of mix_channels: the stretch is noted, then the channels' positions are advanced by
// the mixing itself with nothing added (a global factor of 0).
void note_stretch(uint16_t, uint16_t count) {
    MixNotes& notes = *t_notes;
    const size_t n = std::min<size_t>(seq.channel_count, kChannelSlots);
    // Noted before the loop appends, so channels.size() is the index of this stretch's first
    // record.
    notes.stretches.push_back(
        {uint32_t(notes.channels.size()), count, uint8_t(n), mix.global_volume});
    std::array<const uint8_t*, kChannelSlots> samples{};
    for (size_t c = 0; c < n; ++c) {
        const Channel& channel = seq.channels[c];
        samples[c] = pc::host_ptr({0, channel.sample_segment}, channel.sample_end);
        // Copied before mix_voices below moves the positions on, so the record shows where the
        // stretch starts.
        notes.channels.push_back(channel);
        notes.samples.push_back(samples[c]);
    }
    uint8_t* const data = mix_data();
    const auto voices = voices_of(seq.channels.data(), samples.data(), n);
    mix_voices(data, 0, std::span(voices).first(n), data + mix.buffer, count);
}

}  // namespace

void mix_note(uint64_t samples, MixNotes& notes) {
    // The callback receives only an offset and a count, so the destination reaches note_stretch
    // through this thread's pointer.
    t_notes = &notes;
    while (samples != 0) {
        const auto n = uint16_t(std::min<uint64_t>(samples, kMixMaxChunk));
        // Calls note_stretch once per stretch: a chunk of 300 with 100 samples left in the tick
        // and 441 per tick gives stretches of 100 and 200.
        mix_produce(n, note_stretch);
        samples -= n;
    }
    t_notes = nullptr;
}

void mix_noted(const uint8_t* data, const MixNotes& notes, size_t first, size_t end,
               std::span<uint8_t> out) {
    // Two bytes per sample; mix_note keeps every stretch within kMixMaxChunk, so its sums fit.
    std::array<uint8_t, size_t{2} * kMixMaxChunk> sums{};
    std::array<Channel, kChannelSlots> channels{};
    for (size_t s = first; s < end; ++s) {
        const MixNotes::Stretch& stretch = notes.stretches[s];
        for (size_t i = 0; i < stretch.count; ++i) {
            sums[2 * i] = 0x00;  // 8000h, a sum of 0, as the refill presets the mix buffer
            sums[2 * i + 1] = 0x80;
        }
        // Mixing advances the channel records, so it works on copies and leaves the shared notes
        // unchanged.
        std::copy_n(notes.channels.begin() + stretch.first_channel, stretch.channels,
                    channels.begin());
        const auto voices =
            voices_of(channels.data(), &notes.samples[stretch.first_channel], stretch.channels);
        mix_voices(data, stretch.global_volume, std::span(voices).first(stretch.channels),
                   sums.data(), stretch.count);
        mix_convert_words(data + kMixClipTable, sums.data(), out.data(), stretch.count);
        out = out.subspan(stretch.count);
    }
}
