#include "intro/starfield.h"

#include "gfx/gfx.h"
#include "pc/program.h"
#include "pc/program_state.h"

constinit thread_local StarsState stars;

namespace {
const bool stars_kept = pc::keep_with_program([]() -> StarsState& { return stars; });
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

namespace {

constexpr int16_t kFastColour = 32;
constexpr int16_t kMiddleColour = 33;
constexpr int16_t kSlowColour = 34;
constexpr int16_t kBandTop = 70;
constexpr int16_t kBandRows = 90;

bool moves(int16_t colour, int16_t frame) {
    switch (colour) {
        case kFastColour:
            return true;
        case kMiddleColour:
            return (frame & 1) == 0;
        case kSlowColour:
            return (frame & 7) == 0;
        default:
            return false;
    }
}

// The pixel the star just left is erased only if it still shows the star's own colour, so a
// glyph, a wipe line or a border block drawn over it in the meantime is left alone.
void erase_trail(int16_t x, int16_t y, int16_t colour) {
    if (gfx_get_pixel(int16_t(x - 1), y) == uint16_t(colour)) {
        gfx_put_pixel(int16_t(x - 1), y, 0);
    }
}

}  // namespace

void stars_seed(int16_t* x, int16_t* y, int16_t* colour, int16_t count) {
    stars_random_seed(uint16_t(pc::dos_calendar_seconds()));
    for (int16_t i = 0; i < count; ++i) {
        x[i] = stars_random(319);
        y[i] = int16_t(stars_random(kBandRows) + kBandTop);
        colour[i] = int16_t(stars_random(3) + kFastColour);
    }
}

void stars_step(int16_t* x, int16_t* y, int16_t* colour, int16_t count, int16_t frame) {
    for (int16_t i = 0; i < count; ++i) {
        if (!moves(colour[i], frame)) {
            continue;
        }
        ++x[i];
        if (gfx_get_pixel(x[i], y[i]) != 0) {
            // Taken: the star moves on behind the obstacle and shows at the next free pixel.
            erase_trail(x[i], y[i], colour[i]);
            continue;
        }
        erase_trail(x[i], y[i], colour[i]);
        gfx_put_pixel(x[i], y[i], uint8_t(colour[i]));
        if (x[i] > 318) {
            gfx_put_pixel(x[i], y[i], 0);
            x[i] = 0;
            y[i] = int16_t(stars_random(kBandRows) + kBandTop);
        }
    }
}
