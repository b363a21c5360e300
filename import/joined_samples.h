// Samples the conversion adds to the MOD's own so that a sample number without a note plays as
// the tracker plays it: the playing sample goes on to its end (or its loop end, from where it
// stands), and then the new sample's loop repeats. A joined sample holds exactly that: the
// playing sample's data up to where it would end or wrap, then the new sample's loop as its
// loop. The player keeps the channel's position when only the sample changes, so the channel
// goes on from where it stood.
//
//     JoinedSamples joined(dsm.samples, channels);   // the MOD's samples converted, 1 to 31
//     if (auto number = joined.join(playing, next)) event.instrument = *number;
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "import/dsm_song.h"

namespace import {

class JoinedSamples {
  public:
    // `samples` are the song's DSM samples, which joining appends to; `channels` sets how much
    // of the module the patterns may take at most, so that the samples never crowd them out.
    JoinedSamples(std::vector<DsmSample>& samples, int channels);

    // The DSM sample number that plays sample `playing` on and then the loop of `next`; nullopt
    // when the module has no room for another sample.
    std::optional<uint8_t> join(uint8_t playing, uint8_t next);

    // Joined samples made so far.
    int count() const { return int(joined_.size()); }
    // A DSM sample by its number, from 1.
    const DsmSample& sample(uint8_t number) const { return samples_[size_t(number) - 1]; }

  private:
    std::vector<DsmSample>& samples_;
    std::map<std::pair<uint8_t, uint8_t>, uint8_t> joined_;
    size_t bytes_left_;
};

}  // namespace import
