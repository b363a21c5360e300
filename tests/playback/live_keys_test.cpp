// The keys of live playback, as a terminal sends them.
#include <gtest/gtest.h>

#include "playback/live/keys.h"

namespace playback {
namespace {

struct KeysCase {
    std::string bytes;
    std::vector<LiveKey> keys;
};

class LiveKeys : public testing::TestWithParam<KeysCase> {};

TEST_P(LiveKeys, AreReadInOrder) {
    EXPECT_EQ(live_keys_from_bytes(GetParam().bytes), GetParam().keys);
}

using K = LiveKey;

INSTANTIATE_TEST_SUITE_P(
    Table, LiveKeys,
    testing::Values(
        KeysCase{"n", {K::kNextOrder}}, KeysCase{"p", {K::kPreviousOrder}},
        KeysCase{"\x1b[C\x1b[D", {K::kNextOrder, K::kPreviousOrder}},
        KeysCase{"\x1b[A\x1b[B\x1b[B", {K::kVolumeUp, K::kVolumeDown, K::kVolumeDown}},
        KeysCase{"++-", {K::kTempoUp, K::kTempoUp, K::kTempoDown}},
        KeysCase{"x\x1b[Zq", {K::kQuit}}, KeysCase{"\x1b", {K::kQuit}}, KeysCase{"", {}},
        KeysCase{"\x1bOA\x1bOD", {K::kVolumeUp, K::kPreviousOrder}},
        KeysCase{"\x1b[1;5C\x1b[15~", {}},
        KeysCase{" <>iIh?",
                 {K::kPause, K::kPreviousSong, K::kNextSong, K::kSamples, K::kSamples, K::kHelp,
                  K::kHelp}},
        KeysCase{"1290", {K::kMuteChannel1, K::kMuteChannel2, K::kMuteChannel9, K::kMuteChannel10}},
        KeysCase{"\x1bn", {K::kNextOrder}}, KeysCase{"\x1b[", {}}));

TEST(LiveKeys, MuteKeysNameTheirChannels) {
    for (int channel = 0; channel < kMuteChannels; ++channel) {
        EXPECT_EQ(muted_channel(mute_key(channel)), channel);
    }
    EXPECT_EQ(mute_key(kMuteChannels - 1), LiveKey::kMuteChannel16);
    EXPECT_EQ(muted_channel(LiveKey::kQuit), std::nullopt);
    EXPECT_EQ(muted_channel(LiveKey::kHelp), std::nullopt);
}

// A terminal's reads cut a burst anywhere; the reader puts the sequences together again.
TEST(KeyReader, AHundredUpPressesReadSixtyFourBytesAtATimeAreAHundredUps) {
    std::string burst;
    for (int i = 0; i < 100; ++i) {
        burst += "\x1b[A";
    }
    KeyReader reader;
    std::vector<LiveKey> keys;
    double now = 0;
    for (size_t at = 0; at < burst.size(); at += 64, now += 0.001) {
        for (const LiveKey key : reader.take(std::string_view(burst).substr(at, 64), now)) {
            keys.push_back(key);
        }
    }
    for (const LiveKey key : reader.take({}, now + 1)) {
        keys.push_back(key);
    }
    EXPECT_EQ(keys, std::vector<LiveKey>(100, LiveKey::kVolumeUp));
}

struct ReadStep {
    std::string bytes;
    double at_seconds;
    std::vector<LiveKey> keys;
};

class KeyReads : public testing::TestWithParam<std::vector<ReadStep>> {};

TEST_P(KeyReads, GiveTheirKeysOnceWhole) {
    KeyReader reader;
    for (const ReadStep& step : GetParam()) {
        EXPECT_EQ(reader.take(step.bytes, step.at_seconds), step.keys) << step.at_seconds;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, KeyReads,
    testing::Values(
        // A sequence cut after its ESC, or after ESC [.
        std::vector<ReadStep>{{"\x1b", 0, {}}, {"[B", 0.01, {K::kVolumeDown}}, {"", 1, {}}},
        std::vector<ReadStep>{{"n\x1b[", 0, {K::kNextOrder}}, {"C", 0.02, {K::kNextOrder}}},
        // A lone Esc: the quit key once nothing followed for a while, and only then.
        std::vector<ReadStep>{{"\x1b", 0, {}}, {"", 0.03, {}}, {"", 0.06, {K::kQuit}}, {"", 1, {}}},
        // The start of a sequence that never ends is dropped, not taken as Esc.
        std::vector<ReadStep>{{"\x1b[", 0, {}}, {"", 1, {}}, {"q", 1.1, {K::kQuit}}},
        // A waiting Esc keeps its own time while reads come empty.
        std::vector<ReadStep>{
            {"\x1b", 0, {}}, {"", 0.02, {}}, {"", 0.04, {}}, {"", 0.051, {K::kQuit}}}));

}  // namespace
}  // namespace playback
