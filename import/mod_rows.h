// One MOD row as DSM events: the note as the nearest table note, the sample number, and the
// effect in its closest DSM form (import/README.md lists each mapping). Some mappings depend on
// what the channel played before (the sample it holds, its volume and period, the portamento's
// target, the last sample offset, a period bent by vibrato or a volume by tremolo) and on the
// speed, so rows are converted in the order they play, each channel followed as the tracker
// plays it.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "import/conversion_report.h"
#include "import/dsm_song.h"
#include "import/joined_samples.h"
#include "import/mod_song.h"

namespace import {

struct ChannelMemory {
    bool period_bent = false;  // the heard period may differ from the channel's period
    bool volume_bent = false;  // the heard volume may differ from the channel's volume
    uint8_t offset = 0;        // the last 9xx parameter other than 0
    uint8_t note = 0;          // the last DSM note
    uint8_t mod_sample = 0;    // the sample the tracker's next note plays; 0 for none yet
    uint8_t dsm_sample = 0;    // the DSM sample in the player's channel (a joined one after a
                               // change without a note); 0 before the first note
    uint8_t volume = 0;        // the tracker's volume, 0 to 64
    int period = 0;            // the tracker's period; 0 before the first note
    int target = 0;            // the tone portamento's target until it is reached; 0 for none
    int note_period = 0;       // the period of the last note, which the player slides towards
    uint8_t porta_speed = 0;   // the tracker's tone portamento speed
};

struct RowContext {
    std::array<ChannelMemory, mod::kMaxChannels> channels{};
    uint8_t speed = 6;
    std::optional<uint8_t> restore_speed;  // the speed the next row sets back after a delay
};

// A MOD cell's number, by its pattern, row and channel.
inline size_t mod_cell(int pattern, int row, int channel) {
    return (size_t(pattern) * mod::kRowsPerPattern + size_t(row)) * mod::kMaxChannels +
           size_t(channel);
}

// What a conversion needs beside the row and its context: the song's joined samples, and the
// report that counts what it changes.
struct RowTools {
    JoinedSamples& joined;
    ConversionReport& report;
    size_t cell = 0;  // the cell being converted (mod_cell), for the report's counts
};

// Pattern loops (E6x) are left out: the song walk unrolls them. Bxx keeps the MOD's order
// number, which the walk renumbers.
std::vector<DsmEvent> convert_row(const ModSong& song, int pattern, int row, RowContext& context,
                                  RowTools tools);

// The name under which a cell's effect is counted as dropped ("E4x"), or nullptr when the
// conversion keeps it in some form.
const char* dropped_effect(const mod::Cell& cell);

// Effect commands as both formats number them.
namespace fx {
inline constexpr uint8_t kArpeggio = 0x0, kPortaUp = 0x1, kPortaDown = 0x2, kTonePorta = 0x3,
                         kVibrato = 0x4, kTonePortaSlide = 0x5, kVibratoSlide = 0x6, kTremolo = 0x7,
                         kPanning = 0x8, kOffset = 0x9, kVolumeSlide = 0xA, kJump = 0xB,
                         kVolume = 0xC, kBreak = 0xD, kExtended = 0xE, kSpeed = 0xF;
// Sub-commands of E.
inline constexpr uint8_t kFilter = 0x0, kFineUp = 0x1, kFineDown = 0x2, kGlissando = 0x3,
                         kVibratoWave = 0x4, kFinetune = 0x5, kLoop = 0x6, kTremoloWave = 0x7,
                         kPan = 0x8, kRetrigger = 0x9, kFineVolumeUp = 0xA, kFineVolumeDown = 0xB,
                         kCut = 0xC, kDelay = 0xD, kPatternDelay = 0xE, kInvert = 0xF;
// Commands 1 to 31 set the speed, 32 up the tempo.
inline constexpr uint8_t kFirstTempo = 32;
}  // namespace fx

// A break row as the decimal digits D takes: 17 -> 17h.
inline uint8_t break_param(int row) {
    return uint8_t((row / 10) << 4 | row % 10);
}

}  // namespace import
