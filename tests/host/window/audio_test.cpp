/*
 * Feeds chunks of unsigned 8-bit sound to the converter, which turns them into bytes for a device
 * described by an SDL_AudioSpec, and checks those bytes or their count. The converter tests are
 * given only a spec; the last test plays through a whole output object on SDL's dummy driver and
 * looks at the length of its queue.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "host/sdl/audio_converter.h"
#include "host/sdl/audio_output.h"
#include "tests/base/failure_message.h"
#include "tests/host/window/xvfb_environment.h"

namespace host {
namespace {

std::vector<uint8_t> ramp(size_t count, uint8_t first) {
    std::vector<uint8_t> bytes(count);
    std::iota(bytes.begin(), bytes.end(), first);
    return bytes;
}

TEST(AudioConverter, HandsOnTheCardsBytesInOrder) {
    SDL_AudioSpec device{};
    device.freq = 22222;
    device.format = AUDIO_U8;
    device.channels = 1;
    AudioConverter converter(device);
    // 300 wraps to 44 in a byte, so the second ramp carries on where the first stops. The chunk's
    // rate is in thousandths of a hertz, here matching the device's 22,222 Hz.
    std::vector<uint8_t> first = ramp(300, 0), second = ramp(300, 44);
    std::vector<uint8_t> out = converter.convert({first, 0, 22'222'222});
    std::vector<uint8_t> more = converter.convert({second, 1, 22'222'222});
    out.insert(out.end(), more.begin(), more.end());
    std::vector<uint8_t> expected = first;
    expected.insert(expected.end(), second.begin(), second.end());
    EXPECT_EQ(out, expected);
}

TEST(AudioConverter, WithTheSpeakerOffTheBytesBecomeSilence) {
    SDL_AudioSpec device{};
    device.freq = 22222;
    device.format = AUDIO_U8;
    device.channels = 1;
    AudioConverter converter(device);
    std::vector<uint8_t> tone = ramp(300, 0);
    // 0x80 is the zero level of unsigned 8-bit sound. Muting keeps the length at 300 and must not
    // stick for the next chunk.
    EXPECT_EQ(converter.convert({tone, 0, 22'222'222}, false), std::vector<uint8_t>(300, 0x80));
    EXPECT_EQ(converter.convert({tone, 1, 22'222'222}, true), tone);
}

TEST(AudioConverter, ARateChangeFlushesTheOldRateFirst) {
    SDL_AudioSpec device{};
    device.freq = 44444;
    device.format = AUDIO_U8;
    device.channels = 1;
    AudioConverter converter(device);
    std::vector<uint8_t> probe(200, 0x80), music = ramp(2000, 0);
    // Adding up both calls leaves open which of them returns the tail of the first chunk.
    size_t total = converter.convert({probe, 0, 22'222'222}).size();
    total += converter.convert({music, 1, 44'444'444}).size();
    // Twice the rate for the first chunk, the same for the second: about 400 + 2000 bytes.
    EXPECT_NEAR(double(total), 2400, 64);
}

TEST(AudioOutput, QueuesWhatItIsGivenForTheDevice) {
    REQUIRE_XVFB();  // sets the dummy audio driver
    AudioOutput audio;
    ASSERT_EQ(failure_message(audio.status()), "");
    // 2222 bytes at 22,222.222 Hz last 0.1 s, and the muted chunk counts as much as the audible
    // one.
    std::vector<uint8_t> tone = ramp(2222, 0);
    audio.play({tone, 0, 22'222'222});
    audio.play({tone, 0, 22'222'222}, false);
    // 0.2 s handed over; the dummy device has had no time to play much of it.
    EXPECT_NEAR(audio.queued_seconds(), 0.2, 0.05);
}

}  // namespace
}  // namespace host
