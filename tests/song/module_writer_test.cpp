/*
 * Checks the bytes that write_module() produces from a song and its samples. A fixture supplies a
 * small song, and each test writes it afresh and follows the module's own tables to the part it
 * examines: header and order list, sample headers, sample data, packed patterns. The tables hold
 * paragraph numbers counted from the module's start, so a position is always 16 times the stored
 * word. Expected positions depend on the fixture's sizes, so changing its events or sample lengths
 * moves several of them.
 */
#include "tools/song/module_writer.h"

#include <gtest/gtest.h>

#include "tools/song/song_error.h"

namespace {

// Reads a word stored low byte first. at() throws beyond the end, so a module that is too short
// fails the test instead of yielding stray bytes.
uint16_t word_at(const std::vector<uint8_t>& m, size_t at) {
    return uint16_t(m.at(at) | (m.at(at + 1) << 8));
}

// A negative volume or command means that the field is absent, which differs from a present 0. The
// stored value is then 0 and only the flag tells the two apart.
Cell cell(uint8_t note, uint8_t instrument, int volume, int command, int parameter) {
    Cell c;
    c.note = note;
    c.instrument = instrument;
    c.has_volume = volume >= 0;
    c.volume = uint8_t(volume < 0 ? 0 : volume);
    c.has_effect = command >= 0;
    c.command = uint8_t(command < 0 ? 0 : command);
    c.parameter = uint8_t(parameter);
    return c;
}

// Two patterns, instruments 1 and 3 in use. Pattern 1's first row has an event on each of the
// channels 0 to 3: an effect alone (flag 10h), note, instrument and effect (D1h), an effect
// (12h), note and instrument (C3h); each flag is followed by its fields in the order note,
// instrument, volume, command, parameter.
struct Fixture {
    Song song;
    std::array<SampleData, kSampleSlots> samples{};

    Fixture() {
        song.title = "Fixture";
        song.channels = 4;
        song.speed = 5;
        song.tempo = 130;
        song.global_volume = 50;
        song.amplification = 90;
        song.order = {1, 0, 1};
        for (int p = 0; p < 2; ++p) {
            Pattern pattern;
            // Rows start as four empty cells per channel set, so only the events placed below
            // reach the packed data.
            pattern.rows.assign(kRowsPerPattern, std::vector<Cell>(4));
            song.patterns.push_back(pattern);
        }
        auto& row = song.patterns[1].rows[0];
        row[0] = cell(0, 0, -1, 0x0F, 0x05);
        row[1] = cell(27, 14, -1, 0x0C, 0x32);
        row[2] = cell(0, 0, -1, 0x0E, 0x01);
        row[3] = cell(20, 22, -1, -1, 0);
        // A volume alone in an otherwise empty pattern, with five empty rows before it, to show
        // that its position in the packed data is right.
        song.patterns[0].rows[5][2] = cell(0, 0, 33, -1, 0);

        song.instruments[0] =
            Instrument{.defined = true, .name = "one", .rate_hz = 11025, .volume = 50};
        song.instruments[2] =
            Instrument{.defined = true, .name = "three", .rate_hz = 16000, .volume = 7};
        samples[0].bytes = {1, -2, 3};
        samples[2].bytes.assign(100, -5);
        // This sample loops from 20 to its end at 100; sample 0 keeps its bounds at 0 and so has
        // no loop.
        samples[2].loop_start = 20;
        samples[2].loop_end = 100;
    }
};

TEST(ModuleWriter, HeaderFieldsAndOrderList) {
    const Fixture f;
    const std::vector<uint8_t> m = write_module(f.song, f.samples);
    EXPECT_EQ(std::vector<uint8_t>(m.begin(), m.begin() + 4),
              (std::vector<uint8_t>{0x44, 0x53, 0x4D, 0x10}));
    EXPECT_EQ(std::string(m.begin() + 4, m.begin() + 11), "Fixture");
    // The title field runs from byte 4 to 35 and is filled up with zeros.
    for (size_t i = 11; i < 36; ++i) {
        EXPECT_EQ(m[i], 0) << i;
    }
    // After 1Ah come 4 channels, 3 order entries, 31 sample slots, 2 patterns, speed 5, tempo 130,
    // global volume 50 and amplification 90.
    EXPECT_EQ(std::vector<uint8_t>(m.begin() + 36, m.begin() + 48),
              (std::vector<uint8_t>{0x1A, 4, 3, 31, 2, 5, 130, 50, 90, 0x00, 0x20, 0x00}));
    EXPECT_EQ(m[48], 1);
    EXPECT_EQ(m[49], 0);
    EXPECT_EQ(m[50], 1);
    // The list has room for 128 entries, bytes 48 to 175. Unused ones are FFh, whose bit 7 marks
    // an entry that the player skips.
    for (size_t i = 51; i < 176; ++i) {
        EXPECT_EQ(m[i], 0xFF) << i;
    }
}

TEST(ModuleWriter, SampleHeadersLieOnParagraphsSixtyFourBytesApart) {
    const Fixture f;
    const std::vector<uint8_t> m = write_module(f.song, f.samples);
    const size_t first = size_t(word_at(m, 176)) * 16;
    // The tables end at 176 + 2 * 31 + 2 * 2 = 242, so the headers begin at the next paragraph.
    EXPECT_EQ(first, 256u);
    // Each slot has a header, used or not, so header s can be found by a fixed step of 64 bytes.
    for (size_t s = 0; s < kSampleSlots; ++s) {
        EXPECT_EQ(size_t(word_at(m, 176 + 2 * s)) * 16, first + 64 * s) << s;
    }
}

TEST(ModuleWriter, UsedAndUnusedSampleHeaders) {
    const Fixture f;
    const std::vector<uint8_t> m = write_module(f.song, f.samples);
    const size_t one = size_t(word_at(m, 176)) * 16;
    EXPECT_EQ(std::string(m.begin() + ptrdiff_t(one), m.begin() + ptrdiff_t(one) + 3), "one");
    // Within a header, the word at 36 is the paragraph of the data, followed by length, loop
    // start, loop end and rate, with the volume byte at 46. Bytes are stored in two's complement:
    // -2 becomes FEh.
    const size_t data = size_t(word_at(m, one + 36)) * 16;
    EXPECT_EQ(word_at(m, one + 38), 3);
    EXPECT_EQ(word_at(m, one + 40), 0);
    EXPECT_EQ(word_at(m, one + 42), 0);
    EXPECT_EQ(word_at(m, one + 44), 11025);
    EXPECT_EQ(m[one + 46], 50);
    EXPECT_EQ(std::vector<uint8_t>(m.begin() + ptrdiff_t(data), m.begin() + ptrdiff_t(data) + 3),
              (std::vector<uint8_t>{0x01, 0xFE, 0x03}));

    const size_t three = size_t(word_at(m, 176 + 4)) * 16;
    EXPECT_EQ(word_at(m, three + 38), 100);
    EXPECT_EQ(word_at(m, three + 40), 20);
    EXPECT_EQ(word_at(m, three + 42), 100);
    EXPECT_EQ(m[three + 46], 7);
    const size_t three_data = size_t(word_at(m, three + 36)) * 16;
    EXPECT_EQ(m[three_data], 0xFB);
    // The last sample's data ends the module.
    EXPECT_EQ(three_data + 100, m.size());

    // Slots without an instrument get no data, length or volume, but still carry a rate of 8363.
    for (size_t s : {1u, 3u, 30u}) {
        const size_t header = size_t(word_at(m, 176 + 2 * s)) * 16;
        EXPECT_EQ(word_at(m, header + 36), 0) << s;
        EXPECT_EQ(word_at(m, header + 38), 0) << s;
        EXPECT_EQ(word_at(m, header + 44), 8363) << s;
        EXPECT_EQ(m[header + 46], 0) << s;
    }
    for (size_t s = 0; s < kSampleSlots; ++s) {
        const size_t header = size_t(word_at(m, 176 + 2 * s)) * 16;
        for (size_t i = 47; i < 64; ++i) {
            EXPECT_EQ(m[header + i], 0) << s << " " << i;
        }
    }
}

TEST(ModuleWriter, PatternsArePackedRowByRow) {
    const Fixture f;
    const std::vector<uint8_t> m = write_module(f.song, f.samples);
    const size_t pattern_table = 176 + 2 * kSampleSlots;
    const size_t one = size_t(word_at(m, pattern_table + 2)) * 16;
    // Reads as 10h with 0F 05; D1h with note 27, instrument 14 and 0C 32; 12h with 0E 01; C3h with
    // note 20 and instrument 22. The flag's low bits are the channel, and 00h ends the row.
    const std::vector<uint8_t> first_row = {0x10, 0x0F, 0x05, 0xD1, 0x1B, 0x0E, 0x0C, 0x32,
                                            0x12, 0x0E, 0x01, 0xC3, 0x14, 0x16, 0x00};
    EXPECT_EQ(std::vector<uint8_t>(m.begin() + ptrdiff_t(one) + 2,
                                   m.begin() + ptrdiff_t(one) + 2 + ptrdiff_t(first_row.size())),
              first_row);
    // The size word counts itself, the first row and 63 empty rows of one 00h byte each.
    EXPECT_EQ(word_at(m, one), 2 + first_row.size() + 63);

    const size_t zero = size_t(word_at(m, pattern_table)) * 16;
    // The size word, five empty rows, three bytes for row 5, then 58 empty rows: 68 bytes for 64
    // rows.
    EXPECT_EQ(word_at(m, zero), 2 + 5 + 3 + 58);
    // Row 5 begins at 2 + 5 = 7. Its flag 22h is a volume (20h) on channel 2.
    EXPECT_EQ(
        std::vector<uint8_t>(m.begin() + ptrdiff_t(zero) + 7, m.begin() + ptrdiff_t(zero) + 10),
        (std::vector<uint8_t>{0x22, 33, 0x00}));
    // Patterns follow the 31 headers, each on a paragraph of its own.
    EXPECT_EQ(zero, 256u + 31 * 64);
    // Rounds up to the next paragraph: pattern 0 starts at 2240 and ends at 2308, so pattern 1
    // starts at 2320.
    EXPECT_EQ(one, (zero + 68 + 15) / 16 * 16);
}

TEST(ModuleWriter, RefusesAModuleAboveSixtyFourKilobytes) {
    Fixture f;
    // Each sample alone would fit in 65536 bytes, but together they take 70000, so it is the total
    // that has to be refused.
    f.samples[0].bytes.assign(40000, 0);
    f.samples[2].bytes.assign(30000, 0);
    EXPECT_THROW(write_module(f.song, f.samples), SongError);
}

}  // namespace
