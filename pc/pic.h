// One 8259 programmable interrupt controller: request (IRR), mask (IMR) and in-service (ISR)
// registers with fixed priority, line 0 highest. Edge-triggered: a rising line sets its request,
// a line that falls before the request is acknowledged withdraws it.
#pragma once
#include <cstdint>

namespace pc {

class Pic {
  public:
    Pic(uint8_t vector_base, uint8_t imr) : vector_base_(vector_base), imr_(imr) {}

    void raise(int line);  // a rising edge unless the line is already high
    void lower(int line);
    void pulse(int line);  // an edge that does not stay high (the timer's output)

    // The line to deliver next, or -1: unmasked, requested, and no line of equal or higher
    // priority in service. `cascade` is the request of a controller chained to this one.
    int pending(uint8_t cascade = 0) const;
    void acknowledge(int line);  // IRR to ISR, as the processor's interrupt acknowledge does
    uint8_t vector(int line) const { return uint8_t(vector_base_ + line); }

    uint8_t read(bool data_port) const;
    void write(bool data_port, uint8_t value);

    uint8_t imr() const { return imr_; }
    uint8_t isr() const { return isr_; }

  private:
    void write_command(uint8_t value);
    void write_initialisation(uint8_t value);

    uint8_t vector_base_;
    uint8_t imr_;
    uint8_t irr_ = 0;
    uint8_t isr_ = 0;
    uint8_t lines_ = 0;
    bool read_isr_ = false;    // OCW3 selects what the command port reads
    int init_words_left_ = 0;  // ICW2 to ICW4 still expected after an ICW1
    bool expect_icw3_ = false;
    bool expect_icw4_ = false;
};

}  // namespace pc
