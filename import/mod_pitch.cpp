// Periods to notes and finetunes to base rates.
#include "import/mod_pitch.h"

#include <algorithm>
#include <array>

#include "player/sequencer.h"

namespace import {

namespace {

constexpr uint16_t kUntunedRate = 8363;  // the rate at which the table periods stand
constexpr int kNotes = 72;
constexpr size_t kCellPeriods = 4096;

// A PAL Amiga plays period P at 3,546,895 / P Hz, the player at 3,579,364 / P' Hz with
// P' = floor(table period * 8363 / base rate), a whole number. For each finetune f (-8 to 7) the
// rate below is the one whose worst error over the 36 notes of periods 856 to 113, against
// 3,546,895 / (period * 2^(-f / 96)) Hz, lies within a cent of the least any rate reaches, and
// of those the one with the smallest mean error. Whole periods step by 2 to 15 cents over that
// range, so no rate keeps every note within a cent: the worst note is 3 to 8 cents off, the mean
// 1 to 3.
constexpr std::array<uint16_t, 16> kFinetuneRates{7808, 7867, 7919, 7964, 8027, 8093, 8145, 8206,
                                                  8271, 8337, 8397, 8437, 8504, 8565, 8633, 8703};

// The table's periods fall from note 1 to note 72, so the nearest is one of the two around
// `period`; of two as near, the lower note.
NearestNote search_nearest(const std::array<uint16_t, kNotes>& table, uint16_t period) {
    const auto below = std::partition_point(table.begin(), table.end(),
                                            [period](uint16_t t) { return t > period; });
    size_t index = size_t(below - table.begin());
    if (index == table.size()) {
        index = table.size() - 1;
    } else if (index > 0) {
        // a/b <= c/d compared as a*d <= c*b: the ratio of the larger period to the smaller.
        const uint32_t above = table[index - 1];
        if (uint64_t(above) * table[index] <= uint64_t(period) * period) {
            index -= 1;
        }
    }
    return {uint8_t(index + 1), table[index] == period};
}

}  // namespace

NearestNote nearest_note(uint16_t period) {
    // Every period a cell can hold (12 bits), looked up once.
    static const auto nearest = [] {
        std::array<uint16_t, kNotes> table{};
        for (int note = 1; note <= kNotes; ++note) {
            table[size_t(note) - 1] = uint16_t(seq_note_period(uint16_t(note), kUntunedRate));
        }
        std::array<NearestNote, kCellPeriods> all{};
        for (size_t p = 0; p < all.size(); ++p) {
            all[p] = search_nearest(table, uint16_t(p));
        }
        return all;
    }();
    // Longer periods lie below note 1, the table's longest.
    return period < kCellPeriods ? nearest[period] : NearestNote{1, false};
}

uint16_t finetune_base_rate(int8_t finetune) {
    return kFinetuneRates[size_t(finetune + 8)];
}

}  // namespace import
