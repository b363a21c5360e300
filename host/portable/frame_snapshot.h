// A frame kept after the retrace that produced it: the machine's Frame only views memory that
// changes as the program runs.
#pragma once
#include <cstdint>
#include <vector>

#include "pc/machine.h"

namespace host {

class FrameSnapshot {
  public:
    void assign(const pc::Frame& frame);  // reuses the buffers
    pc::Frame view() const;               // valid while this snapshot lives unchanged

  private:
    pc::Frame header_;
    std::vector<uint8_t> pixels_, dac_, text_;
};

}  // namespace host
