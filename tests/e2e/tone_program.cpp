/*
 * Plays a tone in the background while a picture is shown, then undoes its changes. tone_program
 * draws, starts the sound, loops on the marker and stops the sound. start_sound resets the card,
 * fills a DMA buffer, hooks the interrupt, programs the DMA controller and starts the first block;
 * card_interrupt starts the following ones beside the marker loop. ToneState carries what
 * stop_sound needs for the undoing, and a false card_present makes stop_sound do nothing.
 * stop_sound must run before the program ends, since the interrupt vector points into it.
 */
#include "tests/e2e/tone_program.h"

#include <cmath>
#include <numbers>

#include "pc/program.h"

namespace tone {
namespace {

constexpr uint16_t kDspReset = kCardPort + 0x6, kDspRead = kCardPort + 0xA,
                   kDspWrite = kCardPort + 0xC, kDspReadStatus = kCardPort + 0xE;
constexpr uint16_t kDmaMask = 0x0A, kDmaMode = 0x0B, kDmaFlipFlop = 0x0C;
// Channel n has its address port at 2n and its count port at 2n + 1, so channel 1 uses 2 and 3.
// The page port does not follow that pattern: 0x83 belongs to channel 1 and must be changed by
// hand along with kCardDma.
constexpr uint16_t kDmaAddress = kCardDma * 2, kDmaCount = kDmaAddress + 1, kDmaPage = 0x83;
// Single transfers, rising addresses, auto-initialise, memory to card; the channel number is added
// in the low two bits.
constexpr uint8_t kDmaAutoInitRead = 0x58;
constexpr uint16_t kPicCommand = 0x20, kPicMask = 0x21, kVgaStatus = 0x3DA;
// The first interrupt controller's lines start at vector 8, so IRQ 7 arrives at 0x0F.
constexpr uint8_t kCardInterrupt = 0x08 + kCardIrq;
constexpr uint32_t kPollLimit = 65536;

struct ToneState {
    bool card_present = false;
    pc::FarPtr saved_vector;
    bool irq_was_masked = false;
    uint16_t buffer_segment = 0;
    uint16_t block_interrupts = 0;
};
ToneState state;

void dsp_write(uint8_t value) {
    // Bit 7 set means the DSP is still busy. The limit keeps a card that stays busy from hanging
    // the program; the byte is then written anyway.
    for (uint32_t i = 0; i < kPollLimit && (pc::inb(kDspWrite) & 0x80) != 0; ++i) {
    }
    pc::outb(kDspWrite, value);
}

bool dsp_reset() {
    pc::outb(kDspReset, 1);
    // The reads only pass time, as the reset line must stay high for a few microseconds.
    for (int i = 0; i < 4; ++i) {
        pc::inb(kDspReset);
    }
    pc::outb(kDspReset, 0);
    for (uint32_t i = 0; i < kPollLimit; ++i) {
        if ((pc::inb(kDspReadStatus) & 0x80) != 0) {
            // The first byte offered decides: 0xAA means a DSP answered the reset, and another
            // value counts as no card.
            return pc::inb(kDspRead) == 0xAA;
        }
    }
    return false;
}

void play_block() {
    dsp_write(0x14);
    // The DSP takes the length less one, low byte first: 999 is 0x3E7, sent as 0xE7 and then 0x03.
    dsp_write(uint8_t((kBufferBytes - 1) & 0xFF));
    dsp_write(uint8_t((kBufferBytes - 1) >> 8));
}

// The card's interrupt at the end of each block: acknowledge, start the next block at once.
void card_interrupt() {
    // Reading this port drops the card's interrupt request; without it the card would go on
    // holding its line.
    pc::inb(kDspReadStatus);
    play_block();
    ++state.block_interrupts;
    pc::outb(kPicCommand, 0x20);
}

void draw_picture() {
    for (int y = 0; y < kBarRows; ++y) {
        for (int x = 0; x < 320; ++x) {
            pc::poke8({uint16_t(y * 320 + x), 0xA000}, uint8_t(x / kBarWidth));
        }
    }
    for (int y = kBarRows; y < kBarRows + kRampRows; ++y) {
        for (int x = 0; x < 320; ++x) {
            pc::poke8({uint16_t(y * 320 + x), 0xA000},
                      uint8_t(kRampFirstEntry + x / kRampBarWidth));
        }
    }
    pc::bios_set_dac(kRedEntry, 63, 0, 0);
    uint16_t ramp = pc::image_area("dac ramp", kRampEntries * 3);
    // Entry 0 is pure blue (0, 0, 63) and entry 7 reaches 7 * 9 = 63, giving yellow (63, 63, 0),
    // the top of the 6-bit range.
    for (uint8_t i = 0; i < kRampEntries; ++i) {
        auto level = uint8_t(i * kRampStep);
        pc::poke8({uint16_t(i * 3), ramp}, level);
        pc::poke8({uint16_t(i * 3 + 1), ramp}, level);
        pc::poke8({uint16_t(i * 3 + 2), ramp}, uint8_t(63 - level));
    }
    pc::bios_set_dac_block(kRampFirstEntry, kRampEntries, {0, ramp});
}

// A buffer that the DMA controller can play: it must not cross a 64 KiB page.
pc::FarPtr place_buffer(uint16_t segment) {
    uint32_t linear = uint32_t(segment) << 4;
    // Segment 0x1FFF starts at 0x1FFF0; 0xFFF0 + 1000 passes 0x10000, so the buffer moves up to
    // 0x20000. A move skips fewer than kBufferBytes bytes, which is why start_sound allocates
    // twice that size.
    if ((linear & 0xFFFF) + kBufferBytes > 0x10000) {
        linear = (linear | 0xFFFF) + 1;
    }
    return {uint16_t(linear & 0xF), uint16_t(linear >> 4)};
}

void start_sound() {
    state.card_present = dsp_reset();
    if (!state.card_present) {
        return;
    }
    auto block = pc::dos_allocate(uint16_t(kBufferBytes * 2 / 16));
    if (!block) {
        // Without memory the run goes on silently, and stop_sound then has nothing to release or
        // restore.
        state.card_present = false;
        return;
    }
    state.buffer_segment = *block;
    pc::FarPtr buffer = place_buffer(*block);
    for (uint16_t i = 0; i < kBufferBytes; ++i) {
        pc::poke8(buffer + i, tone_sample(i));
    }

    // The old vector is saved and the handler installed before the line is unmasked, so the first
    // interrupt already finds card_interrupt.
    state.saved_vector = pc::dos_get_vector(kCardInterrupt);
    pc::dos_set_vector(kCardInterrupt, pc::register_handler(card_interrupt));
    pc::cli();
    uint8_t mask = pc::inb(kPicMask);
    state.irq_was_masked = (mask & (1u << kCardIrq)) != 0;
    pc::outb(kPicMask, uint8_t(mask & ~(1u << kCardIrq)));
    pc::sti();

    uint32_t physical = buffer.linear();
    // Adding 4 sets the mask bit, which keeps the channel still while its registers change.
    // Clearing the flip-flop next makes the following address write count as the low byte.
    pc::outb(kDmaMask, kCardDma + 4);
    pc::outb(kDmaFlipFlop, 0);
    pc::outb(kDmaMode, kDmaAutoInitRead + kCardDma);
    pc::outb(kDmaAddress, uint8_t(physical & 0xFF));
    pc::outb(kDmaAddress, uint8_t(physical >> 8 & 0xFF));
    pc::outb(kDmaCount, uint8_t((kBufferBytes - 1) & 0xFF));
    pc::outb(kDmaCount, uint8_t((kBufferBytes - 1) >> 8));
    pc::outb(kDmaPage, uint8_t(physical >> 16));
    pc::outb(kDmaMask, kCardDma);

    dsp_write(0x40);
    dsp_write(kTimeConstant);
    dsp_write(0xD1);
    // The DSP starts last, when buffer, vector and DMA channel are ready to serve it.
    play_block();
}

void stop_sound() {
    if (!state.card_present) {
        return;
    }
    pc::cli();
    uint8_t mask = pc::inb(kPicMask);
    if (state.irq_was_masked) {
        pc::outb(kPicMask, uint8_t(mask | 1u << kCardIrq));
    }
    pc::sti();
    pc::dos_set_vector(kCardInterrupt, state.saved_vector);
    pc::outb(kDmaMask, kCardDma + 4);
    dsp_reset();
    dsp_write(0xD3);
    // The allocated segment is released, not the buffer's own, which place_buffer may have moved.
    pc::dos_release(state.buffer_segment);
}

void wait_for_retrace() {
    // Leaving a retrace already under way first makes the function return at the start of a new
    // one, so the marker moves one column per frame however short the loop's work is.
    while ((pc::inb(kVgaStatus) & 0x08) != 0) {
    }
    while ((pc::inb(kVgaStatus) & 0x08) == 0) {
    }
}

void move_marker_until_key() {
    uint16_t x = 0;
    while (!pc::dos_key_waiting()) {
        wait_for_retrace();
        pc::poke8({uint16_t(kMarkerRow * 320 + x), 0xA000}, 0);
        x = uint16_t((x + 1) % 320);
        pc::poke8({uint16_t(kMarkerRow * 320 + x), 0xA000}, kMarkerColour);
    }
    // Takes the waiting key out of the queue, so that it is not left for DOS.
    pc::dos_read_key();
}

}  // namespace

uint8_t tone_sample(uint32_t index) {
    // The index wraps after 50 samples, and 1000 is a multiple of 50, so the buffer's end joins
    // its start without a jump. Values run from 32 to 224: sample 0 is 128 and sample 12 is 224.
    double phase = 2 * std::numbers::pi * double(index % kSamplesPerCycle) / kSamplesPerCycle;
    return uint8_t(std::lround(kSilence + kAmplitude * std::sin(phase)));
}

void tone_program() {
    // Clears what an earlier run in the same process left behind.
    state = ToneState{};
    pc::dos_write("Tone test: colour bars and a 444 Hz tone; any key ends it.\r\n");
    pc::bios_set_mode(0x13);
    draw_picture();
    start_sound();
    move_marker_until_key();
    stop_sound();
    pc::bios_set_mode(0x03);
    pc::dos_write("Tone test finished.\r\n");
}

}  // namespace tone
