// FLAC, Ogg Vorbis and Opus files through the output files: names, what each format holds,
// the samples and tags read back by libsndfile, and failures that leave nothing behind.
#include "host/output/sound_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <numbers>

#include "tests/host/decoded_sound.h"
#include "tests/host/output_targets.h"
#include "tests/host/scratch_folder.h"

namespace host {
namespace {

using testing::decode_sound;

// The title holds a two-byte UTF-8 letter and the comment holds line breaks, an empty line and a
// colon, so a container that keeps tags as text must carry all of them unchanged.
const SoundTags kTags{"Stars \xc3\xa0 la carte", "dsmplay 1.2.3", "bass\nlead: hello\n\ndrums"};

// The tags as written; libsndfile adds its own name to the software's.
void expect_tags(const testing::DecodedSound& decoded) {
    EXPECT_EQ(decoded.title, kTags.title);
    // The suffix comes from the libsndfile in use, so the expectation does not depend on its
    // version.
    EXPECT_EQ(decoded.software, kTags.software + " (" + sf_version_string() + ")");
    EXPECT_EQ(decoded.comment, kTags.comment);
}

TEST(SoundFormats, NamesAndExtensionsInAnyCase) {
    struct Case {
        std::string text;
        std::optional<SoundFormat> named, of_file;
    };
    // A name is matched bare and a file by its last extension: "wav" has no dot and so names no
    // file type, and the folder "dir.flac" does not decide for "song.OPUS".
    const Case cases[] = {
        {"wav", SoundFormat::kWav, std::nullopt},
        {"FLAC", SoundFormat::kFlac, std::nullopt},
        {"song.Ogg", std::nullopt, SoundFormat::kOggVorbis},
        {"dir.flac/song.OPUS", std::nullopt, SoundFormat::kOpus},
        {"song.mp3", std::nullopt, std::nullopt},
        {"song", std::nullopt, std::nullopt},
        {"vorbis", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(sound_format_named(c.text), c.named);
        EXPECT_EQ(sound_format_of_file(c.text), c.of_file);
    }
    for (const SoundFormat format :
         {SoundFormat::kWav, SoundFormat::kFlac, SoundFormat::kOggVorbis, SoundFormat::kOpus}) {
        // The extension includes its dot, as in ".flac"; dropping that first character must leave
        // a name that leads back to the same format.
        const std::string extension = sound_format_extension(format);
        EXPECT_EQ(sound_format_of_file("x" + extension), format);
        EXPECT_EQ(sound_format_named(extension.substr(1)), format);
    }
}

TEST(SoundFormats, FlacHoldsWholeNumbersAndOpusItsOwnRates) {
    struct Case {
        SoundFormat format;
        WavFormat samples;
        std::string refusal;  // empty: held
    };
    const Case cases[] = {
        {SoundFormat::kFlac, {22050, 1, 8}, ""},
        {SoundFormat::kFlac, {96000, 2, 24}, ""},
        {SoundFormat::kFlac, {48000, 2, 32, true}, "FLAC holds whole-number samples, not floats"},
        {SoundFormat::kOggVorbis, {22050, 1, 8}, ""},
        {SoundFormat::kOpus,
         {44100, 2, 16},
         "Opus is encoded at 8000, 12000, 16000, 24000 or 48000 Hz, not at 44100"},
        {SoundFormat::kOpus,
         {22050, 1, 8},
         "Opus is encoded at 8000, 12000, 16000, 24000 or 48000 Hz, not at 22050"},
        {SoundFormat::kWav, {44100, 2, 32, true}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(sound_format_title(c.format) + std::to_string(c.samples.rate_hz));
        const base::Result<void> holds = sound_format_holds(c.format, c.samples);
        // The error is read only when the call failed, so a held layout compares as the empty
        // string.
        EXPECT_EQ(holds.ok() ? "" : holds.error().message, c.refusal);
    }
    for (const uint32_t rate_hz : kOpusRatesHz) {
        EXPECT_TRUE(sound_format_holds(SoundFormat::kOpus, {rate_hz, 2, 16}).ok()) << rate_hz;
    }
}

// Every value a layout can hold, from the lowest to the highest, in a scrambled order, as a
// WAV file's data chunk holds them.
std::vector<uint8_t> scrambled_samples(WavFormat samples, size_t frames,
                                       std::vector<int32_t>& values) {
    const int bits = samples.bits_per_sample;
    // For 8 bits the lowest value is -128 and the span 256; the 64-bit shifts leave room for wider
    // layouts.
    const int64_t lowest = -(int64_t{1} << (bits - 1));
    const uint64_t span = uint64_t{1} << bits;
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < frames * samples.channels; ++i) {
        // The multiplier is odd and the span a power of two, so any run of span consecutive
        // indexes gives each value once. With 8 bits the multiplier is 177 modulo 256, so the
        // values start -128, 49, -30.
        const auto value = int32_t(lowest + int64_t((i * 2654435761u) % span));
        values.push_back(value);
        // WAV keeps 8-bit samples unsigned around 128, so -128 is stored as 0 and 127 as 255;
        // wider samples are signed, low byte first.
        const uint32_t stored = bits == 8 ? uint32_t(value + 128) : uint32_t(value);
        for (int b = 0; b < bits / 8; ++b) {
            bytes.push_back(uint8_t(stored >> (8 * b)));
        }
    }
    return bytes;
}

TEST(SoundFile, FlacDecodesToTheSamplesItWasGiven) {
    const auto folder = testing::make_scratch_folder();
    for (const WavFormat samples :
         {WavFormat{22050, 1, 8}, WavFormat{48000, 2, 16}, WavFormat{44100, 2, 24}}) {
        SCOPED_TRACE(samples.bits_per_sample);
        const std::string path = (folder / "out.flac").string();
        std::vector<int32_t> values;
        // 70,001 frames are 17 pieces of 4096 and one of 369, so the last write is a short one.
        const std::vector<uint8_t> bytes = scrambled_samples(samples, 70'001, values);
        SoundFile flac(path, SoundFormat::kFlac, samples, kTags);
        // In pieces of whole frames, as a render writes its chunks.
        const size_t piece = size_t{4096} * samples.channels * (samples.bits_per_sample / 8u);
        for (size_t at = 0; at < bytes.size(); at += piece) {
            flac.write(std::span(bytes).subspan(at, std::min(piece, bytes.size() - at)));
        }
        // The file must be finished before it is decoded. The second finish() runs only if the
        // first reports a failure, to print its message.
        ASSERT_TRUE(flac.finish().ok()) << flac.finish().error().message;

        const testing::DecodedSound decoded = decode_sound(path);
        ASSERT_TRUE(decoded.opened);
        EXPECT_EQ(decoded.info.format,
                  SF_FORMAT_FLAC | (samples.bits_per_sample == 8    ? SF_FORMAT_PCM_S8
                                    : samples.bits_per_sample == 16 ? SF_FORMAT_PCM_16
                                                                    : SF_FORMAT_PCM_24));
        EXPECT_EQ(decoded.info.samplerate, int(samples.rate_hz));
        EXPECT_EQ(decoded.info.channels, samples.channels);
        // This stops the test on a mismatch, since the loop below indexes both vectors by the one
        // length.
        ASSERT_EQ(decoded.whole.size(), values.size());
        size_t differing = 0;
        for (size_t i = 0; i < values.size(); ++i) {
            // The decoded integers carry the sample in their top bits: an 8-bit -128 arrives as
            // -2147483648, and shifting by 24 brings it back. Counting the differences gives one
            // failure instead of one for each sample.
            differing += (decoded.whole[i] >> (32 - samples.bits_per_sample)) != values[i];
        }
        EXPECT_EQ(differing, 0u);
        expect_tags(decoded);
    }
    // Each layout wrote to the same name, so one entry remains, with no working file beside it.
    EXPECT_EQ(testing::entries(folder), "out.flac");
}

TEST(SoundFile, OggVorbisAndOpusKeepTheSoundAndTheTags) {
    const auto folder = testing::make_scratch_folder();
    // A second of a 440 Hz tone on the left and 1 kHz on the right, at -12 dB, as floats.
    constexpr uint32_t kRateHz = 48000;
    std::vector<float> tone;
    std::vector<uint8_t> bytes;
    for (uint32_t i = 0; i < kRateHz; ++i) {
        for (const double hz : {440.0, 1000.0}) {
            const auto value = float(0.25 * std::sin(2 * std::numbers::pi * hz * i / kRateHz));
            tone.push_back(value);
            uint32_t bits = 0;
            // The float's bit pattern is copied out and then split low byte first, whatever the
            // host's byte order: 0.25 is 0x3E800000 and goes out as 00 00 80 3E.
            std::memcpy(&bits, &value, sizeof bits);
            for (int b = 0; b < 4; ++b) {
                bytes.push_back(uint8_t(bits >> (8 * b)));
            }
        }
    }
    for (const SoundFormat format : {SoundFormat::kOggVorbis, SoundFormat::kOpus}) {
        SCOPED_TRACE(sound_format_title(format));
        const std::string path =
            (folder / (std::string("out") + sound_format_extension(format))).string();
        // 48000 Hz is a rate Opus accepts, so the same float input serves both formats.
        SoundFile file(path, format, {kRateHz, 2, 32, true}, kTags);
        file.write(bytes);
        ASSERT_TRUE(file.finish().ok());

        const testing::DecodedSound decoded = decode_sound(path);
        ASSERT_TRUE(decoded.opened);
        EXPECT_EQ(decoded.info.samplerate, int(kRateHz));
        EXPECT_EQ(decoded.info.channels, 2);
        expect_tags(decoded);
        // A lossy decoder may return extra samples at the end, so only the length that went in is
        // compared; a shorter result must stop here, before the iterators run past its end.
        ASSERT_GE(decoded.floats.size(), tone.size());
        std::vector<float> heard(decoded.floats.begin(),
                                 decoded.floats.begin() + ptrdiff_t(tone.size()));
        EXPECT_NEAR(testing::rms_db(heard), testing::rms_db(tone), 0.5);
        // Loudness alone would miss swapped channels or a delay; correlation falls with either,
        // yet allows for the small changes of lossy coding.
        EXPECT_GT(testing::correlation(heard, tone), 0.99);
    }
}

TEST(SoundFile, AFileThatCannotBeMadeNamesItselfAndLeavesNothing) {
    const auto folder = testing::make_scratch_folder();
    // Making a device node can fail, for instance without the privilege for it, and the
    // full-device case is then skipped.
    const bool devices = testing::make_device(folder / "full.flac", testing::kFullDevice);
    struct Case {
        std::string path;
        SoundFormat format;
        WavFormat samples;
        std::string message;
    };
    const Case cases[] = {
        {(folder / "none" / "x.flac").string(),
         SoundFormat::kFlac,
         {48000, 2, 16},
         "cannot create: No such file or directory"},
        {(folder / "x.opus").string(),
         SoundFormat::kOpus,
         {44100, 2, 16},
         "Opus is encoded at 8000, 12000, 16000, 24000 or 48000 Hz, not at 44100"},
        {(folder / "x.flac").string(),
         SoundFormat::kFlac,
         {48000, 2, 32, true},
         "FLAC holds whole-number samples, not floats"},
        {(folder / "full.flac").string(),
         SoundFormat::kFlac,
         {48000, 2, 16},
         "cannot write: No space left on device"},
    };
    // This is one second of 16-bit stereo at 48000 Hz, 192,000 bytes.
    const std::vector<uint8_t> second(size_t{48000} * 4, 0x11);
    for (const Case& c : cases) {
        if (!devices && c.path.ends_with("full.flac")) {
            continue;
        }
        SCOPED_TRACE(c.path);
        SoundFile file(c.path, c.format, c.samples, kTags);
        // The constructor and write() return no error here; whether creating, the format or
        // writing failed, finish() reports it with the path in front.
        file.write(second);
        const base::Result<void> finished = file.finish();
        ASSERT_FALSE(finished.ok());
        EXPECT_EQ(finished.error().message, c.path + ": " + c.message);
    }
    // The device node was there before and must survive the failed write; the other paths must
    // leave no entry.
    EXPECT_EQ(testing::entries(folder), devices ? "full.flac" : "");
}

}  // namespace
}  // namespace host
