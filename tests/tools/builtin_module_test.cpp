// The intro's own module passes validation and renders to sound.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "playback/offline_song.h"
#include "player/module_validation.h"
#include "player/offline_render.h"

namespace {

// SOURCE_DIR has to be set in the environment to the root of the source tree. A file that cannot
// be opened gives an empty vector, which PassesValidation rules out first.
std::vector<uint8_t> read_builtin_module() {
    std::ifstream in(std::string(std::getenv("SOURCE_DIR")) + "/intro/assets/intro_module.dsm",
                     std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(BuiltinModule, PassesValidation) {
    const auto module = read_builtin_module();
    ASSERT_FALSE(module.empty());
    EXPECT_EQ(validate_module(module, 22050), std::nullopt);
}

TEST(BuiltinModule, RendersSound) {
    const auto module = read_builtin_module();
    std::vector<uint8_t> samples(22050 * 2UL);
    ASSERT_TRUE(playback::run_offline_song(module, 22050, [&] { mix_render(samples); }));
    // Unsigned 8-bit samples rest at 0x80, so those within 0x10 of it count as quiet. The buffer
    // holds two seconds at one byte a sample.
    const auto loud = std::count_if(samples.begin(), samples.end(),
                                    [](uint8_t s) { return s < 0x70 || s > 0x90; });
    EXPECT_GT(loud, 1000);
}

}  // namespace
