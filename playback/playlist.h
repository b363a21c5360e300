// The songs a player plays one after the other: dsmplay's from its file arguments (folders
// expanded by tools/dsmplay/input_list.h), the web page's from the files opened or dropped.
// The playlist says what plays, moves on as a song ends or the listener asks, skips the entries
// that failed, and gives the exit status at the end.
//
//     playback::Playlist list(names);
//     if (shuffle) list.shuffle(std::random_device{}());
//     for (auto at = list.first(); at; at = list.after(*at, end)) {
//         if (auto played = play(list.entries()[*at].name); !played) list.fail(*at, message);
//     }
//     return list.exit_status();
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "playback/live/control.h"

namespace playback {

struct PlaylistEntry {
    std::string name;
    std::optional<std::string> failure;  // why it could not be played, once it failed
};

class Playlist {
  public:
    Playlist() = default;
    explicit Playlist(const std::vector<std::string>& names);

    const std::vector<PlaylistEntry>& entries() const { return entries_; }
    std::optional<size_t> current() const { return current_; }

    size_t add(const std::string& name);  // at the end; gives its index
    void shuffle(uint32_t seed);          // a new order, the same for the same seed
    // Marks the entry failed with its message; it is skipped from then on.
    void fail(size_t index, const std::string& message);

    // The first entry that has not failed, or nothing; it becomes the current one.
    std::optional<size_t> first();
    // Where to go after `index` ended as `end`: the next entry that has not failed (after a
    // song played out, or the next-song key), the previous one (the previous-song key; the
    // same one when none is before it), or nothing (quit, or the end of the list). It becomes
    // the current one.
    std::optional<size_t> after(size_t index, LiveEnd end);
    // Makes `index` the current entry (the web page's click), failed or not: a file opened
    // again is tried again.
    void select(size_t index);

    // 1 when any entry failed, 0 otherwise.
    int exit_status() const;

  private:
    std::vector<PlaylistEntry> entries_;
    std::optional<size_t> current_;
};

}  // namespace playback
