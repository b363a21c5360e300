// The program's load image: named data areas placed one after the other, paragraph aligned,
// from segment 0800h up, as a loader would lay out a program's data. DOS's arena begins
// where the image ends.
#pragma once
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>

namespace pc {

class Memory;

class ProgramImage {
  public:
    static constexpr uint16_t kFirstSegment = 0x0800;

    explicit ProgramImage(uint32_t bytes) : end_segment_(uint16_t(kFirstSegment + bytes / 16)) {}
    uint16_t end_segment() const { return end_segment_; }

    uint16_t area(Memory& memory, std::string_view name, uint32_t bytes,
                  std::span<const uint8_t> initial);

  private:
    struct Area {
        uint16_t segment;
        uint32_t bytes;
    };
    uint16_t end_segment_;
    std::map<std::string, Area, std::less<>> areas_;
    uint32_t next_segment_ = kFirstSegment;
};

}  // namespace pc
