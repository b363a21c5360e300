// Periods to notes and finetunes to base rates.
#include "import/mod_pitch.h"

#include <algorithm>
#include <array>

#include "player/sequencer.h"

namespace import {

namespace {

constexpr uint16_t kUntunedRate = 8363;
constexpr int kNotes = 72;

// round(8363 * 2^(f / 96)) for f = -8 to 7: each step is an eighth of a semitone.
constexpr std::array<uint16_t, 16> kFinetuneRates{7894, 7951, 8008, 8066, 8125, 8184, 8243, 8303,
                                                  8363, 8424, 8485, 8546, 8608, 8670, 8733, 8797};

}  // namespace

NearestNote nearest_note(uint16_t period) {
    NearestNote best;
    // a/b < c/d compared as a*d < c*b: the ratio of the larger period to the smaller.
    uint32_t best_high = 0, best_low = 1;
    for (int note = 1; note <= kNotes; ++note) {
        const uint32_t table = uint32_t(seq_note_period(uint16_t(note), kUntunedRate));
        const uint32_t high = std::max<uint32_t>(table, period);
        const uint32_t low = std::min<uint32_t>(table, period);
        if (best.note == 0 || uint64_t(high) * best_low < uint64_t(best_high) * low) {
            best = {uint8_t(note), table == period};
            best_high = high;
            best_low = low;
        }
    }
    return best;
}

uint16_t finetune_base_rate(int8_t finetune) {
    return kFinetuneRates[size_t(finetune + 8)];
}

}  // namespace import
