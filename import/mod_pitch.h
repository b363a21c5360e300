// A MOD's pitch in DSM terms: the periods in its patterns as DSM note numbers, and a sample's
// finetune as the base rate at which its notes keep their finetuned pitch.
#pragma once
#include <cstdint>

namespace import {

struct NearestNote {
    uint8_t note = 0;    // 1 to 72
    bool exact = false;  // the period is the table's own
};

// The note whose table period is nearest to `period` in pitch (the smaller ratio of the two).
NearestNote nearest_note(uint16_t period);

// The base rate at which the player's notes play a sample of that finetune (eighths of a
// semitone, -8 to 7) at the frequencies of a PAL Amiga, as near as whole periods allow.
uint16_t finetune_base_rate(int8_t finetune);

}  // namespace import
