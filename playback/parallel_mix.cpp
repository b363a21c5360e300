/*
 * Mixes each output chunk on several threads. render notes the stretches on the calling thread,
 * cuts them into one contiguous range per thread and opens a round under the lock; the helpers and
 * the caller then mix their own parts, and render returns once helping_ is back to zero. Between
 * rounds the helpers sleep on start_, so the shared notes and bounds are rewritten while no helper
 * reads them.
 */
#include "playback/parallel_mix.h"

#include <algorithm>

#include "player/mixer.h"

namespace playback {

ParallelMix::ParallelMix(unsigned threads) {
    for (size_t part = 1; part < std::max(threads, 1u); ++part) {
        helpers_.emplace_back(&ParallelMix::help, this, part);
    }
}

ParallelMix::~ParallelMix() {
    {
        // Setting the flag under the lock keeps a helper from missing it between testing its
        // condition and falling asleep.
        std::lock_guard hold(lock_);
        quit_ = true;
    }
    start_.notify_all();
    for (std::thread& helper : helpers_) {
        helper.join();
    }
}

void ParallelMix::render(std::span<uint8_t> out) {
    notes_.stretches.clear();
    notes_.channels.clear();
    notes_.samples.clear();
    mix_note(out.size(), notes_);

    // As many parts as threads, of stretches of about the same number of samples.
    const size_t parts = helpers_.size() + 1;
    first_stretch_.assign(1, 0);
    first_sample_.assign(1, 0);
    size_t samples = 0;
    for (size_t s = 0; s < notes_.stretches.size() && first_stretch_.size() < parts; ++s) {
        samples += notes_.stretches[s].count;
        // With 4 parts and 1000 samples, the first cut falls at the first stretch end at or past
        // 250. A stretch is never split and makes at most one cut.
        if (samples * parts >= out.size() * first_stretch_.size()) {
            first_stretch_.push_back(s + 1);
            first_sample_.push_back(samples);
        }
    }
    // Closes the last part at the end of the output; when stretches run out early, the parts left
    // over get empty ranges.
    while (first_stretch_.size() <= parts) {
        first_stretch_.push_back(notes_.stretches.size());
        first_sample_.push_back(out.size());
    }
    data_ = mix_data();
    out_ = out;

    std::unique_lock hold(lock_);
    helping_ = helpers_.size();
    ++round_;
    start_.notify_all();
    hold.unlock();
    mix_part(0);
    hold.lock();
    finished_.wait(hold, [&] { return helping_ == 0; });
}

void ParallelMix::mix_part(size_t part) {
    mix_noted(data_, notes_, first_stretch_[part], first_stretch_[part + 1],
              out_.subspan(first_sample_[part], first_sample_[part + 1] - first_sample_[part]));
}

void ParallelMix::help(size_t part) {
    uint64_t done = 0;
    std::unique_lock hold(lock_);
    for (;;) {
        // Comparing round numbers lets a helper that was not yet waiting at the notification still
        // find the new round, and keeps it from mixing one twice.
        start_.wait(hold, [&] { return quit_ || round_ != done; });
        if (quit_) {
            return;
        }
        done = round_;
        hold.unlock();
        mix_part(part);
        hold.lock();
        if (--helping_ == 0) {
            finished_.notify_one();
        }
    }
}

}  // namespace playback
