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
    testing::Values(KeysCase{"n", {K::kNextOrder}}, KeysCase{"p", {K::kPreviousOrder}},
                    KeysCase{"\x1b[C\x1b[D", {K::kNextOrder, K::kPreviousOrder}},
                    KeysCase{"\x1b[A\x1b[B\x1b[B", {K::kVolumeUp, K::kVolumeDown, K::kVolumeDown}},
                    KeysCase{"++-", {K::kTempoUp, K::kTempoUp, K::kTempoDown}},
                    KeysCase{"x\x1b[Zq", {K::kQuit}}, KeysCase{"\x1b", {K::kQuit}},
                    KeysCase{"", {}}));

}  // namespace
}  // namespace playback
