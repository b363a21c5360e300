/*
 * Feeds chunks through one SDL audio stream that is kept between calls, so that resampling runs on
 * smoothly across chunk borders. The stream is made for the first usable chunk and replaced when
 * the rounded rate changes. A call returns whatever output is ready by then, which may be nothing.
 */
#include "host/sdl/audio_converter.h"

#include <span>

namespace host {
namespace {

constexpr uint8_t kSilence = 0x80;  // the card's unsigned samples: 80h is the rest level

}  // namespace

AudioConverter::AudioConverter(const SDL_AudioSpec& device) : device_(device) {}

AudioConverter::~AudioConverter() {
    if (stream_ != nullptr) {
        SDL_FreeAudioStream(stream_);
    }
}

std::vector<uint8_t> AudioConverter::convert(const pc::AudioChunk& chunk, bool speaker_on) {
    std::vector<uint8_t> out;
    // Rounds to the nearest hertz: 22050500 millihertz gives 22051, while 499 gives 0 and the
    // chunk is dropped.
    int rate_hz = int((chunk.rate_millihertz + 500) / 1000);
    if (chunk.bytes.empty() || rate_hz <= 0) {
        return out;
    }
    if (rate_hz != stream_rate_hz_) {
        if (stream_ != nullptr) {
            SDL_AudioStreamFlush(stream_);
            drain_into(out);
            SDL_FreeAudioStream(stream_);
        }
        stream_ = SDL_NewAudioStream(AUDIO_U8, 1, rate_hz, device_.format, device_.channels,
                                     device_.freq);
        // After a failure the stored 0 matches no usable rate, so the next chunk tries again.
        stream_rate_hz_ = stream_ != nullptr ? rate_hz : 0;
        if (stream_ == nullptr) {
            return out;
        }
    }
    std::vector<uint8_t> silence;
    std::span<const uint8_t> heard = chunk.bytes;
    if (!speaker_on) {
        silence.assign(chunk.bytes.size(), kSilence);
        heard = silence;
    }
    SDL_AudioStreamPut(stream_, heard.data(), int(heard.size()));
    drain_into(out);
    return out;
}

void AudioConverter::drain_into(std::vector<uint8_t>& out) {
    int available = SDL_AudioStreamAvailable(stream_);
    if (available <= 0) {
        return;
    }
    size_t start = out.size();
    out.resize(start + size_t(available));
    int got = SDL_AudioStreamGet(stream_, out.data() + start, available);
    // Cuts the buffer back to what SDL delivered; an error, reported as -1, adds nothing.
    out.resize(start + size_t(got > 0 ? got : 0));
}

}  // namespace host
