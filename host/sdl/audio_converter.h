// Turns the card's output (8-bit unsigned mono at whatever rate the card plays) into the audio
// device's format and rate, through SDL's resampler. A change of the card's rate flushes what
// the old rate still holds before the new one starts.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <vector>

#include "pc/machine.h"

namespace host {

class AudioConverter {
  public:
    explicit AudioConverter(const SDL_AudioSpec& device);
    ~AudioConverter();
    AudioConverter(const AudioConverter&) = delete;
    AudioConverter& operator=(const AudioConverter&) = delete;

    // Device-format bytes for `chunk`, ready to queue; some may follow with later chunks.
    // While the card's speaker is off, its bytes become silence of the same length.
    std::vector<uint8_t> convert(const pc::AudioChunk& chunk, bool speaker_on = true);

  private:
    void drain_into(std::vector<uint8_t>& out);

    SDL_AudioSpec device_;
    SDL_AudioStream* stream_ = nullptr;
    int stream_rate_hz_ = 0;
};

}  // namespace host
