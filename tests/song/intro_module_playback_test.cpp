// The committed song as the player plays it: long enough, loud and hardly clipped. (That it
// passes the player's validation is checked with the other built-in module tests.)
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "playback/offline_song.h"
#include "player/offline_render.h"
#include "player/sequencer.h"

namespace {

constexpr uint16_t kRateHz = 22050;

std::vector<uint8_t> committed_module() {
    const char* root = std::getenv("SOURCE_DIR");
    std::ifstream in(std::string(root ? root : ".") + "/intro/assets/intro_module.dsm",
                     std::ios::binary);
    EXPECT_TRUE(in);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The output from the song's start up to the first time it goes back to an earlier order entry.
std::vector<uint8_t> render_until_loop(const std::vector<uint8_t>& module) {
    std::vector<uint8_t> out;
    const auto ran = playback::run_offline_song(module, kRateHz, [&] {
        std::vector<uint8_t> tick(441);
        int last_order = -1;
        while (out.size() < size_t(kRateHz) * 600) {
            mix_render(tick);
            if (seq.order < last_order) {
                return;
            }
            last_order = seq.order;
            out.insert(out.end(), tick.begin(), tick.end());
        }
    });
    EXPECT_TRUE(ran);
    return out;
}

TEST(IntroModulePlayback, PlaysTwoMinutesBeforeItLoopsLoudAndHardlyClipped) {
    const std::vector<uint8_t> out = render_until_loop(committed_module());
    EXPECT_GE(out.size(), size_t(kRateHz) * 120);

    size_t clipped = 0;
    int peak = 0;
    for (uint8_t b : out) {
        clipped += b == 0 || b == 255;
        peak = std::max(peak, std::abs(int(b) - 128));
    }
    EXPECT_LT(double(clipped), 0.001 * double(out.size()));
    EXPECT_GE(peak, 120);  // the loud parts come near full scale
}

}  // namespace
