// --render: the player's output for the whole song, N passes or S seconds, into a WAV file.
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "host/interruption.h"
#include "player/mixer.h"
#include "player/offline_render.h"
#include "tools/dsmplay/commands.h"
#include "tools/dsmplay/progress_bar.h"
#include "tools/dsmplay/wav_file.h"

std::string render_output_path(const Options& options) {
    if (!options.output.empty()) {
        return options.output;
    }
    return std::filesystem::path(options.input).replace_extension(".wav").string();
}

int render_command(const Options& options, std::ostream& errors) {
    const std::string output = render_output_path(options);
    std::error_code ignored;
    if (std::filesystem::equivalent(options.input, output, ignored)) {
        errors << "dsmplay: " << output << ": the output would overwrite the module\n";
        return 1;
    }
    const uint64_t samples = output_samples(options);
    // The same bound as --seconds takes, well inside what a WAV file can hold.
    if (samples > uint64_t(kLongestRenderSeconds) * options.rate_hz) {
        errors << "dsmplay: " << options.input << ": " << options.repeat.value_or(1)
               << " pass(es) of the song last longer than 24 hours; give --seconds\n";
        return 1;
    }
    WavFile wav(output, options.rate_hz, uint32_t(samples));
    ProgressBar progress(isatty(STDERR_FILENO) != 0 && !options.quiet, errors);
    std::vector<uint8_t> chunk(size_t{64} * 1024);
    uint64_t done = 0;
    while (done < samples && wav.ok() && host::interruption() == 0) {
        const size_t n = size_t(std::min<uint64_t>(chunk.size(), samples - done));
        mix_render(std::span(chunk).first(n));
        wav.write(std::span(chunk).first(n));
        done += n;
        progress.show(double(done) / double(samples));
    }
    progress.done();
    if (const std::string error = wav.finish(); !error.empty()) {
        errors << "dsmplay: " << error << "\n";
        return host::exit_status_after(1);
    }
    if (host::interruption() != 0) {
        errors << "dsmplay: stopped by " << host::interruption_name() << " after "
               << double(done) / options.rate_hz << " s of the song; " << output
               << " holds what was rendered\n";
    }
    return host::exit_status_after(0);
}
