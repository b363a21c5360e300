// The graphics library's state: one instance, `gfx`, which gfx_reset() returns to its
// program-start values (tests use it to begin from a freshly loaded program).
#pragma once
#include <array>
#include <cstdint>

#include "pc/program.h"

struct GfxState {
    pc::FarPtr screen{0x0000, 0xA000};
    std::array<uint16_t, 200> row_offset{};  // row y starts y * 320 bytes into the screen
    bool initialised = false;
};

extern GfxState gfx;

void gfx_reset();

// The two 768-byte palette buffers live in the program's image, because the BIOS reads them
// by far address.
pc::FarPtr gfx_saved_palette();
pc::FarPtr gfx_palette_buffer();
