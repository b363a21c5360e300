// Offline rendering: a song played with no card, its samples made by the refill's own mixing
// and conversion, so that a render is byte for byte what the ring would receive.
//
//     if (offline_song_start(module_segment, 22050)) {
//         mix_render(samples);         // the next samples, as successive refills make them
//         restart_offline_song();      // back to the start, as a new player_start would go
//     }
#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "player/channel.h"

// Sets the song of the module at `module_segment` up at `mixing_rate_hz`, builds the tables
// and resets the ring; false, with nothing set up, when the player cannot play the module at that
// rate (seq_check_module).
bool offline_song_start(uint16_t module_segment, uint16_t mixing_rate_hz);

// Sets the song started by offline_song_start back to its start.
void restart_offline_song();

// Fills `out` with the next output samples exactly as successive refills would put them in the
// ring (the ring is used as the conversion target, so this is for offline use only).
void mix_render(std::span<uint8_t> out);

// The stretches of output between sequencer ticks (and the ends of mix_render's chunks) of a
// part of the song, each noted with the channels' records as they stand at its start, so that
// the part can be mixed afterwards, in pieces on several threads, by mix_noted: byte for byte
// what mix_render would have made of it.
//
//     MixNotes notes;
//     mix_note(samples.size(), notes);                                  // on the machine
//     mix_noted(mix_data(), notes, 0, notes.stretches.size(), samples);  // on any thread
struct MixNotes {
    struct Stretch {
        uint32_t first_channel;  // in `channels` and `samples`
        uint16_t count;          // output samples
        uint8_t channels;
        uint8_t global_volume;
    };
    std::vector<Stretch> stretches;
    std::vector<Channel> channels;        // the records at each stretch's start
    std::vector<const uint8_t*> samples;  // their samples' data in host memory
};

// Plays the next `samples` output samples as mix_render would, noting each stretch (appended to
// `notes`) instead of mixing it: the song and the channels' positions end where mix_render
// would leave them.
void mix_note(uint64_t samples, MixNotes& notes);

// Mixes and converts stretches `first` to `end` - 1 of `notes` into `out`, which holds exactly
// their samples, with the data area at `data` (its host pointer: the volume and clip tables).
// Touches nothing else, so pieces of the notes may be mixed on several threads at once.
void mix_noted(const uint8_t* data, const MixNotes& notes, size_t first, size_t end,
               std::span<uint8_t> out);
