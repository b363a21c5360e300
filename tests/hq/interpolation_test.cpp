// The interpolation loops: each frame is the kernel's row for its phase (or the weights between
// two rows) times the samples under the taps, and every variant and every way of cutting a run into
// calls gives the same bytes.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "hq/interpolation.h"
#include "hq/kernel.h"

namespace {

constexpr int kFrames = 203;  // four frames at a time and three alone

struct KernelRun {
    hq::Kernel kernel;
    int widening;
    uint64_t step;  // 32.32
    hq::RunGains gains;
};

std::string name_of(const KernelRun& run) {
    return std::string(hq::kernel_name(run.kernel)) + " widened " + std::to_string(run.widening) +
           ", step " + std::to_string(double(run.step) / 4294967296.0) +
           (run.gains.left_slope != 0 ? ", ramp" : ", steady");
}

std::vector<KernelRun> runs() {
    const hq::RunGains steady{.left = 0.75f, .right = 0.25f};
    const hq::RunGains ramp{
        .left = 0.75f, .right = 0, .left_slope = -0.003f, .right_slope = 0.002f};
    std::vector<KernelRun> all;
    for (const hq::Kernel kernel : hq::kKernels) {
        for (const hq::RunGains gains : {steady, ramp}) {
            all.push_back({kernel, 0, 0x3A2E'8BA3, gains});  // 0.227
        }
    }
    for (const int widening : {3, 8, 20}) {
        all.push_back({hq::Kernel::kSinc16, widening, 0x1'B000'0001, steady});  // 1.69
    }
    all.push_back({hq::Kernel::kSinc32, 9, 0x2'4000'0000, ramp});
    return all;
}

// Noise, full scale at 1, with room for the widest kernel on either side of the run.
std::vector<float> source() {
    std::vector<float> data(4 * size_t(kFrames) + 2 * size_t(hq::kMaxTaps));
    uint32_t noise = 7;
    for (float& v : data) {
        noise = noise * 1103515245u + 12345u;
        v = float(int32_t(noise) >> 8) / float(1 << 23);
    }
    return data;
}

struct Sides {
    std::vector<float> left = std::vector<float>(kFrames, 0.125f);
    std::vector<float> right = std::vector<float>(kFrames, -0.5f);
    uint64_t end_position = 0;
};

constexpr uint64_t kStart = (uint64_t{hq::kMaxTaps} << 32) + 0x9E37'79B9;

using Variant = void (*)(const float*, uint64_t&, uint64_t, hq::KernelRows, float*, float*, int,
                         hq::RunGains);

// The run made in pieces of `piece` frames, each with its gains carried to its first frame.
Sides render(Variant variant, const KernelRun& run, int piece) {
    const hq::KernelTable& table = hq::kernel_table(run.kernel, run.widening);
    const hq::KernelRows rows{table.row(0), table.taps(), table.phase_bits(), table.interpolates()};
    const std::vector<float> data = source();
    Sides out;
    uint64_t position = kStart;
    for (int f = 0; f < kFrames; f += piece) {
        const int n = std::min(piece, kFrames - f);
        const hq::RunGains gains{run.gains.left + run.gains.left_slope * float(f),
                                 run.gains.right + run.gains.right_slope * float(f),
                                 run.gains.left_slope, run.gains.right_slope};
        variant(data.data(), position, run.step, rows, out.left.data() + f, out.right.data() + f, n,
                gains);
    }
    out.end_position = position;
    return out;
}

bool same_bytes(const std::vector<float>& a, const std::vector<float>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

class Interpolation : public testing::TestWithParam<KernelRun> {};

// A frame's value from the weights at a table's `phase` (and for a table that interpolates, t of
// the way to the next row) and the samples from `whole` on.
double frame_value(const hq::KernelTable& table, const std::vector<float>& data, uint64_t whole,
                   uint32_t phase, double t) {
    const float* row = table.row(phase);
    double value = 0;
    for (int j = 0; j < table.taps(); ++j) {
        const double w = table.interpolates() ? row[j] + t * row[table.taps() + j] : row[j];
        value += w * double(data[size_t(whole) + size_t(j)]);
    }
    return value;
}

// A table that interpolates gives the weights at the frame's fraction; a fine table gives its
// row below the fraction or the one above (the next sample's first past the last), at random in
// proportion to the fraction's distance from each; nearest the sample itself.
TEST_P(Interpolation, EachFrameIsItsPhasesWeightsTimesTheSamplesUnderTheTaps) {
    const KernelRun& run = GetParam();
    const hq::KernelTable& table = hq::kernel_table(run.kernel, run.widening);
    const std::vector<float> data = source();
    const Sides out = render(hq::interpolate_and_add_portable, run, kFrames);
    const int shift = 32 - table.phase_bits();
    const uint32_t rows = 1u << table.phase_bits();
    const bool fine = !table.interpolates() && rows > 1;
    double expected_above = 0;
    int above = 0;
    int told_apart = 0;
    for (int f = 0; f < kFrames; ++f) {
        const uint64_t at = kStart + uint64_t(f) * run.step;
        const uint64_t whole = at >> 32;
        const uint32_t phase = rows == 1 ? 0 : uint32_t(at) >> shift;
        // How far into its row the fraction lies, 0 to 1 (the whole fraction for nearest's one).
        const double into =
            double((at & 0xFFFF'FFFFu) % (uint64_t{1} << shift)) / double(uint64_t{1} << shift);
        const double below =
            frame_value(table, data, whole, phase, table.interpolates() ? into : 0);
        const double next = phase + 1 < rows ? frame_value(table, data, whole, phase + 1, 0)
                                             : frame_value(table, data, whole + 1, 0, 0);
        const double gain_left = run.gains.left + run.gains.left_slope * double(f);
        const double gain_right = run.gains.right + run.gains.right_slope * double(f);
        auto matches = [&](double value) {
            return std::abs(out.left[size_t(f)] - (0.125 + value * gain_left)) < 1e-5 &&
                   std::abs(out.right[size_t(f)] - (-0.5 + value * gain_right)) < 1e-5;
        };
        const bool is_below = matches(below);
        const bool is_above = fine && matches(next);
        ASSERT_TRUE(is_below || is_above) << name_of(run) << ", frame " << f;
        if (fine && std::abs(next - below) > 3e-5) {
            ++told_apart;
            above += is_above ? 1 : 0;
            expected_above += into;
        }
    }
    if (fine) {
        // Binomial: within four standard deviations of the fractions' sum.
        ASSERT_GT(told_apart, kFrames / 3) << name_of(run);
        EXPECT_NEAR(above, expected_above, 4 * std::sqrt(told_apart / 4.0)) << name_of(run);
    }
    EXPECT_EQ(out.end_position, kStart + uint64_t(kFrames) * run.step);
}

// Steady gains: a ramp's gains carried to a piece's first frame are rounded anew.
TEST_P(Interpolation, AFrameIsTheSameMadeAloneOrAmongOthers) {
    KernelRun run = GetParam();
    run.gains.left_slope = run.gains.right_slope = 0;
    const Sides whole = render(hq::interpolate_and_add_portable, run, kFrames);
    for (const int piece : {1, 6}) {
        const Sides pieces = render(hq::interpolate_and_add_portable, run, piece);
        EXPECT_TRUE(same_bytes(whole.left, pieces.left)) << name_of(run) << ", pieces of " << piece;
        EXPECT_TRUE(same_bytes(whole.right, pieces.right)) << name_of(run);
    }
}

#ifdef HQ_HAS_AVX2_VARIANT
TEST_P(Interpolation, TheAvx2VariantGivesThePortableBytes) {
    if (__builtin_cpu_supports("avx2") == 0) {
        GTEST_SKIP() << "no AVX2 here";
    }
    const KernelRun& run = GetParam();
    for (const int piece : {kFrames, 5}) {
        const Sides portable = render(hq::interpolate_and_add_portable, run, piece);
        const Sides avx2 = render(hq::interpolate_and_add_avx2, run, piece);
        EXPECT_TRUE(same_bytes(portable.left, avx2.left))
            << name_of(run) << ", pieces of " << piece;
        EXPECT_TRUE(same_bytes(portable.right, avx2.right)) << name_of(run);
        EXPECT_EQ(portable.end_position, avx2.end_position);
    }
}
#endif

INSTANTIATE_TEST_SUITE_P(KernelsAndSteps, Interpolation, testing::ValuesIn(runs()),
                         [](const testing::TestParamInfo<KernelRun>& param_info) {
                             std::string name = name_of(param_info.param);
                             for (char& c : name) {
                                 c = std::isalnum(static_cast<unsigned char>(c)) != 0 ? c : '_';
                             }
                             return name + "_" + std::to_string(param_info.index);
                         });

}  // namespace
