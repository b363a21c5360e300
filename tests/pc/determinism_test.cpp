/*
 * Runs one busy program on two fresh machines and compares all that comes out: frame hashes, sound
 * bytes with their times, and the final report. The program mixes drawing, DMA sound, two
 * interrupt handlers and a key press, so a difference in the order or timing of events is likely
 * to show in one of them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/pc/test_machine.h"

namespace {

constexpr uint32_t kRing = 0x40000;

void rearm_block() {
    // Reading this port acknowledges the card's interrupt. The three writes then start the next
    // block, whose length is sent less one, low byte first: 0x01FF is 512 bytes.
    pc::inb(pc_test::kCard + 0x0E);
    pc_test::dsp_write(0x14);
    pc_test::dsp_write(0xFF);
    pc_test::dsp_write(0x01);
    pc::outb(0x20, 0x20);
}

// Draws, plays a ring by auto-initialised DMA with blocks re-armed from the card's interrupt,
// writes the ring from the timer interrupt, and waits for a key.
void busy_program() {
    pc::bios_set_mode(0x13);
    pc::dos_set_vector(0x0F, pc::register_handler(rearm_block));
    pc::dos_set_vector(0x08, pc::register_handler([] {
                           uint8_t* ring = pc::host_ptr({0, uint16_t(kRing >> 4)}, 1024);
                           // The seed lives in the machine's memory, not in a host variable, so
                           // the second run does not carry on from the first one's value.
                           uint16_t seed = pc::peek16({0, 0x3000});
                           for (int i = 0; i < 1024; ++i) {
                               ring[i] = uint8_t(seed += 0x3131);
                           }
                           pc::poke16({0, 0x3000}, seed);
                           pc::outb(0x20, 0x20);
                       }));
    // The clear bits 0, 1, 2 and 7 let through the timer, the keyboard, the cascade line and the
    // card on IRQ 7, which is vector 0Fh.
    pc::outb(0x21, 0x78);
    pc_test::dsp_reset();
    pc_test::program_dma(1, kRing, 1024, true);
    pc_test::dsp_write(0xD1);
    pc_test::dsp_play(211, 700);
    uint16_t x = 0;
    while (!pc::dos_key_waiting()) {
        pc::poke8({uint16_t(x % 64000), 0xA000}, uint8_t(x));
        x = uint16_t(x + 97);
    }
    pc::dos_read_key();
    pc::outb(pc_test::kCard + 6, 1);
    pc::outb(0x21, 0xF8);
    pc::bios_set_mode(0x03);
}

struct Capture {
    std::vector<uint64_t> frame_hashes;
    std::vector<uint8_t> audio;
    std::vector<pc::Time> audio_times;
    std::string report;
};

Capture run_once() {
    pc::Machine machine;
    Capture capture;
    machine.on_frame([&](const pc::Frame& f) {
        // Number and time go into the hash, so the same picture shown at another moment counts as
        // a difference.
        uint64_t h = 1469598103934665603ull ^ f.number ^ uint64_t(f.time);
        for (uint8_t b : f.mode == 0x13 ? f.pixels : f.text) {
            h = (h ^ b) * 1099511628211ull;
        }
        capture.frame_hashes.push_back(h);
    });
    machine.on_audio([&](const pc::AudioChunk& c) {
        capture.audio.insert(capture.audio.end(), c.bytes.begin(), c.bytes.end());
        capture.audio_times.push_back(c.first);
    });
    machine.schedule_key(pc::from_seconds(1.5), pc::keys::kSpace);
    machine.run(busy_program, pc::from_seconds(3));
    capture.report = machine.report().to_json();
    return capture;
}

TEST(Determinism, TwoRunsGiveTheSameFramesSoundAndReport) {
    const Capture a = run_once(), b = run_once();
    EXPECT_GT(a.frame_hashes.size(), 100u);  // 1.5 s until the key
    EXPECT_GT(a.audio.size(), 30'000u);
    EXPECT_EQ(a.frame_hashes, b.frame_hashes);
    EXPECT_EQ(a.audio, b.audio);
    EXPECT_EQ(a.audio_times, b.audio_times);
    EXPECT_EQ(a.report, b.report);
    // Two runs cut off at the 3-second limit could also match, so this makes sure the key ended
    // the program.
    EXPECT_NE(a.report.find("\"program_ended\": true"), std::string::npos) << a.report;
}

}  // namespace
