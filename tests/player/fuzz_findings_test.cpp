// What the fuzz target found in the player before it checked modules against the format's
// limits, each reproducer kept in fuzz/corpus/module_fuzz: handed to player_start as the target
// hands it, at the mixing rate that the target picks for its size, on a machine in the checking
// mode. Each is refused now, with nothing started.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "player/lifecycle.h"
#include "tests/player/lifecycle_fixture.h"
#include "tests/player/sb_port_log.h"

namespace {

struct Finding {
    const char* file;
    uint16_t mixing_rate_hz;
    const char* what;  // what the player did with it before
};

void PrintTo(const Finding& f, std::ostream* out) {
    *out << f.file << " (" << f.what << ")";
}

const Finding kFindings[] = {
    {"finding-49cbe7df7a7d6d66f8c1ab9a2c686746f89e1255", 4000,
     "26 channels: the row tick cleared channel records past the 16 there are"},
    {"finding-4e64661d38781a29b1ad715b136c8ecdb774e4f3", 22050,
     "tempo 0: the set-up divided by zero for the samples per tick"},
    {"finding-a5eac4369608cb9b39523880b7091549279b85fd", 0,
     "mixing rate 0: the set-up divided by zero for the period constant"},
    {"finding-01bf5de1ec767eb39462883abe4db63a22d38b02", 22050,
     "176 bytes with 63 samples and 105 patterns: the set-up read its tables past the block"},
    {"finding-021cf2887992dcf12bcb352b7ac2936a685e7c1d", 102,
     "loop end 4096 in a block of 416 bytes: the mixer read past the block"},
    {"finding-4a93418a5f9c65dd23b0d4c1c06d33e05f701df8", 48000,
     "pattern offset FFFFh: the sequencer read rows from the paragraph before the block"},
};

std::vector<uint8_t> corpus_file(const std::string& name) {
    const char* root = std::getenv("SOURCE_DIR");
    std::ifstream in(std::string(root ? root : ".") + "/fuzz/corpus/module_fuzz/" + name,
                     std::ios::binary);
    EXPECT_TRUE(in) << name;
    return {std::istreambuf_iterator<char>(in), {}};
}

class FuzzFinding : public testing::TestWithParam<Finding> {};

TEST_P(FuzzFinding, IsRefusedByPlayerStart) {
    const std::vector<uint8_t> module = corpus_file(GetParam().file);
    ASSERT_FALSE(module.empty());
    LoggedMachine m;
    int16_t status = 0;
    m.run([&] {
        ASSERT_EQ(player_init(), 0);
        status = player_start(load_playing_module(module), GetParam().mixing_rate_hz);
        player_stop();
    });
    EXPECT_EQ(status, -1);
    EXPECT_TRUE(m.machine.report().vectors_changed.empty());
}

INSTANTIATE_TEST_SUITE_P(Corpus, FuzzFinding, testing::ValuesIn(kFindings));

}  // namespace
