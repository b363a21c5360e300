// The memory part of the program interface. Conventional memory is read and written directly;
// every byte of video memory is a bus access. In the checking mode every access is first
// tested against the memory the run may use.
#include <cstdio>

#include "pc/machine_impl.h"

namespace pc {
namespace {

// True when no byte of [at, at + bytes) is video memory and the offsets do not wrap.
bool plain_range(FarPtr at, uint32_t bytes) {
    if (bytes == 0) {
        return true;
    }
    if (uint32_t(at.offset) + bytes > 0x10000) {
        return false;
    }
    uint32_t first = at.linear(), last = first + bytes - 1;
    if (last >= kMemoryBytes) {
        return false;
    }
    return last < 0xA0000 || first >= 0xC0000 || (first >= 0xB0000 && last < 0xB8000);
}

// A video byte costs a bus cycle. The screen is usable in the checking mode too, so only the
// other bytes need its test: video bytes, the hot path of drawing, pay nothing for the mode.
inline void byte_access(Machine::Impl& m, uint32_t linear, const char* access) {
    if (is_video_memory(linear)) {
        m.bus(m.costs.video_byte);
    } else {
        m.check_memory(linear, 1, access);
    }
}

}  // namespace

void Machine::Impl::memory_fault(uint32_t linear, uint32_t bytes, const char* access) {
    char what[128];
    std::snprintf(what, sizeof what,
                  "the program %s %u byte%s at %05Xh, outside the memory it may use", access, bytes,
                  bytes == 1 ? "" : "s", linear);
    fault(what);
}

uint8_t peek8(FarPtr at) {
    Machine::Impl& m = current_machine();
    uint32_t linear = at.linear();
    byte_access(m, linear, "read");
    return m.memory[linear];
}

void poke8(FarPtr at, uint8_t value) {
    Machine::Impl& m = current_machine();
    uint32_t linear = at.linear();
    byte_access(m, linear, "wrote");
    m.memory[linear] = value;
}

// A word is its two bytes in turn, low byte first, each its own bus access, with the machine
// looked up once.
uint16_t peek16(FarPtr at) {
    Machine::Impl& m = current_machine();
    const uint32_t low = at.linear(), high = (at + 1).linear();
    byte_access(m, low, "read");
    const uint8_t value = m.memory[low];
    byte_access(m, high, "read");
    return uint16_t(value | m.memory[high] << 8);
}

void poke16(FarPtr at, uint16_t value) {
    Machine::Impl& m = current_machine();
    const uint32_t low = at.linear(), high = (at + 1).linear();
    byte_access(m, low, "wrote");
    m.memory[low] = uint8_t(value);
    byte_access(m, high, "wrote");
    m.memory[high] = uint8_t(value >> 8);
}

void copy(FarPtr dst, FarPtr src, uint32_t bytes) {
    Machine::Impl& m = current_machine();
    if (plain_range(dst, bytes) && plain_range(src, bytes)) {
        m.check_memory(src.linear(), bytes, "read");
        m.check_memory(dst.linear(), bytes, "wrote");
        uint8_t* d = m.memory.data() + dst.linear();
        const uint8_t* s = m.memory.data() + src.linear();
        for (uint32_t i = 0; i < bytes; ++i) {
            d[i] = s[i];  // ascending, as a string move
        }
        return;
    }
    for (uint32_t i = 0; i < bytes; ++i) {
        FarPtr from = src + uint16_t(i), to = dst + uint16_t(i);
        poke8(to, peek8(from));
    }
}

void fill(FarPtr dst, uint8_t value, uint32_t bytes) {
    Machine::Impl& m = current_machine();
    if (plain_range(dst, bytes)) {
        m.check_memory(dst.linear(), bytes, "wrote");
        uint8_t* d = m.memory.data() + dst.linear();
        for (uint32_t i = 0; i < bytes; ++i) {
            d[i] = value;
        }
        return;
    }
    for (uint32_t i = 0; i < bytes; ++i) {
        poke8(dst + uint16_t(i), value);
    }
}

uint8_t* host_ptr(FarPtr at, uint32_t bytes) {
    Machine::Impl& m = current_machine();
    m.check_memory(at.linear(), bytes, "took a pointer to");
    return m.memory.data() + at.linear();
}

uint16_t image_area(std::string_view name, uint32_t bytes, std::span<const uint8_t> initial) {
    Machine::Impl& m = current_machine();
    const uint16_t segment = m.image.area(m.memory, name, bytes, initial);
    if (m.memory_check) {
        m.memory_check->allow(uint32_t(segment) * 16, bytes);
    }
    return segment;
}

}  // namespace pc
