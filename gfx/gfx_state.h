// The graphics library's insides: its state, one instance `gfx` kept with the program's run
// (pc/program_state.h), the palette buffers, and the two string operations that move video
// memory.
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

extern constinit thread_local GfxState gfx;

// The two 768-byte palette buffers live in the program's image, because the BIOS reads them
// by far address.
pc::FarPtr gfx_saved_palette();
pc::FarPtr gfx_palette_buffer();

// A fill and a copy of a byte count done as 16-bit words and, when the count is odd, one last
// byte, the way the blits and runs move video memory.
void gfx_fill_words(pc::FarPtr to, uint8_t colour, uint16_t bytes);
void gfx_copy_words(pc::FarPtr to, pc::FarPtr from, uint16_t bytes);
