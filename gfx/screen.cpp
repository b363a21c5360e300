// The library's state, the palette buffers in the program's image, and the switches between
// mode 13h and text mode.
#include "gfx/gfx.h"
#include "gfx/gfx_state.h"
#include "pc/program_state.h"

constinit thread_local GfxState gfx;

namespace {
const bool gfx_kept = pc::keep_with_program([]() -> GfxState& { return gfx; });
}  // namespace

pc::FarPtr gfx_saved_palette() {
    return {0, pc::image_area("gfx_saved_palette", 768)};
}

pc::FarPtr gfx_palette_buffer() {
    return {0, pc::image_area("gfx_palette_buffer", 768)};
}

namespace {
constexpr uint8_t kMode13h = 0x13;
constexpr uint8_t kTextMode = 0x03;
}  // namespace

uint16_t gfx_init() {
    if (gfx.initialised) {
        pc::bios_set_mode(kMode13h);
        pc::bios_set_dac_block(0, 256, gfx_saved_palette());
        return 1;
    }
    gfx.initialised = true;
    // An earlier program may have switched default palette loading off; the mode set below
    // should load the standard palette whatever it found.
    pc::bios_default_palette_loading(true);
    pc::bios_set_mode(kMode13h);
    for (uint16_t y = 0; y < kGfxHeight; ++y) {
        gfx.row_offset[y] = uint16_t(y * uint16_t(kGfxWidth));
    }
    return 1;
}

void gfx_text_mode() {
    pc::bios_set_mode(kTextMode);
}
