/*
 * Keeps songs in playing order, each with its failure if it had one, and picks which to play.
 * first begins a walk and after carries it on from the index that just ended, both passing over
 * entries marked by fail. The pick stays in current_, which is empty when there is none; select
 * clears an entry's failure and so brings it back into the walk.
 */
#include "playback/playlist.h"

#include <algorithm>
#include <random>

namespace playback {

Playlist::Playlist(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        add(name);
    }
}

size_t Playlist::add(const std::string& name) {
    entries_.push_back({name, std::nullopt});
    return entries_.size() - 1;
}

void Playlist::shuffle(uint32_t seed) {
    std::mt19937 random(seed);
    std::shuffle(entries_.begin(), entries_.end(), random);
    // The old index would now name a different song.
    current_.reset();
}

void Playlist::fail(size_t index, const std::string& message) {
    entries_.at(index).failure = message;
}

std::optional<size_t> Playlist::first() {
    current_.reset();
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (!entries_[i].failure) {
            current_ = i;
            break;
        }
    }
    return current_;
}

std::optional<size_t> Playlist::after(size_t index, LiveEnd end) {
    current_.reset();
    if (end == LiveEnd::kPreviousSong) {
        current_ = index;
        // The test comes before the decrement, so the search runs from index - 1 down to 0, and
        // index 0 skips it without wrapping.
        for (size_t i = index; i-- > 0;) {
            if (!entries_[i].failure) {
                current_ = i;
                break;
            }
        }
        // True only when index itself failed and nothing playable lies before it. With entries 0
        // and 1 failed and 2 playable, going back from 1 gives 2.
        if (entries_[*current_].failure) {
            return after(index, LiveEnd::kNextSong);
        }
    } else if (end != LiveEnd::kQuit) {
        for (size_t i = index + 1; i < entries_.size(); ++i) {
            if (!entries_[i].failure) {
                current_ = i;
                break;
            }
        }
    }
    return current_;
}

void Playlist::select(size_t index) {
    current_ = index;
    entries_.at(index).failure.reset();
}

int Playlist::exit_status() const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [](const PlaylistEntry& entry) { return entry.failure.has_value(); })
               ? 1
               : 0;
}

}  // namespace playback
