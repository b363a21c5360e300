/*
 * Keeps requests and in-service lines as bytes with one bit per line, and picks the next interrupt
 * from them. A request set by raise or pulse is found by pending and moved into service by
 * acknowledge, where it holds back its own and lower-priority lines until a command write ends it.
 * A command write can also restart initialisation, which then takes the next data-port writes
 * before they reach the mask again.
 */
#include "pc/pic.h"

#include <bit>

namespace pc {

void Pic::raise(int line) {
    uint8_t bit = uint8_t(1u << line);
    if (!(lines_ & bit)) {
        irr_ |= bit;
    }
    lines_ |= bit;
}

void Pic::lower(int line) {
    uint8_t bit = uint8_t(1u << line);
    lines_ &= uint8_t(~bit);
    irr_ &= uint8_t(~bit);
}

void Pic::pulse(int line) {
    irr_ |= uint8_t(1u << line);
}

int Pic::pending(uint8_t cascade) const {
    const uint8_t requests = uint8_t((irr_ | cascade) & ~imr_);
    if (!requests) {
        return -1;
    }
    const int line = std::countr_zero(requests);
    if (isr_ && std::countr_zero(isr_) <= line) {
        return -1;
    }
    return line;
}

void Pic::acknowledge(int line) {
    uint8_t bit = uint8_t(1u << line);
    irr_ &= uint8_t(~bit);
    isr_ |= bit;
}

uint8_t Pic::read(bool data_port) const {
    if (data_port) {
        return imr_;
    }
    return read_isr_ ? isr_ : irr_;
}

void Pic::write(bool data_port, uint8_t value) {
    if (!data_port) {
        write_command(value);
    } else if (init_words_left_ > 0) {
        write_initialisation(value);
    } else {
        imr_ = value;
    }
}

void Pic::write_command(uint8_t value) {
    if (value & 0x10) {  // ICW1 restarts the initialisation sequence
        imr_ = 0;
        isr_ = 0;
        irr_ = 0;
        read_isr_ = false;
        expect_icw3_ = !(value & 0x02);
        expect_icw4_ = (value & 0x01) != 0;
        // 11h expects 1 + 1 + 1 = 3 words; 13h expects 2, as its bit 1 drops ICW3.
        init_words_left_ = 1 + int(expect_icw3_) + int(expect_icw4_);
        return;
    }
    if (value & 0x08) {  // OCW3: bit 1 enables the register select of bit 0
        if (value & 0x02) {
            read_isr_ = (value & 0x01) != 0;
        }
        return;
    }
    // OCW2: 20h clears the highest-priority bit in service, 60h + n clears bit n.
    uint8_t eoi = value & 0xE0;
    if (eoi == 0x20) {
        for (int line = 0; line < 8; ++line) {
            uint8_t bit = uint8_t(1u << line);
            if (isr_ & bit) {
                isr_ &= uint8_t(~bit);
                break;
            }
        }
    } else if (eoi == 0x60) {
        isr_ &= uint8_t(~(1u << (value & 7)));
    }
}

void Pic::write_initialisation(uint8_t value) {
    int total = 1 + int(expect_icw3_) + int(expect_icw4_);
    if (init_words_left_ == total) {
        vector_base_ = value & 0xF8;  // ICW2; ICW3 and ICW4 as set
    }
    --init_words_left_;
}

}  // namespace pc
