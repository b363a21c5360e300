// DOS's memory arena: paragraphs from the end of the program's image up to the top of
// conventional memory, handed out first fit. Each block is preceded by a one-paragraph header,
// as DOS keeps its memory control blocks, so a block of n paragraphs takes n + 1.
#pragma once
#include <cstdint>
#include <map>
#include <optional>

namespace pc {

class DosArena {
  public:
    DosArena(uint16_t first_segment, uint16_t end_segment);

    std::optional<uint16_t> allocate(uint16_t paragraphs);
    bool release(uint16_t segment);
    uint32_t blocks() const { return uint32_t(blocks_.size()); }
    uint16_t paragraphs(uint16_t segment) const;  // of the block at `segment`, 0 when none

  private:
    uint16_t first_, end_;
    std::map<uint16_t, uint32_t> blocks_;  // block segment -> paragraphs, header included
};

}  // namespace pc
