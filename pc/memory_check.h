// The machine's checking mode, for fuzzing and tests: the stretches of memory that a run may
// use. The vector table and BIOS data area and the video memory are usable from power-on; the
// program's image areas become usable when they are placed and DOS's blocks while they are
// allocated. Everything else is marked: free and absent memory, DOS's own area and its block
// headers, the ROM and the guard past 1 MiB. A program access there ends the run with a fault,
// where an ordinary machine would quietly hand out whatever lies there.
#pragma once
#include <cstdint>
#include <map>

namespace pc {

class MemoryCheck {
  public:
    MemoryCheck();

    void allow(uint32_t first, uint32_t bytes);
    void forbid(uint32_t first, uint32_t bytes);
    // True when every byte of [first, first + bytes) is usable.
    bool allows(uint32_t first, uint32_t bytes) const;

  private:
    std::map<uint32_t, uint32_t> usable_;  // first byte -> one past the last; apart, not touching
};

}  // namespace pc
