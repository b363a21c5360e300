// dsmplay's renders of the intro's own song as FLAC, Opus, 24-bit and float files, read back
// through libsndfile: the same music as the WAV render, with the song's tags, also through a
// pipe, and the names the formats give the outputs.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdlib>

#include "host/cli/version.h"
#include "import/import.h"
#include "playback/song_tags.h"
#include "tests/host/decoded_sound.h"
#include "tests/host/fourier_transform.h"
#include "tests/host/output_targets.h"
#include "tests/tools/dsmplay_run.h"

namespace {

using host::testing::decode_sound;
using host::testing::DecodedSound;

// Renders one song with dsmplay in several formats, decodes the results with libsndfile and
// compares them with each other and with the song's tags. The fixture copies the song into the
// test's folder; render() runs the program and hands back the decoded sound, and expect_tags()
// holds its tags against those the library computes for the same path. Lossless formats are
// compared sample by sample, lossy ones by level, correlation and octave bands. A render with a
// name used before replaces that file, so a test that needs the file itself must read it before
// the next one.
class DsmplaySoundFiles : public DsmplayCli {
  protected:
    void SetUp() override {
        // The base class creates dir_, so it has to run before the copy. SOURCE_DIR must be set in
        // the environment, because a std::string cannot be made from the null that getenv returns
        // for an unset name.
        DsmplayCli::SetUp();
        // Working on a copy keeps outputs that go beside the module inside the test's folder,
        // where TearDown removes them.
        song_ = (dir_ / "intro.dsm").string();
        fs::copy_file(std::string(std::getenv("SOURCE_DIR")) + "/intro/assets/intro_module.dsm",
                      song_);
    }

    // Renders the first 20 seconds of the song with `options` into `name`, and reads it back.
    DecodedSound render(const std::string& options, const std::string& name) {
        const std::string path = (dir_ / name).string();
        const ProgramRun run =
            dsmplay("--render -q --seconds 20 " + options + " -o " + path + " " + song_);
        // A fatal ASSERT cannot be used in a function that returns a value, so a failed run goes
        // on to the decoding; callers check `opened` before they use the samples.
        EXPECT_EQ(run.status, 0) << run.output;
        return decode_sound(path);
    }

    // The tags dsmplay gives the song.
    host::SoundTags tags() const {
        const auto song = import::import_song(read_all(song_));
        return playback::song_tags(*song, song_, cli::program_and_version("dsmplay"));
    }

    void expect_tags(const DecodedSound& decoded) const {
        const host::SoundTags expected = tags();
        // The literal title guards against both sides being empty or wrong in the same way, which
        // the next comparison alone would let through.
        EXPECT_EQ(decoded.title, "Starfield Nights");
        EXPECT_EQ(decoded.title, expected.title);
        // libsndfile adds its own name to the software's.
        EXPECT_EQ(decoded.software, expected.software + " (" + sf_version_string() + ")");
        EXPECT_EQ(decoded.comment, expected.comment);
        EXPECT_NE(decoded.comment.find("bass\n"), std::string::npos) << decoded.comment;
    }

    std::string song_;
};

TEST_F(DsmplaySoundFiles, FlacHoldsExactlyTheSamplesOfTheWav) {
    struct Case {
        std::string options;
        int format;  // libsndfile's FLAC sample size
    };
    const Case cases[] = {
        {"", SF_FORMAT_PCM_S8},
        {"--hq", SF_FORMAT_PCM_16},
        {"--hq --bits 24 --rate 44100", SF_FORMAT_PCM_24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        const DecodedSound wav = render(c.options, "song.wav");
        const DecodedSound flac = render(c.options, "song.flac");
        ASSERT_TRUE(wav.opened && flac.opened);
        // libsndfile's format number joins the container and the sample size, so both are checked
        // at once.
        EXPECT_EQ(flac.info.format, SF_FORMAT_FLAC | c.format);
        EXPECT_EQ(flac.info.samplerate, wav.info.samplerate);
        EXPECT_EQ(flac.info.channels, wav.info.channels);
        ASSERT_EQ(flac.whole.size(), wav.whole.size());
        EXPECT_TRUE(flac.whole == wav.whole);
        expect_tags(flac);
    }
    // The authentic render's FLAC holds its 8-bit bytes: each decoded value and 128 is the
    // byte of the WAV file's data.
    render("", "song.wav");
    // song.wav had to be rendered again, since the last case of the loop left a 24-bit file under
    // that name.
    const std::vector<uint8_t> wav_bytes = read_all(dir_ / "song.wav");
    const DecodedSound flac = render("", "song.flac");
    // A RIFF chunk of odd length is followed by one padding byte, which the last term adds. The
    // equality also shows that nothing but the 44-byte header and the data is in the file.
    ASSERT_EQ(wav_bytes.size(), 44 + flac.whole.size() + (flac.whole.size() & 1));
    size_t differing = 0;
    for (size_t i = 0; i < flac.whole.size(); ++i) {
        // The decoded value keeps its 8 bits at the top of 32, hence the shift. FLAC's samples are
        // signed and the WAV's bytes unsigned: -128 becomes 0, 0 becomes 128 and 127 becomes 255.
        differing += uint8_t((flac.whole[i] >> 24) + 128) != wav_bytes[44 + i];
    }
    EXPECT_EQ(differing, 0u);
}

// The energy of `values` (interleaved stereo, the two sides summed) in each octave from
// 62.5 Hz to 16 kHz at `rate_hz`, in dB, summed over windows of 4096 frames.
std::vector<double> octave_levels_db(const std::vector<float>& values, int rate_hz) {
    // Eight doublings of 62.5 Hz reach 16,000 Hz, so band 0 begins at 62.5 Hz and band 7 ends at
    // 16 kHz.
    std::vector<double> bands(8, 0.0);
    constexpr size_t kWindow = 4096;
    std::vector<std::complex<double>> x(kWindow);
    // Only full windows are used; frames left over at the end are not counted.
    for (size_t start = 0; 2 * (start + kWindow) <= values.size(); start += kWindow) {
        for (size_t i = 0; i < kWindow; ++i) {
            x[i] = double(values[2 * (start + i)]) + values[2 * (start + i) + 1];
        }
        host::testing::fourier_transform(x);
        // Bin 0 is left out because its logarithm is minus infinity, and the upper half because it
        // mirrors the lower one for real input.
        for (size_t bin = 1; bin < kWindow / 2; ++bin) {
            // At 48,000 Hz bin 86 is 1007.8 Hz, 16.1 times 62.5, so it falls in band 4. The floor
            // matters below the range: bin 5, 58.6 Hz, gives -0.09, which a plain cast would put
            // in band 0 instead of -1.
            const int band = int(std::floor(std::log2(double(bin) * rate_hz / kWindow / 62.5)));
            if (band >= 0 && band < int(bands.size())) {
                bands[size_t(band)] += std::norm(x[bin]);
            }
        }
    }
    for (double& band : bands) {
        // std::norm is already a squared magnitude, so the factor is 10 and not 20.
        band = 10 * std::log10(band);
    }
    return bands;
}

TEST_F(DsmplaySoundFiles, OpusIsTheSameMusicAsTheWav) {
    const DecodedSound wav = render("--hq", "song.wav");
    const DecodedSound opus = render("--hq", "song.opus");
    ASSERT_TRUE(wav.opened && opus.opened);
    EXPECT_EQ(opus.info.format, SF_FORMAT_OGG | SF_FORMAT_OPUS);
    EXPECT_EQ(opus.info.samplerate, 48000);
    EXPECT_EQ(opus.info.channels, 2);
    expect_tags(opus);
    // The decoded Opus may run longer than the WAV. This check keeps the slice below within its
    // bounds, and only that common length is compared.
    ASSERT_GE(opus.floats.size(), wav.floats.size());
    const std::vector<float> heard(opus.floats.begin(),
                                   opus.floats.begin() + ptrdiff_t(wav.floats.size()));
    // A lossy codec cannot match sample for sample. The level catches a wrong volume, which
    // correlation ignores, and correlation catches a wrong waveform or a shift in time, which the
    // level ignores.
    EXPECT_NEAR(host::testing::rms_db(heard), host::testing::rms_db(wav.floats), 1.0);
    EXPECT_GT(host::testing::correlation(heard, wav.floats), 0.98);
    // A quiet octave adds little to the overall level or the correlation, so its loss would show
    // only when the bands are compared one by one.
    const std::vector<double> wav_bands = octave_levels_db(wav.floats, 48000);
    const std::vector<double> opus_bands = octave_levels_db(heard, 48000);
    for (size_t band = 0; band < wav_bands.size(); ++band) {
        EXPECT_NEAR(opus_bands[band], wav_bands[band], 1.0)
            << "octave from " << 62.5 * (1 << band) << " Hz";
    }
}

}  // namespace

namespace {

TEST_F(DsmplaySoundFiles, TwentyFourBitsAndFloatHoldTheSixteenBitMixFiner) {
    const DecodedSound pcm16 = render("--hq", "song.wav");
    struct Case {
        std::string options;
        int format;
        // The finer file's largest difference from the 16-bit one, of full scale: half a 16-bit
        // step (and the float product's rounding), and for 24 bits one more of its own steps.
        double step;
    };
    const Case cases[] = {
        {"--hq --bits 24", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 0.501 / 32767 + 1.0 / 8388607},
        {"--hq --float", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 0.501 / 32767},
        {"--hq --bits 24", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 0.501 / 32767 + 1.0 / 8388607},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        // The mask keeps the container part of the format. The first and last case have the same
        // options, and only the file name's extension makes one WAV and the other FLAC.
        const bool flac = (c.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_FLAC;
        const DecodedSound finer = render(c.options, flac ? "finer.flac" : "finer.wav");
        ASSERT_TRUE(finer.opened);
        EXPECT_EQ(finer.info.format, c.format);
        ASSERT_EQ(finer.floats.size(), pcm16.floats.size());
        double largest = 0;
        size_t finer_than_16_bits = 0;
        for (size_t i = 0; i < finer.floats.size(); ++i) {
            // libsndfile reads 16-bit values as v / 32768; the mix wrote them as x * 32767.
            const double x16 = double(pcm16.floats[i]) * 32768 / 32767;
            // With the scale corrected, a 16-bit value v stands for v / 32767: 16384 is read as
            // 0.5 and becomes 0.500015. Uncorrected, loud samples would show a difference that
            // comes from the scale alone.
            largest = std::max(largest, std::abs(double(finer.floats[i]) - x16));
            // The remainder is the signed distance to the nearest 16-bit step: 100.3 gives 0.3 and
            // 100.7 gives -0.3. More than half of the values must lie over a hundredth of a step
            // away.
            finer_than_16_bits +=
                std::abs(std::remainder(double(finer.floats[i]) * 32767, 1.0)) > 0.01;
        }
        EXPECT_LE(largest, c.step);
        EXPECT_GT(finer_than_16_bits, finer.floats.size() / 2);
    }
}

TEST_F(DsmplaySoundFiles, FlacAndOggStreamThroughAPipe) {
    const DecodedSound file = render("--hq", "song.flac");
    for (const std::string format : {"flac", "ogg"}) {
        SCOPED_TRACE(format);
        const fs::path piped = dir_ / ("piped." + format);
        // A name of - has no extension to choose a format by, so --format does it. Going through
        // cat makes standard output a real pipe, which cannot seek. The status is that of cat, the
        // last command, and the checks on the decoded file speak for the render.
        const ProgramRun run = dsmplay("--render -q --hq --seconds 20 --format " + format +
                                       " -o - " + song_ + " | cat >" + piped.string());
        EXPECT_EQ(run.status, 0) << run.output;
        const DecodedSound decoded = decode_sound(piped.string());
        ASSERT_TRUE(decoded.opened);
        expect_tags(decoded);
        if (format == "flac") {
            // The same stream, but for the length and checksum a pipe cannot go back to fill in.
            EXPECT_TRUE(decoded.whole == file.whole);
        } else {
            ASSERT_GE(decoded.floats.size(), file.floats.size());
            const std::vector<float> heard(decoded.floats.begin(),
                                           decoded.floats.begin() + ptrdiff_t(file.floats.size()));
            EXPECT_GT(host::testing::correlation(heard, file.floats), 0.98);
        }
    }
}

TEST_F(DsmplaySoundFiles, OutputsAreNamedForTheirFormat) {
    fs::create_directories(dir_ / "a" / "b");
    fs::create_directories(dir_ / "out");
    fs::copy_file(song_, dir_ / "a" / "one.dsm");
    fs::copy_file(song_, dir_ / "a" / "b" / "two.dsm");
    const std::string a = (dir_ / "a").string();
    struct Case {
        std::string command, made;
    };
    // A folder given as input is searched with its subfolders. With -o and a folder the results
    // lie side by side in it; without -o each goes beside its own module. The extension also
    // counts in capitals.
    const Case cases[] = {
        {"--render -q --seconds 1 --format flac " + song_, "intro.flac"},
        {"--render -q --seconds 1 -o " + (dir_ / "x.OGG").string() + " " + song_, "x.OGG"},
        {"--render -q --seconds 1 --format ogg -o " + (dir_ / "out").string() + "/ " + a,
         "out/one.ogg out/two.ogg"},
        {"--render -q --seconds 1 --hq --format opus " + a, "a/b/two.opus a/one.opus"},
        {"--render -q --seconds 1 " + a, "a/b/two.wav a/one.wav"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        const ProgramRun run = dsmplay(c.command);
        EXPECT_EQ(run.status, 0) << run.output;
        std::vector<std::string> made;
        for (const auto& entry : fs::recursive_directory_iterator(dir_)) {
            const std::string name = fs::relative(entry.path(), dir_).string();
            // The modules stay in place for the next case, while everything else found is taken as
            // made by this one and removed after decoding.
            if (entry.is_regular_file() && !name.ends_with(".dsm")) {
                made.push_back(name);
                EXPECT_TRUE(decode_sound(entry.path().string()).opened) << name;
                fs::remove(entry.path());
            }
        }
        // A directory walk has no fixed order, so the names are sorted before they are compared;
        // a/b/two.wav then comes before a/one.wav.
        std::sort(made.begin(), made.end());
        std::string listed;
        for (const auto& name : made) {
            listed += (listed.empty() ? "" : " ") + name;
        }
        EXPECT_EQ(listed, c.made);
    }
}

}  // namespace
