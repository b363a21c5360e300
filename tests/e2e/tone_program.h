// A small DOS program that exercises the machine the way the intro does, for the end-to-end
// tests and as the stand-in main program: it sets mode 13h, draws colour bars, changes DAC
// entries, plays a sine tone from a DMA buffer through the card (auto-initialising DMA, one
// single-cycle DSP block after another, re-armed from the card's interrupt), moves a marker
// along the bottom row once per retrace until a key is waiting, then puts everything back
// and returns to DOS in text mode.
#pragma once
#include <cstdint>

namespace tone {

// The card it expects (the machine's default); without one there it runs silently.
inline constexpr uint16_t kCardPort = 0x220;
inline constexpr uint8_t kCardIrq = 7;
inline constexpr uint8_t kCardDma = 1;

// 256 - 45: the card plays 1,000,000 / 45 = 22,222 samples a second.
inline constexpr uint8_t kTimeConstant = 211;
inline constexpr uint32_t kSamplesPerCycle = 50;  // a tone of 444.4 Hz
inline constexpr uint16_t kBufferBytes = 1000;    // twenty whole cycles, played round and round
inline constexpr uint8_t kSilence = 0x80;
inline constexpr uint8_t kAmplitude = 96;

// The picture: sixteen bars of the first sixteen colours (rows 0-99), the first one turned
// pure red; eight bars of colours 32-39 (rows 100-149) with a ramp loaded as one DAC block;
// a marker of colour 15 on row 199.
inline constexpr int kBarWidth = 20, kRampBarWidth = 40;
inline constexpr int kBarRows = 100, kRampRows = 50, kMarkerRow = 199;
inline constexpr uint8_t kRedEntry = 1, kRampFirstEntry = 32, kRampEntries = 8, kMarkerColour = 15;
// Ramp entry i holds (i * 9, i * 9, 63 - i * 9) in 6-bit components.
inline constexpr uint8_t kRampStep = 9;

// Sample i of the tone buffer.
uint8_t tone_sample(uint32_t index);

// The program's entry.
void tone_program();

}  // namespace tone
