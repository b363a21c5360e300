// The driver's state and its streaming operations.
#include "player/sb_driver.h"

#include "pc/program_state.h"

// Holds the driver state and sequences streaming; sb_start uses the buffer stored by
// sb_set_buffer, so that call comes first.
constinit thread_local SbDriver sb;

namespace {
const bool sb_kept = pc::keep_with_program([]() -> SbDriver& { return sb; });
}  // namespace

void sb_set_buffer(pc::FarPtr buffer, uint16_t buffer_length) {
    sb.buffer = buffer;
    sb.buffer_length = buffer_length;
}

void sb_start(uint16_t rate_hz) {
    sb.sample_rate_hz = rate_hz;
    sb_reset_dsp();
    sb_program_dma();
    // Hooked before the DSP starts, so the block's first interrupt finds its handler.
    sb_hook_irq();
    sb_start_dsp();
}

void sb_stop() {
    sb_unhook_irq();
    sb_mask_dma();
    sb_halt_dsp();
}
