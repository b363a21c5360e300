/*
 * Fills an Instrument from the words of its block's lines and then judges the result.
 * apply_instrument_line takes one line at a time, looks up its key for the word count and checks
 * values against their own ranges. Rules that join several parameters wait for check_instrument,
 * since the lines may come in any order and a pair is complete only when the block ends. Mistakes
 * leave as a SongError carrying the line number passed in.
 */
#include "tools/song/instrument_parser.h"

#include <map>

#include "tools/song/instrument_synth.h"
#include "tools/song/number_parse.h"
#include "tools/song/song_error.h"

namespace {

constexpr double kMaxMs = 10000;
constexpr double kMaxHz = 32000;

Wave parse_wave(const std::string& word, int line) {
    static const std::map<std::string, Wave> kWaves = {{"sine", Wave::kSine},
                                                       {"triangle", Wave::kTriangle},
                                                       {"saw", Wave::kSaw},
                                                       {"square", Wave::kSquare},
                                                       {"pulse", Wave::kPulse}};
    const auto found = kWaves.find(word);
    if (found == kWaves.end()) {
        throw SongError(line,
                        "wave must be sine, triangle, saw, square or pulse, not '" + word + "'");
    }
    return found->second;
}

// Reads w[1] to w[3] without a check, so the caller must have matched the word count first.
Envelope parse_envelope(const std::vector<std::string>& w, int line) {
    return {parse_real(w[1], 0, kMaxMs, "attack (ms)", line),
            parse_real(w[2], 0, kMaxMs, "decay (ms)", line),
            parse_real(w[3], 0, 1, "sustain level", line)};
}

Sweep parse_sweep(const std::vector<std::string>& w, double lo, double hi, const char* what,
                  int line) {
    return {parse_real(w[1], lo, hi, what, line), parse_real(w[2], lo, hi, what, line),
            parse_real(w[3], 0, kMaxMs, "sweep time (ms)", line)};
}

// How many words (the key included) each parameter line has.
const std::map<std::string, size_t>& parameter_sizes() {
    // Also serves as the list of known keys. A new parameter needs an entry here and a branch in
    // apply_instrument_line; with the entry alone its line would be accepted and change nothing.
    static const std::map<std::string, size_t> kSizes = {
        {"rate", 2},  {"volume", 2}, {"tone", 3},     {"duty", 2},   {"pwm", 2},   {"cycle", 2},
        {"pitch", 4}, {"bright", 4}, {"tone_env", 4}, {"chorus", 3}, {"noise", 4}, {"noise_env", 4},
        {"seed", 2},  {"drive", 2},  {"length", 2},   {"loop", 2}};
    return kSizes;
}

}  // namespace

// Expects at least one word. A key given twice is no error: the later line overwrites the earlier.
void apply_instrument_line(const std::vector<std::string>& w, Instrument& in, int line) {
    const auto size = parameter_sizes().find(w[0]);
    if (size == parameter_sizes().end()) {
        throw SongError(line, "unknown instrument parameter '" + w[0] + "'");
    }
    // With the count settled, the branches below can index their words directly: 'pitch' has size
    // 4, so w[1] to w[3] exist.
    if (w.size() != size->second) {
        throw SongError(line, "'" + w[0] + "' takes " + std::to_string(size->second - 1) +
                                  " value(s), not " + std::to_string(w.size() - 1));
    }
    const std::string& key = w[0];
    if (key == "rate") {
        in.rate_hz = uint16_t(parse_integer(w[1], 1000, 65535, "base rate (Hz)", line));
    } else if (key == "volume") {
        in.volume = uint8_t(parse_integer(w[1], 0, 64, "volume", line));
    } else if (key == "tone") {
        in.wave = parse_wave(w[1], line);
        in.tone_level = parse_real(w[2], 0, 4, "tone level", line);
    } else if (key == "duty") {
        in.duty = parse_real(w[1], 0.01, 0.99, "pulse width", line);
    } else if (key == "pwm") {
        in.pwm_depth = parse_real(w[1], 0, 0.49, "pulse width swing", line);
    } else if (key == "cycle") {
        // Neither 'cycle' nor 'pitch' can be set to 0, so a 0 in check_instrument means that the
        // line was not given.
        in.cycle_samples = int(parse_integer(w[1], 4, 4096, "cycle (samples)", line));
    } else if (key == "pitch") {
        in.pitch_hz = parse_sweep(w, 1, kMaxHz, "pitch (Hz)", line);
    } else if (key == "bright") {
        in.brightness = parse_sweep(w, 0.5, 64, "brightness (harmonics)", line);
    } else if (key == "tone_env") {
        in.tone_env = parse_envelope(w, line);
    } else if (key == "chorus") {
        in.chorus_cycles = int(parse_integer(w[1], 1, 64, "chorus (cycles per loop)", line));
        in.chorus_level = parse_real(w[2], 0, 1, "chorus level", line);
    } else if (key == "noise") {
        in.noise_level = parse_real(w[1], 0, 4, "noise level", line);
        in.noise_lowpass_hz = parse_real(w[2], 0, kMaxHz, "noise low-pass (Hz)", line);
        in.noise_highpass_hz = parse_real(w[3], 0, kMaxHz, "noise high-pass (Hz)", line);
    } else if (key == "noise_env") {
        in.noise_env = parse_envelope(w, line);
    } else if (key == "seed") {
        in.noise_seed = uint32_t(parse_integer(w[1], 1, 4294967295L, "noise seed", line));
    } else if (key == "drive") {
        in.drive = parse_real(w[1], 0, 16, "drive", line);
    } else if (key == "length") {
        in.length_ms = parse_real(w[1], 1, kMaxMs, "length (ms)", line);
    } else if (key == "loop") {
        in.loop_cycles = int(parse_integer(w[1], 1, 4096, "loop (cycles)", line));
    }
}

void check_instrument(const Instrument& in, int line) {
    const std::string name = "instrument '" + in.name + "': ";
    if (in.tone_level <= 0 && in.noise_level <= 0) {
        throw SongError(line, name + "needs a tone or a noise with a level above 0");
    }
    if (in.tone_level > 0 && in.cycle_samples == 0 && in.pitch_hz.to == 0) {
        throw SongError(line, name + "the tone needs a 'cycle' or a 'pitch'");
    }
    if (in.cycle_samples > 0 && in.pitch_hz.to != 0) {
        throw SongError(line, name + "give either 'cycle' or 'pitch', not both");
    }
    const bool looped = in.loop_cycles > 0;
    // Equal sides mean that both or neither were given: a loop of 8 with a length of 200 compares
    // true with true and is refused.
    if (looped == (in.length_ms > 0)) {
        throw SongError(line, name +
                                  "give either 'loop' (a sustaining tone) or 'length' "
                                  "(a one-shot), exactly one of them");
    }
    // synth_sample_count divides by cycle_samples for a loop, so this must be settled before the
    // size check at the end.
    if (looped && in.cycle_samples == 0) {
        throw SongError(line, name + "a loop is counted in cycles and needs 'cycle'");
    }
    // The loop starts only after both envelopes have settled, so a sustain of 0 leaves no noise in
    // it.
    if (looped && in.noise_level > 0 && in.noise_env.sustain > 0) {
        throw SongError(line, name + "noise cannot repeat in a loop: its sustain must be 0");
    }
    // Both take the sample index modulo the loop length, which is 0 for a one-shot.
    if (!looped && (in.chorus_level > 0 || in.pwm_depth > 0)) {
        throw SongError(line, name + "'chorus' and 'pwm' repeat with the loop and need 'loop'");
    }
    if (in.pwm_depth > 0 && in.wave != Wave::kPulse) {
        throw SongError(line, name + "'pwm' needs the pulse wave");
    }
    // A duty of 0.3 with a swing of 0.25 moves between 0.05 and 0.55 and passes; a swing of 0.3
    // would reach 0 and is refused.
    if (in.pwm_depth > 0 && (in.duty - in.pwm_depth < 0.01 || in.duty + in.pwm_depth > 0.99)) {
        throw SongError(line, name + "'duty' plus or minus 'pwm' must stay within 0.01 to 0.99");
    }
    // The loop bounds are 16-bit, hence the limit. The single ranges do not ensure it: 10,000 ms
    // at 8363 Hz makes 83,630 samples.
    if (synth_sample_count(in) > 65535) {
        throw SongError(line, name + "the sample would be longer than 65,535 bytes");
    }
}
