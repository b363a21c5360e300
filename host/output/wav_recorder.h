// The card's output as a WAV file, byte for byte from its first byte, written while it plays:
// a capture of any length takes only a little memory.
//
// The card may change its rate (the driver's detection plays two bytes at 8000 Hz before the
// music starts at 22,222 Hz); the file is labelled with the rate at which most bytes played.
// A regular file gets its header completed at the end, as RF64 when it grew larger than a RIFF
// file holds (room_at_start.h makes the room for the longer header); a stream (a pipe,
// standard output) gets it after its first second, with the rate of that second and the
// length left open.
//
//     WavRecorder wav("music.wav");
//     machine.on_audio([&](const pc::AudioChunk& c) { wav.add(c); });
//     ... run ...
//     base::Result<void> done = wav.finish();  // then wav.commit() once the run has succeeded
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "host/output/output_file.h"
#include "pc/machine.h"

namespace host {

// Counts the bytes played at each rate.
class RateTally {
  public:
    void add(const pc::AudioChunk& chunk);
    uint32_t rate_hz() const;  // the rate most bytes played at, rounded to whole hertz

  private:
    std::map<uint32_t, uint64_t> bytes_by_rate_millihertz_;
};

class WavRecorder {
  public:
    explicit WavRecorder(const std::string& path);

    const std::string& name() const { return file_.name(); }
    const base::Result<void>& status() const { return file_.status(); }
    void add(const pc::AudioChunk& chunk);
    base::Result<void> finish();  // succeeds when the whole file is written
    base::Result<void> commit() { return file_.commit(); }

  private:
    OutputFile file_;
    RateTally rates_;
    uint64_t data_bytes_ = 0;
    bool header_written_ = false;
    std::vector<uint8_t> held_;  // a stream's first second, until its header can be written
};

}  // namespace host
