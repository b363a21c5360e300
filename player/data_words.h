// Little-endian 16-bit words in the player's data area, read and written through byte
// pointers as the machine's memory is bytes.
#pragma once
#include <cstdint>
#include <cstring>

inline uint16_t load_word(const uint8_t* at) {
    uint16_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

inline void store_word(uint8_t* at, uint16_t value) {
    std::memcpy(at, &value, sizeof value);
}
