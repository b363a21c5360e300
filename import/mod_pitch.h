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

// 8363 Hz moved by finetune / 8 of a semitone: the rate at which note 25 plays the sample.
uint16_t finetune_base_rate(int8_t finetune);

}  // namespace import
