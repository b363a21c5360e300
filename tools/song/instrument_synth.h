// Turns an instrument's synthesis parameters into 8-bit signed sample data.
#pragma once
#include "tools/song/instrument.h"

// A sustaining instrument (loop_cycles > 0) gets its attack followed by a loop of whole cycles
// that repeats seamlessly; a one-shot fades to silence at its end. The loudest point is 127.
// The instrument must be one that check_instrument accepts (which also keeps the sample within
// 65,535 bytes).
SampleData synthesise(const Instrument& instrument);

// How many bytes synthesise makes of the instrument (a real number, so that absurd parameters
// cannot overflow before they are refused).
double synth_sample_count(const Instrument& instrument);
