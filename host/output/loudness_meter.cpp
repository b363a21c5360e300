// The meter keeps libebur128's state for integrated loudness and true peak.
#include "host/output/loudness_meter.h"

#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <new>

namespace host {

struct LoudnessMeter::State {
    ebur128_state* meter;
};

// The state is made for two channels, so add() must get interleaved left and right samples.
// libebur128 reports a failed start by null, which becomes an exception, so no meter exists
// without a state.
LoudnessMeter::LoudnessMeter(uint32_t rate_hz)
    : state_(std::make_unique<State>(
          State{ebur128_init(2, rate_hz, EBUR128_MODE_I | EBUR128_MODE_TRUE_PEAK)})) {
    if (state_->meter == nullptr) {
        throw std::bad_alloc();
    }
}

LoudnessMeter::~LoudnessMeter() {
    ebur128_destroy(&state_->meter);
}

void LoudnessMeter::add(std::span<const int16_t> frames) {
    // The library counts frames, not samples: 960 values are 480 frames.
    ebur128_add_frames_short(state_->meter, frames.data(), frames.size() / 2);
}

Loudness LoudnessMeter::result() const {
    Loudness l;
    ebur128_loudness_global(state_->meter, &l.integrated_lufs);
    double peak = 0;
    for (unsigned side = 0; side < 2; ++side) {
        double p = 0;
        ebur128_true_peak(state_->meter, side, &p);
        peak = std::max(peak, p);
    }
    // The peak is linear with full scale at 1.0: 0.5 gives about -6.02 dBTP, and 0 gives -inf.
    l.true_peak_dbtp = 20 * std::log10(peak);
    return l;
}

}  // namespace host
