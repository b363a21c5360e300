// The start-up sequence: the text-mode joke with its pauses, the screen it sets up, and a key
// pressed before the loop begins.
#include <gtest/gtest.h>

#include <string>

#include "intro/frame_loop.h"
#include "intro/intro.h"
#include "tests/intro/intro_fixture.h"

namespace {

using intro_test::image_at;
using intro_test::IntroMachine;

std::string text_row(const pc::Frame& f, int row) {
    std::string line;
    for (int col = 0; col < 80; ++col) {
        line += char(f.text[std::size_t(row * 80 + col) * 2]);
    }
    return line.substr(0, line.find_last_not_of(' ') + 1);
}

TEST(StartUp, WritesTheJokeOnOneLineAfterAPause) {
    IntroMachine m;
    std::string output;
    std::vector<std::pair<pc::Time, std::string>> writes;
    m.machine().on_text_output([&](std::string_view t) {
        output += t;
        writes.emplace_back(m.machine().now(), std::string(t));
    });
    std::string last_text_screen;
    m.machine().on_frame([&](const pc::Frame& f) {
        if (f.mode == 0x03) {
            last_text_screen = text_row(f, 0);
        }
    });
    m.machine().schedule_key(pc::from_seconds(0.1), pc::keys::kSpace);
    m.run(intro_main);
    EXPECT_EQ(output, "This program requires Microsoft Windows... Bullshit!\r\n");
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_GT(writes[1].first - writes[0].first, pc::from_seconds(0.5));
    EXPECT_EQ(last_text_screen, "This program requires Microsoft Windows... Bullshit!");
}

// The pause counts 5,000 reads that find the retrace bit set. A read costs 1 us and the sync
// pulse lasts two lines (63.6 us) of each 14.27 ms frame, so about 63 reads count per frame
// and the pause spans 5,000 / 63.6 = 78.7 frames.
TEST(StartUp, APauseCountsReadsOfTheRetraceBitNotFrames) {
    pc::MachineConfig config;
    config.costs.port = 1 * pc::kMicrosecond;
    IntroMachine m(config);
    int frames = 0;
    m.machine().on_frame([&](const pc::Frame&) { ++frames; });
    m.run([&] {
        intro_pause();
        EXPECT_EQ(intro.frame, 5000);
    });
    EXPECT_GE(frames, 78);
    EXPECT_LE(frames, 80);
}

TEST(StartUp, AKeyDuringThePausesEndsTheShowRightAfterTheStarsAreSeeded) {
    IntroMachine m;
    m.machine().schedule_key(pc::from_seconds(0.3), pc::keys::kSpace);
    m.run(intro_main);
    ASSERT_EQ(m.fault(), "");
    const pc::StateReport report = m.machine().report();
    EXPECT_TRUE(report.program_ended);
    EXPECT_EQ(report.video_mode, 0x03);
    EXPECT_EQ(report.blocks_allocated, 0u);
    EXPECT_EQ(intro.frame, 0) << "no pass of the loop ran";
    EXPECT_EQ(text.index, 0);
    for (int i = 0; i < kStarCount; ++i) {
        EXPECT_GE(intro.stars_colour[std::size_t(i)], 32);
        EXPECT_LE(intro.stars_colour[std::size_t(i)], 34);
    }
    // The pictures stand in the frame buffer; the band between them has no border, star or
    // glyph, as no pass drew one.
    const auto logo = image_at(asset_intro_logo);
    const auto panel = image_at(asset_intro_panel);
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            uint8_t expected = 0;
            if (y < 70) {
                expected = logo.at(x, y);
            } else if (y >= 154 && y < 198) {
                expected = panel.at(x, y - 154);
            }
            ASSERT_EQ(m.pixel(x, y), expected) << x << ", " << y;
        }
    }
}

TEST(StartUp, LoadsPaletteEntriesUpTo254AndLeaves255AsTheModeSetMadeIt) {
    IntroMachine m;
    std::vector<uint8_t> dac;
    m.machine().on_frame([&](const pc::Frame& f) {
        if (f.mode == 0x13 && f.time > pc::from_seconds(3) && dac.empty()) {
            dac.assign(f.dac.begin(), f.dac.end());
        }
    });
    m.machine().schedule_key(pc::from_seconds(4), pc::keys::kSpace);
    m.run(intro_main);
    ASSERT_EQ(dac.size(), 768u);
    for (std::size_t entry = 0; entry < 255; ++entry) {
        if (entry == 3) {
            continue;  // cycled by every pass
        }
        for (std::size_t c = 0; c < 3; ++c) {
            const uint8_t stored = asset_intro_palette[entry * 3 + c];
            ASSERT_EQ(dac[entry * 3 + c], std::min((stored + 2) / 4, 63)) << entry;
        }
    }
    // The standard palette's entry 255 is black.
    EXPECT_EQ(dac[765] | dac[766] | dac[767], 0);
}

}  // namespace
