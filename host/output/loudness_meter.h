// The loudness of a stereo 16-bit stream by EBU R128 (through libebur128): the integrated
// loudness in LUFS and the true peak in dBTP, over frames handed in as they are made.
//
//     host::LoudnessMeter meter(48000);
//     meter.add(frames);                        // interleaved left, right; as often as wanted
//     const host::Loudness l = meter.result();  // l.integrated_lufs, l.true_peak_dbtp
#pragma once
#include <cstdint>
#include <memory>
#include <span>

namespace host {

struct Loudness {
    double integrated_lufs = 0;  // -inf for silence
    double true_peak_dbtp = 0;   // of the louder side
};

class LoudnessMeter {
  public:
    explicit LoudnessMeter(uint32_t rate_hz);
    ~LoudnessMeter();
    LoudnessMeter(const LoudnessMeter&) = delete;
    LoudnessMeter& operator=(const LoudnessMeter&) = delete;

    void add(std::span<const int16_t> frames);
    Loudness result() const;

  private:
    struct State;  // libebur128's
    std::unique_ptr<State> state_;
};

}  // namespace host
