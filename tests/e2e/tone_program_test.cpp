// The tone test program run headless, checked through what the front end captures.
#include "tests/e2e/tone_program.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "pc/bus_costs.h"
#include "tests/e2e/e2e_fixture.h"
#include "tests/host/png_reader.h"

namespace e2e {
namespace {

using ToneProgram = HeadlessRunTest;

struct Rgb {
    uint8_t r, g, b;
    friend bool operator==(Rgb, Rgb) = default;
};
Rgb at(const host::RgbImage& image, int x, int y) {
    const uint8_t* p = image.pixel(x, y);
    return {p[0], p[1], p[2]};
}
// Scales 0-63 to 0-255 and drops the fraction: 42 gives exactly 170, while 9 gives 36 from 36.4.
uint8_t eight_bit(int six_bit) {
    return uint8_t(six_bit * 255 / 63);
}
// The program draws its picture before the card starts, at the default cost of a video byte.
double picture_seconds() {
    // 150 rows of 320 bytes are 48,000 video writes; the time of the other work is left out, so
    // the tests that use this allow some slack.
    return pc::to_seconds(pc::Time{tone::kBarRows + tone::kRampRows} * 320 *
                          pc::BusCosts{}.video_byte);
}

struct Wav {
    uint32_t rate_hz = 0;
    std::vector<uint8_t> samples;
};
// Expects the plain 44-byte header, with the rate at byte 24 and the data size at byte 40, both
// little-endian. A shorter file gives a rate of 0 and no samples, and a size larger than the file
// is cut to the bytes that are there.
Wav parse_wav(const std::vector<uint8_t>& file) {
    Wav wav;
    if (file.size() < 44) {
        return wav;
    }
    // The top byte is widened before the shift, because a value of 128 or more would otherwise
    // reach the sign bit of an int.
    wav.rate_hz = file[24] | file[25] << 8 | file[26] << 16 | uint32_t(file[27]) << 24;
    uint32_t size = file[40] | file[41] << 8 | file[42] << 16 | uint32_t(file[43]) << 24;
    wav.samples.assign(file.begin() + 44,
                       file.begin() + 44 + std::min<size_t>(size, file.size() - 44));
    return wav;
}

TEST_F(ToneProgram, TheScreenshotShowsTheBarsTheChangedDacAndOneMarker) {
    host::RunOutcome outcome =
        run(tone::tone_program, {"--seconds", "1", "--screenshot", "0.5:" + path("bars.png")});
    ASSERT_EQ(outcome.exit_status, 0) << errors_.str();
    auto image = host::testing::read_png(path("bars.png"));
    ASSERT_TRUE(image);
    ASSERT_EQ(image->width, 320);
    ASSERT_EQ(image->height, 200);
    // Bars of the standard colours, entry 1 turned pure red.
    EXPECT_EQ(at(*image, 10, 50), (Rgb{0, 0, 0}));
    // Column 30 lies in bar 30 / 20 = 1, the entry that the program changes. The points at 50, 90
    // and 319 fall in bars 2, 4 and 15, which keep their standard colours.
    EXPECT_EQ(at(*image, 30, 50), (Rgb{255, 0, 0}));
    EXPECT_EQ(at(*image, 50, 50), (Rgb{0, 170, 0}));
    EXPECT_EQ(at(*image, 90, 99), (Rgb{170, 0, 0}));
    EXPECT_EQ(at(*image, 319, 0), (Rgb{255, 255, 255}));
    // The ramp loaded as one block; a 6-bit level may round either way to 8 bits.
    for (int i = 0; i < tone::kRampEntries; ++i) {
        // Samples the middle of a 40-pixel bar, on a row between 100 and 149.
        Rgb shown = at(*image, i * tone::kRampBarWidth + 20, 120);
        EXPECT_NEAR(shown.r, eight_bit(i * tone::kRampStep), 1) << i;
        EXPECT_EQ(shown.g, shown.r) << i;
        EXPECT_NEAR(shown.b, eight_bit(63 - i * tone::kRampStep), 1) << i;
    }
    // One marker pixel on the bottom row, the rest of the row black.
    int marker = 0;
    // Counting the whole row also catches a marker that was drawn at its new place without being
    // erased at the old one.
    for (int x = 0; x < 320; ++x) {
        marker += at(*image, x, 199) == Rgb{255, 255, 255};
    }
    EXPECT_EQ(marker, 1);
}

TEST_F(ToneProgram, TheWavHoldsTheToneBufferAtTheCardsRate) {
    host::RunOutcome outcome =
        run(tone::tone_program, {"--seconds", "2", "--wav", path("tone.wav")});
    ASSERT_EQ(outcome.exit_status, 0) << errors_.str();
    Wav wav = parse_wav(file_bytes("tone.wav"));
    EXPECT_EQ(wav.rate_hz, 22222u);
    // The file must hold as many samples as the card reports having played.
    EXPECT_EQ(wav.samples.size(), outcome.report.card_bytes_played);
    // The tone can start only after the picture is drawn, so that time comes off; 1.9 instead of 2
    // seconds leaves a tenth for the rest of the start.
    ASSERT_GT(wav.samples.size(), size_t((1.9 - picture_seconds()) * 22222));
    // Block after block, the card takes the buffer's bytes in order without a gap.
    for (size_t i = 0; i < wav.samples.size(); ++i) {
        // The index runs on past 1000 without being reduced, since tone_sample repeats with a
        // period that divides the buffer. A lost or doubled byte at a block's end would shift the
        // samples after it.
        ASSERT_EQ(wav.samples[i], tone::tone_sample(uint32_t(i))) << "byte " << i;
    }
    // The tone's frequency, by counting upward crossings of the silence level.
    int crossings = 0;
    for (size_t i = 1; i < wav.samples.size(); ++i) {
        // Counts one crossing per cycle: sample 49 is below 128 and the next cycle's sample 0 is
        // exactly 128, so the second test has to accept equality.
        crossings += wav.samples[i - 1] < tone::kSilence && wav.samples[i] >= tone::kSilence;
    }
    double seconds = double(wav.samples.size()) / wav.rate_hz;
    // The expected value is 22,222.2 / 50 = 444.4 Hz; the margin covers the unfinished cycle at
    // the end and the whole-number rate in the header.
    EXPECT_NEAR(crossings / seconds, 1'000'000.0 / 45 / tone::kSamplesPerCycle, 1.0);
}

TEST_F(ToneProgram, AKeyEndsItWithEverythingPutBack) {
    host::RunOutcome outcome =
        run(tone::tone_program, {"--key-at", "0.5", "--report", path("state.json")});
    ASSERT_EQ(outcome.exit_status, 0) << errors_.str();
    const pc::StateReport& report = outcome.report;
    EXPECT_TRUE(report.program_ended);
    EXPECT_NEAR(report.virtual_seconds, 0.5, 0.1);
    EXPECT_EQ(report.video_mode, 0x03);
    EXPECT_TRUE(report.vectors_changed.empty());
    // The mask register equals its boot value only if stop_sound masks the card's line again when
    // start_sound had found it masked.
    EXPECT_EQ(report.imr, report.imr_at_boot);
    EXPECT_TRUE(report.dma_masked[tone::kCardDma]);
    EXPECT_FALSE(report.speaker_on);
    EXPECT_EQ(report.blocks_allocated, 0u);
    // Shows that sound was playing before the key came, so the checks above cover a real clean-up
    // rather than a silent run.
    EXPECT_GT(report.card_bytes_played, uint64_t((0.4 - picture_seconds()) * 22222));
    std::vector<uint8_t> json = file_bytes("state.json");
    EXPECT_EQ(std::string(json.begin(), json.end()), report.to_json());
    // The program writes a carriage return before the line feed, while the captured text is
    // expected to hold just the line feed.
    EXPECT_NE(text_out_.str().find("Tone test finished.\n"), std::string::npos) << text_out_.str();
}

TEST_F(ToneProgram, WithoutACardThePictureStaysAndNothingPlays) {
    host::RunOutcome outcome =
        run(tone::tone_program, {"--no-sound-card", "--seconds", "1", "--screenshot",
                                 "0.5:" + path("bars.png"), "--wav", path("tone.wav")});
    ASSERT_EQ(outcome.exit_status, 0) << errors_.str();
    EXPECT_EQ(outcome.report.card_bytes_played, 0u);
    EXPECT_TRUE(parse_wav(file_bytes("tone.wav")).samples.empty());
    auto image = host::testing::read_png(path("bars.png"));
    ASSERT_TRUE(image);
    // The red bar shows that the drawing and DAC change do not depend on the card.
    EXPECT_EQ(at(*image, 30, 50), (Rgb{255, 0, 0}));
}

TEST_F(ToneProgram, TwoRunsGiveTheSameBytes) {
    // The tag keeps the two runs' files apart. The screenshot at 1 second comes before the key at
    // 1.2, and the key before the limit of 1.5, so a run covers both playing and clean-up.
    auto capture = [&](const std::string& tag) {
        host::RunOutcome outcome =
            run(tone::tone_program,
                {"--seconds", "1.5", "--key-at", "1.2", "--screenshot", "1:" + path(tag + ".png"),
                 "--wav", path(tag + ".wav"), "--report", path(tag + ".json")});
        EXPECT_EQ(outcome.exit_status, 0) << errors_.str();
    };
    capture("first");
    capture("second");
    for (const char* extension : {".png", ".wav", ".json"}) {
        std::vector<uint8_t> first = file_bytes(std::string("first") + extension);
        // Two empty results would compare equal, so the first must hold something.
        EXPECT_FALSE(first.empty()) << extension;
        EXPECT_EQ(first, file_bytes(std::string("second") + extension)) << extension;
    }
}

}  // namespace
}  // namespace e2e
