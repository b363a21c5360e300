// The soft limiter's curve and the kernels' tables.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

#include "hq/kernel.h"
#include "hq/limiter.h"

namespace {

TEST(SoftLimiter, StraightBelowTheKneeThenBendsTowardsTheCeilingAndNoFurther) {
    for (const float x : {0.0f, 0.25f, -0.5f, hq::kLimiterKnee, -hq::kLimiterKnee}) {
        EXPECT_EQ(hq::soft_limit(x), x);
    }
    float previous = 0;
    for (float x = 0; x < 8; x += 0.01f) {
        const float y = hq::soft_limit(x);
        EXPECT_GE(y, previous) << x;  // it keeps rising
        EXPECT_LE(y, hq::kLimiterCeiling) << x;
        EXPECT_EQ(hq::soft_limit(-x), -y);
        previous = y;
    }
    // The bend starts with the straight part's slope: no corner at the knee.
    const float d = 1e-3f;
    EXPECT_NEAR((hq::soft_limit(hq::kLimiterKnee + d) - hq::kLimiterKnee) / d, 1.0f, 0.01f);
}

TEST(SoftLimiter, SixteenBitFramesNeverReachFullScale) {
    const std::vector<float> left{0.0f, 0.5f, 1.0f, 3.0f, -3.0f, -1.0f, 0.25f, -0.7f, 100.0f};
    const std::vector<float> right(left.rbegin(), left.rend());
    std::vector<int16_t> out(2 * left.size());
    hq::limit_to_pcm16(left, right, out);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[2], 16384);  // 0.5 of 32767, rounded
    for (const int16_t v : out) {
        EXPECT_LT(std::abs(int(v)), 32767 * hq::kLimiterCeiling + 1);
    }
    EXPECT_EQ(out[1], out[2 * left.size() - 2]);  // the sides are interleaved
}

// Every row sums to 1, and so does every row between two (the steps to the next row sum to 0);
// the last row carried one row further is the first row one sample on, except for nearest,
// which holds its sample to the end of it. The kernels of up to 16 taps have fine tables, the
// longer ones interpolate between coarse rows.
TEST(Kernels, EveryRowSumsToOneAndCubicAndLinearPassThroughTheSamples) {
    for (const hq::Kernel kernel : hq::kKernels) {
        for (const int widening : {0, 5}) {
            const hq::KernelTable& table = hq::kernel_table(kernel, widening);
            const int taps = table.taps();
            const bool between = table.interpolates();
            const uint32_t rows = 1u << table.phase_bits();
            if (widening == 0) {
                ASSERT_EQ(taps, hq::kernel_taps(kernel));
            }
            EXPECT_EQ(between, taps > hq::kMaxFineTaps) << hq::kernel_name(kernel);
            EXPECT_EQ(rows, kernel == hq::Kernel::kNearest ? 1u
                            : between                      ? 1u << hq::kCoarsePhaseBits
                                                           : 1u << hq::kFinePhaseBits);
            for (uint32_t phase = 0; phase < rows; phase += 37) {
                const float* w = table.row(phase);
                EXPECT_NEAR(std::accumulate(w, w + taps, 0.0), 1.0, 1e-6) << phase;
                if (between) {
                    EXPECT_NEAR(std::accumulate(w + taps, w + ptrdiff_t{2} * taps, 0.0), 0.0, 1e-6)
                        << phase;
                }
            }
            for (int j = 1; j < taps && kernel != hq::Kernel::kNearest; ++j) {
                const float* last = table.row(rows - 1);
                const float carried =
                    between ? last[j] + last[taps + j] : 2 * last[j] - table.row(rows - 2)[j];
                EXPECT_NEAR(carried, table.row(0)[j - 1], 1e-5)
                    << hq::kernel_name(kernel) << ", tap " << j;
            }
        }
    }
    EXPECT_EQ(hq::kernel_table(hq::Kernel::kNearest).row(0)[0], 1.0f);
    for (const hq::Kernel kernel : {hq::Kernel::kLinear, hq::Kernel::kCubic}) {
        const hq::KernelTable& table = hq::kernel_table(kernel);
        const int centre = (table.taps() - 1) / 2;  // the tap of the sample at the position
        for (int j = 0; j < table.taps(); ++j) {
            EXPECT_EQ(table.row(0)[j], j == centre ? 1.0f : 0.0f);
        }
        // Half way, linear takes the two neighbours equally; cubic too, and less of the outer two.
        const uint32_t half = 1u << (table.phase_bits() - 1);
        EXPECT_NEAR(table.row(half)[centre], table.row(half)[centre + 1], 1e-6);
    }
}

}  // namespace
