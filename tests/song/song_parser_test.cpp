/*
 * Checks parse_song in both directions: good song text against the fields and cells it should
 * give, and bad text against the error it should raise. The good cases parse one source and look
 * into the resulting Song by pattern, row and channel, all counted from 0. The bad cases are a
 * table of Mistake values run through one parameterized test, which compares the line and a part
 * of the message of the SongError thrown. Many sources in the table come from song_with_rows, so
 * their expected lines depend on how many lines it and kInstrument put before the rows.
 */
#include "tools/song/song_parser.h"

#include <gtest/gtest.h>

#include <string>

#include "tools/song/song_error.h"

namespace {

// Defines instrument 1 and no other, in five lines that each end in a newline. Adding or removing
// a line here moves the expected line numbers in the table of mistakes.
const std::string kInstrument =
    "instrument 1 \"beep\"\n"
    "  tone sine 1\n"
    "  cycle 32\n"
    "  length 10\n"
    "end\n";

// A one-channel song whose single pattern holds `rows`.
std::string song_with_rows(const std::string& rows) {
    // `rows` has to end in a newline so that 'end' stands on a line of its own. With one channel
    // declared, a second cell in a row is already one too many.
    return "channels 1\n" + kInstrument + "pattern 0 \"p\"\n" + rows + "end\norder 0\n";
}

TEST(SongParser, ReadsHeaderPatternsAndOrder) {
    const Song song = parse_song(
        "title \"Test Tune\"\nchannels 2\nspeed 5\ntempo 150\nglobal_volume 48\n"
        "amplification 80\n" +
        kInstrument +
        "pattern 0 \"a\"\n"
        "# channel 1 | channel 2\n"
        "00 | C-2 01 40 A0F | F#3 .. .. ...  # the | here is a comment too\n"
        "10 | --- 01 .. ...\n"
        "63 |               | B-5 01 .. E62\n"
        "end\n"
        "order 0 0\n");
    EXPECT_EQ(song.title, "Test Tune");
    EXPECT_EQ(song.channels, 2);
    EXPECT_EQ(song.speed, 5);
    EXPECT_EQ(song.tempo, 150);
    EXPECT_EQ(song.global_volume, 48);
    EXPECT_EQ(song.amplification, 80);
    EXPECT_EQ(song.order, (std::vector<uint8_t>{0, 0}));
    ASSERT_EQ(song.patterns.size(), 1u);
    const auto& rows = song.patterns[0].rows;
    ASSERT_EQ(rows.size(), 64u);

    const Cell& c = rows[0][0];
    // Notes count up from 1 at C-0, as octave * 12 + semitone + 1: C-2 is 2 * 12 + 0 + 1 = 25.
    EXPECT_EQ(c.note, 25);  // C-2 is the note that plays a sample at its base rate
    EXPECT_EQ(c.instrument, 1);
    EXPECT_TRUE(c.has_volume);
    EXPECT_EQ(c.volume, 40);
    EXPECT_TRUE(c.has_effect);
    // A0F splits after its first hex digit: A is the command and 0F the parameter.
    EXPECT_EQ(c.command, 0x0A);
    EXPECT_EQ(c.parameter, 0x0F);

    EXPECT_EQ(rows[0][1].note, 3 * 12 + 6 + 1);  // F#3
    EXPECT_EQ(rows[0][1].instrument, 0);
    // Volume has a flag of its own because 0 is a volume that can be written. Instrument numbers
    // start at 1, so there 0 can mean that none was given.
    EXPECT_FALSE(rows[0][1].has_volume);
    EXPECT_FALSE(rows[0][1].has_effect);
    EXPECT_TRUE(rows[63][0].empty());
    EXPECT_EQ(rows[63][1].note, 72);  // B-5, the top of the period table
    EXPECT_EQ(rows[63][1].command, 0x0E);
    EXPECT_EQ(rows[63][1].parameter, 0x62);
    // Row 1 is not written in the source, yet it is there and empty: the pattern has 64 rows
    // however few are given.
    EXPECT_TRUE(rows[1][0].empty());
    EXPECT_EQ(rows[10][0].instrument, 1);
    EXPECT_TRUE(rows[10][1].empty());  // a cell left off the end of a row is empty
}

TEST(SongParser, NoteNamesCoverTheSixOctaves) {
    const Song song =
        parse_song(song_with_rows("00 | C-0 01 .. ...\n01 | B-0 01 .. ...\n"
                                  "02 | A#4 01 .. ...\n"));
    EXPECT_EQ(song.patterns[0].rows[0][0].note, 1);
    EXPECT_EQ(song.patterns[0].rows[1][0].note, 12);
    EXPECT_EQ(song.patterns[0].rows[2][0].note, 4 * 12 + 10 + 1);
}

struct Mistake {
    std::string source;
    // Counted from 1. A 0 marks a fault of the song as a whole, such as a missing 'order', that no
    // single line holds.
    int line;
    std::string message_part;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Mistake. It shows a failing case by its message part instead of a dump of the struct.
void PrintTo(const Mistake& m, std::ostream* out) {
    *out << "'" << m.message_part << "'";
}

class SongParserMistakes : public ::testing::TestWithParam<Mistake> {};

TEST_P(SongParserMistakes, AreReportedWithTheirLine) {
    const Mistake& m = GetParam();
    try {
        parse_song(m.source);
        // Reached only when nothing was thrown. An exception of another type passes the handler
        // below and is reported as a failure by GoogleTest itself.
        FAIL() << "accepted: " << m.source;
    } catch (const SongError& error) {
        EXPECT_EQ(error.line(), m.line) << error.what();
        EXPECT_NE(std::string(error.what()).find(m.message_part), std::string::npos)
            << error.what();
    }
}

// kInstrument takes lines 2 to 6 and the pattern opens on line 7, so its first row is line 8.
INSTANTIATE_TEST_SUITE_P(
    Table, SongParserMistakes,
    ::testing::Values(
        Mistake{song_with_rows("00 | H-2 01 .. ...\n"), 8, "note"},
        Mistake{song_with_rows("00 | E#2 01 .. ...\n"), 8, "note"},
        Mistake{song_with_rows("00 | C-6 01 .. ...\n"), 8, "octaves 0 to 5"},
        Mistake{song_with_rows("00 | C-2 02 .. ...\n"), 8, "instrument 02 is not defined"},
        Mistake{song_with_rows("00 | C-2 32 .. ...\n"), 8, "instrument must be from 1 to 31"},
        Mistake{song_with_rows("00 | C-2 01 65 ...\n"), 8, "volume must be from 0 to 64"},
        Mistake{song_with_rows("00 | C-2 01 .. G00\n"), 8, "three hex digits"},
        Mistake{song_with_rows("00 | --- .. .. 000\n"), 8, "does nothing"},
        Mistake{song_with_rows("00 | --- .. .. E93\n"), 8, "does nothing"},
        Mistake{song_with_rows("00 | --- .. .. D1A\n"), 8, "decimal"},
        Mistake{song_with_rows("00 | --- .. .. D64\n"), 8, "decimal"},
        Mistake{song_with_rows("00 | C-2 01 ..\n"), 8, "a cell is"},
        Mistake{song_with_rows("00 | C-2 01 .. ... | C-2 01 .. ...\n"), 8, "2 cells"},
        Mistake{song_with_rows("05 | C-2 01 .. ...\n03 | C-2 01 .. ...\n"), 9, "rows must go up"},
        Mistake{song_with_rows("64 | C-2 01 .. ...\n"), 8, "row must be from 0 to 63"},
        Mistake{song_with_rows("C-2 01 .. ...\n"), 8, "starts with its number"},
        Mistake{"channels 1\npattern 0 \"p\"\nend\norder 1\n", 4, "pattern 1"},
        Mistake{"channels 1\npattern 0 \"p\"\nend\norder 0 2\norder 0\n", 4, "pattern 2"},
        Mistake{"channels 1\npattern 1 \"p\"\nend\norder 0\n", 2, "should be 0"},
        Mistake{"channels 1\npattern 0 \"p\"\nend\nchannels 2\n", 4, "before the first pattern"},
        Mistake{"channels 1\npattern 0 \"p\"\n", 2, "no 'end'"},
        Mistake{"channels 1\npattern 0 \"p\"\nend\n", 0, "no 'order'"},
        Mistake{"channels 1\norder 0\n", 0, "no pattern"},
        Mistake{"tempo 20\n", 1, "tempo must be from 32 to 255"},
        Mistake{"title \"0123456789012345678901234567890123\"\n", 1, "32 characters"},
        Mistake{"title \"open\n", 1, "quote"}, Mistake{"tune 3\n", 1, "unknown keyword"},
        Mistake{"instrument 1 \"a\"\n  tone sine 1\n  length 5\n  colour 3\nend\n", 4,
                "unknown instrument parameter"},
        Mistake{"instrument 1 \"a\"\n  tone sine\nend\n", 2, "takes 2 value(s)"},
        Mistake{"instrument 1 \"a\"\n  tone buzz 1\nend\n", 2, "wave must be"},
        Mistake{kInstrument + kInstrument, 6, "defined twice"},
        Mistake{"instrument 1 \"a\"\n  tone sine 1\n  length 5\nend\n", 1, "'cycle' or a 'pitch'"},
        Mistake{"instrument 1 \"a\"\n  tone saw 1\n  cycle 32\nend\n", 1, "exactly one"},
        Mistake{"instrument 1 \"a\"\n  tone saw 1\n  pitch 100 50 10\n  loop 4\nend\n", 1,
                "needs 'cycle'"},
        Mistake{"instrument 1 \"a\"\n  noise 1 0 0\n  tone saw 1\n  cycle 8\n  loop 2\nend\n", 1,
                "noise cannot repeat"},
        Mistake{"instrument 1 \"a\"\n  tone pulse 1\n  cycle 8\n  pwm 0.3\n  length 9\nend\n", 1,
                "need 'loop'"},
        Mistake{"instrument 1 \"a\"\n  tone pulse 1\n  cycle 8\n  duty 0.8\n  pwm 0.3\n"
                "  loop 2\nend\n",
                1, "0.01 to 0.99"},
        Mistake{"instrument 1 \"a\"\n  rate 65535\n  tone sine 1\n  cycle 8\n  length 10000\nend\n",
                1, "longer than 65,535 bytes"},
        Mistake{"instrument 1 \"a\"\n  tone saw 1\n  cycle 4096\n  loop 4096\nend\n", 1,
                "longer than 65,535 bytes"}));

}  // namespace
