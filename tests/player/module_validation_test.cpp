// Modules from outside: each broken module is refused with a message naming the first fault.
#include <gtest/gtest.h>

#include <functional>

#include "player/module_validation.h"
#include "tests/player/module_builder.h"

using namespace test_module;

namespace {

// Two channels, two samples, two patterns; the cases below break one thing each.
std::vector<uint8_t> good_module() {
    // With these contents build() gives 642 bytes. The table words at 176, 178, 180 and 182 point
    // to sample 1, sample 2, pattern 0 and pattern 1; the patterns start at 320 and 400, the
    // sample data at 480 and 592. Cases below write to some of these offsets directly, so changing
    // the counts here moves what they hit.
    ModuleBuilder b;
    b.channels = 2;
    b.orders = {0, 1};
    b.add_sample({.data = ramp(100)});
    // Its 50 data bytes end the file. Cutting one leaves 49, still enough to reach the loop end at
    // 40.
    b.add_sample({.data = ramp(50), .loop_start = 10, .loop_end = 40});
    b.event(0, 0, 0, {.note = 25, .instrument = 1});
    // All the optional fields are present, so the flag byte is F1h, followed by note, instrument,
    // volume and two effect bytes.
    b.event(1, 17, 1, {.note = 80, .instrument = 2, .volume = 100, .effect = fx(0x1F, 0xFF)});
    return b.build();
}

struct BrokenCase {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> damage;
    std::string message;
    bool playable = false;  // the player plays it all the same (module_playable)
};

// The flag byte of the event in row 17 of pattern 1; rows 0 to 16 are empty.
size_t pattern1_row17(const std::vector<uint8_t>& m) {
    // Two bytes of length word, then one zero byte for each of the 17 empty rows: 400 + 19 = 419.
    // The instrument byte is two further on, after the note.
    return ModuleBuilder::pattern_at(m, 1) + 2 + 17;
}

const std::vector<BrokenCase>& broken_cases() {
    using M = std::vector<uint8_t>;
    static const std::vector<BrokenCase> cases{
        {"short header", [](M& m) { m.resize(100); },
         "100 bytes, too short for a DSM header of 176 bytes"},
        {"signature", [](M& m) { m[3] = 0x11; },
         "not a DSM module (its first bytes are not 44 53 4D 10)"},
        {"no channels", [](M& m) { m[37] = 0; }, "channel count 0, must be 1 to 16"},
        {"17 channels", [](M& m) { m[37] = 17; }, "channel count 17, must be 1 to 16"},
        {"song length 0", [](M& m) { m[38] = 0; }, "song length 0, must be 1 to 128"},
        {"song length 129", [](M& m) { m[38] = 129; }, "song length 129, must be 1 to 128"},
        {"no samples", [](M& m) { m[39] = 0; }, "sample count 0, must be 1 to 63", true},
        {"64 samples", [](M& m) { m[39] = 64; }, "sample count 64, must be 1 to 63"},
        {"no patterns", [](M& m) { m[40] = 0; }, "pattern count 0, must be 1 to 128"},
        {"129 patterns", [](M& m) { m[40] = 129; }, "pattern count 129, must be 1 to 128"},
        {"global volume 0", [](M& m) { m[43] = 0; }, "global volume 0, must be 1 to 64", true},
        {"global volume 65", [](M& m) { m[43] = 65; }, "global volume 65, must be 1 to 64", true},
        {"tempo 0", [](M& m) { m[42] = 0; }, "tempo 0, must be 1 to 255"},
        {"tables cut", [](M& m) { m.resize(180); },
         "180 bytes, too short for its sample and pattern tables (184 bytes)"},
        {"no playable entry", [](M& m) { m[48] = 0x80, m[49] = 0xFF; },
         "no playable order entry among the first 2"},
        {"missing pattern", [](M& m) { m[49] = 2; },
         "order entry 1 names pattern 2, but the module has 2 patterns"},
        {"header beyond file", [](M& m) { ModuleBuilder::put_word(m, 178, 0xF000); },
         "sample 2: header at byte 983040 lies beyond the end of the file"},
        {"data beyond file", [](M& m) { m.resize(m.size() - 1); },
         "sample 2: 50 bytes of data at byte " + std::to_string(good_module().size() - 50) +
             " run past the end of the file",
         true},  // the player plays it to its loop end
        {"loop end",
         [](M& m) { ModuleBuilder::put_word(m, ModuleBuilder::sample_header_at(m, 2) + 42, 51); },
         "sample 2: loop end 51 beyond its length 50"},
        {"sample volume", [](M& m) { m[ModuleBuilder::sample_header_at(m, 1) + 46] = 65; },
         "sample 1: volume 65, must be 0 to 64", true},
        {"pattern beyond file", [](M& m) { ModuleBuilder::put_word(m, 182, 0xFFFF); },
         "pattern 1: starts at byte 1048560, beyond the end of the file"},
        {"channel", [](M& m) { m[pattern1_row17(m)] = 0xF5; },
         "pattern 1, row 17: event for channel 5, but the module has 2 channels", true},
        {"instrument", [](M& m) { m[pattern1_row17(m) + 2] = 3; },
         "pattern 1, row 17: instrument 3, but the module has 2 samples", true},
        {"row without end",
         [](M& m) {
             const size_t p = ModuleBuilder::pattern_at(m, 0);
             // 01h has none of the field bits 80h to 10h, so each is a whole one-byte event and no
             // zero byte is left to end row 0. The tables and sample headers lie before pattern 0
             // and stay intact.
             std::fill(m.begin() + long(p) + 2, m.end(),
                       0x01);  // events for channel 0 with no fields, to the end
         },
         "pattern 0, row 0: runs past the end of the file"},
        {"event cut",
         [](M& m) {  // a copy of pattern 1 up to the middle of its event, at the end of the file
             // 2 + 17 + 3 = 22 bytes: the flag still announces a volume and an effect, but the
             // copy stops after the instrument.
             const M part(m.begin() + long(ModuleBuilder::pattern_at(m, 1)),
                          m.begin() + long(pattern1_row17(m) + 3));
             // Table words count units of 16 bytes, so the copy must start on a multiple of 16:
             // 642 rounds up to 656, stored as 41.
             m.resize((m.size() + 15) / 16 * 16);
             const size_t copy = m.size();
             m.insert(m.end(), part.begin(), part.end());
             ModuleBuilder::put_word(m, 182, uint16_t(copy / 16));
         },
         "pattern 1, row 17: runs past the end of the file"},
    };
    return cases;
}

// The event in row 17 has volume 100, above the 64 allowed in a sample header, and must still
// pass.
TEST(ModuleValidation, GoodModuleWithOutOfFormatValuesThePlayerDecidesOnPasses) {
    EXPECT_EQ(validate_module(good_module(), 22050), std::nullopt);
}

// The exact message also pins the order of the checks: the row without end overwrites pattern 1
// and the sample data too, yet only pattern 0, row 0 may be named.
TEST(ModuleValidation, BrokenModulesGiveTheirFirstFault) {
    for (const BrokenCase& c : broken_cases()) {
        auto module = good_module();
        c.damage(module);
        EXPECT_EQ(validate_module(module, 22050).value_or("(accepted)"), c.message) << c.what;
    }
}

TEST(ModuleValidation, ThePlayerRefusesWhatItCannotPlay) {
    EXPECT_TRUE(module_playable(good_module(), 22050));
    for (const BrokenCase& c : broken_cases()) {
        auto module = good_module();
        c.damage(module);
        EXPECT_EQ(module_playable(module, 22050), c.playable) << c.what;
    }
}

// The expected numbers fit rate x 5 / (2 x tempo) samples per tick. At tempo 255, 102 Hz gives
// exactly 1 and 101 Hz less than 1. The module's own tempo of 125 would give 2 at 101 Hz, so the
// limit does not depend on it.
TEST(ModuleValidation, TheRateMustGiveTicksOfSamplesAtTheFastestTempo) {
    EXPECT_EQ(validate_module(good_module(), 101).value_or(""),
              "mixing rate 101 Hz, must be at least 102 Hz");
    EXPECT_FALSE(module_playable(good_module(), 0));
    EXPECT_TRUE(module_playable(good_module(), 102));
}

TEST(ModuleValidation, SamplesPerTickMustFitSixteenBits) {
    auto module = good_module();
    // Byte 42 is the tempo. The lowest one gives the longest tick, so the same module passes at
    // one rate and fails at another.
    module[42] = 1;
    EXPECT_EQ(validate_module(module, 22050), std::nullopt);  // 55125 samples per tick
    EXPECT_EQ(validate_module(module, 48000).value_or(""),
              "tempo 1 gives 120000 samples per tick at 48000 Hz, must be 1 to 65535");
}

TEST(ModuleValidation, EveryTruncationOfAGoodModuleIsRefusedWithoutReadingPastIt) {
    const auto module = good_module();
    // Runs from the empty file to one byte short, which still fails because no padding follows the
    // last sample's data.
    for (size_t size = 0; size < module.size(); ++size) {
        const std::vector<uint8_t> cut(module.begin(), module.begin() + long(size));
        EXPECT_TRUE(validate_module(cut, 22050).has_value()) << size;
    }
}

}  // namespace
