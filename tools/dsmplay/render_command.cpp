// --render: the player's output for the whole song, N passes or S seconds, into a WAV file:
// the authentic 8-bit mono stream, or with --hq the high-quality 16-bit stereo mix.
#include <unistd.h>

#include <array>
#include <filesystem>
#include <future>
#include <optional>
#include <vector>

#include "host/interruption.h"
#include "hq/hq_mixer.h"
#include "player/mixer.h"
#include "player/offline_render.h"
#include "tools/dsmplay/commands.h"
#include "tools/dsmplay/progress_bar.h"
#include "tools/dsmplay/wav_file.h"

namespace {

// The RIFF size counts 36 header bytes besides the data, so the data may take 4294967259 bytes at
// most.
constexpr uint64_t kLargestWavData = 0xFFFF'FFFFu - 36;  // the RIFF size is 32 bits
// 65536 frames, about 1.4 s at 48000 Hz; the loop looks for an interruption once per chunk.
constexpr size_t kChunkFrames = size_t{64} * 1024;

}  // namespace

std::string render_output_path(const Options& options) {
    if (!options.output.empty()) {
        return options.output;
    }
    return std::filesystem::path(options.input).replace_extension(".wav").string();
}

int render_command(const Options& options, std::ostream& errors) {
    const std::string output = render_output_path(options);
    std::error_code ignored;
    // Compares the files themselves, so another spelling of the path or a link to the module is
    // caught too; an output that does not exist yet gives false.
    if (std::filesystem::equivalent(options.input, output, ignored)) {
        errors << "dsmplay: " << output << ": the output would overwrite the module\n";
        return 1;
    }
    // Without --seconds this searches for the song's end and then restarts the song, so it must
    // come before any mixing.
    const uint64_t frames = output_samples(options);
    const host::WavFormat format = options.hq ? host::WavFormat{options.rate_hz, 2, 16}
                                              : host::WavFormat{.rate_hz = options.rate_hz};
    const uint64_t frame_bytes = uint64_t(format.channels) * (format.bits_per_sample / 8);
    // The same bound as --seconds takes, well inside what a WAV file can hold.
    if (frames > uint64_t(kLongestRenderSeconds) * options.rate_hz) {
        errors << "dsmplay: " << options.input << ": " << options.repeat.value_or(1)
               << " pass(es) of the song last longer than 24 hours; give --seconds\n";
        return 1;
    }
    // With --hq a frame is 4 bytes, so at 48000 Hz the limit is reached after about 6.2 hours. The
    // check also keeps the frame count within 32 bits for the cast below.
    if (frames * frame_bytes > kLargestWavData) {
        errors << "dsmplay: " << output << ": " << frames * frame_bytes / 1'000'000
               << " MB is more than a WAV file can hold; give fewer --seconds\n";
        return 1;
    }

    WavFile wav(output, format, uint32_t(frames));
    std::optional<HqMixer> hq;
    if (options.hq) {
        hq.emplace(
            HqSettings{.rate_hz = options.rate_hz, .stereo_percent = options.stereo_percent});
    }
    // Two chunks in turn: one is written while the next is mixed, so the file system's time
    // and the mixing overlap.
    std::array<std::vector<uint8_t>, 2> bytes;
    std::array<std::vector<int16_t>, 2> pcm;
    // Declared after the file and the buffers so that it is destroyed first: its destructor waits
    // for a running write, which still uses them.
    std::future<void> writing;
    ProgressBar progress(isatty(STDERR_FILENO) != 0 && !options.quiet, errors);
    uint64_t done = 0;
    for (uint64_t chunk = 0; done < frames && host::interruption() == 0; ++chunk) {
        const size_t n = size_t(std::min<uint64_t>(kChunkFrames, frames - done));
        // While chunk 1 is mixed into slot 1, chunk 0 is written from slot 0, which is free again
        // by chunk 2.
        std::vector<uint8_t>& mixed = bytes[chunk % 2];
        std::vector<int16_t>& framed = pcm[chunk % 2];
        if (hq) {
            framed.resize(2 * n);
            hq->render(framed);
        } else {
            mixed.resize(n);
            mix_render(mixed);
        }
        // Waits for the previous write, which keeps the chunks in order, and rethrows what it
        // threw; only then may ok() be read.
        if (writing.valid()) {
            writing.get();
        }
        if (!wav.ok()) {
            break;
        }
        // The explicit policy forces a thread; the default one could defer the write until get()
        // and lose the overlap.
        writing =
            std::async(std::launch::async, [&wav, &mixed, &framed, n, is_hq = hq.has_value()] {
                if (is_hq) {
                    wav.write(std::span<const int16_t>(framed).first(2 * n));
                } else {
                    wav.write(std::span<const uint8_t>(mixed).first(n));
                }
            });
        done += n;
        progress.show(double(done) / double(frames));
    }
    // The last chunk may still be on its way to the file, and finish() must not run beside that
    // write.
    if (writing.valid()) {
        writing.get();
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
