/*
 * Checks the parsers that turn option text into values: sound card settings, calendar times and
 * plain numbers. Each returns an empty result for text it refuses, so the tests pair a list of
 * accepted values with a list of near misses. Matching is strict, and stray spaces, missing digits
 * or trailing characters are refused.
 */
#include "host/cli/option_values.h"

#include <gtest/gtest.h>

namespace cli {
namespace {

TEST(ParseSoundBlaster, AcceptsEveryCardSettingInItsNotation) {
    struct Case {
        const char* text;
        uint16_t port;
        uint8_t irq, dma;
        uint16_t version;
    };
    // The port is read as hexadecimal without a prefix, and the version packs major and minor into
    // two bytes: 2.01 becomes 0x0201.
    for (auto c :
         {Case{"220,7,1,2.01", 0x220, 7, 1, 0x0201}, Case{"210,2,0,1.05", 0x210, 2, 0, 0x0105},
          Case{"260,5,3,4.05", 0x260, 5, 3, 0x0405}, Case{"240,3,1,3.02", 0x240, 3, 1, 0x0302},
          Case{"230,7,3,2.00", 0x230, 7, 3, 0x0200}}) {
        auto card = parse_sound_blaster(c.text);
        ASSERT_TRUE(card) << c.text;
        EXPECT_TRUE(card->present);
        EXPECT_EQ(card->port, c.port) << c.text;
        EXPECT_EQ(card->irq, c.irq) << c.text;
        EXPECT_EQ(card->dma, c.dma) << c.text;
        EXPECT_EQ(card->version, c.version) << c.text;
    }
}

TEST(ParseSoundBlaster, RefusesWhatNoSuchCardCanBe) {
    // Near misses: ports just outside 210 to 260 or between the steps of 16, an unsupported
    // interrupt or DMA channel, and versions with too few digits or an unlisted minor number.
    for (const char* text :
         {"", "220", "220,7,1", "220,7,1,2.01,5", "200,7,1,2.01", "270,7,1,2.01", "0x220,7,1,2.01",
          "221,7,1,2.01", "220,4,1,2.01", "220,7,2,2.01", "220,7,1,2.1", "220,7,1,2.02",
          "220,7,1,201", "220,,1,2.01", "220,7,1,2.01x", " 220,7,1,2.01", "220,-7,1,2.01"}) {
        EXPECT_FALSE(parse_sound_blaster(text)) << '"' << text << '"';
    }
}

TEST(ParseCalendar, GivesSecondsSince1970) {
    // Values from `date -u -d ... +%s`.
    EXPECT_EQ(parse_calendar("2027-01-01T00:00:00"), 1798761600);
    // The first accepted second; one second earlier is refused below.
    EXPECT_EQ(parse_calendar("1980-01-01T00:00:00"), 315532800);
    EXPECT_EQ(parse_calendar("2000-02-29T12:34:56"), 951827696);
    EXPECT_EQ(parse_calendar("2099-12-31T23:59:59"), 4102444799);
}

TEST(ParseCalendar, RefusesMalformedOrImpossibleTimes) {
    // 2027 is not a leap year, so its 29 February is refused, as are hour 24 and second 60.
    for (const char* text :
         {"", "2027-01-01", "2027-01-01 00:00:00", "2027-1-01T00:00:00", "1979-12-31T23:59:59",
          "2100-01-01T00:00:00", "2027-02-29T00:00:00", "2027-13-01T00:00:00",
          "2027-01-00T00:00:00", "2027-01-01T24:00:00", "2027-01-01T00:60:00",
          "2027-01-01T00:00:60", "2027-01-01T00:00:00Z", "2027-0a-01T00:00:00"}) {
        EXPECT_FALSE(parse_calendar(text)) << text;
    }
}

TEST(ParseNumber, TakesOnlyACompleteFiniteNumber) {
    EXPECT_EQ(parse_number("2.5"), 2.5);
    EXPECT_EQ(parse_number("0"), 0.0);
    EXPECT_EQ(parse_number("-1"), -1.0);
    // 1e999 is well formed but too large for a double.
    for (const char* text : {"", "x", "2.5s", "+1", " 1", "inf", "nan", "1e999"}) {
        EXPECT_FALSE(parse_number(text)) << text;
    }
    EXPECT_EQ(parse_integer("640"), 640);
    for (const char* text : {"", "6.4", "64k", "+64"}) {
        EXPECT_FALSE(parse_integer(text)) << text;
    }
}

}  // namespace
}  // namespace cli
