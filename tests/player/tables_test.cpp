// The volume table and the clip table.
#include <gtest/gtest.h>

#include "tests/player/mixer_fixture.h"

namespace {

// A row holds 256 words of two bytes, low byte first, hence 512 bytes per row. The sample is
// looked up by its unsigned byte, so -1 is found at index 255, and callers convert before the
// call.
int volume_entry(int row, int sample_byte) {
    const uint8_t* at = mix_data() + kMixVolumeTable + size_t(row) * 512 + size_t(sample_byte) * 2;
    return int16_t(at[0] | at[1] << 8);
}

TEST(VolumeTable, EntriesAreFloorOfSampleTimesRowOverFour) {
    with_mixer({0}, [](uint16_t) {
        for (int j = 0; j < 256; ++j) {
            EXPECT_EQ(volume_entry(0, j), 0);
        }
        // Negative products tell floor from the truncation of C++ division: 1 * -1 / 4 must give
        // -1 and not 0, and 63 * -1 / 4 = -15.75 must give -16. The ends of the range are 63 * 127
        // / 4 = 2000 and 63 * -128 / 4 = -2016.
        struct Case {
            int row;
            int8_t sample;
            int entry;
        };
        for (const Case c : {Case{1, 0, 0},
                             {1, 3, 0},
                             {1, 4, 1},
                             {1, 7, 1},
                             {1, -1, -1},
                             {1, -4, -1},
                             {1, -5, -2},
                             {63, 1, 15},
                             {63, -1, -16},
                             {63, 127, 2000},
                             {63, -128, -2016},
                             {32, -3, -24}}) {
            EXPECT_EQ(volume_entry(c.row, uint8_t(c.sample)), c.entry)
                << c.row << " " << int(c.sample);
        }
    });
}

// The ramp has q = 65536 / p entries, and the zeros take half of the remaining 4096 - q, both
// rounded down, so an odd entry falls to the FFh part. For 100: q = 655, zeros 3441 / 2 = 1720,
// FFh 1721. Silence is (2048 - zeros) * p / 256: for 18 that is 1820 * 18 / 256 = 127.97, hence
// 127.
struct ClipRow {
    uint16_t amplification;
    int zeros;
    int ramp;
    int ffs;
    uint8_t silence;  // entry 2048
};

uint8_t clip(int index) {
    return mix_data()[kMixClipTable + index];
}

// L zero entries, a ramp of q entries that rises by p / 256 per entry, then FFh to the end.
TEST(ClipTable, RowsBuiltByTheSteps) {
    with_mixer({0}, [](uint16_t) {
        for (const ClipRow c : {ClipRow{0, 0, 4096, 0, 128},
                                {16, 0, 4096, 0, 128},
                                {32, 1024, 2048, 1024, 128},
                                {64, 1536, 1024, 1536, 128},
                                {100, 1720, 655, 1721, 128},
                                {128, 1792, 512, 1792, 128},
                                {255, 1919, 257, 1920, 128},
                                {18, 228, 3640, 228, 127},
                                {42, 1268, 1560, 1268, 127}}) {
            mix_build_clip_table(c.amplification);
            // Amplifications below 16 count as 16, where the ramp already fills the table: 65536 /
            // 16 = 4096.
            const int p = std::max<int>(c.amplification, 16);
            // Checks the expected row itself, so that the three loops below cover the table
            // without a gap.
            ASSERT_EQ(c.zeros + c.ramp + c.ffs, 4096);
            for (int i = 0; i < c.zeros; ++i) {
                ASSERT_EQ(clip(i), 0) << c.amplification << " at " << i;
            }
            for (int k = 0; k < c.ramp; ++k) {
                ASSERT_EQ(clip(c.zeros + k), k * p / 256) << c.amplification << " at " << k;
            }
            for (int i = c.zeros + c.ramp; i < 4096; ++i) {
                ASSERT_EQ(clip(i), 0xFF) << c.amplification << " at " << i;
            }
            EXPECT_EQ(clip(2048), c.silence) << c.amplification;
        }
    });
}

TEST(ClipTable, AmplificationsUpTo16AreAllTheSameLinearTable) {
    with_mixer({0}, [](uint16_t) {
        mix_build_clip_table(16);
        // A copy is needed, because each later build overwrites the table in place.
        std::vector<uint8_t> reference(mix_data() + kMixClipTable,
                                       mix_data() + kMixClipTable + 4096);
        for (int i = 0; i < 4096; ++i) {
            ASSERT_EQ(reference[i], i / 16);
        }
        for (uint16_t a = 0; a < 16; ++a) {
            mix_build_clip_table(a);
            EXPECT_TRUE(std::equal(reference.begin(), reference.end(), mix_data() + kMixClipTable))
                << a;
        }
    });
}

// Amplification 64: sums of 2000, -2016, 8000, -8064, 8192 and below -8192.
TEST(ClipTable, WorkedExampleAt64ThroughTheConversion) {
    with_mixer({0}, [](uint16_t) {
        // The index is (sum + 8000h) >> 4, and at 64 the ramp starts at entry 1536. For 2000:
        // 34768 >> 4 = 2173, less 1536 is 637, and 637 * 64 / 256 = 159. The sum 8192 gives entry
        // 2560, the first FFh; -8193 gives 1535, the last zero.
        const std::vector<int> sums{2000, -2016, 8000, -8064, 8192, 20000, -8193, -30000, 0};
        uint8_t* words = mix_data() + mix.buffer;
        for (size_t i = 0; i < sums.size(); ++i) {
            // The bias turns the signed sum into an unsigned word, with silence at 8000h. The
            // bytes go in low half first, as the conversion reads words.
            const uint16_t w = uint16_t(0x8000 + sums[i]);
            words[2 * i] = uint8_t(w);
            words[2 * i + 1] = uint8_t(w >> 8);
        }
        mix_convert(0, 0, uint16_t(sums.size()));
        const uint8_t* ring = mix_data() + mix.ring;
        EXPECT_EQ(std::vector<int>(ring, ring + sums.size()),
                  (std::vector<int>{159, 96, 253, 2, 255, 255, 0, 0, 128}));
    });
}

TEST(ClipTable, BiasedExtremesGiveZeroAndFFForEveryAmplification) {
    with_mixer({0}, [](uint16_t) {
        for (int a = 0; a < 256; ++a) {
            mix_build_clip_table(uint16_t(a));
            // The lowest and highest biased words select entries 0 and 4095. The result holds even
            // for 16 and below, where there are no flat ends: 0 / 16 = 0 and 4095 / 16 = 255.
            ASSERT_EQ(clip(0x0000 >> 4), 0x00) << a;
            ASSERT_EQ(clip(0xFFFF >> 4), 0xFF) << a;
        }
    });
}

}  // namespace
