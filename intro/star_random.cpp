#include "intro/starfield.h"

#include "pc/program_state.h"

StarsState stars;

namespace {
const bool stars_kept = pc::keep_with_program(stars);
}  // namespace

namespace {
// A full-period 32-bit linear congruential generator; its high bits are the well-mixed ones,
// so the 15-bit values come from bits 16 to 30.
constexpr uint32_t kMultiplier = 0x2C9277B5u;
constexpr uint32_t kIncrement = 0xAC564B05u;
}  // namespace

void stars_random_seed(uint16_t seed) {
    stars.random_state = seed;
}

uint16_t stars_random_next() {
    stars.random_state = stars.random_state * kMultiplier + kIncrement;  // wraps mod 2^32
    return uint16_t((stars.random_state >> 16) & 0x7FFF);
}

int16_t stars_random(int16_t n) {
    return int16_t((int32_t(stars_random_next()) * n) / 32768);
}
