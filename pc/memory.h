// The PC's conventional memory and upper memory area as one flat array of physical bytes, with
// the fixed places that the BIOS, DOS and VGA use. A guard of 64 KiB past the 1 MiB lets a
// host pointer into any paragraph address at least 64 KiB of reach.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>

#include "pc/program.h"

namespace pc {

inline constexpr uint32_t kMemoryBytes = 0x100000;
inline constexpr uint32_t kGuardBytes = 0x10000;

inline constexpr uint16_t kBiosDataSegment = 0x0040;
inline constexpr uint32_t kFrameBuffer = 0xA0000;  // mode 13h, 320 x 200 bytes
inline constexpr uint32_t kFrameBufferBytes = 64000;
inline constexpr uint32_t kTextBuffer = 0xB8000;  // mode 03h, 80 x 25 (character, attribute)
inline constexpr uint32_t kTextColumns = 80;
inline constexpr uint32_t kTextRows = 25;
inline constexpr uint32_t kTextBufferBytes = kTextColumns * kTextRows * 2;

// Video memory is on the ISA bus, so every byte of it costs a video cycle: A0000h-AFFFFh and
// B8000h-BFFFFh.
constexpr bool is_video_memory(uint32_t linear) {
    return (linear >= 0xA0000 && linear < 0xB0000) || (linear >= 0xB8000 && linear < 0xC0000);
}

// The BIOS data area fields the machine's BIOS and DOS keep.
namespace bda {
inline constexpr FarPtr kKeyboardHead{0x001A, kBiosDataSegment};
inline constexpr FarPtr kKeyboardTail{0x001C, kBiosDataSegment};
inline constexpr uint16_t kKeyboardBufferStart = 0x001E;  // 16 words of (ascii, scan code)
inline constexpr uint16_t kKeyboardBufferEnd = 0x003E;
inline constexpr FarPtr kVideoMode{0x0049, kBiosDataSegment};
inline constexpr FarPtr kCursorColumn{0x0050, kBiosDataSegment};
inline constexpr FarPtr kCursorRow{0x0051, kBiosDataSegment};
inline constexpr FarPtr kTimerTicks{0x006C, kBiosDataSegment};
inline constexpr FarPtr kKeyboardBufferStartField{0x0080, kBiosDataSegment};
inline constexpr FarPtr kKeyboardBufferEndField{0x0082, kBiosDataSegment};
inline constexpr FarPtr kVideoFlags{0x0089, kBiosDataSegment};  // bit 3: no default palette
}  // namespace bda

class Memory {
  public:
    // Zeroed by the allocator: fresh pages come zeroed from the system, so a machine touches
    // only the memory its program uses, and a short run starts without clearing 1 MiB.
    Memory() : bytes_(static_cast<uint8_t*>(std::calloc(kMemoryBytes + kGuardBytes, 1))) {
        if (!bytes_) {
            throw std::bad_alloc();
        }
    }

    uint8_t* data() { return bytes_.get(); }
    const uint8_t* data() const { return bytes_.get(); }
    uint8_t& operator[](uint32_t linear) { return bytes_[linear]; }
    uint8_t operator[](uint32_t linear) const { return bytes_[linear]; }

    uint16_t read16(FarPtr at) const {
        return uint16_t(bytes_[at.linear()] | bytes_[(at + 1).linear()] << 8);
    }
    void write16(FarPtr at, uint16_t value) {
        bytes_[at.linear()] = uint8_t(value);
        bytes_[(at + 1).linear()] = uint8_t(value >> 8);
    }
    FarPtr read_far(FarPtr at) const { return {read16(at), read16(at + 2)}; }
    void write_far(FarPtr at, FarPtr value) {
        write16(at, value.offset);
        write16(at + 2, value.segment);
    }

  private:
    struct Free {
        void operator()(uint8_t* bytes) const { std::free(bytes); }
    };
    std::unique_ptr<uint8_t[], Free> bytes_;
};

}  // namespace pc
