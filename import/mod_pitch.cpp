// Periods to notes and finetunes to base rates.
#include "import/mod_pitch.h"

#include <algorithm>
#include <array>

#include "player/sequencer.h"

namespace import {

namespace {

constexpr uint16_t kUntunedRate = 8363;  // the rate at which the table periods stand
constexpr int kNotes = 72;

// A PAL Amiga plays period P at 3,546,895 / P Hz, the player at 3,579,364 / P' Hz with
// P' = floor(table period * 8363 / base rate), a whole number. For each finetune f (-8 to 7) the
// rate below is the one whose worst error over the 36 notes of periods 856 to 113, against
// 3,546,895 / (period * 2^(-f / 96)) Hz, lies within a cent of the least any rate reaches, and
// of those the one with the smallest mean error. Whole periods step by 2 to 15 cents over that
// range, so no rate keeps every note within a cent: the worst note is 3 to 8 cents off, the mean
// 1 to 3.
constexpr std::array<uint16_t, 16> kFinetuneRates{7808, 7867, 7919, 7964, 8027, 8093, 8145, 8206,
                                                  8271, 8337, 8397, 8437, 8504, 8565, 8633, 8703};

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
