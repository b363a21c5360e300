// The graphics library's state: one instance, `gfx`, kept with the program's run
// (pc/program_state.h).
#pragma once
#include <array>
#include <cstdint>

#include "gfx/gfx.h"
#include "pc/program.h"

struct GfxState {
    pc::FarPtr screen{0x0000, 0xA000};
    std::array<uint16_t, kGfxHeight> row_offset{};  // row y starts y * 320 bytes into the screen
    bool initialised = false;
};

extern GfxState gfx;

// The two 768-byte palette buffers live in the program's image, because the BIOS reads them
// by far address.
pc::FarPtr gfx_saved_palette();
pc::FarPtr gfx_palette_buffer();
