// De-clicking: a held level (a sample of one constant value) that a note start (of the opposite
// level), a volume change, a note cut or the sample's end interrupts. The authentic render steps at
// once; the hq mix moves over about a millisecond, never by more than a small part of the level per
// frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "tests/hq/hq_renders.h"
#include "tests/player/module_builder.h"

namespace {

using namespace hq_test;
using test_module::Event;
using test_module::fx;

constexpr size_t kLevelBytes = 4000;

struct ClickCase {
    const char* name;
    bool loops;
    Event second;  // on row 4, over the held note of row 0
};

std::vector<uint8_t> held_level_module(const ClickCase& c) {
    test_module::ModuleBuilder b;
    b.channels = 1;
    b.speed = 1;
    const uint8_t s = b.add_sample({.data = std::vector<int8_t>(kLevelBytes, 100),
                                    .loop_start = 0,
                                    .loop_end = uint16_t(c.loops ? kLevelBytes : 0)});
    b.add_sample({.data = std::vector<int8_t>(kLevelBytes, -100),
                  .loop_start = 0,
                  .loop_end = uint16_t(kLevelBytes)});
    b.event(0, 0, 0, {.note = 25, .instrument = s});
    b.event(0, 4, 0, c.second);
    return b.build();
}

// The largest jump between neighbouring values from `from` to the end, as a share of the
// largest value there.
double largest_step(const std::vector<double>& x, size_t from) {
    double step = 0;
    double level = 0;
    for (size_t i = from; i < x.size(); ++i) {
        step = std::max(step, std::abs(x[i] - x[i - 1]));
        level = std::max(level, std::abs(x[i]));
    }
    return step / level;
}

class Declick : public testing::TestWithParam<ClickCase> {};

TEST_P(Declick, TheHqMixMovesByLittleWhereTheAuthenticRenderJumps) {
    const auto module = held_level_module(GetParam());
    const size_t length = 48000 / 2;
    // Skip the first note's own start: 2 ms in.
    const size_t from = 96;
    const double authentic =
        largest_step(unsigned_bytes(render_authentic(module, 48000, length)), from);
    const double hq = largest_step(side(render_hq(module, {}, length), 0), from);
    std::printf("%s: largest step authentic %.3f, hq %.4f of the level\n", GetParam().name,
                authentic, hq);
    EXPECT_GT(authentic, 0.5) << GetParam().name;
    // A ramp over 48 frames moves by 1/48 of the level per frame; the kernel's own ringing at
    // the start of the fall adds a little.
    EXPECT_LT(hq, 0.05) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Events, Declick,
    testing::Values(ClickCase{"note start", true, {.note = 25, .instrument = 2}},
                    ClickCase{"volume change", true, {.effect = fx(0xC, 0)}},
                    ClickCase{"note cut", true, {.effect = fx(0xE, 0xC0)}},
                    ClickCase{"sample end", false, {}}),
    [](const testing::TestParamInfo<ClickCase>& param) {
        std::string name = param.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

}  // namespace
