// One channel's share of a chunk: runs cut at the end, loops wrapped once per run, silent
// channels kept in step.
#include <gtest/gtest.h>

#include "tests/player/mixer_fixture.h"

namespace {

// Sample byte i is i - 100 for i < 200, so every read position shows in the sums.
std::vector<int8_t> marked_sample() {
    std::vector<int8_t> data(0x10000, 0);
    for (int i = 0; i < 200; ++i) {
        data[i] = int8_t(i - 100);
    }
    return data;
}

Channel playing(uint16_t segment, uint32_t position, uint32_t step, uint16_t end,
                uint16_t loop_start = 0, uint16_t loop_end = 0) {
    Channel c;
    c.sample_segment = segment;
    c.sample_end = end;
    c.loop_start = loop_start;
    c.loop_end = loop_end;
    c.position = uint16_t(position >> 16);
    c.position_frac = uint16_t(position);
    c.step = uint16_t(step >> 16);
    c.step_frac = uint16_t(step);
    c.output_volume = 5;  // row 4: a sample s adds s exactly
    return c;
}

uint32_t position_of(const Channel& c) {
    return uint32_t(c.position) << 16 | c.position_frac;
}

constexpr uint32_t kOneAndAHalf = 0x18000;

TEST(MixChannel, RunEndsAtTheSampleEndWithoutLoop) {
    with_mixer(marked_sample(), [](uint16_t segment) {
        preset_mix_buffer(10);
        Channel c = playing(segment, 100 << 16, kOneAndAHalf, 103);
        mix_channel(c, 0, 10);
        EXPECT_EQ(mix_sums(10), (std::vector<int>{0, 1, 0, 0, 0, 0, 0, 0, 0, 0}));
        EXPECT_EQ(position_of(c), 103u << 16);
        mix_channel(c, 0, 10);  // stays ended
        EXPECT_EQ(position_of(c), 103u << 16);
    });
}

TEST(MixChannel, LoopWrapCarriesTheOvershoot) {
    with_mixer(marked_sample(), [](uint16_t segment) {
        preset_mix_buffer(10);
        Channel c = playing(segment, 100 << 16, kOneAndAHalf, 103, 50, 103);
        mix_channel(c, 0, 10);
        // 100, 101.5, then from 50.0: 50, 51.5, 53, ...
        EXPECT_EQ(mix_sums(10), (std::vector<int>{0, 1, -50, -49, -47, -46, -44, -43, -41, -40}));
        EXPECT_EQ(position_of(c), (50u << 16) + 8 * kOneAndAHalf);

        preset_mix_buffer(10);
        c = playing(segment, 100 << 16, kOneAndAHalf, 104, 50, 104);
        mix_channel(c, 0, 4);
        EXPECT_EQ(mix_sums(4), (std::vector<int>{0, 1, 3, -50}));  // 100, 101.5, 103, then 50.5
        EXPECT_EQ(position_of(c), (50u << 16) + 0x8000 + kOneAndAHalf);
    });
}

TEST(MixChannel, LoopShorterThanTheOvershootStaysSilent) {
    with_mixer(marked_sample(), [](uint16_t segment) {
        preset_mix_buffer(6);
        Channel c = playing(segment, 100 << 16, 3 << 16, 101, 100, 101);
        mix_channel(c, 0, 6);
        EXPECT_EQ(mix_sums(6), (std::vector<int>{0, 0, 0, 0, 0, 0}));
        EXPECT_EQ(c.position, 102);  // wrapped once, still past the end
        mix_channel(c, 0, 6);
        EXPECT_EQ(c.position, 102);
    });
}

TEST(MixChannel, StepZeroRepeatsOneByte) {
    with_mixer(marked_sample(), [](uint16_t segment) {
        preset_mix_buffer(5);
        Channel c = playing(segment, 120 << 16, 0, 150);
        mix_channel(c, 0, 5);
        EXPECT_EQ(mix_sums(5), (std::vector<int>(5, 20)));
        EXPECT_EQ(c.position, 120);
    });
}

TEST(MixChannel, ClearedRecordAddsNothingAndStays) {
    with_mixer(marked_sample(), [](uint16_t) {
        preset_mix_buffer(8);
        Channel c;
        mix_channel(c, 0, 8);
        EXPECT_EQ(mix_sums(8), (std::vector<int>(8, 0)));
        EXPECT_EQ(position_of(c), 0u);
    });
}

// Volume 1 at factor 255 is row 0: nothing is added, but the channel ends and loops on the same
// output sample as an audible one.
TEST(MixChannel, SilentRowKeepsThePositionInStep) {
    with_mixer(marked_sample(), [](uint16_t segment) {
        for (const uint16_t count : std::initializer_list<uint16_t>{1, 7, 64, 300, 1022}) {
            Channel audible = playing(segment, 10 << 16, 0x1C000, 180, 20, 180);
            Channel silent = audible;
            silent.output_volume = 1;
            preset_mix_buffer(count);
            mix_channel(audible, 0, count);
            preset_mix_buffer(count);
            mix_channel(silent, 0, count);
            EXPECT_EQ(mix_sums(count), std::vector<int>(count, 0));
            EXPECT_EQ(position_of(silent), position_of(audible)) << count;
        }
    });
}

struct RowCase {
    uint8_t output_volume;
    uint8_t global_volume;
    int sum_of_127;  // what one sample of 127 adds: floor(127 x row / 4)
};

TEST(MixChannel, VolumeRowFromOutputVolumeAndGlobalFactor) {
    std::vector<int8_t> loud(300, 127);
    with_mixer(loud, [](uint16_t segment) {
        for (const RowCase r :
             {RowCase{64, 255, 2000}, {1, 255, 0}, {2, 255, 31}, {64, 127, 984}, {0, 255, 0}}) {
            mix.global_volume = r.global_volume;
            preset_mix_buffer(1);
            Channel c = playing(segment, 0, 1 << 16, 200);
            c.output_volume = r.output_volume;
            mix_channel(c, 0, 1);
            EXPECT_EQ(mix_sums(1)[0], r.sum_of_127)
                << int(r.output_volume) << " " << int(r.global_volume);
        }
    });
}

// A sample that ends within one step of 65,536 would carry the position past FFFF.FFFFh back to
// the start of the sample; the carry counts as reaching the end.
TEST(MixChannel, PositionCarryPastTheTopCountsAsTheEnd) {
    with_mixer(marked_sample(), [](uint16_t segment) {
        preset_mix_buffer(4);
        Channel c = playing(segment, 0xFFFA'0000, 4 << 16, 0xFFFF);
        mix_channel(c, 0, 4);
        EXPECT_EQ(c.position, 0xFFFF);
        mix_channel(c, 0, 4);
        EXPECT_EQ(mix_sums(4), (std::vector<int>{0, 0, 0, 0}));  // reads at FFFAh and FFFEh only

        preset_mix_buffer(3);
        Channel looped = playing(segment, 0xFFFA'0000, 4 << 16, 0xFFFF, 100, 0xFFFF);
        mix_channel(looped, 0, 3);
        // FFFAh, FFFEh, then 100 + (10002h - FFFFh) = 103
        EXPECT_EQ(mix_sums(3), (std::vector<int>{0, 0, 3}));
        EXPECT_EQ(looped.position, 107);
    });
}

TEST(MixChannel, ChannelsAreSummedOverTheChannelCount) {
    with_mixer(marked_sample(), [](uint16_t segment) {
        seq.channel_count = 2;
        seq.channels[0] = playing(segment, 110 << 16, 1 << 16, 190);
        seq.channels[1] = playing(segment, 150 << 16, 1 << 16, 190);
        seq.channels[2] = playing(segment, 190 << 16, 0, 199);  // not in use
        preset_mix_buffer(3);
        mix_channels(2, 2);
        EXPECT_EQ(mix_sums(3), (std::vector<int>{0, 10 + 50, 11 + 51}));
    });
}

// Mixes `count` samples of the channels in seq.channels with mix_channels, and from the same
// records with `one_by_one` channel after channel, and expects the same words and positions.
void expect_mix_channels_as(void (*one_by_one)(Channel&, uint16_t, uint16_t), uint16_t count,
                            int round) {
    const auto channels = seq.channels;
    preset_mix_buffer(kMixMaxChunk + 1);
    for (int c = 0; c < seq.channel_count; ++c) {
        one_by_one(seq.channels[c], 2, count);
    }
    const std::vector<int> expected = mix_sums(kMixMaxChunk + 1);
    const auto positions = seq.channels;

    seq.channels = channels;
    preset_mix_buffer(kMixMaxChunk + 1);
    mix_channels(2, count);
    ASSERT_EQ(mix_sums(kMixMaxChunk + 1), expected) << round;
    for (int c = 0; c < kChannelSlots; ++c) {
        ASSERT_EQ(position_of(seq.channels[c]), position_of(positions[c])) << round << " " << c;
    }
}

// Channels mixed together in one pass give the words and positions of mixing them one by one,
// whichever of them end, loop, are silent or stay inside their sample.
TEST(MixChannel, ChannelsMixedTogetherEqualChannelsMixedOneByOne) {
    with_mixer(marked_sample(), [](uint16_t segment) {
        uint32_t noise = 7;
        auto next = [&](uint32_t below) {
            noise = noise * 1103515245u + 12345u;
            return (noise >> 8) % below;
        };
        for (int round = 0; round < 200; ++round) {
            seq.channel_count = uint16_t(1 + next(16));
            for (int c = 0; c < 16; ++c) {
                const uint16_t end = uint16_t(20 + next(180));
                const bool loops = next(2) == 1;
                seq.channels[c] = playing(segment, next(end + 2) << 16 | next(0x10000),
                                          next(4 << 16), end, uint16_t(next(end)), loops ? end : 0);
                seq.channels[c].output_volume = uint8_t(next(65));
            }
            expect_mix_channels_as(mix_channel, uint16_t(1 + next(kMixMaxChunk)), round);
            if (::testing::Test::HasFatalFailure()) {
                return;
            }
        }
    });
}

// The rule followed one output sample at a time: the reference for the mixer's faster paths.
// The position is kept past 32 bits, so that a carry past FFFF.FFFFh shows as the end.
void mix_by_the_rule(Channel& c, uint16_t out, uint16_t count) {
    const uint8_t* sample = pc::host_ptr({0, c.sample_segment}, c.sample_end);
    const uint64_t end = uint64_t(c.sample_end) << 16;
    const uint64_t step = uint64_t(c.step) << 16 | c.step_frac;
    const uint8_t row = uint8_t(((c.output_volume * mix.global_volume) >> 8) % 64);
    uint64_t position = position_of(c);
    // At or past the end: the loop wraps once (false: the channel is silent from here on).
    auto wrap = [&] {
        if (c.loop_end == 0) {
            position = position > 0xFFFF'FFFFu ? end : position;
            return false;
        }
        const uint32_t reached = uint32_t(position);
        position = uint32_t(uint16_t((reached >> 16) - c.sample_end + c.loop_start)) << 16 |
                   (reached & 0xFFFF);
        return position < end;
    };
    // A channel that starts at or past its end has ended, or never started: it stays as it is.
    bool silent = position >= end;
    for (uint16_t i = 0; i < count && !silent; ++i) {
        if (position >= end && !wrap()) {
            silent = true;
            break;
        }
        if (row != 0) {
            uint8_t* word = mix_data() + mix.buffer + out + 2 * size_t(i);
            int16_t entry;
            std::memcpy(&entry,
                        mix_data() + kMixVolumeTable + 512 * size_t(row) +
                            2 * size_t(sample[position >> 16]),
                        2);
            const uint16_t sum = uint16_t((word[0] | word[1] << 8) + entry);
            word[0] = uint8_t(sum), word[1] = uint8_t(sum >> 8);
        }
        position += step;
    }
    if (!silent && position >= end) {
        wrap();
    }
    c.position = uint16_t(position >> 16);
    c.position_frac = uint16_t(position);
}

// Whatever path the mixer takes (channels alone, in pairs, eight samples at a time), its words
// and positions are those of the rule followed sample by sample: long samples and short, steps
// below and above 2, loops, ends, silent rows and carries past the top of the position.
TEST(MixChannel, ChannelsMixedFollowTheRuleSampleBySample) {
    std::vector<int8_t> noise_sample(0x10000);
    uint32_t noise = 11;
    auto next = [&](uint32_t below) {
        noise = noise * 1103515245u + 12345u;
        return (noise >> 8) % below;
    };
    for (int8_t& byte : noise_sample) {
        byte = int8_t(next(256));
    }
    with_mixer(noise_sample, [&](uint16_t segment) {
        for (int round = 0; round < 300; ++round) {
            mix.global_volume = uint8_t(next(4) == 0 ? next(256) : 255);
            seq.channel_count = uint16_t(1 + next(16));
            for (int c = 0; c < 16; ++c) {
                const uint16_t end = uint16_t(next(3) == 0 ? 1 + next(400) : 1 + next(0xFFFF));
                const bool loops = next(2) == 1;
                const uint32_t step = next(3) == 0 ? next(6 << 16) : next(2 << 16) + next(2);
                const uint32_t position = next(8) == 0 ? 0xFFFF'0000u | next(0x10000)
                                                       : next(end + 3) << 16 | next(0x10000);
                seq.channels[c] =
                    playing(segment, position, step, end, uint16_t(next(end + 2)), loops ? end : 0);
                seq.channels[c].output_volume = uint8_t(next(65));
            }
            expect_mix_channels_as(mix_by_the_rule, uint16_t(1 + next(kMixMaxChunk)), round);
            if (::testing::Test::HasFatalFailure()) {
                return;
            }
        }
    });
}

TEST(MixConvert, WritesCountBytesAndAdvancesBothOffsets) {
    with_mixer({0}, [](uint16_t) {
        for (const uint16_t count : std::initializer_list<uint16_t>{0, 1, 63, 64, 65, 1022}) {
            uint8_t* ring = mix_data() + mix.ring;
            std::fill(ring, ring + kMixRingLength, 0x11);
            preset_mix_buffer(1024);
            const MixOffsets next = mix_convert(4, 1, count);
            EXPECT_EQ(next.src, 4 + 2 * count);
            EXPECT_EQ(next.dst, 1 + count);
            EXPECT_EQ(ring[0], 0x11);
            for (int i = 1; i <= count; ++i) {
                ASSERT_EQ(ring[i], 0x80) << count;
            }
            EXPECT_EQ(ring[count + 1], 0x11);
        }
    });
}

}  // namespace
