// --render: the player's output for the whole song, N passes or S seconds, into a sound file
// (WAV, FLAC, Ogg Vorbis or Opus): the authentic 8-bit mono stream, or with --hq the
// high-quality stereo mix in 16 or 24 bits or float; tagged with the song's tags, but for the
// authentic render's WAV.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <thread>
#include <vector>

#include "host/output/interruption.h"
#include "host/output/loudness_meter.h"
#include "host/output/sound_file.h"
#include "hq/hq_mixer.h"
#include "playback/hq_places.h"
#include "playback/song_render.h"
#include "tools/dsmplay/commands/commands.h"
#include "tools/dsmplay/commands/progress_bar.h"
#include "tools/dsmplay/commands/wav_file.h"

namespace dsmplay {
namespace {

constexpr size_t kChunkFrames = size_t{64} * 1024;
// The authentic render on several threads takes larger chunks, so that starting the threads
// costs little beside the mixing; a render shorter than one ordinary chunk stays on one.
constexpr size_t kParallelChunkFrames = size_t{1024} * 1024;

// The threads that mix the authentic render: -j, or one per processor that the machine's
// load (over the last minute) leaves idle, since a thread that waits for a processor holds up
// the whole chunk. The bytes are the same however many there are.
unsigned mixing_threads(const Options& options, uint64_t frames) {
    if (options.hq || frames < kChunkFrames) {
        return 1;
    }
    if (options.jobs != 0) {
        return options.jobs;
    }
    const double processors = std::thread::hardware_concurrency();
    double load = processors;
    if (getloadavg(&load, 1) != 1) {
        return 1;
    }
    return unsigned(std::clamp(std::floor(processors - load), 1.0, std::max(processors, 1.0)));
}

// What makes a render of the song's passes shorter: fewer of them, or a length in seconds.
std::string give_less(const Options& options) {
    return options.repeat.value_or(1) > 1 ? "give a smaller --repeat or --seconds"
                                          : "give --seconds";
}

// --normalize measures the mix first at this gain, below which hardly any song reaches the
// limiter's knee, so that the measure is of the mix itself.
constexpr double kMeasuringGainDb = -24;
// Sample peaks at most this far below full scale keep the true peaks at or below
// kNormalizedPeakDbtp.
constexpr double kNormalizedCeilingDb = kNormalizedPeakDbtp - 1;

// The settings that bring the mix of `frames` frames to kNormalizedLufs: a first pass through the
// song measures its integrated loudness, and the song goes back to its start.
hq::Settings normalized(hq::Settings settings, uint64_t frames) {
    hq::Settings measuring = settings;
    measuring.gain_db = kMeasuringGainDb;
    hq::Mixer pass(measuring);
    host::LoudnessMeter meter(settings.rate_hz);
    std::vector<int16_t> pcm(2 * kChunkFrames);
    for (uint64_t done = 0; done < frames && host::interruption() == 0;) {
        const size_t n = size_t(std::min<uint64_t>(kChunkFrames, frames - done));
        pass.render(std::span(pcm).first(2 * n));
        meter.add(std::span<const int16_t>(pcm).first(2 * n));
        done += n;
    }
    restart_offline_song();
    const double lufs = meter.result().integrated_lufs;
    settings.gain_db = std::isfinite(lufs) ? kNormalizedLufs - (lufs - kMeasuringGainDb) : 0;
    settings.peak_ceiling = float(std::pow(10.0, kNormalizedCeilingDb / 20));
    return settings;
}

}  // namespace

base::Result<void> render_command(const Options& options, const import::ImportedSong& song,
                                  std::ostream& progress) {
    const std::string output = output_path(options, host::sound_format_extension(options.format));
    const uint64_t frames = output_samples(options);
    const playback::HqSamples samples{options.bits, options.floating};
    const host::WavFormat format = playback::render_format(options.hq, options.rate_hz, samples);
    // The same bound as --seconds takes; a WAV file larger than a RIFF file holds is RF64.
    if (frames > uint64_t(kLongestRenderSeconds) * options.rate_hz) {
        return base::Error{
            options.inputs.front() + ": " + std::to_string(options.repeat.value_or(1)) +
            " pass(es) of the song last longer than 24 hours; " + give_less(options)};
    }

    std::optional<hq::Settings> hq;
    if (options.hq) {
        hq::Settings settings = hq_settings(options);
        settings.places = playback::hq_places(song);
        hq = options.normalize ? normalized(settings, frames) : settings;
    }
    const unsigned threads = mixing_threads(options, frames);
    const size_t chunk_frames = threads > 1 ? kParallelChunkFrames : kChunkFrames;
    playback::SongRender render(std::move(hq), options.rate_hz, threads, samples);
    // Renders into `file` (a WavFile or a SoundFile) until the song's end or a signal.
    auto render_into = [&](auto& file) -> base::Result<void> {
        ProgressBar bar(isatty(STDERR_FILENO) != 0 && !options.quiet, progress);
        uint64_t done = 0;
        while (done < frames && file.ok() && host::interruption() == 0) {
            const size_t n = size_t(std::min<uint64_t>(chunk_frames, frames - done));
            file.write(render.next(n));
            done += n;
            bar.show(double(done) / double(frames));
        }
        bar.done();
        if (auto finished = file.finish(); !finished) {
            return finished;
        }
        if (host::interruption() != 0 && !host::reader_gone()) {
            progress << "dsmplay: stopped by " << host::interruption_name() << " after "
                     << double(done) / options.rate_hz << " s of the song; " << file.name()
                     << " holds what was rendered\n";
        }
        return {};
    };
    if (options.format == host::SoundFormat::kWav) {
        WavFile file(output, format, frames,
                     playback::render_tags(options.hq, file_tags(options, song)));
        return render_into(file);
    }
    host::SoundFile file(output, options.format, format, file_tags(options, song));
    return render_into(file);
}

}  // namespace dsmplay
