// Notes to periods and periods to the channel's step through the sample.
#include <algorithm>
#include <array>

#include "player/sequencer.h"

namespace {

constexpr std::array<int16_t, 72> kSeqPeriodTable{
    1712, 1616, 1524, 1440, 1356, 1280, 1208, 1140, 1076, 1016, 960, 906,  //
    856,  808,  762,  720,  678,  640,  604,  570,  538,  508,  480, 453,  //
    428,  404,  381,  360,  339,  320,  302,  285,  269,  254,  240, 226,  //
    214,  202,  190,  180,  170,  160,  151,  143,  135,  127,  120, 113,  //
    107,  101,  95,   90,   85,   80,   75,   71,   67,   63,   60,  56,   //
    53,   50,   47,   45,   42,   40,   37,   35,   33,   31,   30,  28};

constexpr int16_t kLowestPeriod = 28;
constexpr int16_t kHighestPeriod = 1712;

}  // namespace

// Notes outside the table (0, which an arpeggio reaches on a channel that never had a note,
// and anything above 72) take the nearest note of the table: 1 or 72.
int16_t seq_note_period(uint16_t note, uint16_t base_rate) {
    const uint16_t index = uint16_t(std::clamp<uint16_t>(note, 1, 72) - 1);
    const uint32_t product = uint32_t(kSeqPeriodTable[index]) * 8363;
    if ((product >> 16) >= base_rate) {
        return kHighestPeriod;
    }
    return int16_t(uint16_t(product / base_rate));  // above 32767 it reads as a negative period
}

void seq_update_step(Channel& channel) {
    channel.period = std::clamp(channel.period, kLowestPeriod, kHighestPeriod);
    if (channel.output_period == 0) {
        channel.step = 0;
        channel.step_frac = 0;
        return;
    }
    const uint32_t q = uint32_t(std::clamp(channel.output_period, kLowestPeriod, kHighestPeriod));
    const uint32_t whole = seq.period_constant >> 16;
    const uint32_t fraction = seq.period_constant & 0xFFFF;
    channel.step = uint16_t(whole / q);
    channel.step_frac = uint16_t((((whole % q) << 16) + fraction) / q);
}
