// The authentic render on several processors: the sequencer runs ahead alone, noting each
// stretch between its ticks (player/offline_render.h), and ranges of stretches are then mixed
// on threads, each from its noted channels, and joined in order. The bytes are mix_render's.
//
//     ParallelMix mix(8);                 // the calling thread and seven helpers
//     while (...) mix.render(chunk);      // inside the machine that holds the song
#pragma once
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include "player/offline_render.h"

namespace playback {

class ParallelMix {
  public:
    explicit ParallelMix(unsigned threads);  // at least 1; 1 mixes on the calling thread alone
    ~ParallelMix();
    ParallelMix(const ParallelMix&) = delete;
    ParallelMix& operator=(const ParallelMix&) = delete;

    // Fills `out` with the next output samples exactly as mix_render(out) would.
    void render(std::span<uint8_t> out);

  private:
    void mix_part(size_t part);
    void help(size_t part);

    MixNotes notes_;  // kept from one chunk to the next, so that its memory is reused
    const uint8_t* data_ = nullptr;
    std::span<uint8_t> out_;
    std::vector<size_t> first_stretch_;  // of each part, and the end
    std::vector<size_t> first_sample_;   // in `out_`

    std::mutex lock_;
    std::condition_variable start_;
    std::condition_variable finished_;
    uint64_t round_ = 0;
    size_t helping_ = 0;  // helpers still mixing this round
    bool quit_ = false;
    std::vector<std::thread> helpers_;
};

}  // namespace playback
