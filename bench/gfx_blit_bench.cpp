// Host time of the blits: the lower panel (320 by 44, opaque), a border block and a glyph, and
// the panel drawn transparent.
#include <benchmark/benchmark.h>

#include "bench/gfx_bench_machine.h"
#include "gfx/gfx.h"
#include "intro/assets.h"
#include "intro/typewriter.h"

namespace {

void BM_BlitPanel(benchmark::State& state) {
    on_machine(state, [](benchmark::State& s) {
        const pc::FarPtr panel = intro_panel();
        // Fetched once ahead of the timed loop, so the time is that of the blit alone.
        for (auto _ : s) {
            gfx_blit(0, 154, panel);
        }
        // Mode 13h keeps one byte per pixel, so a pass counts 320 * 44 = 14,080 bytes; rows 154 to
        // 197 all fit on the 200-line screen.
        s.SetBytesProcessed(int64_t(s.iterations()) * 320 * 44);
    });
}
BENCHMARK(BM_BlitPanel);

// Same panel, position and byte count as the opaque blit, so the two rates can be compared
// directly.
void BM_BlitPanelTransparent(benchmark::State& state) {
    on_machine(state, [](benchmark::State& s) {
        const pc::FarPtr panel = intro_panel();
        for (auto _ : s) {
            gfx_blit_transparent(0, 154, panel);
        }
        s.SetBytesProcessed(int64_t(s.iterations()) * 320 * 44);
    });
}
BENCHMARK(BM_BlitPanelTransparent);

void BM_BlitBorderBlockClipped(benchmark::State& state) {
    on_machine(state, [](benchmark::State& s) {
        const pc::FarPtr frame = intro_border_frames();
        for (auto _ : s) {
            // From (310, 190) only 10 columns and 10 rows are left on the 320 by 200 screen.
            gfx_blit(310, 190, frame);
        }
    });
}
BENCHMARK(BM_BlitBorderBlockClipped);

void BM_BlitGlyph(benchmark::State& state) {
    on_machine(state, [](benchmark::State& s) {
        // Looked up before the loop, which keeps the lookup out of the time.
        const pc::FarPtr glyph = text_glyph_for('a');
        for (auto _ : s) {
            gfx_blit(30, 80, glyph);
        }
    });
}
BENCHMARK(BM_BlitGlyph);

}  // namespace

BENCHMARK_MAIN();
