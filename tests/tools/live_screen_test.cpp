// The live player's screen on a pseudo-terminal, read back as the text it draws: the header,
// the time, the meters and the pattern rows; a mute's mark; a pause that stops the time; and
// the terminal as it was after q and after Ctrl-C.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

#include "tests/import/mod_builder.h"
#include "tests/tools/dsmplay_run.h"
#include "tests/tools/pty_screen.h"

namespace {

// A MOD of `channels` channels, each playing a looped square from the first row: 64 rows at
// speed 6 and 125 BPM, 7.68 s.
std::vector<uint8_t> tune(int channels, const std::string& tag) {
    test_mod::ModBuilder b;
    b.title = "pty tune";
    b.tag = tag;
    b.channels = channels;
    std::vector<int8_t> square(256);
    for (size_t i = 0; i < square.size(); ++i) {
        square[i] = i % 32 < 16 ? 100 : -100;
    }
    b.samples.push_back(
        {.data = square, .loop_start_words = 0, .loop_length_words = 128, .name = "square"});
    for (int c = 0; c < channels; ++c) {
        b.cell(0, 0, c, {.period = 428, .sample = 1});
        b.cell(0, 32, c, {.period = 214, .sample = 1});
    }
    return b.build();
}

class LiveScreen : public DsmplayCli {};

// The rows that look like the pattern view's: a mark, two digits, the cells.
int pattern_rows(const PtyScreen& screen, int height) {
    int rows = 0;
    for (int r = 0; r < height; ++r) {
        rows += std::regex_search(screen.row(r), std::regex("^[ >][0-9]{2} ")) ? 1 : 0;
    }
    return rows;
}

void expect_restored(const PtyScreen& screen) {
    EXPECT_FALSE(screen.alternate);
    EXPECT_FALSE(screen.cursor_hidden);
    const termios settings = screen.settings();
    EXPECT_TRUE(settings.c_lflag & ECHO);
    EXPECT_TRUE(settings.c_lflag & ICANON);
}

TEST_F(LiveScreen, At100x30ShowsTheSongMutesPausesAndQuitsCleanly) {
    const std::string file = write("tune.mod", tune(4, "M.K."));
    PtyScreen screen(100, 30, {file});
    ASSERT_TRUE(screen.wait_for(" / 0:07")) << screen.screen_text();
    screen.read_for(0.5);
    EXPECT_NE(screen.row(0).find("pty tune"), std::string::npos) << screen.screen_text();
    EXPECT_NE(screen.row(0).find("song 1/1"), std::string::npos);
    EXPECT_NE(screen.row(1).find("MOD M.K."), std::string::npos);
    EXPECT_NE(screen.row(1).find("4 ch"), std::string::npos);
    EXPECT_NE(screen.row(1).find("authentic 22050 Hz"), std::string::npos);
    EXPECT_TRUE(screen.row(2).starts_with("order 0/1  pattern 0  row ")) << screen.row(2);
    EXPECT_TRUE(std::regex_search(screen.row(3), std::regex("^0:0[0-9] / 0:07  \\[")))
        << screen.row(3);
    // The meters of the four channels, lit by their sound.
    EXPECT_TRUE(std::regex_search(screen.row(4), std::regex("^01 \u2588+.*02 .*03 .*04 ")))
        << screen.row(4);
    // 24 rows for the view: the current one in the middle, the pattern's rows around it.
    EXPECT_GE(pattern_rows(screen, 30), 13) << screen.screen_text();
    EXPECT_NE(screen.screen_text().find("\n>"), std::string::npos);  // the current row
    EXPECT_NE(screen.screen_text().find("C-2 01"), std::string::npos);
    EXPECT_NE(screen.screen_text().find("square"), std::string::npos);  // the sample list
    EXPECT_TRUE(screen.row(29).starts_with("spc pause")) << screen.row(29);

    screen.press("2");
    ASSERT_TRUE(screen.wait_for("02M")) << screen.screen_text();
    EXPECT_EQ(screen.screen_text().find("01M"), std::string::npos);

    screen.press(" ");
    ASSERT_TRUE(screen.wait_for("paused")) << screen.screen_text();
    screen.read_for(0.2);
    const std::string position = screen.row(2);
    const std::string time = screen.row(3);
    screen.read_for(0.6);  // five rows' time
    EXPECT_EQ(screen.row(2), position);
    EXPECT_EQ(screen.row(3), time);
    screen.press(" ");
    screen.read_for(0.6);
    EXPECT_NE(screen.row(2), position);
    EXPECT_EQ(screen.row(3).find("paused"), std::string::npos);

    screen.press("q");
    EXPECT_EQ(screen.exit_status(), 0);
    expect_restored(screen);
    EXPECT_NE(screen.main_text.find(file + ": played"), std::string::npos) << screen.main_text;
    EXPECT_FALSE(screen.wrote_past_edge);
}

TEST_F(LiveScreen, At40x12SixteenChannelsFitWithTheTimeWhole) {
    const std::string file = write("wide.mod", tune(16, "16CH"));
    PtyScreen screen(40, 12, {file});
    ASSERT_TRUE(screen.wait_for(" / 0:07")) << screen.screen_text();
    screen.read_for(0.3);
    EXPECT_TRUE(std::regex_search(screen.row(3), std::regex("^0:0[0-9] / 0:07"))) << screen.row(3);
    // Four lines of meters, channels 1 to 16, then what rows are left for the pattern, with
    // two channels of it.
    EXPECT_TRUE(screen.row(4).starts_with("01 ")) << screen.screen_text();
    EXPECT_TRUE(screen.row(7).starts_with("13 ")) << screen.screen_text();
    EXPECT_NE(screen.row(7).find("16 "), std::string::npos) << screen.screen_text();
    EXPECT_EQ(pattern_rows(screen, 12), 3) << screen.screen_text();
    for (int r = 8; r < 11; ++r) {
        // The row mark and two cells of 14 columns take 31; the rest stays empty.
        const std::string& text = screen.row(r);
        EXPECT_EQ(text.substr(31).find_first_not_of(' '), std::string::npos) << text;
    }
    EXPECT_TRUE(screen.row(11).starts_with("spc pause")) << screen.row(11);
    EXPECT_FALSE(screen.wrote_past_edge);
    screen.press("q");
    EXPECT_EQ(screen.exit_status(), 0);
    expect_restored(screen);
}

// Started at 100x30 and made 40x12, the screen is drawn again at the new size, the header and
// the time still there; made larger again, it takes the room back.
TEST_F(LiveScreen, AResizeRedrawsTheScreenAtTheNewSize) {
    const std::string file = write("tune.mod", tune(4, "M.K."));
    PtyScreen screen(100, 30, {file});
    ASSERT_TRUE(screen.wait_for(" / 0:07")) << screen.screen_text();
    screen.read_for(0.5);
    EXPECT_GE(pattern_rows(screen, 30), 13) << screen.screen_text();
    screen.resize(40, 12);
    ASSERT_TRUE(screen.wait_for(" / 0:07")) << screen.screen_text();
    screen.read_for(0.3);
    EXPECT_NE(screen.row(0).find("pty tune"), std::string::npos) << screen.screen_text();
    EXPECT_TRUE(screen.row(2).starts_with("order 0/1")) << screen.screen_text();
    EXPECT_TRUE(std::regex_search(screen.row(3), std::regex("^0:0[0-9] / 0:07")))
        << screen.screen_text();
    EXPECT_TRUE(screen.row(11).starts_with("spc pause")) << screen.screen_text();
    EXPECT_LE(pattern_rows(screen, 12), 6) << screen.screen_text();
    EXPECT_FALSE(screen.wrote_past_edge);
    screen.resize(100, 30);
    ASSERT_TRUE(screen.wait_for(" / 0:07")) << screen.screen_text();
    screen.read_for(0.3);
    EXPECT_GE(pattern_rows(screen, 30), 13) << screen.screen_text();
    EXPECT_TRUE(screen.row(29).starts_with("spc pause")) << screen.row(29);
    screen.press("q");
    EXPECT_EQ(screen.exit_status(), 0);
    expect_restored(screen);
}

TEST_F(LiveScreen, CtrlCAndSigtermLeaveTheTerminalAsItWas) {
    const std::string file = write("tune.mod", tune(4, "M.K."));
    for (const auto& [number, status] : {std::pair{SIGINT, 130}, std::pair{SIGTERM, 143}}) {
        PtyScreen screen(80, 24, {file});
        ASSERT_TRUE(screen.wait_for(" / 0:07")) << screen.screen_text();
        EXPECT_TRUE(screen.alternate);
        EXPECT_TRUE(screen.cursor_hidden);
        screen.signal(number);
        EXPECT_EQ(screen.exit_status(), status);
        expect_restored(screen);
    }
}

// A hundred Up presses as fast as the terminal sends them turn the volume down and up, and
// never quit; a lone Esc does.
TEST_F(LiveScreen, AHundredQuickKeysAreKeysAndALoneEscQuits) {
    const std::string file = write("tune.mod", tune(4, "M.K."));
    PtyScreen screen(100, 30, {file});
    ASSERT_TRUE(screen.wait_for(" / 0:07")) << screen.screen_text();
    std::string downs;
    std::string ups;
    for (int i = 0; i < 100; ++i) {
        downs += "\x1b[B";
        ups += "\x1b[A";
    }
    screen.press(downs);
    ASSERT_TRUE(screen.wait_for("vol 0")) << screen.screen_text();
    screen.press(ups);
    ASSERT_TRUE(screen.wait_for("vol 255")) << screen.screen_text();
    screen.read_for(0.3);
    EXPECT_TRUE(screen.alternate) << "the keys quit the player";
    screen.press("\x1b");
    EXPECT_EQ(screen.exit_status(), 0);
    expect_restored(screen);
}

}  // namespace
