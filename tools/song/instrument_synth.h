// Turns an instrument's synthesis parameters into 8-bit signed sample data.
#pragma once
#include "tools/song/instrument.h"

// A sustaining instrument (loop_cycles > 0) gets its attack followed by a loop of whole cycles
// that repeats seamlessly; a one-shot fades to silence at its end. The loudest point is 127.
SampleData synthesise(const Instrument& instrument);
