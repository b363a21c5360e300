// The committed module is what the committed song source compiles to, and it has the shape the
// intro's song is meant to have.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "tools/song/instrument_synth.h"
#include "tools/song/module_writer.h"
#include "tools/song/song_compiler.h"
#include "tools/song/song_parser.h"

namespace {

// Finds the file under SOURCE_DIR, or under the current directory if that is unset. Binary mode
// keeps the bytes unchanged. A file that does not open fails the test but still returns an empty
// string, so callers go on.
std::string source_file(const std::string& relative) {
    const char* root = std::getenv("SOURCE_DIR");
    std::ifstream in(std::string(root ? root : ".") + "/" + relative, std::ios::binary);
    EXPECT_TRUE(in) << relative;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(IntroModule, RebuildsByteForByteFromItsSource) {
    const std::vector<uint8_t> built = compile_song(source_file("tools/song/intro.song"));
    const std::string committed = source_file("intro/assets/intro_module.dsm");
    // Has to stop the test on a mismatch, because std::equal below reads as many committed bytes
    // as were built.
    ASSERT_EQ(built.size(), committed.size())
        << "run: cmake --build --preset default --target intro_module";
    EXPECT_TRUE(std::equal(built.begin(), built.end(), committed.begin(), [](uint8_t a, char b) {
        // char may be signed, in which case a byte of FFh would compare as -1 against 255 without
        // the conversion.
        return a == uint8_t(b);
    })) << "run: cmake --build --preset default --target intro_module";
}

TEST(IntroModule, HasTheIntendedShape) {
    const Song song = parse_song(source_file("tools/song/intro.song"));
    EXPECT_EQ(song.channels, 4);
    EXPECT_EQ(song.speed, 6);
    // Tempo 125 gives 441 bytes per tick at 22050 Hz, the block size in which the playback test
    // renders this song.
    EXPECT_EQ(song.tempo, 125);
    EXPECT_EQ(song.global_volume, 64);
    EXPECT_GE(song.patterns.size(), 12u);
    EXPECT_FALSE(song.title.empty());
    EXPECT_LE(source_file("intro/assets/intro_module.dsm").size(), kMaxModuleBytes);
}

TEST(IntroModule, EverySustainingInstrumentEntersItsLoopFromTheCycleThatEndsIt) {
    const Song song = parse_song(source_file("tools/song/intro.song"));
    int sustaining = 0;
    for (const Instrument& in : song.instruments) {
        // Empty slots and one-shot sounds have no loop to compare.
        if (!in.defined || in.loop_cycles == 0) {
            continue;
        }
        ++sustaining;
        const SampleData s = synthesise(in);
        const size_t cycle = size_t(in.cycle_samples);
        // Keeps the unsigned subtraction below from wrapping round when less than a cycle precedes
        // the loop.
        ASSERT_GE(s.loop_start, cycle) << in.name;
        for (size_t j = 0; j < cycle; ++j) {
            ASSERT_EQ(s.bytes[s.loop_start - cycle + j], s.bytes[s.loop_end - cycle + j])
                << in.name << " at " << j;
        }
    }
    // Without a minimum, a song with no looped instrument would pass with nothing compared.
    EXPECT_GE(sustaining, 4);  // bass, chords, lead and pad
}

}  // namespace
