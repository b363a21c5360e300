// A song rendered offline, as `dsmplay --render` writes it and the player page downloads it: the
// player's authentic 8-bit mono output, or the high-quality stereo mix (16 or 24 bits, or
// float), made chunk by
// chunk inside run_offline_song (at hq::sequencer_rate_hz of the mix's rate for the mix).
//
//     run_offline_song(module, rate, [&] {
//         const uint64_t frames = song_frames(1, hq, rate);   // first: it plays the song through
//         SongRender render(hq_settings_or_none, rate);        // then follow it from its start
//         for (uint64_t done = 0; done < frames; done += n) write(render.next(n));
//     });
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "host/portable/wav_encoder.h"
#include "hq/hq_mixer.h"
#include "playback/parallel_mix.h"

namespace playback {

// How the high-quality mix's samples are held: 16 or 24 bits, or 32-bit float.
struct HqSamples {
    uint16_t bits = 16;
    bool floating = false;
};

// The WAV format of a render: the authentic 8-bit mono at `rate_hz`, or with `hq` the mix's
// stereo at its rate, its samples as `samples` says.
host::WavFormat render_format(bool hq, uint32_t rate_hz, HqSamples samples = {});

// The tags a render's WAV file carries: the song's in the high-quality mix's, none in the
// authentic render's, whose file stays byte for byte what it always was.
host::SoundTags render_tags(bool hq, host::SoundTags song_tags);

class SongRender {
  public:
    // `hq`: the high-quality mix with these settings; none: the authentic output at `rate_hz`,
    // the rate the song was set up at, mixed on `threads` threads (the same bytes however
    // many: parallel_mix.h). Made with the song at its start, since the mix follows the song
    // from there.
    SongRender(std::optional<hq::Settings> hq, uint32_t rate_hz, unsigned threads = 1,
               HqSamples samples = {});

    host::WavFormat format() const { return format_; }
    bool hq() const { return hq_.has_value(); }
    // The next `frames` frames as the WAV file's data holds them (little-endian), valid until
    // the next call.
    std::span<const uint8_t> next(size_t frames);

  private:
    std::optional<hq::Mixer> hq_;
    std::optional<ParallelMix> parallel_;
    host::WavFormat format_;
    std::vector<uint8_t> bytes_;
    std::vector<int16_t> pcm_;
    std::vector<float> floats_;
};

// The output frames of `passes` passes of the song set up by run_offline_song, at `rate_hz`
// (the high-quality mix's, when `hq`); the song is back at its start afterwards.
uint64_t song_frames(int passes, bool hq, uint32_t rate_hz);

// The whole of `passes` passes as a WAV file, in memory, with the tags render_tags gives: the
// bytes `dsmplay --render` writes with these settings and the song's tags.
std::vector<uint8_t> song_wav(std::optional<hq::Settings> hq, uint32_t rate_hz, int passes,
                              const host::SoundTags& song_tags);

}  // namespace playback
