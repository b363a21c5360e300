/*
 * Renders a song offline into WAV sample data, in chunks or as one complete file in memory.
 * song_wav first asks song_frames for the length, which plays the song to its end and restarts it,
 * and then makes a SongRender whose calls to next carry on from that start. The constructor
 * settles which source next draws on: the stereo mixer, the parallel mono mixer or the plain mono
 * one. All three leave their result in the one buffer bytes_, which the following call overwrites.
 */
#include "playback/song_render.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "playback/song_end.h"
#include "player/offline_render.h"

namespace playback {
namespace {

constexpr size_t kChunkFrames = size_t{64} * 1024;
constexpr float kFull24 = 8388607.0f;  // the largest 24-bit sample

}  // namespace

host::WavFormat render_format(bool hq, uint32_t rate_hz, HqSamples samples) {
    if (!hq) {
        return {.rate_hz = rate_hz};
    }
    return samples.floating ? host::WavFormat{rate_hz, 2, 32, true}
                            : host::WavFormat{rate_hz, 2, samples.bits};
}

host::SoundTags render_tags(bool hq, host::SoundTags song_tags) {
    return hq ? std::move(song_tags) : host::SoundTags{};
}

SongRender::SongRender(std::optional<hq::Settings> hq, uint32_t rate_hz, unsigned threads,
                       HqSamples samples)
    : format_(render_format(hq.has_value(), hq ? hq->rate_hz : rate_hz, samples)) {
    if (hq) {
        // The move has to wait for the body, since the initializer of format_ still reads the rate
        // from these settings.
        hq_.emplace(std::move(*hq));
    } else if (threads > 1) {
        parallel_.emplace(threads);
    }
}

std::span<const uint8_t> SongRender::next(size_t frames) {
    if (!hq_) {
        bytes_.resize(frames);
        if (parallel_) {
            parallel_->render(bytes_);
        } else {
            mix_render(bytes_);
        }
        return bytes_;
    }
    if (format_.bits_per_sample == 16) {
        pcm_.resize(2 * frames);
        hq_->render(pcm_);
        bytes_.resize(2 * pcm_.size());
        for (size_t i = 0; i < pcm_.size(); ++i) {
            // Low byte first: -2 is FFFEh and is stored as FEh, FFh.
            bytes_[2 * i] = uint8_t(pcm_[i]);
            bytes_[2 * i + 1] = uint8_t(uint16_t(pcm_[i]) >> 8);
        }
        return bytes_;
    }
    floats_.resize(2 * frames);
    hq_->render(floats_);
    const size_t sample_bytes = format_.bits_per_sample / 8u;
    bytes_.resize(sample_bytes * floats_.size());
    for (size_t i = 0; i < floats_.size(); ++i) {
        uint32_t bits = 0;
        if (format_.floating) {
            std::memcpy(&bits, &floats_[i], sizeof bits);
        } else {
            // The limiter keeps every value inside full scale, so none needs clipping.
            bits = uint32_t(int32_t(std::nearbyint(floats_[i] * kFull24)));
        }
        // At 24 bits the loop drops the top byte, which only repeats the sign: -1 is FFFFFFFFh and
        // is stored as FFh, FFh, FFh.
        for (size_t b = 0; b < sample_bytes; ++b) {
            bytes_[sample_bytes * i + b] = uint8_t(bits >> (8 * b));
        }
    }
    return bytes_;
}

uint64_t song_frames(int passes, bool hq, uint32_t rate_hz) {
    const uint64_t samples = find_song_end(passes).samples;
    // Finding the end has moved the song there, so without this restart a render would begin at
    // the end.
    restart_offline_song();
    return hq ? samples * uint64_t(hq::frames_per_sample(rate_hz)) : samples;
}

std::vector<uint8_t> song_wav(std::optional<hq::Settings> hq, uint32_t rate_hz, int passes,
                              const host::SoundTags& song_tags) {
    // This must come before the SongRender is made, and before `hq` is moved from.
    const uint64_t frames = song_frames(passes, hq.has_value(), rate_hz);
    SongRender render(std::move(hq), rate_hz);
    const host::WavFormat format = render.format();
    const uint64_t data_bytes = frames * format.frame_bytes();
    std::vector<uint8_t> wav =
        host::wav_header(data_bytes, format, render_tags(render.hq(), song_tags));
    // The extra byte is room for the padding, so no append below has to reallocate the whole file.
    wav.reserve(size_t(wav.size() + data_bytes + 1));
    for (uint64_t done = 0; done < frames;) {
        // The last chunk takes what is left: 150000 frames go as 65536, 65536 and 18928.
        const size_t n = size_t(std::min<uint64_t>(kChunkFrames, frames - done));
        const std::span<const uint8_t> chunk = render.next(n);
        wav.insert(wav.end(), chunk.begin(), chunk.end());
        done += n;
    }
    if (data_bytes & 1) {
        wav.push_back(0);  // the pad byte after a data chunk of odd length
    }
    return wav;
}

}  // namespace playback
